// The records of a replay file (.kvrep): one recorded stretch of a table,
// the table and its players as they were when recording began, then every
// recorded server push with the milliseconds since the start.
//
// A file is a plain header followed by the body as one zlib stream; in
// memory the recorder and the player keep header and uncompressed body back
// to back in one buffer (the image), and every offset into the body counts
// from the first byte of the header. Two variants exist: A (108-byte
// header) for ordinary tables and B (172-byte header) for match tables.
// All integers are 32-bit little-endian; dates are yyyymmdd and times
// hhmmss in local time; texts are GBK, zero-terminated inside their field.
#pragma once

#include "framework/app/GameStateRecords.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdint>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "replay records are little-endian");

inline constexpr char REPLAY_MAGIC[] = "KvRep";  // 5 bytes, then a NUL in variant A only
inline constexpr size_t REPLAY_MAGIC_LENGTH = 5;
inline constexpr int32_t REPLAY_NO_SNAPSHOT = -1;
// The push that begins a hand; the snapshot block follows it in playback.
inline constexpr int32_t REPLAY_HAND_START_PUSH = 211040;

// Variant A: ordinary tables.
struct REPLAY_HEADER {
  char szMagic[6];     // "KvRep\0"
  char szAppName[10];  // GetAppName, cut to 9 bytes
  int32_t nGameID;
  int32_t nVersionMajor;
  int32_t nVersionMinor;
  BYTE reserved28[24];
  int32_t nMessageCount;
  int32_t nDuration;        // ms: the elapsed time of the last message
  int32_t nSnapshotOffset;  // into the image, or REPLAY_NO_SNAPSHOT
  int32_t nBodyLength;      // uncompressed
  int32_t nUserID;
  int32_t nChairNO;
  int32_t nStartDate;
  int32_t nStartTime;
  int32_t nSaveDate;
  int32_t nSaveTime;
  BYTE reserved92[16];
};
static_assert(sizeof(REPLAY_HEADER) == 108);
static_assert(offsetof(REPLAY_HEADER, szAppName) == 6 && offsetof(REPLAY_HEADER, nGameID) == 16);
static_assert(offsetof(REPLAY_HEADER, nVersionMajor) == 20 && offsetof(REPLAY_HEADER, nVersionMinor) == 24);
static_assert(offsetof(REPLAY_HEADER, nMessageCount) == 52 && offsetof(REPLAY_HEADER, nDuration) == 56);
static_assert(offsetof(REPLAY_HEADER, nSnapshotOffset) == 60 && offsetof(REPLAY_HEADER, nBodyLength) == 64);
static_assert(offsetof(REPLAY_HEADER, nUserID) == 68 && offsetof(REPLAY_HEADER, nChairNO) == 72);
static_assert(offsetof(REPLAY_HEADER, nStartDate) == 76 && offsetof(REPLAY_HEADER, nStartTime) == 80);
static_assert(offsetof(REPLAY_HEADER, nSaveDate) == 84 && offsetof(REPLAY_HEADER, nSaveTime) == 88);

// Variant B: match tables. The magic has no NUL: the application name
// starts right after it. No game id.
struct REPLAY_HEADER_EX {
  char szMagic[5];     // "KvRep"
  char szAppName[11];  // GetAppName, cut to 10 bytes
  int32_t nVersionMajor;
  int32_t nVersionMinor;
  BYTE reserved24[24];
  int32_t nMessageCount;
  int32_t nDuration;
  int32_t nSnapshotOffset;
  int32_t nBodyLength;
  int32_t nUserID;
  int32_t nChairNO;
  char szMatchName[64];  // GetMatchName, cut to 63 bytes
  int32_t nStartDate;
  int32_t nStartTime;
  int32_t nSaveDate;
  int32_t nSaveTime;
  int32_t nTableInfoID;
  BYTE reserved156[16];
};
static_assert(sizeof(REPLAY_HEADER_EX) == 172);
static_assert(offsetof(REPLAY_HEADER_EX, szAppName) == 5 && offsetof(REPLAY_HEADER_EX, nVersionMajor) == 16);
static_assert(offsetof(REPLAY_HEADER_EX, nVersionMinor) == 20 && offsetof(REPLAY_HEADER_EX, nMessageCount) == 48);
static_assert(offsetof(REPLAY_HEADER_EX, nDuration) == 52 && offsetof(REPLAY_HEADER_EX, nSnapshotOffset) == 56);
static_assert(offsetof(REPLAY_HEADER_EX, nBodyLength) == 60 && offsetof(REPLAY_HEADER_EX, nUserID) == 64);
static_assert(offsetof(REPLAY_HEADER_EX, nChairNO) == 68 && offsetof(REPLAY_HEADER_EX, szMatchName) == 72);
static_assert(offsetof(REPLAY_HEADER_EX, nStartDate) == 136 && offsetof(REPLAY_HEADER_EX, nSaveTime) == 148);
static_assert(offsetof(REPLAY_HEADER_EX, nTableInfoID) == 152);

