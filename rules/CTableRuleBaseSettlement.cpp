// Settlement of a finished game: base score and silver, losses capped at
// what a chair can pay, the table fee, the balance check, levels, and the
// result records; and the settlement of one chair that leaves a game.
//
// Silver amounts are int32 as the records carry them; products and sums are
// taken in 64 bits so that no intermediate value overflows.

#include "net/BrxUtil.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "rules/CTableRuleBase.h"
#include "rules/RuleUtil.h"

#include <climits>
#include <cstring>

namespace {

int ClampToInt(int64_t n) { return n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : static_cast<int>(n); }

// ceil(a / b) for a >= 0 and b > 0.
int64_t CeilDiv(int64_t a, int64_t b) { return (a + b - 1) / b; }

constexpr int FEE_FREE_WIN = 100;             // a win up to this pays no rate fee
constexpr int FEE_PLAIN_WIN = 10000;          // up to this the rate fee is paid once
constexpr int FEE_STEP_WIN = 20000;           // then once per started step of this size
constexpr int FEE_LARGE_WIN = 100000;         // above this five times
constexpr int FEE_LARGE_WIN_FACTOR = 5;

// The size is compared as a signed int so that a negative nSize fails; as an unsigned value it
// would pass as a huge one. A larger buffer is accepted.
BOOL IsResultSizeOk(const void* pResult, int nSize) {
  return pResult != nullptr && nSize >= static_cast<int>(sizeof(GAME_RESULT));
}

}  // namespace

// --- Base values --------------------------------------------------------------------

int CTableRuleBase::CalcBaseScore(int nBaseScoreParam) {
  // A parameter of 1 or more is taken as it is. Zero or less asks for a base score looked up from
  // the live scores, with an empty chair counting as 0.
  if (nBaseScoreParam >= 1) return nBaseScoreParam;
  int nScores[MAX_CHAIRS] = {};
  for (int c = 0; c < m_nChairCount; ++c) nScores[c] = m_pPlayers[c] ? m_pPlayers[c]->nScore : 0;
  return LookupBaseScore(nScores);
}

int CTableRuleBase::LookupBaseScore(const int* pScores) {
  // A table record with a key fixes the base score, and the players' scores are then not looked
  // at.
  if (m_TableRecord.nKey != 0) return m_TableRecord.nBaseScore;
  return LevelValueOf(pScores, m_nChairCount, m_nLevelScale);
}

int CTableRuleBase::CalcDepositUnit(const int* pDeposits, int nFactor) {
  return CalcDepositUnitOf(pDeposits, nFactor, m_nChairCount);
}

// Zero doubles as "none found yet", so chairs with no silver or a negative amount do not count: 0,
// 500 and 300 give 300.
int CTableRuleBase::SmallestPositive(const int* pValues) const {
  int nSmallest = 0;
  for (int c = 0; c < m_nChairCount; ++c) {
    if (pValues[c] > 0 && (nSmallest == 0 || pValues[c] < nSmallest)) nSmallest = pValues[c];
  }
  return nSmallest;
}

// Multiplies the deposit unit by nMultiplier and then applies nMaxBaseDeposit in a way that
// depends on the fee mode. With unit 50 and multiplier 4 the product is 200. In the first two
// modes a cap of 150 gives 150 and a cap of 300 changes nothing. In the next three a cap of 300
// gives 300 if the poorest player has at least 300, else 200 stays. Other modes ignore the cap,
// and a cap of 0 means none.
int CTableRuleBase::CalcBaseDeposit(int nMultiplier) {
  int nDeposits[MAX_CHAIRS] = {};
  for (int c = 0; c < m_nChairCount; ++c) nDeposits[c] = m_pPlayers[c] ? m_pPlayers[c]->nDeposit : 0;
  const int nFactor = m_bAllNoTableFactor ? 0 : m_nTableNO;
  const int nUnit = CalcDepositUnit(nDeposits, nFactor);
  int nValue = ClampToInt(static_cast<int64_t>(nUnit) * nMultiplier);
  const int nCap = m_StartParams.nMaxBaseDeposit;
  switch (m_StartParams.nFeeMode) {
    case FEE_MODE_NONE:
    case FEE_MODE_FIXED:
      if (nCap != 0 && nCap < nValue) nValue = nCap;
      break;
    case FEE_MODE_FIXED_BEFORE:
    case FEE_MODE_POOREST_RATE:
    case FEE_MODE_OWN_RATE:
      // The cap applies while the poorest player could pay it, larger or not.
      if (nCap != 0 && nCap <= SmallestPositive(nDeposits)) nValue = nCap;
      break;
    default:
      break;
  }
  return nValue;
}

int CTableRuleBase::GetLevel(int nScore, int nScale) const { return GetLevelOfScore(nScore, nScale); }

BOOL CTableRuleBase::CalcLevels(const int* pScoresBefore, const int* pScoreChanges, int* pLevels) {
  for (int c = 0; c < m_nChairCount; ++c) {
    pLevels[c] = GetLevel(ClampToInt(static_cast<int64_t>(pScoresBefore[c]) + pScoreChanges[c]), m_nLevelScale);
  }
  return TRUE;
}

// --- The game result ------------------------------------------------------------------

BOOL CTableRuleBase::HasChairUser(int nChairNO) const {
  // From snapshots a chair counts by the user recorded there, so a player who has left the table
  // since is still settled.
  if (HasChairOption1000()) return m_Snapshots[nChairNO].nUserID > 0;
  return IsPlayingChair(nChairNO);
}

int CTableRuleBase::ChairDeposit(int nChairNO) const {
  if (HasChairOption1000()) return m_Snapshots[nChairNO].nDeposit;
  return m_pPlayers[nChairNO] ? m_pPlayers[nChairNO]->nDeposit : 0;
}

// Takes the figures that the changes are later added to. Without snapshots an empty chair is
// skipped and keeps what the caller's buffer holds, which is why EndGame wants it zeroed.
void CTableRuleBase::FillChairScores(GAME_RESULT* pResult, int nSize) {
  if (!IsResultSizeOk(pResult, nSize)) return;
  const BOOL bSnapshots = HasChairOption1000();
  for (int c = 0; c < m_nChairCount; ++c) {
    if (bSnapshots) {
      pResult->nScoreBefore[c] = m_Snapshots[c].nScore;
      pResult->nDepositBefore[c] = m_Snapshots[c].nDeposit;
    } else if (m_pPlayers[c]) {
      pResult->nScoreBefore[c] = m_pPlayers[c]->nScore;
      pResult->nDepositBefore[c] = m_pPlayers[c]->nDeposit;
    }
  }
}

