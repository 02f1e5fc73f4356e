// Card ids for the rule tests, written by face: 2 to 10, J = 11, Q = 12,
// K = 13, A = 14, and the jokers SJ and BJ. Repeated faces get distinct ids
// (the next suit, then the next deck), as a real selection has them.
#pragma once

#include <algorithm>
#include <array>
#include <initializer_list>
#include <vector>

#include "rules/CardUnite.h"

namespace cards {

inline constexpr int J = 11;
inline constexpr int Q = 12;
inline constexpr int K = 13;
inline constexpr int A = 14;
inline constexpr int SJ = 15;
inline constexpr int BJ = 16;

// The id of a face in a suit and deck.
inline int Id(int nFace, int nSuit = 0, int nDeck = 0) {
  if (nFace == SJ) return nDeck * 54 + 52;
  if (nFace == BJ) return nDeck * 54 + 53;
  return nDeck * 54 + nSuit * 13 + (nFace - 2);
}

// Distinct ids for a list of faces, in the order given.
inline std::vector<int> Ids(std::initializer_list<int> faces) {
  std::array<int, 17> used = {};
  std::vector<int> ids;
  for (int nFace : faces) {
    const int k = used[nFace]++;
    ids.push_back(nFace >= SJ ? Id(nFace, 0, k) : Id(nFace, k % 4, k / 4));
  }
  return ids;
}

// A 64-entry selection padded with -1.
using Selection = std::array<int, UNITE_MAX_CARDS>;

inline Selection Select(const std::vector<int>& ids) {
  Selection selection;
  selection.fill(-1);
  std::copy_n(ids.begin(), std::min<size_t>(ids.size(), selection.size()), selection.begin());
  return selection;
}

inline Selection Faces(std::initializer_list<int> faces) { return Select(Ids(faces)); }

// The cards of a combination, sorted, for comparing sets of cards.
inline std::vector<int> CardsOf(const CARD_UNITE& unite) {
  std::vector<int> ids;
  for (int i = 0; i < unite.nCardCount && i < UNITE_MAX_CARDS; ++i) ids.push_back(unite.nCardIDs[i]);
  return ids;
}

inline std::vector<int> Sorted(std::vector<int> ids) {
  std::sort(ids.begin(), ids.end());
  return ids;
}

}  // namespace cards
