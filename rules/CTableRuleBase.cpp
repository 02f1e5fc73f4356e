/*
 * Keeps the state that a table has whatever game is played on it: its users, per-chair flags and
 * clocks, the status word and the last held result. m_UserMap owns the user objects, while
 * m_pPlayers and m_LookerMaps hold plain pointers into it, so a user who leaves must go from both
 * sides. The constructor limits the chair count to the array size, and most chair access then
 * relies on ValidateChair. Resets come in layers: ClearStartValues and ClearGameState are shared
 * by Reset and ResetRound, which differ in what they keep. Each change of the status word restarts
 * m_dwStatusTick, from which the time of a turn is measured.
 */
#include "rules/CTableRuleBase.h"

#include "platform/Clock.h"
#include "rules/RuleUtil.h"

#include <algorithm>
#include <cstring>

// The chair count is forced into 1 to MAX_CHAIRS, so 0 becomes 1. Every chair that ValidateChair
// accepts is thus a valid index into the per-chair arrays.
CTableRuleBase::CTableRuleBase(int nRoomID, int nTableNO, int nLevelScale, int nChairCount, DWORD dwOptions,
                               DWORD dwOptions2, int /*nReserved*/)
    : m_nRoomID(nRoomID),
      m_nTableNO(nTableNO),
      m_nLevelScale(nLevelScale),
      m_nChairCount(nChairCount < 1 ? 1 : nChairCount > MAX_CHAIRS ? MAX_CHAIRS : nChairCount),
      m_dwOptions(dwOptions),
      m_dwOptions2(dwOptions2) {
  // During base construction this calls the empty OnCreate of this class, even where a derived
  // class has its own.
  OnCreate();
  CTableRuleBase::Reset(TRUE);
  CTableRuleBase::ClearTableInfo();
  std::memset(m_Snapshots, 0, sizeof m_Snapshots);
}

CTableRuleBase::~CTableRuleBase() { CTableRuleBase::Reset(TRUE); }

// A null record changes nothing. Otherwise the table takes over the record's bout count, and
// TS_WAITING_START replaces all earlier status bits.
void CTableRuleBase::SetTableInfo(const TABLE_RECORD* pRecord) {
  if (pRecord == nullptr) return;
  m_TableRecord = *pRecord;
  m_nBoutCount = m_TableRecord.nBoutCount;
  m_dwActivityTick = GetTickCount();
  SetStatus(TS_WAITING_START);
}

void CTableRuleBase::ClearTableInfo() { std::memset(&m_TableRecord, 0, sizeof m_TableRecord); }

// A key of 0 means no record, which is also the state after ClearTableInfo; a record handed in
// with key 0 counts as not set.
BOOL CTableRuleBase::IsTableInfoSet() const { return m_TableRecord.nKey != 0; }

void CTableRuleBase::OnCreate() {}

// Values fixed at the start of a run of games. The bout count goes to 0 as well, even if
// SetTableInfo had taken it from the record.
void CTableRuleBase::ClearStartValues() {
  m_bAllNoTableFactor = m_bDepositGame = m_bAllHeaderMark = FALSE;
  std::memset(&m_StartParams, 0, sizeof m_StartParams);
  m_nBaseScore = m_nBaseDeposit = 0;
  m_nFirstBout = 0;
  m_nBoutCount = 0;
  m_nBanker = 0;
  m_dwLastResultFlags = 0;
}

// The caller passes the time so that all ticks of one reset agree. Users, seats and chair states
// are left alone.
void CTableRuleBase::ClearGameState(DWORD dwNow) {
  m_dwStatus = 0;
  m_dwStatusTick = dwNow;
  // -1 means that no chair is on turn; 0 would name the first chair.
  m_nCurrentChair = -1;
  m_dwActivityTick = m_dwTurnTick = m_dwGameStartTick = 0;
  m_dwTurnWait = 0;
  std::memset(m_dwUsedMs, 0, sizeof m_dwUsedMs);
  std::memset(m_bAnswered, 0, sizeof m_bAnswered);
  std::memset(m_dwChairTurnTick, 0, sizeof m_dwChairTurnTick);
  std::memset(m_nChairCounter, 0, sizeof m_nChairCounter);
  std::memset(m_bPairFlags, 0, sizeof m_bPairFlags);
  m_nResultKind = 0;
  m_HeldResult.clear();
  // clear alone keeps the buffer's capacity; this asks for the memory back as well.
  m_HeldResult.shrink_to_fit();
  m_nHeldExtra = -1;
  m_bActiveResultFlag = FALSE;
  std::memset(m_Snapshots, 0, sizeof m_Snapshots);
  // Takes m_GuardLock, which is not recursive, so ClearGameState and the resets must not be called
  // with that lock held.
  SetGuardedValue(0);
}

