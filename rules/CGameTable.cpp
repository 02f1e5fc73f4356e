#include "rules/CGameTable.h"

#include <algorithm>
#include <iterator>

namespace {

// The game compares and analyses with the 2s as the main value, whatever
// value the table stores.
constexpr int GAME_MAIN_VALUE = 1;

// A group's cards by how they beat and are beaten.
struct GROUP_CLASSES {
  int nSpecial;  // the table's special card
  int nBig;      // big jokers
  int nSmall;    // small jokers
  int nTwos;     // the 2s
  int nNormal;   // every other card
};

}  // namespace

// ---- Cards.

BOOL CGameTable::IsWildCard(int nCardID) {
  // -1 is no card, whatever the special card is.
  if (nCardID < 0) return FALSE;
  return RuleCardSuit(nCardID) == CARD_SUIT_JOKER || nCardID == m_nSpecialCard ? TRUE : FALSE;
}

BOOL CGameTable::IsWildValue(int nValue) { return IsWildCard(nValue); }

int CGameTable::GetMainValue() { return GetLastThrow()->nMainValue; }

void CGameTable::SetMainValue(int nValue) { GetLastThrow()->nMainValue = nValue; }

// ---- Combinations.

BOOL CGameTable::IsBiggerUnite(const CARD_UNITE& prev, const CARD_UNITE& next) {
  const bool bRuleB = IsRuleB();
  // Variant A knows no special card: a card the views set as one (the guard
  // card) counts as what it is.
  auto classify = [this, bRuleB](const CARD_UNITE& unite) {
    GROUP_CLASSES classes = {};
    for (int nCardID : unite.nCardIDs) {
      if (!IsValidCardID(nCardID)) continue;
      if (bRuleB && nCardID == m_nSpecialCard) {
        ++classes.nSpecial;
        continue;
      }
      switch (RuleCardRank(nCardID, GAME_MAIN_VALUE)) {
        case CARD_RANK_BIG_JOKER:
          ++classes.nBig;
          break;
        case CARD_RANK_SMALL_JOKER:
          ++classes.nSmall;
          break;
        case CARD_RANK_MAIN:
          ++classes.nTwos;
          break;
        default:
          ++classes.nNormal;
          break;
      }
    }
    return classes;
  };
  const GROUP_CLASSES p = classify(prev);
  GROUP_CLASSES n = classify(next);

  if (bRuleB && (p.nBig > 0 || prev.nCardCount != next.nCardCount)) return FALSE;
  if (p.nNormal > 0 && n.nNormal > 0 && static_cast<DWORD>(next.nValue) <= static_cast<DWORD>(prev.nValue)) {
    return FALSE;
  }
  // next's counters are spent in this fixed order; one that goes below zero
  // leaves a card of prev unbeaten.
  if (bRuleB) {
    n.nBig -= (p.nSpecial > 0 ? 1 : 0) + p.nSmall;
  } else {
    n.nBig -= p.nSmall;
    // A big joker falls only to three 2s: the throw grows by two cards.
    n.nTwos -= 3 * p.nBig;
  }
  for (int i = 0; i < p.nTwos; ++i) {
    if (bRuleB && n.nSpecial > 0) {
      --n.nSpecial;
    } else if (n.nBig > 0) {
      --n.nBig;
    } else {
      --n.nSmall;
    }
  }
  // Normal cards fall to higher normal cards; a group of 2s (with jokers)
  // beats them only when next holds no normal card.
  const bool bTwosBeatNormals = n.nNormal == 0 && n.nTwos > 0;
  for (int i = 0; i < p.nNormal; ++i) {
    if (bRuleB && n.nSpecial > 0) {
      --n.nSpecial;
    } else if (n.nBig > 0) {
      --n.nBig;
    } else if (n.nSmall > 0) {
      --n.nSmall;
    } else if (bTwosBeatNormals) {
      --n.nTwos;
    } else {
      --n.nNormal;
    }
  }
  if (!bTwosBeatNormals && n.nNormal != 0) return FALSE;
  return n.nSpecial == 0 && n.nBig == 0 && n.nSmall == 0 && n.nTwos == 0 ? TRUE : FALSE;
}

// ---- Analysis.

int CGameTable::GetCardCount(const int* pnCardIDs, int nLength) {
  int nCount = 0;
  for (int i = 0; i < nLength; ++i) {
    if (pnCardIDs[i] >= 0) ++nCount;
  }
  return nCount;
}

int CGameTable::CountHandValues(const int* pnCardIDs, int* pnCounts) {
  int nValid = 0;
  for (int i = 0; i < UNITE_MAX_CARDS; ++i) {
    const int nCardID = pnCardIDs[i];
    if (!IsValidCardID(nCardID)) continue;
    ++nValid;
    if (nCardID != m_nSpecialCard) ++pnCounts[RuleCardValue(nCardID)];
  }
  return nValid;
}

