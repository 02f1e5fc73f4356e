// The start checks of a game, readiness and sit-out marks, the table's
// clocks and time-outs, the start countdown and the kick time.

#include "net/BrxUtil.h"
#include "platform/Clock.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "rules/CTableRuleBase.h"
#include "rules/RuleUtil.h"

#include <cstring>

namespace {

// Longest play time counted when the start parameters leave it open.
constexpr int DEFAULT_MAX_PLAY_SECONDS = 60000;
// A finished or waiting table may stay unchanged this long.
constexpr DWORD IDLE_TABLE_MS = 120000;
constexpr DWORD IDLE_MINUTE_MS = 60000;
// Grace beyond two turn waits before a playing table counts as stuck.
constexpr DWORD STUCK_TURN_GRACE_MS = 10000;

}  // namespace

// Chooses between the two ways of starting: in ready mode enough ready marks will do, otherwise
// each chair must be occupied. MarkSittingOut relies on it too, so both must see the same options
// during one start.
BOOL CTableRuleBase::IsReadyMode() const { return HasChairOption1000() && !HasChairOption2(); }

// Does nothing here. CheckStartGame calls it after the player snapshot and before OnBeforeDeal and
// DealCards, so no cards of the new bout are dealt yet.
void CTableRuleBase::CreateGameInfo() {}
void CTableRuleBase::OnBeforeDeal() {}
// CheckStartGame ignores this result, so returning FALSE does not stop a start.
BOOL CTableRuleBase::OnAfterDeal() { return TRUE; }

// Runs the checks in a fixed order and returns the first failure. A refusal for missing players
// leaves the table unchanged; later refusals come after the bout count, start tick, stored
// parameters and sit-out marks have been updated. pChairNO may be null and is written only when
// one chair is to blame, so not for too few ready marks or the table's bout limit.
int CTableRuleBase::CheckStartGame(int* pChairNO, const START_PARAMS& params) {
  int nCount = 0;
  if (IsReadyMode()) {
    for (int c = 0; c < m_nChairCount; ++c) nCount += m_pPlayers[c] && (m_dwChairState[c] & CS_READY);
    if (nCount < params.nMinReady) return START_ERR_PLAYERS;
  } else {
    for (int c = 0; c < m_nChairCount; ++c) {
      if (m_pPlayers[c] == nullptr) {
        if (pChairNO) *pChairNO = c;
        return START_ERR_PLAYERS;
      }
    }
    nCount = m_nChairCount;
  }

  ++m_nBoutCount;
  m_dwGameStartTick = GetTickCount();
  m_nBaseScore = CalcBaseScore(params.nBaseScoreParam);

  DWORD dwTested[MAX_CHAIRS] = {};
  int nTested = 0;
  for (int c = 0; c < m_nChairCount; ++c) {
    // Packs the flags of occupied chairs without gaps, ready or not. With 4 chairs, 3 seated and 2
    // ready, nCount is 2 but nTested becomes 3.
    if (nCount == m_nChairCount || m_pPlayers[c]) dwTested[nTested++] = m_dwUserFlags[c];
  }
  m_bAllNoTableFactor = AllHaveFlag2(dwTested, nTested);
  m_bDepositGame = AllHaveFlag4(dwTested, nTested);
  m_bAllHeaderMark = AllHaveFlag4000(dwTested, nTested);

  // The stored parameters; the others only serve the checks below.
  m_StartParams = params;
  m_StartParams.nBaseScoreParam = 0;
  m_StartParams.nMaxPlayerBouts = 0;
  m_StartParams.nMaxTableBouts = 0;
  m_StartParams.nMinReady = 0;
  ClearCountdown();
  // Must precede the bout check below, which reads bSitOut to exempt players who are not taking
  // part.
  MarkSittingOut();

  if (m_bDepositGame && !(m_dwOptions & TO_NO_MIN_DEPOSIT)) {
    m_nBaseDeposit = CalcBaseDeposit(params.nDepositBase);
    for (int c = 0; c < m_nChairCount; ++c) {
      if (IsPlayingChair(c) && m_pPlayers[c]->nDeposit < params.nMinDeposit) {
        if (pChairNO) *pChairNO = c;
        return START_ERR_DEPOSIT;
      }
    }
  }
  // Low scores are checked at all chairs before high ones, so a low score at chair 3 is reported
  // ahead of a high one at chair 0.
  for (int c = 0; c < m_nChairCount; ++c) {
    if (IsPlayingChair(c) && m_pPlayers[c]->nScore < params.nMinScore) {
      if (pChairNO) *pChairNO = c;
      return START_ERR_SCORE_LOW;
    }
  }
  for (int c = 0; c < m_nChairCount; ++c) {
    if (IsPlayingChair(c) && m_pPlayers[c]->nScore > params.nMaxScore) {
      if (pChairNO) *pChairNO = c;
      return START_ERR_SCORE_HIGH;
    }
  }
  for (int c = 0; c < m_nChairCount; ++c) {
    if (m_pPlayers[c] == nullptr) continue;
    // Sitting players are counted too, but only those taking part can be refused. The count
    // already includes this bout: with a limit of 10 the tenth passes and the eleventh fails.
    ++m_pPlayers[c]->nBoutCount;
    if (!m_pPlayers[c]->bSitOut && m_pPlayers[c]->nBoutCount > params.nMaxPlayerBouts) {
      if (pChairNO) *pChairNO = c;
      return START_ERR_PLAYER_BOUTS;
    }
  }
  if (m_nBoutCount > params.nMaxTableBouts) return START_ERR_TABLE_BOUTS;

  SnapshotPlayers(FALSE);
  CreateGameInfo();
  OnBeforeDeal();
  DealCards();
  OnAfterDeal();
  OnGameRunning();
  StartWithBanker();
  InitGroups();
  MarkFirstBout();
  std::memset(m_szGameID, 0, sizeof m_szGameID);
  MakeRandomId(m_szGameID);
  return START_OK;
}

