// BID_RECORD: one chair's bid for the banker, as the table receives it.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>

struct BID_RECORD {
  int32_t nUserID;
  int32_t nRoomID;
  int32_t nTableNO;
  int32_t nChairNO;
  int32_t bPassed;
  int32_t nBid;
};
static_assert(sizeof(BID_RECORD) == 24);
static_assert(offsetof(BID_RECORD, nChairNO) == 12);
static_assert(offsetof(BID_RECORD, bPassed) == 16);
static_assert(offsetof(BID_RECORD, nBid) == 20);