// With bAll the users, groups, chair options and start values go too. Without it they stay, and
// what is cleared is the game state, game id, chair states, countdown and loss reductions.
void CTableRuleBase::Reset(BOOL bAll) {
  const DWORD dwNow = GetTickCount();
  if (bAll) {
    // The plain pointers are dropped before m_UserMap is cleared, so none is left pointing to a
    // user who is gone.
    for (auto& lookers : m_LookerMaps) lookers.clear();
    std::memset(m_pPlayers, 0, sizeof m_pPlayers);
    m_UserMap.Clear();
    std::memset(m_dwUserFlags, 0, sizeof m_dwUserFlags);
    std::memset(m_dwChairOptions, 0, sizeof m_dwChairOptions);
    std::memset(m_nSitOutCount, 0, sizeof m_nSitOutCount);
    std::memset(m_dwEnterTick, 0, sizeof m_dwEnterTick);
    // Groups start at 0, so an ungrouped chair is marked by -1 rather than by zeroed memory.
    FillMinusOne(m_nGroup, MAX_CHAIRS);
    ClearStartValues();
    m_dwResetTick = dwNow;
    std::fill(m_ChairMatrix.begin(), m_ChairMatrix.end(), BYTE{0});
    std::fill(m_ChairNames.begin(), m_ChairNames.end(), BYTE{0});
  }
  std::memset(m_szGameID, 0, sizeof m_szGameID);
  ClearGameState(dwNow);
  std::memset(m_dwChairState, 0, sizeof m_dwChairState);
  CTableRuleBase::ClearCountdown();
  std::memset(m_nLossReduction, 0, sizeof m_nLossReduction);
}

// Wipes what the table keeps for one chair, so the next player there starts afresh. Nothing is
// deleted here, since the objects belong to m_UserMap. The limit is MAX_CHAIRS, not the table's
// own chair count.
void CTableRuleBase::ClearChair(int nChairNO) {
  if (nChairNO < 0 || nChairNO >= MAX_CHAIRS) return;
  m_pPlayers[nChairNO] = nullptr;
  m_LookerMaps[nChairNO].clear();
  m_dwUserFlags[nChairNO] = 0;
  m_dwChairOptions[nChairNO] = 0;
  m_dwUsedMs[nChairNO] = 0;
  m_bAnswered[nChairNO] = FALSE;
  m_nChairCounter[nChairNO] = 0;
  m_dwChairTurnTick[nChairNO] = 0;
  m_dwChairState[nChairNO] = 0;
  m_nSitOutCount[nChairNO] = 0;
  m_dwEnterTick[nChairNO] = 0;
  m_nGroup[nChairNO] = -1;
}

// Ends the table's run of games but keeps its users, groups, chair states,
// game id, countdown, sit-out counters and loss reductions.
void CTableRuleBase::ResetRound() {
  const DWORD dwNow = GetTickCount();
  // Clears the bout count and, with the next call, the whole status word, so neither
  // TS_WAITING_START nor TS_PLAYING stands afterwards.
  ClearStartValues();
  ClearGameState(dwNow);
  m_dwResetTick = dwNow;
  std::fill(m_ChairMatrix.begin(), m_ChairMatrix.end(), BYTE{0});
  std::fill(m_ChairNames.begin(), m_ChairNames.end(), BYTE{0});
}

void CTableRuleBase::ResetTable() { Reset(TRUE); }

