/*
 * Deals tables in both deck variants and checks what the deal leaves behind: the deck's make-up,
 * the hands, the banker, the missing values and the wait times. A test writes any settings it
 * needs first, then builds a table and deals, because the room's settings shape the table's state.
 * Further tests follow the state across bouts, where Reset and ResetRound each decide what
 * survives. The shuffle and the first banker come from the random source, so most checks rest on
 * counts or sets rather than on one fixed order.
 */
#include <gtest/gtest.h>

#include "tests/rules/GameTableFixture.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace {

// Helpers that read the deck back from the card records, so that the checks do not depend on the
// table's own counts.
class DealTest : public GameTableTest {
 protected:
  std::vector<int> DeckIds(GameTableForTest& table) {
    std::vector<int> ids;
    for (const CARD_RECORD& card : table.GetGameInfo()->cards) {
      // Unused records hold a negative id, and variant B leaves more of them than variant A.
      if (card.nCardID >= 0) ids.push_back(card.nCardID);
    }
    return ids;
  }
  std::vector<int> IdsOfValue(const std::vector<int>& ids, int nValue) {
    std::vector<int> found;
    for (int nCardID : ids) {
      if (GetCardValue(nCardID) == nValue) found.push_back(nCardID);
    }
    // The deck is shuffled, so the ids are sorted to be comparable with a fixed list.
    std::sort(found.begin(), found.end());
    return found;
  }
};

// Four decks of 54 make 216 cards. Of the sixteen 3s five stay, so 216 - 11 = 205, which is 41 for
// each of five chairs.
TEST_F(DealTest, VariantAKeepsFiveThreesAndDealsFortyOneCardsEach) {
  GameTableForTest table;
  Deal(table, false);
  const std::vector<int> deck = DeckIds(table);
  ASSERT_EQ(deck.size(), 205u);
  // A set drops repeats, so an equal size proves that no id occurs twice.
  EXPECT_EQ(std::set<int>(deck.begin(), deck.end()).size(), 205u);
  // Value 2 is the face 3. Id 148 is 2 * 54 + 3 * 13 + 1, the last suit of the third deck; the
  // other four are the 3s of the fourth deck.
  EXPECT_EQ(IdsOfValue(deck, 2), (std::vector<int>{148, 163, 176, 189, 202}));
  for (int nValue : {1, 3, 4, 5, 13}) EXPECT_EQ(IdsOfValue(deck, nValue).size(), 16u) << nValue;
  for (int c = 0; c < GAME_CHAIRS; ++c) EXPECT_EQ(table.GetChairCardCount(c), 41) << c;
  EXPECT_EQ(table.GetLastThrow()->nDealCount, 205);
  EXPECT_EQ(table.GetSpecialCard(), -1);
  // Variant A has no special card and stores -1 for it, so the id -1 must not be taken for a
  // match.
  EXPECT_FALSE(table.IsWildCard(-1));
  EXPECT_FALSE(table.IsFullDeck());
}

// Removing the 3s, 4s and 5s takes 48 cards and three 6s go as well: 216 - 48 - 3 = 165, or 33 for
// each chair.
TEST_F(DealTest, VariantBKeepsThirteenSixesAndDealsThirtyThreeCardsEach) {
  GameTableForTest table;
  Deal(table, true);
  const std::vector<int> deck = DeckIds(table);
  ASSERT_EQ(deck.size(), 165u);
  for (int nValue : {2, 3, 4}) EXPECT_TRUE(IdsOfValue(deck, nValue).empty()) << nValue;
  const std::vector<int> sixes = IdsOfValue(deck, 5);
  EXPECT_EQ(sixes.size(), 13u);
  // These are the 6s of the first three suits in the first deck: 4, 13 + 4 and 26 + 4.
  for (int nRemoved : {4, 17, 30}) EXPECT_EQ(std::count(sixes.begin(), sixes.end(), nRemoved), 0) << nRemoved;
  for (int c = 0; c < GAME_CHAIRS; ++c) EXPECT_EQ(table.GetChairCardCount(c), 33) << c;
  EXPECT_EQ(table.GetLastThrow()->nDealCount, 165);
  EXPECT_EQ(table.GetSpecialCard(), RULE_B_SPECIAL_CARD);
  EXPECT_EQ(table.GetGameInfo()->header.nSpecialCard, RULE_B_SPECIAL_CARD);
}