int CTableRuleBase::CalcGameResult(const GAME_RESULT* /*pResult*/, int /*nSize*/, int /*nChairNO*/,
                                   BYTE* /*pGameData*/) {
  return 0;
}

// A hook for the derived rules, which write the changes through the two pointers. The base writes
// nothing, so a zeroed result settles with no change. FillGameResult does not use the answer.
int CTableRuleBase::CalcChairScores(const GAME_RESULT* /*pResult*/, int /*nSize*/, int* /*pScoreChanges*/,
                                    int* /*pDepositChanges*/) {
  return 0;
}

// Winning is decided by group, relative to the banker: if he won, his whole group wins, and if he
// lost, every other group does. A result kind with none of these bits has no winning chair.
BOOL CTableRuleBase::IsWinningChair(const GAME_RESULT* pResult, int nSize, int nChairNO) const {
  if (!IsResultSizeOk(pResult, nSize) || !ValidateChair(nChairNO) || !ValidateChair(m_nBanker)) return FALSE;
  if (pResult->nResultKind & RESULT_BANKER_WON) return m_nGroup[nChairNO] == m_nGroup[m_nBanker];
  if (pResult->nResultKind & (RESULT_BANKER_LOST | RESULT_BANKER_LOST_EX)) {
    return m_nGroup[nChairNO] != m_nGroup[m_nBanker];
  }
  return FALSE;
}

// The kind is kept in the member as well, because FillGameResult copies it from there. pResult may
// therefore be null when no result buffer exists yet.
void CTableRuleBase::SetBankerLost(GAME_RESULT* pResult, BOOL bFlag) {
  m_nResultKind = bFlag ? RESULT_BANKER_LOST_EX : RESULT_BANKER_LOST;
  if (pResult) pResult->nResultKind = m_nResultKind;
}

void CTableRuleBase::SetDrawResult(GAME_RESULT* pResult) {
  m_nResultKind = RESULT_DRAW;
  if (pResult) pResult->nResultKind = m_nResultKind;
}

// Builds the settlement in steps that each use the one before: figures before the game, the game's
// outcome, score and silver changes, loss reduction, caps and fees, balance, levels. It does not
// touch the players; UpdatePlayerScores does that afterwards. Fees and flags are partly added to
// what the buffer holds, so filling the same buffer twice without zeroing it would count them
// twice.
BOOL CTableRuleBase::FillGameResult(GAME_RESULT* pResult, int nSize, int nChairNO) {
  if (!IsResultSizeOk(pResult, nSize)) return FALSE;
  pResult->nResultKind = m_nResultKind;
  pResult->nChairCount = m_nChairCount;
  pResult->nBoutCount = m_nBoutCount;
  pResult->nBanker = m_nBanker;
  std::memcpy(pResult->nGroup, m_nGroup, sizeof pResult->nGroup);
  pResult->nBaseScore = m_nBaseScore;
  pResult->nBaseDeposit = m_nBaseDeposit;

  FillChairScores(pResult, nSize);
  CalcGameResult(pResult, nSize, nChairNO, pResult->gameData);
  pResult->bWinningChair = IsWinningChair(pResult, nSize, nChairNO);
  CalcChairScores(pResult, nSize, pResult->nScoreChange, pResult->nDepositChange);
  // This must come before CalcLevels, so that the levels follow from the reduced losses.
  ApplyLossReduction(pResult, nSize, pResult->nScoreChange, pResult->nDepositChange);

  if (IsSilverSettled()) {
    int nTotalFee;
    const int nMode = m_StartParams.nFeeMode;
    if (nMode == FEE_MODE_FIXED_BEFORE || nMode == FEE_MODE_POOREST_RATE || nMode == FEE_MODE_OWN_RATE) {
      int nAvailable[MAX_CHAIRS] = {};
      // In these modes the fee is owed on the silver held before the game, so it is set aside
      // first and only the rest can be lost. With 1000 before and a fee of 50, 950 is available: a
      // loss of 2000 is capped at 950, and the fee below makes the change -1000, all the chair
      // had.
      nTotalFee = CollectDepositFees(pResult->nDepositBefore, nAvailable, pResult->nDepositChange, pResult->nFee);
      CapLosses(nAvailable, pResult->nDepositChange);
      for (int c = 0; c < m_nChairCount; ++c) pResult->nDepositChange[c] -= pResult->nFee[c];
    } else {
      // Here the fee is worked out from capped changes. In the other order a winner would pay a
      // rate on silver that the losers cannot deliver.
      CapLosses(pResult->nDepositBefore, pResult->nDepositChange);
      nTotalFee = CollectWinFees(pResult->nDepositChange, pResult->nFee);
    }
    CheckBalance(pResult->nDepositChange, pResult->nFee, nTotalFee);
  }

  CalcLevels(pResult->nScoreBefore, pResult->nScoreChange, pResult->nLevel);
  pResult->dwResultFlags |= static_cast<int32_t>(GetExtraResultFlags() | GetExtraResultFlags2());
  GetEmptyChairMask(pResult);
  return TRUE;
}

