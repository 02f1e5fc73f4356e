// The records of the requests the client sends to the game server. Every
// field is 32-bit little-endian unless an array says otherwise; texts are
// NUL-terminated GBK in fixed fields. Records are zeroed before they are
// filled, so every byte a record does not name is 0 on the wire.
#pragma once

#include <cstddef>
#include <cstdint>

// The records go out as they lie in memory, with no byte swapping: the value 1 has to be stored as
// 01 00 00 00. A big-endian build stops here rather than send reversed integers.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "records are little-endian on the wire");

// The size counts the closing NUL, so an id has room for 31 bytes.
inline constexpr size_t MACHINE_ID_SIZE = 32;

// Who sends the request and from which seat, filled by MakeHeader. Records that need another field
// order, such as ENTER_GAME_DATA, spell out their own ids instead of embedding this.
struct REQUEST_HEADER {
  int32_t nUserID;
  int32_t nRoomID;
  int32_t nTableNO;
  int32_t nChairNO;
};
// The size and offset checks pin the wire layout. A new field has to take its bytes from a
// reserved array, or the fields behind it move and the build fails.
static_assert(sizeof(REQUEST_HEADER) == 16);

// 201130, 201140, 201160, 201161, 201165, 201300, 201302.
struct HEADER_ONLY_DATA {
  REQUEST_HEADER header;
  uint8_t reserved[16];
};
static_assert(sizeof(HEADER_ONLY_DATA) == 32);

// The flag word and the game id stand between the user id and the room id, so REQUEST_HEADER does
// not fit here. A user id of 0 marks a record that could not be filled; EnterGame tests for it.
struct ENTER_GAME_DATA {
  int32_t nUserID;
  int32_t nUserFlags;
  int32_t nGameID;
  int32_t nRoomID;
  int32_t nTableNO;
  int32_t nChairNO;
  char szMachineId[MACHINE_ID_SIZE];
  int32_t nLookOn;
  uint8_t reserved1[12];
  // Offset 72: nLookOn ends at 60 and the 12 reserved bytes follow.
  int32_t nReserved53;
  uint8_t reserved2[12];
  int32_t nRoomField304;
  uint8_t reserved3[16];
};
static_assert(sizeof(ENTER_GAME_DATA) == 108);
static_assert(offsetof(ENTER_GAME_DATA, szMachineId) == 24);
static_assert(offsetof(ENTER_GAME_DATA, nLookOn) == 56);
static_assert(offsetof(ENTER_GAME_DATA, nReserved53) == 72);
static_assert(offsetof(ENTER_GAME_DATA, nRoomField304) == 88);

// The enter request with my wire user record after it.
inline constexpr size_t WIRE_USER_RECORD_SIZE = 136;
// 108 + 136 = 244 bytes. EnterGame sends this length when room option bit 6 is set and the bare
// 108 bytes otherwise.
inline constexpr size_t ENTER_GAME_FULL_SIZE = sizeof(ENTER_GAME_DATA) + WIRE_USER_RECORD_SIZE;
static_assert(ENTER_GAME_FULL_SIZE == 244);

// Close to ENTER_GAME_DATA but not interchangeable with it: nTableInfoID sits before the room id
// and pushes the machine id from offset 24 to 28.
struct ENTER_MATCH_DATA {
  int32_t nUserID;
  int32_t nUserFlags;
  int32_t nGameID;
  int32_t nTableInfoID;
  int32_t nRoomID;
  int32_t nTableNO;
  int32_t nChairNO;
  char szMachineId[MACHINE_ID_SIZE];
  int32_t nLookOn;
  int32_t nRoomField296;
  int32_t nRoomField304;
  uint8_t reserved[104];
};
static_assert(sizeof(ENTER_MATCH_DATA) == 176);
static_assert(offsetof(ENTER_MATCH_DATA, szMachineId) == 28);
static_assert(offsetof(ENTER_MATCH_DATA, nLookOn) == 60);
static_assert(offsetof(ENTER_MATCH_DATA, nRoomField304) == 68);

