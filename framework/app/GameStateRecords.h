// The records of players, tables, matches and hand results that the game
// server sends and the application keeps beside the hall's (HallRecords.h).
// All are little-endian with 32-bit ints and zero-terminated GBK texts in
// fixed fields. Records from the server are read through the application's
// update operations, which check each against its length and its chair,
// count and index fields before any of it is used.
#pragma once

#include "framework/app/HallRecords.h"

#include <cstddef>

inline constexpr int MATCH_MAX_STANDINGS = 100;
inline constexpr int SCORE_HISTORY_SIZE = 30;

// The server's user record in its table replies (WireToUserRecord).
struct WIRE_USER_RECORD {
  int32_t nUserID;
  DWORD dwFlags;
  int32_t nStatus;
  int32_t nTableNO;
  int32_t nChairNO;
  int32_t nWire20;  // USER_RECORD +68
  int32_t nWire24;  // +72
  int32_t nWire28;  // +116
  int32_t nWire32;  // +76
  char szUserName[32];
  char szSecondName[16];
  int32_t nSilver;
  int32_t nLevelIndex;
  int32_t nScore;
  int32_t nWire96;  // +112
  int32_t nWin;
  int32_t nLoss;
  int32_t nDraw;
  int32_t nPlayed;
  int32_t nPlaySeconds;
  BYTE reserved120[16];
};
static_assert(sizeof(WIRE_USER_RECORD) == 136);
static_assert(offsetof(WIRE_USER_RECORD, nTableNO) == 12 && offsetof(WIRE_USER_RECORD, nWire32) == 32);
static_assert(offsetof(WIRE_USER_RECORD, szUserName) == 36 && offsetof(WIRE_USER_RECORD, szSecondName) == 68);
static_assert(offsetof(WIRE_USER_RECORD, nSilver) == 84 && offsetof(WIRE_USER_RECORD, nScore) == 92);
static_assert(offsetof(WIRE_USER_RECORD, nWin) == 100 && offsetof(WIRE_USER_RECORD, nPlaySeconds) == 116);

// The player record of replay files (WireToUserRecordShort): no table
// number, no play time in minutes.
struct REPLAY_USER_RECORD {
  int32_t nUserID;
  DWORD dwFlags;
  int32_t nStatus;
  int32_t nChairNO;
  int32_t nWire20;  // USER_RECORD +68
  int32_t nWire24;  // +72
  int32_t nWire32;  // +76
  char szUserName[32];
  char szSecondName[16];
  int32_t nSilver;
  int32_t nLevelIndex;
  char szLevelName[16];
  int32_t nScore;
  int32_t nWire96;  // +112
  int32_t nWin;
  int32_t nLoss;
  int32_t nDraw;
  int32_t nPlayed;
  int32_t nPlaySeconds;
};
static_assert(sizeof(REPLAY_USER_RECORD) == 128);
static_assert(offsetof(REPLAY_USER_RECORD, nChairNO) == 12 && offsetof(REPLAY_USER_RECORD, szUserName) == 28);
static_assert(offsetof(REPLAY_USER_RECORD, szSecondName) == 60 && offsetof(REPLAY_USER_RECORD, nSilver) == 76);
static_assert(offsetof(REPLAY_USER_RECORD, szLevelName) == 84 && offsetof(REPLAY_USER_RECORD, nScore) == 100);
static_assert(offsetof(REPLAY_USER_RECORD, nWire96) == 104 && offsetof(REPLAY_USER_RECORD, nWin) == 108);

// The head of a match table (push 211150), followed by nPlayerCount
// MATCH_PLAYERs.
struct MATCH_TABLE_INFO {
  int32_t nRoomID;
  int32_t nTableInfoID;
  int32_t nTableNO;
  int32_t nPlayerCount;
  BYTE reserved16[124];
  int32_t nMatchValue;  // GetMatchValue
  BYTE reserved144[100];
};
static_assert(sizeof(MATCH_TABLE_INFO) == 244);
static_assert(offsetof(MATCH_TABLE_INFO, nPlayerCount) == 12 && offsetof(MATCH_TABLE_INFO, nMatchValue) == 140);

