// TABLE_HEADER: the first 768 bytes of the game table's game-start and
// table-status records and of its game-info block. The seats read these
// records by offset, so every offset is part of the wire format. Fields
// that a record does not use stay 0.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>

inline constexpr int GAME_CHAIRS = 5;
inline constexpr int HAND_LIST_CARDS = 64;  // a hand list: 64 ids padded with -1

struct TABLE_HEADER {
  char szGameID[32];
  int32_t nBoutCount;
  int32_t nBaseDeposit;
  int32_t nBaseScore;
  int32_t bDepositGame;
  int32_t bAllHeaderMark;     // every chair has user flag 0x4000 (UF_HEADER_MARK)
  int32_t nBanker;
  int32_t nCurrentChair;
  int32_t dwStatus;
  int32_t nThrowWait;         // seconds
  int32_t nConst20;           // 20, 90 and 3: sent as they are
  int32_t nConst90;
  int32_t nConst3;
  // Game start only: the cards each chair is dealt, its hand and, for tables
  // that show it, its partner's.
  int32_t nCardsPerChair;
  int32_t nHandCards[HAND_LIST_CARDS];
  int32_t nPartnerCards[HAND_LIST_CARDS];
  BYTE reserved1[20];
  int32_t nEmperorChair;
  int32_t nGuardChair;
  int32_t nSpecialCard;       // the views take the special card from here
  int32_t nRoles[GAME_CHAIRS];
  int32_t nGameType;
  int32_t nMissingValues[16]; // value v is missing from some chair's hand after the deal
  int32_t nFirstThrowWait;    // seconds
  int32_t nBaseThrowWait;
  int32_t nCallWait;
  int32_t nThrowCount;
  int32_t nReserved2[5];
  // Table status only: seconds since the current turn began.
  int32_t nTurnElapsed;
  int32_t nReserved3;
  // Game start and table status: the room's kick-off times.
  int32_t nKickOffTimeEnter;
  int32_t nKickOffTimeStart;
};
static_assert(sizeof(TABLE_HEADER) == 768);
static_assert(offsetof(TABLE_HEADER, nBoutCount) == 32);
static_assert(offsetof(TABLE_HEADER, bAllHeaderMark) == 48);
static_assert(offsetof(TABLE_HEADER, dwStatus) == 60);
static_assert(offsetof(TABLE_HEADER, nConst3) == 76);
static_assert(offsetof(TABLE_HEADER, nCardsPerChair) == 80);
static_assert(offsetof(TABLE_HEADER, nHandCards) == 84);
static_assert(offsetof(TABLE_HEADER, nPartnerCards) == 340);
static_assert(offsetof(TABLE_HEADER, nEmperorChair) == 616);
static_assert(offsetof(TABLE_HEADER, nGuardChair) == 620);
static_assert(offsetof(TABLE_HEADER, nSpecialCard) == 624);
static_assert(offsetof(TABLE_HEADER, nRoles) == 628);
static_assert(offsetof(TABLE_HEADER, nGameType) == 648);
static_assert(offsetof(TABLE_HEADER, nMissingValues) == 652);
static_assert(offsetof(TABLE_HEADER, nFirstThrowWait) == 716);
static_assert(offsetof(TABLE_HEADER, nBaseThrowWait) == 720);
static_assert(offsetof(TABLE_HEADER, nCallWait) == 724);
static_assert(offsetof(TABLE_HEADER, nThrowCount) == 728);
static_assert(offsetof(TABLE_HEADER, nTurnElapsed) == 752);
static_assert(offsetof(TABLE_HEADER, nKickOffTimeEnter) == 760);
static_assert(offsetof(TABLE_HEADER, nKickOffTimeStart) == 764);

// The game-start record is the header with its game-start fields filled.
using GAME_START = TABLE_HEADER;
static_assert(sizeof(GAME_START) == 768);
