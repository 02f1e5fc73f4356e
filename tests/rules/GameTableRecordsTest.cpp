/*
 * Fills the records a game table hands out and checks their sizes, contents and refusals. The
 * fixture deals and arranges hands on one table, room 31 and table 4; a test then has the table
 * write a status, a game start or a configuration into a buffer and reads the fields back. Hidden
 * cards are told by negative ids, which is how the tests see what a viewer may know. Times come
 * from the fake clock, so elapsed seconds are exact.
 */
#include <gtest/gtest.h>

#include "tests/rules/GameTableFixture.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

class GameTableRecordsTest : public GameTableTest {
 protected:
  // Returns the status on the heap, since the record takes about 10 KB. It starts zeroed, so a
  // field the fill skips reads as 0. EXPECT is used because ASSERT needs a function that returns
  // void.
  std::unique_ptr<TABLE_STATUS> Status(int nViewer, BOOL bHideAll = FALSE) {
    auto status = std::make_unique<TABLE_STATUS>();
    EXPECT_TRUE(m_table.FillTableStatus(status.get(), sizeof *status, nViewer, bHideAll));
    return status;
  }
  // The chairs whose hand ids a status shows.
  static std::vector<int> ShownOwners(const TABLE_STATUS& status) {
    std::vector<int> owners;
    // The state alone does not show a card: only an id of 0 or more does. Each owner is listed
    // once and the list is sorted, which frees the comparison from the order of the deck.
    for (const CARD_RECORD& card : status.cards) {
      if (card.nState == CARD_STATE_IN_HAND && card.nCardID >= 0 &&
          std::find(owners.begin(), owners.end(), card.nChairNO) == owners.end()) {
        owners.push_back(card.nChairNO);
      }
    }
    std::sort(owners.begin(), owners.end());
    return owners;
  }

  GameTableForTest m_table{31, 4};
};

TEST_F(GameTableRecordsTest, AnnouncesTheSizesOfItsRecords) {
  EXPECT_EQ(m_table.GetTableConfigSize(), 1096);
  EXPECT_EQ(m_table.GetTableStatusSize(), 10212);
  EXPECT_EQ(m_table.GetGameStartSize(), 768);
  EXPECT_EQ(m_table.GetGameResultSize(), 3180);
}

TEST_F(GameTableRecordsTest, FreshBlockHasAnEmptyTableAndANewTrick) {
  const GAME_INFO& info = *m_table.GetGameInfo();
  EXPECT_EQ(info.lastThrow.nChairNO, -1);
  EXPECT_EQ(info.lastThrow.nMainValue, 1);
  EXPECT_EQ(m_table.GetMainValue(), 1);
  EXPECT_EQ(info.bNewTrick, 1);
  EXPECT_TRUE(std::all_of(&info.nTableCards[0][0], &info.nTableCards[0][0] + GAME_CHAIRS * HAND_LIST_CARDS,
                          [](int n) { return n == -1; }));
  EXPECT_TRUE(std::all_of(std::begin(info.header.nHandCards), std::end(info.header.nHandCards),
                          [](int n) { return n == -1; }));
  EXPECT_EQ(info.header.nPartnerCards[0], 0);
  for (const CHAIR_RECORD& chair : info.chairs) EXPECT_EQ(chair.nThrowWait, 12);
  EXPECT_EQ(info.nPassCount[2], 0);
}

TEST_F(GameTableRecordsTest, StatusShowsEachViewerOnlyTheHandsHeMaySee) {
  Deal(m_table, false);
  EXPECT_EQ(ShownOwners(*Status(2)), (std::vector<int>{2}));
  EXPECT_TRUE(ShownOwners(*Status(2, TRUE)).empty());
  EXPECT_TRUE(ShownOwners(*Status(-1)).empty());
  EXPECT_TRUE(ShownOwners(*Status(7)).empty());

  // Chair 2 is out: it sees its partner's hand, two turns on.
  SetHands(m_table, {{{7}, {8}, {}, {9}, {10}}});
  EXPECT_EQ(ShownOwners(*Status(2)), (std::vector<int>{0}));
  EXPECT_EQ(m_table.GetPartnerChair(2), 0);
  const auto status = Status(3);
  for (const CARD_RECORD& card : status->cards) {
    if (card.nState == CARD_STATE_IN_HAND) {
      EXPECT_EQ(card.nExtra, 1);
    }
  }
  // Card counts are open to viewer 3 even for other chairs: it learns that chair 2 has none and
  // chair 4 has one.
  EXPECT_EQ(status->chairs[2].nCardCount, 0);
  EXPECT_EQ(status->chairs[4].nCardCount, 1);
  EXPECT_EQ(m_table.GetGameInfo()->chairs[4].nCardCount, 1);
}