// Takes ownership of the player and returns the number of users at the table, or -1 if he can't be
// seated. After a refusal the object is destroyed with the parameter, so the caller does not get
// it back.
int CTableRuleBase::SeatPlayer(std::unique_ptr<CTablePlayer> pPlayer) {
  if (!pPlayer) return -1;
  if (m_UserMap.GetCount() >= m_nChairCount) return -1;
  const int nChairNO = pPlayer->nChairNO;
  if (!ValidateChair(nChairNO) || m_pPlayers[nChairNO] != nullptr) return -1;
  // The plain pointer is fetched first because Insert may move the object out of pPlayer.
  CTablePlayer* pSeated = pPlayer.get();
  if (!m_UserMap.Insert(pPlayer)) return -1;
  m_pPlayers[nChairNO] = pSeated;
  // A newly seated player has to declare himself ready again, whatever the chair's state was
  // before.
  m_dwChairState[nChairNO] &= ~CS_READY;
  return m_UserMap.GetCount();
}

// Returns the chair that was freed, or -1 if the user is unknown or a looker-on. With a ppTaken
// the caller becomes the owner of the object; without one it is destroyed on return.
int CTableRuleBase::UnseatPlayer(int nUserID, std::unique_ptr<CTablePlayer>* ppTaken) {
  const CTablePlayer* pPlayer = m_UserMap.Lookup(nUserID);
  // A looker-on's nChairNO names the chair he watches, not his own seat.
  if (pPlayer == nullptr || pPlayer->bLookOn) return -1;
  // Copied now, because the object may belong to the caller once Take has run.
  const int nChairNO = pPlayer->nChairNO;
  if (ValidateChair(nChairNO) && m_pPlayers[nChairNO] == pPlayer) m_pPlayers[nChairNO] = nullptr;
  std::unique_ptr<CTablePlayer> pTaken = m_UserMap.Take(nUserID);
  if (ppTaken) *ppTaken = std::move(pTaken);
  // Clears the leaver's flags, clocks and group, and also the list of those watching this chair.
  ClearChair(nChairNO);
  return nChairNO;
}

BOOL CTableRuleBase::AddLooker(std::unique_ptr<CTablePlayer> pLooker) {
  if (!pLooker || !ValidateChair(pLooker->nChairNO)) return FALSE;
  // Set before the insert, since IsPlayer and IsLooker tell the two kinds of user apart by this
  // mark alone.
  pLooker->bLookOn = 1;
  CTablePlayer* pAdded = pLooker.get();
  if (!m_UserMap.Insert(pLooker)) return FALSE;
  m_LookerMaps[pAdded->nChairNO][pAdded->nUserID] = pAdded;
  return TRUE;
}

// nChairNO must be the chair he watches, as his pointer is removed from that chair's map alone
// before he leaves m_UserMap.
BOOL CTableRuleBase::RemoveChairLooker(int nUserID, int nChairNO) {
  if (!IsLooker(nUserID)) return FALSE;
  if (ValidateChair(nChairNO)) m_LookerMaps[nChairNO].erase(nUserID);
  m_UserMap.Erase(nUserID);
  return TRUE;
}

// Needs no chair number, as it searches the maps of all chairs. With bDelete FALSE he stops
// watching but stays in m_UserMap, and IsLooker still finds him.
BOOL CTableRuleBase::RemoveLooker(int nUserID, BOOL bDelete) {
  if (!IsLooker(nUserID)) return FALSE;
  for (auto& lookers : m_LookerMaps) lookers.erase(nUserID);
  if (bDelete) m_UserMap.Erase(nUserID);
  return TRUE;
}

BOOL CTableRuleBase::IsPlayer(int nUserID) const {
  const CTablePlayer* p = m_UserMap.Lookup(nUserID);
  return p && !p->bLookOn;
}

BOOL CTableRuleBase::IsLooker(int nUserID) const {
  const CTablePlayer* p = m_UserMap.Lookup(nUserID);
  return p && p->bLookOn;
}

// The count is that of m_UserMap, which holds seated players and looker-ons alike.
BOOL CTableRuleBase::IsTableFull() const { return m_UserMap.GetCount() == m_nChairCount; }
BOOL CTableRuleBase::IsTableEmpty() const { return m_UserMap.GetCount() == 0; }
BOOL CTableRuleBase::IsTableFullAndSet() const { return IsTableFull() && m_TableRecord.nKey != 0; }
BOOL CTableRuleBase::ValidateChair(int nChairNO) const { return nChairNO >= 0 && nChairNO < m_nChairCount; }
int CTableRuleBase::GetPlayerCount() const { return m_UserMap.GetCount(); }

