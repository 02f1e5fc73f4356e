// The records the game table fills for the seats: the header, the table
// status with each viewer's hidden hands, the game start, the table
// configuration and the game result.

#include "platform/Clock.h"
#include "rules/CGameTable.h"
#include "rules/RuleUtil.h"

#include <cstring>
#include <memory>

namespace {

// Constants the header carries to the seats as they are.
constexpr int32_t HEADER_CONST_20 = 20;
constexpr int32_t HEADER_CONST_90 = 90;
constexpr int32_t HEADER_CONST_3 = 3;
// The elapsed seconds a status shows stay this far below the throw wait, so
// that a seat never starts a turn with less time than that.
constexpr int ELAPSED_MARGIN = 5;
// The user flag of a chair that is shown its partner's hand at the start.
constexpr DWORD UF_SHOW_PARTNER = 0x1;

template <typename T>
bool Fits(const void* pBuffer, int nSize) {
  // The cast keeps the comparison signed. Against an unsigned sizeof, an nSize of -1 would become
  // a huge number and pass. Larger buffers are accepted, and only the first sizeof(T) bytes count
  // as the record.
  return pBuffer != nullptr && nSize >= static_cast<int>(sizeof(T));
}

}  // namespace

// These sizes are the least that the matching Fill methods accept, since each of them tests its
// buffer with Fits on the same type.
int CGameTable::GetTableConfigSize() const { return sizeof(GAME_TABLE_CONFIG); }
int CGameTable::GetTableStatusSize() const { return sizeof(TABLE_STATUS); }
int CGameTable::GetGameStartSize() const { return sizeof(GAME_START); }
int CGameTable::GetGameResultSize() const { return sizeof(GAME_TABLE_RESULT); }

BOOL CGameTable::FillTableHeader(void* pBuffer, int nSize) {
  if (!Fits<TABLE_HEADER>(pBuffer, nSize)) return FALSE;
  // Filled from the live members rather than from the block's header, so it is current even if
  // WriteBlockHeader has not run. Fields not set below, such as the elapsed turn time, go out as
  // zero.
  TABLE_HEADER header{};
  std::memcpy(header.szGameID, m_szGameID, sizeof header.szGameID);
  header.nBoutCount = m_nBoutCount;
  header.nBaseDeposit = m_nBaseDeposit;
  header.nBaseScore = m_nBaseScore;
  header.bDepositGame = m_bDepositGame;
  header.bAllHeaderMark = m_bAllHeaderMark;
  header.nBanker = m_nBanker;
  header.nCurrentChair = GetCurrentChair();
  header.dwStatus = static_cast<int32_t>(m_dwStatus);
  header.nThrowWait = m_nThrowWait;
  header.nConst20 = HEADER_CONST_20;
  header.nConst90 = HEADER_CONST_90;
  header.nConst3 = HEADER_CONST_3;
  header.nEmperorChair = m_nEmperorChair;
  header.nGuardChair = m_nGuardChair;
  header.nSpecialCard = m_nSpecialCard;
  std::memcpy(header.nRoles, m_nRoles, sizeof header.nRoles);
  header.nGameType = m_nGameType;
  std::memcpy(header.nMissingValues, m_nMissingValues, sizeof header.nMissingValues);
  header.nFirstThrowWait = m_nFirstThrowWait;
  header.nBaseThrowWait = m_nBaseThrowWait;
  header.nCallWait = m_nCallWait;
  header.nThrowCount = m_nThrowCount;
  std::memcpy(pBuffer, &header, sizeof header);
  return TRUE;
}

