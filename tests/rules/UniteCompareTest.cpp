/*
 * Checks which card group beats which, first for CCardRule on groups mostly written by hand, then
 * for CGameTable on groups analysed from card ids. The rule tests hand groups to IsBiggerUnite
 * directly, or put readings into one UNITE_DETAILS and let the selection methods reduce it to the
 * winner. The table tests list pairs of throws as data; Check turns both sides into groups with
 * the table under test and compares them. Room flags and the special card live in that table, so a
 * test must set them before it calls Check.
 */
#include <gtest/gtest.h>

#include "rules/CCardRule.h"
#include "rules/CGameTable.h"
#include "tests/rules/CardsForTest.h"
#include "tests/support/RuleFixture.h"

namespace {

using namespace cards;

// Fields not given here stay zero, the card ids included, so a test that cares about cards fills
// them in itself. nTypeMask says which types the group may be set against; between equal types
// nValue decides.
CARD_UNITE Unite(int nType, int nTypeMask, int nValue, int nCardCount = 1) {
  CARD_UNITE unite = {};
  unite.nType = nType;
  unite.nTypeMask = nTypeMask;
  unite.nValue = nValue;
  unite.nCardCount = nCardCount;
  return unite;
}

class CardRuleCompare : public ::testing::Test {
 protected:
  CCardRule m_rule{CardLayerRuleParams(), CardLayerCardCallbacks()};
};

TEST_F(CardRuleCompare, BeatsByMaskThenTypeThenUnsignedValue) {
  const CARD_UNITE single5 = Unite(UNITE_SINGLE, UNITE_SINGLE, 5);
  const CARD_UNITE single7 = Unite(UNITE_SINGLE, UNITE_SINGLE, 7);
  const CARD_UNITE pair9 = Unite(UNITE_PAIR, UNITE_PAIR, 8, 2);
  const CARD_UNITE straight = Unite(UNITE_STRAIGHT, UNITE_STRAIGHT, 104, 5);
  // Bomb values rise by 10000 for each card past four and then by rank: 5 is four cards of rank 5,
  // 10003 is five cards of rank 3, 40000 fits eight cards of rank 0.
  const CARD_UNITE bomb5 = Unite(UNITE_BOMB, UNITE_MASK_BOMB, 5, 4);
  const CARD_UNITE bigBomb3 = Unite(UNITE_BOMB, UNITE_MASK_BOMB, 10003, 5);
  const CARD_UNITE bomb40000 = Unite(UNITE_BOMB, UNITE_MASK_BOMB, 40000, 8);
  const CARD_UNITE kings = Unite(UNITE_FOUR_KINGS, UNITE_MASK_ALL, 1, 4);
  // With an empty mask this group cannot beat a plain single. As the previous throw it also stops
  // the four kings, although their mask is UNITE_MASK_ALL.
  const CARD_UNITE flush = Unite(UNITE_STRAIGHT_FLUSH, 0, 102, 5);
  const CARD_UNITE free = Unite(UNITE_FREE, UNITE_MASK_ALL, 1, 3);
  CARD_UNITE huge = single5;
  huge.nValue = -1;  // 0xffffffff: the largest value there is

  struct Case {
    const char* szName;
    // The cases hold references to the groups above, so those must be complete and stay alive
    // until the loop has run.
    const CARD_UNITE& prev;
    const CARD_UNITE& next;
    bool bBeats;
  };
  const Case cases[] = {
      {"higher single", single5, single7, true},
      {"lower single", single7, single5, false},
      {"equal single", single5, single5, false},
      {"pair on single", single5, pair9, false},
      {"bomb on straight", straight, bomb5, true},
      {"bomb on pair", pair9, bomb5, true},
      {"five-card bomb on four-card bomb", bomb5, bigBomb3, true},
      {"four-card bomb on five-card bomb", bigBomb3, bomb5, false},
      {"four kings on bomb", bomb40000, kings, true},
      {"four kings on four kings", kings, kings, false},
      {"bomb on four kings", kings, bomb5, false},
      {"anything on straight flush", flush, kings, false},
      {"straight flush on single", single5, flush, false},
      {"free unite on straight", straight, free, true},
      {"values compare unsigned", single7, huge, true},
  };
  // Comparing with TRUE and FALSE demands exactly those BOOL values: a non-zero result other than
  // TRUE would fail.
  for (const Case& c : cases) EXPECT_EQ(m_rule.IsBiggerUnite(c.prev, c.next), c.bBeats ? TRUE : FALSE) << c.szName;
}

TEST_F(CardRuleCompare, BombAndTripleWithPairValuesFollowTheirFormulas) {
  // A 4-card bomb of rank 5 (the 6s) and a 5-card bomb of rank 3 (the 4s).
  const Selection six4 = Faces({6, 6, 6, 6});
  const Selection four5 = Faces({4, 4, 4, 4, 4});
  const Selection tripleNinesPairFours = Faces({9, 9, 9, 4, 4});
  UNITE_DETAILS bomb4 = {}, bomb5 = {}, triplePair = {};
  // ASSERT stops the test here, because the checks below read stUnites[0], which means nothing
  // after a failed analysis.
  ASSERT_TRUE(m_rule.GetUniteDetails(0, six4.data(), UNITE_MAX_CARDS, bomb4, UNITE_BOMB));
  ASSERT_TRUE(m_rule.GetUniteDetails(0, four5.data(), UNITE_MAX_CARDS, bomb5, UNITE_BOMB));
  ASSERT_TRUE(m_rule.GetUniteDetails(0, tripleNinesPairFours.data(), UNITE_MAX_CARDS, triplePair, UNITE_TRIPLE_PAIR));
  EXPECT_EQ(bomb4.stUnites[0].nValue, 5);
  EXPECT_EQ(bomb5.stUnites[0].nValue, 10003);
  // The triple's rank times 10000 plus the pair's rank: nines have rank 8 and fours rank 3, giving
  // 80003. The pair can thus decide only between equal triples.
  EXPECT_EQ(triplePair.stUnites[0].nValue, 80003);
  // The fours rank below the sixes, but the fifth card lifts their value to 10003 against 5.
  EXPECT_TRUE(m_rule.IsBiggerUnite(bomb4.stUnites[0], bomb5.stUnites[0]));
}

TEST_F(CardRuleCompare, SelectBestUniteKeepsALoneReading) {
  UNITE_DETAILS details = {};
  details.stUnites[0] = Unite(UNITE_PAIR, UNITE_PAIR, 4, 2);
  details.nUniteCount = 1;
  const UNITE_DETAILS before = details;
  EXPECT_TRUE(m_rule.SelectBestUnite(details));
  // Comparing the whole structure also catches a change in the count or in the unused slots.
  EXPECT_EQ(0, memcmp(&before, &details, sizeof details));
}

TEST_F(CardRuleCompare, SelectBestUnitePicksTheStrongestReading) {
  UNITE_DETAILS details = {};
  // The values fall (2002, 5, 1) while the strength rises, so a choice by the largest nValue alone
  // would pick the wrong reading.
  details.stUnites[0] = Unite(UNITE_PAIR_STRAIGHT, UNITE_PAIR_STRAIGHT, 2002, 4);
  details.stUnites[1] = Unite(UNITE_BOMB, UNITE_MASK_BOMB, 5, 4);
  details.stUnites[2] = Unite(UNITE_FOUR_KINGS, UNITE_MASK_ALL, 1, 4);
  // A mark to follow: Unite leaves the ids at zero, so 52 in slot 0 afterwards shows that the
  // reading moved there with its cards, not just its type.
  details.stUnites[2].nCardIDs[0] = 52;
  details.nUniteCount = 3;
  EXPECT_TRUE(m_rule.SelectBestUnite(details));
  EXPECT_EQ(details.nUniteCount, 1);
  EXPECT_EQ(details.stUnites[0].nType, UNITE_FOUR_KINGS);
  EXPECT_EQ(details.stUnites[0].nCardIDs[0], 52);
}

TEST_F(CardRuleCompare, SelectUniteToBeatRefusesWhenNothingBeatsAndLeavesDetails) {
  // Eights have rank 7, one below the 8 of the nines they are asked to beat.
  const Selection eights = Faces({8, 8});
  UNITE_DETAILS details = {};
  ASSERT_TRUE(m_rule.GetUniteDetails(0, eights.data(), UNITE_MAX_CARDS, details, UNITE_MASK_ALL));
  const UNITE_DETAILS before = details;
  const CARD_UNITE nines = Unite(UNITE_PAIR, UNITE_PAIR, 8, 2);
  EXPECT_FALSE(m_rule.SelectUniteToBeat(nines, details));
  // After a refusal the caller still has its readings as they were, and can go on using them.
  EXPECT_EQ(0, memcmp(&before, &details, sizeof details));
}

TEST_F(CardRuleCompare, SelectUniteToBeatTakesTheTopOfARisingChain) {
  UNITE_DETAILS details = {};
  details.stUnites[0] = Unite(UNITE_PAIR, UNITE_PAIR, 3, 2);  // does not beat
  details.stUnites[1] = Unite(UNITE_PAIR, UNITE_PAIR, 9, 2);
  details.stUnites[2] = Unite(UNITE_PAIR, UNITE_PAIR, 7, 2);  // beats prev, not the 9s
  details.stUnites[3] = Unite(UNITE_BOMB, UNITE_MASK_BOMB, 2, 4);
  details.nUniteCount = 4;
  // Starting from 5, the 3 fails, the 9 becomes the choice, the 7 cannot replace it, and the bomb
  // then beats the 9 by its mask despite its value of 2.
  const CARD_UNITE prev = Unite(UNITE_PAIR, UNITE_PAIR, 5, 2);
  EXPECT_TRUE(m_rule.SelectUniteToBeat(prev, details));
  EXPECT_EQ(details.nUniteCount, 1);
  EXPECT_EQ(details.stUnites[0].nType, UNITE_BOMB);
}

// ---- The game table's comparison of same-face groups.

class GameCompare : public ::testing::Test {
 protected:
  // The group a selection stands for, as the throw check analyses it.
  CARD_UNITE Group(const std::vector<int>& ids, bool bLeading = false) {
    const Selection selection = Select(ids);
    UNITE_DETAILS details = {};
    // UNITE_PAIR is asked for whatever the card count: singles, triples and groups mixed with
    // jokers all go through it here. EXPECT is used because gtest's ASSERT macros cannot leave a
    // function that returns a value.
    EXPECT_TRUE(m_table.GetUniteDetails(0, selection.data(), details, UNITE_PAIR, bLeading ? TRUE : FALSE));
    return details.stUnites[0];
  }