// In ready mode m_nSitOutCount holds the starts missed in a row, as a start with the ready mark
// resets it. Outside ready mode nobody sits out and the counters keep their values.
void CTableRuleBase::MarkSittingOut() {
  const BOOL bReadyMode = IsReadyMode();
  for (int c = 0; c < m_nChairCount; ++c) {
    if (m_pPlayers[c] == nullptr) continue;
    m_pPlayers[c]->bSitOut = 0;
    if (!bReadyMode) continue;
    if (m_dwChairState[c] & CS_READY) {
      m_nSitOutCount[c] = 0;
    } else {
      m_pPlayers[c]->bSitOut = 1;
      ++m_nSitOutCount[c];
    }
  }
}

void CTableRuleBase::SetChairReady(int nChairNO) {
  if (ValidateChair(nChairNO)) m_dwChairState[nChairNO] |= CS_READY;
}

BOOL CTableRuleBase::CanStandUp() const { return !(m_dwStatus & TS_PLAYING); }
BOOL CTableRuleBase::IsLeaveBlocked() const { return (m_dwStatus & TS_PLAYING) != 0; }
BOOL CTableRuleBase::IsWaitingStart() const { return (m_dwStatus & TS_WAITING_START) != 0; }
BOOL CTableRuleBase::IsNoBoutYet() const { return m_nBoutCount == 0; }

// Unsigned subtraction keeps the elapsed time right when the tick count wraps: from 0xFFFFFF00 to
// 0x00000100 gives 512 ms.
BOOL CTableRuleBase::IsTurnTimeUp() const { return GetTickCount() - m_dwTurnTick >= m_dwTurnWait; }

BOOL CTableRuleBase::IsChairTurnTimeUp(int nChairNO) const {
  if (!ValidateChair(nChairNO)) return FALSE;
  // An away chair counts as timed out at once, whatever its own tick says.
  return (m_dwChairState[nChairNO] & CS_AWAY) || GetTickCount() - m_dwChairTurnTick[nChairNO] > m_dwTurnWait;
}

BOOL CTableRuleBase::IsTableTimedOut() const {
  const DWORD dwNow = GetTickCount();
  // With a turn wait of 15000 ms, a playing table times out after 2 * 15000 + 10000 = 40000 ms
  // without a new turn tick.
  if (m_dwStatus & TS_PLAYING) return dwNow - m_dwTurnTick >= 2 * m_dwTurnWait + STUCK_TURN_GRACE_MS;
  return dwNow - m_dwStatusTick > IDLE_TABLE_MS;
}

BOOL CTableRuleBase::IsIdleOverMinute() const {
  return m_TableRecord.bIdleSwitch != 0 && GetTickCount() - m_dwStatusTick > IDLE_MINUTE_MS;
}

BOOL CTableRuleBase::IsWithinSeconds(int nSeconds) const {
  return nSeconds != 0 && GetTickCount() - m_dwGameStartTick < static_cast<DWORD>(nSeconds) * 1000;
}

BOOL CTableRuleBase::IsRecentEntry(int nChairNO, int nSeconds) const {
  if (!ValidateChair(nChairNO) || (m_dwStatus & TS_PLAYING) || m_nBoutCount != 0 || !m_bRecentEntrySwitch) {
    return FALSE;
  }
  // An enter tick of 0 means no entry is recorded, so it never counts as recent.
  return m_dwEnterTick[nChairNO] != 0 && GetTickCount() - m_dwEnterTick[nChairNO] < static_cast<DWORD>(nSeconds) * 1000;
}

// Returns the chair asked for unless the table has been inactive for more than nSeconds; then the
// current chair takes its place.
int CTableRuleBase::GetActingChair(int nChairNO, int nSeconds) const {
  if (nChairNO != m_nCurrentChair && GetTickCount() - m_dwActivityTick > static_cast<DWORD>(nSeconds) * 1000) {
    return m_nCurrentChair;
  }
  return nChairNO;
}

