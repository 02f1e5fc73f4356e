/*
 * Checks how selected card ids are read as combinations, first by the generic CCardRule, then by
 * CGameTable with its narrower rules. The fixtures zero a UNITE_DETAILS, pass in a selection and
 * inspect the readings added to it. In the generic rule a card's value is its face minus one, with
 * the ace at 13 and the jokers at 14 and 15, and the expected nValue numbers are built from it.
 * The table scores 2s and jokers on a scale of its own.
 */
#include <gtest/gtest.h>

#include "rules/CCardRule.h"
#include "rules/CGameTable.h"
#include "tests/rules/CardsForTest.h"
#include "tests/support/RuleFixture.h"

namespace {

using namespace cards;

// A card rule whose jokers are wild and counted apart, to show how wild
// cards fill readings.
class WildJokerRule : public CCardRule {
 public:
  WildJokerRule() : CCardRule(CardLayerRuleParams(RULE_OPTION_COUNT_WILD_APART), CardLayerCardCallbacks()) {}
  BOOL IsWildCard(int nCardID) override { return RuleCardSuit(nCardID) == CARD_SUIT_JOKER ? TRUE : FALSE; }
};

class GenericAnalysis : public ::testing::Test {
 protected:
  // The record starts zeroed because GetUniteDetails adds behind the readings already counted. Its
  // return value is compared with that count, so each caller also tests that the two agree.
  UNITE_DETAILS Analyse(CCardRule& rule, const Selection& selection, int nMask) {
    UNITE_DETAILS details = {};
    const BOOL bFound = rule.GetUniteDetails(0, selection.data(), UNITE_MAX_CARDS, details, nMask);
    EXPECT_EQ(bFound, details.nUniteCount > 0 ? TRUE : FALSE);
    return details;
  }
  // UNITE_MASK_ALL does not include UNITE_FREE, which would otherwise read even a 5 with a 7;
  // tests that want it name it.
  UNITE_DETAILS Analyse(const Selection& selection, int nMask = UNITE_MASK_ALL) {
    return Analyse(m_rule, selection, nMask);
  }

