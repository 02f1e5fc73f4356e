// UNITE_DETAILS: the readings of one selection of cards, as an analysis
// records them. Every record of one analysis uses all the selected cards, so
// they share one nCardCount. The caller zeroes the whole record first; a
// reading is added only while nUniteCount is below UNITE_DETAILS_MAX.
#pragma once

#include <cstddef>

#include "rules/CardUnite.h"

inline constexpr int UNITE_DETAILS_MAX = 5;

struct UNITE_DETAILS {
  CARD_UNITE stUnites[UNITE_DETAILS_MAX];
  int32_t nUniteCount;  // 0 to UNITE_DETAILS_MAX
};
static_assert(sizeof(UNITE_DETAILS) == 1364);
static_assert(offsetof(UNITE_DETAILS, stUnites) == 0);
static_assert(offsetof(UNITE_DETAILS, nUniteCount) == 1360);
