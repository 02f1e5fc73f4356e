/*
 * Works on lists of card ids in two directions: it reads a selection into every combination it can
 * stand for, and it searches a hand for the weakest combination that beats a given one.
 * GetUniteDetails calls the Add operations; those other than AddSingle and AddFreeUnite count the
 * cards by value and run the matching Find search on the counts. The searches choose values first,
 * then BuildUnite picks the real ids from a scratch copy through TakeCardsOfValue. The comparison
 * and selection methods then pick among the recorded readings. A CARD_UNITE carries both the value
 * to beat and the result, so a caller must zero it before a fresh search.
 */
#include "rules/CCardRule.h"

#include <algorithm>
#include <vector>

namespace {

// Comparison values compare as unsigned 32-bit numbers.
bool Above(int nValue, int nBeat) { return static_cast<DWORD>(nValue) > static_cast<DWORD>(nBeat); }

// counts[v], or 0 outside the counts given.
int CountAt(const int* pnCounts, int nSize, int nValue) {
  // The range test comes before the read, so runs and joker lookups may ask for values that a
  // shorter count array does not hold and simply get no cards.
  return nValue >= 0 && nValue < std::min(nSize, CARD_VALUE_COUNT) ? pnCounts[nValue] : 0;
}

// A private copy of an id list that the card taking may scribble on. Hands
// fit the inline buffer; longer lists go to the heap.
class CardIdScratch {
 public:
  // A negative length becomes 0, which gives an empty list. Only the first m_nLength entries of
  // the inline buffer are set; the rest stay uninitialised and must not be read.
  CardIdScratch(const int* pnCardIDs, int nLength) : m_nLength(std::max(nLength, 0)) {
    if (m_nLength <= INLINE_IDS) {
      std::copy_n(pnCardIDs, m_nLength, m_nInline);
      m_pnIDs = m_nInline;
    } else {
      m_heap.assign(pnCardIDs, pnCardIDs + m_nLength);
      m_pnIDs = m_heap.data();
    }
  }
  // m_pnIDs may point into the object's own inline buffer. A memberwise copy would keep pointing
  // into the source object, so copying is ruled out.
  CardIdScratch(const CardIdScratch&) = delete;
  CardIdScratch& operator=(const CardIdScratch&) = delete;

  int* IDs() { return m_pnIDs; }
  int Length() const { return m_nLength; }

 private:
  static constexpr int INLINE_IDS = CARD_ID_COUNT;
  int m_nLength;
  // Points at m_nInline or at the data of m_heap, whichever the constructor filled. m_heap must
  // not be resized afterwards, or this pointer would dangle.
  int* m_pnIDs;
  int m_nInline[INLINE_IDS];
  std::vector<int> m_heap;
};

// One group of cards of a combination: nCount cards of nValue.
struct TAKE {
  int nValue;
  int nCount;
};

}  // namespace

// ---- Cards.

BOOL CCardRule::IsWildCard(int) { return FALSE; }

BOOL CCardRule::IsWildValue(int) { return FALSE; }

int CCardRule::GetMainValue() { return 0; }

void CCardRule::SetMainValue(int) {}

// ---- Combinations and their comparison.

BOOL CCardRule::IsBiggerUnite(const CARD_UNITE& prev, const CARD_UNITE& next) {
  // All bits of prev's type must be in next's mask. A pair carries only UNITE_PAIR as its mask, so
  // it can answer pairs and nothing stronger. A prev type of 0 passes this test with whatever
  // mask, and then loses to a next of nonzero type on the following line.
  if ((prev.nType & next.nTypeMask) != prev.nType) return FALSE;
  if (prev.nType != next.nType) return TRUE;
  return Above(next.nValue, prev.nValue) ? TRUE : FALSE;
}

namespace {

// Whether candidate beats best in the selections: best's type in the
// candidate's mask, and a different type or a higher value.
bool BeatsInSelection(int nBestType, int nBestValue, const CARD_UNITE& candidate) {
  if ((nBestType & candidate.nTypeMask) != nBestType) return false;
  return candidate.nType != nBestType || Above(candidate.nValue, nBestValue);
}

}  // namespace

BOOL CCardRule::SelectBestUnite(UNITE_DETAILS& details) {
  const int nCount = std::min<int>(details.nUniteCount, UNITE_DETAILS_MAX);
  if (nCount <= 1) return TRUE;
  int nBest = 0;
  // A single pass that holds each record against the best so far. Beating is not a total order: a
  // record whose mask lacks the current best's type is passed over, even if it would have beaten
  // an earlier one. The order in which GetUniteDetails records the readings therefore affects the
  // answer.
  for (int i = 1; i < nCount; ++i) {
    const CARD_UNITE& best = details.stUnites[nBest];
    if (BeatsInSelection(best.nType, best.nValue, details.stUnites[i])) nBest = i;
  }
  if (nBest != 0) {
    details.stUnites[0] = details.stUnites[nBest];
    details.nUniteCount = 1;
  }
  return TRUE;
}

BOOL CCardRule::SelectUniteToBeat(const CARD_UNITE& prev, UNITE_DETAILS& details) {
  const int nCount = std::min<int>(details.nUniteCount, UNITE_DETAILS_MAX);
  int nBest = -1;
  for (int i = 0; i < nCount; ++i) {
    // Until a reading is chosen, prev is the one to beat; after that, the last choice is. With
    // prev a pair of value 4 and the records pair 9 and a bomb whose mask holds UNITE_PAIR, the
    // pair is chosen first and the bomb then replaces it.
    const int nBestType = nBest < 0 ? prev.nType : details.stUnites[nBest].nType;
    const int nBestValue = nBest < 0 ? prev.nValue : details.stUnites[nBest].nValue;
    if (BeatsInSelection(nBestType, nBestValue, details.stUnites[i])) nBest = i;
  }
  if (nBest < 0) return FALSE;
  details.stUnites[0] = details.stUnites[nBest];
  details.nUniteCount = 1;
  return TRUE;
}

