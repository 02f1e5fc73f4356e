/*
 * Turns card ids into values, suits, points and ranks through a replaceable table of callbacks.
 * The Rule functions look the table up on each call, while the Get functions are the standard
 * entries that fill it. Some standard entries call back into the table, so a substituted value
 * callback also changes points, ranks and counts. The table has to be installed before the first
 * lookup.
 */
#include "rules/CardFunctions.h"

#include <cassert>

namespace {

CARD_CALLBACKS g_callbacks = {};
bool g_bInstalled = false;

const CARD_CALLBACKS& Installed() {
  assert(g_bInstalled && "card function called before any rule object installed the card callbacks");
  return g_bInstalled ? g_callbacks : CardLayerCardCallbacks();
}

// C++ division truncates towards zero, as the card arithmetic expects; ids
// below zero are never passed (callers filter them first).
int DeckPosition(int nCardID) { return nCardID % CARDS_PER_DECK; }

}  // namespace

void InstallCardCallbacks(const CARD_CALLBACKS& callbacks) {
  g_callbacks = callbacks;
  // The table is overwritten before this check, so with a single null entry in an optimised build
  // the whole set is passed over and Installed answers with the standard one.
  g_bInstalled = callbacks.pfnCardValue && callbacks.pfnCardSuit && callbacks.pfnCardFace &&
                 callbacks.pfnCardPoints && callbacks.pfnCardRank && callbacks.pfnValueRank;
  assert(g_bInstalled && "every card callback must be given");
}

BOOL AreCardCallbacksInstalled() { return g_bInstalled ? TRUE : FALSE; }

int RuleCardValue(int nCardID, int nExtra) { return Installed().pfnCardValue(nCardID, nExtra); }

int RuleCardSuit(int nCardID, int nExtra) { return Installed().pfnCardSuit(nCardID, nExtra); }

int RuleCardFace(int nCardID, int nExtra) { return Installed().pfnCardFace(nCardID, nExtra); }

int RuleValueRank(int nValue, int nMainValue, int nExtra) {
  return Installed().pfnValueRank(nValue, nMainValue, nExtra);
}

int RuleCardRank(int nCardID, int nMainValue, int nExtra) {
  // Built from the value and value-rank callbacks; pfnCardRank is not consulted, which lets this
  // function itself serve as that entry without calling itself.
  return RuleValueRank(RuleCardValue(nCardID, nExtra), nMainValue, nExtra);
}

int GetCardValue(int nCardID, int) {
  const int c = DeckPosition(nCardID);
  if (c == 52) return CARD_VALUE_SMALL_JOKER;
  if (c == 53) return CARD_VALUE_BIG_JOKER;
  // Id 67 is position 13 of its deck, so value 1 of suit 1; id 120 is position 12, value 13 of
  // suit 0.
  return c % 13 + 1;
}

int GetCardSuit(int nCardID, int) {
  const int c = DeckPosition(nCardID);
  return c >= 52 ? CARD_SUIT_JOKER : c / 13;
}

int GetCardFace(int nCardID, int) { return DeckPosition(nCardID) % 13 + 1; }

int GetCardPoints(int nCardID, int nExtra) {
  // Goes through the table, not GetCardValue, so points follow the installed values. A value
  // callback must therefore never call RuleCardValue, or it would recurse without end.
  switch (RuleCardValue(nCardID, nExtra)) {
    case 4:  // the 5
      return 5;
    case 9:   // the 10
    case 12:  // the king
      return 10;
    default:
      return 0;
  }
}

int GetCardRank(int nCardID, int nMainValue, int nExtra) {
  return GetCardRankOrder(RuleCardValue(nCardID, nExtra), nMainValue);
}

int GetCardRankOrder(int nValue, int nMainValue, int) {
  // Jokers first, so a main value of 14 or 15 leaves them where they are.
  if (nValue == CARD_VALUE_SMALL_JOKER) return CARD_RANK_SMALL_JOKER;
  if (nValue == CARD_VALUE_BIG_JOKER) return CARD_RANK_BIG_JOKER;
  // With main value 1, a 2 rises from rank 1 to 20, above the ace's 13 but below both jokers.
  if (nValue == nMainValue) return CARD_RANK_MAIN;
  return nValue;
}

const CARD_CALLBACKS& GameTableCardCallbacks() {
  static const CARD_CALLBACKS callbacks = {GetCardValue,  GetCardSuit,  GetCardFace,
                                           GetCardPoints, RuleCardRank, GetCardRankOrder};
  return callbacks;
}

const CARD_CALLBACKS& CardLayerCardCallbacks() {
  static const CARD_CALLBACKS callbacks = {GetCardValue,  GetCardSuit, GetCardFace,
                                           GetCardPoints, GetCardRank, GetCardRankOrder};
  return callbacks;
}

int CountCardsByValue(const int* pnCardIDs, int nLength, int* pnCounts, int nExtra) {
  int nCounted = 0;
  for (int i = 0; i < nLength && pnCardIDs[i] >= 0; ++i) {
    const int nValue = RuleCardValue(pnCardIDs[i], nExtra);
    // Skipping such values keeps the write inside pnCounts, and they are left out of the returned
    // count too.
    if (nValue < 0 || nValue >= CARD_VALUE_COUNT) continue;
    ++pnCounts[nValue];
    ++nCounted;
  }
  return nCounted;
}