struct MATCH_PLAYER {
  int32_t nUserID;
  DWORD dwFlags;
  int32_t nWire20;  // USER_RECORD +68
  int32_t nWire24;  // +72
  int32_t nWire32;  // +76
  char szUserName[32];
  char szSecondName[16];
  BYTE reserved68[20];
  int32_t nDivisionShown;  // not 0: nDivision is shown
  BYTE reserved92[4];
  int32_t nDivision;
  int32_t nDivisionPoints;
  BYTE reserved104[80];
  int32_t nValue184;  // set by the match scores push
  int32_t nTotal188;  // base score + score change of the last hand
  int32_t nSilver;    // base score + silver change; the chair value in match mode
  int32_t nWin;
  int32_t nLoss;
  int32_t nDraw;
  int32_t nPlayed;
  int32_t nWire96;  // USER_RECORD +112
  int32_t nPlaySeconds;
  BYTE reserved220[44];
  int32_t nInfoValue;  // from the match player information
  BYTE reserved268[20];
};
static_assert(sizeof(MATCH_PLAYER) == 288);
static_assert(offsetof(MATCH_PLAYER, szUserName) == 20 && offsetof(MATCH_PLAYER, szSecondName) == 52);
static_assert(offsetof(MATCH_PLAYER, nDivisionShown) == 88 && offsetof(MATCH_PLAYER, nDivision) == 96);
static_assert(offsetof(MATCH_PLAYER, nDivisionPoints) == 100 && offsetof(MATCH_PLAYER, nValue184) == 184);
static_assert(offsetof(MATCH_PLAYER, nTotal188) == 188 && offsetof(MATCH_PLAYER, nSilver) == 192);
static_assert(offsetof(MATCH_PLAYER, nWin) == 196 && offsetof(MATCH_PLAYER, nPlayed) == 208);
static_assert(offsetof(MATCH_PLAYER, nWire96) == 212 && offsetof(MATCH_PLAYER, nPlaySeconds) == 216);
static_assert(offsetof(MATCH_PLAYER, nInfoValue) == 264);

inline constexpr int32_t MATCH_PHASE_STARTED = 500;
inline constexpr int32_t MATCH_PHASE_OVER = 600;

struct MATCH_STATE {
  BYTE reserved0[8];
  int32_t nPhase;  // below 500 before the start, 500 started, 600 over
  BYTE reserved12[20];
  int32_t nClock;  // positive: seconds to the start; negative: minus the seconds run
  int32_t nNextDivisionPoints;
  BYTE reserved40[28];
};
static_assert(sizeof(MATCH_STATE) == 68);
static_assert(offsetof(MATCH_STATE, nPhase) == 8 && offsetof(MATCH_STATE, nClock) == 32);
static_assert(offsetof(MATCH_STATE, nNextDivisionPoints) == 36);

struct MATCH_STANDING {
  int32_t nUserID;
  int32_t nValue4;
  int32_t nValue8;
  int32_t nValue;  // rank or score: the sort key
  int32_t nState;
  BYTE reserved20[44];
};
static_assert(sizeof(MATCH_STANDING) == 64);
static_assert(offsetof(MATCH_STANDING, nValue) == 12 && offsetof(MATCH_STANDING, nState) == 16);

struct MATCH_STANDINGS {
  BYTE reserved0[4];
  int32_t nCount;
  int32_t nLeaders;
  int32_t nPlayersLeft;
  BYTE reserved16[4];
  int32_t nMatchFlag;
  MATCH_STANDING entries[MATCH_MAX_STANDINGS];
};
static_assert(sizeof(MATCH_STANDINGS) == 24 + 64 * MATCH_MAX_STANDINGS);
static_assert(offsetof(MATCH_STANDINGS, nCount) == 4 && offsetof(MATCH_STANDINGS, nLeaders) == 8);
static_assert(offsetof(MATCH_STANDINGS, nMatchFlag) == 20 && offsetof(MATCH_STANDINGS, entries) == 24);

// The head of the server's end-of-hand record (the game's record is longer).
struct HAND_RESULT_RECORD {
  BYTE reserved0[8];
  int32_t nEntries;  // match mode: the match players it covers
  BYTE reserved12[84];
  int32_t nBaseScore[8];
  int32_t nBaseSilver[8];
  int32_t nScoreChange[8];
  int32_t nSilverChange[8];
  BYTE reserved224[32];
  int32_t nLevelIndex[8];
  char szLevelName[8][16];
  BYTE reserved416[4];
  DWORD dwKeepMask;  // bit n: chair n's record stays as it is
  BYTE reserved424[8];
};
static_assert(sizeof(HAND_RESULT_RECORD) == 432);
static_assert(offsetof(HAND_RESULT_RECORD, nEntries) == 8 && offsetof(HAND_RESULT_RECORD, nBaseScore) == 96);
static_assert(offsetof(HAND_RESULT_RECORD, nBaseSilver) == 128 && offsetof(HAND_RESULT_RECORD, nScoreChange) == 160);
static_assert(offsetof(HAND_RESULT_RECORD, nSilverChange) == 192 && offsetof(HAND_RESULT_RECORD, nLevelIndex) == 256);
static_assert(offsetof(HAND_RESULT_RECORD, szLevelName) == 288 && offsetof(HAND_RESULT_RECORD, dwKeepMask) == 420);

// The records below are read, never kept: heads of server records, each
// followed by its wire user records where it has them.