BOOL CGameTable::FillTableStatus(void* pBuffer, int nSize, int nViewer, BOOL bHideAll) {
  if (!Fits<TABLE_STATUS>(pBuffer, nSize)) return FALSE;
  // Runs before the block is copied, because the header it leaves in pBuffer is the one the status
  // keeps.
  CCardRule::FillTableStatus(pBuffer, nSize, nViewer, bHideAll);
  GAME_INFO* pInfo = GetGameInfo();
  // The card counts are brought up to date before they are sent.
  int nCounts[GAME_CHAIRS];
  for (int c = 0; c < GAME_CHAIRS; ++c) {
    nCounts[c] = GetChairCardCount(c);
    // Stored in the block as well, so the copy taken below carries the fresh counts.
    pInfo->chairs[c].nCardCount = nCounts[c];
  }

  auto status = std::make_unique<TABLE_STATUS>();
  // Work goes on in a private copy, so changes made for one viewer never reach the live block. The
  // copy is bytewise: GAME_INFO must be at least as large as TABLE_STATUS and start with the same
  // layout.
  std::memcpy(status.get(), pInfo, sizeof *status);
  std::memcpy(&status->header, pBuffer, sizeof status->header);
  // A tick of zero means that no turn time is recorded, and the header's value stays. The unsigned
  // subtraction remains right when the tick counter wraps.
  if (m_dwTurnTick != 0) {
    const int nElapsed = static_cast<int>((GetTickCount() - m_dwTurnTick) / 1000);
    const int nCap = m_nThrowWait - ELAPSED_MARGIN;
    // With a throw wait of 12 the cap is 7, so 9 elapsed seconds are shown as 7. A wait of 4 makes
    // the cap -1, and the inner test then gives 0 rather than a negative time.
    status->header.nTurnElapsed = nElapsed > nCap ? (nCap > 0 ? nCap : 0) : nElapsed;
  }
  status->header.nKickOffTimeEnter = ReadKickOffTimeEnter();
  status->header.nKickOffTimeStart = ReadKickOffTimeStart();
  for (int c = 0; c < MAX_CHAIRS; ++c) status->dwChairState[c] = static_cast<int32_t>(m_dwChairState[c]);
  std::memcpy(status->nPlaces, m_nPlaces, sizeof status->nPlaces);
  for (int c = 0; c < GAME_CHAIRS; ++c) status->bCaught[c] = m_Caught[c].bCaught;
  std::memcpy(status->nScoreHistory, m_nScoreHistory, sizeof status->nScoreHistory);
  std::memcpy(status->nScoreTotals, m_nScoreTotals, sizeof status->nScoreTotals);

  // A viewer sees his own hand, and his partner's once his own is played
  // out; a viewer who is not one of the chairs sees no hand.
  const bool bViewerChair = IsGameChair(nViewer);
  // The partner is looked up only when the viewer is a chair with no card left; in all other cases
  // -1 stands for no partner.
  const int nPartner = bViewerChair && GetChairCardCount(nViewer) == 0 ? GetPartnerChair(nViewer) : -1;
  const int nDeckSize = GetDeckSize();
  for (int k = 0; k < nDeckSize; ++k) {
    CARD_RECORD& card = status->cards[k];
    if (card.nState != CARD_STATE_IN_HAND) continue;
    // bHideAll overrides the rest, so with it even the viewer's own cards do not count as shown.
    const bool bShown = !bHideAll && bViewerChair && (card.nChairNO == nViewer || card.nChairNO == nPartner);
    if (!bShown) card.nCardID = -1;
    // Set for shown and unshown cards alike, so each card in hand tells how many cards its holder
    // has.
    card.nExtra = IsGameChair(card.nChairNO) ? nCounts[card.nChairNO] : 0;
  }
  std::memcpy(pBuffer, status.get(), sizeof *status);
  return TRUE;
}

BOOL CGameTable::FillGameStart(void* pBuffer, int nSize, int nChairNO, BOOL bNoCards) {
  if (!Fits<GAME_START>(pBuffer, nSize)) return FALSE;
  CCardRule::FillGameStart(pBuffer, nSize, nChairNO, bNoCards);
  GAME_START start;
  // The base class has filled its part in pBuffer by now. That part is copied out, extended and
  // copied back, so setting the fields below must come after the base call.
  std::memcpy(&start, pBuffer, sizeof start);
  start.nCardsPerChair = GetCardsPerChair();
  // Both lists start at -1, so with bNoCards or an nChairNO that is no chair they go out empty.
  FillMinusOne(start.nHandCards, HAND_LIST_CARDS);
  FillMinusOne(start.nPartnerCards, HAND_LIST_CARDS);
  if (!bNoCards && IsGameChair(nChairNO)) {
    GetChairCards(nChairNO, start.nHandCards);
    // The flags of all chairs are passed, not just nChairNO's: one chair with the flag is enough
    // for each chair to receive its partner's cards.
    if (AnyHasFlags(m_dwUserFlags, m_nChairCount, UF_SHOW_PARTNER)) {
      GetChairCards(GetPartnerChair(nChairNO), start.nPartnerCards);
    }
  }
  start.nKickOffTimeEnter = ReadKickOffTimeEnter();
  start.nKickOffTimeStart = ReadKickOffTimeStart();
  std::memcpy(pBuffer, &start, sizeof start);
  return TRUE;
}

BOOL CGameTable::FillTableConfig(void* pBuffer, int nSize) {
  if (!Fits<GAME_TABLE_CONFIG>(pBuffer, nSize)) return FALSE;
  CCardRule::FillTableConfig(pBuffer, nSize);
  GAME_TABLE_CONFIG config;
  // Same pattern as in FillGameStart: the base part is kept and this table's fields are laid over
  // it.
  std::memcpy(&config, pBuffer, sizeof config);
  std::memcpy(config.nScoreHistory, m_nScoreHistory, sizeof config.nScoreHistory);
  std::memcpy(config.nScoreTotals, m_nScoreTotals, sizeof config.nScoreTotals);
  config.nKickOffTimeEnter = ReadKickOffTimeEnter();
  config.nKickOffTimeStart = ReadKickOffTimeStart();
  config.nReserved[0] = config.nReserved[1] = 0;
  std::memcpy(pBuffer, &config, sizeof config);
  return TRUE;
}

