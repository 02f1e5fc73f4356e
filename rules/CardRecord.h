// CARD_RECORD: one card of a dealt deck as the game table keeps it in its
// game-info block, 32 bytes. The table status record carries the same
// records to the seats, so the layout is part of the wire format.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>

// nState values.
inline constexpr int32_t CARD_STATE_NOT_DEALT = 0;
inline constexpr int32_t CARD_STATE_IN_HAND = 1;
inline constexpr int32_t CARD_STATE_THROWN = 2;   // on the table, in the current trick
inline constexpr int32_t CARD_STATE_RETIRED = 3;  // played out, or a caught chair's hand

struct CARD_RECORD {
  int32_t nCardID;
  int32_t nValue;
  int32_t nSuit;
  int32_t nFace;
  int32_t nState;
  int32_t nChairNO;   // owner, -1 before the deal
  // The order in the shuffled deck when built, 0 when dealt, then the card's
  // place within its throw.
  int32_t nPosition;
  // The card count of the throw the card belongs to; in a table status
  // record, the owner's card count.
  int32_t nExtra;
};
static_assert(sizeof(CARD_RECORD) == 32);
static_assert(offsetof(CARD_RECORD, nState) == 16);
static_assert(offsetof(CARD_RECORD, nChairNO) == 20);
static_assert(offsetof(CARD_RECORD, nPosition) == 24);
static_assert(offsetof(CARD_RECORD, nExtra) == 28);