TEST_F(DealTest, DealsEachChairEveryFifthCardAndNothingPastTheDeck) {
  for (bool bRuleB : {false, true}) {
    GameTableForTest table;
    Deal(table, bRuleB);
    GAME_INFO* pInfo = table.GetGameInfo();
    const int nDeckSize = table.GetDeckSize();
    for (int k = 0; k < nDeckSize; ++k) {
      // Chairs are served in turn along the shuffled records, so record 7 goes to chair 7 % 5 = 2.
      EXPECT_EQ(pInfo->cards[k].nChairNO, k % GAME_CHAIRS) << k;
      EXPECT_EQ(pInfo->cards[k].nState, CARD_STATE_IN_HAND);
    }
    // A copy of the whole block, so that any change made by a deal from the exhausted deck shows
    // up in the comparison.
    const GAME_INFO before = *pInfo;
    EXPECT_EQ(table.DealCardToChair(0), -1);
    EXPECT_EQ(std::memcmp(&before, pInfo, sizeof before), 0);
    EXPECT_EQ(table.GetChairCardCount(0), table.GetCardsPerChair());
  }
}

TEST_F(DealTest, SameRandomSourceDealsTheSameHandsAndKeepsThemAsDealt) {
  auto dealWithSeed = [&](uint64_t nSeed) {
    // The source is declared before the scope that installs it, so it is destroyed after it and
    // outlives its use by the table.
    platform::SeededRandom random(nSeed);
    platform::ScopedRandom scoped(random);
    GameTableForTest table;
    Deal(table, false);
    // The five initial hands lie one after another, so one range covers them. They are copied
    // because the table ends with this lambda.
    std::vector<int> hands(table.GetInitialHand(0), table.GetInitialHand(0) + GAME_CHAIRS * HAND_LIST_CARDS);
    return hands;
  };
  EXPECT_EQ(dealWithSeed(5), dealWithSeed(5));
  EXPECT_NE(dealWithSeed(5), dealWithSeed(6));

  GameTableForTest table;
  Deal(table, false);
  int nIds[HAND_LIST_CARDS];
  for (int c = 0; c < GAME_CHAIRS; ++c) {
    const int nCount = table.GetChairCards(c, nIds);
    EXPECT_TRUE(std::equal(nIds, nIds + nCount, table.GetInitialHand(c))) << c;
    // A -1 follows the last card and marks the end of the hand.
    EXPECT_EQ(table.GetInitialHand(c)[nCount], -1);
  }
}

TEST_F(DealTest, MarksTheValuesSomeChairLacks) {
  GameTableForTest table;
  Deal(table, false);
  for (int v = 0; v < CARD_VALUE_COUNT; ++v) {
    bool bMissing = false;
    // One chair without the value is enough to mark it as missing for the whole table.
    for (int c = 0; c < GAME_CHAIRS; ++c) bMissing |= table.ValueCounts(c)[v] == 0;
    EXPECT_EQ(table.IsValueMissing(v), bMissing) << v;
    EXPECT_EQ(table.GetGameInfo()->header.nMissingValues[v], bMissing ? 1 : 0) << v;
  }
  // Card values start at 1, so no hand can hold value 0.
  EXPECT_TRUE(table.IsValueMissing(0));
  EXPECT_TRUE(table.IsValueMissing(2)) << "five 3s cannot reach five hands' worth of pairs";
}

TEST_F(DealTest, FirstBoutBankerIsRandomAndLaterTheFirstFinisherLeads) {
  std::set<int> bankers;
  for (int i = 0; i < 40; ++i) {
    GameTableForTest table;
    Deal(table, false);
    bankers.insert(table.GetBanker());
    EXPECT_EQ(table.GetCurrentChair(), table.GetBanker());
  }
  // At least three different bankers in 40 first bouts rule out a fixed choice.
  EXPECT_GT(bankers.size(), 2u);

  GameTableForTest table;
  Deal(table, false);
  table.GetGameInfo()->bFinished[3] = 1;
  table.SetGameRoles(0, 1, 2);
  table.FinishRemaining(FALSE);  // chair 3 was first out: places 1, then 1 to 5 in chair order
  table.Reset(FALSE);
  // Must be set before the deal, since a first bout draws its banker at random and a later one
  // takes it from the places that Reset(FALSE) kept.
  table.SetBoutCount(2);
  table.DealCards();
  EXPECT_EQ(table.GetBanker(), 0);
}