BOOL CGameTable::FillGameResult(GAME_RESULT* pResult, int nSize, int nChairNO) {
  if (!Fits<GAME_TABLE_RESULT>(pResult, nSize)) return FALSE;
  // The game table's part is all its own: cleared, then filled.
  std::memset(reinterpret_cast<BYTE*>(pResult) + sizeof(GAME_RESULT), 0,
              sizeof(GAME_TABLE_RESULT) - sizeof(GAME_RESULT));
  // When the base class refuses, the method stops here with the table's own part already zeroed,
  // so no old values are left in it.
  if (!CCardRule::FillGameResult(pResult, nSize, nChairNO)) return FALSE;
  GAME_TABLE_RESULT result;
  std::memcpy(&result, pResult, sizeof result);
  std::memcpy(result.nPlaces, m_nPlaces, sizeof result.nPlaces);
  // These are the cards still in hand when the result is filled, unlike the dealt hands further
  // down. Unused places stay -1, and nHandCount gives the used length of each row.
  FillMinusOne(&result.nHandCards[0][0], GAME_CHAIRS * HAND_LIST_CARDS);
  for (int c = 0; c < GAME_CHAIRS; ++c) result.nHandCount[c] = GetChairCards(c, result.nHandCards[c]);
  result.nChairTotal = GAME_CHAIRS;
  result.nResult = m_nResult;
  std::memcpy(result.nRoleEntries, m_nRoleEntries, sizeof result.nRoleEntries);
  std::memcpy(result.bCaught, m_bCaughtEntries, sizeof result.bCaught);
  std::memcpy(result.nMarks, m_nMarks, sizeof result.nMarks);
  // With a least bout of 3, bouts 1 and 2 give 0 and bout 3 gives 1. A setting of 0 makes this 1
  // at once.
  result.bLeastBoutDone = m_nBoutCount >= m_nLeastBout ? 1 : 0;
  FillMinusOne(&result.nInitialHands[0][0], GAME_CHAIRS * HAND_LIST_CARDS);
  if (m_pInitialHands) {
    // Copies all rows in one go, which works because the buffer is laid out chair by chair with
    // HAND_LIST_CARDS entries each, like the result's array. Without a deal the rows keep -1.
    std::memcpy(result.nInitialHands, m_pInitialHands.get(), sizeof result.nInitialHands);
  }
  // The sides as the block's header records them.
  const TABLE_HEADER& header = GetGameInfo()->header;
  for (int c = 0; c < GAME_CHAIRS; ++c) {
    // 0 is the emperor, 1 his guard, 2 any other chair. In a guarded game with emperor 2 and guard
    // 4, chairs 2 and 4 get 0 and 1 and the rest 2. In an alone game the guard chair is ignored.
    int nSide = 2;
    if (IsAloneGame(header.nGameType)) {
      nSide = c == header.nEmperorChair ? 0 : 2;
    } else if (IsGuardedGame(header.nGameType)) {
      nSide = c == header.nEmperorChair ? 0 : c == header.nGuardChair ? 1 : 2;
    }
    result.nSides[c] = nSide;
  }
  result.nGameType = m_nGameType;
  result.nEmperorChair = m_nEmperorChair;
  result.nGuardChair = m_nGuardChair;
  std::memcpy(result.nWinStreaks, m_nWinStreaks, sizeof result.nWinStreaks);
  result.nMultiplier = m_nMultiplier;
  std::memcpy(pResult, &result, sizeof result);
  return TRUE;
}

void CGameTable::FillNextBaseDeposit(GAME_RESULT* pResult, int nSize, int nChairNO) {
  CCardRule::FillNextBaseDeposit(pResult, nSize, nChairNO);
  if (!Fits<GAME_TABLE_RESULT>(pResult, nSize)) return;
  int32_t nShown = CalcBaseScore(0);
  const int nSetting = ReadRoomSetting("basescore", 0);
  // Only a positive room setting replaces the calculated score; 0, the default, keeps it.
  if (nSetting > 0) nShown = nSetting;
  // Writes just this one field at its offset, so what the base call and earlier steps put in the
  // record stays.
  std::memcpy(reinterpret_cast<BYTE*>(pResult) + offsetof(GAME_TABLE_RESULT, nShownBaseScore), &nShown,
              sizeof nShown);
}
