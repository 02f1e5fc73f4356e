// The settlement of one chair that leaves while a game runs.
#pragma once

#include "platform/WinTypes.h"
#include "rules/GameResult.h"

#include <cstddef>

struct LEAVE_RESULT {
  int32_t nUserID;
  int32_t nChairNO;
  int32_t nBoutCount;
  int32_t nPenalty;
  int32_t nBaseScore;
  int32_t nBaseDeposit;
  int32_t nScore;
  int32_t nDeposit;
  int32_t nScoreChange;
  int32_t nDepositChange;
  int32_t nFee;
  int32_t nLevel;
  char szLevelName[LEVEL_NAME_BYTES];
};
static_assert(sizeof(LEAVE_RESULT) == 64);
static_assert(offsetof(LEAVE_RESULT, nFee) == 40);
static_assert(offsetof(LEAVE_RESULT, szLevelName) == 48);
