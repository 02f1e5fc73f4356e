/*
 * Exercises the state that the card rule and the game table keep between moves: turn, bidding,
 * status flags and who holds which card. The first tests drive a bare CCardRule, whose defaults
 * know no cards, through passes, bids and the start of play. The GameTableCards tests deal a real
 * deck and then move cards or change their state. The table holds each hand twice, as card records
 * and as counts per value, and several tests check that both views still agree after a change.
 */
#include <gtest/gtest.h>

#include "tests/rules/GameTableFixture.h"

#include <numeric>

namespace {

// The card layer's local rule (returned by guaranteed copy elision).
CCardRule MakeCardLayerRule(DWORD dwOptions = 0) {
  return CCardRule(CardLayerRuleParams(dwOptions), CardLayerCardCallbacks());
}

}  // namespace

// The ids sit on the edges of the accepted ranges. Both classes refuse 19840333 and 19840334
// between two accepted groups, while 19840340 and 19840349 belong to the game table alone.
TEST(CardRuleState, RecognisesTheGameMessageIdsOfEachClass) {
  CCardRule rule = MakeCardLayerRule();
  GameTableForTest table;
  const struct {
    int nID;
    BOOL bCardRule;
    BOOL bGameTable;
  } cases[] = {
      {19840323, FALSE, FALSE}, {19840324, TRUE, TRUE},   {19840332, TRUE, TRUE},   {19840333, FALSE, FALSE},
      {19840334, FALSE, FALSE}, {19840335, TRUE, TRUE},   {19840337, TRUE, TRUE},   {19840338, FALSE, FALSE},
      {19840339, FALSE, FALSE}, {19840340, FALSE, TRUE},  {19840349, FALSE, TRUE},  {19840350, FALSE, FALSE},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rule.IsGameMessageId(c.nID), c.bCardRule) << c.nID;
    EXPECT_EQ(table.IsGameMessageId(c.nID), c.bGameTable) << c.nID;
  }
}

TEST(CardRuleState, DefaultsKnowNoCardAndPassOnlyInTurn) {
  CCardRule rule = MakeCardLayerRule();
  EXPECT_EQ(rule.GetCard(5), nullptr);
  EXPECT_EQ(rule.DealCardToChair(0), 0);
  EXPECT_FALSE(rule.SetCardState(5, 0, CARD_STATE_IN_HAND));
  // An id of -1 is a gap and is skipped, so a list of nothing but gaps passes even though this
  // rule knows no card.
  const int nIds[] = {-1, -1};
  EXPECT_TRUE(rule.IsCardInHand(0, nIds, 2));
  const int nCard[] = {5};
  EXPECT_FALSE(rule.IsCardInHand(0, nCard, 1));
  EXPECT_EQ(rule.GetChairCardCount(0), 0);
  EXPECT_EQ(rule.GetPartnerChair(0), 6);  // eight chairs, play runs downwards
  EXPECT_EQ(rule.GetTableConfigSize(), 1096);
  EXPECT_EQ(rule.GetGameResultSize(), 456);

  CARDS_PASS pass{};
  pass.nChairNO = 3;
  // Refused because the game is not running yet and chair 3 has not been given the turn; both are
  // set up below before the same pass is accepted.
  EXPECT_FALSE(rule.ValidatePass(pass));
  rule.OnGameRunning();
  EXPECT_EQ(rule.GetStatus(), TS_PLAYING | TS_WAITING_THROW);
  rule.SetCurrentChair(3, 10);
  EXPECT_TRUE(rule.ValidatePass(pass));
  rule.ApplyPass(pass);
  EXPECT_EQ(rule.GetStatus(), TS_PLAYING | TS_WAITING_THROW);
  EXPECT_EQ(rule.OnGameStopped(), 0u);
}

// Without the bid-round option, 400 is the value that stops the bidding. The 399 from chair 4 only
// hands the turn down to chair 3 and leaves the current bid at 100. The 400 from chair 3 makes
// that chair the banker, and the turn stays there. ApplyBid returns TRUE both times, so its result
// does not tell whether bidding has ended.
TEST(CardRuleState, BidOfTheStopValueEndsTheBiddingAndALowerBidMovesTheTurnOn) {
  CCardRule rule = MakeCardLayerRule();
  rule.SetCurrentChair(4, 10);
  BID_RECORD bid{};
  bid.nChairNO = 4;
  bid.nBid = 399;
  EXPECT_TRUE(rule.ApplyBid(bid));
  EXPECT_EQ(rule.GetCurrentChair(), 3);
  EXPECT_EQ(rule.GetCurrentBid(), 100);

  bid.nChairNO = 3;
  bid.nBid = 400;
  EXPECT_TRUE(rule.ApplyBid(bid));
  EXPECT_EQ(rule.GetBanker(), 3);
  EXPECT_EQ(rule.GetCurrentBid(), 400);
  EXPECT_EQ(rule.GetCurrentChair(), 3);
  EXPECT_EQ(rule.GetBidCount(), 2);
}