// ---- Analysis of a selection.

int CCardRule::GetCardCount(const int* pnCardIDs, int nLength) {
  int nCount = 0;
  for (int i = 0; i < nLength; ++i) {
    if (IsValidCardID(pnCardIDs[i])) ++nCount;
  }
  return nCount;
}

// The counts are added to, not cleared, so the caller supplies zeroed slots. A valid card whose
// value has no slot still counts in the return value, and so do wild cards set apart. Without
// RULE_OPTION_COUNT_WILD_APART, nWild is 0 and wild cards are counted under their own values.
int CCardRule::CountCardValues(const int* pnCardIDs, int nLength, int* pnCounts, int nSize, int& nWild) {
  const int nSlots = std::min(nSize, CARD_VALUE_COUNT);
  const bool bWildApart = (m_dwOptions & RULE_OPTION_COUNT_WILD_APART) != 0;
  auto countValue = [&](int nCardID) {
    const int nValue = RuleCardValue(nCardID);
    if (nValue >= 0 && nValue < nSlots) ++pnCounts[nValue];
  };
  nWild = 0;
  int nValid = 0;
  for (int i = 0; i < nLength; ++i) {
    const int nCardID = pnCardIDs[i];
    if (!IsValidCardID(nCardID)) continue;
    ++nValid;
    if (bWildApart && IsWildCard(nCardID)) {
      ++nWild;
    } else {
      countValue(nCardID);
    }
  }
  // A selection of wild cards only stands for itself.
  if (nValid > 0 && nWild == nValid) {
    // The first pass put none of these cards in the counts, so they are now counted under their
    // own values. nWild must drop to 0 with that, or the same cards would serve twice: once by
    // value and once as fillers.
    for (int i = 0; i < nLength; ++i) {
      if (IsValidCardID(pnCardIDs[i])) countValue(pnCardIDs[i]);
    }
    nWild = 0;
  }
  return nValid;
}

BOOL CCardRule::GetUniteDetails(int, const int* pnCardIDs, int nLength, UNITE_DETAILS& details, int nTypeMask) {
  using AddOperation = BOOL (CCardRule::*)(const int*, int, int, UNITE_DETAILS&);
  struct ADD_STEP {
    int nType;
    AddOperation pfnAdd;
  };
  // The order in which readings are recorded.
  static constexpr ADD_STEP steps[] = {
      {UNITE_SINGLE, &CCardRule::AddSingle},
      {UNITE_PAIR, &CCardRule::AddPair},
      {UNITE_TRIPLE, &CCardRule::AddTriple},
      {UNITE_TRIPLE_PAIR, &CCardRule::AddTripleWithPair},
      {UNITE_STRAIGHT, &CCardRule::AddStraight},
      {UNITE_PAIR_STRAIGHT, &CCardRule::AddPairStraight},
      {UNITE_TRIPLE_STRAIGHT, &CCardRule::AddTripleStraight},
      {UNITE_TRIPLE_STRAIGHT_PAIRS, &CCardRule::AddTripleStraightWithPairs},
      {UNITE_BOMB, &CCardRule::AddBomb},
      {UNITE_STRAIGHT_FLUSH, &CCardRule::AddStraightFlush},
      {UNITE_BIG_BOMB, &CCardRule::AddBigBomb},
      {UNITE_FOUR_KINGS, &CCardRule::AddFourKings},
      {UNITE_FREE, &CCardRule::AddFreeUnite},
  };
  // The count leaves out padding and invalid ids. Each step compares it with the size of its own
  // type, which is what makes a recorded reading use up the whole selection.
  const int nCount = GetCardCount(pnCardIDs, nLength);
  for (const ADD_STEP& step : steps) {
    // Calling a virtual function through a member pointer still reaches the override of a derived
    // class, so a game can replace a single step without touching the table. The steps' results
    // are ignored because the record count tells the outcome. Records are appended, so details
    // must come in with nUniteCount at 0 for the answer to concern this selection alone.
    if (nTypeMask & step.nType) (this->*step.pfnAdd)(pnCardIDs, nLength, nCount, details);
  }
  return details.nUniteCount > 0 ? TRUE : FALSE;
}

template <typename Search>
BOOL CCardRule::AddCounted(const int* pnCardIDs, int nLength, UNITE_DETAILS& details, BOOL bRepeat,
                           Search search) {
  if (nLength <= 0 || details.nUniteCount < 0 || details.nUniteCount >= UNITE_DETAILS_MAX) return FALSE;
  int nCounts[CARD_VALUE_COUNT] = {};
  int nWild = 0;
  CountCardValues(pnCardIDs, nLength, nCounts, CARD_VALUE_COUNT, nWild);
  // The next free record serves as the working space. It is zeroed so that the first search has
  // nothing to beat, and it becomes part of the result only when nUniteCount is raised at the end.
  // A failed search leaves the count alone.
  CARD_UNITE& unite = details.stUnites[details.nUniteCount];
  unite = CARD_UNITE{};
  if (!search(nCounts, nWild, unite)) return FALSE;
  // Beat each reading found with a stronger one of the same cards, so the
  // record ends with the strongest.
  if (bRepeat) {
    // Each success stores a value above the one it had to beat, so the loop ends. A failing search
    // leaves unite untouched, which keeps the last success. Every search used here must therefore
    // store the same value that it compared, or this could spin forever.
    while (search(nCounts, nWild, unite)) {
    }
  }
  ++details.nUniteCount;
  return TRUE;
}

