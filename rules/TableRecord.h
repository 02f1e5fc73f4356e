// The table's record as the table's owner hands it to SetTableInfo: 244
// bytes, of which the rule base reads four fields; the rest travels unread.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>

struct TABLE_RECORD {
  int32_t nReserved0;
  int32_t nKey;            // nonzero: the record is set
  BYTE reserved1[112];
  int32_t nBoutCount;      // games this table has started, taken over by the table
  int32_t nBaseScore;      // base score of every game while the record is set
  BYTE reserved2[8];
  int32_t bIdleSwitch;     // nonzero: an idle table times out after a minute
  BYTE reserved3[104];
};
static_assert(sizeof(TABLE_RECORD) == 244);
static_assert(offsetof(TABLE_RECORD, nKey) == 4);
static_assert(offsetof(TABLE_RECORD, nBoutCount) == 120);
static_assert(offsetof(TABLE_RECORD, nBaseScore) == 124);
static_assert(offsetof(TABLE_RECORD, bIdleSwitch) == 136);