// With the bid-round option, the banker is settled after all eight chairs have spoken. Chairs 2
// and 4 both bid 200, and the later one wins, so an equal bid replaces the earlier one.
TEST(CardRuleState, RoundOfBidsGivesTheBankerToTheLastHighestBidder) {
  CCardRule rule = MakeCardLayerRule(RULE_OPTION_BID_ROUND);
  // Each pair is the passed flag and then the bid.
  const int nBids[8][2] = {{0, 150}, {1, 0}, {0, 200}, {0, 120}, {0, 200}, {1, 0}, {1, 0}, {1, 0}};
  for (int c = 0; c < 8; ++c) {
    BID_RECORD bid{};
    bid.nChairNO = c;
    bid.bPassed = nBids[c][0];
    bid.nBid = nBids[c][1];
    rule.ApplyBid(bid);
  }
  EXPECT_EQ(rule.GetBanker(), 4);
  EXPECT_EQ(rule.GetCurrentBid(), 200);

  // A new rule object is needed because the first one still carries its bids. If nobody bids, the
  // current bid is 100.
  CCardRule passed = MakeCardLayerRule(RULE_OPTION_BID_ROUND);
  for (int c = 0; c < 8; ++c) {
    BID_RECORD bid{};
    bid.nChairNO = c;
    bid.bPassed = 1;
    passed.ApplyBid(bid);
  }
  EXPECT_EQ(passed.GetCurrentBid(), 100);
}

TEST(CardRuleState, StartPlayLeavesThePrePlayPhaseAndGivesTheBankerTheTurn) {
  CCardRule rule = MakeCardLayerRule();
  rule.SetStatus(TS_PLAYING | TS_PRE_PLAY);
  BID_RECORD bid{};
  bid.nChairNO = 5;
  // Above the stop value of 400, so this one bid settles the banker that StartPlay gives the turn
  // to.
  bid.nBid = 450;
  rule.ApplyBid(bid);
  EXPECT_TRUE(rule.StartPlay());
  EXPECT_TRUE(rule.GetStatus() & TS_WAITING_THROW);
  EXPECT_FALSE(rule.GetStatus() & TS_PRE_PLAY);
  EXPECT_EQ(rule.GetCurrentChair(), 5);
}

// Adds nothing to its base; it only gives these tests a suite name. It stands outside the unnamed
// namespace, so the name must stay unique across the test program.
class GameTableCards : public GameTableTest {};

TEST_F(GameTableCards, ListsAtMostSixtyFourCardsOfAHand) {
  GameTableForTest table;
  Deal(table, false);
  int nMoved = 0;
  for (const CARD_RECORD& card : table.GetGameInfo()->cards) {
    // Variant A deals 41 cards to a chair, so moving 29 leaves chair 1 with 12 and gives chair 0 a
    // hand of 70. A moved card belongs to chair 0 at once and cannot match again.
    if (card.nChairNO == 1 && card.nState == CARD_STATE_IN_HAND && nMoved < 29) {
      ASSERT_TRUE(table.MoveCard(1, 0, card.nCardID));
      ++nMoved;
    }
  }
  // The value counts see all 70 cards, whereas the listing and the card count below both stop at
  // 64.
  EXPECT_EQ(std::accumulate(table.ValueCounts(0), table.ValueCounts(0) + CARD_VALUE_COUNT, 0), 70);
  int nIds[HAND_LIST_CARDS];
  EXPECT_EQ(table.GetChairCards(0, nIds), 64);
  EXPECT_EQ(table.GetChairCardCount(0), 64);
  EXPECT_EQ(table.GetChairCardCount(1), 12);
}

