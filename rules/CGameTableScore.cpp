// Roles, the end of a hand for each variant and game type, and the scores.

#include "platform/Clock.h"
#include "rules/CGameTable.h"

#include <cstring>

namespace {

// The stakes of the games where the emperor plays alone: his win or loss,
// and each other chair's.
struct ALONE_STAKE {
  int nEmperor;
  int nOther;
};
// In each pair the emperor's stake is four times the other one, so against four opponents gains
// and losses cancel out: 48 against 4 times 12.
constexpr ALONE_STAKE STAKE_A_ALONE_DOUBLE = {48, 12};
constexpr ALONE_STAKE STAKE_A_ALONE = {24, 6};
constexpr ALONE_STAKE STAKE_B_ALONE_DOUBLE = {24, 6};
constexpr ALONE_STAKE STAKE_B_ALONE = {12, 3};
constexpr int CATCH_POINTS = 2;

// Works on the sign alone. CalcGameResult also uses it for a single chair's score, to mark that
// chair as winning, losing or drawn.
int OutcomeOf(int nEmperorSideScore) {
  return nEmperorSideScore > 0 ? OUTCOME_EMPEROR_SIDE : nEmperorSideScore < 0 ? OUTCOME_OTHER_SIDE : OUTCOME_DRAW;
}

}  // namespace

void CGameTable::SetGameRoles(int nEmperorChair, int nGuardChair, int nGameType) {
  m_nEmperorChair = nEmperorChair;
  m_nGuardChair = nGuardChair;
  m_nGameType = nGameType;
  // Keeps the block's header in step, since FillGameResult reads the game type and both chairs
  // from there.
  WriteBlockHeader();
}

void CGameTable::SetChairRole(int nChairNO, int nRole) {
  if (!IsGameChair(nChairNO)) return;
  m_nRoles[nChairNO] = nRole;
  WriteBlockHeader();
}

int CGameTable::GetRole(int nChairNO) const { return IsGameChair(nChairNO) ? m_nRoles[nChairNO] : ROLE_NONE; }
int CGameTable::GetPlace(int nChairNO) const { return IsGameChair(nChairNO) ? m_nPlaces[nChairNO] : 0; }
BOOL CGameTable::IsCaught(int nChairNO) const { return IsGameChair(nChairNO) && m_Caught[nChairNO].bCaught; }
// The caught flag must be tested first: a cleared record has catcher 0, which is also a real chair
// number.
int CGameTable::GetCatcher(int nChairNO) const { return IsCaught(nChairNO) ? m_Caught[nChairNO].nCatcher : -1; }
int CGameTable::GetWinStreak(int nChairNO) const { return IsGameChair(nChairNO) ? m_nWinStreaks[nChairNO] : 0; }

int CGameTable::GetScoreHistory(int nChairNO, int nBout) const {
  if (nChairNO < 0 || nChairNO >= MAX_CHAIRS || nBout < 0 || nBout >= SCORE_HISTORY_BOUTS) return 0;
  return m_nScoreHistory[nChairNO][nBout];
}

int CGameTable::GetScoreTotal(int nChairNO) const {
  return nChairNO >= 0 && nChairNO < MAX_CHAIRS ? m_nScoreTotals[nChairNO] : 0;
}

// Places are kept twice, in the member and in the block, so changes should go through here to keep
// the two equal.
void CGameTable::SetPlace(int nChairNO, int nPlace) {
  if (!IsGameChair(nChairNO)) return;
  m_nPlaces[nChairNO] = nPlace;
  GetGameInfo()->nPlaces[nChairNO] = nPlace;
}

// Returns 0 when there is no block yet, since a const method cannot create one.
int CGameTable::CountFinished() const {
  int n = 0;
  if (m_pGameInfo) {
    for (int bFinished : m_pGameInfo->bFinished) n += bFinished != 0;
  }
  return n;
}

int CGameTable::CountCaught() const {
  int n = 0;
  for (const CAUGHT_PAIR& pair : m_Caught) n += pair.bCaught != 0;
  return n;
}

int CGameTable::GetPlacePoints(int nPlace) {
  // Index 0 stands for a chair without a place and scores nothing. The five places add up to zero:
  // 4 + 2 + 0 - 2 - 4.
  static constexpr int POINTS[] = {0, 4, 2, 0, -2, -4};
  return nPlace >= 1 && nPlace <= 5 ? POINTS[nPlace] : 0;
}