CTablePlayer* CTableRuleBase::GetPlayer(int nUserID) const {
  CTablePlayer* p = m_UserMap.Lookup(nUserID);
  return p && !p->bLookOn ? p : nullptr;
}

CTablePlayer* CTableRuleBase::GetLooker(int nUserID) const {
  CTablePlayer* p = m_UserMap.Lookup(nUserID);
  return p && p->bLookOn ? p : nullptr;
}

// --- Records ------------------------------------------------------------------

int CTableRuleBase::GetTableConfigSize() const { return sizeof(TABLE_CONFIG); }

// A buffer shorter than TABLE_CONFIG is refused untouched. A longer one is zeroed to its full
// length, so the bytes behind the record are defined.
BOOL CTableRuleBase::FillTableConfig(void* pBuffer, int nSize) {
  if (pBuffer == nullptr || nSize < static_cast<int>(sizeof(TABLE_CONFIG))) return FALSE;
  std::memset(pBuffer, 0, static_cast<size_t>(nSize));
  TABLE_CONFIG config{};
  config.nRoomID = m_nRoomID;
  config.nTableNO = m_nTableNO;
  config.nChairCount = m_nChairCount;
  config.nBaseScore = m_nBaseScore;
  config.nBaseDeposit = m_nBaseDeposit;
  // Entries past the table's chair count keep the 0 they got from the initialiser.
  for (int c = 0; c < m_nChairCount; ++c) config.dwChairState[c] = static_cast<int32_t>(m_dwChairState[c]);
  config.nBoutCount = m_nBoutCount;
  config.nKickTime = ReadKickTime();
  // Copied bytewise from a local record, so the buffer needs no particular alignment.
  std::memcpy(pBuffer, &config, sizeof config);
  return TRUE;
}

int CTableRuleBase::GetTableStatusSize() const { return 0; }

// This class has no status data of its own: the size above is 0 and a given buffer is just zeroed.
// A null buffer fails even with size 0.
BOOL CTableRuleBase::FillTableStatus(void* pBuffer, int nSize, int /*nViewer*/, BOOL /*bHideAll*/) {
  if (pBuffer == nullptr || nSize < 0) return FALSE;
  std::memset(pBuffer, 0, static_cast<size_t>(nSize));
  return TRUE;
}

int CTableRuleBase::GetGameStartSize() const { return 0; }

BOOL CTableRuleBase::FillGameStart(void* pBuffer, int nSize, int /*nChairNO*/, BOOL /*bNoCards*/) {
  if (pBuffer == nullptr || nSize < 0) return FALSE;
  std::memset(pBuffer, 0, static_cast<size_t>(nSize));
  return TRUE;
}

int CTableRuleBase::GetGameResultSize() const { return sizeof(GAME_RESULT); }

DWORD CTableRuleBase::GetExtraResultFlags() const { return 0; }
DWORD CTableRuleBase::GetExtraResultFlags2() const { return 0; }

// --- Status word ----------------------------------------------------------------

DWORD CTableRuleBase::AddStatus(DWORD dwBits) {
  m_dwStatusTick = GetTickCount();
  m_dwStatus |= dwBits;
  // A table that starts playing no longer waits for a start. SetStatus has no such link, so its
  // caller must pass the exact set of bits.
  if (dwBits & TS_PLAYING) m_dwStatus &= ~TS_WAITING_START;
  return m_dwStatus;
}

DWORD CTableRuleBase::RemoveStatus(DWORD dwBits) {
  m_dwStatusTick = GetTickCount();
  m_dwStatus &= ~dwBits;
  return m_dwStatus;
}

DWORD CTableRuleBase::SetStatus(DWORD dwStatus) {
  m_dwStatusTick = GetTickCount();
  m_dwStatus = dwStatus;
  return m_dwStatus;
}

DWORD CTableRuleBase::OnGameRunning() { return AddStatus(TS_PLAYING); }
// Adding 0 leaves every bit as it is and just restarts m_dwStatusTick.
DWORD CTableRuleBase::OnGameStopped() { return AddStatus(0); }
DWORD CTableRuleBase::SetStatusBit1000() { return AddStatus(TS_OWNER_MARK); }
DWORD CTableRuleBase::ClearStatusBit1000() { return RemoveStatus(TS_OWNER_MARK); }