BOOL CCardRule::AddSingle(const int* pnCardIDs, int nLength, int nCount, UNITE_DETAILS& details) {
  if (nLength <= 0 || details.nUniteCount < 0 || details.nUniteCount >= UNITE_DETAILS_MAX) return FALSE;
  // The card has to be the first entry, because FindSingle stops at the first negative id and
  // would not reach a card behind padding.
  if (nCount != 1 || !IsValidCardID(pnCardIDs[0])) return FALSE;
  CARD_UNITE& unite = details.stUnites[details.nUniteCount];
  unite = CARD_UNITE{};
  if (!FindSingle(pnCardIDs, nLength, unite)) return FALSE;
  ++details.nUniteCount;
  return TRUE;
}

BOOL CCardRule::AddPair(const int* pnCardIDs, int nLength, int nCount, UNITE_DETAILS& details) {
  // The search builds exactly two cards, so with exactly two valid cards in the selection a hit
  // uses both. The other fixed-size operations rest on the same reasoning.
  if (nCount != 2) return FALSE;
  return AddCounted(pnCardIDs, nLength, details, TRUE, [&](const int* pnCounts, int nWild, CARD_UNITE& unite) {
    return FindPair(pnCardIDs, nLength, pnCounts, CARD_VALUE_COUNT, nWild, unite);
  });
}

BOOL CCardRule::AddTriple(const int* pnCardIDs, int nLength, int nCount, UNITE_DETAILS& details) {
  if (nCount != 3) return FALSE;
  return AddCounted(pnCardIDs, nLength, details, FALSE, [&](const int* pnCounts, int nWild, CARD_UNITE& unite) {
    return FindTriple(pnCardIDs, nLength, pnCounts, CARD_VALUE_COUNT, nWild, unite);
  });
}

BOOL CCardRule::AddTripleWithPair(const int* pnCardIDs, int nLength, int nCount, UNITE_DETAILS& details) {
  if (nCount != 5) return FALSE;
  // The repeat matters when a wild card can go either way. Two cards of rank 4, two of rank 7 and
  // one wild card first give triple 4 with pair 7, worth 40007; the next search finds triple 7
  // with pair 4, worth 70004, and that one is recorded.
  return AddCounted(pnCardIDs, nLength, details, TRUE, [&](const int* pnCounts, int nWild, CARD_UNITE& unite) {
    return FindTripleWithPair(pnCardIDs, nLength, pnCounts, CARD_VALUE_COUNT, nWild, unite);
  });
}

BOOL CCardRule::AddStraight(const int* pnCardIDs, int nLength, int nCount, UNITE_DETAILS& details) {
  if (nCount != 5) return FALSE;
  // Repeated because wild cards may fit several starts. Cards of values 4, 5 and 6 with two wild
  // cards give starts 2, 3 and 4 in turn, worth 102, 103 and 104, and the record ends at 104.
  return AddCounted(pnCardIDs, nLength, details, TRUE, [&](const int* pnCounts, int nWild, CARD_UNITE& unite) {
    return FindStraight(pnCardIDs, nLength, pnCounts, CARD_VALUE_COUNT, nWild, 5, unite);
  });
}

BOOL CCardRule::AddPairStraight(const int* pnCardIDs, int nLength, int nCount, UNITE_DETAILS& details) {
  if (nCount < 4 || nCount % 2 != 0) return FALSE;
  // The search runs once, so the lowest start that fits is recorded. Two cards of value 5 with two
  // wild cards give the run of values 4 and 5, worth 2004.
  return AddCounted(pnCardIDs, nLength, details, FALSE, [&](const int* pnCounts, int nWild, CARD_UNITE& unite) {
    return FindPairStraight(pnCardIDs, nLength, pnCounts, CARD_VALUE_COUNT, nWild, nCount / 2, unite);
  });
}

BOOL CCardRule::AddTripleStraight(const int* pnCardIDs, int nLength, int nCount, UNITE_DETAILS& details) {
  if (nCount < 6 || nCount % 3 != 0) return FALSE;
  return AddCounted(pnCardIDs, nLength, details, FALSE, [&](const int* pnCounts, int nWild, CARD_UNITE& unite) {
    return FindTripleStraight(pnCardIDs, nLength, pnCounts, CARD_VALUE_COUNT, nWild, nCount / 3, unite);
  });
}

BOOL CCardRule::AddTripleStraightWithPairs(const int* pnCardIDs, int nLength, int nCount, UNITE_DETAILS& details) {
  // Each step takes a triple and a pair, five cards, and two steps are the least: 10 cards make 2
  // steps, 15 make 3.
  if (nCount < 10 || nCount % 5 != 0) return FALSE;
  return AddCounted(pnCardIDs, nLength, details, FALSE, [&](const int* pnCounts, int nWild, CARD_UNITE& unite) {
    return FindTripleStraightWithPairs(pnCardIDs, nLength, pnCounts, CARD_VALUE_COUNT, nWild, nCount / 5, unite);
  });
}

BOOL CCardRule::AddBomb(const int* pnCardIDs, int nLength, int nCount, UNITE_DETAILS& details) {
  if (nCount < 4) return FALSE;
  // Passing nCount on asks for one value that covers the whole selection. Six to eight equal cards
  // can be recorded twice, here and by AddBigBomb, when the type mask holds both types.
  return AddCounted(pnCardIDs, nLength, details, FALSE, [&](const int* pnCounts, int nWild, CARD_UNITE& unite) {
    return FindBomb(pnCardIDs, nLength, pnCounts, CARD_VALUE_COUNT, nWild, nCount, unite);
  });
}

