// The application's player, table and match state: the lookups, the
// conversions between the server's user records and USER_RECORD, and the
// updates from the server's records, each checked whole before it changes
// anything.
#include "framework/app/GameFrame.h"
#include "framework/app/GameWinApp.h"
#include "platform/TextEncoding.h"

#include <cstdio>
#include <cstring>

namespace {

// Sums of values from the server wrap instead of overflowing.
int32_t Add(int32_t a, int32_t b) {
  // Unsigned addition wraps by definition, where signed overflow would be undefined: 2147483647 +
  // 1 gives -2147483648.
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// Copies a text field of nSourceSize bytes (terminated or not) into one of
// nDestSize bytes, terminated, never splitting a two-byte character.
void CopyText(char* pDest, size_t nDestSize, const char* pSource, size_t nSourceSize) {
  // The destination must have at least one byte, since the size minus one is unsigned. With 4
  // bytes and a source of one single-byte and two double-byte characters, n goes 0, 1, 3; the next
  // pair would need 5, so 3 bytes are copied and the rest is zeroed.
  const size_t nLength = strnlen(pSource, nSourceSize);
  size_t n = 0;
  while (n < nLength) {
    const size_t nChar =
        platform::IsGbkLeadByte(static_cast<unsigned char>(pSource[n])) && n + 1 < nLength ? 2 : 1;
    if (n + nChar > nDestSize - 1) break;
    n += nChar;
  }
  std::memcpy(pDest, pSource, n);
  std::memset(pDest + n, 0, nDestSize - n);
}

// Takes both sizes from the array types. A text held by pointer needs the four-argument form.
template <size_t N, size_t M>
void CopyText(char (&dest)[N], const char (&source)[M]) {
  CopyText(dest, N, source, M);
}

template <class TRecord>
bool Read(const void* pData, size_t cbData, TRecord* pRecord, size_t nOffset = 0) {
  // The offset is compared before it is subtracted: with 2 bytes and offset 4 the unsigned
  // difference would wrap to a huge length. The copy lets the data be unaligned, and a refused
  // read leaves the target untouched.
  if (pData == nullptr || cbData < nOffset || cbData - nOffset < sizeof(TRecord)) return false;
  std::memcpy(pRecord, static_cast<const BYTE*>(pData) + nOffset, sizeof(TRecord));
  return true;
}

// A head followed by nCount records of TItem: the count lies within 0..nMax
// and the data holds them all.
template <class TItem>
bool HoldsItems(size_t cbData, size_t nHead, int32_t nCount, int32_t nMax) {
  // The sign is tested before the cast, because -1 as size_t would be enormous. Extra bytes after
  // the last item are accepted.
  return nCount >= 0 && nCount <= nMax && cbData >= nHead + static_cast<size_t>(nCount) * sizeof(TItem);
}

std::string Text(const char* pField, size_t nSize) { return std::string(pField, strnlen(pField, nSize)); }

constexpr char CHAT_NOTICE_FORMAT[] = " <z=kv系统通知> <c=255>%s\r\n";

}  // namespace

// The count comes from the final class, while the results are used to index arrays of
// HALL_MAX_PLAYERS entries, so it is clamped: -1 gives 0 and 10 gives 8.
int CGameWinApp::ChairLimit() {
  const int n = GetChairCount();
  return n < 0 ? 0 : (n > HALL_MAX_PLAYERS ? HALL_MAX_PLAYERS : n);
}

// --- Lookups ---

USER_RECORD* CGameWinApp::FindUser(int32_t nUserId) {
  // Cleared records hold id 0, so without this test a search for 0 would return the first empty
  // chair. Seated players are searched before lookers-on. The pointer leads into the hall data,
  // where a later table update can put someone else in the same record.
  if (nUserId == 0) return nullptr;
  for (int i = 0; i < HALL_MAX_PLAYERS; ++i) {
    if (m_hall.Player(i).nUserID == nUserId) return &m_hall.Player(i);
  }
  for (int i = 0; i < HALL_MAX_LOOKERS; ++i) {
    if (m_hall.Looker(i).nUserID == nUserId) return &m_hall.Looker(i);
  }
  return nullptr;
}

BOOL CGameWinApp::IsSeatedUser(int32_t nUserId) {
  if (nUserId == 0) return FALSE;
  for (int i = 0; i < HALL_MAX_PLAYERS; ++i) {
    if (m_hall.Player(i).nUserID == nUserId) return TRUE;
  }
  return FALSE;
}

BOOL CGameWinApp::IsLookOnUser(int32_t nUserId) {
  // Somebody present in both lists counts as seated.
  if (nUserId == 0 || IsSeatedUser(nUserId)) return FALSE;
  for (int i = 0; i < HALL_MAX_LOOKERS; ++i) {
    if (m_hall.Looker(i).nUserID == nUserId) return TRUE;
  }
  return FALSE;
}

BOOL CGameWinApp::IsChairOccupied(int nChair) { return GetChairUserId(nChair) != 0 ? TRUE : FALSE; }

// A chair outside the range gives 0, the same as an empty one. IsChairOccupied therefore doubles
// as the range check for the updates below that index by a chair from the server.
int32_t CGameWinApp::GetChairUserId(int nChair) { return IsChair(nChair) ? m_hall.Player(nChair).nUserID : 0; }

int32_t CGameWinApp::GetUserChairNo(int32_t nUserId) {
  const USER_RECORD* pUser = FindUser(nUserId);
  // This is the chair number stored in the record, not its position in the list, and it is
  // returned for lookers-on too.
  return pUser == nullptr ? -1 : pUser->nChairNO;
}

namespace {

// The second name follows in square brackets when there is one: "A" and "B" give "A[B]", while "A"
// alone stays "A".
std::string DisplayName(const USER_RECORD& user) {
  std::string strName = Text(user.szUserName, sizeof user.szUserName);
  const std::string strSecond = Text(user.szSecondName, sizeof user.szSecondName);
  return strSecond.empty() ? strName : strName + "[" + strSecond + "]";
}

}  // namespace

std::string CGameWinApp::GetChairUserName(int nChair) {
  if (!IsChair(nChair)) return "";
  const USER_RECORD& user = m_hall.Player(nChair);
  return Text(user.szUserName, sizeof user.szUserName);
}

std::string CGameWinApp::GetChairDisplayName(int nChair) {
  return IsChair(nChair) ? DisplayName(m_hall.Player(nChair)) : "";
}

std::string CGameWinApp::GetUserName(int32_t nUserId) {
  const USER_RECORD* pUser = FindUser(nUserId);
  return pUser == nullptr ? "" : Text(pUser->szUserName, sizeof pUser->szUserName);
}

std::string CGameWinApp::GetUserDisplayName(int32_t nUserId) {
  const USER_RECORD* pUser = FindUser(nUserId);
  return pUser == nullptr ? "" : DisplayName(*pUser);
}

int32_t CGameWinApp::GetUserRecordField164(int32_t nUserId) {
  const USER_RECORD* pUser = FindUser(nUserId);
  // The field read is nNoGreetings. An unknown user and a stored 0 give the same answer.
  return pUser == nullptr ? 0 : pUser->nNoGreetings;
}

BOOL CGameWinApp::IsUserFlag12(int32_t nUserId) {
  if (nUserId == 0) return FALSE;
  // The lookers-on come first here, the reverse of FindUser, so for a user in both lists the
  // looker-on's record decides. IsUserFlag0 reads the seated record in that case.
  for (int i = 0; i < HALL_MAX_LOOKERS; ++i) {
    if (m_hall.Looker(i).nUserID == nUserId) return (m_hall.Looker(i).dwFlags & 0x1000) != 0;
  }
  const USER_RECORD* pUser = FindUser(nUserId);
  return pUser != nullptr && (pUser->dwFlags & 0x1000) != 0;
}

BOOL CGameWinApp::IsUserFlag0(int32_t nUserId) {
  const USER_RECORD* pUser = FindUser(nUserId);
  return pUser != nullptr && (pUser->dwFlags & 0x1) != 0;
}

MATCH_PLAYER* CGameWinApp::FindMatchPlayer(int32_t nUserId) {
  if (nUserId == 0) return nullptr;
  for (MATCH_PLAYER& player : m_matchPlayers) {
    if (player.nUserID == nUserId) return &player;
  }
  return nullptr;
}

int32_t CGameWinApp::GetChairDivision(int nChair) {
  // The result -1 stands for three cases: no match, a chair out of range, or a division that is
  // not marked as shown.
  if (!IsMatch() || !IsChair(nChair)) return -1;
  const MATCH_PLAYER& player = m_matchPlayers[nChair];
  return player.nDivisionShown != 0 ? player.nDivision : -1;
}

// --- Conversions ---

void CGameWinApp::WireToUserRecord(const WIRE_USER_RECORD& wire, USER_RECORD* pUser) {
  // Fields the wire record lacks keep their old contents, so the table updates below clear the
  // USER_RECORD before they call this.
  pUser->nUserID = wire.nUserID;
  pUser->dwFlags = wire.dwFlags;
  pUser->nStatus = wire.nStatus;
  pUser->nTableNO = wire.nTableNO;
  pUser->nChairNO = wire.nChairNO;
  pUser->nWire20 = wire.nWire20;
  pUser->nWire24 = wire.nWire24;
  pUser->nWire28 = wire.nWire28;
  pUser->nWire32 = wire.nWire32;
  CopyText(pUser->szUserName, wire.szUserName);
  CopyText(pUser->szSecondName, wire.szSecondName);
  pUser->nSilver = wire.nSilver;
  pUser->nLevelIndex = wire.nLevelIndex;
  // The wire record carries the level as an index; the name is looked up in the room's texts,
  // which must therefore be filled in beforehand. The length call needs a terminated, non-null
  // text.
  const char* pszLevel = GetRoomText(wire.nLevelIndex);
  CopyText(pUser->szLevelName, sizeof pUser->szLevelName, pszLevel, std::strlen(pszLevel));
  pUser->nScore = wire.nScore;
  pUser->nWire96 = wire.nWire96;
  pUser->nWin = wire.nWin;
  pUser->nLoss = wire.nLoss;
  pUser->nDraw = wire.nDraw;
  pUser->nPlayed = wire.nPlayed;
  pUser->nPlaySeconds = wire.nPlaySeconds;
  // Whole minutes, rounded towards zero: 150 seconds give 2.
  pUser->nPlayMinutes = wire.nPlaySeconds / 60;
}

void CGameWinApp::UserRecordToWire(const USER_RECORD& user, WIRE_USER_RECORD* pWire) {
  // Clearing first leaves no stale bytes in fields or padding. The level name and the minutes are
  // not carried; WireToUserRecord derives them again from the index and the seconds.
  std::memset(pWire, 0, sizeof *pWire);
  pWire->nUserID = user.nUserID;
  pWire->dwFlags = user.dwFlags;
  pWire->nStatus = user.nStatus;
  pWire->nTableNO = user.nTableNO;
  pWire->nChairNO = user.nChairNO;
  pWire->nWire20 = user.nWire20;
  pWire->nWire24 = user.nWire24;
  pWire->nWire28 = user.nWire28;
  pWire->nWire32 = user.nWire32;
  CopyText(pWire->szUserName, user.szUserName);
  CopyText(pWire->szSecondName, user.szSecondName);
  pWire->nSilver = user.nSilver;
  pWire->nLevelIndex = user.nLevelIndex;
  pWire->nScore = user.nScore;
  pWire->nWire96 = user.nWire96;
  pWire->nWin = user.nWin;
  pWire->nLoss = user.nLoss;
  pWire->nDraw = user.nDraw;
  pWire->nPlayed = user.nPlayed;
  pWire->nPlaySeconds = user.nPlaySeconds;
}

void CGameWinApp::WireToUserRecordShort(const REPLAY_USER_RECORD& replay, USER_RECORD* pUser) {
  // Unlike WireToUserRecord, this takes the level name from the record itself and leaves nTableNO,
  // nWire28 and nPlayMinutes as they were.
  pUser->nUserID = replay.nUserID;
  pUser->dwFlags = replay.dwFlags;
  pUser->nStatus = replay.nStatus;
  pUser->nChairNO = replay.nChairNO;
  pUser->nWire20 = replay.nWire20;
  pUser->nWire24 = replay.nWire24;
  pUser->nWire32 = replay.nWire32;
  CopyText(pUser->szUserName, replay.szUserName);
  CopyText(pUser->szSecondName, replay.szSecondName);
  pUser->nSilver = replay.nSilver;
  pUser->nLevelIndex = replay.nLevelIndex;
  CopyText(pUser->szLevelName, replay.szLevelName);
  pUser->nScore = replay.nScore;
  pUser->nWire96 = replay.nWire96;
  pUser->nWin = replay.nWin;
  pUser->nLoss = replay.nLoss;
  pUser->nDraw = replay.nDraw;
  pUser->nPlayed = replay.nPlayed;
  pUser->nPlaySeconds = replay.nPlaySeconds;
}

void CGameWinApp::FillUserRecord(USER_RECORD* pUser, const MATCH_PLAYER& player, int32_t nChair, int32_t nTable) {
  pUser->nUserID = player.nUserID;
  pUser->dwFlags = player.dwFlags;
  CopyText(pUser->szUserName, player.szUserName);
  CopyText(pUser->szSecondName, player.szSecondName);
  pUser->nWire20 = player.nWire20;
  pUser->nWire24 = player.nWire24;
  pUser->nWire32 = player.nWire32;
  pUser->nSilver = player.nSilver;
  pUser->nWire96 = player.nWire96;
  pUser->nWin = player.nWin;
  pUser->nLoss = player.nLoss;
  pUser->nDraw = player.nDraw;
  pUser->nPlayed = player.nPlayed;
  pUser->nPlaySeconds = player.nPlaySeconds;
  pUser->nTableNO = nTable;
  pUser->nChairNO = nChair;
  // Clears bytes 148 to 171 (148 + 24 = 172) by position, so moving or adding members in
  // USER_RECORD changes what is wiped. Check both numbers after such a change.
  std::memset(reinterpret_cast<BYTE*>(pUser) + 148, 0, 24);  // looker-on flag to +171
  if (player.nUserID == GetMyUserId()) {
    m_hall.SetMyChairNo(nChair);
    m_hall.SetTableNo(nTable);
  }
}

// --- Tables ---

int CGameWinApp::ApplyTablePlayers(const void* pData, size_t cbData) {
  TABLE_PLAYERS_HEAD head;
  // The count is checked before the loop uses it to index the id list. Nothing is stored until my
  // own id has been found.
  if (!Read(pData, cbData, &head) || !HoldsItems<WIRE_USER_RECORD>(cbData, sizeof head, head.nCount, 8)) return -1;
  int nMine = -1;
  for (int i = 0; i < head.nCount && nMine < 0; ++i) {
    if (head.nUserIDs[i] == GetMyUserId()) nMine = i;
  }
  if (nMine < 0) return -1;
  m_hall.SetMyChairNo(nMine);
  m_hall.SetTableNo(head.nTableNO);
  m_hall.Table().nPlayerCount = head.nCount;
  // All eight records are cleared, not just those about to be filled: with three players, chairs 3
  // to 7 end up empty instead of keeping earlier ones.
  for (int i = 0; i < HALL_MAX_PLAYERS; ++i) m_hall.Player(i) = USER_RECORD{};
  // The position in the list is the chair here, to agree with how my own chair was found. The
  // chair number inside the wire record is copied but does not choose the slot.
  for (int i = 0; i < head.nCount; ++i) {
    WIRE_USER_RECORD wire;
    Read(pData, cbData, &wire, sizeof head + i * sizeof wire);
    WireToUserRecord(wire, &m_hall.Player(i));
  }
  return head.nCount;
}

BOOL CGameWinApp::OnEnterTable(const void* pData, size_t cbData) {
  ENTER_TABLE_HEAD head;
  if (!Read(pData, cbData, &head) || !HoldsItems<WIRE_USER_RECORD>(cbData, sizeof head, head.nCount, 8)) {
    return FALSE;
  }
  // My own chair may be -1, for no chair, while the players' chairs below must be real indexes.
  if (head.nChairNO < -1 || head.nChairNO >= HALL_MAX_PLAYERS) return FALSE;
  // The records are gathered in a local array first, so a bad chair in the last one still refuses
  // the push before the hall data has changed.
  WIRE_USER_RECORD wires[HALL_MAX_PLAYERS];
  for (int i = 0; i < head.nCount; ++i) {
    Read(pData, cbData, &wires[i], sizeof head + i * sizeof(WIRE_USER_RECORD));
    if (!IsChair(wires[i].nChairNO)) return FALSE;
  }
  m_hall.SetMyChairNo(head.nChairNO);
  m_hall.SetTableNo(head.nTableNO);
  m_hall.Table().nPlayerCount = head.nCount;
  for (int i = 0; i < HALL_MAX_PLAYERS; ++i) m_hall.Player(i) = USER_RECORD{};
  // Players are placed by their own chair number, so the list may come in any order and leave
  // gaps. If two records name the same chair, the later one stays.
  for (int i = 0; i < head.nCount; ++i) WireToUserRecord(wires[i], &m_hall.Player(wires[i].nChairNO));
  return TRUE;
}

BOOL CGameWinApp::UpdatePlayerRecords(const void* pData, size_t cbData) {
  PLAYER_UPDATE_HEAD head;
  if (!Read(pData, cbData, &head) || !HoldsItems<WIRE_USER_RECORD>(cbData, sizeof head, head.nCount, 8)) {
    return FALSE;
  }
  for (int i = 0; i < head.nCount; ++i) {
    WIRE_USER_RECORD wire;
    Read(pData, cbData, &wire, sizeof head + i * sizeof wire);
    // The record for my chair is skipped, so the slot at that list position keeps its contents.
    // The others go to the slot of their list position. Slots past the count, my chair number and
    // the table's player count are not touched.
    if (wire.nChairNO == GetMyChairNo()) continue;
    m_hall.Player(i) = USER_RECORD{};
    WireToUserRecord(wire, &m_hall.Player(i));
  }
  return TRUE;
}

BOOL CGameWinApp::ApplyTableRecord(const void* pData, size_t cbData) {
  REPLAY_TABLE_HEAD head;
  if (!Read(pData, cbData, &head) || head.nPlayerCount < 0 || head.nPlayerCount > HALL_MAX_PLAYERS) return FALSE;
  m_hall.Room().nRoomID = head.nRoomID;
  m_hall.SetTableNo(head.nTableNO);
  m_hall.Table().nPlayerCount = head.nPlayerCount;
  // Replacing the type and option words changes the answers of accessors such as IsSilverRoom and
  // IsTableNoHidden from here on.
  m_hall.Room().dwType = head.dwRoomType;
  m_hall.Room().dwOptions = head.dwRoomOptions;
  return TRUE;
}

// --- Match ---

void CGameWinApp::ApplyMatchTableInfo(const MATCH_TABLE_INFO& head) {
  m_hall.Room().nRoomID = head.nRoomID;
  m_nTableInfoId = head.nTableInfoID;
  m_hall.SetTableNo(head.nTableNO);
  // Clamped here as well, because the method is public and may be given a head that
  // OnMatchTableInfo has not checked.
  const int32_t nCount = head.nPlayerCount < 0 ? 0 : (head.nPlayerCount > 8 ? 8 : head.nPlayerCount);
  m_hall.Table().nPlayerCount = nCount;
  for (int i = 0; i < HALL_MAX_PLAYERS; ++i) m_hall.Player(i) = USER_RECORD{};
  // The seats are built from the stored match players, so those must be up to date before this
  // method is called. The list index becomes the chair.
  for (int i = 0; i < nCount; ++i) FillUserRecord(&m_hall.Player(i), m_matchPlayers[i], i, head.nTableNO);
}

BOOL CGameWinApp::OnMatchTableInfo(const void* pData, size_t cbData) {
  MATCH_TABLE_INFO head;
  if (!Read(pData, cbData, &head) || !HoldsItems<MATCH_PLAYER>(cbData, sizeof head, head.nPlayerCount, 8)) {
    return FALSE;
  }
  m_matchTable = head;
  for (int i = 0; i < head.nPlayerCount; ++i) {
    // The players are stored before ApplyMatchTableInfo reads them. Entries past the count keep
    // older data, so use the count when walking the array.
    Read(pData, cbData, &m_matchPlayers[i], sizeof head + i * sizeof(MATCH_PLAYER));
  }
  ApplyMatchTableInfo(head);
  return TRUE;
}

void CGameWinApp::OnMatchPlayerInfo(const void* pData, size_t cbData) {
  // One length check covers the three copies below, so the size constant must reach past the end
  // of the last of them.
  if (pData == nullptr || cbData < MATCH_PLAYER_INFO_SIZE) return;
  FixMatchChair();
  const auto* pBytes = static_cast<const BYTE*>(pData);
  std::memcpy(&m_matchPlayers[0], pBytes, MATCH_PLAYER_INFO_PLAYER_SIZE);
  std::memcpy(&m_matchState, pBytes + MATCH_PLAYER_INFO_PLAYER_SIZE, sizeof m_matchState);
  std::memcpy(&m_matchPlayers[0].nInfoValue, pBytes + MATCH_PLAYER_INFO_VALUE_OFFSET, sizeof(int32_t));
  // The single player of this record goes to chair 0, which is why the chair was fixed up first.
  // The table number stays the current one.
  FillUserRecord(&m_hall.Player(0), m_matchPlayers[0], 0, GetTableNo());
  if (CGameFrame* pFrame = GetGameFrame()) pFrame->ShowMatchPlayerInfo(pData, cbData);
}

BOOL CGameWinApp::SetMatchStandings(const void* pData, size_t cbData) {
  int32_t nCount = 0;
  // The count is read on its own from its offset, since a record with few entries is shorter than
  // the full structure and a whole read would refuse it.
  if (!Read(pData, cbData, &nCount, offsetof(MATCH_STANDINGS, nCount)) ||
      !HoldsItems<MATCH_STANDING>(cbData, offsetof(MATCH_STANDINGS, entries), nCount, MATCH_MAX_STANDINGS)) {
    return FALSE;
  }
  // Copies the head and the entries that were sent. Older entries remain behind them, so readers
  // have to stop at nCount.
  std::memcpy(&m_standings, pData, offsetof(MATCH_STANDINGS, entries) + nCount * sizeof(MATCH_STANDING));
  return TRUE;
}

void CGameWinApp::SortMatchScores() {
  const int n = m_standings.nCount < 0 ? 0
                : m_standings.nCount > MATCH_MAX_STANDINGS ? MATCH_MAX_STANDINGS
                                                           : m_standings.nCount;
  int64_t keys[MATCH_MAX_STANDINGS];
  // The leader test goes by the entry's position on arrival, so the keys must be complete before
  // the first swap moves anything.
  for (int i = 0; i < n; ++i) {
    keys[i] = m_standings.entries[i].nValue;
    if (m_standings.entries[i].nUserID == GetMyUserId()) {
      keys[i] -= 10000000;
    } else if (m_standings.nMatchFlag != 0 && i < m_standings.nLeaders) {
      keys[i] -= 1000000;
    }
  }
  for (int j = 0; j < n; ++j) {
    for (int k = j + 1; k < n; ++k) {
      // Equal keys are not swapped with each other, yet their order can still change: with 2, 2, 1
      // the first 2 trades places with the 1 and lands behind the second.
      if (keys[k] >= keys[j]) continue;
      std::swap(keys[k], keys[j]);
      std::swap(m_standings.entries[k], m_standings.entries[j]);
    }
  }
  ENGINE_EVENT event(0, EV_MATCH_SCORES_SORTED, nullptr, 0);
  if (CRectObject* pSubSystem = GetSubSystem()) pSubSystem->OnEvent(&event);
  // The first handler gets a writable event, so a fresh one is built for the second.
  event = ENGINE_EVENT(0, EV_MATCH_SCORES_SORTED, nullptr, 0);
  if (CRectObject* pMainGame = GetMainGame()) pMainGame->OnEvent(&event);
}

// --- Hands and scores ---

BOOL CGameWinApp::OnRoundResult(const void* pData, size_t cbData) {
  HAND_RESULT_RECORD result;
  if (!Read(pData, cbData, &result)) return FALSE;
  // The entry count bounds the loop in a match and is checked for that case. Outside a match it is
  // not used; the chairs come from ChairLimit.
  if (IsMatch() && (result.nEntries < 0 || result.nEntries > HALL_MAX_PLAYERS)) return FALSE;
  m_lastResult = result;
  if (IsMatch()) {
    for (int i = 0; i < result.nEntries; ++i) {
      m_matchPlayers[i].nTotal188 = Add(result.nBaseScore[i], result.nScoreChange[i]);
      m_matchPlayers[i].nSilver = Add(result.nBaseScore[i], result.nSilverChange[i]);
    }
  } else {
    const int nChairs = ChairLimit();
    for (int i = 0; i < nChairs; ++i) {
      // A set bit leaves that chair's record alone: a mask of 5 has bits 0 and 2 set, so chairs 0
      // and 2 are skipped, as are empty chairs.
      if (!IsChairOccupied(i) || (result.dwKeepMask & (1u << i)) != 0) continue;
      USER_RECORD& user = m_hall.Player(i);
      user.nLevelIndex = result.nLevelIndex[i];
      CopyText(user.szLevelName, result.szLevelName[i]);
      // Score and silver are rebuilt from the base values in the record, so an earlier error does
      // not carry over. The played, won, lost and drawn counters are counted up locally instead.
      user.nScore = Add(result.nBaseScore[i], result.nScoreChange[i]);
      user.nSilver = Add(result.nBaseSilver[i], result.nSilverChange[i]);
      user.nPlayed = Add(user.nPlayed, 1);
      // The room type decides which change tells the outcome: in a silver room, a silver change of
      // -20 with a score change of +5 counts as a loss.
      const int32_t nChange = IsSilverRoom() ? result.nSilverChange[i] : result.nScoreChange[i];
      int32_t& nCounter = nChange > 0 ? user.nWin : (nChange < 0 ? user.nLoss : user.nDraw);
      nCounter = Add(nCounter, 1);
    }
  }
  // The history takes the changes of chairs the mask skipped, too. The display calls follow once
  // the data is complete.
  AddScoreHistory(IsSilverRoom() ? result.nSilverChange : result.nScoreChange);
  ShowAdvertBar();
  RefreshUserList();
  ResetUserList();
  if (CGameFrame* pFrame = GetGameFrame()) pFrame->RefreshPlayerDetail();
  return TRUE;
}

void CGameWinApp::AddScoreHistory(const int32_t nChanges[8]) {
  // The count selects the slot, so the oldest hand is overwritten once the ring is full. Taking
  // the remainder unsigned keeps the index valid even after the count has wrapped to a negative
  // number. The totals still include overwritten hands.
  const int nSlot = static_cast<int>(static_cast<uint32_t>(m_nScoreCount) % SCORE_HISTORY_SIZE);
  const int nChairs = ChairLimit();
  for (int i = 0; i < nChairs; ++i) {
    m_nScoreRing[i][nSlot] = nChanges[i];
    m_nScoreTotal[i] = Add(m_nScoreTotal[i], nChanges[i]);
  }
  m_nScoreCount = Add(m_nScoreCount, 1);
}

void CGameWinApp::ClearScores() {
  std::memset(m_nScoreRing, 0, sizeof m_nScoreRing);
  std::memset(m_nScoreTotal, 0, sizeof m_nScoreTotal);
  m_nScoreCount = 0;
}

BOOL CGameWinApp::OnPlayerSilverUpdate(const void* pData, size_t cbData) {
  PLAYER_SILVER_UPDATE update;
  if (!Read(pData, cbData, &update) || !IsChairOccupied(update.nChairNO)) return FALSE;
  USER_RECORD& user = m_hall.Player(update.nChairNO);
  user.nLevelIndex = update.nLevelIndex;
  CopyText(user.szLevelName, update.szLevelName);
  user.nScore = Add(update.nBaseScore, update.nScoreChange);
  user.nSilver = Add(update.nBaseSilver, update.nSilverChange);
  user.nPlayed = Add(user.nPlayed, 1);
  // The update counts as one game played and lost, whatever the sign of the changes.
  user.nLoss = Add(user.nLoss, 1);
  RefreshUserList();
  if (CGameFrame* pFrame = GetGameFrame()) pFrame->RefreshPlayerDetail();
  return TRUE;
}

BOOL CGameWinApp::OnChairValueUpdate(const void* pData, size_t cbData) {
  CHAIR_VALUE_UPDATE update;
  if (!Read(pData, cbData, &update) || update.nFlag == 0 || !IsChairOccupied(update.nChairNO)) return FALSE;
  // In a match the value goes to the match player and the hall's record keeps its silver;
  // otherwise it is the other way round.
  if (IsMatch()) {
    m_matchPlayers[update.nChairNO].nSilver = update.nValue;
  } else {
    m_hall.Player(update.nChairNO).nSilver = update.nValue;
  }
  RefreshUserList();
  if (CGameFrame* pFrame = GetGameFrame()) {
    pFrame->RefreshPlayerDetail();
    // The record is a local variable, so its address is good only for the duration of the call.
    pFrame->RelayToMainGameArg(&update);
  }
  return TRUE;
}

BOOL CGameWinApp::OnPlayerNames(const void* pData, size_t cbData) {
  PLAYER_NAME_ENTRY entries[HALL_MAX_PLAYERS];
  // Passing the address of the array makes the record type the whole array, so data with fewer
  // than eight entries is refused.
  if (!Read(pData, cbData, &entries)) return FALSE;
  for (int i = 0; i < HALL_MAX_PLAYERS; ++i) {
    // Names for empty chairs are not stored, but the relay below still passes on the full array.
    if (IsChairOccupied(i)) CopyText(m_hall.Player(i).szUserName, entries[i].szName);
  }
  if (CGameFrame* pFrame = GetGameFrame()) pFrame->RelayToMainGame62(entries);
  return TRUE;
}

BOOL CGameWinApp::ApplyNotify211430(const void* pData, size_t cbData) {
  USER_VALUE_NOTIFY notify;
  if (!Read(pData, cbData, &notify) || !IsChair(notify.nChairNO) || notify.nValue < 0) return FALSE;
  USER_RECORD* pUser = FindUser(notify.nUserID);
  // The stored chair must agree with the one in the push. An unchanged value also returns FALSE,
  // which saves a refresh.
  if (pUser == nullptr || pUser->nChairNO != notify.nChairNO || pUser->nWire32 == notify.nValue) return FALSE;
  // In a room that hides table numbers, a seated player takes this value for himself alone; a
  // looker-on takes it for others as well.
  if (IsTableNoHidden() && notify.nUserID != GetMyUserId() && !IsLookOn()) return FALSE;
  pUser->nWire32 = notify.nValue;
  RefreshUserList();
  // FALSE here does not mean that nothing happened: the value is already stored and the list
  // refreshed, and just the detail view is left out.
  if (IsLookOnUser(notify.nUserID)) return FALSE;
  CGameFrame* pFrame = GetGameFrame();
  if (pFrame != nullptr && pFrame->IsDetailShownFor(notify.nUserID)) pFrame->RefreshPlayerDetail();
  return TRUE;
}

BOOL CGameWinApp::ApplyNotify211440(const void* pData, size_t cbData) {
  USER_VALUE_NOTIFY notify;
  if (!Read(pData, cbData, &notify) || !IsChair(notify.nChairNO)) return FALSE;
  USER_RECORD* pUser = FindUser(notify.nUserID);
  if (pUser == nullptr || pUser->nChairNO != notify.nChairNO) return FALSE;
  const bool bOn = notify.nValue != 0;
  // TRUE is kept for a real change of the flag, so a repeated push returns FALSE. This method
  // refreshes no view itself.
  if (((pUser->dwFlags & 0x1) != 0) == bOn) return FALSE;
  pUser->dwFlags = bOn ? (pUser->dwFlags | 0x1) : (pUser->dwFlags & ~DWORD{0x1});
  return TRUE;
}

// --- Silver boxes and relief ---

void CGameWinApp::CheckRoomSilverLimit(const void* pData, size_t cbData, const char* pszQuitText,
                                       const char* pszQuitFace, const char* pszTransferFormat, bool bMinimum) {
  SILVER_LIMIT_REPLY reply;
  if (!Read(pData, cbData, &reply)) return;
  if (!IsOption1000000Room()) {
    ShowQuitMessageBox(pszQuitText, 10, 0x30, pszQuitFace);
    return;
  }
  // The gap is taken in the direction that makes it positive: a minimum of 5000 against 3000 gives
  // 2000, a maximum of 5000 against 9000 gives 4000. Widening to 64 bits first avoids overflow.
  const int64_t nGap = bMinimum ? int64_t{reply.nLimit} - reply.nMySilver : int64_t{reply.nMySilver} - reply.nLimit;
  char szText[256];
  // The format must take %d, %d and %lld in this order: limit, my silver, gap. Both callers' texts
  // have to keep to that.
  std::snprintf(szText, sizeof szText, pszTransferFormat, reply.nLimit, reply.nMySilver, static_cast<long long>(nGap));
  CRectObject* pSubSystem = GetSubSystem();
  CEngineObject* pInputBar = pSubSystem == nullptr ? nullptr : pSubSystem->FindObject("InputBar");
  // The event is addressed to the input bar, or to id 0 when there is none. Its pointer argument
  // holds the limit as a plain number, so a receiver has to cast it back and not dereference it.
  const ENGINE_EVENT transfer(pInputBar == nullptr ? 0 : pInputBar->GetId(), EV_SILVER_TRANSFER,
                              reinterpret_cast<void*>(static_cast<intptr_t>(reply.nLimit)), 0);
  ShowMessageBox(szText, &transfer, nullptr, 10, 0x35, "jqf财神");
}

void CGameWinApp::CheckRoomMinSilver(const void* pData, size_t cbData) {
  CheckRoomSilverLimit(pData, cbData, "对不起，您的银子不够啦！", "jqf没钱",
                       "本房间最少需携带银子%d两\r\n您只携带了%d两\r\n仍少了%lld两,是否从保险箱划银？", true);
}

void CGameWinApp::CheckRoomMaxSilver(const void* pData, size_t cbData) {
  CheckRoomSilverLimit(pData, cbData, "客官，您的银子也太多了，快去存起来吧！", "jqf财神",
                       "本房间最多可携带银子%d两\r\n您携带了%d两\r\n仍超了%lld两,是否将银子存入保险箱？", false);
}

void CGameWinApp::OnReliefConfig(BOOL bOk, const char* pszText) {
  // Success stays silent. A failure goes to the chat, with a fixed text when the server's is null
  // or empty.
  if (bOk) return;
  char szNotice[512];
  std::snprintf(szNotice, sizeof szNotice, CHAT_NOTICE_FORMAT,
                pszText != nullptr && pszText[0] != '\0' ? pszText : "获取低保活动配置失败!");
  AddChatNotice(szNotice);
}

void CGameWinApp::OnReliefClaimed(BOOL bOk, const char* pszText, int32_t nAmount) {
  char szText[512];
  // A successful claim opens a box with the amount, while a failed one goes to the chat like a
  // configuration failure.
  if (bOk) {
    std::snprintf(szText, sizeof szText, "已赠送银子%d两到%s中!", nAmount, "游戏");
    ShowMessageBox(szText, nullptr, nullptr, 10, 0x34, "jqf财神");
    return;
  }
  std::snprintf(szText, sizeof szText, CHAT_NOTICE_FORMAT,
                pszText != nullptr && pszText[0] != '\0' ? pszText : "领取银子失败!");
  AddChatNotice(szText);
}