// 201120 and 201125.
struct LEAVE_GAME_DATA {
  int32_t nUserID;  // the player who leaves
  int32_t nRoomID;
  int32_t nTableNO;
  int32_t nChairNO;  // the chair of the player who leaves
  // 1 when nUserID differs from nMyUserID, which is how a request made on behalf of another player
  // is told apart.
  int32_t bNotMe;
  // Filled with the same number as nTableNO; only the user id and the chair can differ between the
  // two groups.
  int32_t nMyTableNO;
  int32_t nMyChairNO;
  int32_t nMyUserID;
  char szMachineId[MACHINE_ID_SIZE];
  uint8_t reserved[32];
};
static_assert(sizeof(LEAVE_GAME_DATA) == 96);
static_assert(offsetof(LEAVE_GAME_DATA, nMyUserID) == 28);
static_assert(offsetof(LEAVE_GAME_DATA, szMachineId) == 32);

// 201210 and 201211: at most 61 bytes of text and a NUL.
inline constexpr size_t CHAT_TEXT_MAX = 61;
struct CHAT_DATA {
  REQUEST_HEADER header;
  char szMachineId[MACHINE_ID_SIZE];
  // The field is larger than the permitted text, so the limit has to come from CHAT_TEXT_MAX and
  // not from sizeof. A full text of 61 bytes and its NUL leave 18 zero bytes.
  char szText[80];
};
static_assert(sizeof(CHAT_DATA) == 128);
static_assert(offsetof(CHAT_DATA, szText) == 48);

// 201162: which push failed, and the push handled before it.
struct NOTIFY_FAULT_DATA {
  REQUEST_HEADER header;
  int32_t nLookOn;
  int32_t nPushId;
  int32_t nSubId;
  int32_t nPushLength;
  uint32_t dwTick;
  int32_t nLastNotifyId;
  int32_t nLastNotifyData;
  int32_t nLastNotifyLength;
  uint32_t dwLastNotifyTick;
  uint8_t reserved[76];
};
static_assert(sizeof(NOTIFY_FAULT_DATA) == 128);
static_assert(offsetof(NOTIFY_FAULT_DATA, nPushId) == 20);
static_assert(offsetof(NOTIFY_FAULT_DATA, dwLastNotifyTick) == 48);

// 201200 (user id, chair), 201213 (user id, agree), 229560 (user id, allow).
struct USER_PAIR_DATA {
  REQUEST_HEADER header;
  int32_t nUserID;
  // A chair number for 201200, where -1 stands for a user who was not found; 0 or 1 for the other
  // two requests.
  int32_t nValue;
  uint8_t reserved[16];
};
static_assert(sizeof(USER_PAIR_DATA) == 40);
static_assert(offsetof(USER_PAIR_DATA, nValue) == 20);

// 201212: at most 63 bytes of text and a NUL.
inline constexpr size_t EXIT_TEXT_MAX = 63;
struct EXIT_REQUEST_DATA {
  REQUEST_HEADER header;
  // Stays 0, but it must remain in place: it puts the text at offset 20.
  int32_t nZero;
  char szText[64];
};
static_assert(sizeof(EXIT_REQUEST_DATA) == 84);
static_assert(offsetof(EXIT_REQUEST_DATA, szText) == 20);

// 201221.
struct ENTER_DONE_DATA {
  int32_t nUserID;
  int32_t nTableInfoID;
  int32_t nRoomID;
  int32_t nRoomField304;
  uint8_t reserved[16];
};
static_assert(sizeof(ENTER_DONE_DATA) == 32);

// 201230.
struct USER_DETAIL_DATA {
  int32_t nRoomID;
  int32_t nUserID;
  // The user the question is about; nUserID above is the one who asks.
  int32_t nAskedUserID;
  uint8_t reserved[20];
};
static_assert(sizeof(USER_DETAIL_DATA) == 32);

// 201231 and 201232.
struct MATCH_SIGNUP_DATA {
  int32_t nUserID;
  int32_t nGameID;
  int32_t nRoomID;
  uint8_t reserved[44];
};
static_assert(sizeof(MATCH_SIGNUP_DATA) == 56);

// 201180.
struct REPORT_INT_DATA {
  REQUEST_HEADER header;
  int32_t nValue;
  uint8_t reserved[16];
};
static_assert(sizeof(REPORT_INT_DATA) == 36);

// 201020.
struct NET_REPORT_DATA {
  int32_t nUserID;
  uint32_t dwAverageMs;
  uint32_t dwMaxMs;
  int32_t nZero;
};
static_assert(sizeof(NET_REPORT_DATA) == 16);

