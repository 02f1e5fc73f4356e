// The card rule's table state: construction, the per-chair value counts,
// the default card operations, the bidding for the banker and the start of
// play.

#include "rules/CCardRule.h"
#include "rules/RuleUtil.h"

#include <cstring>
#include <iterator>

namespace {

// Ids of the card-game messages a card table handles, bounds excluded.
constexpr int GAME_MESSAGE_FIRST_LOW = 19840323;
constexpr int GAME_MESSAGE_FIRST_HIGH = 19840333;
constexpr int GAME_MESSAGE_SECOND_LOW = 19840334;
constexpr int GAME_MESSAGE_SECOND_HIGH = 19840338;

}  // namespace

CCardRule::CCardRule(const CARD_RULE_PARAMS& params, const CARD_CALLBACKS& callbacks)
    : CTableRuleBase(params.nRoomID, params.nTableNO, params.nLevelScale, params.nChairCount, params.dwOptions,
                     params.dwOptions2, params.nReserved),
      m_nTotalCards(params.nTotalCards),
      m_nDeckCount(params.nDeckCount),
      m_nMaxHandCards(params.nMaxHandCards < 0 ? 0 : params.nMaxHandCards),
      m_nBidStopHigh(params.nBidStopHigh),
      m_nBidStopLow(params.nBidStopLow),
      m_nDefaultBid(params.nDefaultBid) {
  // The copy length comes from the member, so the caller's arrays must be at least as large as the
  // members they fill.
  std::memcpy(m_nParams4To7, params.nParams4To7, sizeof m_nParams4To7);
  std::memcpy(m_nParams9To11, params.nParams9To11, sizeof m_nParams9To11);
  // A null block is allowed and skips the copy; any other pointer must lead to at least sizeof
  // m_ParamBlock readable bytes.
  if (params.pParamBlock != nullptr) std::memcpy(m_ParamBlock, params.pParamBlock, sizeof m_ParamBlock);
  // Reset reads m_nDefaultBid, so it has to run after the initializer list. Being called from a
  // constructor, it cannot reach a derived class's Reset; a derived table clears its own state
  // itself.
  CCardRule::Reset(TRUE);
  InstallCardCallbacks(callbacks);
}

// The derived part is already destroyed here, so only this class's and the base's state is reset.
CCardRule::~CCardRule() { CCardRule::Reset(TRUE); }

void CCardRule::Reset(BOOL bAll) {
  CTableRuleBase::Reset(bAll);
  std::memset(m_nValueCounts, 0, sizeof m_nValueCounts);
  std::memset(m_Bids, 0, sizeof m_Bids);
  m_nBidCount = 0;
  // The default is also the mark that EndBidRound measures the first real bid against.
  m_nCurrentBid = m_nDefaultBid;
}

BOOL CCardRule::IsGameMessageId(int nMessageID) const {
  // Accepts 19840324 to 19840332 and 19840335 to 19840337; the two ids between the ranges,
  // 19840333 and 19840334, are refused.
  return (nMessageID > GAME_MESSAGE_FIRST_LOW && nMessageID < GAME_MESSAGE_FIRST_HIGH) ||
         (nMessageID > GAME_MESSAGE_SECOND_LOW && nMessageID < GAME_MESSAGE_SECOND_HIGH);
}

BOOL CCardRule::FillTableHeader(void* /*pBuffer*/, int /*nSize*/) { return TRUE; }
int CCardRule::DealCardToChair(int /*nChairNO*/) { return 0; }
BOOL CCardRule::MoveCard(int /*nFromChairNO*/, int /*nToChairNO*/, int /*nCardID*/) { return TRUE; }
BOOL CCardRule::SetCardState(int /*nCardID*/, int /*nChairNO*/, int /*nState*/) { return FALSE; }
void CCardRule::RetireChairThrownCards(int /*nChairNO*/) {}
void CCardRule::RetireThrownCards() {}
int CCardRule::GetStrongestCard(int /*nChairNO*/) { return 0; }
// With this default, IsCardInHand refuses every id except -1, so a table that validates throws has
// to override it.
CARD_RECORD* CCardRule::GetCard(int /*nCardID*/) { return nullptr; }
int CCardRule::GetChairCards(int /*nChairNO*/, int* /*pnCardIDs*/) { return 0; }

// Slots of -1 are skipped wherever they stand, so a list without cards passes; ValidateThrow
// compares the claimed count separately. For 5, -1, 5 the third slot matches the first and the
// list is refused.
BOOL CCardRule::IsCardInHand(int nChairNO, const int* pnCardIDs, int nLength) {
  for (int i = 0; i < nLength; ++i) {
    const int nCardID = pnCardIDs[i];
    if (nCardID == -1) continue;
    const CARD_RECORD* pCard = GetCard(nCardID);
    if (pCard == nullptr || pCard->nChairNO != nChairNO || pCard->nState != CARD_STATE_IN_HAND) return FALSE;
    // A card sent twice would be counted and moved twice.
    for (int j = 0; j < i; ++j) {
      if (pnCardIDs[j] == nCardID) return FALSE;
    }
  }
  return TRUE;
}

BOOL CCardRule::ValidatePass(const CARDS_PASS& pass) {
  return (m_dwStatus & TS_WAITING_THROW) && pass.nChairNO == GetCurrentChair();
}

