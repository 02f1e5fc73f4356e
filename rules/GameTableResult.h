// GAME_TABLE_RESULT: the game table's result of a hand, 3180 bytes: the
// rule base's GAME_RESULT (whose game data holds the five chairs' points),
// then the hand's places, cards, roles and scores as the seats show them.
#pragma once

#include "platform/WinTypes.h"
#include "rules/GameResult.h"
#include "rules/TableHeader.h"

#include <cstddef>

struct GAME_TABLE_RESULT {
  GAME_RESULT base;
  int32_t nPlaces[GAME_CHAIRS];
  int32_t nHandCards[GAME_CHAIRS][HAND_LIST_CARDS];  // what each chair still holds
  int32_t nHandCount[GAME_CHAIRS];
  int32_t nChairTotal;                 // 5
  int32_t nShownBaseScore;             // the base score shown for the table
  int32_t nResult;                     // the hand-end test's outcome
  int32_t nRoleEntries[GAME_CHAIRS];
  int32_t bCaught[GAME_CHAIRS];        // variant A: caught by the other side
  int32_t nMarks[GAME_CHAIRS];         // 1 won, 2 lost, 0 even
  int32_t bLeastBoutDone;              // the bout count reached the room's least bouts
  int32_t nInitialHands[GAME_CHAIRS][HAND_LIST_CARDS];
  int32_t nSides[GAME_CHAIRS];         // 0 emperor, 1 guard, 2 the others
  int32_t nGameType;
  int32_t nEmperorChair;
  int32_t nGuardChair;
  int32_t nWinStreaks[GAME_CHAIRS];
  int32_t nMultiplier;
  int32_t nReserved[4];
};
static_assert(sizeof(GAME_TABLE_RESULT) == 3180);
static_assert(offsetof(GAME_TABLE_RESULT, nPlaces) == 432);
static_assert(offsetof(GAME_TABLE_RESULT, nHandCards) == 452);
static_assert(offsetof(GAME_TABLE_RESULT, nHandCount) == 1732);
static_assert(offsetof(GAME_TABLE_RESULT, nChairTotal) == 1752);
static_assert(offsetof(GAME_TABLE_RESULT, nShownBaseScore) == 1756);
static_assert(offsetof(GAME_TABLE_RESULT, nResult) == 1760);
static_assert(offsetof(GAME_TABLE_RESULT, nRoleEntries) == 1764);
static_assert(offsetof(GAME_TABLE_RESULT, bCaught) == 1784);
static_assert(offsetof(GAME_TABLE_RESULT, nMarks) == 1804);
static_assert(offsetof(GAME_TABLE_RESULT, bLeastBoutDone) == 1824);
static_assert(offsetof(GAME_TABLE_RESULT, nInitialHands) == 1828);
static_assert(offsetof(GAME_TABLE_RESULT, nSides) == 3108);
static_assert(offsetof(GAME_TABLE_RESULT, nGameType) == 3128);
static_assert(offsetof(GAME_TABLE_RESULT, nEmperorChair) == 3132);
static_assert(offsetof(GAME_TABLE_RESULT, nGuardChair) == 3136);
static_assert(offsetof(GAME_TABLE_RESULT, nWinStreaks) == 3140);
static_assert(offsetof(GAME_TABLE_RESULT, nMultiplier) == 3160);
