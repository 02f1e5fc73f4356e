/*
 * Holds independent helpers for text, colours and sound that share no state. TrimSpaces and
 * SplitByBar edit the caller's buffer in place, so they need writable text; the others leave their
 * input alone. The cutting and escaping routines step over two-byte characters as units, because
 * looking at single bytes would split them.
 */
#include "framework/app/AppUtil.h"

#include "engine/core/SoundPlayer.h"
#include "platform/Path.h"
#include "platform/Window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct WEALTH_BAND {
  int32_t nFrom;
  const char* pszTitle;
};

// Must stay in descending order, because GetWealthTitle takes the first band whose lower bound is
// reached. An amount of 1000 fails 1600 and stops at 800, "副主管". The final 0 leaves just negative
// amounts for the fallback title.
constexpr WEALTH_BAND WEALTH_BANDS[] = {
    {26214400, "世界首富"}, {13107200, "超级大富豪"}, {6553600, "超级富豪"}, {3276800, "大富豪"},
    {1638400, "富豪"},      {819200, "董事长"},       {409600, "副董事长"},  {204800, "董事"},
    {102400, "总裁"},       {51200, "副总裁"},        {25600, "总经理"},     {12800, "副总经理"},
    {6400, "经理"},         {3200, "副经理"},         {1600, "主管"},        {800, "副主管"},
    {400, "正式工"},        {200, "合同工"},          {100, "临时工"},       {0, "待业"},
};

bool IsLeadByte(char c) { return static_cast<unsigned char>(c) > 128; }

}  // namespace

char* TrimSpaces(char* pszText) {
  if (pszText == nullptr) return nullptr;
  size_t nLength = std::strlen(pszText);
  while (nLength > 0 && pszText[nLength - 1] == ' ') --nLength;
  pszText[nLength] = '\0';
  size_t nStart = 0;
  while (pszText[nStart] == ' ') ++nStart;
  // The ranges overlap, hence memmove; the extra byte carries the terminator. A text of spaces
  // alone has length 0 by now and stays empty.
  std::memmove(pszText, pszText + nStart, nLength - nStart + 1);
  return pszText;
}

int SplitByBar(char* pszText, char** ppParts, int nMax, char** ppRest) {
  if (ppRest != nullptr) *ppRest = nullptr;
  if (pszText == nullptr || nMax <= 0) return 0;
  int nParts = 0;
  char* p = pszText;
  for (;;) {
    // Stored before looking for a bar, so an empty text gives one empty part and "a|" with room
    // for two gives "a" and "". For "a|b|c" with nMax 2 the parts are "a" and "b" and the rest is
    // "c".
    ppParts[nParts++] = p;
    char* pBar = std::strchr(p, '|');
    if (pBar == nullptr) return nParts;
    *pBar = '\0';
    p = pBar + 1;
    if (nParts == nMax) {
      if (ppRest != nullptr) *ppRest = p;
      return nParts;
    }
  }
}

const char* GetWealthTitle(int32_t nAmount) {
  for (const WEALTH_BAND& band : WEALTH_BANDS) {
    if (nAmount >= band.nFrom) return band.pszTitle;
  }
  return "负债";
}

COLORREF ParseRGB(const char* pszText, COLORREF crDefault) {
  if (pszText == nullptr || *pszText == '\0') return crDefault;
  std::string text = pszText;
  int32_t nValues[3];
  for (int i = 0; i < 3; ++i) {
    nValues[i] = std::atoi(text.c_str());
    const size_t nSpace = text.find(' ');
    // With no space left the same number is read again for the remaining channels: "128" gives
    // 128, 128, 128, and "10 20" gives 10, 20, 20.
    if (nSpace == std::string::npos) continue;
    text.erase(0, nSpace + 1);
    TrimSpaces(text.data());
    // TrimSpaces moves the terminator but not the string's own length, which must be brought back
    // in line before the next find and erase.
    text.resize(std::strlen(text.c_str()));
  }
  return RGB(static_cast<BYTE>(nValues[0]), static_cast<BYTE>(nValues[1]), static_cast<BYTE>(nValues[2]));
}

std::string IntToCString(int32_t n) { return std::to_string(n); }

void TruncateWithEllipsis(const char* pszSource, char* pszDest, int nSize) {
  if (pszSource == nullptr || pszDest == nullptr || nSize <= 0) return;
  const size_t nLength = std::strlen(pszSource);
  if (nLength < static_cast<size_t>(nSize)) {
    std::memcpy(pszDest, pszSource, nLength + 1);
    return;
  }
  if (nSize < 5) {
    pszDest[0] = '\0';
    return;
  }
  // Leaves room for one more byte, two dots and the terminator. With nSize 8 the limit is 4:
  // "abcdefghij" copies "abcd", then adds "e" and two dots. A two-byte character at offset 4 fills
  // offsets 4 and 5 and leaves one dot.
  const int nLimit = nSize - 4;
  int nCopied = 0;
  // A lead byte whose trail byte is the terminator stands alone.
  const auto charLength = [&](int i) { return IsLeadByte(pszSource[i]) && pszSource[i + 1] != '\0' ? 2 : 1; };
  while (nCopied < nLimit) {
    const int nChar = charLength(nCopied);
    std::memcpy(pszDest + nCopied, pszSource + nCopied, static_cast<size_t>(nChar));
    nCopied += nChar;
  }
  if (nCopied == nLimit) {
    const int nChar = charLength(nCopied);
    pszDest[nSize - 4] = pszSource[nCopied];
    pszDest[nSize - 3] = nChar == 2 ? pszSource[nCopied + 1] : '.';
  } else {
    // The last two-byte character ran one byte past the limit, so both dots follow it directly.
    pszDest[nSize - 3] = '.';
  }
  pszDest[nSize - 2] = '.';
  pszDest[nSize - 1] = '\0';
}

std::string EscapeStyleTags(const std::string& strText) {
  std::string out;
  out.reserve(strText.size());
  for (size_t i = 0; i < strText.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(strText[i]);
    // Lead and trail byte are copied together; otherwise a trail byte of 0x81 or more would be
    // taken for the lead of the next pair.
    if (c >= 0x81 && i + 1 < strText.size()) {
      out += strText.substr(i, 2);
      ++i;
    } else if (c == '<') {
      out += "＜";
    } else if (c == '>') {
      out += "＞";
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string SoundResourcePath(UINT nResourceId) {
  return platform::ModuleFolder() + "res\\sound\\" + std::to_string(nResourceId) + ".wav";
}

BOOL PlaySoundResource(ISoundPlayer* pPlayer, UINT nResourceId, UINT /*nFlags*/) {
  if (pPlayer == nullptr) return FALSE;
  return pPlayer->PlayFile(SoundResourcePath(nResourceId).c_str(), 1, nullptr) != 0 ? TRUE : FALSE;
}

void FlashIfInactive(HWND hMainWnd) {
  if (GetForegroundWindow() != hMainWnd) FlashWindow(hMainWnd, TRUE);
}