// 214102.
struct LOTTERY_DATA {
  uint8_t reserved1[28];
  char szUserName[32];
  char szMachineId[MACHINE_ID_SIZE];
  uint8_t reserved2[268];
  // Offset 360: the machine id ends at 92 and 268 reserved bytes follow. The last 64 bytes bring
  // the record to 428.
  int32_t nValue;
  uint8_t reserved3[64];
};
static_assert(sizeof(LOTTERY_DATA) == 428);
static_assert(offsetof(LOTTERY_DATA, szMachineId) == 60);
static_assert(offsetof(LOTTERY_DATA, nValue) == 360);

// 200041 (take, direction 2) and 200042 (save, direction 1).
struct SILVER_MOVE_DATA {
  int32_t nUserID;
  int32_t nGameID;
  int32_t nRoomID;
  int32_t nTableNO;
  int32_t nChairNO;
  int32_t nAmount;
  int32_t nPasswordCode;
  // These 20 bytes carry the machine id from offset 28 to 48, where the check below expects it.
  uint8_t reserved1[20];
  char szMachineId[MACHINE_ID_SIZE];
  int32_t nChairSilver;
  int32_t nDirection;
  uint8_t reserved2[24];
};
static_assert(sizeof(SILVER_MOVE_DATA) == 112);
static_assert(offsetof(SILVER_MOVE_DATA, szMachineId) == 48);
static_assert(offsetof(SILVER_MOVE_DATA, nChairSilver) == 80);
static_assert(offsetof(SILVER_MOVE_DATA, nDirection) == 84);

// 201303.
struct CLAIM_AWARD_DATA {
  int32_t nUserID;
  int32_t nGameID;
  int32_t nRoomID;
  int32_t nTableNO;
  int32_t nChairNO;
  int32_t nAmount;
  int32_t nZero;
  char szMachineId[MACHINE_ID_SIZE];
  uint8_t reserved[132];
};
static_assert(sizeof(CLAIM_AWARD_DATA) == 192);
static_assert(offsetof(CLAIM_AWARD_DATA, szMachineId) == 28);

// 200040 and 200043.
struct SAFEBOX_QUERY_DATA {
  int32_t nUserID;
  int32_t nGameID;
  int32_t nZero;
  char szMachineId[MACHINE_ID_SIZE];
  uint8_t reserved[32];
};
static_assert(sizeof(SAFEBOX_QUERY_DATA) == 76);
static_assert(offsetof(SAFEBOX_QUERY_DATA, szMachineId) == 12);

// 214010.
struct RELIEF_CONFIG_QUERY_DATA {
  REQUEST_HEADER header;
  int32_t nZero;
  int32_t nValue;
  uint8_t reserved[296];
};
static_assert(sizeof(RELIEF_CONFIG_QUERY_DATA) == 320);
static_assert(offsetof(RELIEF_CONFIG_QUERY_DATA, nValue) == 20);

// 214000 (104 bytes) and 214001 (136 bytes, with the machine id).
struct CLAIM_RELIEF_DATA {
  REQUEST_HEADER header;
  char szUserName[36];
  int32_t nValue;
  int32_t nTarget;
  uint8_t reserved1[12];
  char szMachineId[MACHINE_ID_SIZE];
  uint8_t reserved2[32];
};
// The cut falls right behind szMachineId (72 + 32 = 104). The short form therefore still contains
// that field and drops only reserved2.
inline constexpr size_t CLAIM_RELIEF_SIZE = 104;
static_assert(sizeof(CLAIM_RELIEF_DATA) == 136);
static_assert(offsetof(CLAIM_RELIEF_DATA, nValue) == 52);
static_assert(offsetof(CLAIM_RELIEF_DATA, nTarget) == 56);
static_assert(offsetof(CLAIM_RELIEF_DATA, szMachineId) == 72);

// Reply sizes the client reads.
inline constexpr size_t SAFEBOX_STATE_SIZE = 32;
// Also the size of the buffer that a caller of QueryProtectPwdState has to provide.
inline constexpr size_t PROTECT_PWD_STATE_SIZE = 24;
inline constexpr size_t RELIEF_CONFIG_SIZE = 124;
