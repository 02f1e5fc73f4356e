/*
 * Checks how remembered deposit amounts and six quick values are read from text, kept in memory
 * and written to an ini file. Amounts travel as one string with a bar after each number, the quick
 * values as separate keys Fix0 to Fix5. The file tests work in a temporary folder, and their steps
 * build on what earlier ones left in the file.
 */
#include "framework/panels/DepositValues.h"

#include "platform/Profile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

using Entries = std::vector<int32_t>;

// Reading stops at the first character that is not part of the number, gives 0 when there is none,
// and clamps to the int32_t limits instead of wrapping.
TEST(DepositValues, LeadingIntegersReadLikeTheIniNumbers) {
  const struct {
    const char* pszText;
    int32_t nValue;
  } cases[] = {
      {"200", 200},          {"-35", -35},        {"+7", 7},          {"12abc", 12},          {"abc", 0},
      {"", 0},               {" 42", 42},         {"99999999999", INT32_MAX}, {"-99999999999", INT32_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseLeadingInt(c.pszText), c.nValue) << c.pszText;
}

// Text and empty parts read as 0 and are dropped with the real zeros, so "0|abc|200" leaves 200.
TEST(DepositValues, HistoryKeepsTheNonZeroPartsInFileOrder) {
  EXPECT_EQ(CDepositHistory::Parse("0|abc|200"), Entries{200});
  EXPECT_EQ(CDepositHistory::Parse("100|500|"), (Entries{100, 500}));
  EXPECT_EQ(CDepositHistory::Parse("||7||"), Entries{7});
  EXPECT_EQ(CDepositHistory::Parse(""), Entries{});
  std::string many;
  for (int i = 1; i <= 120; ++i) many += std::to_string(i) + "|";
  EXPECT_EQ(CDepositHistory::Parse(many.c_str()).size(), 100u) << "at most 100 parts are read";
}

TEST(DepositValues, HistoryAddsNewAmountsDropsTheOldestAndWritesBarTerminatedText) {
  TempFolder folder;
  const std::string file = folder.File("4711.dat");
  WritePrivateProfileString("DEPOSIT", "Save", "1|2|3|4|5|6|7|8|", file.c_str());
  CDepositHistory history;
  history.Load(file, "Save");
  EXPECT_EQ(history.Entries(), (Entries{1, 2, 3, 4, 5, 6, 7, 8})) << "a hand-edited key loads whole";
  EXPECT_FALSE(history.Add(5)) << "a known amount changes nothing";
  EXPECT_TRUE(history.Add(9));
  EXPECT_EQ(history.Entries(), (Entries{2, 3, 4, 5, 6, 7, 8, 9})) << "each new amount removes one oldest";

  // Six amounts are kept when starting from empty. The loaded list above stays at eight, since
  // adding removes one entry and does not trim down to six.
  CDepositHistory fresh;
  for (int32_t n : {100, 200, 300, 400, 500, 600, 700}) fresh.Add(n);
  EXPECT_EQ(fresh.Entries(), (Entries{200, 300, 400, 500, 600, 700})) << "the seventh drops the first";
  fresh.Save(file, "Take");
  char szText[128] = {};
  // Read back raw, because parsing would hide whether the last amount has its closing bar.
  GetPrivateProfileString("DEPOSIT", "Take", "", szText, sizeof szText, file.c_str());
  EXPECT_STREQ(szText, "200|300|400|500|600|700|");
}

// Fix5 decides whether the stored set counts at all; its value may be 0, as long as the key is
// there.
TEST(DepositValues, QuickSilverValuesFallBackToTheDefaultsOnlyWithoutFix5) {
  TempFolder folder;
  const std::string file = folder.File("4711.dat");
  const QUICK_SILVER_VALUES defaults = QUICK_SILVER_DEFAULTS;
  EXPECT_EQ(LoadQuickSilverValues(file), defaults) << "no file";
  for (int i = 0; i < 5; ++i) {
    WritePrivateProfileString("FIXDEPOSIT", ("Fix" + std::to_string(i)).c_str(), "7", file.c_str());
  }
  EXPECT_EQ(LoadQuickSilverValues(file), defaults) << "Fix0 to Fix4 without Fix5";
  WritePrivateProfileString("FIXDEPOSIT", "Fix5", "0", file.c_str());
  EXPECT_EQ(LoadQuickSilverValues(file), (QUICK_SILVER_VALUES{7, 7, 7, 7, 7, 0}));
  // The -40 gives way to the default 200, but "x" reads as 0, which is not below 0 and therefore
  // stands.
  WritePrivateProfileString("FIXDEPOSIT", "Fix1", "-40", file.c_str());
  WritePrivateProfileString("FIXDEPOSIT", "Fix2", "x", file.c_str());
  EXPECT_EQ(LoadQuickSilverValues(file), (QUICK_SILVER_VALUES{7, 200, 0, 7, 7, 0}))
      << "a value below 0 keeps its default";

  // Fix1 still holds -40 from above, so with -5 skipped it loads as 200 again, while Fix2 becomes
  // 3.
  SaveQuickSilverValues(file, QUICK_SILVER_VALUES{1, -5, 3, 4, 5, 6});
  EXPECT_EQ(LoadQuickSilverValues(file), (QUICK_SILVER_VALUES{1, 200, 3, 4, 5, 6}))
      << "a value below 0 is not written";
}

}  // namespace
