// The table's settings as the rule base reports them (FillTableConfig).
// Derived rule classes report a longer record that begins with this one.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>

struct TABLE_CONFIG {
  int32_t nRoomID;
  int32_t nTableNO;
  int32_t nChairCount;
  int32_t nBaseScore;
  int32_t nBaseDeposit;
  int32_t dwChairState[8];  // entries from the chair count on stay 0
  int32_t nBoutCount;
  int32_t nKickTime;        // seconds
  BYTE reserved[28];
};
static_assert(sizeof(TABLE_CONFIG) == 88);
static_assert(offsetof(TABLE_CONFIG, dwChairState) == 20);
static_assert(offsetof(TABLE_CONFIG, nBoutCount) == 52);
static_assert(offsetof(TABLE_CONFIG, nKickTime) == 56);