  // The card lists are held by value, since the tests build them from temporaries.
  struct Case {
    const char* szName;
    std::vector<int> prev;
    std::vector<int> next;
    bool bBeats;
  };
  void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      // Both sides are analysed and compared by the same table, so its current rule applies to
      // each step.
      EXPECT_EQ(m_table.IsBiggerUnite(Group(c.prev), Group(c.next)), c.bBeats ? TRUE : FALSE) << c.szName;
    }
  }

  // gtest makes a new fixture for each test, so flags set in one never reach another. A table
  // without room flags plays rule A.
  CGameTable m_table;
};

TEST_F(GameCompare, RuleAComparesCardByCard) {
  // Three 2s stand in for one big joker, so counts may differ: in the 5 and big joker case the 7
  // beats the 5 and the three 2s beat the joker, four cards on two. Two 2s are not enough.
  Check({
      {"higher triple", Ids({5, 5, 5}), Ids({7, 7, 7}), true},
      {"equal triple", Ids({5, 5, 5}), Ids({5, 5, 5}), false},
      {"lower triple", Ids({7, 7, 7}), Ids({5, 5, 5}), false},
      {"too few cards", Ids({5, 5, 5}), Ids({7, 7}), false},
      {"too many cards", Ids({5, 5}), Ids({7, 7, 7}), false},
      {"three 2s on three aces", Ids({A, A, A}), Ids({2, 2, 2}), true},
      {"small joker on a 2", Ids({2}), Ids({SJ}), true},
      {"big joker on a small joker", Ids({SJ}), Ids({BJ}), true},
      {"small joker on a small joker", Ids({SJ}), Ids({SJ}), false},
      {"three 2s on a big joker", Ids({BJ}), Ids({2, 2, 2}), true},
      {"two 2s on a big joker", Ids({BJ}), Ids({2, 2}), false},
      {"a 7 and three 2s on a 5 and a big joker", Ids({5, BJ}), Ids({7, 2, 2, 2}), true},
      {"a 2 filling a triple", Ids({5, 5, 5}), Ids({7, 7, 2}), false},
      {"a joker filling a triple", Ids({5, 5, 5}), Ids({7, 7, SJ}), true},
      {"jokers on normal cards", Ids({K, K}), Ids({SJ, BJ}), true},
      {"2s on normal cards", Ids({K, K}), Ids({2, 2}), true},
  });
}