TEST_F(DealTest, ResetKeepsTheHistoryRolesAndPlacesOnlyWhenNotAll) {
  GameTableForTest table;
  Deal(table, false);
  table.SetGameRoles(1, 2, 2);
  table.FinishRemaining(FALSE);
  GAME_RESULT result{};
  // Bout 1 is stored at history index 0, which is where the checks below look for the 7.
  result.nBoutCount = 1;
  result.nScoreChange[4] = 7;
  table.UpdatePlayerScores(&result, sizeof result);
  table.Reset(FALSE);
  EXPECT_EQ(table.GetGameType(), 2);
  // Nobody had finished, so the places run 1 to 5 in chair order and chair 4 gets the fifth.
  EXPECT_EQ(table.GetPlace(4), 5);
  EXPECT_EQ(table.GetScoreHistory(4, 0), 7);
  EXPECT_EQ(table.GetScoreTotal(4), 7);
  EXPECT_EQ(table.GetGameInfo()->lastThrow.nDealCount, 0) << "the block starts afresh";
  table.Reset(TRUE);
  EXPECT_EQ(table.GetGameType(), 0);
  EXPECT_EQ(table.GetPlace(4), 0);
  EXPECT_EQ(table.GetScoreHistory(4, 0), 0);
  EXPECT_EQ(table.GetScoreTotal(4), 0);
}

TEST_F(DealTest, ResetRoundRereadsTheLeastBoutsAndClearsTheRunOfHands) {
  WriteSetting("leastbout", "1234", 3);
  WriteSetting("throwwait", "1234", 25);
  GameTableForTest table(1234, 3);
  Deal(table, false);
  table.SetGameRoles(1, 2, 2);
  table.FinishRemaining(FALSE);
  table.SetCaught(0, 1);
  GAME_RESULT result{};
  result.nBoutCount = 1;
  result.nScoreChange[4] = 7;
  table.UpdatePlayerScores(&result, sizeof result);
  // These confirm that the values are set beforehand; otherwise the checks for zero after
  // ResetRound would prove nothing.
  ASSERT_EQ(table.GetLeastBout(), 3);
  ASSERT_EQ(table.GetThrowWait(), 25);
  ASSERT_EQ(table.GetPlace(4), 5);
  ASSERT_TRUE(table.IsCaught(0));

  WriteSetting("leastbout", "1234", 5);
  table.ResetRound();
  EXPECT_EQ(table.GetLeastBout(), 5);
  EXPECT_EQ(table.GetGameType(), 0);
  // The file still says 25, but ResetRound puts the wait back to the default of 12 and takes only
  // the least bouts from the file anew.
  EXPECT_EQ(table.GetThrowWait(), 12);
  for (int c = 0; c < GAME_CHAIRS; ++c) {
    EXPECT_EQ(table.GetPlace(c), 0) << c;
    EXPECT_FALSE(table.IsCaught(c)) << c;
    EXPECT_EQ(table.GetScoreHistory(c, 0), 0) << c;
    EXPECT_EQ(table.GetScoreTotal(c), 0) << c;
  }
  EXPECT_EQ(table.GetBoutCount(), 0);
  EXPECT_EQ(table.GetStatus(), 0u);
}

// A card's position is its place in the shuffled deck while the deck is
// built, 0 once dealt to a hand, then its place within the throw it is in.
TEST_F(DealTest, DealtCardsHoldPositionZeroAndThrownOnesTheirPlaceInTheThrow) {
  GameTableForTest table;
  Deal(table, false);
  for (int k = 0; k < table.GetDeckSize(); ++k) EXPECT_EQ(table.GetGameInfo()->cards[k].nPosition, 0) << k;
  int nIds[HAND_LIST_CARDS];
  const int nCount = table.GetChairCards(table.GetCurrentChair(), nIds);
  ASSERT_GE(nCount, 3);
  // Thrown in a different order from the hand, so the positions can only come from the order
  // within the throw. Position 0 also fits a card still in hand, which makes the 1 and 2 below the
  // telling checks.
  CARDS_THROW cardsThrow = MakeThrow(table.GetCurrentChair(), {nIds[2], nIds[0], nIds[1]});
  table.ApplyThrow(cardsThrow);
  EXPECT_EQ(table.GetCard(nIds[2])->nPosition, 0);
  EXPECT_EQ(table.GetCard(nIds[0])->nPosition, 1);
  EXPECT_EQ(table.GetCard(nIds[1])->nPosition, 2);
  EXPECT_EQ(table.GetCard(nIds[3])->nPosition, 0) << "still in the hand";
}

