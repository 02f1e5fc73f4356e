// GAME_TABLE_CONFIG: the game table's configuration record, 1096 bytes: the
// rule base's TABLE_CONFIG, then the score history and the kick-off times.
#pragma once

#include "platform/WinTypes.h"
#include "rules/GameInfo.h"
#include "rules/TableConfig.h"

#include <cstddef>

struct GAME_TABLE_CONFIG {
  TABLE_CONFIG base;
  int32_t nScoreHistory[8][SCORE_HISTORY_BOUTS];
  int32_t nScoreTotals[8];
  int32_t nKickOffTimeEnter;
  int32_t nKickOffTimeStart;
  int32_t nReserved[2];
};
static_assert(sizeof(GAME_TABLE_CONFIG) == 1096);
static_assert(offsetof(GAME_TABLE_CONFIG, nScoreHistory) == 88);
static_assert(offsetof(GAME_TABLE_CONFIG, nScoreTotals) == 1048);
static_assert(offsetof(GAME_TABLE_CONFIG, nKickOffTimeEnter) == 1080);
static_assert(offsetof(GAME_TABLE_CONFIG, nKickOffTimeStart) == 1084);
