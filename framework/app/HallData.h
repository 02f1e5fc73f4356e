// What the hall supplies to the client: the fields of its command line, and
// the room, table, players and lookers-on of its start data, with the later
// records that change them. The application keeps one and reads it through
// its accessors; this class only stores and checks, it shows nothing.
//
// The hall's command line is one text of fields separated by '|', as a rule
// in double quotes (FormatRelaunchLine writes the same form back):
//   0 game id | 1 server address | 2 hall value | 3 hall window | 4 hall value |
//   5 my user id | 6 table | 7 chair | 8 looker-on | 9 relaunched |
//   10 game name | 11 port | 12 room type | 13 room options | 14 game options
// Fields 11 to 14 are optional; 12 to 14 land in the room record's words.
//
// Every record from the hall is checked against its length before a field is
// used; a record that does not fit fails or is dropped as a whole. UI thread.
#pragma once

#include "framework/app/HallRecords.h"

#include <map>
#include <string>

enum class HALL_PARSE {
  OK,
  TOO_FEW_FIELDS,  // fewer than 9 fields: not started by the hall
  BAD_CHAIR,       // the chair lies outside -1..7
};

class CHallData {
 public:
  static constexpr int MAX_FIELDS = 30;
  static constexpr int MIN_FIELDS = 9;

  explicit CHallData(int32_t nDefaultPort = 0);

  HALL_PARSE ParseCommandLine(const char* pszCommandLine);
  // Marks the client relaunched as a player: field 9 = 1, looker-on 0.
  void MarkRelaunched();
  // MarkRelaunched, then the 15-field line in quotes.
  std::string FormatRelaunchLine();

  // Kind 1 in game mode: FALSE on a record that does not fit, or one that
  // does not hold me as the command line names me.
  BOOL InitGame(const void* pData, size_t cbData);
  // Kind 1 in match mode: FALSE when shorter than 2548 bytes.
  BOOL InitMatch(const void* pData, size_t cbData);
  // Kind 4: the looker-on slot taken, or -1 (short record, no free slot).
  int AddLooker(const void* pData, size_t cbData, USER_RECORD* pRecord = nullptr);
  // Kind 6: TRUE when the record fits and names my table and my hall.
  BOOL IsPlayerLeftForMe(const void* pData, size_t cbData, HALL_USER_LEFT_RECORD* pRecord) const;

  // The room text stored under that index by InitGame, or "".
  const char* GetRoomText(int nIndex) const;

  int32_t GetGameId() const { return m_nGameId; }
  const char* GetServerAddress() const { return m_szServer; }
  int32_t GetHallField2() const { return m_nHallField2; }
  HWND GetHallWindow() const { return m_hHallWnd; }
  int32_t GetHallField4() const { return m_nHallField4; }
  int32_t GetMyUserId() const { return m_nMyUserId; }
  int32_t GetTableNo() const { return m_nTableNo; }
  int32_t GetMyChairNo() const { return m_nMyChairNo; }
  BOOL IsLookOn() const { return m_nLookOn != 0; }
  int32_t GetHallField9() const { return m_nRelaunched; }
  const char* GetGameName() const { return m_szGameName; }
  int32_t GetServerPort() const { return m_nServerPort; }
  DWORD GetRoomTypeFlags() const { return m_room.dwType; }
  DWORD GetRoomOptions() const { return m_room.dwOptions; }
  DWORD GetGameOptions() const { return m_room.dwGameOptions; }

  const ROOM_INFO& Room() const { return m_room; }
  const TABLE_INFO& Table() const { return m_table; }
  const USER_RECORD& Player(int nChair) const { return m_players[nChair]; }
  const USER_RECORD& Looker(int nIndex) const { return m_lookers[nIndex]; }
  const BYTE* MatchBlock() const { return m_matchBlock; }
  // The application's updates from the server's records change these.
  ROOM_INFO& Room() { return m_room; }
  TABLE_INFO& Table() { return m_table; }
  USER_RECORD& Player(int nChair) { return m_players[nChair]; }
  USER_RECORD& Looker(int nIndex) { return m_lookers[nIndex]; }
  std::string GetMatchName() const;

  void SetTableNo(int32_t nTable) { m_nTableNo = nTable; }
  void SetMyChairNo(int32_t nChair) { m_nMyChairNo = nChair; }
  // A replay file names the player it was recorded by.
  void SetMyUserId(int32_t nUserId) { m_nMyUserId = nUserId; }

 private:
  int32_t m_nDefaultPort;
  int32_t m_nGameId = 0;
  char m_szServer[32] = {};
  int32_t m_nHallField2 = 0;
  HWND m_hHallWnd = 0;
  int32_t m_nHallField4 = 0;
  int32_t m_nMyUserId = 0;
  int32_t m_nTableNo = -1;
  int32_t m_nMyChairNo = -1;
  int32_t m_nLookOn = 0;
  int32_t m_nRelaunched = 0;
  char m_szGameName[128] = {};
  int32_t m_nServerPort = 0;

  ROOM_INFO m_room{};
  TABLE_INFO m_table{};
  USER_RECORD m_players[HALL_MAX_PLAYERS]{};
  USER_RECORD m_lookers[HALL_MAX_LOOKERS]{};
  std::map<int, std::string> m_roomTexts;
  BYTE m_matchBlock[MATCH_BLOCK_SIZE]{};
};
