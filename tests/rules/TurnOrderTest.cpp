/*
 * Checks the direction of play, the timing of turns, the groups that form sides, the choice of the
 * banker and the mark of a table's first game. Play runs toward lower chair numbers, and the
 * searches through groups walk the same way. Turn time is booked to a chair when the turn leaves
 * it, so the tests move the clock first and change the chair afterwards.
 */
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/Random.h"
#include "tests/rules/TestTable.h"
#include "tests/support/RuleFixture.h"

namespace {

class TurnOrderTest : public RuleTest {
 protected:
  TurnOrderTest() : RuleTest(5000) {}
};

TEST_F(TurnOrderTest, PlayPassesToTheNextLowerChair) {
  TestTable table(5);
  const struct {
    // Next is one chair lower and previous one higher, both wrapping at the ends: from chair 0 of
    // five, play goes to 4.
    int nChair, nNext, nPrev;
  } cases[] = {{0, 4, 1}, {4, 3, 0}, {2, 1, 3}};
  for (const auto& c : cases) {
    EXPECT_EQ(table.GetNextChair(c.nChair), c.nNext) << c.nChair;
    EXPECT_EQ(table.GetPrevChair(c.nChair), c.nPrev) << c.nChair;
  }
  TestTable single(1);
  EXPECT_EQ(single.GetNextChair(0), 0);
}

TEST_F(TurnOrderTest, SetCurrentChairGivesASecondMoreAndCountsUsedTime) {
  TestTable table(5);
  EXPECT_EQ(table.SetCurrentChair(2, 12), 2);
  EXPECT_EQ(table.GetTurnWait(), 13000u);
  m_clock.Advance(4000);
  table.SetCurrentChair(1, 5);
  // The 4000 ms are booked to chair 2 as it loses the turn. The new wait is (5 + 1) * 1000 ms.
  EXPECT_EQ(table.GetUsedMilliseconds(2), 4000u);
  EXPECT_EQ(table.GetTurnWait(), 6000u);

  // Naming the current chair again keeps the turn tick and adds no time.
  const DWORD dwTurnTick = table.GetTurnTick();
  m_clock.Advance(1500);
  EXPECT_EQ(table.ChangeCurrentChair(1), 1);
  EXPECT_EQ(table.GetTurnTick(), dwTurnTick);
  EXPECT_EQ(table.GetUsedMilliseconds(1), 0u);

  EXPECT_EQ(table.ChangeCurrentChair(0), 0);
  // Measured from the tick that naming chair 1 again left untouched, so the full 1500 ms count.
  EXPECT_EQ(table.GetUsedMilliseconds(1), 1500u);
  EXPECT_EQ(table.GetTurnTick(), GetTickCount());
  EXPECT_EQ(table.GetTurnWait(), 6000u);  // kept by a change
}

TEST_F(TurnOrderTest, UsedTimeSurvivesTheTickWrap) {
  // The tick wraps to 0 after 1000 ms, in the middle of the 3000 ms turn; the difference still has
  // to come out as 3000.
  platform::FakeClock clock(0xFFFFFFFFull - 999);
  platform::ScopedClock scoped(clock);
  TestTable table(5);
  table.SetCurrentChair(3, 10);
  clock.Advance(3000);
  table.ChangeCurrentChair(2);
  EXPECT_EQ(table.GetUsedMilliseconds(3), 3000u);
}

TEST_F(TurnOrderTest, GroupsCountAndWalkAsSides) {
  TestTable table(5);
  EXPECT_EQ(table.GetGroupCount(), 0);
  EXPECT_EQ(table.InitGroups(), 5);
  EXPECT_EQ(table.GetGroupCount(), 5);
  EXPECT_EQ(table.CountChairsInGroup(3), 1);
  EXPECT_EQ(table.CountChairsOutsideGroup(3), 4);
  EXPECT_EQ(table.CountChairsInGroup(9), 0);
  // With a group per chair there is nobody else to find, and the chair asked about does not count
  // as its own next.
  EXPECT_EQ(table.FindNextChairInGroup(1, 1), -1);
  EXPECT_EQ(table.FindNextChairNotInGroup(1, 1), 0);

  // Two sides: chairs 0 and 2 against 1, 3 and 4.
  for (int c = 0; c < 5; ++c) table.SetGroup(c, c == 0 || c == 2 ? 0 : 1);
  EXPECT_EQ(table.GetGroupCount(), 2);
  // The walk from chair 0 goes 4, 3, 2 and stops at the first chair of the same side.
  EXPECT_EQ(table.FindNextChairInGroup(0, 0), 2);
  EXPECT_EQ(table.FindNextChairNotInGroup(2, 0), 1);
  // Same side gives 0, another side 1, and a chair compared with itself the negated third
  // argument.
  EXPECT_EQ(table.CompareChairs(0, 2, 7), 0);
  EXPECT_EQ(table.CompareChairs(0, 1, 7), 1);
  EXPECT_EQ(table.CompareChairs(3, 3, 7), -7);
  // 10 split over the three chairs outside chair 0's side; the next of them
  // after chair 0 (chair 4) takes the remainder.
  EXPECT_EQ(table.SplitAmountInGroup(4, 0, 10), 4);
  // 10 / 3 is 3 with 1 left over, so chair 4 gets 3 + 1 and chairs 3 and 1 get 3. Chair 0's own
  // side gets nothing.
  EXPECT_EQ(table.SplitAmountInGroup(3, 0, 10), 3);
  EXPECT_EQ(table.SplitAmountInGroup(0, 0, 10), 0);
}

TEST_F(TurnOrderTest, BankerComesFromTheRandomSourceAndStartsTheGame) {
  // Two sources with the same seed, one per round: equal banker rows show that the choice depends
  // on the installed source alone.
  platform::SeededRandom first(3);
  platform::SeededRandom second(3);
  int nBankers[2][8];
  for (int r = 0; r < 2; ++r) {
    platform::ScopedRandom scoped(r == 0 ? first : second);
    TestTable table(5);
    for (int& n : nBankers[r]) {
      // Dealing picks the banker anew, so eight deals give a sequence to compare and not a single
      // value that might match by chance.
      table.DealCards();
      n = table.GetBanker();
      EXPECT_TRUE(n >= 0 && n < 5);
    }
    table.StartWithBanker();
    EXPECT_EQ(table.GetCurrentChair(), table.GetBanker());
  }
  EXPECT_EQ(std::vector<int>(nBankers[0], nBankers[0] + 8), std::vector<int>(nBankers[1], nBankers[1] + 8));
}

TEST_F(TurnOrderTest, FirstBoutIsMarkedOnlyAtTheTablesFirstGame) {
  TestTable table(2);
  EXPECT_EQ(table.MarkFirstBout(), 0);  // no game yet
  TABLE_RECORD record{};
  record.nBoutCount = 1;
  table.SetTableInfo(&record);
  // The mark is set at a bout count of exactly 1; a count of 0 did not set it, and a later 2 does
  // not take it away.
  EXPECT_EQ(table.MarkFirstBout(), 1);
  record.nBoutCount = 2;
  table.SetTableInfo(&record);
  EXPECT_EQ(table.MarkFirstBout(), 1);  // stays until a reset
  table.Reset(TRUE);
  EXPECT_EQ(table.GetFirstBoutFlag(), 0);
}

}  // namespace
