// The records and messages between the client and the game hall. The hall
// sends WM_COPYDATA records (a kind in dwData) to the client's main window
// and to the wait box; the client sends it the leave and address records and
// posts it plain window messages that carry its window handle. Records from
// the hall and the address record to it are enciphered (HallCipher.h).
//
// All records are little-endian with 32-bit ints and zero-terminated GBK
// texts in fixed fields. Window handles in them are the 31-bit handles of
// the hall bus. Everything read from the hall is checked against cbData
// before a field is used (HallStartData.h).
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>

// WM_COPYDATA kinds from the hall.
inline constexpr DWORD HALL_KIND_START_DATA = 1;
inline constexpr DWORD HALL_KIND_ADD_LOOKER = 4;
inline constexpr DWORD HALL_KIND_USER_LEFT = 6;
inline constexpr DWORD HALL_KIND_USER_DETAIL = 7;
inline constexpr DWORD HALL_KIND_IGNORED = 13;
inline constexpr DWORD HALL_KIND_SIGN_REPLY = 14;
// WM_COPYDATA kinds to the hall.
inline constexpr DWORD HALL_KIND_LEAVE = 2;
inline constexpr DWORD HALL_KIND_LEAVE_DROPPED = 5;
inline constexpr DWORD HALL_KIND_URL = 11;

// Window messages posted to the hall's window.
inline constexpr UINT WM_HALL_GAME_READY = 0x9105;   // wParam main window, lParam table number
inline constexpr UINT WM_HALL_NOTIFY_9107 = 0x9107;  // wParam main window, lParam the push's first int
inline constexpr UINT WM_HALL_SHOW_USER = 0x9108;    // wParam main window, lParam user id
inline constexpr UINT WM_HALL_NOTIFY_910C = 0x910C;  // wParam the wait box, lParam a sign request token
inline constexpr UINT WM_HALL_MATCH_READY = 0x9118;  // wParam main window, lParam my user id

inline constexpr int HALL_MAX_PLAYERS = 8;
inline constexpr int HALL_MAX_LOOKERS = 64;

struct USER_RECORD {
  int32_t nUserID;  // 0: empty slot
  DWORD dwFlags;    // bit 0 switched by a push, bit 12 read by IsUserFlag12
  int32_t nStatus;  // 12 is tested when the start data is applied
  BYTE reserved12[8];
  char szUserName[32];
  char szSecondName[16];
  int32_t nWire20;
  int32_t nWire24;
  int32_t nWire32;
  int32_t nSilver;
  int32_t nLevelIndex;
  char szLevelName[16];
  int32_t nScore;
  int32_t nPlayMinutes;
  int32_t nWire96;
  int32_t nWire28;
  int32_t nWin;
  int32_t nLoss;
  int32_t nDraw;
  int32_t nPlayed;
  int32_t nPlaySeconds;
  int32_t nTableNO;
  int32_t nChairNO;
  int32_t nIsLookOn;
  BYTE reserved152[12];
  int32_t nNoGreetings;
  BYTE reserved168[152];
};
static_assert(sizeof(USER_RECORD) == 320);
static_assert(offsetof(USER_RECORD, szUserName) == 20 && offsetof(USER_RECORD, szSecondName) == 52);
static_assert(offsetof(USER_RECORD, nSilver) == 80 && offsetof(USER_RECORD, szLevelName) == 88);
static_assert(offsetof(USER_RECORD, nScore) == 104 && offsetof(USER_RECORD, nWin) == 120);
static_assert(offsetof(USER_RECORD, nPlaySeconds) == 136 && offsetof(USER_RECORD, nTableNO) == 140);
static_assert(offsetof(USER_RECORD, nChairNO) == 144 && offsetof(USER_RECORD, nIsLookOn) == 148);
static_assert(offsetof(USER_RECORD, nNoGreetings) == 164);

inline constexpr DWORD ROOM_TYPE_SILVER = 0x4;
inline constexpr DWORD ROOM_TYPE_SECOND_VARIANT = 0x10;
inline constexpr DWORD ROOM_TYPE_NO_LEAVE_IN_GAME = 0x4000;
inline constexpr DWORD ROOM_OPTION_RANDOM_SEAT = 0x2;
inline constexpr DWORD ROOM_OPTION_HIDE_TABLE_NO = 0x8;
inline constexpr DWORD ROOM_OPTION_DROP_STATUS12 = 0x40;
inline constexpr DWORD ROOM_OPTION_80 = 0x80;
inline constexpr DWORD ROOM_OPTION_1000000 = 0x1000000;
inline constexpr DWORD GAME_OPTION_17 = 0x20000;
inline constexpr DWORD GAME_OPTION_18 = 0x40000;

