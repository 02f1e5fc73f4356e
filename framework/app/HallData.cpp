/*
 * Holds what the hall tells the client and checks it before storing. ParseCommandLine comes first,
 * because InitGame looks for the user, chair and looker-on value it stored. InitGame or InitMatch
 * then fills the room, table and user records from one binary block, and AddLooker adds to the
 * same arrays later. A user id of 0 marks a free looker-on slot.
 */
#include "framework/app/HallData.h"

#include "framework/app/AppUtil.h"
#include "platform/TextEncoding.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Copies at most nSize - 1 bytes, never splitting a two-byte character.
void CopyField(char* pszDest, size_t nSize, const char* pszSource) {
  // With nSize 32, a two-byte character starting at byte 30 would need 32 bytes where 31 fit, so
  // the copy ends at 30. nSize must be at least 1, or nSize - 1 wraps round.
  size_t n = 0;
  while (pszSource[n] != '\0') {
    const size_t nChar = platform::IsGbkLeadByte(static_cast<unsigned char>(pszSource[n])) && pszSource[n + 1] != '\0'
                             ? 2
                             : 1;
    if (n + nChar > nSize - 1) break;
    n += nChar;
  }
  std::memcpy(pszDest, pszSource, n);
  pszDest[n] = '\0';
}

template <class TRecord>
TRecord ReadRecord(const BYTE* pData) {
  TRecord record;
  // Copied out because a record may start at an unaligned address in the packet. The caller must
  // have checked the length.
  std::memcpy(&record, pData, sizeof record);
  return record;
}

}  // namespace

// The default is also kept apart from the port in use, so that a later port field of 0 can fall
// back to it.
CHallData::CHallData(int32_t nDefaultPort) : m_nDefaultPort(nDefaultPort), m_nServerPort(nDefaultPort) {}

HALL_PARSE CHallData::ParseCommandLine(const char* pszCommandLine) {
  std::string text = pszCommandLine == nullptr ? "" : pszCommandLine;
  if (!text.empty() && text.front() == '"') {
    text.erase(0, 1);
    if (!text.empty()) text.pop_back();  // taken to be the closing quote
  }
  // SplitByBar takes writable text, so it gets a copy, which has to outlive the use of parts.
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  char* parts[MAX_FIELDS] = {};
  const int nParts = SplitByBar(buffer.data(), parts, MAX_FIELDS, nullptr);
  if (nParts < MIN_FIELDS) return HALL_PARSE::TOO_FEW_FIELDS;
  // Checked before any member is written, so a refused line leaves the earlier values in place.
  const int32_t nChair = std::atoi(parts[7]);
  if (nChair < -1 || nChair >= HALL_MAX_PLAYERS) return HALL_PARSE::BAD_CHAIR;

  m_nGameId = std::atoi(parts[0]);
  CopyField(m_szServer, sizeof m_szServer, parts[1]);
  m_nHallField2 = std::atoi(parts[2]);
  m_hHallWnd = static_cast<HWND>(std::atoi(parts[3]));
  m_nHallField4 = std::atoi(parts[4]);
  m_nMyUserId = std::atoi(parts[5]);
  m_nTableNo = std::atoi(parts[6]);
  m_nMyChairNo = nChair;
  m_nLookOn = std::atoi(parts[8]);
  if (nParts > 9) m_nRelaunched = std::atoi(parts[9]);
  if (nParts > 10) CopyField(m_szGameName, sizeof m_szGameName, parts[10]);
  if (nParts > 11) m_nServerPort = std::atoi(parts[11]);
  // Covers a port field that is 0 or not a number, since atoi gives 0 for both.
  if (m_nServerPort == 0) m_nServerPort = m_nDefaultPort;
  // These three words stand only until InitGame or InitMatch replaces the whole room record.
  if (nParts > 12) m_room.dwType = static_cast<DWORD>(std::atoi(parts[12]));
  if (nParts > 13) m_room.dwOptions = static_cast<DWORD>(std::atoi(parts[13]));
  if (nParts > 14) m_room.dwGameOptions = static_cast<DWORD>(std::atoi(parts[14]));
  return HALL_PARSE::OK;
}