BOOL CGameTable::GetUniteDetails(int, const int* pnCardIDs, UNITE_DETAILS& details, int nTypeMask, BOOL bLeading) {
  const int nCount = GetCardCount(pnCardIDs, UNITE_MAX_CARDS);
  if (nTypeMask & UNITE_PAIR) AddSameFaceGroup(pnCardIDs, nCount, details, bLeading);
  return details.nUniteCount > 0 ? TRUE : FALSE;
}

BOOL CGameTable::AddSameFaceGroup(const int* pnCardIDs, int nCount, UNITE_DETAILS& details, BOOL bLeading) {
  if (details.nUniteCount < 0 || details.nUniteCount >= UNITE_DETAILS_MAX || nCount == 0) return FALSE;
  int nCounts[CARD_VALUE_COUNT] = {};
  // An id beyond the four decks is no card: a group that counted it could
  // not hold it.
  if (CountHandValues(pnCardIDs, nCounts) != nCount) return FALSE;
  int nNormal = 0;
  int nSpecial = 0;
  for (int i = 0; i < UNITE_MAX_CARDS; ++i) {
    const int nCardID = pnCardIDs[i];
    if (!IsValidCardID(nCardID)) continue;
    if (nCardID == m_nSpecialCard) {
      ++nSpecial;
    } else if (RuleCardRank(nCardID, GAME_MAIN_VALUE) < CARD_RANK_MAIN) {
      ++nNormal;
    }
  }
  // A throw holds one face; the 2s may join another face only when the chair
  // follows a throw.
  if (nNormal > 0) {
    int nFaces = 0;
    for (int v = 2; v <= 13; ++v) nFaces += nCounts[v] > 0 ? 1 : 0;
    if (nCounts[1] > 0 && bLeading) ++nFaces;
    if (nFaces > 1) return FALSE;
  }
  // The face: the normal one, else the weakest class present.
  int nFace = -1;
  for (int v = 13; v >= 2 && nFace < 0; --v) {
    if (nCounts[v] > 0) nFace = v;
  }
  if (nFace < 0) {
    if (nCounts[1] > 0) {
      nFace = 1;
    } else if (nCounts[CARD_VALUE_SMALL_JOKER] > 0) {
      nFace = CARD_VALUE_SMALL_JOKER;
    } else if (nCounts[CARD_VALUE_BIG_JOKER] > 0) {
      nFace = CARD_VALUE_BIG_JOKER;
    } else if (nSpecial > 0) {
      nFace = RuleCardValue(m_nSpecialCard);
    } else {
      return FALSE;
    }
  }

  CARD_UNITE unite = {};
  unite.nType = UNITE_PAIR;
  unite.nTypeMask = UNITE_PAIR;
  unite.nValue = RuleValueRank(nFace, GAME_MAIN_VALUE);
  unite.nCardCount = nCount;
  std::fill(std::begin(unite.nCardIDs), std::end(unite.nCardIDs), -1);
  // Value by value; the jokers and the special card are wild, so each joker
  // group takes whichever wild cards come first, and the group ends up
  // holding every selected card.
  int nSelection[UNITE_MAX_CARDS];
  std::copy_n(pnCardIDs, UNITE_MAX_CARDS, nSelection);
  int nTaken = 0;
  for (int v = 0; v < CARD_VALUE_COUNT; ++v) {
    if (nCounts[v] > 0) {
      nTaken += TakeCardsOfValue(unite.nCardIDs, UNITE_MAX_CARDS, nSelection, UNITE_MAX_CARDS, v, nCounts[v], -1);
    }
  }
  if (nSpecial > 0) {
    nTaken += TakeCardsOfValue(unite.nCardIDs, UNITE_MAX_CARDS, nSelection, UNITE_MAX_CARDS,
                               RuleCardValue(m_nSpecialCard), nSpecial, -1);
  }
  // Every selected card must land in the group; never record one that
  // does not hold its own cards.
  if (nTaken != nCount) return FALSE;
  details.stUnites[details.nUniteCount++] = unite;
  return TRUE;
}

// ---- Searches.

BOOL CGameTable::FindTripleAndPairValues(const int* pnCounts, int nSize, int nTripleSize, int nPairSize, int nWild,
                                         int nBeat, int& nTripleValue, int& nPairValue) {
  return FindTripleAndPairValuesFrom(pnCounts, nSize, nTripleSize, nPairSize, nWild, nBeat, TRUE, nTripleValue,
                                     nPairValue);
}