// --- Flag tests -------------------------------------------------------------------

BOOL CTableRuleBase::HasUserFlag100000() const {
  // The table option makes this true whatever flags the chairs carry.
  return (m_dwOptions & TO_ASSUME_USER_FLAG_100000) || AnyHasFlags(m_dwUserFlags, m_nChairCount, 0x100000);
}
// One chair without UF_DEPOSIT is enough to make this true, and an empty chair counts too, since
// ClearChair sets its flags to 0.
BOOL CTableRuleBase::IsNotDepositGame() const { return !AllHaveFlags(m_dwUserFlags, m_nChairCount, UF_DEPOSIT); }
BOOL CTableRuleBase::HasUserFlag400() const { return AnyHasFlags(m_dwUserFlags, m_nChairCount, 0x400); }
BOOL CTableRuleBase::HasUserFlag80000() const { return AnyHasFlags(m_dwUserFlags, m_nChairCount, 0x80000); }
BOOL CTableRuleBase::HasUserFlag200() const { return AnyHasFlags(m_dwUserFlags, m_nChairCount, 0x200); }
BOOL CTableRuleBase::HasChairOption1() const {
  return AnyHasFlags(m_dwChairOptions, m_nChairCount, CO_NO_LEVEL_NAMES);
}
BOOL CTableRuleBase::HasChairOption40() const { return AnyHasFlags(m_dwChairOptions, m_nChairCount, CO_OWNER_OPTION); }
BOOL CTableRuleBase::HasChairOption2() const { return AnyHasFlags(m_dwChairOptions, m_nChairCount, CO_FULL_TABLE); }
BOOL CTableRuleBase::HasChairOption1000() const {
  return AnyHasFlags(m_dwChairOptions, m_nChairCount, CO_SNAPSHOTS);
}
int CTableRuleBase::AnyChairOption1() const { return HasChairOption1() ? 1 : 0; }
BOOL CTableRuleBase::HasPlayers() const { return m_UserMap.GetCount() != 0; }
BOOL CTableRuleBase::ReservedQueryA() const { return TRUE; }
BOOL CTableRuleBase::ReservedQueryB() const { return TRUE; }
BOOL CTableRuleBase::ReservedQueryC() const { return TRUE; }
BOOL CTableRuleBase::ReservedQueryD() const { return TRUE; }
int CTableRuleBase::GetTableRecordKey() const { return m_TableRecord.nKey; }

// An unknown user gives 0, the same as a user whose value is 0.
int CTableRuleBase::GetPlayerExtra(int nUserID) const {
  const CTablePlayer* p = m_UserMap.Lookup(nUserID);
  return p && p->nUserID == nUserID ? p->nExtraB : 0;
}

// --- Guarded value ------------------------------------------------------------------

int CTableRuleBase::GetGuardedValue() {
  std::lock_guard<std::mutex> guard(m_GuardLock);
  return m_nGuardedValue;
}

void CTableRuleBase::SetGuardedValue(int nValue) {
  std::lock_guard<std::mutex> guard(m_GuardLock);
  m_nGuardedValue = nValue;
}

// Runs with m_GuardLock held, so an IsAnswering of a derived player must not call GetGuardedValue
// or SetGuardedValue on this table: the thread would wait for itself.
int CTableRuleBase::CountPlayersAnswering() {
  std::lock_guard<std::mutex> guard(m_GuardLock);
  int nCount = 0;
  for (int c = 0; c < m_nChairCount; ++c) {
    // IsPlayingChair comes first because it also makes sure that the chair has a player to ask.
    if (IsPlayingChair(c) && m_pPlayers[c]->IsAnswering()) ++nCount;
  }
  return nCount;
}

// --- The owner's side ------------------------------------------------------------------

void CTableRuleBase::SetChairUserFlags(int nChairNO, DWORD dwFlags) {
  if (ValidateChair(nChairNO)) m_dwUserFlags[nChairNO] = dwFlags;
}

void CTableRuleBase::SetChairOptions(int nChairNO, DWORD dwOptions) {
  if (ValidateChair(nChairNO)) m_dwChairOptions[nChairNO] = dwOptions;
}

