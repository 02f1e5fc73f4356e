/*
 * Checks how a table turns the outcome of a game into silver, scores, fees, levels and report
 * records. The early tests call single steps directly, such as fee collection, loss capping and
 * the balance check, on arrays indexed by chair that the step changes in place. The later ones
 * seat players, start a silver game, write the raw outcome into the table's change arrays and call
 * EndGame, whose result then feeds the report headers and player totals. Other tests cover a chair
 * that leaves early, results stored from a record block, and settlement from snapshots. Expected
 * numbers are worked by hand, so a changed rounding, cap or step order shows up as a different
 * amount.
 */
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/Random.h"
#include "rules/RuleUtil.h"
#include "tests/rules/TestTable.h"
#include "tests/support/RuleFixture.h"

#include <cstring>
#include <vector>

namespace {

class SettlementTest : public RuleTest {
 protected:
  SettlementTest() : RuleTest(50000, 23) {}
  void SetUp() override {
    // The four empty entries pad the array so that a level number indexes its own name directly.
    // Only levels 4 to 6 get a record in the map.
    const char* const names[] = {"", "", "", "", "四级", "五级", "六级"};
    for (int n = 4; n <= 6; ++n) {
      LEVEL_NAME record{};
      record.nLevel = n;
      // szName must have room for the name's encoded bytes and the terminator, since strcpy checks
      // no length; each of these characters takes several bytes in UTF-8.
      std::strcpy(record.szName, names[n]);
      m_names[n] = record;
    }
  }

  // Seats the players and starts a silver game (every chair a silver chair).
  void StartSilverGame(TestTable& table, const std::vector<PlayerSpec>& players, START_PARAMS params) {
    for (const PlayerSpec& p : players) {
      ASSERT_GT(table.Seat(p), 0);
      table.SetChairUserFlags(p.nChairNO, UF_DEPOSIT);
    }
    ASSERT_EQ(table.CheckStartGame(nullptr, params), START_OK);
  }