void CHallData::MarkRelaunched() {
  m_nRelaunched = 1;
  m_nLookOn = 0;
}

std::string CHallData::FormatRelaunchLine() {
  // Has to precede the formatting, so that fields 8 and 9 go out as 0 and 1. The object itself
  // stays changed.
  MarkRelaunched();
  // Large enough for the longest line: 13 numbers of up to 11 characters, texts of 31 and 127, 14
  // bars and 2 quotes make 317.
  char szLine[512];
  std::snprintf(szLine, sizeof szLine, "\"%d|%s|%d|%d|%d|%d|%d|%d|%d|%d|%s|%d|%d|%d|%d\"", m_nGameId, m_szServer,
                m_nHallField2, static_cast<int32_t>(m_hHallWnd), m_nHallField4, m_nMyUserId, m_nTableNo,
                m_nMyChairNo, m_nLookOn, m_nRelaunched, m_szGameName, m_nServerPort,
                static_cast<int32_t>(m_room.dwType), static_cast<int32_t>(m_room.dwOptions),
                static_cast<int32_t>(m_room.dwGameOptions));
  return szLine;
}

BOOL CHallData::InitGame(const void* pData, size_t cbData) {
  const auto* pBytes = static_cast<const BYTE*>(pData);
  if (pBytes == nullptr || cbData < HALL_START_HEADER_SIZE) return FALSE;
  const ROOM_INFO room = ReadRecord<ROOM_INFO>(pBytes);
  TABLE_INFO table = ReadRecord<TABLE_INFO>(pBytes + sizeof(ROOM_INFO));
  const int32_t n = table.nPlayerCount;
  const int32_t m = table.nLookerCount;
  // The counts come from the packet, so they are bounded before they enter the size sum and the
  // array indexes; a negative one would turn into a huge size_t.
  if (n < 0 || n > HALL_MAX_PLAYERS || m < 0 || m > HALL_MAX_LOOKERS) return FALSE;
  const size_t nUsers = static_cast<size_t>(n + m);
  // Layout: header, n player records, m looker-on records, then the text list if the room has one.
  // With n = 2 and m = 1, the looker-on is record 2 and the texts follow record 2.
  const size_t nTextAt = HALL_START_HEADER_SIZE + nUsers * sizeof(USER_RECORD);
  const size_t nNeeded = nTextAt + (room.nHasTextList != 0 ? HALL_ROOM_TEXT_LIST_SIZE : 0);
  if (cbData < nNeeded) return FALSE;

  // Members change only from here on, so a block that fails the checks above leaves the old state
  // whole.
  m_room = room;
  std::memset(m_players, 0, sizeof m_players);
  std::memset(m_lookers, 0, sizeof m_lookers);
  const bool bDropStatus12 =
      (room.dwOptions & ROOM_OPTION_DROP_STATUS12) != 0 && (room.dwOptions & ROOM_OPTION_RANDOM_SEAT) == 0;
  int32_t nStored = 0;
  for (int32_t i = 0; i < n; ++i) {
    const USER_RECORD user = ReadRecord<USER_RECORD>(pBytes + HALL_START_HEADER_SIZE + i * sizeof(USER_RECORD));
    // The chair is the index into m_players, so a record with a chair outside the array is
    // skipped.
    if (user.nChairNO < 0 || user.nChairNO >= HALL_MAX_PLAYERS) continue;
    // The record on my own chair is kept whatever its status, because the search for me below
    // needs it.
    if (bDropStatus12 && user.nStatus == 12 && user.nChairNO != m_nMyChairNo) continue;
    m_players[user.nChairNO] = user;
    ++nStored;
  }
  for (int32_t i = 0; i < m; ++i) {
    m_lookers[i] = ReadRecord<USER_RECORD>(pBytes + HALL_START_HEADER_SIZE + (n + i) * sizeof(USER_RECORD));
  }
  if (room.nHasTextList != 0) {
    // The extra zero byte ends the text even when the list fills its whole field.
    char szList[HALL_ROOM_TEXT_LIST_SIZE + 1] = {};
    std::memcpy(szList, pBytes + nTextAt, HALL_ROOM_TEXT_LIST_SIZE);
    char* texts[HALL_MAX_ROOM_TEXTS] = {};
    const int nTexts = SplitByBar(szList, texts, HALL_MAX_ROOM_TEXTS, nullptr);
    for (int i = 0; i < nTexts && texts[i][0] != '\0'; ++i) m_roomTexts[i] = texts[i];
  }
  // The count sent is replaced by the records kept: 4 sent with one skipped gives 3.
  table.nPlayerCount = nStored;
  m_table = table;

  const auto isMe = [this](const USER_RECORD& user) {
    return user.nUserID == m_nMyUserId && user.nIsLookOn == m_nLookOn && user.nChairNO == m_nMyChairNo;
  };
  for (const USER_RECORD& user : m_players) {
    // Empty seats are all zero, so the test for 0 keeps them from matching a user id of 0. The
    // first record with my id decides; if its chair or looker-on value differs, the lookers-on are
    // not searched. The new data stays stored even when the result is FALSE.
    if (user.nUserID != 0 && user.nUserID == m_nMyUserId) return isMe(user) ? TRUE : FALSE;
  }
  for (int32_t i = 0; i < m; ++i) {
    if (m_lookers[i].nUserID == m_nMyUserId) return isMe(m_lookers[i]) ? TRUE : FALSE;
  }
  return FALSE;
}