// Cuts each loss down to a limit and takes the uncovered part off the winners. The limit is the
// smallest positive silver among the chairs, or the loser's own silver with TO_OWN_LOSS_LIMIT.
// Example: changes of +600, +400 and -1000 with a limit of 700 leave 300 uncovered; the winners
// give up 180 and 120, and the result is +420, +280 and -700.
void CTableRuleBase::CapLosses(const int* pAvailable, int* pChanges) {
  int nEntry[MAX_CHAIRS] = {};
  int64_t nPositive = 0;
  for (int c = 0; c < m_nChairCount; ++c) {
    // The changes as they came in are kept because the winners are cut once for each loser over
    // his limit. Each cut is shared out by the original wins, not by what earlier cuts have left.
    nEntry[c] = pChanges[c];
    if (nEntry[c] > 0) nPositive += nEntry[c];
  }
  const BOOL bOwnLimit = (m_dwOptions & TO_OWN_LOSS_LIMIT) != 0;
  const int nCommonLimit = SmallestPositive(pAvailable);
  for (int i = 0; i < m_nChairCount; ++i) {
    const int nLimit = bOwnLimit ? pAvailable[i] : nCommonLimit;
    const int64_t nLoss = pChanges[i];
    if (nLoss >= 0 || nLimit + nLoss >= 0) continue;
    pChanges[i] = -nLimit;
    // What the loser cannot pay comes off the winners, each in proportion to
    // his win, rounded against the winner so that no silver is made.
    const int64_t nUncovered = -nLoss - nLimit;
    // Without a winner there is nobody to cut, and the division below would be by zero.
    if (nPositive == 0) continue;
    for (int j = 0; j < m_nChairCount; ++j) {
      if (nEntry[j] <= 0) continue;
      // Rounding up can take slightly more than is uncovered: 100 shared over wins of 1 and 2 in a
      // ratio gives 34 and 67, together 101. The surplus simply disappears, which CheckBalance
      // allows.
      const int64_t nCut = CeilDiv(nUncovered * nEntry[j], nPositive);
      const int64_t nLeft = pChanges[j] - nCut;
      // Cuts that were rounded up for several losers can exceed the win, so a winner stops at 0
      // and does not turn into a loser.
      pChanges[j] = nLeft < 0 ? 0 : static_cast<int>(nLeft);
    }
  }
}

int CTableRuleBase::GetMaxFeePercent() const { return 5; }

// Takes the fees of the win-rate and fixed modes out of the changes and answers their total; in
// other modes it answers 0. The changes must already be capped, and the fees are added to pFees.
int CTableRuleBase::CollectWinFees(int* pChanges, int* pFees) {
  int64_t nTotal = 0;
  if (m_StartParams.nFeeMode == FEE_MODE_WIN_RATE) {
    for (int c = 0; c < m_nChairCount; ++c) {
      const int nWin = pChanges[c];
      if (nWin <= 0) continue;
      int nFee = 0;
      // The silver argument may be 0 because the win-rate calculation does not read it.
      CollectChairWinFee(0, &pChanges[c], &nFee);
      pFees[c] += nFee;
      nTotal += nFee;
    }
  } else if (m_StartParams.nFeeMode == FEE_MODE_FIXED) {
    const int nFixed = m_StartParams.nFixedFee;
    int64_t nShortfall = 0;
    for (int c = 0; c < m_nChairCount; ++c) {
      // The fixed fee is owed by losers as well as winners, by each chair with a user.
      if (!HasChairUser(c)) continue;
      // What a chair can pay is judged after its win or loss. With a fixed fee of 20, a chair left
      // with 5 pays 5 and adds 15 to the shortfall; one left with nothing adds the full 20.
      const int64_t nBalance = static_cast<int64_t>(ChairDeposit(c)) + pChanges[c];
      int nFee = nFixed;
      if (nBalance < nFixed) {
        nFee = nBalance > 0 ? static_cast<int>(nBalance) : 0;
        nShortfall += nFixed - nFee;
      }
      pChanges[c] -= nFee;
      pFees[c] += nFee;
      nTotal += nFee;
    }
    // What the poor could not pay comes from the winners, in chair order.
    for (int c = 0; c < m_nChairCount && nShortfall > 0; ++c) {
      // A winner gives at most what remains of his win, so the shortfall never makes him a loser.
      // If the wins run out, the rest is not collected.
      if (pChanges[c] <= 0) continue;
      const int nTake = pChanges[c] < nShortfall ? pChanges[c] : static_cast<int>(nShortfall);
      pChanges[c] -= nTake;
      pFees[c] += nTake;
      nTotal += nTake;
      nShortfall -= nTake;
    }
  }
  return ClampToInt(nTotal);
}

int CTableRuleBase::DepositFeeOf(int nOwn, int nPoorest) const {
  int64_t nFee = 0;
  switch (m_StartParams.nFeeMode) {
    case FEE_MODE_FIXED_BEFORE:
      nFee = m_StartParams.nFixedFee;
      break;
    case FEE_MODE_POOREST_RATE:
      // The threshold is tested against the poorest chair, so either the rate applies to the whole
      // table or nobody pays. The fee is the same for each chair until the limit below lowers it.
      if (m_StartParams.nFeeThreshold <= nPoorest) {
        nFee = CeilDiv(static_cast<int64_t>(nPoorest) * m_StartParams.nFeePermyriad, 10000);
      }
      break;
    case FEE_MODE_OWN_RATE:
      if (nOwn >= m_StartParams.nFeeThreshold && nOwn > 0) {
        // The rate is in ten-thousandths and rounds up: 12345 silver at a rate of 50 is 61.725, so
        // the fee is 62.
        nFee = CeilDiv(static_cast<int64_t>(nOwn) * m_StartParams.nFeePermyriad, 10000);
      }
      break;
    default:
      break;
  }
  // A chair pays all it has when it has less.
  const int nHave = nOwn > 0 ? nOwn : 0;
  return nFee < 0 ? 0 : nFee > nHave ? nHave : static_cast<int>(nFee);
}

// Works out the fee and what it leaves for losses, but does not put it into the changes. The
// caller subtracts it after CapLosses; taking it off here as well would charge it twice.
int CTableRuleBase::CollectDepositFees(const int* pBefore, int* pAvailable, int* /*pChanges*/, int* pFees) {
  const BOOL bSnapshots = HasChairOption1000();
  const int nPoorest = SmallestPositive(pBefore);
  int64_t nTotal = 0;
  for (int c = 0; c < m_nChairCount; ++c) {
    // Set before the chair can be skipped, so that a chair without a fee still brings its full
    // silver to CapLosses.
    pAvailable[c] = pBefore[c];
    // Chairs without a playing player pay nothing; from snapshots, nor do
    // chairs without silver.
    if (bSnapshots ? m_Snapshots[c].nUserID <= 0 || pBefore[c] <= 0 : !IsPlayingChair(c)) continue;
    pFees[c] = DepositFeeOf(pBefore[c], nPoorest);
    pAvailable[c] = pBefore[c] - pFees[c];
    nTotal += pFees[c];
  }
  return ClampToInt(nTotal);
}

