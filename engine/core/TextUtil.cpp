/*
 * Cuts comma lists, strips quotes, lower-cases text and formats times. Both split functions run
 * one cutter and differ only in what they append to the caller's vector, which is not emptied
 * first.
 */
#include "engine/core/TextUtil.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Hands each piece to add: "a,,b," gives "a", "" and "b".
template <typename Add>
void CutAtCommas(const char* pszText, Add add) {
  std::string piece;
  for (const char* p = pszText; *p; ++p) {
    if (*p == ',') {
      add(std::move(piece));
      // A moved-from string has no promised content, so it is emptied before reuse.
      piece.clear();
    } else {
      piece += *p;
    }
  }
  if (!piece.empty()) add(std::move(piece));
}

}  // namespace

int SplitVariants(const char* pszText, std::vector<CStrVariant>& items) {
  if (!pszText || !*pszText) return 0;
  CutAtCommas(pszText, [&items](std::string piece) {
    items.emplace_back(std::move(piece));
    items.back().SetType(STR_VARIANT_TEXT, 0);
  });
  return static_cast<int>(items.size());
}

int SplitComma(const char* pszText, std::vector<std::string>& items) {
  if (!pszText || !*pszText) return 0;
  CutAtCommas(pszText, [&items](std::string piece) { items.push_back(std::move(piece)); });
  return static_cast<int>(items.size());
}

int AtoiWrap(const char* pszText) { return pszText ? std::atoi(pszText) : 0; }

std::string StripQuotes(const std::string& text) {
  const size_t nFirst = text.find('"');
  const size_t nLast = text.rfind('"');
  // Equal positions mean a single quote mark, which has no partner to strip.
  if (nFirst == std::string::npos || nFirst == nLast) return text;
  return text.substr(nFirst + 1, nLast - nFirst - 1);
}

void MbcsToLower(char* pszText) {
  if (!pszText) return;
  for (unsigned char* p = reinterpret_cast<unsigned char*>(pszText); *p; ++p) {
    if (*p >= 0x80) {
      if (p[1] == 0) return;  // a lead byte without its second byte ends the text
      ++p;
    } else if (*p >= 'A' && *p <= 'Z') {
      *p = static_cast<unsigned char>(*p - 'A' + 'a');
    }
  }
}

std::string FormatDuration(DWORD dwMs) {
  char sz[32];
  // Part seconds are cut off: 3600000 shows as 60:00 and 3600001 as 01:00:00.
  if (dwMs <= 3600000) {
    std::snprintf(sz, sizeof(sz), "%02u:%02u", dwMs / 60000, dwMs / 1000 % 60);
  } else {
    std::snprintf(sz, sizeof(sz), "%02u:%02u:%02u", dwMs / 3600000, dwMs / 60000 % 60, dwMs / 1000 % 60);
  }
  return sz;
}
