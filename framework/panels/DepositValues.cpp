/*
 * Converts silver amounts between int32 values and the texts of an INI file. A CDepositHistory is
 * loaded from one key, changed by Add in memory only, and written back by Save in the "a|b|" form
 * that Parse reads. The quick values have one key each, and the last key decides whether the
 * stored set is used at all. Both loaders rely on ParseLeadingInt, which gives 0 for text without
 * a number.
 */
#include "framework/panels/DepositValues.h"

#include "framework/app/AppUtil.h"
#include "platform/Profile.h"

#include <algorithm>
#include <cstdio>
#include <limits>

int32_t ParseLeadingInt(const char* pszText) {
  if (pszText == nullptr) return 0;
  const char* p = pszText;
  while (*p == ' ' || *p == '\t') ++p;
  bool bNegative = false;
  if (*p == '+' || *p == '-') bNegative = *p++ == '-';
  int64_t n = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    // The cap is 2147483648, one above the int32 maximum, so that "-2147483648" is still exact;
    // the clamp below brings a positive one down to 2147483647.
    n = std::min<int64_t>(n * 10 + (*p - '0'), int64_t{std::numeric_limits<int32_t>::max()} + 1);
  }
  if (bNegative) n = -n;
  return static_cast<int32_t>(std::clamp<int64_t>(n, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

std::vector<int32_t> CDepositHistory::Parse(const char* pszText) {
  std::vector<int32_t> entries;
  if (pszText == nullptr || pszText[0] == '\0') return entries;
  std::string text = pszText;
  char* parts[100];
  const int n = SplitByBar(text.data(), parts, 100, nullptr);
  for (int i = 0; i < n; ++i) {
    const int32_t nValue = ParseLeadingInt(parts[i]);
    // "100|abc||500|" gives 100 and 500: parts that read as 0 are dropped.
    if (nValue != 0) entries.push_back(nValue);
  }
  return entries;
}

void CDepositHistory::Load(const std::string& strFile, const char* pszKey) {
  char szText[1024] = {};
  GetPrivateProfileString(DEPOSIT_SECTION, pszKey, "", szText, sizeof szText, strFile.c_str());
  m_entries = Parse(szText);
}

bool CDepositHistory::Add(int32_t nAmount) {
  if (std::find(m_entries.begin(), m_entries.end(), nAmount) != m_entries.end()) return false;
  // One entry goes for each one added: 1 to 6 plus 7 gives 2 to 7. A repeated amount has already
  // returned and keeps its old place.
  if (m_entries.size() >= DEPOSIT_HISTORY_LIMIT) m_entries.erase(m_entries.begin());
  m_entries.push_back(nAmount);
  return true;
}

std::string CDepositHistory::Format() const {
  std::string text;
  for (int32_t n : m_entries) text += std::to_string(n) + "|";
  return text;
}

void CDepositHistory::Save(const std::string& strFile, const char* pszKey) const {
  WritePrivateProfileString(DEPOSIT_SECTION, pszKey, Format().c_str(), strFile.c_str());
}

namespace {

std::string FixKey(int i) { return "Fix" + std::to_string(i); }

}  // namespace

QUICK_SILVER_VALUES LoadQuickSilverValues(const std::string& strFile) {
  char szTexts[QUICK_SILVER_COUNT][32] = {};
  for (int i = 0; i < QUICK_SILVER_COUNT; ++i) {
    GetPrivateProfileString(FIX_DEPOSIT_SECTION, FixKey(i).c_str(), "", szTexts[i], sizeof szTexts[i],
                            strFile.c_str());
  }
  QUICK_SILVER_VALUES values = QUICK_SILVER_DEFAULTS;
  if (szTexts[QUICK_SILVER_COUNT - 1][0] == '\0') return values;
  for (int i = 0; i < QUICK_SILVER_COUNT; ++i) {
    const int32_t n = ParseLeadingInt(szTexts[i]);
    // Text without a number reads as 0, and 0 is kept; only a negative value falls back to its
    // default.
    if (n >= 0) values[i] = n;
  }
  return values;
}

void SaveQuickSilverValues(const std::string& strFile, const QUICK_SILVER_VALUES& values) {
  for (int i = 0; i < QUICK_SILVER_COUNT; ++i) {
    if (values[i] < 0) continue;
    WritePrivateProfileString(FIX_DEPOSIT_SECTION, FixKey(i).c_str(), std::to_string(values[i]).c_str(),
                              strFile.c_str());
  }
}