// The changes are already net of fees, so adding the fee total back should give 0 or less: -100
// and +95 with a fee of 5 give 0 and pass. A negative sum comes from rounding or from losses
// nobody wins, and passes too. Only silver and fees are voided; the score changes stand.
BOOL CTableRuleBase::CheckBalance(int* pChanges, int* pFees, int nTotalFee) {
  int64_t nSum = nTotalFee;
  for (int c = 0; c < m_nChairCount; ++c) nSum += pChanges[c];
  if (nSum < 1) return TRUE;
  // Silver never grows at a table: a settlement that would make some is void.
  for (int c = 0; c < m_nChairCount; ++c) pChanges[c] = pFees[c] = 0;
  return FALSE;
}

int CTableRuleBase::SumChairValues(const int* pValues) const { return SumArray(pValues, m_nChairCount); }

// Writes the figure before the game plus the change, not the player's current figure plus the
// change. Applying the same result twice therefore does no harm, but a score or silver altered in
// between is overwritten.
void CTableRuleBase::UpdatePlayerScores(GAME_RESULT* pResult, int nSize) {
  if (!IsResultSizeOk(pResult, nSize)) return;
  const BOOL bSilver = IsSilverSettled();
  for (int c = 0; c < m_nChairCount; ++c) {
    if (!IsPlayingChair(c)) continue;
    CTablePlayer* p = m_pPlayers[c];
    p->nScore = ClampToInt(static_cast<int64_t>(pResult->nScoreBefore[c]) + pResult->nScoreChange[c]);
    p->nLevel = pResult->nLevel[c];
    if (bSilver) {
      const int64_t nDeposit = static_cast<int64_t>(pResult->nDepositBefore[c]) + pResult->nDepositChange[c];
      // Silver stops at 0, while a score may go negative.
      p->nDeposit = nDeposit < 0 ? 0 : ClampToInt(nDeposit);
    }
  }
}

// The counterpart of UpdatePlayerScores for a game that is only reported: the changes are cleared
// and the level is the one the player has now, because the one worked out assumed the changes.
void CTableRuleBase::KeepPlayerScores(GAME_RESULT* pResult, int nSize) {
  if (!IsResultSizeOk(pResult, nSize)) return;
  for (int c = 0; c < m_nChairCount; ++c) {
    if (m_pPlayers[c] == nullptr) continue;
    pResult->nScoreChange[c] = 0;
    pResult->nDepositChange[c] = 0;
    pResult->nLevel[c] = m_pPlayers[c]->nLevel;
  }
}

void CTableRuleBase::FillLevelNames(GAME_RESULT* pResult, int nSize, const LEVEL_NAME_MAP* pNames) {
  if (!IsResultSizeOk(pResult, nSize) || HasChairOption1()) return;
  for (int c = 0; c < m_nChairCount; ++c) {
    FindLevelName(pNames, pResult->nLevel[c], pResult->szLevelName[c], sizeof pResult->szLevelName[c]);
  }
}

void CTableRuleBase::FillNextBaseDeposit(GAME_RESULT* pResult, int nSize, int /*nChairNO*/) {
  if (!IsResultSizeOk(pResult, nSize)) return;
  // Reads the live players' silver, so it gives the next game's value only after
  // UpdatePlayerScores has run.
  pResult->nNextBaseDeposit = CalcBaseDeposit(m_StartParams.nDepositBase);
}

// Sets bit c for an empty chair and also for a player who sits out. At a table of four with chair
// 1 empty and chair 3 sitting out the mask is 2 + 8 = 10.
void CTableRuleBase::GetEmptyChairMask(GAME_RESULT* pResult) {
  if (pResult == nullptr) return;
  int32_t dwMask = 0;
  for (int c = 0; c < m_nChairCount; ++c) {
    if (!IsPlayingChair(c)) dwMask |= 1 << c;
  }
  pResult->dwEmptyChairMask = dwMask;
}

// The level names depend on the final levels, which KeepPlayerScores may replace, and the next
// base silver depends on the players' new silver. Both therefore follow the update.
BOOL CTableRuleBase::EndGame(GAME_RESULT* pResult, int nSize, int nChairNO, BOOL bKeep, const LEVEL_NAME_MAP* pNames) {
  if (!FillGameResult(pResult, nSize, nChairNO)) return FALSE;
  if (bKeep) {
    KeepPlayerScores(pResult, nSize);
  } else {
    UpdatePlayerScores(pResult, nSize);
  }
  FillLevelNames(pResult, nSize, pNames);
  FillNextBaseDeposit(pResult, nSize, nChairNO);
  return TRUE;
}

// The next banker, the hook and the result flags all come from the finished game, so they must be
// done before Reset clears its state.
BOOL CTableRuleBase::OnGameFinished(const GAME_RESULT* pResult, int nSize) {
  m_nBanker = CalcNextBanker(pResult, nSize);
  OnGameFinishedHook(pResult, nSize);
  m_dwLastResultFlags = GetResultFlags(pResult);
  Reset(FALSE);
  return TRUE;
}

int CTableRuleBase::OnGameFinishedHook(const GAME_RESULT* /*pResult*/, int /*nSize*/) { return 0; }

// --- Result records -----------------------------------------------------------------------

BOOL CTableRuleBase::IsBigWin(const GAME_RESULT* pResult) const {
  // A limit of 0 switches the flag off; without that test a change of 0 would already count as a
  // big win. The changes compared are net of fees.
  if (pResult == nullptr || !(m_dwOptions & TO_BIG_WIN) || m_StartParams.nBigWinDeposit == 0) return FALSE;
  for (int c = 0; c < m_nChairCount; ++c) {
    if (pResult->nDepositChange[c] >= m_StartParams.nBigWinDeposit) return TRUE;
  }
  return FALSE;
}

