// The table and player records of a replay, made from the application's
// records when recording and copied back into them when playing. Variant A
// takes a chair's USER_RECORD; variant B the match table's MATCH_TABLE_INFO
// and its MATCH_PLAYERs. Copying back changes only the fields the replay
// holds, and always leaves the texts terminated inside their fields.
#pragma once

#include "framework/app/HallRecords.h"
#include "framework/panels/ReplayRecords.h"

// The four ints of the game data's table status record (bytes 32, 52, 40
// and 36) that variant A's table record keeps.
struct REPLAY_TABLE_STATUS {
  int32_t nStatus32 = 0;
  int32_t nStatus52 = 0;
  int32_t nStatus40 = 0;
  int32_t nStatus36 = 0;
};

REPLAY_TABLE MakeReplayTable(int32_t nRoomID, int32_t nTableNO, int32_t nChairCount, DWORD dwRoomType,
                             BOOL bSilverRoom, const REPLAY_TABLE_STATUS& status, DWORD dwRoomOptions);
REPLAY_PLAYER MakeReplayPlayer(const USER_RECORD& user);

REPLAY_TABLE_EX MakeReplayTableEx(const MATCH_TABLE_INFO& info);
REPLAY_PLAYER_EX MakeReplayPlayerEx(const MATCH_PLAYER& player);
void RestoreMatchTableInfo(const REPLAY_TABLE_EX& table, MATCH_TABLE_INFO* pInfo);
void RestoreMatchPlayer(const REPLAY_PLAYER_EX& record, MATCH_PLAYER* pPlayer);
