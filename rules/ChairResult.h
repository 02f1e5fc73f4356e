// The per-chair results of a game: a header followed by one record per
// chair (or per playing chair), as the table reports them to its owner.
#pragma once

#include "platform/WinTypes.h"
#include "rules/GameResult.h"

#include <cstddef>

// Header flags.
inline constexpr int32_t RESULT_FLAG_DEPOSIT = 0x1;   // see FillResultHeader / FillActiveResultHeader
inline constexpr int32_t RESULT_FLAG_BIG_WIN = 0x2;
inline constexpr int32_t RESULT_FLAG_LEAVE = 0x100;
inline constexpr int32_t RESULT_FLAG_ACTIVE = 0x200;

struct RESULT_HEADER {
  int32_t nCount;          // records that follow
  int32_t nRoomID;
  int32_t nGameID;         // the caller's number of the game
  int32_t nReserved0;
  int32_t dwFlags;
  int32_t nReserved1;
  uint32_t dwResetTick;    // tick of the table's last full reset
  BYTE reserved[8];
};
static_assert(sizeof(RESULT_HEADER) == 36);
static_assert(offsetof(RESULT_HEADER, dwFlags) == 16);
static_assert(offsetof(RESULT_HEADER, dwResetTick) == 24);

struct CHAIR_RESULT {
  int32_t nUserID;
  int32_t nRoomID;
  int32_t nTableNO;
  int32_t nChairNO;
  int32_t nGameID;
  int32_t nBaseScore;
  int32_t nBaseDeposit;
  int32_t nScoreBefore;
  int32_t nDepositBefore;
  int32_t nPlayMinutes;
  int32_t nPlaySeconds;
  int32_t nGames;          // always 1
  int32_t nReserved;       // always 0
  int32_t bWon;
  int32_t bLost;
  int32_t bDrawn;
  int32_t nScoreChange;
  int32_t nDepositChange;
  int32_t nLevel;
  char szLevelName[LEVEL_NAME_BYTES];
  int32_t nFee;
  BYTE reserved[20];
};
static_assert(sizeof(CHAIR_RESULT) == 116);
static_assert(offsetof(CHAIR_RESULT, nPlayMinutes) == 36);
static_assert(offsetof(CHAIR_RESULT, bWon) == 52);
static_assert(offsetof(CHAIR_RESULT, nScoreChange) == 64);
static_assert(offsetof(CHAIR_RESULT, szLevelName) == 76);
static_assert(offsetof(CHAIR_RESULT, nFee) == 92);