// The caller must make sure that the chair has a player. Room and game id are not set here, since
// the header functions fill them in for all their records.
void CTableRuleBase::FillOneChairRecord(const GAME_RESULT* pResult, int nChairNO, CHAIR_RESULT* pRecord) {
  pRecord->nUserID = m_pPlayers[nChairNO]->nUserID;
  pRecord->nTableNO = m_nTableNO;
  pRecord->nChairNO = nChairNO;
  pRecord->nBaseScore = pResult->nBaseScore;
  pRecord->nBaseDeposit = pResult->nBaseDeposit;
  pRecord->nScoreBefore = pResult->nScoreBefore[nChairNO];
  pRecord->nDepositBefore = pResult->nDepositBefore[nChairNO];
  GetPlayTime(&pRecord->nPlaySeconds, &pRecord->nPlayMinutes);
  pRecord->nGames = 1;
  pRecord->nReserved = 0;
  const int nChange = pResult->nScoreChange[nChairNO];
  // Won, lost and drawn go by the score change alone. A chair that gains no score but pays a
  // silver fee is recorded as drawn.
  pRecord->bWon = nChange > 0;
  pRecord->bLost = nChange < 0;
  pRecord->bDrawn = nChange == 0;
  pRecord->nScoreChange = nChange;
  pRecord->nDepositChange = pResult->nDepositChange[nChairNO];
  pRecord->nLevel = pResult->nLevel[nChairNO];
  std::memcpy(pRecord->szLevelName, pResult->szLevelName[nChairNO], sizeof pRecord->szLevelName);
  // The name is copied as raw bytes, so a terminator is forced in case it fills the field.
  pRecord->szLevelName[sizeof pRecord->szLevelName - 1] = '\0';
  pRecord->nFee = pResult->nFee[nChairNO];
}

// The record's index is the chair number. An empty chair's record is left as the caller passed it.
void CTableRuleBase::BuildResultRecords(const GAME_RESULT* pResult, int nSize, CHAIR_RESULT* pRecords) {
  if (!IsResultSizeOk(pResult, nSize) || pRecords == nullptr) return;
  for (int c = 0; c < m_nChairCount; ++c) {
    if (m_pPlayers[c]) FillOneChairRecord(pResult, c, &pRecords[c]);
  }
}

BOOL CTableRuleBase::FillResultHeader(const GAME_RESULT* pResult, int nSize, int nGameID, RESULT_HEADER* pHeader,
                                      CHAIR_RESULT* pRecords) {
  if (!IsResultSizeOk(pResult, nSize) || pHeader == nullptr || pRecords == nullptr) return FALSE;
  pHeader->nCount = m_nChairCount;
  pHeader->nRoomID = m_nRoomID;
  pHeader->nGameID = nGameID;
  pHeader->dwResetTick = m_dwResetTick;
  // Flags are added to those already in the header, so the caller must start from a cleared or
  // deliberately preset dwFlags.
  if (IsNotDepositGame()) pHeader->dwFlags |= RESULT_FLAG_DEPOSIT;
  if (IsBigWin(pResult)) pHeader->dwFlags |= RESULT_FLAG_BIG_WIN;
  BuildResultRecords(pResult, nSize, pRecords);
  for (int c = 0; c < m_nChairCount; ++c) {
    pRecords[c].nRoomID = m_nRoomID;
    pRecords[c].nGameID = nGameID;
  }
  return TRUE;
}

// Unlike BuildResultRecords this packs the records: with only chairs 0 and 2 playing they go to
// records 0 and 1, and nChairNO tells whose they are.
void CTableRuleBase::BuildActiveResultRecords(const GAME_RESULT* pResult, int nSize, CHAIR_RESULT* pRecords) {
  if (!IsResultSizeOk(pResult, nSize) || pRecords == nullptr) return;
  int n = 0;
  for (int c = 0; c < m_nChairCount; ++c) {
    if (IsPlayingChair(c)) FillOneChairRecord(pResult, c, &pRecords[n++]);
  }
}

BOOL CTableRuleBase::FillActiveResultHeader(const GAME_RESULT* pResult, int nSize, int nGameID,
                                            RESULT_HEADER* pHeader, CHAIR_RESULT* pRecords) {
  if (!IsResultSizeOk(pResult, nSize) || pHeader == nullptr || pRecords == nullptr) return FALSE;
  int nCount = 0;
  BOOL bAllDeposit = TRUE;
  for (int c = 0; c < m_nChairCount; ++c) {
    if (!IsPlayingChair(c)) continue;
    // This must count the same chairs that BuildActiveResultRecords writes, which is why both ask
    // IsPlayingChair. The count bounds the loop that stamps the ids below.
    ++nCount;
    if (!(m_dwUserFlags[c] & UF_DEPOSIT)) bAllDeposit = FALSE;
  }
  pHeader->nCount = nCount;
  pHeader->nRoomID = m_nRoomID;
  pHeader->nGameID = nGameID;
  pHeader->dwResetTick = m_dwResetTick;
  if (bAllDeposit) pHeader->dwFlags |= RESULT_FLAG_DEPOSIT;
  if (m_bActiveResultFlag) pHeader->dwFlags |= RESULT_FLAG_ACTIVE;
  BuildActiveResultRecords(pResult, nSize, pRecords);
  for (int i = 0; i < nCount; ++i) {
    pRecords[i].nRoomID = m_nRoomID;
    pRecords[i].nGameID = nGameID;
  }
  return TRUE;
}

BOOL CTableRuleBase::AddResultToTotals(const CHAIR_RESULT* pRecords) {
  if (pRecords == nullptr) return FALSE;
  for (int c = 0; c < m_nChairCount; ++c) {
    // Looks records up by chair number, so it needs the layout of BuildResultRecords and not the
    // packed one.
    if (m_pPlayers[c]) m_pPlayers[c]->nPlayMinutes += pRecords[c].nPlayMinutes;
  }
  return TRUE;
}

