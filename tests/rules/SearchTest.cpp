/*
 * Tries the searches that find a playable combination in a hand. Deal stores a hand with its value
 * counts, and the Find calls of the rule work on a unite that is both input and output: it holds
 * what is to be beaten and receives the cards that beat it, so repeating a call climbs until it
 * fails. A card's value is its rank less one, with king 12, ace 13 and 2 at 1. Other tests set the
 * bare rule beside the game table, which adds wild cards and a main value.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "rules/CCardRule.h"
#include "rules/CGameTable.h"
#include "tests/rules/CardsForTest.h"
#include "tests/support/RuleFixture.h"

namespace {

using namespace cards;

// A hand, its value counts, and a rule to search it with.
class Search : public ::testing::Test {
 protected:
  // The counts are cleared first, because a test may deal twice and they have to describe the
  // current hand alone.
  void Deal(const std::vector<int>& ids) {
    m_hand = ids;
    m_counts.fill(0);
    int nWild = 0;
    m_rule.CountCardValues(m_hand.data(), Length(), m_counts.data(), CARD_VALUE_COUNT, nWild);
  }
  int Length() const { return static_cast<int>(m_hand.size()); }

  static CARD_UNITE ToBeat(int nType, int nValue, int nCardCount) {
    CARD_UNITE unite = {};
    unite.nType = nType;
    unite.nValue = nValue;
    unite.nCardCount = nCardCount;
    return unite;
  }

  CCardRule m_rule{CardLayerRuleParams(), CardLayerCardCallbacks()};
  std::vector<int> m_hand;
  std::array<int, CARD_VALUE_COUNT> m_counts = {};
};

TEST_F(Search, FindPairTakesTheWeakestPairThatBeats) {
  Deal(Ids({9, 5, 9, 5, 9}));
  CARD_UNITE unite = {};
  ASSERT_TRUE(m_rule.FindPair(m_hand.data(), Length(), m_counts.data(), CARD_VALUE_COUNT, 0, unite));
  EXPECT_EQ(unite.nType, UNITE_PAIR);
  EXPECT_EQ(unite.nTypeMask, UNITE_PAIR);
  EXPECT_EQ(unite.nValue, 4);
  EXPECT_EQ(unite.nCardCount, 2);
  EXPECT_EQ(CardsOf(unite), Sorted(Ids({5, 5})));
  EXPECT_EQ(unite.nCardIDs[2], -1);

  // The 5s of value 4 now stand as the pair to beat, so the 9s of value 8 follow, with two of the
  // three taken.
  ASSERT_TRUE(m_rule.FindPair(m_hand.data(), Length(), m_counts.data(), CARD_VALUE_COUNT, 0, unite));
  EXPECT_EQ(unite.nValue, 8);
  EXPECT_EQ(CardsOf(unite), Sorted({Id(9, 0), Id(9, 1)}));

  const CARD_UNITE before = unite;
  EXPECT_FALSE(m_rule.FindPair(m_hand.data(), Length(), m_counts.data(), CARD_VALUE_COUNT, 0, unite));
  EXPECT_EQ(0, memcmp(&before, &unite, sizeof unite));
}

TEST_F(Search, FindBombTriesTheSmallestSizeFirst) {
  Deal(Ids({7, 7, 7, 7, 7, 3, 3, 3, 3}));
  CARD_UNITE unite = {};
  ASSERT_TRUE(m_rule.FindBomb(m_hand.data(), Length(), m_counts.data(), CARD_VALUE_COUNT, 0, 0, unite));
  EXPECT_EQ(unite.nType, UNITE_BOMB);
  EXPECT_EQ(unite.nTypeMask, UNITE_MASK_BOMB);
  EXPECT_EQ(unite.nValue, 2);
  EXPECT_EQ(unite.nCardCount, 4);

  // The bomb to beat is four cards of value 6, and four of the hand's own 7s would only equal it.
  // Five cards add 10000, so 10006 wins.
  unite = ToBeat(UNITE_BOMB, 6, 4);
  ASSERT_TRUE(m_rule.FindBomb(m_hand.data(), Length(), m_counts.data(), CARD_VALUE_COUNT, 0, 0, unite));
  EXPECT_EQ(unite.nValue, 10006);
  EXPECT_EQ(unite.nCardCount, 5);
  EXPECT_EQ(CardsOf(unite), Sorted(Ids({7, 7, 7, 7, 7})));
}

TEST_F(Search, FindBombBeatsAnyOtherTypeFromZero) {
  Deal(Ids({3, 3, 3, 3}));
  // Value 2 is below 109, yet the bomb wins: against another type the value to beat does not
  // count.
  CARD_UNITE unite = ToBeat(UNITE_STRAIGHT, 109, 5);
  ASSERT_TRUE(m_rule.FindBomb(m_hand.data(), Length(), m_counts.data(), CARD_VALUE_COUNT, 0, 0, unite));
  EXPECT_EQ(unite.nValue, 2);
}

TEST_F(Search, FindStraightNeedsFiveCardsAndTheSameCount) {
  Deal(Ids({3, 4, 5, 6, 7, 8, 9}));
  CARD_UNITE unite = {};
  // Seven cards in a row hold a run of six, but a straight has to be five cards; a five-card run
  // cannot answer a six-card one either. The value is 100 plus the start, so 102 starts at 3 and
  // 103 at 4.
  EXPECT_FALSE(m_rule.FindStraight(m_hand.data(), Length(), m_counts.data(), CARD_VALUE_COUNT, 0, 6, unite));
  EXPECT_EQ(unite.nType, 0);

  unite = ToBeat(UNITE_STRAIGHT, 102, 6);
  EXPECT_FALSE(m_rule.FindStraight(m_hand.data(), Length(), m_counts.data(), CARD_VALUE_COUNT, 0, 5, unite));

  unite = ToBeat(UNITE_STRAIGHT, 102, 5);
  ASSERT_TRUE(m_rule.FindStraight(m_hand.data(), Length(), m_counts.data(), CARD_VALUE_COUNT, 0, 5, unite));
  EXPECT_EQ(unite.nValue, 103);
  EXPECT_EQ(CardsOf(unite), Ids({4, 5, 6, 7, 8}));
}

TEST_F(Search, FindFourKingsNeedsExactlyTwoOfEachJoker) {
  Deal(Ids({SJ, SJ, SJ, BJ, BJ}));
  CARD_UNITE unite = {};
  // Five jokers do not count as four kings, but a card of another value does no harm, as the 9 in
  // the next hand shows.
  EXPECT_FALSE(m_rule.FindFourKings(m_hand.data(), Length(), m_counts.data(), CARD_VALUE_COUNT, 0, unite));

  Deal(Ids({SJ, BJ, 9, SJ, BJ}));
  ASSERT_TRUE(m_rule.FindFourKings(m_hand.data(), Length(), m_counts.data(), CARD_VALUE_COUNT, 0, unite));
  EXPECT_EQ(unite.nTypeMask, UNITE_MASK_ALL);
  EXPECT_EQ(unite.nValue, 1);
  EXPECT_EQ(CardsOf(unite), (std::vector<int>{52, 106, 53, 107}));
  EXPECT_FALSE(m_rule.FindFourKings(m_hand.data(), Length(), m_counts.data(), CARD_VALUE_COUNT, 0, unite));
}

TEST_F(Search, FindTripleWithPairTakesTheTripleThenThePair) {
  Deal(Ids({K, 4, K, 4, K, 9, 9, 9}));
  CARD_UNITE unite = {};
  ASSERT_TRUE(m_rule.FindTripleWithPair(m_hand.data(), Length(), m_counts.data(), CARD_VALUE_COUNT, 0, unite));
  // Ten thousand times the triple's value plus the pair's: 8 x 10000 + 3 for 9s with 4s. The next
  // call keeps the triple and raises the pair to the kings, splitting their three.
  EXPECT_EQ(unite.nValue, 80003);
  EXPECT_EQ(CardsOf(unite), (std::vector<int>{Id(9, 0), Id(9, 1), Id(9, 2), Id(4, 0), Id(4, 1)}));
  ASSERT_TRUE(m_rule.FindTripleWithPair(m_hand.data(), Length(), m_counts.data(), CARD_VALUE_COUNT, 0, unite));
  EXPECT_EQ(unite.nValue, 80012);  // the 9s with two kings
}

TEST_F(Search, FindRunsScanStartsUpwards) {
  Deal(Ids({3, 3, 3, 4, 4, 4, 5, 5, 5, 7, 7, 8, 8, 9, 9}));
  CARD_UNITE pairs = {};
  ASSERT_TRUE(m_rule.FindPairStraight(m_hand.data(), Length(), m_counts.data(), CARD_VALUE_COUNT, 0, 3, pairs));
  // A run's length times 1000 plus its start: three pairs from 3 give 3002, two triples from 3
  // give 2002 and from 4 give 2003.
  EXPECT_EQ(pairs.nValue, 3002);
  EXPECT_EQ(pairs.nCardCount, 6);
  EXPECT_EQ(CardsOf(pairs), (std::vector<int>{Id(3, 0), Id(3, 1), Id(4, 0), Id(4, 1), Id(5, 0), Id(5, 1)}));

  CARD_UNITE triples = {};
  ASSERT_TRUE(m_rule.FindTripleStraight(m_hand.data(), Length(), m_counts.data(), CARD_VALUE_COUNT, 0, 2, triples));
  EXPECT_EQ(triples.nValue, 2002);
  ASSERT_TRUE(m_rule.FindTripleStraight(m_hand.data(), Length(), m_counts.data(), CARD_VALUE_COUNT, 0, 2, triples));
  EXPECT_EQ(triples.nValue, 2003);
  EXPECT_FALSE(m_rule.FindTripleStraight(m_hand.data(), Length(), m_counts.data(), CARD_VALUE_COUNT, 0, 1, triples));

  CARD_UNITE mixed = {};
  ASSERT_TRUE(
      m_rule.FindTripleStraightWithPairs(m_hand.data(), Length(), m_counts.data(), CARD_VALUE_COUNT, 0, 2, mixed));
  // Triples of 3 and 4 (start 2), pairs of 5 and 6? no 6s: the first pair
  // start that exists is 5-and-... the 3s are spent, so pairs 5,7? not in a
  // row: pairs of 7 and 8 (start 6).
  EXPECT_EQ(mixed.nValue, 20000 + 100 * 2 + 6);
  EXPECT_EQ(CardsOf(mixed),
            (std::vector<int>{Id(3, 0), Id(3, 1), Id(3, 2), Id(7, 0), Id(7, 1), Id(4, 0), Id(4, 1), Id(4, 2), Id(8, 0),
                              Id(8, 1)}));
  // The same value but 15 cards: a search for two groups makes 10 cards and cannot answer it.
  CARD_UNITE shorter = ToBeat(UNITE_TRIPLE_STRAIGHT_PAIRS, 20206, 15);
  EXPECT_FALSE(
      m_rule.FindTripleStraightWithPairs(m_hand.data(), Length(), m_counts.data(), CARD_VALUE_COUNT, 0, 2, shorter));
}

TEST_F(Search, FindStraightFlushPrefersTheAceLowRunWhenNothingIsToBeBeaten) {
  // Suit 0 holds 3 to 7, suit 3 holds ace to 5.
  Deal({Id(3, 0), Id(4, 0), Id(5, 0), Id(6, 0), Id(7, 0), Id(A, 3), Id(2, 3), Id(3, 3), Id(4, 3), Id(5, 3)});
  CARD_UNITE unite = {};
  ASSERT_TRUE(m_rule.FindStraightFlush(m_hand.data(), Length(), m_counts.data(), CARD_VALUE_COUNT, 0, 5, unite));
  // Ace to 5 counts as start 0 and gives 100, below the 102 of the run from 3.
  EXPECT_EQ(unite.nValue, 100);
  EXPECT_EQ(unite.nTypeMask, 0);
  EXPECT_EQ(CardsOf(unite), (std::vector<int>{Id(A, 3), Id(2, 3), Id(3, 3), Id(4, 3), Id(5, 3)}));

  ASSERT_TRUE(m_rule.FindStraightFlush(m_hand.data(), Length(), m_counts.data(), CARD_VALUE_COUNT, 0, 5, unite));
  EXPECT_EQ(unite.nValue, 102);
  EXPECT_EQ(RuleCardSuit(unite.nCardIDs[0]), 0);
  EXPECT_FALSE(m_rule.FindStraightFlush(m_hand.data(), Length(), m_counts.data(), CARD_VALUE_COUNT, 0, 5, unite));
}

TEST_F(Search, FindSingleTakesTheSmallestRankAbove) {
  Deal(Ids({K, 4, 9, A}));
  // A 9 has value 8 and only equals what is to be beaten, so the king at 12 is taken, ahead of the
  // ace at 13.
  CARD_UNITE unite = ToBeat(UNITE_SINGLE, 8, 1);
  ASSERT_TRUE(m_rule.FindSingle(m_hand.data(), Length(), unite));
  EXPECT_EQ(unite.nValue, 12);
  EXPECT_EQ(CardsOf(unite), Ids({K}));
  EXPECT_EQ(unite.nCardIDs[1], -1);
}

TEST_F(Search, SearchesLeaveTheCallersListAlone) {
  Deal(Ids({6, 6, 6, 6, 8, 8}));
  const std::vector<int> before = m_hand;
  CARD_UNITE unite = {};
  ASSERT_TRUE(m_rule.FindBomb(m_hand.data(), Length(), m_counts.data(), CARD_VALUE_COUNT, 0, 4, unite));
  EXPECT_EQ(m_hand, before);
}

TEST_F(Search, SearchesRefuseEmptyListsAndCounts) {
  Deal(Ids({6, 6}));
  CARD_UNITE unite = {};
  EXPECT_FALSE(m_rule.FindPair(m_hand.data(), 0, m_counts.data(), CARD_VALUE_COUNT, 0, unite));
  EXPECT_FALSE(m_rule.FindPair(m_hand.data(), Length(), m_counts.data(), 0, 0, unite));
  EXPECT_FALSE(m_rule.FindSingle(m_hand.data(), 0, unite));
}

TEST_F(Search, CountsThatDoNotDescribeTheListFindNothing) {
  Deal(Ids({6, 6}));
  // The counts promise a triple, but its cards cannot be collected from the list, so the search
  // fails and the request stays as it was.
  m_counts[9] = 3;  // three 10s that the list does not hold
  CARD_UNITE unite = ToBeat(UNITE_TRIPLE, 0, 3);
  EXPECT_FALSE(m_rule.FindTriple(m_hand.data(), Length(), m_counts.data(), CARD_VALUE_COUNT, 0, unite));
  EXPECT_EQ(unite.nType, UNITE_TRIPLE);
  EXPECT_EQ(unite.nCardCount, 3);
}

TEST_F(Search, ValueSearchesRankWithTheMainValue) {
  CGameTable table;  // main value 1: the 2s rank 20
  int counts[CARD_VALUE_COUNT] = {};
  counts[1] = 2;   // two 2s
  counts[13] = 1;  // an ace
  counts[5] = 3;   // three 6s
  // The arguments after the array size are the cards needed, the wild cards at hand and the rank
  // to beat. Above rank 5 only the 2s form a natural pair; with one wild card the single ace makes
  // a pair and comes first; nothing ranks above 20.
  EXPECT_EQ(table.FindWeakestValue(counts, CARD_VALUE_COUNT, 2, 0, 5), 1);
  EXPECT_EQ(table.FindWeakestValue(counts, CARD_VALUE_COUNT, 2, 0, 0), 5);
  EXPECT_EQ(table.FindWeakestValue(counts, CARD_VALUE_COUNT, 2, 1, 5), 13);
  EXPECT_EQ(table.FindWeakestValue(counts, CARD_VALUE_COUNT, 2, 0, 20), -1);
  EXPECT_EQ(table.FindStrongestValue(counts, CARD_VALUE_COUNT, 1, 0), 1);
  EXPECT_EQ(table.FindStrongestValue(counts, CARD_VALUE_COUNT, 3, 0), 5);
  EXPECT_EQ(table.FindValueAbove(counts, CARD_VALUE_COUNT, 5), 13);
  EXPECT_EQ(table.FindValueAbove(counts, CARD_VALUE_COUNT, 20), -1);
  // Without a main value the 2s are the weakest.
  EXPECT_EQ(m_rule.FindStrongestValue(counts, CARD_VALUE_COUNT, 1, 0), 13);
  EXPECT_EQ(m_rule.FindWeakestValue(counts, CARD_VALUE_COUNT, 2, 0, 0), 1);
  // More than four cards carry the bomb's bonus against the value to beat.
  EXPECT_EQ(m_rule.FindWeakestValue(counts, CARD_VALUE_COUNT, 5, 2, 10004), 5);
  // Three 6s and two wild cards make five cards worth 10005, which beats 10004 but not itself.
  EXPECT_EQ(m_rule.FindWeakestValue(counts, CARD_VALUE_COUNT, 5, 2, 10005), -1);
}

TEST_F(Search, TakeStrongestValueSpendsWildCardsForTheShortfall) {
  int counts[CARD_VALUE_COUNT] = {};
  counts[13] = 1;
  counts[4] = 3;
  // The ace needs both wild cards to make three, so none is left and the 5s have to stand on their
  // own three.
  int nWild = 2;
  EXPECT_EQ(m_rule.TakeStrongestValue(counts, CARD_VALUE_COUNT, 3, nWild), 13);
  EXPECT_EQ(counts[13], 0);
  EXPECT_EQ(nWild, 0);
  EXPECT_EQ(m_rule.TakeStrongestValue(counts, CARD_VALUE_COUNT, 3, nWild), 4);
  EXPECT_EQ(counts[4], 0);
  EXPECT_EQ(m_rule.TakeStrongestValue(counts, CARD_VALUE_COUNT, 1, nWild), -1);
}

TEST_F(Search, GameTableTakesWildCardsForMissingCardsAndSortsThem) {
  CGameTable table;
  int src[] = {Id(8, 3), Id(9), Id(SJ, 0, 2), Id(8, 1), -1, Id(SJ)};
  int dst[UNITE_MAX_CARDS];
  std::fill(std::begin(dst), std::end(dst), -1);
  dst[0] = Id(5);
  // Two 8s and the joker Id(SJ, 0, 2) make the three, written after the card already in the
  // output. Taken cards become -1 in the source; the other small joker stays in place.
  EXPECT_EQ(table.TakeCardsOfValue(dst, UNITE_MAX_CARDS, src, 6, 7, 3, -1), 3);
  EXPECT_EQ(dst[0], Id(5));
  EXPECT_EQ((std::vector<int>(dst + 1, dst + 4)), Sorted({Id(8, 3), Id(8, 1), Id(SJ, 0, 2)}));
  EXPECT_EQ(dst[4], -1);
  EXPECT_EQ((std::vector<int>(src, src + 6)), (std::vector<int>{-1, Id(9), -1, -1, -1, Id(SJ)}));
}

TEST_F(Search, TakeCardsOfValueLeavesAShortTakeUnsorted) {
  int src[] = {Id(8, 3), Id(8, 1)};
  int dst[4] = {-1, -1, -1, -1};
  // Only two 8s are there and no wild card fills the gap, so 2 is returned and the cards keep the
  // order of the source.
  EXPECT_EQ(m_rule.TakeCardsOfValue(dst, 4, src, 2, 7, 3, -1), 2);
  EXPECT_EQ(dst[0], Id(8, 3));
  EXPECT_EQ(dst[1], Id(8, 1));
  int suited[] = {Id(8, 3), Id(8, 1)};
  int one[2] = {-1, -1};
  // The last argument asks for suit 1, which passes over the first 8; -1 takes any suit.
  EXPECT_EQ(m_rule.TakeCardsOfValue(one, 2, suited, 2, 7, 1, 1), 1);
  EXPECT_EQ(one[0], Id(8, 1));
}

TEST_F(Search, GameTablePairMayComeFromWildCardsAlone) {
  CGameTable table;
  int counts[CARD_VALUE_COUNT] = {};
  counts[7] = 3;
  int nTriple = -1, nPair = -1;
  EXPECT_FALSE(m_rule.FindTripleAndPairValues(counts, CARD_VALUE_COUNT, 3, 2, 2, 0, nTriple, nPair));
  ASSERT_TRUE(table.FindTripleAndPairValues(counts, CARD_VALUE_COUNT, 3, 2, 2, 0, nTriple, nPair));
  EXPECT_EQ(nTriple, 7);
  // Pair value 0 stands for a pair made of the two wild cards alone.
  EXPECT_EQ(nPair, 0);
  // One wild card left is not enough for a pair of nothing.
  EXPECT_FALSE(table.FindTripleAndPairValues(counts, CARD_VALUE_COUNT, 3, 2, 1, 0, nTriple, nPair));
}

TEST_F(Search, SumWildCountsFindsNoWildValueInTheGame) {
  CGameTable table;
  int counts[CARD_VALUE_COUNT];
  std::fill(std::begin(counts), std::end(counts), 2);
  EXPECT_EQ(table.SumWildCounts(counts, CARD_VALUE_COUNT, -1), 0);
  EXPECT_EQ(m_rule.SumWildCounts(counts, CARD_VALUE_COUNT, -1), 0);
}

TEST_F(Search, RepeatedSearchesRiseUntilTheyFail) {
  Deal(Ids({3, 3, 5, 5, 5, 9, 9, 9, 9, K, K, A, 2, 2}));
  CARD_UNITE unite = {};
  std::vector<int> values;
  // Ends because each pair found has to be higher than the last. The four 9s count once, the lone
  // ace not at all, and without a main value the 2s come first.
  while (m_rule.FindPair(m_hand.data(), Length(), m_counts.data(), CARD_VALUE_COUNT, 0, unite)) {
    values.push_back(unite.nValue);
  }
  EXPECT_EQ(values, (std::vector<int>{1, 2, 4, 8, 12}));
}

}  // namespace
