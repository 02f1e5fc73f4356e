/*
 * Checks the text helpers by comparing their results with literal values: splitting at commas into
 * strings or variants, taking quoted text, lower-casing GBK text and formatting milliseconds.
 */
#include "engine/core/TextUtil.h"

#include <gtest/gtest.h>

namespace {

TEST(TextUtil, SplitCommaKeepsInnerEmptiesAndDropsATrailingOne) {
  struct Case {
    const char* pszText;
    std::vector<std::string> pieces;
    int nResult;  // the vector's size afterwards, but 0 for an empty text
  };
  const Case cases[] = {
      {"a,,b,", {"a", "", "b"}, 4},
      {",a", {"", "a"}, 3},
      {"", {}, 0},
      {nullptr, {}, 0},
      {"one", {"one"}, 2},
  };
  for (const Case& c : cases) {
    const char* pszName = c.pszText ? c.pszText : "(null)";
    // The element already there shows that splitting appends. It is counted in the result too:
    // "a,,b," adds three pieces and returns 4.
    std::vector<std::string> items{"kept"};
    EXPECT_EQ(SplitComma(c.pszText, items), c.nResult) << pszName;
    items.erase(items.begin());
    EXPECT_EQ(items, c.pieces) << pszName;

    std::vector<CStrVariant> variants(1);
    EXPECT_EQ(SplitVariants(c.pszText, variants), c.nResult) << pszName;
    // An empty or null text returns 0 yet leaves the first element in place, so the size is still
    // 0 + 1.
    EXPECT_EQ(variants.size(), c.pieces.size() + 1) << pszName;
  }
}

TEST(TextUtil, SplitVariantsMakesTextVariants) {
  std::vector<CStrVariant> items;
  EXPECT_EQ(SplitVariants("12,TRUE,,FALSE", items), 4);
  EXPECT_EQ(items[0].ToInt(), 12);
  EXPECT_EQ(items[1].ToBool(), 1);
  EXPECT_EQ(items[2].GetText(), "");
  EXPECT_EQ(items[3].ToBool(), 0);
  EXPECT_EQ(items[3].GetType(), STR_VARIANT_TEXT);
  EXPECT_EQ(items[3].GetFlag(), 0);
  EXPECT_EQ(CStrVariant("true").ToBool(), 0);  // the comparison is exact
  EXPECT_EQ(CStrVariant("7x").ToBool(), 7);
}

TEST(TextUtil, StripQuotesTakesWhatLiesBetweenTheOuterQuotes) {
  EXPECT_EQ(StripQuotes("x \"name\" y"), "name");
  // The quote inside stays, as the cut runs from the first quote to the last.
  EXPECT_EQ(StripQuotes("\"a\"b\""), "a\"b");
  EXPECT_EQ(StripQuotes("one \" only"), "one \" only");
  EXPECT_EQ(StripQuotes("\"\""), "");
}

TEST(TextUtil, MbcsToLowerLeavesDoubleByteCharactersAlone) {
  char text[] = "ABC\xC4\x41Z";  // a GBK character whose second byte is 'A'
  MbcsToLower(text);
  EXPECT_STREQ(text, "abc\xC4\x41z");
  char tail[] = "X\xC4";  // a lead byte right before the end stops the scan
  MbcsToLower(tail);
  EXPECT_STREQ(tail, "x\xC4");
}

TEST(TextUtil, FormatDurationSwitchesToHoursAboveOneHour) {
  EXPECT_EQ(FormatDuration(999), "00:00");
  EXPECT_EQ(FormatDuration(61000), "01:01");
  // Exactly 3600000 ms still shows as minutes; one more millisecond brings in the hours field,
  // though the seconds shown are still 00.
  EXPECT_EQ(FormatDuration(3600000), "60:00");
  EXPECT_EQ(FormatDuration(3600001), "01:00:00");
  EXPECT_EQ(FormatDuration(3723000), "01:02:03");
}

}  // namespace