TEST_F(DealTest, WithoutASettingsFileTheTableUsesItsDefaults) {
  GameTableForTest table(1234, 3);
  Deal(table, false);
  EXPECT_EQ(table.GetThrowWait(), 12);
  EXPECT_EQ(table.GetFirstThrowWait(), 20);
  EXPECT_EQ(table.GetCallWait(), 10);
  EXPECT_EQ(table.GetLeastBout(), 0);
  EXPECT_EQ(table.ReadKickOffTimeEnter(), 15);
  EXPECT_EQ(table.ReadKickOffTimeStart(), 10);
  EXPECT_FALSE(table.IsDoubleScoreRoom());
  EXPECT_EQ(table.GetTurnWait(), 21000u) << "the first throw's wait, one second added";
}

TEST_F(DealTest, ReadsTheRoomsSettingsUnderItsRoomId) {
  EXPECT_EQ(CGameTable::GetIniPath(), m_folder.File("VeLtSvr.ini"));
  WriteSetting("throwwait", "1234", 25);
  // Another room's entry under the same setting; the 25 expected below shows that it is not picked
  // up.
  WriteSetting("throwwait", "99", 7);
  WriteSetting("firstthrowwait", "1234", 40);
  WriteSetting("Callbaotime", "1234", 6);
  WriteSetting("leastbout", "1234", 3);
  WriteSetting("KickOffTimeEnter", "1234", 30);
  WriteSetting("KickOffTimeStart", "1234", 8);
  GameTableForTest table(1234, 3);
  Deal(table, false);
  EXPECT_EQ(table.GetThrowWait(), 25);
  EXPECT_EQ(table.GetBaseThrowWait(), 25);
  EXPECT_EQ(table.GetFirstThrowWait(), 40);
  EXPECT_EQ(table.GetCallWait(), 6);
  EXPECT_EQ(table.GetLeastBout(), 3);
  EXPECT_EQ(table.ReadKickOffTimeEnter(), 30);
  EXPECT_EQ(table.ReadKickOffTimeStart(), 8);
  for (int c = 0; c < GAME_CHAIRS; ++c) {
    EXPECT_EQ(table.GetChairRecord(c)->nThrowWait, 25);
    EXPECT_EQ(table.GetChairRecord(c)->nPassWait, 25);
  }
  const TABLE_HEADER& header = table.GetGameInfo()->header;
  EXPECT_EQ(header.nFirstThrowWait, 40);
  EXPECT_EQ(header.nBaseThrowWait, 25);
  EXPECT_EQ(header.nCallWait, 6);
  // The first throw's wait plus one second, in milliseconds: (40 + 1) * 1000.
  EXPECT_EQ(table.GetTurnWait(), 41000u);
}

// Two separate reasons keep a player seated. With first bout 1 and a minimum of 3, bout 1 is too
// early to leave and bout 3 is enough. A running game then blocks leaving again, even though the
// minimum has been met.
TEST_F(DealTest, LeastBoutsHoldAPlayerAtTheTable) {
  WriteSetting("leastbout", "8", 3);
  GameTableForTest table(8, 1);
  table.SetBoutCount(1);
  table.SetFirstBout(1);
  EXPECT_TRUE(table.IsLeaveBlocked());
  EXPECT_FALSE(table.CanStandUp());
  table.SetBoutCount(3);
  EXPECT_FALSE(table.IsLeaveBlocked());
  EXPECT_TRUE(table.CanStandUp());
  table.OnGameRunning();
  EXPECT_TRUE(table.IsLeaveBlocked());
  EXPECT_FALSE(table.CanStandUp());
  EXPECT_EQ(table.GetStatus(), TS_PLAYING | TS_GAME_RUNNING);
}

}  // namespace
