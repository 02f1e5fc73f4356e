// The chairs of a table with their standing, as FillRankList reports them.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>

struct RANK_ENTRY {
  int32_t nUserID;
  int32_t nChairNO;
  int32_t nScore;
  int32_t nDeposit;
  int32_t nLevel;
  char szLevelName[32];
};
static_assert(sizeof(RANK_ENTRY) == 52);

struct RANK_LIST {
  int32_t nCount;
  BYTE reserved[16];
  RANK_ENTRY entries[8];
};
static_assert(sizeof(RANK_LIST) == 436);
static_assert(offsetof(RANK_LIST, entries) == 20);
