// A chair's player as it was when the game started. Settlement reads the
// snapshot instead of the live player when the chairs ask for it.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>

struct CHAIR_SNAPSHOT {
  int32_t nUserID;
  uint32_t dwFlags;
  int32_t nChairNO;
  int32_t bLookOn;
  int32_t bSitOut;
  int32_t nScore;
  int32_t nDeposit;
  int32_t nLevel;
  int32_t nPlayMinutes;
  int32_t nBoutCount;
  BYTE reserved[32];
};
static_assert(sizeof(CHAIR_SNAPSHOT) == 72);
static_assert(offsetof(CHAIR_SNAPSHOT, nDeposit) == 24);
static_assert(offsetof(CHAIR_SNAPSHOT, nBoutCount) == 36);