BOOL CCardRule::ValidateThrow(const CARDS_THROW& cardsThrow) {
  const CARD_UNITE& unite = cardsThrow.unite;
  if (!(m_dwStatus & TS_WAITING_THROW) || cardsThrow.nChairNO != GetCurrentChair()) return FALSE;
  if (!IsCardInHand(cardsThrow.nChairNO, unite.nCardIDs, UNITE_MAX_CARDS)) return FALSE;
  if (GetCardCount(unite.nCardIDs, UNITE_MAX_CARDS) != unite.nCardCount) return FALSE;
  int nCardIDs[UNITE_MAX_CARDS];
  // The record is const, so the analysis gets its own copy of the ids to work on.
  std::copy(std::begin(unite.nCardIDs), std::end(unite.nCardIDs), nCardIDs);
  UNITE_DETAILS details{};
  return GetUniteDetails(cardsThrow.nChairNO, nCardIDs, UNITE_MAX_CARDS, details, unite.nType);
}

int CCardRule::ApplyThrow(CARDS_THROW& /*cardsThrow*/) {
  SetStatus(TS_PLAYING | TS_WAITING_THROW);
  return 0;
}

int CCardRule::AccountChairTime(int /*nChairNO*/) { return 0; }

void CCardRule::ApplyPass(CARDS_PASS& /*pass*/) { SetStatus(TS_PLAYING | TS_WAITING_THROW); }

BOOL CCardRule::AfterThrow(CARDS_THROW& /*cardsThrow*/) { return TRUE; }
BOOL CCardRule::AfterPass(CARDS_PASS& /*pass*/) { return TRUE; }

int CCardRule::GetChairCardCount(int nChairNO) {
  if (nChairNO < 0 || nChairNO >= MAX_CHAIRS) return 0;
  return SumArray(m_nValueCounts[nChairNO], CARD_VALUE_COUNT);
}

// Two steps along the turn order: with four chairs this is the chair opposite.
int CCardRule::GetPartnerChair(int nChairNO) { return GetNextChair(GetNextChair(nChairNO)); }

// Records the bid, then either ends the bidding or passes the turn on. The result is TRUE in both
// cases, so it does not tell the caller that the bidding is over.
BOOL CCardRule::ApplyBid(const BID_RECORD& bid) {
  // A full list drops the entry, but the bid can still end the bidding below.
  if (m_nBidCount < BID_LIST_MAX) {
    BID_ENTRY& entry = m_Bids[m_nBidCount++];
    entry = BID_ENTRY{};
    entry.nChairNO = bid.nChairNO;
    entry.bPassed = bid.bPassed;
    entry.nBid = bid.nBid;
  }
  const BOOL bLowest = (m_dwOptions & RULE_OPTION_BID_LOWEST) != 0;
  BOOL bOver = FALSE;
  // A bid at the stop limit wins at once, without waiting for the other chairs: with a high stop
  // of 3, a bid of 3 ends the bidding and a 2 does not.
  if (!bid.bPassed && (bLowest ? bid.nBid <= m_nBidStopLow : bid.nBid >= m_nBidStopHigh)) {
    m_nCurrentBid = bid.nBid;
    m_nBanker = bid.nChairNO;
    bOver = TRUE;
  } else if ((m_dwOptions & RULE_OPTION_BID_ROUND) && m_nBidCount >= m_nChairCount) {
    EndBidRound(bLowest);
    bOver = TRUE;
  }
  // Once the bidding is over the turn stays put; StartPlay hands it to the banker.
  if (!bOver) ChangeCurrentChair(GetNextChair(GetCurrentChair()));
  return TRUE;
}

void CCardRule::EndBidRound(BOOL bLowest) {
  BOOL bAnyBid = FALSE;
  for (int i = 0; i < m_nChairCount && i < m_nBidCount; ++i) {
    const BID_ENTRY& entry = m_Bids[i];
    if (entry.bPassed) continue;
    bAnyBid = TRUE;
    // Equality counts, so the later of two equal bids wins. With a default of 0 and highest
    // winning, bids of 1, 2, 2 from chairs 0, 1, 2 make chair 2 the banker.
    if (bLowest ? entry.nBid <= m_nCurrentBid : entry.nBid >= m_nCurrentBid) {
      m_nCurrentBid = entry.nBid;
      m_nBanker = entry.nChairNO;
    }
  }
  // When every chair passed, m_nBanker keeps the value it had before the round.
  if (!bAnyBid) m_nCurrentBid = m_nDefaultBid;
}

BOOL CCardRule::StartPlay() {
  RemoveStatus(TS_PRE_PLAY);
  AddStatus(TS_WAITING_THROW);
  // The banker must be settled before this call, as he gets the first turn.
  ChangeCurrentChair(m_nBanker);
  OnPlayStarted();
  return TRUE;
}

BOOL CCardRule::OnPlayStarted() { return TRUE; }

// ---- Records and game flow.

int CCardRule::GetTableConfigSize() const { return 1096; }
int CCardRule::GetGameResultSize() const { return 456; }

BOOL CCardRule::FillTableStatus(void* pBuffer, int nSize, int nViewer, BOOL bHideAll) {
  // The header is added only after the base has accepted and filled the buffer.
  if (!CTableRuleBase::FillTableStatus(pBuffer, nSize, nViewer, bHideAll)) return FALSE;
  return FillTableHeader(pBuffer, nSize);
}

BOOL CCardRule::FillGameStart(void* pBuffer, int nSize, int nChairNO, BOOL bNoCards) {
  if (!CTableRuleBase::FillGameStart(pBuffer, nSize, nChairNO, bNoCards)) return FALSE;
  return FillTableHeader(pBuffer, nSize);
}

// Only the first bout draws a chair; later bouts keep the banker already stored.
int CCardRule::CalcBanker() { return m_nBoutCount <= 1 ? RandomBelow(m_nChairCount) : m_nBanker; }

int CCardRule::CalcNextBanker(const GAME_RESULT* /*pResult*/, int /*nSize*/) { return m_nBanker; }

DWORD CCardRule::OnGameRunning() { return AddStatus(TS_PLAYING | TS_WAITING_THROW); }

DWORD CCardRule::OnGameStopped() { return SetStatus(0); }