TEST_F(GameCompare, RuleBHasTheSpecialCardAndProtectsBigJokers) {
  // A view's local table: the room's flags and the special card of the header.
  m_table.SetRoomTypeFlags(ROOM_TYPE_RULE_B);
  // Card 214 ranks above a 2 and below the small joker in the cases that follow. It is a card id,
  // not a face, so it goes into the lists without Ids.
  m_table.SetSpecialCard(214);
  const int nSpecial = 214;
  Check({
      {"higher triple", Ids({5, 5, 5}), Ids({7, 7, 7}), true},
      {"three 2s on a big joker", Ids({BJ}), Ids({2, 2, 2}), false},
      {"big joker on a big joker", Ids({BJ}), Ids({BJ}), false},
      {"special card on a normal card", Ids({9}), {nSpecial}, true},
      {"special card on a 2", Ids({2}), {nSpecial}, true},
      {"special card on a small joker", Ids({SJ}), {nSpecial}, false},
      {"big joker on the special card", {nSpecial}, Ids({BJ}), true},
      {"counts must match", Ids({2}), Ids({BJ, BJ}), false},
      {"2s on normal cards", Ids({K, K}), Ids({2, 2}), true},
  });
}

TEST_F(GameCompare, RuleAIgnoresTheSpecialCardAViewSetsAsTheGuardCard) {
  const int nGuardCard = Ids({9})[0];
  // Without ROOM_TYPE_RULE_B, setting this card must not bring in rule B: three 2s still beat a
  // big joker, which the test above refuses.
  m_table.SetSpecialCard(nGuardCard);
  Check({
      {"guard card as a normal card", Ids({7}), {nGuardCard}, true},
      {"three 2s on a big joker", Ids({BJ}), Ids({2, 2, 2}), true},
      {"counts may differ with a big joker", Ids({5, BJ}), Ids({7, 2, 2, 2}), true},
  });
}

}  // namespace
