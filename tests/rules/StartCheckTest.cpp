/*
 * Drives CheckStartGame through its refusals and a good start, then the timing, chair state, play
 * time, countdown and kick time queries of a table. The start tests seat players with SeatFive,
 * take the permissive values of OpenStartParams and tighten a few of them, so the check under test
 * is the one that fails. Time moves by hand, through the fixture's m_clock or a clock put in its
 * place, which lets the tests stand exactly on a limit and one millisecond past it.
 */
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "platform/Random.h"
#include "tests/rules/TestTable.h"
#include "tests/support/RuleFixture.h"

#include <cstring>
#include <functional>

namespace {

class StartCheckTest : public RuleTest {
 protected:
  StartCheckTest() : RuleTest(100000, 17) {}
};

// Five players with scores 100 to 500 and silver 1000 to 5000.
void SeatFive(TestTable& table) {
  // Seat returns the number of users at the table, hence c + 1. User 100 + c sits in chair c, so
  // user 102 in chair 2 has score 300 and silver 3000; the expected chairs and snapshots below are
  // worked out from this.
  for (int c = 0; c < 5; ++c) ASSERT_EQ(table.Seat({100 + c, c, 100 * (c + 1), 1000 * (c + 1)}), c + 1);
}

// The checks run in the order players, silver, scores, a player's bouts, the table's bouts. Cases
// that break two rules at once show which one is reported, and a fresh table per case keeps raised
// counters from leaking into the next.
TEST_F(StartCheckTest, ReportsTheFirstFailedCheckInOrder) {
  const struct {
    const char* pszCase;
    DWORD dwOptions;
    std::function<void(TestTable&, START_PARAMS&)> setup;
    int nCode;
    int nOutChair;  // -7: left unchanged
    // The table's bout count goes up once the player check has passed, so a start refused later
    // still leaves 1 and an empty chair leaves 0.
    int nBoutCount;
  } cases[] = {
      {"chair 2 empty", 0,
       [](TestTable& t, START_PARAMS&) { t.UnseatPlayer(102, nullptr); }, START_ERR_PLAYERS, 2, 0},
      {"silver below the minimum, scores also out of range", 0,
       [](TestTable& t, START_PARAMS& p) {
         // The silver check applies when the used chairs carry UF_DEPOSIT, so all five get it.
         // Chair 0 then fails twice, with silver 1000 under 2500 and score 100 under 1000, and the
         // silver error wins.
         for (int c = 0; c < 5; ++c) t.SetChairUserFlags(c, UF_DEPOSIT);
         p.nMinDeposit = 2500;
         p.nMinScore = 1000;
       },
       START_ERR_DEPOSIT, 0, 1},
      {"no silver check without a silver game", 0,
       [](TestTable&, START_PARAMS& p) {
         // No chair carries UF_DEPOSIT here, so silver 1000 under 2500 goes unnoticed and the
         // start fails on chair 0's score, 100 under 250.
         p.nMinDeposit = 2500;
         p.nMinScore = 250;
       },
       START_ERR_SCORE_LOW, 0, 1},
      {"no silver check with the option", TO_NO_MIN_DEPOSIT,
       [](TestTable& t, START_PARAMS& p) {
         for (int c = 0; c < 5; ++c) t.SetChairUserFlags(c, UF_DEPOSIT);
         p.nMinDeposit = 2500;
         // Scores run 100, 200, 300, 400, 500, so chair 3 is the first above 350.
         // TO_NO_MIN_DEPOSIT has skipped the silver check, although all chairs carry the flag.
         p.nMaxScore = 350;
       },
       START_ERR_SCORE_HIGH, 3, 1},
      {"a player's bouts", 0,
       [](TestTable& t, START_PARAMS& p) {
         // The count is raised before it is compared: 4 becomes 5, which is over the limit of 4.
         t.GetChairPlayer(1)->nBoutCount = 4;
         p.nMaxPlayerBouts = 4;
       },
       START_ERR_PLAYER_BOUTS, 1, 1},
      {"the table's bouts", 0,
       [](TestTable&, START_PARAMS& p) { p.nMaxTableBouts = 0; }, START_ERR_TABLE_BOUTS, -7, 1},
      {"everything in order", 0, [](TestTable&, START_PARAMS&) {}, START_OK, -7, 1},
  };
  for (const auto& c : cases) {
    TestTable table(5, c.dwOptions);
    SeatFive(table);
    START_PARAMS params = OpenStartParams();
    c.setup(table, params);
    int nOutChair = -7;
    EXPECT_EQ(table.CheckStartGame(&nOutChair, params), c.nCode) << c.pszCase;
    EXPECT_EQ(nOutChair, c.nOutChair) << c.pszCase;
    EXPECT_EQ(table.GetBoutCount(), c.nBoutCount) << c.pszCase;
    EXPECT_EQ((table.GetStatus() & TS_PLAYING) != 0, c.nCode == START_OK) << c.pszCase;
  }
}

TEST_F(StartCheckTest, AStartDealsPlaysTheBankerAndMakesAGameId) {
  TestTable table(5);
  TABLE_RECORD record{};
  // Even an all-zero record puts the table into waiting-start, which gives the status check after
  // the start something to see cleared.
  table.SetTableInfo(&record);
  SeatFive(table);
  START_PARAMS params = OpenStartParams();
  params.nBaseScoreParam = 7;
  params.nFeeMode = FEE_MODE_WIN_RATE;
  // A limit of 1 lets the first game through, since the count goes from 0 to 1 and must exceed the
  // limit to fail.
  params.nMaxPlayerBouts = 1;
  ASSERT_EQ(table.CheckStartGame(nullptr, params), START_OK);
  EXPECT_EQ(table.GetStatus(), TS_PLAYING);  // waiting-start cleared
  EXPECT_EQ(table.GetCurrentChair(), table.GetBanker());
  EXPECT_EQ(table.GetGroupCount(), 5);
  EXPECT_EQ(table.GetFirstBoutFlag(), 1);
  EXPECT_EQ(table.GetBaseScore(), 7);
  EXPECT_EQ(std::strlen(table.GetGameID()), 30u);
  EXPECT_EQ(table.GetStartParams().nFeeMode, FEE_MODE_WIN_RATE);
  EXPECT_EQ(table.GetStartParams().nMaxPlayerBouts, 0);  // used by the checks only
  for (int c = 0; c < 5; ++c) EXPECT_EQ(table.GetChairPlayer(c)->nBoutCount, 1);

  // Copied into a string because OnGameFinished empties the table's id, and the comparison with
  // the second game needs the old text.
  const std::string firstId = table.GetGameID();
  table.OnGameFinished(nullptr, 0);
  EXPECT_EQ(table.GetStatus(), 0u);
  EXPECT_STREQ(table.GetGameID(), "");
  ASSERT_EQ(table.CheckStartGame(nullptr, OpenStartParams()), START_OK);
  EXPECT_NE(table.GetGameID(), firstId);
}

// Counts are raised and checked chair by chair from 0 up, and a refusal does not take them back.
// Chair 2 goes from 9 to 10, over the limit of 9, so chairs 0 and 1 stay at 1 and chair 3 is never
// reached.
TEST_F(StartCheckTest, AFailedCheckKeepsTheBoutCountsRaisedBeforeIt) {
  TestTable table(5);
  SeatFive(table);
  table.GetChairPlayer(2)->nBoutCount = 9;
  START_PARAMS params = OpenStartParams();
  params.nMaxPlayerBouts = 9;
  int nOutChair = -1;
  ASSERT_EQ(table.CheckStartGame(&nOutChair, params), START_ERR_PLAYER_BOUTS);
  EXPECT_EQ(nOutChair, 2);
  EXPECT_EQ(table.GetChairPlayer(0)->nBoutCount, 1);
  EXPECT_EQ(table.GetChairPlayer(1)->nBoutCount, 1);
  EXPECT_EQ(table.GetChairPlayer(2)->nBoutCount, 10);
  EXPECT_EQ(table.GetChairPlayer(3)->nBoutCount, 0);
}

TEST_F(StartCheckTest, ReadyModeCountsReadyPlayersAndSitsOutTheRest) {
  TestTable table(5);
  SeatFive(table);
  // The option on chair 0 alone is enough for snapshots of the other playing chairs, as the look
  // at chair 3 shows.
  table.SetChairOptions(0, CO_SNAPSHOTS);
  table.SetChairReady(0);
  table.SetChairReady(3);
  START_PARAMS params = OpenStartParams();
  // A minimum above 0 makes the start count ready players in place of full chairs. Two of three
  // are ready, so it is refused without naming a chair and before the bout count is raised.
  params.nMinReady = 3;
  int nOutChair = -7;
  EXPECT_EQ(table.CheckStartGame(&nOutChair, params), START_ERR_PLAYERS);
  EXPECT_EQ(nOutChair, -7);
  EXPECT_EQ(table.GetBoutCount(), 0);

  table.SetChairReady(4);
  // Chair 1 sits out: its score below the minimum does not stop the start.
  table.GetChairPlayer(1)->nScore = -50;
  params.nMinScore = 0;
  ASSERT_EQ(table.CheckStartGame(&nOutChair, params), START_OK);
  EXPECT_TRUE(table.GetChairPlayer(1)->bSitOut);
  EXPECT_FALSE(table.GetChairPlayer(3)->bSitOut);
  EXPECT_EQ(table.GetSitOutCount(1), 1);
  EXPECT_EQ(table.GetSitOutCount(0), 0);
  // Snapshots are taken of the playing chairs only.
  EXPECT_EQ(table.GetSnapshot(3).nUserID, 103);
  // Chair 3 was seated with 1000 * (3 + 1) silver.
  EXPECT_EQ(table.GetSnapshot(3).nDeposit, 4000);
  EXPECT_EQ(table.GetSnapshot(1).nUserID, 0);
  // A newcomer in the chair starts with none of its sitting out.
  ASSERT_EQ(table.UnseatPlayer(101, nullptr), 1);
  // User 201 takes the chair just left by user 101, which brings the count back to 5.
  ASSERT_EQ(table.Seat({201, 1, 100, 1000}), 5);
  EXPECT_EQ(table.GetSitOutCount(1), 0);
  EXPECT_EQ(table.GetSitOutCount(2), 1) << "the chairs still seated keep theirs";
}

TEST_F(StartCheckTest, TimeOutsMeasureFromTheirTicksAcrossTheWrap) {
  // The 32-bit tick wraps to 0 after 20001 ms, so the 36-second checks below have their start
  // before the wrap and their end after it. The clock has to be in place before the table is made
  // and takes its ticks.
  platform::FakeClock clock(0xFFFFFFFFull - 20000);
  platform::ScopedClock scoped(clock);
  TestTable table(5);
  SeatFive(table);
  ASSERT_EQ(table.CheckStartGame(nullptr, OpenStartParams()), START_OK);
  table.SetCurrentChair(1, 12);  // a 13-second turn

  clock.Advance(12999);
  // The wait is (12 + 1) * 1000 ms. The table's turn is up at exactly 13000 ms, the chair's own
  // turn one millisecond later.
  EXPECT_FALSE(table.IsTurnTimeUp());
  clock.Advance(1);
  EXPECT_TRUE(table.IsTurnTimeUp());
  EXPECT_FALSE(table.IsChairTurnTimeUp(1));  // its own tick must be strictly beyond
  clock.Advance(1);
  EXPECT_TRUE(table.IsChairTurnTimeUp(1));
  EXPECT_TRUE(table.IsChairTurnTimeUp(2));  // never had a turn

  // While playing, a table is stuck after two turn waits and ten seconds.
  clock.Set(0xFFFFFFFFull - 20000 + 35999);
  // The limit is 2 * 13000 + 10000 = 36000 ms, so 35999 is still in time and 36000 is not.
  EXPECT_FALSE(table.IsTableTimedOut());
  clock.Advance(1);
  EXPECT_TRUE(table.IsTableTimedOut());
  // Exactly 36000 ms have passed and the bound is strict: 36000 is below 37000 but not below
  // 36000.
  EXPECT_TRUE(table.IsWithinSeconds(37));
  EXPECT_FALSE(table.IsWithinSeconds(36));
  EXPECT_FALSE(table.IsWithinSeconds(0));
}

TEST_F(StartCheckTest, IdleTablesTimeOut) {
  TestTable table(5);
  TABLE_RECORD record{};
  record.bIdleSwitch = 1;
  table.SetTableInfo(&record);
  m_clock.Advance(60000);
  // The minute must be exceeded: 60000 ms is not yet over it, 60001 is. The table itself times out
  // later, and has done so by 120001 ms.
  EXPECT_FALSE(table.IsIdleOverMinute());
  m_clock.Advance(1);
  EXPECT_TRUE(table.IsIdleOverMinute());
  EXPECT_FALSE(table.IsTableTimedOut());
  m_clock.Advance(60000);
  EXPECT_TRUE(table.IsTableTimedOut());
  table.SetStatus(TS_WAITING_START);  // a status change restarts the idle time
  EXPECT_FALSE(table.IsTableTimedOut());
  EXPECT_FALSE(table.IsIdleOverMinute());
}

TEST_F(StartCheckTest, ChairStatesAnswersAndTheActingChair) {
  TestTable table(5);
  SeatFive(table);
  table.SetChairState(2, CS_AWAY_2);
  table.SetChairState(3, CS_COUNTED_AWAY);
  EXPECT_TRUE(table.IsChairAway(2));
  // CS_COUNTED_AWAY does not count as away; HasChairState10 is the query that finds it.
  EXPECT_FALSE(table.IsChairAway(3));
  EXPECT_TRUE(table.HasChairState10(3));
  // A chair number outside the table gives FALSE.
  EXPECT_FALSE(table.IsChairAway(9));
  EXPECT_EQ(table.IncChairCounter(4), 1);
  EXPECT_EQ(table.IncChairCounter(4), 2);

  // Chair 3 is the one without an answer. The pair flag from chair 0 to chair 3 then excuses it,
  // so chair 0 no longer waits for it.
  for (int c = 1; c < 5; ++c) table.SetChairAnswered(c, c != 3);
  EXPECT_FALSE(table.HaveOthersAnswered(0));
  table.SetPairFlag(0, 3, TRUE);
  EXPECT_TRUE(table.HaveOthersAnswered(0));

  table.SetCurrentChair(1, 10);
  m_clock.Advance(5000);
  // Up to and including 5 seconds after the last activity the chair passed in acts; at 5001 ms the
  // current chair 1 takes over. TouchActivity starts the 5 seconds again.
  EXPECT_EQ(table.GetActingChair(4, 5), 4);
  m_clock.Advance(1);
  EXPECT_EQ(table.GetActingChair(4, 5), 1);
  table.TouchActivity();
  EXPECT_EQ(table.GetActingChair(4, 5), 4);
}

TEST_F(StartCheckTest, RecentEntryNeedsTheSwitchAndNoGameYet) {
  TestTable table(5);
  table.SetEnterTick(2, GetTickCount());
  m_clock.Advance(2000);
  EXPECT_FALSE(table.IsRecentEntry(2, 5));
  table.SetRecentEntrySwitch(TRUE);
  EXPECT_TRUE(table.IsRecentEntry(2, 5));
  // The entry is exactly 2000 ms old, and the window must be longer than that, so 2 seconds fail
  // where 5 pass. Chair 1 never got an entry tick.
  EXPECT_FALSE(table.IsRecentEntry(2, 2));
  EXPECT_FALSE(table.IsRecentEntry(1, 5));
  table.SetStatus(TS_PLAYING);
  EXPECT_FALSE(table.IsRecentEntry(2, 5));
}

TEST_F(StartCheckTest, PlayTimeIsCappedAndZeroBeforeAStart) {
  TestTable table(5);
  int nSeconds = -1;
  int nMinutes = -1;
  table.GetPlayTime(&nSeconds, &nMinutes);
  EXPECT_EQ(nSeconds, 0);
  EXPECT_EQ(table.GetStartParams().nMaxPlaySeconds, 60000);
  SeatFive(table);
  START_PARAMS params = OpenStartParams();
  params.nMaxPlaySeconds = 300;
  ASSERT_EQ(table.CheckStartGame(nullptr, params), START_OK);
  m_clock.Advance(150500);
  table.GetPlayTime(&nSeconds, &nMinutes);
  // 150500 ms are cut down to 150 whole seconds and 2 whole minutes.
  EXPECT_EQ(nSeconds, 150);
  EXPECT_EQ(nMinutes, 2);
  m_clock.Advance(200000);
  table.GetPlayTime(&nSeconds, &nMinutes);
  // 350500 ms have now passed, beyond the 300 seconds allowed; the result drops to 0 and is not
  // held at 300.
  EXPECT_EQ(nSeconds, 0);
}

TEST_F(StartCheckTest, TheCountdownRunsOnlyWhereItIsEnabled) {
  TestTable table(5);
  EXPECT_FALSE(table.StartCountdown(TRUE, 10));
  EXPECT_FALSE(table.IsCountdownRunning());

  // TestTable answers IsCountdownEnabled from this field. Even when enabled, a countdown of 0
  // seconds and a second start while one runs are refused.
  table.bCountdown = TRUE;
  EXPECT_FALSE(table.StartCountdown(TRUE, 0));
  ASSERT_TRUE(table.StartCountdown(TRUE, 10));
  EXPECT_TRUE(table.IsCountdownRunning());
  EXPECT_FALSE(table.StartCountdown(TRUE, 10));
  EXPECT_EQ(table.GetCountdownSeconds(), 10);
  const DWORD dwStart = GetTickCount();
  EXPECT_EQ(table.GetCountdownLeft(dwStart + 500), 9);  // the first second counts at once
  EXPECT_EQ(table.GetCountdownLeft(dwStart + 3000), 7);
  EXPECT_EQ(table.GetCountdownLeft(dwStart + 12000), 2);
  EXPECT_TRUE(table.StartCountdown(FALSE, 0));
  EXPECT_FALSE(table.IsCountdownRunning());
  EXPECT_EQ(table.GetCountdownLeft(dwStart + 3000), 0);

  ASSERT_TRUE(table.StartCountdown(TRUE, 10));
  // Going into play ends a running countdown without a call to stop it.
  table.SetStatus(TS_PLAYING);
  EXPECT_FALSE(table.IsCountdownRunning());
  EXPECT_EQ(table.CountActivePlayers(), 0);
  SeatFive(table);
  EXPECT_EQ(table.CountActivePlayers(), 5);
}

TEST_F(StartCheckTest, KickTimeComesFromTheServerIniBesideTheExecutable) {
  // The ini name is made of the first four characters of the executable's name and "svr.ini", in
  // the same folder: abcdef.exe gives abcdsvr.ini. A module name without a folder gives an empty
  // path, and the kick time falls back to its default.
  platform::SetModuleFileNameOverride("C:\\game\\abcdef.exe");
  EXPECT_EQ(CTableRuleBase::GetSvrIniPath(), "C:\\game\\abcdsvr.ini");
  platform::SetModuleFileNameOverride("abcdef.exe");
  EXPECT_EQ(CTableRuleBase::GetSvrIniPath(), "");
  TestTable table(5);
  EXPECT_EQ(table.ReadKickTime(), DEFAULT_KICK_TIME);

  // A name shorter than four characters is used whole, so "ab" gives absvr.ini. Until that file
  // holds the key, the default stands.
  m_folder.SetExecutableName("ab");
  EXPECT_EQ(CTableRuleBase::GetSvrIniPath(), m_folder.File("absvr.ini"));
  EXPECT_EQ(table.ReadKickTime(), DEFAULT_KICK_TIME);
  ASSERT_TRUE(WritePrivateProfileString("soloalone", "kicktime", "30", m_folder.File("absvr.ini").c_str()));
  EXPECT_EQ(table.ReadKickTime(), 30);
}

}  // namespace