  CCardRule m_rule{CardLayerRuleParams(), CardLayerCardCallbacks()};
};

TEST_F(GenericAnalysis, ReadsEachSelectionAsItsOneCombination) {
  struct Case {
    const char* szName;
    Selection selection;
    int nType;
    int nValue;
  };
  // A triple with pair is 4 * 10000 + 2 for 5s with 3s. A straight is 100 plus its lowest value,
  // so 5 to 9 gives 104. Three pairs from 3 up give 3 * 1000 + 2. A bomb adds 10000 for each card
  // beyond four, so six kings give 2 * 10000 + 12.
  const Case cases[] = {
      {"single ace", Faces({A}), UNITE_SINGLE, 13},
      {"pair of 5s", Faces({5, 5}), UNITE_PAIR, 4},
      {"triple of 2s", Faces({2, 2, 2}), UNITE_TRIPLE, 1},
      {"triple with pair", Faces({5, 5, 5, 3, 3}), UNITE_TRIPLE_PAIR, 40002},
      {"straight 5 to 9", Faces({5, 6, 7, 8, 9}), UNITE_STRAIGHT, 104},
      {"straight 10 to ace", Faces({10, J, Q, K, A}), UNITE_STRAIGHT, 109},
      {"three pairs in a row", Faces({3, 3, 4, 4, 5, 5}), UNITE_PAIR_STRAIGHT, 3002},
      {"two triples in a row", Faces({Q, Q, Q, K, K, K}), UNITE_TRIPLE_STRAIGHT, 2011},
      {"two triples with two pairs", Faces({3, 3, 3, 4, 4, 4, 7, 7, 8, 8}), UNITE_TRIPLE_STRAIGHT_PAIRS, 20206},
      {"bomb of 9s", Faces({9, 9, 9, 9}), UNITE_BOMB, 8},
      {"six-card bomb", Faces({K, K, K, K, K, K}), UNITE_BOMB, 20012},
      {"four kings", Faces({SJ, SJ, BJ, BJ}), UNITE_FOUR_KINGS, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.szName);
    const UNITE_DETAILS details = Analyse(c.selection);
    ASSERT_EQ(details.nUniteCount, 1);
    const CARD_UNITE& unite = details.stUnites[0];
    EXPECT_EQ(unite.nType, c.nType);
    EXPECT_EQ(unite.nValue, c.nValue);
    std::vector<int> selected(c.selection.begin(), c.selection.end());
    // Unused slots of the selection hold -1 and are dropped; sorting both sides leaves the card
    // order within a reading open.
    selected.erase(std::remove(selected.begin(), selected.end(), -1), selected.end());
    EXPECT_EQ(Sorted(CardsOf(unite)), Sorted(selected));
    EXPECT_EQ(unite.nCardIDs[unite.nCardCount], -1);
  }
}

TEST_F(GenericAnalysis, FindsNothingWhereNoReadingUsesEveryCard) {
  const Selection cases[] = {
      Faces({3, 4, 5, 6, 7, 8}),  // six cards are never a straight
      Faces({3, 3, 3, 4}),        // four cards of two values are no bomb
      Faces({2, 3, 4, 5, 6}),     // the 2 never joins a run
      Faces({J, Q, K, A, 2}),     // nor does a run wrap past the ace
      Faces({5, 7}),
      Faces({SJ, SJ, SJ, BJ}),
      Faces({}),
  };
  for (const Selection& selection : cases) EXPECT_EQ(Analyse(selection).nUniteCount, 0);
}

TEST_F(GenericAnalysis, RecordsEveryReadingOfTheMask) {
  // 3-4-5-6-7 of one suit is both a straight and a straight flush.
  const Selection flush = Select({Id(3, 2), Id(4, 2), Id(5, 2), Id(6, 2), Id(7, 2)});
  // The readings come in the rule's own order, since the mask is a set of bits and carries none.
  // The flush value is 100 plus 2, the value of its 3.
  const UNITE_DETAILS details = Analyse(m_rule, flush, UNITE_STRAIGHT | UNITE_STRAIGHT_FLUSH | UNITE_FREE);
  ASSERT_EQ(details.nUniteCount, 3);
  EXPECT_EQ(details.stUnites[0].nType, UNITE_STRAIGHT);
  EXPECT_EQ(details.stUnites[1].nType, UNITE_STRAIGHT_FLUSH);
  EXPECT_EQ(details.stUnites[1].nValue, 102);
  EXPECT_EQ(details.stUnites[1].nTypeMask, 0);
  EXPECT_EQ(details.stUnites[2].nType, UNITE_FREE);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(details.stUnites[i].nCardCount, 5);
}

TEST_F(GenericAnalysis, ReadsTheAceLowStraightFlushAsTheWeakest) {
  // Here the ace counts below the 2, giving 100 + 0, less than the 102 of a flush from 3. The
  // cards are compared unsorted, so the ace must also stand first in the record.
  const Selection aceLow = Select({Id(A, 1), Id(2, 1), Id(3, 1), Id(4, 1), Id(5, 1)});
  const UNITE_DETAILS details = Analyse(m_rule, aceLow, UNITE_STRAIGHT_FLUSH);
  ASSERT_EQ(details.nUniteCount, 1);
  EXPECT_EQ(details.stUnites[0].nValue, 100);
  EXPECT_EQ(CardsOf(details.stUnites[0]), (std::vector<int>{Id(A, 1), Id(2, 1), Id(3, 1), Id(4, 1), Id(5, 1)}));
}

TEST_F(GenericAnalysis, BigBombsHoldSixToEightCards) {
  // Seven 7s give (7 - 4) * 10000 + 6 = 30006, the same scale as UNITE_BOMB. Five or nine cards
  // are refused even though all share one face.
  EXPECT_EQ(Analyse(m_rule, Faces({7, 7, 7, 7, 7, 7, 7}), UNITE_BIG_BOMB).stUnites[0].nValue, 30006);
  EXPECT_EQ(Analyse(m_rule, Faces({7, 7, 7, 7, 7}), UNITE_BIG_BOMB).nUniteCount, 0);
  EXPECT_EQ(Analyse(m_rule, Faces({7, 7, 7, 7, 7, 7, 7, 7, 7}), UNITE_BIG_BOMB).nUniteCount, 0);
}

TEST_F(GenericAnalysis, FreeUniteTakesTheCardsAsTheyStand) {
  const UNITE_DETAILS details = Analyse(m_rule, Faces({K, 3, 9}), UNITE_FREE);
  ASSERT_EQ(details.nUniteCount, 1);
  const CARD_UNITE& unite = details.stUnites[0];
  EXPECT_EQ(unite.nType, UNITE_FREE);
  EXPECT_EQ(unite.nTypeMask, UNITE_MASK_ALL);
  EXPECT_EQ(unite.nValue, 1);
  EXPECT_EQ(CardsOf(unite), Ids({K, 3, 9}));
}

TEST_F(GenericAnalysis, StopsRecordingAtFiveReadings) {
  UNITE_DETAILS details = {};
  // With four readings already counted, the pair fills the last slot and the free unite finds
  // none, yet the call returns TRUE. AddFreeUnite on the full record returns FALSE and leaves the
  // count alone.
  details.nUniteCount = 4;
  const Selection fives = Faces({5, 5});
  EXPECT_TRUE(m_rule.GetUniteDetails(0, fives.data(), UNITE_MAX_CARDS, details, UNITE_PAIR | UNITE_FREE));
  EXPECT_EQ(details.nUniteCount, UNITE_DETAILS_MAX);
  EXPECT_EQ(details.stUnites[4].nType, UNITE_PAIR);

  EXPECT_FALSE(m_rule.AddFreeUnite(fives.data(), UNITE_MAX_CARDS, 2, details));
  EXPECT_EQ(details.nUniteCount, UNITE_DETAILS_MAX);
}

TEST_F(GenericAnalysis, IgnoresIdsOutsideTheRule) {
  CARD_RULE_PARAMS params = CardLayerRuleParams();
  params.nTotalCards = 100;
  CCardRule small(params, CardLayerCardCallbacks());
  // 150 is no card of a 100-id rule: the selection is one single.
  const Selection selection = Select({Id(9), 150, -7});
  const UNITE_DETAILS details = Analyse(small, selection, UNITE_MASK_ALL | UNITE_FREE);
  ASSERT_EQ(details.nUniteCount, 2);
  EXPECT_EQ(details.stUnites[0].nType, UNITE_SINGLE);
  EXPECT_EQ(details.stUnites[1].nCardCount, 1);
  EXPECT_EQ(details.stUnites[1].nCardIDs[0], Id(9));
}

TEST_F(GenericAnalysis, RefusesAFreeUniteLongerThanOneRecord) {
  std::vector<int> ids;
  for (int i = 0; i < 70; ++i) ids.push_back(i);
  UNITE_DETAILS details = {};
  // Called directly because Analyse passes UNITE_MAX_CARDS as the length, and this refusal depends
  // on the real one.
  EXPECT_FALSE(m_rule.GetUniteDetails(0, ids.data(), static_cast<int>(ids.size()), details, UNITE_FREE));
}

TEST(WildAnalysis, WildCardsFillReadingsAndTheStrongestIsKept) {
  WildJokerRule rule;
  // 4-5-6-7 and a joker: 3-to-7 first, then the stronger 4-to-8.
  const Selection selection = Faces({4, 5, 6, 7, SJ});
  UNITE_DETAILS details = {};
  ASSERT_TRUE(rule.GetUniteDetails(0, selection.data(), UNITE_MAX_CARDS, details, UNITE_STRAIGHT));
  // The joker stands for the 8: 100 plus 3, the value of the 4, beats the 102 of 3 to 7. The
  // record keeps the joker's own id, not that of the card it replaces.
  EXPECT_EQ(details.stUnites[0].nValue, 103);
  EXPECT_EQ(Sorted(CardsOf(details.stUnites[0])), Sorted(Ids({4, 5, 6, 7, SJ})));
}

TEST(WildAnalysis, SelectionOfWildCardsOnlyCountsByValue) {
  WildJokerRule rule;
  const Selection jokers = Faces({SJ, BJ, SJ});
  int counts[CARD_VALUE_COUNT] = {};
  int nWild = -1;
  // With no natural card to fill, the jokers are counted under 14 and 15 and none as wild. Beside
  // a 9, below, the joker moves to nWild and leaves 14 empty.
  EXPECT_EQ(rule.CountCardValues(jokers.data(), UNITE_MAX_CARDS, counts, CARD_VALUE_COUNT, nWild), 3);
  EXPECT_EQ(nWild, 0);
  EXPECT_EQ(counts[14], 2);
  EXPECT_EQ(counts[15], 1);

  const Selection mixed = Faces({SJ, 9});
  int mixedCounts[CARD_VALUE_COUNT] = {};
  rule.CountCardValues(mixed.data(), UNITE_MAX_CARDS, mixedCounts, CARD_VALUE_COUNT, nWild);
  EXPECT_EQ(nWild, 1);
  EXPECT_EQ(mixedCounts[14], 0);
  EXPECT_EQ(mixedCounts[8], 1);
}

// ---- The game table's analysis.

class GameAnalysis : public ::testing::Test {
 protected:
  // Asks only for UNITE_PAIR, the one bit the table acts on. bLeading switches between leading and
  // following, which differ in the role of the 2s.
  UNITE_DETAILS Analyse(const std::vector<int>& ids, bool bLeading) {
    const Selection selection = Select(ids);
    UNITE_DETAILS details = {};
    const BOOL bFound = m_table.GetUniteDetails(0, selection.data(), details, UNITE_PAIR, bLeading ? TRUE : FALSE);
    EXPECT_EQ(bFound, details.nUniteCount > 0 ? TRUE : FALSE);
    return details;
  }