TEST_F(GameTableRecordsTest, StatusCarriesTheHeaderTheTableAndTheTurnClock) {
  EXPECT_EQ(Status(0)->header.nTurnElapsed, 0) << "no turn has begun";
  // The key is the room number, so the entry time is set for this room; the start time is not set
  // and reads as 10.
  WriteSetting("KickOffTimeEnter", "31", 44);
  Deal(m_table, true);
  m_table.SetChairState(3, CS_PRESENT | CS_READY);
  m_table.SetGameRoles(1, 3, 2);
  // 3500 ms count as 3 whole seconds. With 30000 ms more, 33 seconds have passed, but the throw
  // wait of 12 less 5 holds the field at 7.
  m_clock.Advance(3500);
  auto status = Status(0);
  EXPECT_EQ(status->header.nTurnElapsed, 3);
  EXPECT_EQ(status->header.nKickOffTimeEnter, 44);
  EXPECT_EQ(status->header.nKickOffTimeStart, 10);
  EXPECT_EQ(status->header.nCurrentChair, m_table.GetBanker());
  EXPECT_EQ(status->header.dwStatus, static_cast<int32_t>(m_table.GetStatus()));
  EXPECT_EQ(status->header.nThrowWait, 12);
  EXPECT_EQ(status->header.nConst20 + status->header.nConst90 + status->header.nConst3, 113);
  EXPECT_EQ(status->header.nSpecialCard, 214);
  EXPECT_EQ(status->header.nEmperorChair, 1);
  EXPECT_EQ(status->header.nGuardChair, 3);
  EXPECT_EQ(status->header.nGameType, 2);
  EXPECT_EQ(status->header.nFirstThrowWait, 20);
  EXPECT_EQ(status->header.nHandCards[0], 0) << "the status leaves the start's hand list out";
  EXPECT_EQ(status->dwChairState[3], static_cast<int32_t>(CS_PRESENT | CS_READY));
  EXPECT_EQ(status->lastThrow.nDealCount, 165);
  EXPECT_EQ(status->chairs[0].nThrowWait, 12);
  m_clock.Advance(30000);
  EXPECT_EQ(Status(0)->header.nTurnElapsed, 7) << "capped five seconds below the throw wait";
}

TEST_F(GameTableRecordsTest, GameStartGivesTheChairItsHandAndWithTheFlagItsPartners) {
  Deal(m_table, false);
  GAME_START start;
  ASSERT_TRUE(m_table.FillGameStart(&start, sizeof start, 4, FALSE));
  EXPECT_EQ(start.nCardsPerChair, 41);
  int nIds[HAND_LIST_CARDS];
  const int nCount = m_table.GetChairCards(4, nIds);
  EXPECT_TRUE(std::equal(nIds, nIds + nCount, start.nHandCards));
  // The 41 cards fill entries 0 to 40, and -1 marks the end of the list.
  EXPECT_EQ(start.nHandCards[41], -1);
  EXPECT_EQ(start.nPartnerCards[0], -1);
  EXPECT_EQ(start.nKickOffTimeEnter, 15);
  EXPECT_EQ(start.nKickOffTimeStart, 10);

  // The flag goes on chair 2, the partner of chair 4, not on chair 4 itself, for which the record
  // is filled. Hiding all cards then overrides the flag and takes away chair 4's own hand too.
  m_table.SetChairUserFlags(2, 0x1);
  ASSERT_TRUE(m_table.FillGameStart(&start, sizeof start, 4, FALSE));
  m_table.GetChairCards(m_table.GetPartnerChair(4), nIds);
  EXPECT_TRUE(std::equal(nIds, nIds + 41, start.nPartnerCards));
  ASSERT_TRUE(m_table.FillGameStart(&start, sizeof start, 4, TRUE));
  EXPECT_EQ(start.nHandCards[0], -1);
  EXPECT_EQ(start.nPartnerCards[0], -1);
}

TEST_F(GameTableRecordsTest, ConfigurationCarriesTheScoreHistory) {
  // Bout 2 lands in entry 1 of the history, since bouts count from 1 and entries from 0.
  GAME_RESULT result{};
  result.nBoutCount = 2;
  result.nScoreChange[0] = -8;
  m_table.UpdatePlayerScores(&result, sizeof result);
  GAME_TABLE_CONFIG config;
  ASSERT_TRUE(m_table.FillTableConfig(&config, sizeof config));
  EXPECT_EQ(config.base.nRoomID, 31);
  EXPECT_EQ(config.base.nTableNO, 4);
  EXPECT_EQ(config.base.nChairCount, 5);
  EXPECT_EQ(config.nScoreHistory[0][1], -8);
  EXPECT_EQ(config.nScoreTotals[0], -8);
  EXPECT_EQ(config.nKickOffTimeEnter, 15);
  EXPECT_EQ(config.nKickOffTimeStart, 10);
  EXPECT_EQ(config.nReserved[1], 0);
}

TEST_F(GameTableRecordsTest, EveryFillRefusesABufferShorterThanItsRecord) {
  // A table status is the largest of these records, so one buffer serves all the calls, each given
  // a length one byte short. The closing check finds the 0x5a pattern whole, so a refused fill
  // writes nothing at all.
  std::vector<BYTE> buffer(sizeof(TABLE_STATUS), 0x5a);
  EXPECT_FALSE(m_table.FillTableStatus(buffer.data(), sizeof(TABLE_STATUS) - 1, 0, FALSE));
  EXPECT_FALSE(m_table.FillGameStart(buffer.data(), sizeof(GAME_START) - 1, 0, FALSE));
  EXPECT_FALSE(m_table.FillTableConfig(buffer.data(), sizeof(GAME_TABLE_CONFIG) - 1));
  EXPECT_FALSE(m_table.FillTableHeader(buffer.data(), sizeof(TABLE_HEADER) - 1));
  EXPECT_FALSE(m_table.FillGameResult(reinterpret_cast<GAME_RESULT*>(buffer.data()), sizeof(GAME_TABLE_RESULT) - 1, 0));
  EXPECT_FALSE(m_table.FillTableStatus(nullptr, sizeof(TABLE_STATUS), 0, FALSE));
  EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](BYTE b) { return b == 0x5a; }));
}

}  // namespace