// Two chairs are on one side when both or neither are emperor or guard, so all remaining chairs
// count as partners of each other.
BOOL CGameTable::IsSameSide(int nChairA, int nChairB) const {
  auto royal = [this](int c) { return c == m_nEmperorChair || c == m_nGuardChair; };
  return royal(nChairA) == royal(nChairB);
}

// The places of the last hand stay until the next deal has chosen its banker.
int CGameTable::FindChairByPlace(int nPlace) const {
  // Returns the lowest chair with that place, or -1. Cleared places are 0 and so never match a
  // search for place 1.
  for (int c = 0; c < GAME_CHAIRS; ++c) {
    if (m_nPlaces[c] == nPlace) return c;
  }
  return -1;
}

void CGameTable::FinishRemaining(BOOL bSkipEmperor) {
  GAME_INFO* pInfo = GetGameInfo();
  const BOOL bRuleA = IsRuleA();
  for (int c = 0; c < GAME_CHAIRS; ++c) {
    if (pInfo->bFinished[c]) continue;
    // In variant A a caught chair is left without a place. The emperor is passed over when
    // IsHandOver has already placed him.
    if (bRuleA && (m_Caught[c].bCaught || (bSkipEmperor && c == m_nEmperorChair))) continue;
    // The flag is set before counting so that the chair counts itself: with three finished, the
    // next chair gets place 4. Chairs left over are placed in chair order.
    pInfo->bFinished[c] = 1;
    SetPlace(c, CountFinished());
  }
  WriteBlockHeader();
}

// The end of a hand. The emperor's side is out when the emperor has no
// cards left (with his guard, in the guarded games); the hand is then over,
// as it is when every other chair is out. Some games end earlier, when
// enough other chairs have finished: gone out, and in variant A uncaught
// (only variant A catches).
BOOL CGameTable::IsHandOver() {
  // What the result reads when the hand ends because a side is out.
  enum class FULL_END_RESULT {
    ONE,
    ZERO,
    ZERO_WHEN_ANOTHER_FINISHED,
    ZERO_WHEN_EMPEROR_AND_ANOTHER_OUT,
  };
  struct HAND_END_RULE {
    bool bRuleB;
    int nGameType;
    bool bResultOneAtOnce;  // the result reads 1 from the first test on
    FULL_END_RESULT fullEnd;
    int nEarlyFinishers;     // others finished that end the hand early (0: never)
    bool bExactlyEarly;      // exactly that many, not at least
    bool bEmperorPlacedEarly;  // an early end places the emperor after the uncaught chairs
  };
  using enum FULL_END_RESULT;
  static constexpr HAND_END_RULE RULES[] = {
      // variant B, game type, result 1 at once, result at a full end, early end: finishers, exactly, emperor placed
      {false, GAME_TYPE_GUARDED_DOUBLE, true, ONE, 0, false, false},
      {false, GAME_TYPE_GUARDED, true, ONE, 0, false, false},
      {false, GAME_TYPE_ALONE_DOUBLE, true, ZERO, 1, false, true},
      {false, GAME_TYPE_ALONE, false, ZERO_WHEN_ANOTHER_FINISHED, 2, true, true},
      {true, GAME_TYPE_GUARDED_DOUBLE, true, ONE, 0, false, false},
      {true, GAME_TYPE_GUARDED, true, ONE, 0, false, false},
      {true, GAME_TYPE_ALONE_DOUBLE, true, ZERO_WHEN_ANOTHER_FINISHED, 2, false, false},
      {true, GAME_TYPE_ALONE, false, ZERO_WHEN_EMPEROR_AND_ANOTHER_OUT, 2, false, false},
  };

  const bool bRuleB = IsRuleB() != FALSE;
  const HAND_END_RULE* pRule = nullptr;
  for (const HAND_END_RULE& rule : RULES) {
    if (rule.bRuleB == bRuleB && rule.nGameType == m_nGameType) pRule = &rule;
  }
  // A game type with no row, such as GAME_TYPE_NONE, never ends a hand here, and nothing has been
  // changed yet.
  if (pRule == nullptr) return FALSE;

  const int E = m_nEmperorChair;
  const int G = m_nGuardChair;
  const bool bGuarded = IsGuardedGame(m_nGameType);
  int nOthers = 0;
  int nOthersOut = 0;
  int nOthersFinished = 0;
  for (int c = 0; c < GAME_CHAIRS; ++c) {
    if (c == E || (bGuarded && c == G)) continue;
    ++nOthers;
    if (GetChairCardCount(c) == 0) {
      ++nOthersOut;
      // A caught chair without cards in variant A counts as out but not as finished. It can help
      // to reach the full end, but not an early one.
      if (bRuleB || !m_Caught[c].bCaught) ++nOthersFinished;
    }
  }
  // Written even if the hand goes on and the method returns FALSE, so m_nResult alone does not
  // tell that a hand is over.
  if (pRule->bResultOneAtOnce) m_nResult = 1;

  const bool bEmperorOut = GetChairCardCount(E) == 0;
  const bool bEmperorSideOut = bEmperorOut && (!bGuarded || GetChairCardCount(G) == 0);
  // The full end is tested before the early one, so when both hold, the full end's result and
  // placing apply.
  if (bEmperorSideOut || nOthersOut == nOthers) {
    switch (pRule->fullEnd) {
      case ONE: m_nResult = 1; break;
      case ZERO: m_nResult = 0; break;
      case ZERO_WHEN_ANOTHER_FINISHED: m_nResult = nOthersFinished > 0 ? 0 : 1; break;
      case ZERO_WHEN_EMPEROR_AND_ANOTHER_OUT: m_nResult = bEmperorOut && nOthersOut > 0 ? 0 : 1; break;
    }
    FinishRemaining(FALSE);
    return TRUE;
  }

  const bool bEarly = pRule->nEarlyFinishers > 0 && (pRule->bExactlyEarly ? nOthersFinished == pRule->nEarlyFinishers
                                                                           : nOthersFinished >= pRule->nEarlyFinishers);
  if (!bEarly) return FALSE;
  // Puts the emperor last among the uncaught chairs: with one chair caught he gets GAME_CHAIRS -
  // 1. This comes before FinishRemaining, which then skips him.
  if (pRule->bEmperorPlacedEarly) SetPlace(E, GAME_CHAIRS - CountCaught());
  m_nResult = 1;
  FinishRemaining(pRule->bEmperorPlacedEarly ? TRUE : FALSE);
  return TRUE;
}