// Completes a result kept earlier with HoldGameResult: the figures in the records replace the held
// ones, and the players are then updated from it. Without a held result nothing happens and the
// answer is FALSE.
BOOL CTableRuleBase::StoreChairResults(const void* pData, int nSize, const LEVEL_NAME_MAP* pNames) {
  if (m_HeldResult.empty()) return FALSE;
  RESULT_HEADER header{};
  // Data too short for a header leaves the count at 0, so no records are taken and the held
  // figures are used as they are.
  if (pData != nullptr && nSize >= static_cast<int>(sizeof header)) std::memcpy(&header, pData, sizeof header);
  const int nHeldSize = static_cast<int>(m_HeldResult.size());
  auto* pHeld = reinterpret_cast<GAME_RESULT*>(m_HeldResult.data());
  // The records are only taken when there is one per chair and all are there.
  const size_t nNeeded = sizeof(RESULT_HEADER) + static_cast<size_t>(m_nChairCount) * sizeof(CHAIR_RESULT);
  if (pData != nullptr && header.nCount == m_nChairCount && nSize >= 0 && static_cast<size_t>(nSize) >= nNeeded) {
    const BYTE* pRecords = static_cast<const BYTE*>(pData) + sizeof(RESULT_HEADER);
    for (int c = 0; c < m_nChairCount; ++c) {
      CHAIR_RESULT record;
      // Copied out because the records lie in a byte buffer that need not be aligned for the
      // struct. The position in the buffer decides the chair; the record's own chair number is not
      // read.
      std::memcpy(&record, pRecords + static_cast<size_t>(c) * sizeof record, sizeof record);
      pHeld->nScoreBefore[c] = record.nScoreBefore;
      pHeld->nDepositBefore[c] = record.nDepositBefore;
      pHeld->nScoreChange[c] = record.nScoreChange;
      pHeld->nDepositChange[c] = record.nDepositChange;
      pHeld->nLevel[c] = record.nLevel;
      pHeld->nFee[c] = record.nFee;
    }
  }
  UpdatePlayerScores(pHeld, nHeldSize);
  pHeld->dwResultFlags |= static_cast<int32_t>(GetExtraResultFlags() | GetExtraResultFlags2());
  // Comes after the players' update because the value is worked out from their live silver.
  FillNextBaseDeposit(pHeld, nHeldSize, m_nHeldExtra);
  CalcLevels(pHeld->nScoreBefore, pHeld->nScoreChange, pHeld->nLevel);
  FillLevelNames(pHeld, nHeldSize, pNames);
  return TRUE;
}

// --- Settlement steps ------------------------------------------------------------------------

int CTableRuleBase::CompareChairs(int nChairA, int nChairB, int nValue) const {
  // The answer is not an ordering: the same chair gives -nValue, two chairs of one group give 0,
  // and chairs of different groups give 1.
  if (nChairA == nChairB) return -nValue;
  if (GetGroup(nChairA) == GetGroup(nChairB)) return 0;
  return 1;
}

int CTableRuleBase::Negate(int nValue) const { return -nValue; }

// Splits an amount over the chairs outside chair B's group and answers the share of chair A. The
// remainder goes to the first such chair after B, so that nothing is lost: 100 over three chairs
// is 34 for that chair and 33 for the others.
int CTableRuleBase::SplitAmountInGroup(int nChairA, int nChairB, int nAmount) const {
  if (nChairA == nChairB) return 0;
  const int nGroupB = GetGroup(nChairB);
  int nCount = CountChairsOutsideGroup(nGroupB);
  // Guards the division against a table with no chair outside the group.
  if (nCount < 1) nCount = 1;
  int nShare = nAmount / nCount;
  if (nChairA == FindNextChairNotInGroup(nChairB, nGroupB)) nShare += nAmount % nCount;
  return nShare;
}

// Turns units into silver and limits a loss twice, first to the player's silver and then to
// nMaxLoss. Example: -5 units at a base of 200 are -1000; a player with 800 can lose 800, and a
// maximum of 500 makes it -500. With a loss percentage of 10 the reported amount is 50. A win
// passes unlimited and is reported as a negative amount.
int CTableRuleBase::CapSilverLoss(int nChairNO, int nUnits, int* pReported) {
  if (!ValidateChair(nChairNO) || m_pPlayers[nChairNO] == nullptr) return 0;
  int64_t nChange = static_cast<int64_t>(nUnits) * m_nBaseDeposit;
  if (m_pPlayers[nChairNO]->nDeposit < -nChange) nChange = -static_cast<int64_t>(m_pPlayers[nChairNO]->nDeposit);
  if (m_StartParams.nMaxLoss != 0 && -nChange >= m_StartParams.nMaxLoss) nChange = -m_StartParams.nMaxLoss;
  if (pReported) *pReported = ClampToInt(-nChange * m_StartParams.nLossPercent / 100);
  return ClampToInt(nChange);
}

// --- A chair that leaves ------------------------------------------------------------------------

void CTableRuleBase::GetLeavePenalty(int /*nChairNO*/, int* pPenalty, int* pScoreChange, int* pDepositChange) {
  // The base has no penalty. A derived rule answers losses as negative changes, and callers may
  // pass null for values they do not want.
  if (pPenalty) *pPenalty = 0;
  if (pScoreChange) *pScoreChange = 0;
  if (pDepositChange) *pDepositChange = 0;
}

// A chair can lose at most nOwn, so the loss becomes exactly that amount: 300 owned and a change
// of -500 give -300.
void CTableRuleBase::CapChairLoss(int nOwn, int* pChange) {
  if (static_cast<int64_t>(nOwn) + *pChange < 0) *pChange = -nOwn;
}

void CTableRuleBase::CollectChairWinFee(int nOwn, int* pChange, int* pFee) {
  const int nWin = *pChange;
  int64_t nFee = 0;
  if (m_StartParams.nFeeMode == FEE_MODE_WIN_RATE) {
    // Returns without writing the fee, so the caller must have set it to 0.
    if (nWin <= 0) return;
    // The rate applies to full hundreds only; a win of 10050 counts as 100 of them.
    const int64_t nHundreds = nWin / 100;
    nFee = nHundreds * m_StartParams.nFeeRate;
    if (nWin <= FEE_FREE_WIN) {
      nFee = 0;
    } else if (nWin <= FEE_PLAIN_WIN) {
      // paid once
    } else if (nWin <= FEE_LARGE_WIN) {
      // One payment for each started step: a win of 45000 has 450 hundreds and pays three times,
      // so a rate of 1 gives 1350. A rate of 2 gives 2700, which the cap below lowers to 450 * 5 =
      // 2250. At 100000 the steps reach five, the same factor that larger wins pay.
      nFee *= CeilDiv(nWin, FEE_STEP_WIN);
    } else {
      nFee *= FEE_LARGE_WIN_FACTOR;
    }
    const int64_t nCap = nHundreds * GetMaxFeePercent();
    if (nFee > nCap) nFee = nCap;
  } else if (m_StartParams.nFeeMode == FEE_MODE_FIXED) {
    // The fixed fee comes out of what the chair has after the change, and a chair with less pays
    // only that. A negative balance is brought to 0 below.
    const int64_t nBalance = static_cast<int64_t>(nOwn) + nWin;
    nFee = nBalance < m_StartParams.nFixedFee ? nBalance : m_StartParams.nFixedFee;
  }
  if (nFee < 0) nFee = 0;
  *pChange = ClampToInt(nWin - nFee);
  *pFee = ClampToInt(nFee);
}

