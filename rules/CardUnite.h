// CARD_UNITE: one combination of cards, the unit of every throw. The rule
// classes, the card views and the server exchange it (inside the throw record
// and the game-info block), so its 272-byte layout is fixed.
//
// nType is one of the UNITE_ bits below (0 = none). nTypeMask is the set of
// types the combination may beat: a combination beats another when its mask
// holds the other's type and, for the same type, its nValue is higher,
// compared as an unsigned 32-bit number.
#pragma once

#include <cstddef>

#include "platform/WinTypes.h"

inline constexpr int UNITE_MAX_CARDS = 64;

struct CARD_UNITE {
  int32_t nType;
  int32_t nTypeMask;
  int32_t nValue;
  int32_t nCardCount;
  // The cards of the combination first, then -1.
  int32_t nCardIDs[UNITE_MAX_CARDS];
};
static_assert(sizeof(CARD_UNITE) == 272);
static_assert(offsetof(CARD_UNITE, nType) == 0);
static_assert(offsetof(CARD_UNITE, nTypeMask) == 4);
static_assert(offsetof(CARD_UNITE, nValue) == 8);
static_assert(offsetof(CARD_UNITE, nCardCount) == 12);
static_assert(offsetof(CARD_UNITE, nCardIDs) == 16);

// Combination types, with their cards and their nValue. "rank" is the rank
// order of the card functions with the rule's main value; "start" is the
// lowest value of a run, taken as it is (no main value).
// Single card: rank.
inline constexpr int UNITE_SINGLE = 0x1;
// Two of a value: rank. In the game table, any number of cards of one face.
inline constexpr int UNITE_PAIR = 0x2;
// Three of a value: rank.
inline constexpr int UNITE_TRIPLE = 0x4;
// Three of one value and two of another: triple rank x 10000 + pair rank.
inline constexpr int UNITE_TRIPLE_PAIR = 0x20;
// Five consecutive values: start + 100.
inline constexpr int UNITE_STRAIGHT = 0x40;
// k >= 2 consecutive pairs: start + 1000 k.
inline constexpr int UNITE_PAIR_STRAIGHT = 0x100;
// k >= 2 consecutive triples: start + 1000 k.
inline constexpr int UNITE_TRIPLE_STRAIGHT = 0x200;
// k >= 2 consecutive triples and k consecutive pairs:
// 10000 k + 100 x triple start + pair start.
inline constexpr int UNITE_TRIPLE_STRAIGHT_PAIRS = 0x400;
// n >= 4 of a value: rank + 10000 (n - 4), so each card over four outweighs
// any rank.
inline constexpr int UNITE_BOMB = 0x1000;
// Five consecutive values of one suit: start + 100; the run ace-2-3-4-5 has
// 100. Its mask is 0 and no mask holds its bit: it beats nothing and nothing
// beats it.
inline constexpr int UNITE_STRAIGHT_FLUSH = 0x4000;
// 6 to 10 of a value: rank + 10000 (n - 4); mask 0 like the straight flush.
inline constexpr int UNITE_BIG_BOMB = 0x8000;
// Two small and two big jokers: 1.
inline constexpr int UNITE_FOUR_KINGS = 0x80000;
// Any cards, taken as they are: 1.
inline constexpr int UNITE_FREE = 0x10000000;

// What a bomb beats: every basic type and other bombs.
inline constexpr int UNITE_MASK_BOMB = UNITE_SINGLE | UNITE_PAIR | UNITE_TRIPLE | UNITE_TRIPLE_PAIR |
                                         UNITE_STRAIGHT | UNITE_PAIR_STRAIGHT | UNITE_TRIPLE_STRAIGHT |
                                         UNITE_TRIPLE_STRAIGHT_PAIRS | UNITE_BOMB;
// What four kings and a free unite beat; also the card views' analysis mask,
// so they never look for straight flushes, big bombs or free unites.
inline constexpr int UNITE_MASK_ALL = UNITE_MASK_BOMB | UNITE_FOUR_KINGS;
static_assert(UNITE_MASK_BOMB == 5991);
static_assert(UNITE_MASK_ALL == 530279);