BOOL CCardRule::AddStraightFlush(const int* pnCardIDs, int nLength, int nCount, UNITE_DETAILS& details) {
  if (nCount != 5) return FALSE;
  // With the 2, 3, 4 and 5 of one suit and a wild card, the first search gives the ace-low run
  // worth 100. The repeat then has 100 to beat, which shuts out the ace-low run, and finds the run
  // from value 1 worth 101.
  return AddCounted(pnCardIDs, nLength, details, TRUE, [&](const int* pnCounts, int nWild, CARD_UNITE& unite) {
    return FindStraightFlush(pnCardIDs, nLength, pnCounts, CARD_VALUE_COUNT, nWild, 5, unite);
  });
}

BOOL CCardRule::AddBigBomb(const int* pnCardIDs, int nLength, int nCount, UNITE_DETAILS& details) {
  if (nCount < 6 || nCount > 8) return FALSE;
  return AddCounted(pnCardIDs, nLength, details, FALSE, [&](const int* pnCounts, int nWild, CARD_UNITE& unite) {
    return FindBigBomb(pnCardIDs, nLength, pnCounts, CARD_VALUE_COUNT, nWild, nCount, unite);
  });
}

BOOL CCardRule::AddFourKings(const int* pnCardIDs, int nLength, int nCount, UNITE_DETAILS& details) {
  if (nCount != 4) return FALSE;
  return AddCounted(pnCardIDs, nLength, details, FALSE, [&](const int* pnCounts, int nWild, CARD_UNITE& unite) {
    return FindFourKings(pnCardIDs, nLength, pnCounts, CARD_VALUE_COUNT, nWild, unite);
  });
}

BOOL CCardRule::AddFreeUnite(const int* pnCardIDs, int nLength, int nCount, UNITE_DETAILS& details) {
  // Any selection qualifies, an empty one included, as long as it fits one
  // record.
  if (details.nUniteCount < 0 || details.nUniteCount >= UNITE_DETAILS_MAX) return FALSE;
  if (nCount < 0 || nCount > UNITE_MAX_CARDS) return FALSE;
  // Built in a local record and copied only once complete, so a refusal leaves details as they
  // were.
  CARD_UNITE unite = {};
  unite.nType = UNITE_FREE;
  unite.nTypeMask = UNITE_MASK_ALL;
  unite.nValue = 1;
  unite.nCardCount = nCount;
  std::fill(std::begin(unite.nCardIDs), std::end(unite.nCardIDs), -1);
  // The cards as they stand, in the order of the selection; padding and
  // invalid entries are no cards.
  int nTaken = 0;
  for (int i = 0; i < nLength && nTaken < nCount; ++i) {
    if (IsValidCardID(pnCardIDs[i])) unite.nCardIDs[nTaken++] = pnCardIDs[i];
  }
  // Falls short only when nCount is more than the number of valid ids in the list.
  if (nTaken != nCount) return FALSE;
  details.stUnites[details.nUniteCount++] = unite;
  return TRUE;
}

// ---- Value searches.

int CCardRule::FindWeakestValue(const int* pnCounts, int nSize, int nNeed, int nWild, int nBeat) {
  const int nMainValue = GetMainValue();
  // The bonus makes a larger group outrank a smaller one whatever its rank: six cards add 20000.
  // It is the same for every value in one search, so the smallest rank alone decides below.
  const int nBonus = nNeed > 4 ? 10000 * (nNeed - 4) : 0;
  const int nSlots = std::min(nSize, CARD_VALUE_COUNT);
  int nFound = -1;
  int nFoundRank = 0;
  for (int v = 0; v < nSlots; ++v) {
    // At least one card of the value itself is required, so a group made of wild cards alone is
    // never proposed.
    if (pnCounts[v] <= 0 || pnCounts[v] + nWild < nNeed) continue;
    const int nRank = RuleValueRank(v, nMainValue);
    if (!Above(nRank + nBonus, nBeat)) continue;
    if (nFound < 0 || nRank < nFoundRank) {
      nFound = v;
      nFoundRank = nRank;
    }
  }
  return nFound;
}

int CCardRule::FindStrongestValue(const int* pnCounts, int nSize, int nNeed, int nWild) {
  const int nMainValue = GetMainValue();
  const int nSlots = std::min(nSize, CARD_VALUE_COUNT);
  int nFound = -1;
  int nFoundRank = 0;
  for (int v = 0; v < nSlots; ++v) {
    if (pnCounts[v] <= 0 || pnCounts[v] + nWild < nNeed) continue;
    const int nRank = RuleValueRank(v, nMainValue);
    if (nFound < 0 || nRank > nFoundRank) {
      nFound = v;
      nFoundRank = nRank;
    }
  }
  return nFound;
}

// One card of the value is enough, and wild cards play no part.
int CCardRule::FindValueAbove(const int* pnCounts, int nSize, int nBeat) {
  const int nMainValue = GetMainValue();
  const int nSlots = std::min(nSize, CARD_VALUE_COUNT);
  int nFound = -1;
  int nFoundRank = 0;
  for (int v = 0; v < nSlots; ++v) {
    if (pnCounts[v] <= 0) continue;
    const int nRank = RuleValueRank(v, nMainValue);
    if (!Above(nRank, nBeat)) continue;
    if (nFound < 0 || nRank < nFoundRank) {
      nFound = v;
      nFoundRank = nRank;
    }
  }
  return nFound;
}

int CCardRule::TakeStrongestValue(int* pnCounts, int nSize, int nNeed, int& nWild) {
  const int nValue = FindStrongestValue(pnCounts, nSize, nNeed, nWild);
  if (nValue < 0) return -1;
  // The value's own cards go first and wild ones fill the gap. Needing 3 with 2 held and 2 wild
  // leaves 0 held and 1 wild. FindStrongestValue has checked that the two together suffice, so
  // nWild cannot go below zero. On -1 both stay unchanged.
  if (pnCounts[nValue] >= nNeed) {
    pnCounts[nValue] -= nNeed;
  } else {
    nWild -= nNeed - pnCounts[nValue];
    pnCounts[nValue] = 0;
  }
  return nValue;
}