// The one-chair form of CollectDepositFees. It leaves the change alone, as the caller subtracts
// the fee once the loss has been capped.
void CTableRuleBase::CollectChairDepositFee(int nOwn, int* pAvailable, int* /*pChange*/, int* pFee) {
  int nDeposits[MAX_CHAIRS] = {};
  for (int c = 0; c < m_nChairCount; ++c) nDeposits[c] = m_Snapshots[c].nDeposit;
  *pFee = DepositFeeOf(nOwn, SmallestPositive(nDeposits));
  *pAvailable = nOwn - *pFee;
}

BOOL CTableRuleBase::CheckChairBalance(int* pChange, int* pFee) {
  // Change and fee together must not be above 0, so a leaving chair cannot take silver away from
  // the table: -50 with a fee of 10 gives -40 and passes.
  if (static_cast<int64_t>(*pChange) + *pFee < 1) return TRUE;
  *pChange = *pFee = 0;
  return FALSE;
}

// Settles one chair with the same order of steps as FillGameResult and, unless bKeep is set,
// applies it to the player at once. The figures before the change are copied into pLeave first,
// because the player's own are overwritten further down.
BOOL CTableRuleBase::SettleLeavingChair(LEAVE_RESULT* pLeave, int nChairNO, BOOL bKeep, const LEVEL_NAME_MAP* pNames) {
  if (pLeave == nullptr || !ValidateChair(nChairNO) || m_pPlayers[nChairNO] == nullptr) return FALSE;
  CTablePlayer* p = m_pPlayers[nChairNO];
  pLeave->nUserID = p->nUserID;
  pLeave->nChairNO = nChairNO;
  pLeave->nBoutCount = m_nBoutCount;
  pLeave->nBaseScore = m_nBaseScore;
  pLeave->nBaseDeposit = m_nBaseDeposit;
  pLeave->nScore = p->nScore;
  pLeave->nDeposit = p->nDeposit;
  int nScoreChange = 0;
  int nDepositChange = 0;
  GetLeavePenalty(nChairNO, &pLeave->nPenalty, &nScoreChange, &nDepositChange);
  int nFee = 0;
  if (IsSilverSettled()) {
    const int nMode = m_StartParams.nFeeMode;
    if (nMode == FEE_MODE_FIXED_BEFORE || nMode == FEE_MODE_POOREST_RATE || nMode == FEE_MODE_OWN_RATE) {
      int nAvailable = 0;
      CollectChairDepositFee(p->nDeposit, &nAvailable, &nDepositChange, &nFee);
      // Capped at what the fee leaves, then the fee is taken off, so loss and fee together stay
      // within the player's silver.
      CapChairLoss(nAvailable, &nDepositChange);
      nDepositChange -= nFee;
    } else {
      CapChairLoss(p->nDeposit, &nDepositChange);
      CollectChairWinFee(p->nDeposit, &nDepositChange, &nFee);
    }
    CheckChairBalance(&nDepositChange, &nFee);
  }
  int nLevel = GetLevel(ClampToInt(static_cast<int64_t>(p->nScore) + nScoreChange), m_nLevelScale);
  if (bKeep) {
    nScoreChange = nDepositChange = 0;
    nLevel = p->nLevel;
  } else {
    p->nScore = ClampToInt(static_cast<int64_t>(p->nScore) + nScoreChange);
    p->nLevel = nLevel;
    const int64_t nDeposit = static_cast<int64_t>(p->nDeposit) + nDepositChange;
    p->nDeposit = nDeposit < 0 ? 0 : ClampToInt(nDeposit);
  }
  pLeave->nScoreChange = nScoreChange;
  pLeave->nDepositChange = nDepositChange;
  pLeave->nFee = nFee;
  pLeave->nLevel = nLevel;
  if (!HasChairOption1()) FindLevelName(pNames, nLevel, pLeave->szLevelName, sizeof pLeave->szLevelName);
  return TRUE;
}

BOOL CTableRuleBase::FillLeaveResult(const LEAVE_RESULT* pLeave, int nChairNO, int nGameID, RESULT_HEADER* pHeader,
                                     CHAIR_RESULT* pRecord) {
  if (pLeave == nullptr || pHeader == nullptr || pRecord == nullptr) return FALSE;
  pHeader->nCount = 1;
  pHeader->nRoomID = m_nRoomID;
  pHeader->nGameID = nGameID;
  pHeader->dwResetTick = m_dwResetTick;
  pHeader->dwFlags |= RESULT_FLAG_LEAVE;
  // The same sense as the full result's header: not every chair is a silver chair.
  if (IsNotDepositGame()) pHeader->dwFlags |= RESULT_FLAG_DEPOSIT;
  pRecord->nUserID = pLeave->nUserID;
  pRecord->nRoomID = m_nRoomID;
  pRecord->nTableNO = m_nTableNO;
  pRecord->nChairNO = nChairNO;
  pRecord->nGameID = nGameID;
  pRecord->nBaseScore = pLeave->nBaseScore;
  pRecord->nBaseDeposit = pLeave->nBaseDeposit;
  pRecord->nScoreBefore = pLeave->nScore;
  pRecord->nDepositBefore = pLeave->nDeposit;
  pRecord->nScoreChange = pLeave->nScoreChange;
  pRecord->nDepositChange = pLeave->nDepositChange;
  pRecord->nLevel = pLeave->nLevel;
  pRecord->nFee = pLeave->nFee;
  std::memcpy(pRecord->szLevelName, pLeave->szLevelName, sizeof pRecord->szLevelName);
  pRecord->szLevelName[sizeof pRecord->szLevelName - 1] = '\0';
  GetPlayTime(&pRecord->nPlaySeconds, &pRecord->nPlayMinutes);
  pRecord->nGames = 1;
  pRecord->nReserved = 0;
  // Someone who leaves is recorded as having lost, whatever his score change is.
  pRecord->bLost = 1;
  return TRUE;
}

