#include <gtest/gtest.h>

#include "rules/CCardRule.h"
#include "rules/CGameTable.h"
#include "rules/CardFunctions.h"
#include "tests/support/RuleFixture.h"

namespace {

// Installed by whichever of these runs first; every rule object installs the
// same functions.
void InstallCallbacks() { CCardRule rule(CardLayerRuleParams(), CardLayerCardCallbacks()); }

struct IdCase {
  int nCardID;
  int nValue;
  int nSuit;
  int nFace;
  int nRankMain1;  // rank with main value 1
  int nRankMain0;  // rank with main value 0 (and -1)
};

TEST(CardValue, IdsMapToValueSuitFaceAndRank) {
  InstallCallbacks();
  const IdCase cases[] = {
      {0, 1, 0, 1, 20, 1},        // the 2 of suit 0
      {12, 13, 0, 13, 13, 13},    // the ace
      {13, 1, 1, 1, 20, 1},       // the 2 of suit 1
      {51, 13, 3, 13, 13, 13},    // the last ordinary card of a deck
      {52, 14, 5, 1, 21, 21},     // small joker, face 1
      {53, 15, 5, 2, 22, 22},     // big joker, face 2
      {54, 1, 0, 1, 20, 1},       // the second deck starts again
      {106, 14, 5, 1, 21, 21},
      {107, 15, 5, 2, 22, 22},
      {160, 14, 5, 1, 21, 21},
      {161, 15, 5, 2, 22, 22},
      {214, 14, 5, 1, 21, 21},
      {215, 15, 5, 2, 22, 22},
  };
  for (const IdCase& c : cases) {
    SCOPED_TRACE(c.nCardID);
    EXPECT_EQ(RuleCardValue(c.nCardID), c.nValue);
    EXPECT_EQ(RuleCardSuit(c.nCardID), c.nSuit);
    EXPECT_EQ(RuleCardFace(c.nCardID), c.nFace);
    EXPECT_EQ(RuleCardRank(c.nCardID, 1), c.nRankMain1);
    EXPECT_EQ(RuleCardRank(c.nCardID, 0), c.nRankMain0);
    EXPECT_EQ(RuleCardRank(c.nCardID, -1), c.nRankMain0);
  }
}

TEST(CardValue, JokersRankAboveAnyMainValue) {
  InstallCallbacks();
  for (int nMain : {1, 13, 14, 15}) {
    EXPECT_EQ(RuleValueRank(14, nMain), 21);
    EXPECT_EQ(RuleValueRank(15, nMain), 22);
  }
  EXPECT_EQ(RuleValueRank(13, 13), 20);
  EXPECT_EQ(RuleValueRank(12, 13), 12);
}

TEST(CardValue, PointsAreFiveForFivesAndTenForTensAndKings) {
  InstallCallbacks();
  for (int nSuit = 0; nSuit < 4; ++nSuit) {
    EXPECT_EQ(GetCardPoints(nSuit * 13 + 3), 5);    // the 5
    EXPECT_EQ(GetCardPoints(nSuit * 13 + 8), 10);   // the 10
    EXPECT_EQ(GetCardPoints(nSuit * 13 + 11), 10);  // the king
    EXPECT_EQ(GetCardPoints(nSuit * 13 + 12), 0);   // the ace
    EXPECT_EQ(GetCardPoints(nSuit * 13 + 2), 0);    // the 4
  }
  EXPECT_EQ(GetCardPoints(52), 0);
  EXPECT_EQ(GetCardPoints(215), 0);
}

TEST(CardValue, GameTableInstallsTheSameMeaning) {
  CGameTable table;
  EXPECT_TRUE(AreCardCallbacksInstalled());
  EXPECT_EQ(RuleCardValue(12), 13);
  EXPECT_EQ(RuleCardRank(0, 1), 20);
  EXPECT_EQ(GameTableCardCallbacks().pfnCardRank(0, 1, 0), CardLayerCardCallbacks().pfnCardRank(0, 1, 0));
}

TEST(CardValue, GameTableJokersAreWildInBothVariants) {
  CGameTable table;
  for (int nSpecial : {-1, 214}) {
    table.SetSpecialCard(nSpecial);
    for (int nDeck = 0; nDeck < 4; ++nDeck) {
      EXPECT_TRUE(table.IsWildCard(nDeck * 54 + 52));
      EXPECT_TRUE(table.IsWildCard(nDeck * 54 + 53));
    }
    for (int nCardID = 0; nCardID < CARD_ID_COUNT; ++nCardID) {
      if (RuleCardSuit(nCardID) != CARD_SUIT_JOKER) {
        EXPECT_FALSE(table.IsWildCard(nCardID)) << nCardID;
      }
    }
    for (int nValue = 0; nValue < CARD_VALUE_COUNT; ++nValue) EXPECT_FALSE(table.IsWildValue(nValue));
  }
}

TEST(CardValue, CardRuleHasNoWildCardsAndNoMainValue) {
  CCardRule rule(CardLayerRuleParams(), CardLayerCardCallbacks());
  for (int nCardID = 0; nCardID < CARD_ID_COUNT; ++nCardID) EXPECT_FALSE(rule.IsWildCard(nCardID));
  rule.SetMainValue(5);
  EXPECT_EQ(rule.GetMainValue(), 0);
}

TEST(CardValue, GameTableMainValueStartsAtOne) {
  CGameTable table;
  EXPECT_EQ(table.GetMainValue(), 1);
  table.SetMainValue(7);
  EXPECT_EQ(table.GetMainValue(), 7);
}

TEST(CardValue, CountCardsByValueStopsAtTheFirstNegativeId) {
  InstallCallbacks();
  const int ids[] = {0, 13, 52, -1, 12};
  int counts[CARD_VALUE_COUNT] = {};
  EXPECT_EQ(CountCardsByValue(ids, 5, counts), 3);
  EXPECT_EQ(counts[1], 2);
  EXPECT_EQ(counts[14], 1);
  EXPECT_EQ(counts[13], 0);
}

// The death test runs in a fresh copy of the program, where no rule object
// was built yet. Optimised builds answer with the standard functions.
TEST(CardValueDeathTest, CardFunctionBeforeAnyRuleObjectFailsClearly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEBUG_DEATH(EXPECT_EQ(RuleCardValue(12), 13), "before any rule object installed the card callbacks");
}

}  // namespace