// The enter-table push 211700: my chair, the table and its players, each
// wire record going to the chair it names.
struct ENTER_TABLE_HEAD {
  BYTE reserved0[8];
  int32_t nTableNO;
  int32_t nChairNO;
  int32_t nCount;
  int32_t nChairStatus[8];  // read by the game
  BYTE reserved52[16];
};
static_assert(sizeof(ENTER_TABLE_HEAD) == 68);
static_assert(offsetof(ENTER_TABLE_HEAD, nTableNO) == 8 && offsetof(ENTER_TABLE_HEAD, nCount) == 16);
static_assert(offsetof(ENTER_TABLE_HEAD, nChairStatus) == 20);

// The random-table push 211028: the players in list order, my chair being
// the index of my user id.
struct TABLE_PLAYERS_HEAD {
  BYTE reserved0[4];
  int32_t nTableNO;
  int32_t nCount;
  int32_t nUserIDs[8];
  BYTE reserved44[20];
};
static_assert(sizeof(TABLE_PLAYERS_HEAD) == 64);
static_assert(offsetof(TABLE_PLAYERS_HEAD, nCount) == 8 && offsetof(TABLE_PLAYERS_HEAD, nUserIDs) == 12);

// The head of the enter reply in a room that hides table numbers.
struct PLAYER_UPDATE_HEAD {
  BYTE reserved0[8];
  int32_t nCount;
  BYTE reserved12[48];
};
static_assert(sizeof(PLAYER_UPDATE_HEAD) == 60);

// A replay file's table record (ApplyTableRecord).
struct REPLAY_TABLE_HEAD {
  int32_t nRoomID;
  int32_t nTableNO;
  int32_t nPlayerCount;
  BYTE reserved12[4];
  DWORD dwRoomType;
  BYTE reserved20[44];
  DWORD dwRoomOptions;
};
static_assert(sizeof(REPLAY_TABLE_HEAD) == 68);
static_assert(offsetof(REPLAY_TABLE_HEAD, dwRoomType) == 16 && offsetof(REPLAY_TABLE_HEAD, dwRoomOptions) == 64);

// Push 211510.
struct PLAYER_SILVER_UPDATE {
  BYTE reserved0[4];
  int32_t nChairNO;
  BYTE reserved8[16];
  int32_t nBaseScore;
  int32_t nBaseSilver;
  int32_t nScoreChange;
  int32_t nSilverChange;
  BYTE reserved40[4];
  int32_t nLevelIndex;
  char szLevelName[16];
};
static_assert(sizeof(PLAYER_SILVER_UPDATE) == 64);
static_assert(offsetof(PLAYER_SILVER_UPDATE, nBaseScore) == 24 && offsetof(PLAYER_SILVER_UPDATE, nSilverChange) == 36);
static_assert(offsetof(PLAYER_SILVER_UPDATE, nLevelIndex) == 44 && offsetof(PLAYER_SILVER_UPDATE, szLevelName) == 48);

// Push 211600.
struct CHAIR_VALUE_UPDATE {
  BYTE reserved0[4];
  int32_t nChairNO;
  int32_t nFlag;  // 0: nothing changes
  BYTE reserved12[4];
  int32_t nValue;
};
static_assert(sizeof(CHAIR_VALUE_UPDATE) == 20);
static_assert(offsetof(CHAIR_VALUE_UPDATE, nFlag) == 8 && offsetof(CHAIR_VALUE_UPDATE, nValue) == 16);

// Push 211910: one per chair.
struct PLAYER_NAME_ENTRY {
  char szName[52];
};
static_assert(sizeof(PLAYER_NAME_ENTRY) == 52);
inline constexpr size_t PLAYER_NAMES_SIZE = 8 * sizeof(PLAYER_NAME_ENTRY);

// Pushes 211430 (character value) and 211440 (flag bit 0 on or off).
struct USER_VALUE_NOTIFY {
  int32_t nUserID;
  int32_t nChairNO;
  int32_t nValue;
};
static_assert(sizeof(USER_VALUE_NOTIFY) == 12);

// Enter replies 210541 and 210542: my silver and the room's limit.
struct SILVER_LIMIT_REPLY {
  BYTE reserved0[8];
  int32_t nMySilver;
  int32_t nLimit;
};
static_assert(sizeof(SILVER_LIMIT_REPLY) == 16);

// Enter reply 210500: match player 0, then the match state; the int at +296
// (inside the state) is also match player 0's information value.
inline constexpr size_t MATCH_PLAYER_INFO_PLAYER_SIZE = 260;
inline constexpr size_t MATCH_PLAYER_INFO_VALUE_OFFSET = 296;
inline constexpr size_t MATCH_PLAYER_INFO_SIZE = MATCH_PLAYER_INFO_PLAYER_SIZE + sizeof(MATCH_STATE);
static_assert(MATCH_PLAYER_INFO_VALUE_OFFSET + 4 <= MATCH_PLAYER_INFO_SIZE);