TEST_F(GameTableCards, MoveOfACardNotInTheChairsHandFailsAndKeepsTheCounts) {
  GameTableForTest table;
  Deal(table, false);
  int nIds[HAND_LIST_CARDS];
  table.GetChairCards(2, nIds);
  const int nCardID = nIds[0];
  const int nValue = table.GetCard(nCardID)->nValue;
  // Read before the refused moves, so that a move which adjusts the counts and only then fails
  // would be noticed.
  const int nBefore0 = table.ValueCounts(0)[nValue];
  const int nBefore2 = table.ValueCounts(2)[nValue];
  EXPECT_FALSE(table.MoveCard(0, 1, nCardID));
  // Chair 7 does not exist at a table of five.
  EXPECT_FALSE(table.MoveCard(2, 7, nCardID));
  EXPECT_FALSE(table.MoveCard(2, 1, 1));  // a 3 variant A leaves out
  EXPECT_EQ(table.ValueCounts(0)[nValue], nBefore0);
  EXPECT_EQ(table.ValueCounts(2)[nValue], nBefore2);
  EXPECT_TRUE(table.MoveCard(2, 0, nCardID));
  EXPECT_EQ(table.ValueCounts(0)[nValue], nBefore0 + 1);
  EXPECT_EQ(table.ValueCounts(2)[nValue], nBefore2 - 1);
  EXPECT_EQ(table.GetCard(nCardID)->nChairNO, 0);
}

TEST_F(GameTableCards, CardInHandNeedsTheChairsCardInHandAndNoRepeats) {
  GameTableForTest table;
  Deal(table, false);
  int nIds[HAND_LIST_CARDS];
  table.GetChairCards(3, nIds);
  const int nOther = [&] {
    int nOthers[HAND_LIST_CARDS];
    table.GetChairCards(4, nOthers);
    return nOthers[0];
  }();
  const struct {
    const char* pszCase;
    std::vector<int> ids;
    BOOL bInHand;
  } cases[] = {
      {"own cards and gaps", {nIds[0], -1, nIds[1]}, TRUE},
      {"another chair's card", {nIds[0], nOther}, FALSE},
      {"a card sent twice", {nIds[0], nIds[1], nIds[0]}, FALSE},
      {"one card three times", {nIds[2], nIds[2], nIds[2]}, FALSE},
      {"no such card", {nIds[0], -7}, FALSE},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(table.IsCardInHand(3, c.ids.data(), static_cast<int>(c.ids.size())), c.bInHand) << c.pszCase;
  }
  ASSERT_TRUE(table.SetCardState(nIds[0], 3, CARD_STATE_THROWN));
  EXPECT_FALSE(table.IsCardInHand(3, nIds, 1)) << "a card already played";
}

TEST_F(GameTableCards, CardStatesKeepTheValueCountsEqualToTheHands) {
  GameTableForTest table;
  Deal(table, true);
  int nIds[HAND_LIST_CARDS];
  const int nCount = table.GetChairCards(1, nIds);
  // With 33 cards this retires indexes 0, 3, 6 and so on up to 30, eleven in total. Index 1 is
  // untouched and can then go to chair 2, which has to lower one chair's count and raise the
  // other's.
  for (int i = 0; i < nCount; i += 3) table.SetCardState(nIds[i], 1, CARD_STATE_RETIRED);
  table.SetCardState(nIds[1], 2, CARD_STATE_IN_HAND);
  for (int c = 0; c < GAME_CHAIRS; ++c) {
    int nCounts[CARD_VALUE_COUNT] = {};
    for (const CARD_RECORD& card : table.GetGameInfo()->cards) {
      // Records beyond the smaller variant B deck hold a negative id and must not be counted.
      if (card.nCardID >= 0 && card.nState == CARD_STATE_IN_HAND && card.nChairNO == c) ++nCounts[card.nValue];
    }
    for (int v = 0; v < CARD_VALUE_COUNT; ++v) EXPECT_EQ(table.ValueCounts(c)[v], nCounts[v]) << c << " " << v;
  }
  EXPECT_FALSE(table.SetCardState(1, 0, CARD_STATE_IN_HAND)) << "no record holds id 1 in variant B";
}

TEST_F(GameTableCards, StrongestCardRanksTheTwosAboveTheAcesAndSkipsJokers) {
  GameTableForTest table;
  Deal(table, false);
  // 2 of deck 0 (id 0), ace (12), a big joker (53), a king (11).
  SetHands(table, {{{11, 53, 12, 0, 13}, {}, {}, {}, {}}});
  // Two 2s rank equal: the first record wins.
  EXPECT_EQ(table.GetStrongestCard(0), table.GetCard(0) < table.GetCard(13) ? 0 : 13);
  // An empty hand has no strongest card, which is reported as -1.
  EXPECT_EQ(table.GetStrongestCard(1), -1);
}
