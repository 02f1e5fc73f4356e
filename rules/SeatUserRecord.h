// The table data a viewer receives: the chairs with one user record each.
// Anonymous seating rewrites the records of the other chairs.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>

struct SEAT_USER_RECORD {
  int32_t nReserved0;
  int32_t bFlag;            // a made-up flag of the user
  int32_t nReserved1[2];
  int32_t nChairNO;
  int32_t nValueA;          // four small values the views show
  int32_t nValueB;
  int32_t nValueC;
  int32_t nValueD;
  char szName[32];
  int32_t nHidden[4];
  int32_t nValueE;
  int32_t nValueF;
  int32_t nValueG;
  int32_t nCleared[6];
  BYTE reserved[16];
};
static_assert(sizeof(SEAT_USER_RECORD) == 136);
static_assert(offsetof(SEAT_USER_RECORD, bFlag) == 4);
static_assert(offsetof(SEAT_USER_RECORD, nChairNO) == 16);
static_assert(offsetof(SEAT_USER_RECORD, nValueA) == 20);
static_assert(offsetof(SEAT_USER_RECORD, nValueD) == 32);
static_assert(offsetof(SEAT_USER_RECORD, szName) == 36);
static_assert(offsetof(SEAT_USER_RECORD, nHidden) == 68);
static_assert(offsetof(SEAT_USER_RECORD, nValueE) == 84);
static_assert(offsetof(SEAT_USER_RECORD, nValueG) == 92);
static_assert(offsetof(SEAT_USER_RECORD, nCleared) == 96);

struct TABLE_USER_DATA {
  int32_t nReserved[2];
  int32_t nChairCount;
  int32_t bOccupied[8];
  BYTE reserved[20];
  SEAT_USER_RECORD users[8];
};
static_assert(sizeof(TABLE_USER_DATA) == 1152);
static_assert(offsetof(TABLE_USER_DATA, nChairCount) == 8);
static_assert(offsetof(TABLE_USER_DATA, bOccupied) == 12);
static_assert(offsetof(TABLE_USER_DATA, users) == 64);