  CGameTable m_table;
};

TEST_F(GameAnalysis, ReadsOneSameFaceGroup) {
  struct Case {
    const char* szName;
    std::vector<int> ids;
    bool bLeading;
    int nValue;  // -1: no group
  };
  // On this scale 2s score 20, small jokers 21 and big jokers 22. A joker joins the 8s even when
  // leading, but a 2 joins them only when following: 8, 8, 2 then scores 7, the value of the 8s.
  // Without a natural face the lowest card decides, so a small and a big joker make 21.
  const Case cases[] = {
      {"leading three 8s", Ids({8, 8, 8}), true, 7},
      {"leading 8s with a 2", Ids({8, 8, 2}), true, -1},
      {"leading two 2s", Ids({2, 2}), true, 20},
      {"leading both jokers", Ids({SJ, BJ}), true, 21},
      {"leading a big joker", Ids({BJ, BJ}), true, 22},
      {"leading 8s with a joker", Ids({8, 8, SJ}), true, 7},
      {"following 8s with a 2", Ids({8, 8, 2}), false, 7},
      {"following 2s and jokers", Ids({2, SJ, BJ}), false, 20},
      {"following two faces", Ids({8, 9}), false, -1},
      {"following an ace", Ids({A}), false, 13},
      {"leading nothing", {}, true, -1},
      {"following nothing", {}, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.szName);
    const UNITE_DETAILS details = Analyse(c.ids, c.bLeading);
    if (c.nValue < 0) {
      EXPECT_EQ(details.nUniteCount, 0);
      continue;
    }
    ASSERT_EQ(details.nUniteCount, 1);
    const CARD_UNITE& unite = details.stUnites[0];
    // Each group counts as UNITE_PAIR here, whether it has one card or three.
    EXPECT_EQ(unite.nType, UNITE_PAIR);
    EXPECT_EQ(unite.nTypeMask, UNITE_PAIR);
    EXPECT_EQ(unite.nValue, c.nValue);
    EXPECT_EQ(unite.nCardCount, static_cast<int>(c.ids.size()));
    EXPECT_EQ(Sorted(CardsOf(unite)), Sorted(c.ids));
  }
}

TEST_F(GameAnalysis, TakesTheCardsValueByValue) {
  // Read as following, because a 2 beside a natural face makes no group when leading. The 9 of
  // suit 3 is selected first, yet the one of suit 0 comes out first.
  const UNITE_DETAILS details = Analyse({Id(BJ, 0, 1), Id(9, 3), Id(2, 1), Id(SJ), Id(9, 0)}, false);
  ASSERT_EQ(details.nUniteCount, 1);
  // The 2, the 9s, then the joker groups filled with the wild cards in the
  // order of the selection.
  EXPECT_EQ(CardsOf(details.stUnites[0]), (std::vector<int>{Id(2, 1), Id(9, 0), Id(9, 3), Id(BJ, 0, 1), Id(SJ)}));
}

TEST_F(GameAnalysis, SpecialCardAloneTakesTheSmallJokersFace) {
  m_table.SetSpecialCard(214);
  const UNITE_DETAILS details = Analyse({214}, true);
  ASSERT_EQ(details.nUniteCount, 1);
  EXPECT_EQ(details.stUnites[0].nValue, 21);
  EXPECT_EQ(CardsOf(details.stUnites[0]), std::vector<int>{214});

  // Beside a natural face the special card is wild: the group scores 8, the value of the 9s,
  // instead of 21.
  const UNITE_DETAILS withNines = Analyse({Id(9), 214, Id(9, 2)}, true);
  ASSERT_EQ(withNines.nUniteCount, 1);
  EXPECT_EQ(withNines.stUnites[0].nValue, 8);
  EXPECT_EQ(Sorted(CardsOf(withNines.stUnites[0])), Sorted({Id(9), 214, Id(9, 2)}));
}

TEST_F(GameAnalysis, AcceptsEveryIdOfTheFourDecks) {
  // Four decks of 54 make 216 ids, so 215 is the highest accepted; both ids score as big jokers.
  const UNITE_DETAILS details = Analyse({215, 161}, true);
  ASSERT_EQ(details.nUniteCount, 1);
  EXPECT_EQ(details.stUnites[0].nValue, 22);
}

TEST_F(GameAnalysis, RefusesIdsBeyondTheFourDecks) {
  // One id too high refuses the whole selection, although the 9 alone would be a group. CCardRule
  // instead skips such an id and reads the rest.
  EXPECT_EQ(Analyse({Id(9), 216}, true).nUniteCount, 0);
  EXPECT_EQ(Analyse({Id(9), 5000}, false).nUniteCount, 0);
}

TEST_F(GameAnalysis, OnlyThePairBitHasAnEffect) {
  const Selection nines = Faces({9, 9});
  UNITE_DETAILS details = {};
  EXPECT_FALSE(m_table.GetUniteDetails(0, nines.data(), details, UNITE_MASK_ALL & ~UNITE_PAIR, TRUE));
  EXPECT_EQ(details.nUniteCount, 0);
}

TEST_F(GameAnalysis, CountsIdsWithoutAnUpperBound) {
  const int ids[] = {0, 300, -1, 215, -5};
  // 0, 300 and 215 count, the negative ids do not. GetUniteDetails would refuse the 300, so a
  // count does not prove that a selection can be read.
  EXPECT_EQ(m_table.GetCardCount(ids, 5), 3);
}

}  // namespace
