// The silver amounts the safe-box dialogs keep in the per-user file: the
// histories of the save and take dialogs ([DEPOSIT] "Save" and "Take") and
// the six quick silver values ([FIXDEPOSIT] "Fix0" to "Fix5").
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr char DEPOSIT_SECTION[] = "DEPOSIT";
inline constexpr char FIX_DEPOSIT_SECTION[] = "FIXDEPOSIT";
inline constexpr size_t DEPOSIT_HISTORY_LIMIT = 6;
inline constexpr int QUICK_SILVER_COUNT = 6;

using QUICK_SILVER_VALUES = std::array<int32_t, QUICK_SILVER_COUNT>;
inline constexpr QUICK_SILVER_VALUES QUICK_SILVER_DEFAULTS = {100, 200, 500, 1000, 10000, 30000};

// An optional sign and the leading decimal digits, held within int32; 0
// when the text does not start with a number.
int32_t ParseLeadingInt(const char* pszText);

// The remembered amounts of one dialog, oldest first.
class CDepositHistory {
 public:
  // Every part of "a|b|...|" (at most 100) that is worth something other
  // than 0, in file order.
  static std::vector<int32_t> Parse(const char* pszText);
  // Reads the key from [DEPOSIT] of the file.
  void Load(const std::string& strFile, const char* pszKey);
  // False when the amount is already there: nothing changes. Otherwise the
  // oldest goes when six or more are kept, and the amount is appended.
  bool Add(int32_t nAmount);
  // "100|500|": every entry followed by a bar.
  std::string Format() const;
  void Save(const std::string& strFile, const char* pszKey) const;
  const std::vector<int32_t>& Entries() const { return m_entries; }

 private:
  std::vector<int32_t> m_entries;
};

// The six quick silver values of [FIXDEPOSIT]. When "Fix5" is missing or
// empty all six are the defaults; a value below 0 counts as missing and
// gives its own default.
QUICK_SILVER_VALUES LoadQuickSilverValues(const std::string& strFile);
// Writes the values that are 0 or more; a value below 0 leaves its key.
void SaveQuickSilverValues(const std::string& strFile, const QUICK_SILVER_VALUES& values);