struct ROOM_INFO {
  int32_t nRoomID;
  BYTE reserved4[8];
  int32_t nNoticeValue;  // in the name of the local notice file
  DWORD dwType;          // ROOM_TYPE_
  char szRoomName[64];
  char szAdvertHost[64];
  char szNoticeHost[64];
  char szSeatLabel[64];  // second part of the seat label shown when the connection is lost
  BYTE reserved276[12];
  int32_t nNoticePeriod;  // seconds, match rooms
  DWORD dwOptions;        // ROOM_OPTION_
  int32_t nMatchEnterValue;
  BYTE reserved300[4];
  int32_t nEnterValue;
  DWORD dwGameOptions;  // GAME_OPTION_
  BYTE reserved312[8];
  int32_t nHasTextList;  // not 0: a 360-byte text list follows the user records of the start data
  BYTE reserved324[120];
};
static_assert(sizeof(ROOM_INFO) == 444);
static_assert(offsetof(ROOM_INFO, nNoticeValue) == 12 && offsetof(ROOM_INFO, dwType) == 16);
static_assert(offsetof(ROOM_INFO, szRoomName) == 20 && offsetof(ROOM_INFO, szAdvertHost) == 84);
static_assert(offsetof(ROOM_INFO, szNoticeHost) == 148 && offsetof(ROOM_INFO, szSeatLabel) == 212);
static_assert(offsetof(ROOM_INFO, nNoticePeriod) == 288 && offsetof(ROOM_INFO, dwOptions) == 292);
static_assert(offsetof(ROOM_INFO, nMatchEnterValue) == 296 && offsetof(ROOM_INFO, nEnterValue) == 304);
static_assert(offsetof(ROOM_INFO, dwGameOptions) == 308 && offsetof(ROOM_INFO, nHasTextList) == 320);

struct TABLE_INFO {
  int32_t nTableNO;
  BYTE reserved4[4];
  int32_t nPlayerCount;
  int32_t nLookerCount;
  BYTE reserved16[160];
};
static_assert(sizeof(TABLE_INFO) == 176);
static_assert(offsetof(TABLE_INFO, nPlayerCount) == 8 && offsetof(TABLE_INFO, nLookerCount) == 12);

// Kind 1 in game mode: the room, the table, n players, m lookers-on and,
// when the room says so, the text list.
inline constexpr size_t HALL_START_HEADER_SIZE = sizeof(ROOM_INFO) + sizeof(TABLE_INFO);  // 620
inline constexpr size_t HALL_ROOM_TEXT_LIST_SIZE = 360;
inline constexpr int HALL_MAX_ROOM_TEXTS = 60;

// Kind 1 in match mode: 2548 bytes.
inline constexpr size_t MATCH_ROOM_RECORD_SIZE = 572;
inline constexpr size_t MATCH_BLOCK_SIZE = 1480;
inline constexpr size_t MATCH_TABLE_OFFSET = 572;
inline constexpr size_t MATCH_USER_OFFSET = 748;
inline constexpr size_t MATCH_BLOCK_OFFSET = 1068;
inline constexpr size_t MATCH_START_DATA_SIZE = MATCH_BLOCK_OFFSET + MATCH_BLOCK_SIZE;
static_assert(MATCH_START_DATA_SIZE == 2548);
inline constexpr size_t MATCH_BLOCK_NAME_OFFSET = 72;
inline constexpr size_t MATCH_BLOCK_AWARD_OFFSET = 200;
inline constexpr size_t MATCH_BLOCK_FEE_KIND_OFFSET = 1232;
inline constexpr size_t MATCH_BLOCK_FEE_OFFSET = 1236;

// Kind 6.
struct HALL_USER_LEFT_RECORD {
  int32_t hHallWnd;
  int32_t nUserID;
  int32_t nTableNO;
  int32_t nChairNO;
};
static_assert(sizeof(HALL_USER_LEFT_RECORD) == 16);

// Kind 14, to the wait box. The hall echoes the 32-bit token of the 0x910C
// request it answers; the client looks it up among its own pending requests.
struct HALL_SIGN_REPLY {
  int32_t nUserID;
  BYTE reserved4[4];
  char szSign[256];
  BYTE reserved264[4];
  DWORD dwToken;
};
static_assert(sizeof(HALL_SIGN_REPLY) == 272);
static_assert(offsetof(HALL_SIGN_REPLY, szSign) == 8 && offsetof(HALL_SIGN_REPLY, dwToken) == 268);

// Kind 2, or 5 when the connection dropped during a hand; sent in the clear.
struct HALL_LEAVE_RECORD {
  int32_t hMainWnd;  // 0 when sent before the window exists
  int32_t nUserID;
  int32_t nTableNO;
  int32_t nChairNO;
  int32_t nRequiredMajor;  // from the version check; 0 = none
  int32_t nIsLookOn;
  int32_t nDropped;
  int32_t nGameID;
  int32_t nRequiredMinor;
  BYTE reserved36[152];
};
static_assert(sizeof(HALL_LEAVE_RECORD) == 188);
static_assert(offsetof(HALL_LEAVE_RECORD, nDropped) == 24 && offsetof(HALL_LEAVE_RECORD, nRequiredMinor) == 32);

// Kind 11, enciphered to 544 bytes.
struct HALL_URL_RECORD {
  int32_t hMainWnd;
  int32_t nUserID;
  int32_t nGameID;
  int32_t nHallField2;
  int32_t nValue;
  char szText[256];
  BYTE reserved276[256];
};
static_assert(sizeof(HALL_URL_RECORD) == 532);
static_assert(offsetof(HALL_URL_RECORD, szText) == 20);
inline constexpr size_t HALL_URL_RECORD_ENCIPHERED_SIZE = 544;
