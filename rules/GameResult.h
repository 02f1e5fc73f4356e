// The outcome of a finished game as the rule base fills it. The records of
// the derived rule classes are longer and begin with this layout.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>

// Result kinds: how the banker's side came out.
inline constexpr int32_t RESULT_BANKER_WON = 1;
inline constexpr int32_t RESULT_DRAW = 2;
inline constexpr int32_t RESULT_BANKER_LOST = 4;
inline constexpr int32_t RESULT_BANKER_LOST_EX = 8;  // the banker lost, by the flag of SetBankerLost

// Bytes of a level name in the result records: 15 characters and the terminator.
inline constexpr int LEVEL_NAME_BYTES = 16;

struct GAME_RESULT {
  int32_t nResultKind;
  int32_t dwResultFlags;
  int32_t nChairCount;
  int32_t nBoutCount;
  int32_t nBanker;
  int32_t nGroup[8];
  int32_t bWinningChair;       // of the chair the result was filled for
  BYTE gameData[32];           // written by the game's own rules
  int32_t nBaseScore;
  int32_t nBaseDeposit;
  int32_t nScoreBefore[8];
  int32_t nDepositBefore[8];
  int32_t nScoreChange[8];
  int32_t nDepositChange[8];
  int32_t nFee[8];
  int32_t nLevel[8];
  char szLevelName[8][LEVEL_NAME_BYTES];
  int32_t nNextBaseDeposit;
  int32_t dwEmptyChairMask;    // bit c: chair c has no playing player
  BYTE reserved[8];
};
static_assert(sizeof(GAME_RESULT) == 432);
static_assert(offsetof(GAME_RESULT, nGroup) == 20);
static_assert(offsetof(GAME_RESULT, bWinningChair) == 52);
static_assert(offsetof(GAME_RESULT, gameData) == 56);
static_assert(offsetof(GAME_RESULT, nBaseScore) == 88);
static_assert(offsetof(GAME_RESULT, nScoreBefore) == 96);
static_assert(offsetof(GAME_RESULT, nDepositBefore) == 128);
static_assert(offsetof(GAME_RESULT, nScoreChange) == 160);
static_assert(offsetof(GAME_RESULT, nDepositChange) == 192);
static_assert(offsetof(GAME_RESULT, nFee) == 224);
static_assert(offsetof(GAME_RESULT, nLevel) == 256);
static_assert(offsetof(GAME_RESULT, szLevelName) == 288);
static_assert(offsetof(GAME_RESULT, nNextBaseDeposit) == 416);
static_assert(offsetof(GAME_RESULT, dwEmptyChairMask) == 420);
