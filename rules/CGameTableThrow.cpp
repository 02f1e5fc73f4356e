// Throws and passes at the game table: the throw check with its fixed order
// and log lines, and how an accepted throw or pass moves the cards, the
// finishing order and the turn.

#include "net/BrxLog.h"
#include "platform/Clock.h"
#include "rules/CGameTable.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

namespace {

// Value 2 is the 3, value 5 the 6: the cards each variant lets go only last.
constexpr int VALUE_OF_THREE = 2;
constexpr int VALUE_OF_SIX = 5;

// The first nCount ids of a throw, each as "[id]".
std::string CardText(const CARD_UNITE& unite) {
  std::string text;
  // The claimed count may exceed the array, so it is capped here; a negative count gives an empty
  // text.
  const int nCount = std::min(unite.nCardCount, UNITE_MAX_CARDS);
  // The longest id, -2147483648 in brackets, needs 13 characters and the closing zero, so 16 bytes
  // hold it.
  char szCard[16];
  for (int i = 0; i < nCount; ++i) {
    std::snprintf(szCard, sizeof szCard, "[%d]", unite.nCardIDs[i]);
    text += szCard;
  }
  return text;
}

// Ids outside 0 to CARD_ID_COUNT - 1, such as the -1 of an unused place, are skipped before
// RuleCardValue is asked.
bool HoldsValue(const CARD_UNITE& unite, int nValue) {
  for (int i = 0; i < unite.nCardCount && i < UNITE_MAX_CARDS; ++i) {
    const int nCardID = unite.nCardIDs[i];
    if (nCardID >= 0 && nCardID < CARD_ID_COUNT && RuleCardValue(nCardID) == nValue) return true;
  }
  return false;
}

}  // namespace

// The last thrower's chair is -1 from the end of a trick, where AfterPass sets it, until
// ApplyThrow stores the next throw; a pass in between is refused.
BOOL CGameTable::ValidatePass(const CARDS_PASS& pass) {
  if (!(m_dwStatus & TS_PLAYING) || !CCardRule::ValidatePass(pass)) return FALSE;
  if (!ValidateChair(pass.nChairNO) || !ValidateChair(GetCurrentChair())) return FALSE;
  // A chair that leads has nothing to pass on.
  return GetLastThrow()->nChairNO >= 0;
}