BOOL CHallData::InitMatch(const void* pData, size_t cbData) {
  const auto* pBytes = static_cast<const BYTE*>(pData);
  if (pBytes == nullptr || cbData < MATCH_START_DATA_SIZE) return FALSE;
  m_room = ReadRecord<ROOM_INFO>(pBytes);
  m_table = ReadRecord<TABLE_INFO>(pBytes + MATCH_TABLE_OFFSET);
  m_players[0] = ReadRecord<USER_RECORD>(pBytes + MATCH_USER_OFFSET);
  std::memcpy(m_matchBlock, pBytes + MATCH_BLOCK_OFFSET, MATCH_BLOCK_SIZE);
  // The block carries a single user, stored in seat 0, so my chair has to point there.
  m_nMyChairNo = 0;
  return TRUE;
}

std::string CHallData::GetMatchName() const {
  const char* pszName = reinterpret_cast<const char*>(m_matchBlock + MATCH_BLOCK_NAME_OFFSET);
  // Bounded by the start of the next field, since a name that fills its own has no terminator.
  return std::string(pszName, strnlen(pszName, MATCH_BLOCK_AWARD_OFFSET - MATCH_BLOCK_NAME_OFFSET));
}

int CHallData::AddLooker(const void* pData, size_t cbData, USER_RECORD* pRecord) {
  if (pData == nullptr || cbData < sizeof(USER_RECORD)) return -1;
  for (int i = 0; i < HALL_MAX_LOOKERS; ++i) {
    // Takes the first free slot, so the index returned need not equal the number of lookers-on.
    if (m_lookers[i].nUserID != 0) continue;
    m_lookers[i] = ReadRecord<USER_RECORD>(static_cast<const BYTE*>(pData));
    ++m_table.nLookerCount;
    if (pRecord != nullptr) *pRecord = m_lookers[i];
    return i;
  }
  return -1;
}

BOOL CHallData::IsPlayerLeftForMe(const void* pData, size_t cbData, HALL_USER_LEFT_RECORD* pRecord) const {
  if (pData == nullptr || cbData < sizeof(HALL_USER_LEFT_RECORD)) return FALSE;
  *pRecord = ReadRecord<HALL_USER_LEFT_RECORD>(static_cast<const BYTE*>(pData));
  // pRecord is already filled when the table or window differs, so FALSE does not mean it is
  // untouched.
  return pRecord->nTableNO == m_nTableNo && static_cast<HWND>(pRecord->hHallWnd) == m_hHallWnd ? TRUE : FALSE;
}

const char* CHallData::GetRoomText(int nIndex) const {
  const auto it = m_roomTexts.find(nIndex);
  // The pointer belongs to the map entry and lasts only until that text is changed or removed.
  return it == m_roomTexts.end() ? "" : it->second.c_str();
}