// The chair comes from the record, so this has to run while the player is still seated there.
BOOL CTableRuleBase::AddLeaveResultToTotals(const CHAIR_RESULT* pRecord) {
  if (pRecord == nullptr || !ValidateChair(pRecord->nChairNO) || m_pPlayers[pRecord->nChairNO] == nullptr) return FALSE;
  m_pPlayers[pRecord->nChairNO]->nPlayMinutes += pRecord->nPlayMinutes;
  return TRUE;
}

// --- Rank list and snapshots ------------------------------------------------------------------------

BOOL CTableRuleBase::FillRankList(RANK_LIST* pList, const LEVEL_NAME_MAP* pNames) {
  if (pList == nullptr) return FALSE;
  for (int c = 0; c < m_nChairCount; ++c) {
    // All chairs are tested before anything is written. A chair without a player object still
    // stops the second loop midway, so the list must not be used after FALSE. Entries are in chair
    // order; nothing is sorted here.
    if (!(m_dwChairState[c] & CS_PRESENT)) return FALSE;
  }
  pList->nCount = m_nChairCount;
  for (int c = 0; c < m_nChairCount; ++c) {
    const CTablePlayer* p = m_pPlayers[c];
    if (p == nullptr) return FALSE;
    RANK_ENTRY& entry = pList->entries[c];
    entry.nUserID = p->nUserID;
    entry.nChairNO = c;
    entry.nScore = p->nScore;
    entry.nDeposit = p->nDeposit;
    entry.nLevel = p->nLevel;
    LookupLevelName(pNames, p->nLevel, entry.szLevelName, sizeof entry.szLevelName);
  }
  return TRUE;
}

void CTableRuleBase::SnapshotPlayers(BOOL bIncludeSittingOut) {
  if (!HasChairOption1000()) return;
  // Everything is cleared first, so a skipped chair ends up with user id 0, which HasChairUser
  // reads as no user.
  std::memset(m_Snapshots, 0, sizeof m_Snapshots);
  for (int c = 0; c < m_nChairCount; ++c) {
    const CTablePlayer* p = m_pPlayers[c];
    if (p == nullptr || (p->bSitOut && !bIncludeSittingOut)) continue;
    CHAIR_SNAPSHOT& s = m_Snapshots[c];
    s.nUserID = p->nUserID;
    s.dwFlags = p->dwFlags;
    s.nChairNO = p->nChairNO;
    s.bLookOn = p->bLookOn;
    s.bSitOut = p->bSitOut;
    s.nScore = p->nScore;
    s.nDeposit = p->nDeposit;
    s.nLevel = p->nLevel;
    s.nPlayMinutes = p->nPlayMinutes;
    s.nBoutCount = p->nBoutCount;
  }
}

// --- Loss reduction --------------------------------------------------------------------------------

BOOL CTableRuleBase::IsLossReductionEnabled() const { return FALSE; }

// Reduces score losses only and leaves the silver changes as they are. The base never gets past
// the test, as IsLossReductionEnabled must be overridden to turn it on.
int CTableRuleBase::ApplyLossReduction(const GAME_RESULT* pResult, int nSize, int* pScoreChanges,
                                       int* /*pDepositChanges*/) {
  if (IsLossReductionEnabled()) ReduceLosses(pResult, nSize, pScoreChanges);
  return 0;
}

void CTableRuleBase::ReduceLosses(const GAME_RESULT* /*pResult*/, int /*nSize*/, int* pScoreChanges) {
  // Clears the amounts of the game before, which GetReductions would otherwise report again.
  std::memset(m_nLossReduction, 0, sizeof m_nLossReduction);
  for (int c = 0; c < m_nChairCount; ++c) {
    if (!IsPlayingChair(c) || !(m_pPlayers[c]->dwFlags & PLAYER_FLAG_LOSS_REDUCIBLE) || pScoreChanges[c] >= 0) continue;
    const int nReduction = ReduceLoss(c, -pScoreChanges[c]);
    // The loss was passed as a positive number, so adding the reduction moves the change towards
    // 0. The winners keep their full win, and the score changes may then no longer add up to 0.
    pScoreChanges[c] += nReduction;
  }
}

int CTableRuleBase::GetReductionOdds() const { return 55; }

int CTableRuleBase::ReduceLoss(int nChairNO, int nLoss) {
  if (!ValidateChair(nChairNO) || nLoss <= 0) return 0;
  platform::RandomSource& random = platform::CurrentRandom();
  if (static_cast<int>(random.Below(100)) > GetReductionOdds()) return 0;
  // 10 percent in 84 cases of 100, 50 percent in 12, the whole loss in 4.
  const int nPick = static_cast<int>(random.Below(100));
  const int nPercent = nPick < 84 ? 10 : nPick < 96 ? 50 : 100;
  int nReduction = static_cast<int>(static_cast<int64_t>(nLoss) * nPercent / 100);
  // A small loss would round to no reduction: 10 percent of 7 is 0, so 1 is given. As the loss is
  // at least 1, this never exceeds it.
  if (nReduction < 1) nReduction = 1;
  m_nLossReduction[nChairNO] = nReduction;
  return nReduction;
}

// The two lists are filled in parallel and without gaps, so they need room for as many entries as
// there are chairs. The number of entries is not returned. A player who has left since the
// reduction is not listed.
BOOL CTableRuleBase::GetReductions(int* pUserIDs, int* pAmounts) {
  if (pUserIDs == nullptr || pAmounts == nullptr) return FALSE;
  int n = 0;
  for (int c = 0; c < m_nChairCount; ++c) {
    if (m_nLossReduction[c] <= 0 || m_pPlayers[c] == nullptr) continue;
    pUserIDs[n] = m_pPlayers[c]->nUserID;
    pAmounts[n] = m_nLossReduction[c];
    ++n;
  }
  return n > 0;
}