// Each refusal returns at once with its own log line, except a group too weak for the last throw,
// which the final comparison refuses silently. The reading of the cards made here is not kept;
// ApplyThrow works it out again.
BOOL CGameTable::ValidateThrow(const CARDS_THROW& cardsThrow) {
  const CARD_UNITE& unite = cardsThrow.unite;
  const int nChairNO = cardsThrow.nChairNO;
  if (unite.nCardCount > THROW_MAX_CARDS) {
    BrxLog("ValidateThrow false nCardCount > 40 [%d] ", unite.nCardCount);
    return FALSE;
  }
  if (!(m_dwStatus & TS_WAITING_THROW)) {
    BrxLog("ValidateThrow false m_dwStatus not TS_WAITING_THROW");
    return FALSE;
  }
  if (nChairNO != GetCurrentChair()) {
    BrxLog("ValidateThrow false pCardsThrow.nChairNO!=GetCurrentChair");
    return FALSE;
  }
  // While no chair is on turn, a throw from chair -1 would match the current chair above; this
  // test refuses it.
  if (!ValidateChair(nChairNO)) {
    BrxLog("ValidateThrow false ValidateChair false [%d]", nChairNO);
    return FALSE;
  }
  // All 64 ids: a card hidden behind the count must be the chair's too.
  if (!IsCardInHand(nChairNO, unite.nCardIDs, UNITE_MAX_CARDS)) {
    BrxLog("ValidateThrow false IsCardInHand false %s", CardText(unite).c_str());
    return FALSE;
  }
  // The claimed count must equal the ids present: three ids sent with a count of 2 are refused.
  const int nCount = GetCardCount(unite.nCardIDs, UNITE_MAX_CARDS);
  if (nCount != unite.nCardCount) {
    BrxLog("ValidateThrow false GetCardCount false %s count [%d]!=[%d]", CardText(unite).c_str(), unite.nCardCount,
           nCount);
    return FALSE;
  }
  // The cards are still in the hand at this point, so nHeld includes those being thrown.
  const int nHeld = GetChairCardCount(nChairNO);
  if (IsRuleA()) {
    // A throw with a 3 passes when it is the chair's last card; even a pair of threes as the last
    // two cards is refused, since nHeld is 2.
    if (HoldsValue(unite, VALUE_OF_THREE) && nHeld > 1) {
      BrxLog("ValidateThrow false Throw card 3,but HaveCards >1 %s count [%d]>1", CardText(unite).c_str(), nHeld);
      return FALSE;
    }
  } else if (HoldsValue(unite, VALUE_OF_SIX)) {
    // A throw with a 6 must empty a hand made up of sixes. With two sixes held, throwing both
    // passes, while throwing one fails because nHeld 2 differs from the count 1.
    const bool bAllSixes = nHeld > 0 && m_nValueCounts[nChairNO][VALUE_OF_SIX] == nHeld;
    if (!bAllSixes || nHeld != unite.nCardCount) {
      BrxLog("ValidateThrow false Throw card 6,but HaveCards >1 %s count [%d]>1", CardText(unite).c_str(), nHeld);
      return FALSE;
    }
  }
  const LAST_THROW* pLast = GetLastThrow();
  const BOOL bLeading = pLast->nChairNO == -1;
  int nCardIDs[UNITE_MAX_CARDS];
  // GetUniteDetails takes a writable array, so it works on a copy and the throw stays as sent.
  std::copy(std::begin(unite.nCardIDs), std::end(unite.nCardIDs), nCardIDs);
  UNITE_DETAILS details{};
  if (!GetUniteDetails(nChairNO, nCardIDs, details, unite.nType, bLeading)) {
    BrxLog("ValidateThrow false GetUniteDetails false %s ", CardText(unite).c_str());
    return FALSE;
  }
  if (bLeading) return TRUE;
  return IsBiggerUnite(pLast->unite, details.stUnites[0]);
}

// Expects a throw that ValidateThrow accepted. AfterThrow must follow, as it settles places and
// moves the turn using the m_nPrevThrower stored here.
int CGameTable::ApplyThrow(CARDS_THROW& cardsThrow) {
  const int nChairNO = cardsThrow.nChairNO;
  const CARD_UNITE& unite = cardsThrow.unite;
  ++m_nThrowCount;
  m_nThrowWait = m_nBaseThrowWait;
  LAST_THROW* pLast = GetLastThrow();
  // The group's strength is the table's reading of the cards, not what the
  // sender claimed: the next throw must beat the cards themselves.
  int nCardIDs[UNITE_MAX_CARDS];
  std::copy(std::begin(unite.nCardIDs), std::end(unite.nCardIDs), nCardIDs);
  UNITE_DETAILS details{};
  // This has to run before pLast is overwritten, because a chair of -1 there tells that the throw
  // leads. If no reading is found, the sent type and value stay.
  if (GetUniteDetails(nChairNO, nCardIDs, details, unite.nType, pLast->nChairNO == -1)) {
    cardsThrow.unite.nType = details.stUnites[0].nType;
    cardsThrow.unite.nTypeMask = details.stUnites[0].nTypeMask;
    cardsThrow.unite.nValue = details.stUnites[0].nValue;
  }
  // Saved before the next line replaces it; it is -1 when this throw leads, so AfterThrow then has
  // no one to catch.
  m_nPrevThrower = pLast->nChairNO;
  pLast->nChairNO = nChairNO;
  // unite refers to cardsThrow.unite, so the type and value corrected above are stored too.
  pLast->unite = unite;

  const int nCount = std::min(unite.nCardCount, UNITE_MAX_CARDS);
  for (int i = 0; i < nCount; ++i) {
    const int nCardID = unite.nCardIDs[i];
    if (nCardID == -1) break;
    CARD_RECORD* pCard = GetCard(nCardID);
    if (pCard == nullptr) continue;
    // The count of the old holder is lowered before the record's chair and state change; a card
    // already out of the hand is not subtracted again.
    if (pCard->nState == CARD_STATE_IN_HAND && IsGameChair(pCard->nChairNO)) {
      --m_nValueCounts[pCard->nChairNO][pCard->nValue];
    }
    pCard->nChairNO = nChairNO;
    pCard->nState = CARD_STATE_THROWN;
    pCard->nPosition = i;
    pCard->nExtra = unite.nCardCount;
    // The special card shows who the guard is.
    if (nCardID == m_nSpecialCard) {
      // With the special card out, every role is set anew; an emperor who is also the guard plays
      // alone.
      for (int c = 0; c < GAME_CHAIRS; ++c) {
        if (c == m_nEmperorChair) {
          m_nRoles[c] = m_nEmperorChair == m_nGuardChair ? ROLE_EMPEROR_ALONE : ROLE_EMPEROR;
        } else {
          m_nRoles[c] = c == m_nGuardChair ? ROLE_GUARD : ROLE_REBEL;
        }
      }
    }
  }

  // Must come before SetStatus, which restarts the tick that the used time is measured from.
  AccountChairTime(nChairNO);
  CHAIR_RECORD* pChair = GetChairRecord(nChairNO);
  if (pChair != nullptr && (IsChairAway(nChairNO) || HasChairState10(nChairNO))) ++pChair->nAwayThrows;
  WriteBlockHeader();
  SetStatus(TS_PLAYING | TS_WAITING_THROW);
  return 0;
}