BOOL CCardRule::FindTripleAndPairValues(const int* pnCounts, int nSize, int nTripleSize, int nPairSize, int nWild,
                                        int nBeat, int& nTripleValue, int& nPairValue) {
  return FindTripleAndPairValuesFrom(pnCounts, nSize, nTripleSize, nPairSize, nWild, nBeat, FALSE, nTripleValue,
                                     nPairValue);
}

BOOL CCardRule::FindTripleAndPairValuesFrom(const int* pnCounts, int nSize, int nTripleSize, int nPairSize,
                                            int nWild, int nBeat, BOOL bPairFromWild, int& nTripleValue,
                                            int& nPairValue) {
  // Tries each triple value with each pair value and keeps the smallest sum above nBeat. The two
  // outputs are written only on a hit, and on equal sums the pair of values met first stays.
  const int nMainValue = GetMainValue();
  const int nSlots = std::min(nSize, CARD_VALUE_COUNT);
  int nRanks[CARD_VALUE_COUNT];
  for (int v = 0; v < nSlots; ++v) nRanks[v] = RuleValueRank(v, nMainValue);
  bool bFound = false;
  int nFoundValue = 0;
  for (int t = 0; t < nSlots; ++t) {
    if (pnCounts[t] <= 0 || pnCounts[t] + nWild < nTripleSize) continue;
    // No pair brings a weaker triple below what was found.
    if (bFound && nRanks[t] * 10000 >= nFoundValue) continue;
    // The triple takes its own cards first, then wild ones.
    const int nWildLeft = nWild - std::max(0, nTripleSize - pnCounts[t]);
    // What the triple leaves is all that the pair may use. With 2 cards of t and 2 wild, the
    // triple uses one wild card, so a pair of two needs at least one card of p.
    for (int p = 0; p < nSlots; ++p) {
      if (p == t || pnCounts[p] + nWildLeft < nPairSize) continue;
      if (pnCounts[p] <= 0 && !(bPairFromWild && nWildLeft >= 2)) continue;
      const int nValue = nRanks[t] * 10000 + nRanks[p];
      if (!Above(nValue, nBeat)) continue;
      if (!bFound || nValue < nFoundValue) {
        bFound = true;
        nFoundValue = nValue;
        nTripleValue = t;
        nPairValue = p;
      }
    }
  }
  return bFound ? TRUE : FALSE;
}

int CCardRule::SumWildCounts(const int* pnCounts, int nSize, int nExcept) {
  const int nSlots = std::min(nSize, CARD_VALUE_COUNT);
  int nSum = 0;
  for (int v = 0; v < nSlots; ++v) {
    if (v != nExcept && IsWildValue(v)) nSum += pnCounts[v];
  }
  return nSum;
}

int CCardRule::TakeCardsOfValue(int* pnDst, int nDstLength, int* pnSrc, int nSrcLength, int nValue, int nCount,
                                int nSuit) {
  // Entries already in pnDst stay in front, so several groups can be collected one after another.
  // The destination must be filled with -1 beforehand, since the first -1 marks where to append.
  int nStart = 0;
  while (nStart < nDstLength && pnDst[nStart] != -1) ++nStart;
  const int nRoom = std::min(nCount, nDstLength - nStart);
  int nTaken = 0;
  for (int i = 0; i < nSrcLength && nTaken < nRoom; ++i) {
    const int nCardID = pnSrc[i];
    // Cheapest tests first: most entries are padding or of another value.
    if (nCardID < 0 || RuleCardValue(nCardID) != nValue) continue;
    // The suit limits only the value's own cards. The second pass below ignores it, so a wild card
    // can stand in for a card of any suit.
    if (nSuit != -1 && RuleCardSuit(nCardID) != nSuit) continue;
    if (!IsValidCardID(nCardID) || IsWildCard(nCardID)) continue;
    pnDst[nStart + nTaken++] = nCardID;
    pnSrc[i] = -1;
  }
  for (int i = 0; i < nSrcLength && nTaken < nRoom; ++i) {
    const int nCardID = pnSrc[i];
    if (!IsValidCardID(nCardID) || !IsWildCard(nCardID)) continue;
    pnDst[nStart + nTaken++] = nCardID;
    pnSrc[i] = -1;
  }
  // Only the group just added is sorted; earlier groups keep their places. On a shortfall the
  // cards taken so far stay in pnDst and stay marked -1 in pnSrc, so callers should work on
  // copies, as BuildUnite does.
  if (nTaken == nCount) std::sort(pnDst + nStart, pnDst + nStart + nTaken);
  return nTaken;
}

// ---- Combination searches.

namespace {

// Builds a combination from its groups of cards, taken from a private copy
// of the id list. FALSE, and unite untouched, when the cards are not all
// there (counts that do not describe the list) or do not fit one record.
template <typename Rule>
BOOL BuildUnite(Rule& rule, const int* pnCardIDs, int nLength, int nType, int nTypeMask, int nValue,
                const TAKE* pTakes, int nTakeCount, int nSuit, CARD_UNITE& unite) {
  int nTotal = 0;
  for (int i = 0; i < nTakeCount; ++i) nTotal += pTakes[i].nCount;
  // Checked before anything is taken: a combination larger than one record is refused whole, not
  // cut short.
  if (nTotal <= 0 || nTotal > UNITE_MAX_CARDS) return FALSE;
  CARD_UNITE found = {};
  found.nType = nType;
  found.nTypeMask = nTypeMask;
  found.nValue = nValue;
  found.nCardCount = nTotal;
  std::fill(std::begin(found.nCardIDs), std::end(found.nCardIDs), -1);
  // TakeCardsOfValue overwrites the entries it takes with -1. Sharing one copy among all groups
  // keeps an id from being used twice, while the caller's list stays as it was.
  CardIdScratch scratch(pnCardIDs, nLength);
  for (int i = 0; i < nTakeCount; ++i) {
    const int nTaken = rule.TakeCardsOfValue(found.nCardIDs, UNITE_MAX_CARDS, scratch.IDs(), scratch.Length(),
                                             pTakes[i].nValue, pTakes[i].nCount, nSuit);
    if (nTaken != pTakes[i].nCount) return FALSE;
  }
  unite = found;
  return TRUE;
}

}  // namespace

