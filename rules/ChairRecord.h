// CHAIR_RECORD: the game table's per-chair turn record in its game-info
// block and table status, 36 bytes.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>

struct CHAIR_RECORD {
  int32_t nPassWait;      // seconds given to the chair when the turn reaches it after a pass
  int32_t nThrowWait;     // seconds for a throw
  int32_t nUsedSeconds;
  int32_t nCardCount;     // brought up to date when a status record is filled
  int32_t nAwayThrows;    // throws made while the chair was away
  int32_t nReserved[4];
};
static_assert(sizeof(CHAIR_RECORD) == 36);
static_assert(offsetof(CHAIR_RECORD, nThrowWait) == 4);
static_assert(offsetof(CHAIR_RECORD, nUsedSeconds) == 8);
static_assert(offsetof(CHAIR_RECORD, nCardCount) == 12);
static_assert(offsetof(CHAIR_RECORD, nAwayThrows) == 16);
