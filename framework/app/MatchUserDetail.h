// The match player detail record (push 211241, or filled from a match
// player when a player board is clicked): what the match detail box shows.
#pragma once

#include "framework/app/GameStateRecords.h"
#include "platform/WinTypes.h"

#include <cstddef>

struct MATCH_USER_DETAIL {
  int32_t nUserID;
  BYTE reserved4[12];
  int32_t nCharacter;
  char szUserName[32];
  BYTE reserved52[16];
  int32_t nDivision;
  int32_t nDivisionPoints;
  int32_t nNextDivisionPoints;
  int32_t nWin;
  int32_t nLoss;
  int32_t nDraw;
  BYTE reserved92[24];
  int32_t nMatchWin;
  int32_t nMatchLoss;
  int32_t nMatchDraw;
  BYTE reserved128[32];
};
static_assert(sizeof(MATCH_USER_DETAIL) == 160);
static_assert(offsetof(MATCH_USER_DETAIL, nCharacter) == 16 && offsetof(MATCH_USER_DETAIL, szUserName) == 20);
static_assert(offsetof(MATCH_USER_DETAIL, nDivision) == 68 && offsetof(MATCH_USER_DETAIL, nWin) == 80);
static_assert(offsetof(MATCH_USER_DETAIL, nMatchWin) == 116 && offsetof(MATCH_USER_DETAIL, nMatchDraw) == 124);

// The detail of a player made from the player's match entry: ids, names,
// division and points, the counts of games and of this match; the rest 0.
MATCH_USER_DETAIL MatchDetailOf(const MATCH_PLAYER& player);
