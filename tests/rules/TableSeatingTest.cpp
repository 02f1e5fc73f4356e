/*
 * Checks who may sit at a table, who owns the user objects, and what status changes and resets
 * leave behind. Objects go in through SeatPlayer and AddLooker as unique pointers; they come back
 * out through UnseatPlayer or are deleted by the table. CountedPlayer keeps a tally in an int of
 * the test, which shows at which call an object dies. That int is declared before the table,
 * because the table's destructor still deletes users that count down in it.
 */
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/Profile.h"
#include "tests/rules/TestTable.h"
#include "tests/support/RuleFixture.h"

#include <cstring>

namespace {

// Counts the user objects alive, so that tests see who deletes them.
class CountedPlayer : public CTablePlayer {
 public:
  // The counter is borrowed, not owned, and must outlive the player.
  explicit CountedPlayer(int* pAlive, BOOL bAnswering = FALSE) : m_pAlive(pAlive), m_bAnswering(bAnswering) {
    ++*m_pAlive;
  }
  // The base destructor is virtual, so deleting through a CTablePlayer pointer, as the table does,
  // still lowers the count.
  ~CountedPlayer() override { --*m_pAlive; }
  BOOL IsAnswering() const override { return m_bAnswering; }

 private:
  int* m_pAlive;
  BOOL m_bAnswering;
};

// The chair goes into the object because SeatPlayer and AddLooker get no chair argument of their
// own.
std::unique_ptr<CTablePlayer> Counted(int* pAlive, int nUserID, int nChairNO, BOOL bAnswering = FALSE) {
  auto p = std::make_unique<CountedPlayer>(pAlive, bAnswering);
  p->nUserID = nUserID;
  p->nChairNO = nChairNO;
  return p;
}

class TableSeatingTest : public RuleTest {
 protected:
  TableSeatingTest() : RuleTest(1000) {}
};

TEST_F(TableSeatingTest, ANewTableIsEmptyAndWaitsForNothing) {
  TestTable table;
  EXPECT_EQ(table.GetStatus(), 0u);
  EXPECT_EQ(table.GetCurrentChair(), -1);
  // Runs over all MAX_CHAIRS entries, not just the chairs this table uses.
  for (int c = 0; c < MAX_CHAIRS; ++c) EXPECT_EQ(table.GetGroup(c), -1);
  EXPECT_TRUE(table.IsTableEmpty());
  EXPECT_EQ(table.GetPlayerCount(), 0);
  EXPECT_FALSE(table.IsTableInfoSet());
  // Sizes are pinned as plain numbers, so a change to them fails here.
  EXPECT_EQ(table.GetGameResultSize(), 432);
  EXPECT_EQ(table.GetTableConfigSize(), 88);
  EXPECT_EQ(table.GetTableStatusSize(), 0);
}

TEST_F(TableSeatingTest, SeatingRefusesWhatWouldOverwriteOrOverflow) {
  TestTable table(3);
  ASSERT_EQ(table.Seat({10, 0, 0, 0}), 1);
  const struct {
    const char* pszWhy;
    PlayerSpec spec;
  } refused[] = {
      {"taken chair", {11, 0, 0, 0}},
      {"chair below 0", {12, -1, 0, 0}},
      {"chair beyond the table", {13, 3, 0, 0}},
      {"user already seated", {10, 1, 0, 0}},
  };
  // A refusal must leave the count and the occupant of chair 0 as they were. Chair 3 is out of
  // range because a table of three has chairs 0 to 2.
  for (const auto& r : refused) {
    EXPECT_EQ(table.Seat(r.spec), -1) << r.pszWhy;
    EXPECT_EQ(table.GetPlayerCount(), 1) << r.pszWhy;
    EXPECT_EQ(table.GetChairPlayer(0)->nUserID, 10) << r.pszWhy;
  }

  auto looker = std::make_unique<CTablePlayer>();
  looker->nUserID = 20;
  // A looker-on may name a taken chair, since this is the one he watches.
  looker->nChairNO = 0;
  ASSERT_TRUE(table.AddLooker(std::move(looker)));
  // The returned count covers players and lookers-on: two players and one looker-on make 3, which
  // is what fills a table of three.
  ASSERT_EQ(table.Seat({11, 1, 0, 0}), 3);
  EXPECT_TRUE(table.IsTableFull());
  // Chair 2 is free, but a looker-on fills the user count.
  EXPECT_EQ(table.Seat({12, 2, 0, 0}), -1);
}

TEST_F(TableSeatingTest, SeatingClearsTheReadyBit) {
  TestTable table;
  // Sets the bit on an empty chair, so that a leftover from before the seating is what has to be
  // cleared.
  table.SetChairReady(1);
  ASSERT_EQ(table.GetChairState(1), CS_READY);
  ASSERT_EQ(table.Seat({10, 1, 0, 0}), 1);
  EXPECT_EQ(table.GetChairState(1), 0u);
}

TEST_F(TableSeatingTest, UnseatingHandsTheObjectBackAndClearsTheChair) {
  int nAlive = 0;
  TestTable table;
  ASSERT_EQ(table.SeatPlayer(Counted(&nAlive, 10, 2)), 1);
  table.SetChairUserFlags(2, UF_DEPOSIT);
  table.SetChairState(2, CS_PRESENT | CS_AWAY);
  // Gives chair 2 a group of its own; without it the -1 expected after unseating would hold
  // anyway.
  table.InitGroups();

  std::unique_ptr<CTablePlayer> pTaken;
  // With a pointer to receive it the object survives and changes owner, so the alive count stays
  // 1. With nullptr, as further down, the table deletes it and the count falls to 0.
  EXPECT_EQ(table.UnseatPlayer(10, &pTaken), 2);
  ASSERT_NE(pTaken, nullptr);
  EXPECT_EQ(nAlive, 1);
  EXPECT_EQ(table.GetChairPlayer(2), nullptr);
  EXPECT_EQ(table.GetChairState(2), 0u);
  EXPECT_EQ(table.GetGroup(2), -1);
  EXPECT_FALSE(table.IsPlayer(10));

  EXPECT_EQ(table.UnseatPlayer(10, nullptr), -1);
  // The object still carries its user id and chair, so it can be seated again as it is.
  ASSERT_EQ(table.SeatPlayer(std::move(pTaken)), 1);
  EXPECT_EQ(table.UnseatPlayer(10, nullptr), 2);
  EXPECT_EQ(nAlive, 0);
}

TEST_F(TableSeatingTest, LookersOnLeaveWithoutTouchingPlayers) {
  int nAlive = 0;
  TestTable table;
  ASSERT_EQ(table.SeatPlayer(Counted(&nAlive, 10, 1)), 1);
  auto looker = Counted(&nAlive, 20, 1);
  ASSERT_TRUE(table.AddLooker(std::move(looker)));
  ASSERT_TRUE(table.AddLooker(Counted(&nAlive, 21, 3)));
  EXPECT_TRUE(table.IsLooker(20));
  EXPECT_EQ(table.GetLooker(20)->nUserID, 20);
  EXPECT_EQ(table.GetPlayer(20), nullptr);
  EXPECT_EQ(table.GetLooker(10), nullptr);

  // A player's id given to the looker operations changes nothing.
  EXPECT_FALSE(table.RemoveChairLooker(10, 1));
  EXPECT_FALSE(table.RemoveLooker(10, TRUE));
  EXPECT_EQ(table.GetChairPlayer(1)->nUserID, 10);
  // Nor does a looker-on's id given to UnseatPlayer: his chair is the one he watches.
  EXPECT_EQ(table.UnseatPlayer(20, nullptr), -1);
  EXPECT_EQ(table.GetChairPlayer(1)->nUserID, 10);
  // None of the four mismatched calls above deleted anything: one player and two lookers-on are
  // left.
  EXPECT_EQ(nAlive, 3);

  EXPECT_TRUE(table.RemoveChairLooker(20, 1));
  EXPECT_TRUE(table.RemoveLooker(21, TRUE));
  EXPECT_EQ(nAlive, 1);
  EXPECT_EQ(table.GetPlayerCount(), 1);
}

TEST_F(TableSeatingTest, StatusChangesMoveTheStatusTick) {
  TestTable table;
  TABLE_RECORD record{};
  record.nKey = 5;
  record.nBoutCount = 4;
  table.SetTableInfo(&record);
  // Setting the table's record on an idle table also moves it to waiting-start.
  EXPECT_EQ(table.GetStatus(), TS_WAITING_START);
  EXPECT_EQ(table.GetBoutCount(), 4);
  EXPECT_TRUE(table.IsTableInfoSet());
  EXPECT_EQ(table.GetTableRecordKey(), 5);

  // The steps run on one table, each starting from the status the step before it left. The
  // expected values therefore depend on the order of the rows.
  const struct {
    const char* pszOp;
    DWORD dwArg;
    DWORD dwExpected;
  } steps[] = {
      {"add", TS_PLAYING, TS_PLAYING},                       // clears waiting-start
      {"add", TS_PLAYING | TS_WAITING_THROW, TS_PLAYING | TS_WAITING_THROW},
      {"remove", TS_WAITING_THROW, TS_PLAYING},
      {"set", 0, 0},
      {"set", TS_WAITING_START, TS_WAITING_START},
      {"add", TS_OWNER_MARK, TS_WAITING_START | TS_OWNER_MARK},  // other bits keep waiting-start
  };
  for (const auto& s : steps) {
    // Time moves before each step, so a tick that was not renewed differs from the present one.
    m_clock.Advance(10);
    const std::string op = s.pszOp;
    const DWORD dwResult = op == "add" ? table.AddStatus(s.dwArg)
                           : op == "remove" ? table.RemoveStatus(s.dwArg)
                                            : table.SetStatus(s.dwArg);
    EXPECT_EQ(dwResult, s.dwExpected) << op << " " << s.dwArg;
    EXPECT_EQ(table.GetStatus(), s.dwExpected);
    EXPECT_EQ(table.GetStatusTick(), GetTickCount());
  }
  m_clock.Advance(10);
  // The status comes out as it went in, yet the tick is renewed.
  EXPECT_EQ(table.OnGameStopped(), TS_WAITING_START | TS_OWNER_MARK);
  EXPECT_EQ(table.GetStatusTick(), GetTickCount());
  EXPECT_EQ(table.ClearStatusBit1000(), TS_WAITING_START);
}

TEST_F(TableSeatingTest, ResetKeepsUsersUnlessAllIsAsked) {
  int nAlive = 0;
  {
    // The inner scope ends the table's life before the last check of the alive count.
    TestTable table;
    ASSERT_EQ(table.SeatPlayer(Counted(&nAlive, 10, 0)), 1);
    ASSERT_TRUE(table.AddLooker(Counted(&nAlive, 20, 0)));
    table.SetStatus(TS_PLAYING);
    table.SetCurrentChair(0, 10);
    TABLE_RECORD record{};
    record.nBoutCount = 6;
    table.SetTableInfo(&record);
    table.InitGroups();

    // Reset(FALSE) clears the status and the current chair but keeps the bout count, the groups
    // and the users. The user count of 2 includes the looker-on.
    table.Reset(FALSE);
    EXPECT_EQ(table.GetStatus(), 0u);
    EXPECT_EQ(table.GetCurrentChair(), -1);
    EXPECT_EQ(table.GetBoutCount(), 6);
    EXPECT_EQ(table.GetGroup(0), 0);
    EXPECT_EQ(table.GetPlayerCount(), 2);
    EXPECT_EQ(nAlive, 2);

    // ResetRound also sets the bout count to 0, and still keeps groups and users.
    table.ResetRound();
    EXPECT_EQ(table.GetBoutCount(), 0);
    EXPECT_EQ(table.GetGroup(0), 0);
    EXPECT_EQ(nAlive, 2);

    // Reset(TRUE) deletes player and looker-on and clears the groups. The player seated right
    // after it gives the destructor something to delete.
    table.Reset(TRUE);
    EXPECT_EQ(nAlive, 0);
    EXPECT_TRUE(table.IsTableEmpty());
    EXPECT_EQ(table.GetGroup(0), -1);
    ASSERT_EQ(table.SeatPlayer(Counted(&nAlive, 10, 0)), 1);
  }
  EXPECT_EQ(nAlive, 0);  // the destructor deletes the users still seated
}

TEST_F(TableSeatingTest, AnswersUserQueriesFromTheUserMap) {
  int nAlive = 0;
  TestTable table;
  auto p = Counted(&nAlive, 10, 0, TRUE);
  p->nExtraB = 42;
  ASSERT_EQ(table.SeatPlayer(std::move(p)), 1);
  ASSERT_EQ(table.SeatPlayer(Counted(&nAlive, 11, 1, FALSE)), 2);
  ASSERT_EQ(table.SeatPlayer(Counted(&nAlive, 12, 2, TRUE)), 3);
  // User 12 answers but sits out and user 11 does not answer, which leaves user 10 as the one
  // counted.
  table.GetChairPlayer(2)->bSitOut = 1;
  EXPECT_EQ(table.GetPlayerExtra(10), 42);
  EXPECT_EQ(table.GetPlayerExtra(99), 0);
  EXPECT_EQ(table.CountPlayersAnswering(), 1);
  table.SetGuardedValue(7);
  EXPECT_EQ(table.GetGuardedValue(), 7);

  const std::vector<BYTE> users = table.SerializeUsers();
  // The layout is the user count followed by an id and a chair per user: 1 + 3 * 2 = 7 numbers of
  // 32 bits.
  const int32_t expected[] = {3, 10, 0, 11, 1, 12, 2};
  ASSERT_EQ(users.size(), sizeof expected);
  EXPECT_EQ(std::memcmp(users.data(), expected, sizeof expected), 0);
}

TEST_F(TableSeatingTest, FlagTestsLookAtTheUsedChairsOnly) {
  TestTable table(3, TO_ASSUME_USER_FLAG_100000);
  // No chair has the flag; the table option alone makes the answer TRUE.
  EXPECT_TRUE(table.HasUserFlag100000());
  EXPECT_TRUE(table.IsNotDepositGame());
  // The table stops being "not a deposit game" once all three used chairs carry UF_DEPOSIT.
  for (int c = 0; c < 3; ++c) table.SetChairUserFlags(c, UF_DEPOSIT);
  EXPECT_FALSE(table.IsNotDepositGame());
  table.SetChairUserFlags(7, 0);  // outside the table: ignored
  EXPECT_FALSE(table.IsNotDepositGame());

  // One chair with a flag is enough for the HasUserFlag queries, and likewise for the chair
  // options below.
  table.SetChairUserFlags(1, UF_DEPOSIT | 0x400 | 0x200);
  EXPECT_TRUE(table.HasUserFlag400());
  EXPECT_TRUE(table.HasUserFlag200());
  EXPECT_FALSE(table.HasUserFlag80000());
  table.SetChairOptions(2, CO_NO_LEVEL_NAMES | CO_SNAPSHOTS);
  EXPECT_TRUE(table.HasChairOption1());
  EXPECT_EQ(table.AnyChairOption1(), 1);
  EXPECT_TRUE(table.HasChairOption1000());
  EXPECT_FALSE(table.HasChairOption2());
  EXPECT_FALSE(table.HasChairOption40());
}

TEST_F(TableSeatingTest, TableConfigCarriesTheChairStatesAndTheKickTime) {
  m_folder.SetExecutableName("veltgame");
  // The first four letters of veltgame lead to veltsvr.ini. Section and key are found whatever
  // their case: the start check test writes the same ones in lower case.
  ASSERT_TRUE(WritePrivateProfileString("SoloAlone", "KickTime", "45", m_folder.File("veltsvr.ini").c_str()));

  TestTable table(5, 0, 9, 77);
  TABLE_RECORD record{};
  record.nBoutCount = 3;
  table.SetTableInfo(&record);
  table.SetChairState(1, CS_PRESENT | CS_READY);
  BYTE buffer[100];
  // Filled with a value other than 0, so that bytes FillTableConfig leaves alone would show. The
  // buffer is longer than the 88 bytes of the record, and byte 96 lies past its end.
  std::memset(buffer, 0xcc, sizeof buffer);
  table.FillTableConfig(buffer, sizeof buffer);
  TABLE_CONFIG config;
  // Copied out because a byte array need not be aligned for a TABLE_CONFIG.
  std::memcpy(&config, buffer, sizeof config);
  EXPECT_EQ(config.nRoomID, 77);
  EXPECT_EQ(config.nTableNO, 9);
  EXPECT_EQ(config.nChairCount, 5);
  EXPECT_EQ(config.dwChairState[1], static_cast<int32_t>(CS_PRESENT | CS_READY));
  EXPECT_EQ(config.nBoutCount, 3);
  EXPECT_EQ(config.nKickTime, 45);
  EXPECT_EQ(buffer[96], 0);  // the whole given size is zeroed
}

}  // namespace