void CTableRuleBase::SetChairState(int nChairNO, DWORD dwState) {
  if (ValidateChair(nChairNO)) m_dwChairState[nChairNO] = dwState;
}

DWORD CTableRuleBase::GetChairState(int nChairNO) const { return ValidateChair(nChairNO) ? m_dwChairState[nChairNO] : 0; }

void CTableRuleBase::SetChairAnswered(int nChairNO, BOOL bAnswered) {
  if (ValidateChair(nChairNO)) m_bAnswered[nChairNO] = bAnswered ? TRUE : FALSE;
}

// The flag has a direction: setting it for chairs 0 and 1 leaves the entry for 1 and 0 unchanged.
void CTableRuleBase::SetPairFlag(int nChairNO, int nOtherChairNO, BOOL bSet) {
  if (ValidateChair(nChairNO) && ValidateChair(nOtherChairNO)) m_bPairFlags[nChairNO][nOtherChairNO] = bSet ? TRUE : FALSE;
}

void CTableRuleBase::SetEnterTick(int nChairNO, DWORD dwTick) {
  if (ValidateChair(nChairNO)) m_dwEnterTick[nChairNO] = dwTick;
}

void CTableRuleBase::SetRecentEntrySwitch(BOOL bOn) { m_bRecentEntrySwitch = bOn ? TRUE : FALSE; }

void CTableRuleBase::SetActiveResultFlag(BOOL bOn) { m_bActiveResultFlag = bOn ? TRUE : FALSE; }

// Copies all nSize bytes, so a longer result that begins with GAME_RESULT is kept whole; the
// caller must supply that many readable bytes. A refused call leaves the earlier result in place.
BOOL CTableRuleBase::HoldGameResult(const GAME_RESULT* pResult, int nSize, int nExtra) {
  if (pResult == nullptr || nSize < static_cast<int>(sizeof(GAME_RESULT))) return FALSE;
  const auto* p = reinterpret_cast<const BYTE*>(pResult);
  m_HeldResult.assign(p, p + nSize);
  m_nHeldExtra = nExtra;
  return TRUE;
}

// The pointer leads into the held copy and is valid until the next HoldGameResult or reset.
const GAME_RESULT* CTableRuleBase::GetHeldResult() const {
  return m_HeldResult.empty() ? nullptr : reinterpret_cast<const GAME_RESULT*>(m_HeldResult.data());
}

// --- Accessors and helpers ---------------------------------------------------------------

int CTableRuleBase::GetGroup(int nChairNO) const { return nChairNO >= 0 && nChairNO < MAX_CHAIRS ? m_nGroup[nChairNO] : -1; }

// A group outside 0 to MAX_CHAIRS - 1 is stored as -1, meaning no group, so GetGroup's result is
// either -1 or in that range.
void CTableRuleBase::SetGroup(int nChairNO, int nGroup) {
  if (nChairNO >= 0 && nChairNO < MAX_CHAIRS) m_nGroup[nChairNO] = nGroup >= 0 && nGroup < MAX_CHAIRS ? nGroup : -1;
}

DWORD CTableRuleBase::GetUsedMilliseconds(int nChairNO) const {
  return ValidateChair(nChairNO) ? m_dwUsedMs[nChairNO] : 0;
}

CTablePlayer* CTableRuleBase::GetChairPlayer(int nChairNO) const {
  return ValidateChair(nChairNO) ? m_pPlayers[nChairNO] : nullptr;
}

int CTableRuleBase::GetSitOutCount(int nChairNO) const { return ValidateChair(nChairNO) ? m_nSitOutCount[nChairNO] : 0; }

// A reference must refer to something, so a chair out of range gets the snapshot of chair 0;
// callers who need to tell the difference must check the chair first.
const CHAIR_SNAPSHOT& CTableRuleBase::GetSnapshot(int nChairNO) const {
  return m_Snapshots[nChairNO >= 0 && nChairNO < MAX_CHAIRS ? nChairNO : 0];
}

// True for a chair of this table whose player takes part in the current game; the pointer is
// tested before bSitOut is read.
BOOL CTableRuleBase::IsPlayingChair(int nChairNO) const {
  return ValidateChair(nChairNO) && m_pPlayers[nChairNO] && !m_pPlayers[nChairNO]->bSitOut;
}
