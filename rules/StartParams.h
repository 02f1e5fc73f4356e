// The parameters of a game's start, in the order CheckStartGame takes them.
// Fourteen of them stay with the table until the next reset.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>

struct START_PARAMS {
  int32_t nDepositBase;     // multiplier of the deposit unit
  int32_t nMinDeposit;      // least silver a player needs in a silver game
  int32_t nFeeRate;         // fee mode 6: fee per hundred of winnings
  int32_t nMaxLoss;         // cap of one chair's loss (CapSilverLoss); 0 = none
  int32_t nLossPercent;     // share of a loss that CapSilverLoss reports
  int32_t nBigWinDeposit;   // silver win that makes a big win; 0 = never
  int32_t nFeeMode;         // FEE_MODE_*
  int32_t nFixedFee;        // fee of modes 1 and 7
  int32_t nMaxBaseDeposit;  // cap of the base silver; 0 = none
  int32_t nMaxPlaySeconds;  // longest play time counted; below 1 means 60000
  int32_t nBaseScoreParam;  // base score when >= 1 (not stored)
  int32_t nMinScore;
  int32_t nMaxScore;
  int32_t nMaxPlayerBouts;  // not stored
  int32_t nMaxTableBouts;   // not stored
  int32_t nMinReady;        // ready mode only (not stored)
  int32_t nFeePermyriad;    // fee modes 8 and 9: fee per ten thousand
  int32_t nFeeThreshold;    // fee modes 8 and 9: least silver that pays
};
static_assert(sizeof(START_PARAMS) == 72);
static_assert(offsetof(START_PARAMS, nMaxPlaySeconds) == 36);
static_assert(offsetof(START_PARAMS, nFeeThreshold) == 68);

// How the table takes its fee from a silver game.
inline constexpr int32_t FEE_MODE_NONE = 0;
inline constexpr int32_t FEE_MODE_FIXED = 1;            // a fixed fee from every player, after the game
inline constexpr int32_t FEE_MODE_WIN_RATE = 6;         // a share of each win
inline constexpr int32_t FEE_MODE_FIXED_BEFORE = 7;     // a fixed fee, from the silver before the game
inline constexpr int32_t FEE_MODE_POOREST_RATE = 8;     // a share of the poorest player's silver
inline constexpr int32_t FEE_MODE_OWN_RATE = 9;         // a share of each player's own silver