void CGameTable::CalcScoresA(int* pnScores) {
  const int E = m_nEmperorChair;
  const int G = m_nGuardChair;
  // First place wins and any other loses, except that second place draws when bDrawOnSecond is
  // set. With stake 24 and 6, first place gives the emperor 24 and each other chair -6; second
  // place gives 0 to all.
  auto alone = [&](const ALONE_STAKE& stake, bool bDrawOnSecond) {
    const int nPlace = GetPlace(E);
    int nSign = nPlace == 1 ? 1 : -1;
    if (bDrawOnSecond && nPlace == 2) nSign = 0;
    for (int c = 0; c < GAME_CHAIRS; ++c) pnScores[c] = c == E ? nSign * stake.nEmperor : -nSign * stake.nOther;
    m_nOutcome = OutcomeOf(nSign);
  };
  switch (m_nGameType) {
    case GAME_TYPE_GUARDED_DOUBLE:
    case GAME_TYPE_GUARDED: {
      int c = 0;
      for (int i = 0; i < GAME_CHAIRS; ++i) {
        // Sums the place points of the chairs outside the emperor's side. If those are places 3, 4
        // and 5, c is 0 - 2 - 4 = -6.
        if (i != E && i != G) c += GetPlacePoints(GetPlace(i));
      }
      if (m_nGameType == GAME_TYPE_GUARDED_DOUBLE) c *= 2;
      // For c = -6 the emperor and guard get 9 each and the other chairs -6 each. Place points are
      // even, so the halving loses nothing.
      for (int i = 0; i < GAME_CHAIRS; ++i) pnScores[i] = i == E || i == G ? (-3 * c) / 2 : c;
      m_nOutcome = OutcomeOf(-c);
      break;
    }
    case GAME_TYPE_ALONE_DOUBLE:
      alone(STAKE_A_ALONE_DOUBLE, false);
      break;
    case GAME_TYPE_ALONE:
      alone(STAKE_A_ALONE, true);
      break;
    default:
      break;
  }
}

