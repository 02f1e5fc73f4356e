// GAME_INFO: the game table's per-hand state, one block of 10212 bytes.
// The table status record pushed to the seats has the same layout (with
// the header filled and the hidden hands masked), and the client keeps
// copies of both, so every offset is part of the wire format.
#pragma once

#include "platform/WinTypes.h"
#include "rules/CardRecord.h"
#include "rules/CardUnite.h"
#include "rules/ChairRecord.h"
#include "rules/TableHeader.h"

#include <cstddef>

inline constexpr int GAME_INFO_CARDS = 205;      // card records: the larger deck
inline constexpr int SCORE_HISTORY_BOUTS = 30;   // bouts kept per chair, a ring
inline constexpr int MAIN_VALUE_DEFAULT = 1;     // the 2s

// The last throw on the table and, with it, the deal counter and the main
// value.
struct LAST_THROW {
  int32_t nChairNO;      // -1 when the table is empty: the chair to play leads
  CARD_UNITE unite;
  int32_t nDealCount;    // cards dealt so far
  int32_t nMainValue;
};
static_assert(sizeof(LAST_THROW) == 284);

struct GAME_INFO {
  TABLE_HEADER header;
  LAST_THROW lastThrow;
  int32_t dwChairState[8];         // 0 in the block; the chairs' states in a status record
  CARD_RECORD cards[GAME_INFO_CARDS];
  int32_t bFinished[GAME_CHAIRS];
  int32_t nPlaces[GAME_CHAIRS];    // finishing places, 0 while playing
  int32_t bCaught[GAME_CHAIRS];    // filled in a status record
  int32_t nScoreHistory[8][SCORE_HISTORY_BOUTS];  // filled in a status record
  int32_t nScoreTotals[8];         // filled in a status record
  int32_t nTableCards[GAME_CHAIRS][HAND_LIST_CARDS];  // each chair's cards on the table
  int32_t nPassCount[GAME_CHAIRS];
  int32_t bNewTrick;               // the table-card lists start afresh at the next retirement
  int32_t nReserved1[4];
  CHAIR_RECORD chairs[GAME_CHAIRS];
  int32_t nReserved2[4];
};
static_assert(sizeof(GAME_INFO) == 10212);
static_assert(offsetof(GAME_INFO, lastThrow) == 768);
static_assert(offsetof(GAME_INFO, lastThrow.unite) == 772);
static_assert(offsetof(GAME_INFO, lastThrow.nDealCount) == 1044);
static_assert(offsetof(GAME_INFO, lastThrow.nMainValue) == 1048);
static_assert(offsetof(GAME_INFO, dwChairState) == 1052);
static_assert(offsetof(GAME_INFO, cards) == 1084);
static_assert(offsetof(GAME_INFO, bFinished) == 7644);
static_assert(offsetof(GAME_INFO, nPlaces) == 7664);
static_assert(offsetof(GAME_INFO, bCaught) == 7684);
static_assert(offsetof(GAME_INFO, nScoreHistory) == 7704);
static_assert(offsetof(GAME_INFO, nScoreTotals) == 8664);
static_assert(offsetof(GAME_INFO, nTableCards) == 8696);
static_assert(offsetof(GAME_INFO, nPassCount) == 9976);
static_assert(offsetof(GAME_INFO, bNewTrick) == 9996);
static_assert(offsetof(GAME_INFO, chairs) == 10016);

using TABLE_STATUS = GAME_INFO;
static_assert(sizeof(TABLE_STATUS) == 10212);

// Initialises a block: all zero, the header's hand list and the
// table-card lists -1, the table empty, main value 1, every chair's throw
// wait 12 seconds, a new trick. The client's data holder uses it on its own
// copies as well.
void InitGameInfo(GAME_INFO* pInfo);