// Variant A's table record, at image offset 108. The four table-status
// values are ints of the game data holder's 10212-byte status record, at
// the byte offsets their names give; nothing reads them back from a file.
struct REPLAY_TABLE {
  int32_t nRoomID;
  int32_t nTableNO;
  int32_t nChairCount;  // player records that follow
  BYTE reserved12[4];
  DWORD dwRoomType;
  int32_t nSilverRoom;  // 1 when the room stakes silver
  BYTE reserved24[4];
  int32_t nStatus32;
  int32_t nStatus52;
  BYTE reserved36[20];
  int32_t nStatus40;
  int32_t nStatus36;
  DWORD dwRoomOptions;
  BYTE reserved68[148];
};
static_assert(sizeof(REPLAY_TABLE) == 216);
static_assert(offsetof(REPLAY_TABLE, nChairCount) == 8 && offsetof(REPLAY_TABLE, dwRoomType) == 16);
static_assert(offsetof(REPLAY_TABLE, nSilverRoom) == 20 && offsetof(REPLAY_TABLE, nStatus32) == 28);
static_assert(offsetof(REPLAY_TABLE, nStatus52) == 32 && offsetof(REPLAY_TABLE, nStatus40) == 56);
static_assert(offsetof(REPLAY_TABLE, nStatus36) == 60 && offsetof(REPLAY_TABLE, dwRoomOptions) == 64);

// Variant A's player record: the fields of the chair's USER_RECORD that
// WireToUserRecordShort takes back, then 64 zero bytes.
struct REPLAY_PLAYER {
  REPLAY_USER_RECORD user;
  BYTE reserved128[64];
};
static_assert(sizeof(REPLAY_PLAYER) == 192);

// Variant B's table record, at image offset 172, from the application's
// MATCH_TABLE_INFO (the byte positions there are in the comments).
struct REPLAY_TABLE_EX {
  int32_t nRoomID;       // +0
  int32_t nTableInfoID;  // +4
  int32_t nTableNO;      // +8
  int32_t nPlayerCount;  // +12: player records that follow
  int32_t nMatch[7];     // +116..+143; the last is the match value (upload)
  char szText144[16];    // +144
  char szText160[192];   // +160, at most 84 bytes with the NUL
};
static_assert(sizeof(REPLAY_TABLE_EX) == 252);
static_assert(offsetof(REPLAY_TABLE_EX, nPlayerCount) == 12 && offsetof(REPLAY_TABLE_EX, nMatch) == 16);
static_assert(offsetof(REPLAY_TABLE_EX, szText144) == 44 && offsetof(REPLAY_TABLE_EX, szText160) == 60);
inline constexpr size_t REPLAY_TABLE_EX_TEXT160_MAX = 84;

// Variant B's player record, from the application's MATCH_PLAYER record
// of its index.
struct REPLAY_PLAYER_EX {
  int32_t nHead[5];  // +0..+19, user id first
  char szUserName[32];
  char szSecondName[16];
  int32_t nDivision;        // +96
  int32_t nDivisionPoints;  // +100
  int32_t nInfoValue;       // +264
  BYTE reserved80[4];
  int32_t nScores[8];  // +184..+215
  BYTE reserved116[64];
};
static_assert(sizeof(REPLAY_PLAYER_EX) == 180);
static_assert(offsetof(REPLAY_PLAYER_EX, szUserName) == 20 && offsetof(REPLAY_PLAYER_EX, szSecondName) == 52);
static_assert(offsetof(REPLAY_PLAYER_EX, nDivision) == 68 && offsetof(REPLAY_PLAYER_EX, nInfoValue) == 76);
static_assert(offsetof(REPLAY_PLAYER_EX, nScores) == 84 && offsetof(REPLAY_PLAYER_EX, reserved116) == 116);

// The head of a message record (and of the snapshot block); the push's
// data follows it, and the next record follows the data.
struct REPLAY_MESSAGE {
  DWORD dwElapsed;  // ms since recording began; never decreases
  int32_t nPushID;
  int32_t nLength;
};
static_assert(sizeof(REPLAY_MESSAGE) == 12);
static_assert(offsetof(REPLAY_MESSAGE, nPushID) == 4 && offsetof(REPLAY_MESSAGE, nLength) == 8);

enum REPLAY_VARIANT : int { REPLAY_VARIANT_A = 0, REPLAY_VARIANT_B = 1 };

inline constexpr size_t ReplayHeaderSize(REPLAY_VARIANT v) {
  return v == REPLAY_VARIANT_A ? sizeof(REPLAY_HEADER) : sizeof(REPLAY_HEADER_EX);
}
inline constexpr size_t ReplayPlayersOffset(REPLAY_VARIANT v) {
  return v == REPLAY_VARIANT_A ? sizeof(REPLAY_HEADER) + sizeof(REPLAY_TABLE)
                               : sizeof(REPLAY_HEADER_EX) + sizeof(REPLAY_TABLE_EX);
}
inline constexpr size_t ReplayPlayerSize(REPLAY_VARIANT v) {
  return v == REPLAY_VARIANT_A ? sizeof(REPLAY_PLAYER) : sizeof(REPLAY_PLAYER_EX);
}
// Where the first message record of an image with n players starts.
inline constexpr size_t ReplayFirstMessageOffset(REPLAY_VARIANT v, int nPlayers) {
  return ReplayPlayersOffset(v) + ReplayPlayerSize(v) * static_cast<size_t>(nPlayers);
}
static_assert(ReplayFirstMessageOffset(REPLAY_VARIANT_A, 5) == 1284);
static_assert(ReplayFirstMessageOffset(REPLAY_VARIANT_B, 5) == 1324);