BOOL CCardRule::FindSingle(const int* pnCardIDs, int nLength, CARD_UNITE& unite) {
  if (nLength <= 0) return FALSE;
  const int nMainValue = GetMainValue();
  int nFound = -1;
  int nFoundRank = 0;
  // A negative id ends the list here, while other searches skip it, so the cards must be packed at
  // the front.
  for (int i = 0; i < nLength && pnCardIDs[i] >= 0; ++i) {
    if (!IsValidCardID(pnCardIDs[i])) continue;
    const int nRank = RuleCardRank(pnCardIDs[i], nMainValue);
    // The value is compared without looking at unite's type. The caller must pass a single or a
    // zeroed record; a record of another type would set a meaningless threshold. FindPair,
    // FindTriple and FindTripleWithPair rely on the same rule.
    if (!Above(nRank, unite.nValue)) continue;
    if (nFound < 0 || nRank < nFoundRank) {
      nFound = pnCardIDs[i];
      nFoundRank = nRank;
    }
  }
  if (nFound < 0) return FALSE;
  unite = CARD_UNITE{};
  unite.nType = UNITE_SINGLE;
  unite.nTypeMask = UNITE_SINGLE;
  unite.nValue = nFoundRank;
  unite.nCardCount = 1;
  std::fill(std::begin(unite.nCardIDs), std::end(unite.nCardIDs), -1);
  unite.nCardIDs[0] = nFound;
  return TRUE;
}

BOOL CCardRule::FindPair(const int* pnCardIDs, int nLength, const int* pnCounts, int nSize, int nWild,
                         CARD_UNITE& unite) {
  if (nLength <= 0 || nSize <= 0) return FALSE;
  const int nValue = FindWeakestValue(pnCounts, nSize, 2, nWild, unite.nValue);
  if (nValue < 0) return FALSE;
  const TAKE take = {nValue, 2};
  return BuildUnite(*this, pnCardIDs, nLength, UNITE_PAIR, UNITE_PAIR, RuleValueRank(nValue, GetMainValue()), &take, 1, -1, unite);
}

BOOL CCardRule::FindTriple(const int* pnCardIDs, int nLength, const int* pnCounts, int nSize, int nWild,
                           CARD_UNITE& unite) {
  if (nLength <= 0 || nSize <= 0) return FALSE;
  const int nValue = FindWeakestValue(pnCounts, nSize, 3, nWild, unite.nValue);
  if (nValue < 0) return FALSE;
  const TAKE take = {nValue, 3};
  return BuildUnite(*this, pnCardIDs, nLength, UNITE_TRIPLE, UNITE_TRIPLE, RuleValueRank(nValue, GetMainValue()), &take, 1, -1, unite);
}

namespace {

// The bomb and the big bomb: the weakest value with nCount cards, or, with
// nCount 0, of the first size from nFirstSize to nLastSize that has one.
template <typename Rule>
BOOL FindSameValue(Rule& rule, const int* pnCardIDs, int nLength, const int* pnCounts, int nSize, int nWild,
                   int nCount, int nFirstSize, int nLastSize, int nType, int nTypeMask, CARD_UNITE& unite) {
  if (nLength <= 0 || nSize <= 0) return FALSE;
  // A record of another type sets no threshold here; whether this type may answer it at all is
  // left to the type masks in IsBiggerUnite.
  const int nBeat = unite.nType == nType ? unite.nValue : 0;
  if (nCount > 0) {
    nFirstSize = nCount;
    nLastSize = nCount;
  }
  // Sizes are tried upwards and the first hit is the weakest. Against a four-card bomb of rank 9,
  // five cards of rank 3 fail as four, since 3 is not above 9, but pass as five with 10003.
  for (int nNeed = nFirstSize; nNeed <= nLastSize; ++nNeed) {
    const int nValue = rule.FindWeakestValue(pnCounts, nSize, nNeed, nWild, nBeat);
    if (nValue < 0) continue;
    const TAKE take = {nValue, nNeed};
    // Must agree with the rank and bonus that FindWeakestValue compares. Sizes start at 4, so the
    // bonus is 0 for four cards and 10000 more for each further card.
    const int nUniteValue = RuleValueRank(nValue, rule.GetMainValue()) + 10000 * (nNeed - 4);
    return BuildUnite(rule, pnCardIDs, nLength, nType, nTypeMask, nUniteValue, &take, 1, -1, unite);
  }
  return FALSE;
}

}  // namespace

BOOL CCardRule::FindBomb(const int* pnCardIDs, int nLength, const int* pnCounts, int nSize, int nWild, int nCount,
                         CARD_UNITE& unite) {
  // With nCount 0 the sizes stop at four cards per deck, for example 8 with two decks, even if
  // wild cards could make a longer bomb.
  return FindSameValue(*this, pnCardIDs, nLength, pnCounts, nSize, nWild, nCount, 4, 4 * m_nDeckCount, UNITE_BOMB,
                       UNITE_MASK_BOMB, unite);
}