void CGameTable::CalcScoresB(int* pnScores) {
  // With any other result the scores stay at zero and the outcome at a draw, as CalcGameResult set
  // them.
  if (m_nResult != 0 && m_nResult != 1 && m_nResult != 3) return;
  const int E = m_nEmperorChair;
  const int G = m_nGuardChair;
  auto alone = [&](const ALONE_STAKE& stake) {
    const int nPlace = GetPlace(E);
    // Second place draws in both alone games here; in variant A that holds only for the single
    // one.
    const int nSign = nPlace == 1 ? 1 : nPlace == 2 ? 0 : -1;
    for (int c = 0; c < GAME_CHAIRS; ++c) pnScores[c] = c == E ? nSign * stake.nEmperor : -nSign * stake.nOther;
    m_nOutcome = OutcomeOf(pnScores[E]);
  };
  switch (m_nGameType) {
    case GAME_TYPE_GUARDED_DOUBLE:
    case GAME_TYPE_GUARDED: {
      // Places 1 and 2 for the emperor's side give c = 3: emperor 6, guard 3, others -3 each.
      // Places adding up to 6, such as 1 and 5, give 0 and a draw.
      int c = 6 - GetPlace(G) - GetPlace(E);
      if (m_nGameType == GAME_TYPE_GUARDED_DOUBLE) c *= 2;
      for (int i = 0; i < GAME_CHAIRS; ++i) pnScores[i] = -c;
      if (IsGameChair(G)) pnScores[G] = c;
      // Written after the guard's score, so if one chair holds both roles the emperor's double
      // share stands.
      if (IsGameChair(E)) pnScores[E] = 2 * c;
      m_nOutcome = OutcomeOf(c);
      break;
    }
    case GAME_TYPE_ALONE_DOUBLE:
      alone(STAKE_B_ALONE_DOUBLE);
      break;
    case GAME_TYPE_ALONE:
      alone(STAKE_B_ALONE);
      break;
    default:
      break;
  }
}

int CGameTable::CalcGameResult(const GAME_RESULT* /*pResult*/, int /*nSize*/, int /*nChairNO*/, BYTE* pGameData) {
  const int E = m_nEmperorChair;
  const int G = m_nGuardChair;
  int nScores[GAME_CHAIRS] = {};
  // Set first because the score methods leave the outcome alone for a game type they do not know.
  m_nOutcome = OUTCOME_DRAW;
  if (IsRuleA()) {
    CalcScoresA(nScores);
  } else {
    CalcScoresB(nScores);
  }

  for (int c = 0; c < GAME_CHAIRS; ++c) {
    if (E == G) {
      m_nRoleEntries[c] = c == E ? m_nGameType : 0;
    } else {
      m_nRoleEntries[c] = c == E ? 5 : c == G ? m_nGameType : 0;
    }
    // Taken before catches and the multiplier, so the marks show the outcome of the game itself.
    m_nMarks[c] = OutcomeOf(nScores[c]);
    m_bCaughtEntries[c] = 0;
  }

  if (IsRuleA()) {
    for (int c = 0; c < GAME_CHAIRS; ++c) {
      const int nCatcher = m_Caught[c].nCatcher;
      // A catch counts only between opposing sides. It moves two points from the caught chair to
      // the catcher, which leaves the total unchanged, and only such catches appear in
      // m_bCaughtEntries.
      if (!m_Caught[c].bCaught || !IsGameChair(nCatcher) || IsSameSide(c, nCatcher)) continue;
      nScores[c] -= CATCH_POINTS;
      nScores[nCatcher] += CATCH_POINTS;
      m_bCaughtEntries[c] = 1;
    }
  }

  m_nMultiplier = 1;
  if (IsDoubleScoreRoom()) {
    m_nMultiplier = ReadDoubleScore();
    for (int& nScore : nScores) {
      // Only gains are multiplied; losses stay as they are. With a factor of 2, scores of 6 and -3
      // become 12 and -3.
      if (nScore > 0) nScore *= m_nMultiplier;
    }
  }

  for (int c = 0; c < GAME_CHAIRS; ++c) {
    const bool bRoyal = c == E || c == G;
    // Follows the outcome from the score methods, so catch points cannot make or break a streak. A
    // draw ends the streak of each chair.
    if (m_nOutcome == OUTCOME_EMPEROR_SIDE) {
      m_nWinStreaks[c] = bRoyal ? m_nWinStreaks[c] + 1 : 0;
    } else if (m_nOutcome == OUTCOME_OTHER_SIDE) {
      m_nWinStreaks[c] = bRoyal ? 0 : m_nWinStreaks[c] + 1;
    } else {
      m_nWinStreaks[c] = 0;
    }
  }

  if (pGameData != nullptr) {
    // Eight 32-bit values are copied, so pGameData needs 32 bytes. Slots beyond the chairs are
    // zero, and CalcChairScores reads the same layout back from the result.
    int32_t nPoints[8] = {};
    for (int c = 0; c < GAME_CHAIRS; ++c) nPoints[c] = nScores[c];
    std::memcpy(pGameData, nPoints, sizeof nPoints);
  }
  return TRUE;
}