BOOL CTableRuleBase::IsChairAway(int nChairNO) const {
  return ValidateChair(nChairNO) && (m_dwChairState[nChairNO] & (CS_AWAY | CS_AWAY_2));
}

BOOL CTableRuleBase::HasChairState10(int nChairNO) const {
  return ValidateChair(nChairNO) && (m_dwChairState[nChairNO] & CS_COUNTED_AWAY);
}

int CTableRuleBase::IncChairCounter(int nChairNO) {
  if (!ValidateChair(nChairNO)) return 0;
  return ++m_nChairCounter[nChairNO];
}

BOOL CTableRuleBase::HaveOthersAnswered(int nChairNO) const {
  if (!ValidateChair(nChairNO)) return FALSE;
  for (int d = 0; d < m_nChairCount; ++d) {
    if (d == nChairNO) continue;
    // A chair holds up the result only if it is playing, has not answered and is not excused by
    // the pair flag in nChairNO's row.
    if (!m_bAnswered[d] && !m_bPairFlags[nChairNO][d] && IsPlayingChair(d)) return FALSE;
  }
  return TRUE;
}

void CTableRuleBase::GetPlayTime(int* pSeconds, int* pMinutes) {
  // The default is written back into the stored parameters, which is why this method is not const.
  // The next start replaces them.
  if (m_StartParams.nMaxPlaySeconds < 1) m_StartParams.nMaxPlaySeconds = DEFAULT_MAX_PLAY_SECONDS;
  GetElapsedTime(m_dwGameStartTick, pSeconds, pMinutes, m_StartParams.nMaxPlaySeconds);
}

// While this returns FALSE, StartCountdown refuses each call and GetCountdownLeft gives 0.
BOOL CTableRuleBase::IsCountdownEnabled() const { return FALSE; }

BOOL CTableRuleBase::IsCountdownRunning() const {
  return !(m_dwStatus & TS_PLAYING) && IsCountdownEnabled() && m_dwCountdownTick != 0;
}

BOOL CTableRuleBase::StartCountdown(BOOL bOn, int nSeconds) {
  if (!IsCountdownEnabled()) return FALSE;
  if (!bOn) {
    ClearCountdown();
    return TRUE;
  }
  // A running countdown is not restarted; it has to be switched off first.
  if (IsCountdownRunning() || nSeconds < 1) return FALSE;
  m_dwCountdownTick = GetTickCount();
  // A tick of 0 means "not running"; a start at that very tick counts from 1.
  if (m_dwCountdownTick == 0) m_dwCountdownTick = 1;
  m_nCountdownSeconds = nSeconds;
  return TRUE;
}

int CTableRuleBase::GetCountdownSeconds() const { return m_nCountdownSeconds; }

int CTableRuleBase::GetCountdownLeft(DWORD dwNow) const {
  if (!IsCountdownRunning()) return 0;
  DWORD dwElapsed = (dwNow - m_dwCountdownTick) / 1000;
  if (dwElapsed == 0) dwElapsed = 1;
  // Signed 64-bit arithmetic lets the result go below zero instead of wrapping. From 10 seconds,
  // the first two seconds give 9, the ninth gives 1, and from the tenth on the result is 2.
  const int64_t nLeft = static_cast<int64_t>(m_nCountdownSeconds) - dwElapsed;
  // The owner shows the last seconds as 2 until the start comes through.
  return nLeft < 1 ? 2 : static_cast<int>(nLeft);
}

void CTableRuleBase::ClearCountdown() {
  m_dwCountdownTick = 0;
  m_nCountdownSeconds = 0;
}

int CTableRuleBase::CountActivePlayers() const {
  int nCount = 0;
  for (int c = 0; c < m_nChairCount; ++c) nCount += m_pPlayers[c] && m_pPlayers[c]->nUserID > 0;
  return nCount;
}

std::string CTableRuleBase::GetSvrIniPath() {
  char szPath[MAX_PATH] = {};
  GetModuleFileName(nullptr, szPath, MAX_PATH);
  std::string path(szPath);
  // The executable's path comes with backslashes from Windows-style callers
  // and with slashes from the file system.
  const size_t nSeparator = path.find_last_of("\\/");
  if (nSeparator == std::string::npos) return {};
  // Only the first four characters of the executable's name are kept: /srv/abcdgame gives
  // /srv/abcdsvr.ini.
  const std::string name = path.substr(nSeparator + 1, 4);
  path.resize(nSeparator + 1);
  return path + name + "svr.ini";
}

int CTableRuleBase::ReadKickTime() {
  const std::string path = GetSvrIniPath();
  // An empty path means the executable's folder could not be determined; the default then applies,
  // as it does when the key is absent.
  if (path.empty()) return DEFAULT_KICK_TIME;
  return static_cast<int>(GetPrivateProfileInt("SoloAlone", "KickTime", DEFAULT_KICK_TIME, path.c_str()));
}