BOOL CCardRule::FindBigBomb(const int* pnCardIDs, int nLength, const int* pnCounts, int nSize, int nWild,
                            int nCount, CARD_UNITE& unite) {
  return FindSameValue(*this, pnCardIDs, nLength, pnCounts, nSize, nWild, nCount, 6, 10, UNITE_BIG_BOMB, 0, unite);
}

BOOL CCardRule::FindTripleWithPair(const int* pnCardIDs, int nLength, const int* pnCounts, int nSize, int nWild,
                                   CARD_UNITE& unite) {
  if (nLength <= 0 || nSize <= 0) return FALSE;
  int nTripleValue = -1;
  int nPairValue = -1;
  if (!FindTripleAndPairValues(pnCounts, nSize, 3, 2, nWild, unite.nValue, nTripleValue, nPairValue)) return FALSE;
  const TAKE takes[] = {{nTripleValue, 3}, {nPairValue, 2}};
  const int nMainValue = GetMainValue();
  // The same formula by which FindTripleAndPairValues chose the pair of values. If the two
  // differed, the repeat in AddCounted could fail to advance.
  const int nValue = RuleValueRank(nTripleValue, nMainValue) * 10000 + RuleValueRank(nPairValue, nMainValue);
  return BuildUnite(*this, pnCardIDs, nLength, UNITE_TRIPLE_PAIR, UNITE_TRIPLE_PAIR, nValue, takes, 2, -1, unite);
}

// Runs start at value 2 (the 3): the 2 never joins a plain run, and the
// highest run ends at value 13, the ace. A run's value is its start plus a
// bonus that grows with its length, so a longer run of another length is
// never compared by start alone.
BOOL CCardRule::FindRun(const int* pnCardIDs, int nLength, const int* pnCounts, int nSize, int nWild, int nType,
                        int nPerValue, int nSteps, CARD_UNITE& unite) {
  if (nLength <= 0 || nSize <= 0) return FALSE;
  const int nCardCount = nPerValue * nSteps;
  int nBeat = 0;
  if (unite.nType == nType) {
    // Runs of one type compare only at equal length, so a run of another length cannot be answered
    // and the search gives up at once.
    if (unite.nCardCount != nCardCount) return FALSE;
    nBeat = unite.nValue;
  }
  // Straights have one length, so a flat bonus does. The others get 1000 per step: three steps
  // from value 4 are worth 3004, above every two-step run, whose highest start of 12 gives 2012.
  const int nBonus = nType == UNITE_STRAIGHT ? 100 : 1000 * nSteps;
  for (int nStart = 2; nStart <= 14 - nSteps; ++nStart) {
    int nMissing = 0;
    for (int v = nStart; v < nStart + nSteps; ++v) nMissing += std::max(0, nPerValue - CountAt(pnCounts, nSize, v));
    // Wild cards must cover every gap in the run. The value grows with the start, so the first
    // start that passes is the weakest answer and the loop ends there.
    if (nMissing > nWild || !Above(nStart + nBonus, nBeat)) continue;
    TAKE takes[CARD_VALUE_COUNT];
    for (int j = 0; j < nSteps; ++j) takes[j] = {nStart + j, nPerValue};
    return BuildUnite(*this, pnCardIDs, nLength, nType, nType, nStart + nBonus, takes, nSteps, -1, unite);
  }
  return FALSE;
}

BOOL CCardRule::FindStraight(const int* pnCardIDs, int nLength, const int* pnCounts, int nSize, int nWild,
                             int nCount, CARD_UNITE& unite) {
  if (nCount != 5) return FALSE;
  return FindRun(pnCardIDs, nLength, pnCounts, nSize, nWild, UNITE_STRAIGHT, 1, nCount, unite);
}

BOOL CCardRule::FindPairStraight(const int* pnCardIDs, int nLength, const int* pnCounts, int nSize, int nWild,
                                 int nSteps, CARD_UNITE& unite) {
  if (nSteps < 2) return FALSE;
  return FindRun(pnCardIDs, nLength, pnCounts, nSize, nWild, UNITE_PAIR_STRAIGHT, 2, nSteps, unite);
}

BOOL CCardRule::FindTripleStraight(const int* pnCardIDs, int nLength, const int* pnCounts, int nSize, int nWild,
                                   int nSteps, CARD_UNITE& unite) {
  if (nSteps < 2) return FALSE;
  return FindRun(pnCardIDs, nLength, pnCounts, nSize, nWild, UNITE_TRIPLE_STRAIGHT, 3, nSteps, unite);
}

BOOL CCardRule::FindTripleStraightWithPairs(const int* pnCardIDs, int nLength, const int* pnCounts, int nSize,
                                            int nWild, int nSteps, CARD_UNITE& unite) {
  if (nLength <= 0 || nSize <= 0 || nSteps < 2) return FALSE;
  int nBeat = 0;
  if (unite.nType == UNITE_TRIPLE_STRAIGHT_PAIRS) {
    if (unite.nCardCount != 5 * nSteps) return FALSE;
    nBeat = unite.nValue;
  }
  // Scanning triple starts, then pair starts, upwards meets the values in
  // rising order: the first that beats is the weakest.
  for (int nTripleStart = 2; nTripleStart <= 14 - nSteps; ++nTripleStart) {
    // A fresh copy for each triple start, since the triples are subtracted from it. Pairs may then
    // overlap the triples' values, but only with cards left over: five cards of one value serve a
    // triple and a pair.
    int nLeft[CARD_VALUE_COUNT];
    for (int v = 0; v < CARD_VALUE_COUNT; ++v) nLeft[v] = CountAt(pnCounts, nSize, v);
    int nWildLeft = nWild;
    for (int v = nTripleStart; v < nTripleStart + nSteps; ++v) {
      const int nShort = std::max(0, 3 - nLeft[v]);
      nLeft[v] = std::max(0, nLeft[v] - 3);
      nWildLeft -= nShort;
    }
    if (nWildLeft < 0) continue;
    for (int nPairStart = 2; nPairStart <= 14 - nSteps; ++nPairStart) {
      int nMissing = 0;
      for (int v = nPairStart; v < nPairStart + nSteps; ++v) nMissing += std::max(0, 2 - nLeft[v]);
      // The step count weighs most, then the triples' start, then the pairs' start. Starts stay at
      // 12 or below, so the parts cannot run into each other: two steps with triples from 4 and
      // pairs from 7 are worth 20407.
      const int nValue = 10000 * nSteps + 100 * nTripleStart + nPairStart;
      if (nMissing > nWildLeft || !Above(nValue, nBeat)) continue;
      TAKE takes[2 * CARD_VALUE_COUNT];
      for (int j = 0; j < nSteps; ++j) {
        takes[2 * j] = {nTripleStart + j, 3};
        takes[2 * j + 1] = {nPairStart + j, 2};
      }
      return BuildUnite(*this, pnCardIDs, nLength, UNITE_TRIPLE_STRAIGHT_PAIRS, UNITE_TRIPLE_STRAIGHT_PAIRS, nValue,
                        takes, 2 * nSteps, -1, unite);
    }
  }
  return FALSE;
}