int CGameTable::AccountChairTime(int nChairNO) {
  CHAIR_RECORD* pChair = GetChairRecord(nChairNO);
  if (pChair != nullptr) {
    // Whole seconds since the last status change are added and the rest dropped, so 2999 ms count
    // as 2.
    pChair->nUsedSeconds += static_cast<int32_t>((GetTickCount() - m_dwStatusTick) / 1000);
    pChair->nThrowWait = m_nThrowWait;
  }
  return m_nThrowWait;
}

// A pass counts as a move in m_nThrowCount, and SetStatus restarts the clock for the next chair.
void CGameTable::ApplyPass(CARDS_PASS& /*pass*/) {
  ++m_nThrowCount;
  WriteBlockHeader();
  SetStatus(TS_PLAYING | TS_WAITING_THROW);
}

// ROLE_OWNER_GIVEN turns into a plain rebel once the chair has its place, unless that chair is
// both emperor and guard.
void CGameTable::SettleOwnerRole(int nChairNO) {
  if (m_nRoles[nChairNO] == ROLE_OWNER_GIVEN && !(nChairNO == m_nEmperorChair && nChairNO == m_nGuardChair)) {
    m_nRoles[nChairNO] = ROLE_REBEL;
  }
}

BOOL CGameTable::AfterThrow(CARDS_THROW& cardsThrow) {
  GAME_INFO* pInfo = GetGameInfo();
  const int nCurrent = GetCurrentChair();
  if (IsGameChair(cardsThrow.nChairNO)) pInfo->nPassCount[cardsThrow.nChairNO] = 0;

  // bFinished is set before CountFinished gives the place, and testing it first keeps a chair from
  // being placed twice.
  if (IsGameChair(nCurrent) && GetChairCardCount(nCurrent) == 0 && !pInfo->bFinished[nCurrent]) {
    pInfo->bFinished[nCurrent] = 1;
    const int nPlace = CountFinished();
    SetPlace(nCurrent, nPlace);
    cardsThrow.nPlace = nPlace;
    SettleOwnerRole(nCurrent);
  }

  // Variant A: a chair left with one card is caught by the next throw.
  const int nPrev = m_nPrevThrower;
  if (IsRuleA() && IsGameChair(nPrev) && nPrev != nCurrent && GetChairCardCount(nPrev) == 1) {
    // Caught chairs fill the places from the bottom: the first gets GAME_CHAIRS, the second one
    // less. The count is therefore taken before bCaught is set.
    const int nPlace = GAME_CHAIRS - CountCaught();
    m_Caught[nPrev].bCaught = 1;
    m_Caught[nPrev].nCatcher = cardsThrow.nChairNO;
    SetPlace(nPrev, nPlace);
    cardsThrow.bCaught = 1;
    cardsThrow.nCaughtPlace = nPlace;
    SettleOwnerRole(nPrev);
    RetireChairHand(nPrev);
  }
  WriteBlockHeader();

  // At the end of the hand the turn stays where it is and the thrower is named as next chair.
  if (IsHandOver()) {
    cardsThrow.nNextChair = cardsThrow.nChairNO;
    if (IsRuleB()) cardsThrow.nCaughtPlace = THROW_HAND_OVER_MARK;
    WriteBlockHeader();
    return TRUE;
  }

  m_nLastThrowCount = cardsThrow.unite.nCardCount;
  // Moves on at least one chair and stops at the first with cards; each chair passed has its
  // thrown cards retired.
  for (int i = 0; i < m_nChairCount; ++i) {
    const int nNext = GetNextChair(GetCurrentChair());
    ChangeCurrentChair(nNext);
    RetireChairThrownCards(nNext);
    if (GetChairCardCount(nNext) > 0) break;
  }
  cardsThrow.nNextChair = GetCurrentChair();
  if (GetChairCardCount(GetCurrentChair()) == 0) LogEmptyChair(GetCurrentChair());
  return FALSE;
}