  // Maps a level number to its name record. Tests pass its address where level names are checked
  // and nullptr where they are not.
  LEVEL_NAME_MAP m_names;
};

// Builds one player per amount, seated from chair 0 upwards. The fields are user ID, chair, score
// and silver, so chair 1 holds user 101 with a score of 200; later expectations rely on these
// values.
std::vector<PlayerSpec> FivePlayers(std::initializer_list<int> deposits) {
  std::vector<PlayerSpec> players;
  int c = 0;
  for (int nDeposit : deposits) {
    players.push_back({100 + c, c, 100 * (c + 1), nDeposit});
    ++c;
  }
  return players;
}

TEST_F(SettlementTest, WinRateFeeGrowsWithTheWinAndIsCappedAtFivePercent) {
  TestTable table(5);
  START_PARAMS params{};
  params.nFeeMode = FEE_MODE_WIN_RATE;
  params.nFeeRate = 2;
  table.SetParams(params);
  // The two large wins reach the cap: chair 2 would owe 3 x 1000 = 3000 but 5% of 50000 is 2500,
  // and chair 3 would owe 5 x 4000 = 20000 but 5% of 200000 is 10000.
  int changes[MAX_CHAIRS] = {100, 5000, 50000, 200000, 20001};
  int fees[MAX_CHAIRS] = {};
  // 0; 50 x 2; ceil(2.5) x 1000 capped at 2500; 5 x 4000 capped at 10000; 2 x 400.
  EXPECT_EQ(table.CollectWinFees(changes, fees), 0 + 100 + 2500 + 10000 + 800);
  const int expectedFees[] = {0, 100, 2500, 10000, 800};
  for (int c = 0; c < 5; ++c) {
    EXPECT_EQ(fees[c], expectedFees[c]) << c;
    // CollectWinFees has already deducted the fees from changes, so the starting wins are spelled
    // out again here.
    EXPECT_EQ(changes[c], (c == 0 ? 100 : c == 1 ? 5000 : c == 2 ? 50000 : c == 3 ? 200000 : 20001) - expectedFees[c]);
  }
}

// Chair 1 owns 4 of the 10 it owes, so chair 0, the only winner, pays the missing 6 on top of its
// own 10. Its win of 20 becomes 20 - 16 = 4, and the total stays at 5 x 10 = 50.
TEST_F(SettlementTest, FixedFeeTakesWhatAPoorChairLacksFromTheFirstWinner) {
  TestTable table(5);
  for (const PlayerSpec& p : FivePlayers({100, 4, 100, 100, 100})) ASSERT_GT(table.Seat(p), 0);
  START_PARAMS params{};
  params.nFeeMode = FEE_MODE_FIXED;
  params.nFixedFee = 10;
  table.SetParams(params);
  int changes[MAX_CHAIRS] = {20, 0, -20, 0, 0};
  int fees[MAX_CHAIRS] = {};
  EXPECT_EQ(table.CollectWinFees(changes, fees), 50);
  const int expectedFees[] = {16, 4, 10, 10, 10};
  const int expectedChanges[] = {4, -4, -30, -10, -10};
  for (int c = 0; c < 5; ++c) {
    EXPECT_EQ(fees[c], expectedFees[c]) << c;
    EXPECT_EQ(changes[c], expectedChanges[c]) << c;
  }
}

// Neither chair has won, so nobody can cover a shortfall and the total is what was really
// collected: 0 from chair 0 and 3 from chair 1, not 20. The collection also has to stop by itself
// when it finds no winner to charge.
TEST_F(SettlementTest, FixedFeeNeverPaysOutAndEndsWhenNoWinnerIsLeft) {
  TestTable table(2);
  ASSERT_GT(table.Seat({1, 0, 0, 0}), 0);
  ASSERT_GT(table.Seat({2, 1, 0, 3}), 0);
  START_PARAMS params{};
  params.nFeeMode = FEE_MODE_FIXED;
  params.nFixedFee = 10;
  table.SetParams(params);
  int changes[MAX_CHAIRS] = {-5, 0};  // a balance of -5 pays nothing, not -5
  int fees[MAX_CHAIRS] = {};
  EXPECT_EQ(table.CollectWinFees(changes, fees), 3);
  EXPECT_EQ(fees[0], 0);
  EXPECT_EQ(fees[1], 3);
  EXPECT_EQ(changes[0], -5);
  EXPECT_EQ(changes[1], -3);
}

TEST_F(SettlementTest, CapLossesSharesWhatALoserCannotPayAmongTheWinners) {
  const struct {
    const char* pszCase;
    DWORD dwOptions;
    int available[5];
    int changes[5];
    int expected[5];
  } cases[] = {
      {"poorest chair limits", 0, {500, 100, 0, 0, 0}, {300, -300, 0, 0, 0}, {100, -100, 0, 0, 0}},
      {"two losers, common limit", 0, {500, 1000, 50, 0, 0}, {300, -100, -200, 0, 0}, {100, -50, -50, 0, 0}},
      {"two losers, own limit", TO_OWN_LOSS_LIMIT, {500, 1000, 50, 0, 0}, {300, -100, -200, 0, 0}, {150, -100, -50, 0, 0}},
      {"shares rounded up against the winners", 0, {10, 10, 10, 0, 0}, {1, 2, -12, 0, 0}, {0, 0, -10, 0, 0}},
      {"nobody has silver", 0, {0, 0, 0, 0, 0}, {10, -10, 0, 0, 0}, {0, 0, 0, 0, 0}},
      {"large amounts do not overflow", 0, {2000000000, 1000000000, 0, 0, 0}, {2000000000, -2000000000, 0, 0, 0},
       {1000000000, -1000000000, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    TestTable table(5, c.dwOptions);
    int changes[MAX_CHAIRS] = {};
    // The member is a true array, so sizeof covers exactly five ints; entries past them keep the
    // zero from the initialiser.
    std::memcpy(changes, c.changes, sizeof c.changes);
    table.CapLosses(c.available, changes);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(changes[i], c.expected[i]) << c.pszCase << " chair " << i;
  }
}

// These modes charge on the silver held before the game and write what is left into available, the
// amount that can still be lost. The empty chair 2 must neither pay nor count as the poorest.
TEST_F(SettlementTest, DepositFeesComeFromTheSilverBeforeTheGame) {
  const struct {
    const char* pszCase;
    int nMode, nFixed, nPermyriad, nThreshold;
    int fees[5];
    int nTotal;
  } cases[] = {
      {"fixed, or all a chair has", FEE_MODE_FIXED_BEFORE, 100, 0, 0, {100, 50, 0, 100, 100}, 350},
      {"share of the poorest", FEE_MODE_POOREST_RATE, 0, 250, 40, {2, 2, 0, 2, 2}, 8},
      {"poorest below the threshold", FEE_MODE_POOREST_RATE, 0, 250, 60, {0, 0, 0, 0, 0}, 0},
      {"share of each own silver", FEE_MODE_OWN_RATE, 0, 250, 300, {25, 0, 0, 500, 8}, 533},
  };
  for (const auto& c : cases) {
    TestTable table(5);
    // Chair 2 is empty.
    for (const PlayerSpec& p : std::vector<PlayerSpec>{{1, 0, 0, 1000}, {2, 1, 0, 50}, {4, 3, 0, 20000}, {5, 4, 0, 300}}) {
      ASSERT_GT(table.Seat(p), 0);
    }
    START_PARAMS params{};
    params.nFeeMode = c.nMode;
    params.nFixedFee = c.nFixed;
    params.nFeePermyriad = c.nPermyriad;
    params.nFeeThreshold = c.nThreshold;
    table.SetParams(params);
    const int before[MAX_CHAIRS] = {1000, 50, 0, 20000, 300};
    int available[MAX_CHAIRS] = {};
    int changes[MAX_CHAIRS] = {};
    int fees[MAX_CHAIRS] = {};
    EXPECT_EQ(table.CollectDepositFees(before, available, changes, fees), c.nTotal) << c.pszCase;
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(fees[i], c.fees[i]) << c.pszCase << " chair " << i;
      EXPECT_EQ(available[i], before[i] - c.fees[i]) << c.pszCase << " chair " << i;
    }
  }
}

// The changes plus the fee total may not exceed zero. 501 - 500 is one too many, so all changes
// are wiped; 490 - 500 + 10 is exactly zero and passes untouched. On failure the fees are cleared
// too, so that no fee outlives the cancelled settlement.
TEST_F(SettlementTest, ASettlementThatWouldMakeSilverIsCancelled) {
  TestTable table(3);
  int changes[MAX_CHAIRS] = {501, -500, 0};
  int fees[MAX_CHAIRS] = {0, 0, 0};
  EXPECT_FALSE(table.CheckBalance(changes, fees, 0));
  for (int c = 0; c < 3; ++c) EXPECT_EQ(changes[c], 0);

  int balanced[MAX_CHAIRS] = {490, -500, 0};
  int paid[MAX_CHAIRS] = {10, 0, 0};
  EXPECT_TRUE(table.CheckBalance(balanced, paid, 10));
  EXPECT_EQ(balanced[0], 490);
  EXPECT_EQ(paid[0], 10);
  int oneOver[MAX_CHAIRS] = {491, -500, 0};
  EXPECT_FALSE(table.CheckBalance(oneOver, paid, 10));
  EXPECT_EQ(paid[0], 0);
}

TEST_F(SettlementTest, BaseDepositFollowsThePoorestPlayerAndTheFeeModeCaps) {
  const struct {
    const char* pszCase;
    int nTableNO, nMode, nCap, nMultiplier, nPoorest, nExpected;
  } cases[] = {
      {"poorest 1000", 3, FEE_MODE_NONE, 0, 1, 1000, 8},
      {"poorest 50 counts as 100", 3, FEE_MODE_NONE, 0, 1, 50, 1},
      {"table 25 triples the unit", 25, FEE_MODE_NONE, 0, 1, 1000, 24},
      {"multiplier", 3, FEE_MODE_NONE, 0, 3, 1000, 24},
      {"cap below the value", 3, FEE_MODE_FIXED, 5, 1, 1000, 5},
      {"cap above the value", 3, FEE_MODE_FIXED, 50, 1, 1000, 8},
      {"mode 7 takes a cap the poorest can pay", 3, FEE_MODE_FIXED_BEFORE, 20, 1, 1000, 20},
      {"mode 7 keeps the value above the poorest", 3, FEE_MODE_OWN_RATE, 2000, 1, 1000, 8},
      {"mode 6 has no cap", 3, FEE_MODE_WIN_RATE, 5, 1, 1000, 8},
  };
  for (const auto& c : cases) {
    TestTable table(3, 0, c.nTableNO);
    ASSERT_GT(table.Seat({1, 0, 0, c.nPoorest}), 0);
    ASSERT_GT(table.Seat({2, 1, 0, 90000}), 0);
    ASSERT_GT(table.Seat({3, 2, 0, 5000}), 0);
    START_PARAMS params{};
    params.nFeeMode = c.nMode;
    params.nMaxBaseDeposit = c.nCap;
    table.SetParams(params);
    EXPECT_EQ(table.CalcBaseDeposit(c.nMultiplier), c.nExpected) << c.pszCase;
  }

  // With user bit 0x2 on every chair the table number does not count.
  TestTable table(3, 0, 25);
  START_PARAMS params = OpenStartParams();
  params.nDepositBase = 1;
  for (int c = 0; c < 3; ++c) {
    ASSERT_GT(table.Seat({c + 1, c, 0, 1000}), 0);
    table.SetChairUserFlags(c, UF_DEPOSIT | UF_NO_TABLE_FACTOR);
  }
  ASSERT_EQ(table.CheckStartGame(nullptr, params), START_OK);
  EXPECT_EQ(table.GetBaseDeposit(), 8);
}

TEST_F(SettlementTest, BaseScoreComesFromTheParameterTheRecordOrThePoorestLevel) {
  TestTable table(5);
  ASSERT_GT(table.Seat({1, 0, 0, 0}), 0);
  ASSERT_GT(table.Seat({2, 1, 500, 0}), 0);
  EXPECT_EQ(table.CalcBaseScore(0), 1);  // empty chairs and a score of 0
  EXPECT_EQ(table.CalcBaseScore(7), 7);
  // With all chairs taken the lowest score decides. That is chair 0's 250, which falls in level 5.
  // A record's base score then takes precedence over this level, as long as the parameter is 0.
  for (int c = 2; c < 5; ++c) ASSERT_GT(table.Seat({c + 1, c, 500, 0}), 0);
  table.GetChairPlayer(0)->nScore = 250;
  EXPECT_EQ(table.CalcBaseScore(0), LEVEL_VALUES[5]);
  TABLE_RECORD record{};
  record.nKey = 1;
  record.nBaseScore = 33;
  table.SetTableInfo(&record);
  EXPECT_EQ(table.CalcBaseScore(0), 33);
}

TEST_F(SettlementTest, EndGameSettlesScoresSilverFeesAndLevels) {
  TestTable table(5);
  START_PARAMS params = OpenStartParams();
  params.nFeeMode = FEE_MODE_WIN_RATE;
  params.nFeeRate = 2;
  params.nDepositBase = 10;
  StartSilverGame(table, FivePlayers({1000, 2000, 3000, 4000, 5000}), params);
  // The poorest player has 1000, which gives 8, and the deposit base of 10 multiplies it to 80.
  // After the game the poorest again has 1000, so the next base deposit is the same.
  ASSERT_EQ(table.GetBaseDeposit(), 80);

  const int scoreChanges[] = {30, -10, -10, -10, 0};
  const int depositChanges[] = {3000, -1000, -1500, -500, 0};
  std::memcpy(table.nScoreChanges, scoreChanges, sizeof scoreChanges);
  std::memcpy(table.nDepositChanges, depositChanges, sizeof depositChanges);
  m_clock.Advance(125000);

  GAME_RESULT result{};
  ASSERT_TRUE(table.EndGame(&result, sizeof result, 0, FALSE, &m_names));
  EXPECT_EQ(result.nChairCount, 5);
  EXPECT_EQ(result.nBoutCount, 1);
  EXPECT_EQ(result.nBaseDeposit, 80);
  // The poorest chair's 1000 caps each loss, so chair 2 pays 1000 instead of 1500 and the win
  // falls from 3000 to 2500. The 2% fee on that capped win is 50, leaving 2450. Charging the fee
  // before the cap would give a different amount.
  const int expectedChanges[] = {2450, -1000, -1000, -500, 0};
  const int expectedFees[] = {50, 0, 0, 0, 0};
  // Levels follow the scores after the game: 130 and 190 are level 4, 290 and 390 level 5, and 500
  // level 6.
  const int expectedLevels[] = {4, 4, 5, 5, 6};
  const int expectedDeposits[] = {3450, 1000, 2000, 3500, 5000};
  for (int c = 0; c < 5; ++c) {
    EXPECT_EQ(result.nScoreBefore[c], 100 * (c + 1));
    EXPECT_EQ(result.nDepositBefore[c], 1000 * (c + 1));
    EXPECT_EQ(result.nDepositChange[c], expectedChanges[c]) << c;
    EXPECT_EQ(result.nFee[c], expectedFees[c]) << c;
    EXPECT_EQ(result.nLevel[c], expectedLevels[c]) << c;
    EXPECT_EQ(table.GetChairPlayer(c)->nDeposit, expectedDeposits[c]) << c;
    EXPECT_EQ(table.GetChairPlayer(c)->nScore, 100 * (c + 1) + scoreChanges[c]) << c;
  }
  EXPECT_STREQ(result.szLevelName[0], "四级");
  EXPECT_STREQ(result.szLevelName[4], "六级");
  EXPECT_EQ(result.nNextBaseDeposit, 80);
  EXPECT_EQ(result.dwEmptyChairMask, 0);

  RESULT_HEADER header{};
  CHAIR_RESULT records[MAX_CHAIRS]{};
  ASSERT_TRUE(table.FillResultHeader(&result, sizeof result, 1234, &header, records));
  EXPECT_EQ(header.nCount, 5);
  // Room 77 and table 3 are what TestTable uses when the test names neither.
  EXPECT_EQ(header.nRoomID, 77);
  EXPECT_EQ(header.nGameID, 1234);
  EXPECT_EQ(header.dwFlags, 0);  // a silver game, no big-win option
  EXPECT_EQ(records[0].nUserID, 100);
  EXPECT_EQ(records[0].nTableNO, 3);
  EXPECT_EQ(records[0].nGameID, 1234);
  EXPECT_EQ(records[0].nPlaySeconds, 125);
  // Whole minutes only: 125 seconds count as 2.
  EXPECT_EQ(records[0].nPlayMinutes, 2);
  EXPECT_EQ(records[0].bWon, 1);
  EXPECT_EQ(records[1].bLost, 1);
  EXPECT_EQ(records[4].bDrawn, 1);
  EXPECT_EQ(records[4].bWon + records[4].bLost, 0);
  EXPECT_EQ(records[0].nFee, 50);
  EXPECT_STREQ(records[0].szLevelName, "四级");

  ASSERT_TRUE(table.AddResultToTotals(records));
  EXPECT_EQ(table.GetChairPlayer(3)->nPlayMinutes, 2);
  ASSERT_TRUE(table.OnGameFinished(&result, sizeof result));
  EXPECT_EQ(table.GetStatus(), 0u);
  EXPECT_EQ(table.GetPlayerCount(), 5);
  EXPECT_EQ(table.GetBoutCount(), 1);
}

TEST_F(SettlementTest, FeeBeforeTheGameIsTakenAfterTheLossCap) {
  TestTable table(5);
  START_PARAMS params = OpenStartParams();
  params.nFeeMode = FEE_MODE_FIXED_BEFORE;
  params.nFixedFee = 100;
  StartSilverGame(table, FivePlayers({1000, 1000, 1000, 1000, 1000}), params);
  table.nDepositChanges[0] = 500;
  table.nDepositChanges[1] = -950;
  GAME_RESULT result{};
  ASSERT_TRUE(table.EndGame(&result, sizeof result, 0, FALSE, nullptr));
  // The fee of 100 leaves 900 to lose, so chair 1's 950 is cut to 900 and the winner's 500 to 450.
  // Taking the fee then gives -1000 and 350. Chair 1 ends at exactly 0; capping against the full
  // 1000 would have driven it below zero.
  const int expected[] = {350, -1000, -100, -100, -100};
  for (int c = 0; c < 5; ++c) EXPECT_EQ(result.nDepositChange[c], expected[c]) << c;
  EXPECT_EQ(table.GetChairPlayer(1)->nDeposit, 0);
  EXPECT_EQ(table.GetChairPlayer(0)->nDeposit, 1350);
}

// The silver changes add up to +1, so they are all dropped, yet EndGame still succeeds and chair 0
// gets its 5 points.
TEST_F(SettlementTest, ACancelledSilverSettlementStillSettlesScores) {
  TestTable table(5);
  StartSilverGame(table, FivePlayers({1000, 1000, 1000, 1000, 1000}), OpenStartParams());
  table.nDepositChanges[0] = 501;
  table.nDepositChanges[1] = -500;
  table.nScoreChanges[0] = 5;
  GAME_RESULT result{};
  ASSERT_TRUE(table.EndGame(&result, sizeof result, 0, FALSE, nullptr));
  EXPECT_EQ(result.nDepositChange[0], 0);
  EXPECT_EQ(result.nDepositChange[1], 0);
  EXPECT_EQ(table.GetChairPlayer(0)->nDeposit, 1000);
  EXPECT_EQ(table.GetChairPlayer(0)->nScore, 105);
}

TEST_F(SettlementTest, KeepReportsWithoutChangingThePlayers) {
  TestTable table(5);
  StartSilverGame(table, FivePlayers({1000, 1000, 1000, 1000, 1000}), OpenStartParams());
  table.GetChairPlayer(2)->nLevel = 9;
  table.nScoreChanges[2] = 40;
  GAME_RESULT result{};
  ASSERT_TRUE(table.EndGame(&result, sizeof result, 0, TRUE, nullptr));
  EXPECT_EQ(result.nScoreChange[2], 0);
  // With the keep argument TRUE the level is the player's own 9, not one worked out from the score
  // of 300.
  EXPECT_EQ(result.nLevel[2], 9);
  EXPECT_EQ(table.GetChairPlayer(2)->nScore, 300);
}

TEST_F(SettlementTest, ResultsLeaveOutChairsThatSitOut) {
  TestTable table(5);
  StartSilverGame(table, FivePlayers({1000, 1000, 1000, 1000, 1000}), OpenStartParams());
  table.GetChairPlayer(1)->bSitOut = 1;
  table.nScoreChanges[1] = 50;  // must not reach the player
  table.nScoreChanges[2] = -20;
  table.SetActiveResultFlag(TRUE);
  GAME_RESULT result{};
  ASSERT_TRUE(table.EndGame(&result, sizeof result, 0, FALSE, nullptr));
  // Bit n of the mask stands for chair n, so chair 1 gives 0x2.
  EXPECT_EQ(result.dwEmptyChairMask, 0x2);
  EXPECT_EQ(table.GetChairPlayer(1)->nScore, 200);

  RESULT_HEADER header{};
  CHAIR_RESULT records[MAX_CHAIRS]{};
  ASSERT_TRUE(table.FillActiveResultHeader(&result, sizeof result, 9, &header, records));
  EXPECT_EQ(header.nCount, 4);
  EXPECT_EQ(header.dwFlags, RESULT_FLAG_DEPOSIT | RESULT_FLAG_ACTIVE);
  // Records are packed without gaps, so after the absent chair 1 the index no longer equals the
  // chair number. Readers must use nChairNO; the fifth record stays zeroed.
  EXPECT_EQ(records[1].nChairNO, 2);
  EXPECT_EQ(records[1].nScoreChange, -20);
  EXPECT_EQ(records[3].nChairNO, 4);
  EXPECT_EQ(records[3].nRoomID, 77);
  EXPECT_EQ(records[4].nUserID, 0);
}

TEST_F(SettlementTest, BigWinNeedsTheOptionAndTheAmount) {
  TestTable table(5, TO_BIG_WIN);
  START_PARAMS params = OpenStartParams();
  params.nBigWinDeposit = 2000;
  StartSilverGame(table, FivePlayers({5000, 5000, 5000, 5000, 5000}), params);
  // The win equals the threshold of 2000, which is enough: the bound is inclusive.
  table.nDepositChanges[0] = 2000;
  table.nDepositChanges[1] = -2000;
  GAME_RESULT result{};
  ASSERT_TRUE(table.EndGame(&result, sizeof result, 0, FALSE, nullptr));
  RESULT_HEADER header{};
  CHAIR_RESULT records[MAX_CHAIRS]{};
  ASSERT_TRUE(table.FillResultHeader(&result, sizeof result, 1, &header, records));
  EXPECT_EQ(header.dwFlags, RESULT_FLAG_BIG_WIN);
}

TEST_F(SettlementTest, ALeavingChairIsSettledAloneAndReported) {
  TestTable table(5);
  START_PARAMS params = OpenStartParams();
  params.nFeeMode = FEE_MODE_WIN_RATE;
  params.nFeeRate = 2;
  StartSilverGame(table, FivePlayers({1000, 2000, 3000, 4000, 5000}), params);
  table.nLeaveScore = -250;
  table.nLeaveDeposit = -3000;
  m_clock.Advance(61000);

  LEAVE_RESULT leave{};
  // Chair 7 does not exist at a table of five, so the call is refused.
  EXPECT_FALSE(table.SettleLeavingChair(&leave, 7, FALSE, &m_names));
  ASSERT_TRUE(table.SettleLeavingChair(&leave, 1, FALSE, &m_names));
  EXPECT_EQ(leave.nUserID, 101);
  EXPECT_EQ(leave.nPenalty, 1);
  // nScore and nDeposit hold the values from before the settlement; the player already has the new
  // ones, 200 - 250 = -50 and 0.
  EXPECT_EQ(leave.nScore, 200);
  EXPECT_EQ(leave.nDeposit, 2000);
  EXPECT_EQ(leave.nScoreChange, -250);
  EXPECT_EQ(leave.nDepositChange, -2000);  // no more than he has
  // A win-rate fee needs a win, so a losing chair pays none.
  EXPECT_EQ(leave.nFee, 0);
  EXPECT_EQ(leave.nLevel, 0);
  EXPECT_EQ(table.GetChairPlayer(1)->nDeposit, 0);
  EXPECT_EQ(table.GetChairPlayer(1)->nScore, -50);

  RESULT_HEADER header{};
  CHAIR_RESULT record{};
  ASSERT_TRUE(table.FillLeaveResult(&leave, 1, 55, &header, &record));
  EXPECT_EQ(header.nCount, 1);
  EXPECT_EQ(header.dwFlags, RESULT_FLAG_LEAVE);
  EXPECT_EQ(record.nChairNO, 1);
  EXPECT_EQ(record.nDepositBefore, 2000);
  EXPECT_EQ(record.nDepositChange, -2000);
  EXPECT_EQ(record.bLost, 1);
  EXPECT_EQ(record.nPlayMinutes, 1);
  ASSERT_TRUE(table.AddLeaveResultToTotals(&record));
  EXPECT_EQ(table.GetChairPlayer(1)->nPlayMinutes, 1);
}

// The chair holds 5 of the 10 owed, so the fee is cut to 5 with no winner asked for the rest.
// Because the result is kept, the fee is reported while the change stays 0 and the player's silver
// is untouched.
TEST_F(SettlementTest, ALeavingChairPaysTheFixedFeeFromWhatItHas) {
  TestTable table(5);
  START_PARAMS params = OpenStartParams();
  params.nFeeMode = FEE_MODE_FIXED;
  params.nFixedFee = 10;
  StartSilverGame(table, FivePlayers({1000, 5, 1000, 1000, 1000}), params);
  LEAVE_RESULT leave{};
  ASSERT_TRUE(table.SettleLeavingChair(&leave, 1, TRUE, nullptr));
  EXPECT_EQ(leave.nFee, 5);
  EXPECT_EQ(leave.nDepositChange, 0);  // kept: reported only
  EXPECT_EQ(table.GetChairPlayer(1)->nDeposit, 5);
}

TEST_F(SettlementTest, StoredResultsUpdateTheHeldResultAndThePlayers) {
  TestTable table(2);
  StartSilverGame(table, {{1, 0, 100, 1000}, {2, 1, 100, 1000}}, OpenStartParams());
  EXPECT_FALSE(table.StoreChairResults(nullptr, 0, nullptr));

  GAME_RESULT held{};
  // A result must be held first, as StoreChairResults writes into it as well as into the players.
  ASSERT_TRUE(table.HoldGameResult(&held, sizeof held, 0));
  // The block is a header followed directly by nCount records. The records carry no chair number
  // here and are matched to chairs by position.
  struct {
    RESULT_HEADER header;
    CHAIR_RESULT records[2];
  } data{};
  data.header.nCount = 2;
  for (int c = 0; c < 2; ++c) {
    data.records[c].nScoreBefore = 100;
    data.records[c].nDepositBefore = 1000;
    data.records[c].nScoreChange = c == 0 ? 100 : -50;
    data.records[c].nDepositChange = c == 0 ? 300 : -300;
    data.records[c].nFee = 7;
  }
  // Cut short, the records are not taken.
  ASSERT_TRUE(table.StoreChairResults(&data, sizeof data - 1, &m_names));
  EXPECT_EQ(table.GetHeldResult()->nScoreChange[0], 0);

  ASSERT_TRUE(table.StoreChairResults(&data, sizeof data, &m_names));
  const GAME_RESULT* p = table.GetHeldResult();
  EXPECT_EQ(p->nScoreChange[0], 100);
  EXPECT_EQ(p->nFee[1], 7);
  EXPECT_EQ(p->nLevel[0], 5);
  EXPECT_STREQ(p->szLevelName[0], "五级");
  EXPECT_EQ(table.GetChairPlayer(0)->nScore, 200);
  // 1000 - 300 = 700: the fee of 7 is only recorded and not deducted a second time.
  EXPECT_EQ(table.GetChairPlayer(1)->nDeposit, 700);
}

TEST_F(SettlementTest, CapSilverLossLimitsByTheSilverAndTheMaximum) {
  TestTable table(5);
  ASSERT_GT(table.Seat({1, 0, 0, 1000}), 0);
  START_PARAMS params{};
  params.nLossPercent = 50;
  table.SetParams(params);
  table.SetBaseDeposit(80);
  int nReported = -1;
  // Five units at the base deposit of 80 make 400, within the chair's 1000. The reported amount is
  // the loss percentage of the capped loss, here 50% or 200.
  EXPECT_EQ(table.CapSilverLoss(0, -5, &nReported), -400);
  EXPECT_EQ(nReported, 200);
  // 20 x 80 = 1600 is cut to the 1000 the chair owns; the maximum loss of 300 set next is tighter
  // still and wins. An empty chair can lose nothing.
  EXPECT_EQ(table.CapSilverLoss(0, -20, &nReported), -1000);
  params.nMaxLoss = 300;
  table.SetParams(params);
  EXPECT_EQ(table.CapSilverLoss(0, -20, &nReported), -300);
  EXPECT_EQ(nReported, 150);
  EXPECT_EQ(table.CapSilverLoss(1, -20, &nReported), 0);
}

TEST_F(SettlementTest, WinningChairFollowsTheBankersSide) {
  TestTable table(4);
  // Even chairs form one side and odd chairs the other, so chair 2 wins or loses with the banker
  // in chair 0.
  for (int c = 0; c < 4; ++c) table.SetGroup(c, c % 2);
  GAME_RESULT result{};
  result.nResultKind = RESULT_BANKER_WON;
  EXPECT_TRUE(table.IsWinningChair(&result, sizeof result, 2));  // the banker is chair 0
  EXPECT_FALSE(table.IsWinningChair(&result, sizeof result, 1));
  table.SetBankerLost(&result, TRUE);
  EXPECT_EQ(result.nResultKind, RESULT_BANKER_LOST_EX);
  EXPECT_TRUE(table.IsWinningChair(&result, sizeof result, 1));
  table.SetDrawResult(&result);
  EXPECT_FALSE(table.IsWinningChair(&result, sizeof result, 1));
  EXPECT_FALSE(table.IsWinningChair(&result, sizeof result - 1, 1));
}

TEST_F(SettlementTest, RankListNeedsEveryChairPresentAndSeated) {
  TestTable table(2);
  RANK_LIST list{};
  ASSERT_GT(table.Seat({1, 0, 100, 10}), 0);
  table.GetChairPlayer(0)->nLevel = 4;
  table.SetChairState(0, CS_PRESENT);
  EXPECT_FALSE(table.FillRankList(&list, &m_names));
  // Presence alone is not enough: chair 1 is marked present but has no player yet, so the list is
  // still refused.
  table.SetChairState(1, CS_PRESENT);
  EXPECT_FALSE(table.FillRankList(&list, &m_names));
  ASSERT_GT(table.Seat({2, 1, 200, 20}), 0);
  table.SetChairState(1, CS_PRESENT);
  ASSERT_TRUE(table.FillRankList(&list, &m_names));
  EXPECT_EQ(list.nCount, 2);
  EXPECT_EQ(list.entries[1].nUserID, 2);
  EXPECT_EQ(list.entries[1].nDeposit, 20);
  EXPECT_STREQ(list.entries[0].szLevelName, "四级");
}

TEST_F(SettlementTest, ReadyModeSettlesFromTheSnapshotsTakenAtTheStart) {
  const struct {
    const char* pszCase;
    int nMode, nFixed, nPermyriad;
  } cases[] = {
      {"fixed fee after the game", FEE_MODE_FIXED, 10, 0},
      {"share of the poorest before the game", FEE_MODE_POOREST_RATE, 0, 100},
  };
  for (const auto& c : cases) {
    TestTable table(3);
    for (int i = 0; i < 3; ++i) {
      ASSERT_GT(table.Seat({10 + i, i, 100, 1000 * (i + 1)}), 0);
      table.SetChairUserFlags(i, UF_DEPOSIT);
    }
    table.SetChairOptions(0, CO_SNAPSHOTS);  // ready mode: chair 2 is not ready and sits out
    table.SetChairReady(0);
    table.SetChairReady(1);
    START_PARAMS params = OpenStartParams();
    params.nMinReady = 2;
    params.nFeeMode = c.nMode;
    params.nFixedFee = c.nFixed;
    params.nFeePermyriad = c.nPermyriad;
    ASSERT_EQ(table.CheckStartGame(nullptr, params), START_OK) << c.pszCase;
    ASSERT_EQ(table.GetBaseDeposit(), 8) << c.pszCase;
    // Changes of the live player after the start do not count.
    table.GetChairPlayer(0)->nDeposit = 5;
    table.GetChairPlayer(0)->nScore = 7;
    table.nDepositChanges[0] = 50;
    table.nDepositChanges[1] = -50;
    table.nScoreChanges[0] = 5;

    GAME_RESULT result{};
    ASSERT_TRUE(table.EndGame(&result, sizeof result, 0, FALSE, nullptr));
    // Chair 2 sat out, so its result fields stay 0 although the player still owns 3000, and its
    // bit 0x4 is set in the mask.
    const int expectedBefore[] = {1000, 2000, 0};
    const int expectedChanges[] = {40, -60, 0};
    const int expectedFees[] = {10, 10, 0};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(result.nDepositBefore[i], expectedBefore[i]) << c.pszCase << " chair " << i;
      EXPECT_EQ(result.nDepositChange[i], expectedChanges[i]) << c.pszCase << " chair " << i;
      EXPECT_EQ(result.nFee[i], expectedFees[i]) << c.pszCase << " chair " << i;
    }
    EXPECT_EQ(result.nScoreBefore[0], 100) << c.pszCase;
    EXPECT_EQ(result.dwEmptyChairMask, 0x4) << c.pszCase;
    EXPECT_EQ(table.GetChairPlayer(0)->nDeposit, 1040) << c.pszCase;
    EXPECT_EQ(table.GetChairPlayer(0)->nScore, 105) << c.pszCase;
    EXPECT_EQ(table.GetChairPlayer(2)->nDeposit, 3000) << c.pszCase;
  }
}

}  // namespace