void CGameTable::UpdatePlayerScores(GAME_RESULT* pResult, int nSize) {
  CCardRule::UpdatePlayerScores(pResult, nSize);
  if (pResult == nullptr || nSize < static_cast<int>(sizeof(GAME_RESULT)) || pResult->nBoutCount <= 0) return;
  // Bout 1 goes to slot 0, and after SCORE_HISTORY_BOUTS bouts the oldest slot is overwritten
  // while the totals keep growing. The test above matters: a bout count of 0 would give index -1.
  const int nBout = (pResult->nBoutCount - 1) % SCORE_HISTORY_BOUTS;
  for (int c = 0; c < GAME_CHAIRS; ++c) {
    const int nValue = pResult->nBaseDeposit != 0 ? pResult->nDepositChange[c] : pResult->nScoreChange[c];
    m_nScoreHistory[c][nBout] = nValue;
    m_nScoreTotals[c] += nValue;
  }
}

int CGameTable::CalcChairScores(const GAME_RESULT* pResult, int nSize, int* pScoreChanges, int* pDepositChanges) {
  if (pResult == nullptr || nSize < static_cast<int>(sizeof(GAME_RESULT))) return 0;
  int32_t nPoints[8];
  std::memcpy(nPoints, pResult->gameData, sizeof nPoints);
  for (int c = 0; c < m_nChairCount; ++c) {
    // Points times the base score: 6 points at a base score of 10 make 60. The deposit changes are
    // written only when there is a base deposit; otherwise the caller's values stay.
    pScoreChanges[c] = nPoints[c] * pResult->nBaseScore;
    if (pResult->nBaseDeposit != 0) pDepositChanges[c] = pResult->nBaseDeposit * nPoints[c];
  }
  return 0;
}

int CGameTable::GetActingChair(int nChairNO, int nSeconds) const {
  if (nChairNO == m_nCurrentChair) return nChairNO;
  // While the least number of bouts is still being played, the last of them included, no chair
  // acts for another however long the table is idle.
  if (m_nLeastBout != 0 && m_nBoutCount >= 1 && m_nBoutCount <= m_nLeastBout) return nChairNO;
  // After more than nSeconds without activity, a request from another chair counts as the current
  // chair's. The unsigned difference holds when the tick counter wraps.
  if (GetTickCount() - m_dwActivityTick > static_cast<DWORD>(nSeconds) * 1000) return m_nCurrentChair;
  return nChairNO;
}

BOOL CGameTable::IsLeaveBlocked() const {
  // With a least bout of 3, bouts 1 and 2 block leaving even between hands; from bout 3 on only a
  // hand in play does.
  if (m_nLeastBout != 0 && m_nBoutCount > 0 && m_nBoutCount < m_nLeastBout) return TRUE;
  return (m_dwStatus & TS_PLAYING) != 0;
}

BOOL CGameTable::CanStandUp() const {
  if (m_dwStatus & TS_PLAYING) return FALSE;
  // The least-bout rule binds only while m_nFirstBout is 1, a condition that IsLeaveBlocked does
  // not have.
  if (m_nLeastBout != 0 && m_nFirstBout == 1 && m_nBoutCount < m_nLeastBout) return FALSE;
  return TRUE;
}

// TS_PLAYING is the bit that IsLeaveBlocked and CanStandUp test.
DWORD CGameTable::OnGameRunning() { return AddStatus(TS_PLAYING | TS_GAME_RUNNING); }