BOOL CGameTable::AfterPass(CARDS_PASS& pass) {
  GAME_INFO* pInfo = GetGameInfo();
  if (IsGameChair(pass.nChairNO)) ++pInfo->nPassCount[pass.nChairNO];
  LAST_THROW* pLast = GetLastThrow();
  bool bTrickOver = false;
  // The turn goes round at most once: past the last thrower the trick is won.
  for (int i = 0; i < m_nChairCount; ++i) {
    const int nNext = GetNextChair(GetCurrentChair());
    const CHAIR_RECORD* pChair = GetChairRecord(nNext);
    SetCurrentChair(nNext, pChair != nullptr ? pChair->nPassWait : m_nThrowWait);
    RetireChairThrownCards(nNext);
    // Tested before the card count, so a last thrower who has run out of cards still wins the
    // trick.
    if (nNext == pLast->nChairNO) {
      bTrickOver = true;
      break;
    }
    if (GetChairCardCount(nNext) > 0) {
      pass.nNextChair = nNext;
      pass.bTrickOver = 0;
      return FALSE;
    }
  }
  if (bTrickOver) {
    m_nLastThrowCount = 0;
    pass.nTrickWinner = pLast->nChairNO;
    // The -1 lets the next throw lead, as ValidateThrow reads it, and makes ValidatePass refuse a
    // pass.
    pLast->nChairNO = -1;
    std::memset(&pLast->unite, 0, sizeof pLast->unite);
    RetireThrownCards();
    pass.bTrickOver = 1;
    pInfo->bNewTrick = 1;
  }
  // The winner may hold no cards; the lead then goes to the next chair that does.
  SkipEmptyChairs();
  pass.nNextChair = GetCurrentChair();
  if (GetChairCardCount(GetCurrentChair()) == 0) LogEmptyChair(GetCurrentChair());
  return FALSE;
}

void CGameTable::SkipEmptyChairs() {
  for (int i = 0; i < m_nChairCount && GetChairCardCount(GetCurrentChair()) == 0; ++i) {
    const int nNext = GetNextChair(GetCurrentChair());
    ChangeCurrentChair(nNext);
    RetireChairThrownCards(nNext);
  }
}

// Called when a full round found no chair with cards, so the turn rests on an empty one.
void CGameTable::LogEmptyChair(int nChairNO) {
  BrxLog("当前玩家手牌数为0,RoomID:%d, TableNo:%d, ChairNo:%d!", m_nRoomID, m_nTableNO, nChairNO);
}
