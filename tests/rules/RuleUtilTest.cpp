/*
 * Checks the small helpers of the rules: score levels and deposit units, elapsed time, flag and
 * count arrays, random draws and bounded text. Time and random numbers come from sources installed
 * for a scope, so the results repeat.
 */
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/Random.h"
#include "rules/RuleUtil.h"

#include <cstring>

namespace {

TEST(RuleUtil, LevelOfScoreFollowsTheScaledThresholds) {
  // Scaling raises the thresholds: 100 reaches level 4 at scale 1 but only level 2 at scale 2. In
  // the last case 86640 x 100000 no longer fits 32 bits.
  const struct {
    int nScore, nScale, nLevel;
  } cases[] = {  // the last case: the scaled thresholds must not overflow
      {0, 1, 0}, {-5, 1, 0}, {9, 1, 0}, {10, 1, 1}, {99, 1, 3}, {100, 1, 4},
               {86639, 1, 18}, {86640, 1, 19}, {INT32_MAX, 1, 19}, {100, 2, 2}, {INT32_MAX, 100000, 15}};
  for (const auto& c : cases) EXPECT_EQ(GetLevelOfScore(c.nScore, c.nScale), c.nLevel) << c.nScore << " x" << c.nScale;
}

TEST(RuleUtil, LevelValueAndDepositUnitTakeTheSmallestValue) {
  const int scores[] = {500, 100, 20};
  EXPECT_EQ(LevelValueOf(scores, 3, 1), LEVEL_VALUES[1]);
  EXPECT_EQ(LevelValueOf(scores, 2, 1), LEVEL_VALUES[4]);

  // With factor 0 the units match a hundredth of the smaller value cut down to a power of two, at
  // least 1: 1000 gives 10, then 8. Factor 25 gives 24, the largest multiple of that 8 within it.
  const struct {
    int values[2];
    int nFactor, nUnit;
  } cases[] = {{{1000, 5000}, 0, 8}, {{25600, 90000}, 0, 256}, {{0, 5000}, 0, 1}, {{50, 5000}, 0, 1},
               {{1000, 5000}, 25, 24}, {{1000, 5000}, 9, 8}, {{INT32_MAX, INT32_MAX}, 0, 1 << 24}};
  for (const auto& c : cases) EXPECT_EQ(CalcDepositUnitOf(c.values, c.nFactor, 2), c.nUnit) << c.values[0];
}

TEST(RuleUtil, ElapsedTimeUsesUnsignedTicksAndTheCap) {
  platform::FakeClock clock(0x100000000ull + 30000);  // ticks wrapped 30 s ago
  platform::ScopedClock scoped(clock);
  int nSeconds = -1;
  int nMinutes = -1;
  // A start of 0 means no start, so the answer is false and both outputs are cleared.
  EXPECT_FALSE(GetElapsedTime(0, &nSeconds, &nMinutes, 60));
  EXPECT_EQ(nSeconds, 0);
  EXPECT_EQ(nMinutes, 0);

  // The ticks now read 30000, so the start wraps below zero; unsigned subtraction still gives
  // 90000 ms. Above the cap of 60 both outputs are 0 though the answer is true.
  const DWORD dwStart = GetTickCount() - 90000;  // before the wrap
  EXPECT_TRUE(GetElapsedTime(dwStart, &nSeconds, &nMinutes, 60));
  EXPECT_EQ(nSeconds, 0);
  EXPECT_EQ(nMinutes, 0);
  EXPECT_TRUE(GetElapsedTime(dwStart, &nSeconds, &nMinutes, 100));
  EXPECT_EQ(nSeconds, 90);
  EXPECT_EQ(nMinutes, 1);
}

TEST(RuleUtil, ArrayFunctionsHandleTheirEdges) {
  const DWORD flags[] = {0x6, 0x4, 0x4004};
  EXPECT_TRUE(AllHaveFlag4(flags, 3));
  EXPECT_FALSE(AllHaveFlag2(flags, 3));
  EXPECT_TRUE(AllHaveFlags(flags, 0, 0x2));
  EXPECT_TRUE(AnyHasFlags(flags, 3, 0x4004));
  EXPECT_FALSE(AnyHasFlags(flags, 0, 0x4));

  const int have[] = {0, 1, 2};
  const int need[] = {9, 1, 2};
  const int tooMuch[] = {0, 2, 0};
  // Entry 0 is not compared: 9 needed against 0 held still passes.
  EXPECT_TRUE(CountsCover(have, need, 3));
  EXPECT_FALSE(CountsCover(have, tooMuch, 3));

  const int list[] = {-1, 3};
  EXPECT_FALSE(ArrayContains(list, 2, -1));
  EXPECT_TRUE(ArrayContains(list, 2, 3));

  int values[4] = {1, 2, 3, 4};
  EXPECT_EQ(SumArray(values, 4), 10);
  EXPECT_EQ(FillMinusOne(values, 3), 3);
  EXPECT_EQ(values[2], -1);
  EXPECT_EQ(values[3], 4);
}

TEST(RuleUtil, RandomBelowDrawsFromTheInstalledSource) {
  platform::SeededRandom first(5);
  platform::SeededRandom second(5);
  int a[16];
  int b[16];
  {
    platform::ScopedRandom scoped(first);
    for (int& n : a) n = RandomBelow(5);
  }
  {
    platform::ScopedRandom scoped(second);
    for (int& n : b) n = RandomBelow(5);
  }
  EXPECT_EQ(std::memcmp(a, b, sizeof a), 0);
  for (int n : a) EXPECT_TRUE(n >= 0 && n < 5);
  EXPECT_EQ(RandomBelow(0), 0);
}

TEST(RuleUtil, LevelNamesAreCutAtACharacterBoundary) {
  LEVEL_NAME_MAP names;
  LEVEL_NAME record{};
  record.nLevel = 3;
  std::strcpy(record.szName, "一二三四五六七八");  // 16 GBK bytes
  names[3] = record;
  char szOut[16];
  std::memset(szOut, 'x', sizeof szOut);
  // The 16-byte buffer has 15 bytes for text; seven characters take 14, and half of the eighth is
  // not copied.
  ASSERT_TRUE(FindLevelName(&names, 3, szOut, sizeof szOut));
  EXPECT_STREQ(szOut, "一二三四五六七");
  EXPECT_FALSE(FindLevelName(&names, 4, szOut, sizeof szOut));
  EXPECT_STREQ(szOut, "一二三四五六七");
  EXPECT_FALSE(FindLevelName(nullptr, 3, szOut, sizeof szOut));

  char szAscii[5];
  CopyTextBounded(szAscii, sizeof szAscii, "abcdefg");
  EXPECT_STREQ(szAscii, "abcd");
}

}  // namespace