BOOL CCardRule::FindStraightFlush(const int* pnCardIDs, int nLength, const int*, int nSize, int nWild, int nCount,
                                  CARD_UNITE& unite) {
  // Values 1 to 13 allow at most thirteen cards in a row.
  if (nLength <= 0 || nSize <= 0 || nCount <= 0 || nCount > 13) return FALSE;
  const int nBeat = unite.nType == UNITE_STRAIGHT_FLUSH ? unite.nValue : 0;
  // Which values each suit holds, wild cards apart.
  bool bHeld[4][CARD_VALUE_COUNT] = {};
  for (int i = 0; i < nLength; ++i) {
    const int nCardID = pnCardIDs[i];
    if (!IsValidCardID(nCardID) || IsWildCard(nCardID)) continue;
    const int nSuit = RuleCardSuit(nCardID);
    const int nValue = RuleCardValue(nCardID);
    if (nSuit >= 0 && nSuit < 4 && nValue >= 0 && nValue < CARD_VALUE_COUNT) bHeld[nSuit][nValue] = true;
  }
  // The ace-low run ace-2-3-4-5, worth 100, counts only when nothing is to
  // be beaten.
  static constexpr int ACE_LOW_RUN[] = {13, 1, 2, 3, 4};
  int nFoundSuit = -1;
  int nFoundValue = 0;
  int nFoundStart = 0;  // 0 for the ace-low run
  for (int nSuit = 0; nSuit < 4; ++nSuit) {
    if (nCount == 5 && nBeat == 0) {
      int nMissing = 0;
      for (int v : ACE_LOW_RUN) nMissing += bHeld[nSuit][v] ? 0 : 1;
      // A later suit's ace-low run replaces a higher run found in an earlier suit, because 100 is
      // less than any value the loop below can give. On equal values the earlier suit stays.
      if (nMissing <= nWild && (nFoundSuit < 0 || 100 < nFoundValue)) {
        nFoundSuit = nSuit;
        nFoundValue = 100;
        nFoundStart = 0;
      }
    }
    // Unlike FindRun, runs here may start at value 1. With five cards the starts go from 1 to 9,
    // worth 101 to 109.
    for (int nStart = 1; nStart <= 14 - nCount; ++nStart) {
      int nMissing = 0;
      for (int v = nStart; v < nStart + nCount; ++v) nMissing += bHeld[nSuit][v] ? 0 : 1;
      const int nValue = nStart + 100;
      if (nMissing > nWild || !Above(nValue, nBeat)) continue;
      if (nFoundSuit < 0 || nValue < nFoundValue) {
        nFoundSuit = nSuit;
        nFoundValue = nValue;
        nFoundStart = nStart;
      }
      break;  // later starts of this suit are worth more
    }
  }
  if (nFoundSuit < 0) return FALSE;
  TAKE takes[CARD_VALUE_COUNT];
  for (int j = 0; j < nCount; ++j) takes[j] = {nFoundStart == 0 ? ACE_LOW_RUN[j] : nFoundStart + j, 1};
  // The chosen suit is passed on, so only wild cards can come from elsewhere. The mask is 0: under
  // IsBiggerUnite such a record beats only a prev of type 0, and a game that ranks it otherwise
  // has to override the search or the comparison.
  return BuildUnite(*this, pnCardIDs, nLength, UNITE_STRAIGHT_FLUSH, 0, nFoundValue, takes, nCount, nFoundSuit,
                    unite);
}

BOOL CCardRule::FindFourKings(const int* pnCardIDs, int nLength, const int* pnCounts, int nSize, int,
                              CARD_UNITE& unite) {
  if (nLength <= 0 || nSize <= 0) return FALSE;
  // The value is fixed at 1, so nothing of this type can beat a four kings record that is already
  // there.
  if (unite.nType == UNITE_FOUR_KINGS && unite.nValue != 0) return FALSE;
  // The counts must be exact: a third small joker in the hand makes the search fail. Wild cards
  // cannot stand in for a joker, which is why their number is not read.
  if (CountAt(pnCounts, nSize, CARD_VALUE_SMALL_JOKER) != 2 || CountAt(pnCounts, nSize, CARD_VALUE_BIG_JOKER) != 2) {
    return FALSE;
  }
  const TAKE takes[] = {{CARD_VALUE_SMALL_JOKER, 2}, {CARD_VALUE_BIG_JOKER, 2}};
  return BuildUnite(*this, pnCardIDs, nLength, UNITE_FOUR_KINGS, UNITE_MASK_ALL, 1, takes, 2, -1, unite);
}
