// The game table as an object: construction, reset, the game-info block,
// the room's settings, the deck of each variant and its deal, and the card
// operations on the card records.

#include "platform/Clock.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "platform/Random.h"
#include "rules/CGameTable.h"
#include "rules/RuleUtil.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int DEFAULT_THROW_WAIT = 12;        // seconds
constexpr int DEFAULT_FIRST_THROW_WAIT = 20;  // seconds
constexpr int DEFAULT_CALL_WAIT = 10;         // seconds
constexpr int DEFAULT_KICK_OFF_ENTER = 15;
constexpr int DEFAULT_KICK_OFF_START = 10;

// Ids of this game's own messages, bounds excluded.
constexpr int GAME_MESSAGE_OWN_LOW = 19840339;
constexpr int GAME_MESSAGE_OWN_HIGH = 19840350;

// How many ids of a value each variant leaves out of the deck, the first
// ones in id order: variant A its eleven first 3s; variant B every 3, 4 and
// 5 and the first three 6s.
struct REMOVED_VALUES {
  int nRemoved[CARD_VALUE_COUNT];
};
// The array index is the value RuleCardValue returns, so the eleven 3s stand at index 2. Entries
// not listed are zero, which leaves those values whole.
constexpr REMOVED_VALUES RULE_A_REMOVED = {{0, 0, 11}};
constexpr REMOVED_VALUES RULE_B_REMOVED = {{0, 0, 16, 16, 16, 3}};

// Shuffle keys are drawn below the deck size times a thousand.
constexpr int SHUFFLE_KEY_FACTOR = 1000;

}  // namespace

CGameTable::CGameTable(int nRoomID, int nTableNO)
    : CCardRule(CARD_RULE_PARAMS{.nRoomID = nRoomID,
                                 .nTableNO = nTableNO,
                                 .nChairCount = GAME_CHAIRS,
                                 .nTotalCards = GAME_TABLE_CARDS,
                                 .nDeckCount = GAME_TABLE_DECKS,
                                 .nMaxHandCards = HAND_LIST_CARDS,
                                 .nParams4To7 = {0, 16, 13, 0}},
                GameTableCardCallbacks()) {
  // TRUE clears the score fields too. Reset reads the room's setting by m_nRoomID and the variant
  // by the user flags, so it has to come after the base class is constructed.
  CGameTable::Reset(TRUE);
}

CGameTable::~CGameTable() { CGameTable::Reset(TRUE); }

// ---- Variants.

BOOL CGameTable::IsRuleB() const { return (m_dwUserFlags[0] & ROOM_TYPE_RULE_B) != 0; }
// The variant hangs on one bit in entry 0 of the user flags, for the whole table. Without that bit
// the table plays variant A, so exactly one of the two tests holds.
BOOL CGameTable::IsRuleA() const { return !IsRuleB(); }
int CGameTable::GetDeckSize() const { return IsRuleB() ? RULE_B_DECK_CARDS : RULE_A_DECK_CARDS; }
int CGameTable::GetCardsPerChair() const { return IsRuleB() ? RULE_B_CARDS_PER_CHAIR : RULE_A_CARDS_PER_CHAIR; }

// ---- State.

void CGameTable::Reset(BOOL bAll) {
  CCardRule::Reset(bAll);
  // The block is made on first use, so a reset before that leaves it absent instead of allocating
  // it.
  if (m_pGameInfo) InitGameInfo(m_pGameInfo.get());
  m_nThrowWait = m_nBaseThrowWait = DEFAULT_THROW_WAIT;
  m_nFirstThrowWait = DEFAULT_FIRST_THROW_WAIT;
  m_nCallWait = DEFAULT_CALL_WAIT;
  // With bAll FALSE the places stay, and CalcBanker can still find the last hand's first chair at
  // the next deal. Scores and win streaks carry over in the same way.
  if (bAll) {
    m_nGameType = GAME_TYPE_NONE;
    std::memset(m_nScoreHistory, 0, sizeof m_nScoreHistory);
    std::memset(m_nScoreTotals, 0, sizeof m_nScoreTotals);
    std::memset(m_nPlaces, 0, sizeof m_nPlaces);
    std::memset(m_Caught, 0, sizeof m_Caught);
    std::memset(m_nWinStreaks, 0, sizeof m_nWinStreaks);
  }
  m_nLastThrowCount = 0;
  m_nPrevThrower = -1;
  m_nResultKind = -1;
  m_nSpecialCard = IsRuleB() ? RULE_B_SPECIAL_CARD : -1;
  std::memset(m_nRoles, 0, sizeof m_nRoles);
  std::memset(m_nMissingValues, 0, sizeof m_nMissingValues);
  m_nResult = HAND_RESULT_NONE;
  m_nThrowCount = 0;
  m_nLeastBout = ReadLeastBout();
}

// The win streaks are not cleared here, unlike in a full Reset. Clearing the places means that the
// next CalcBanker finds no first chair and draws the banker at random, whatever the bout count.
void CGameTable::ResetRound() {
  CCardRule::ResetRound();
  m_nLeastBout = ReadLeastBout();
  m_nGameType = GAME_TYPE_NONE;
  std::memset(m_nScoreHistory, 0, sizeof m_nScoreHistory);
  std::memset(m_nScoreTotals, 0, sizeof m_nScoreTotals);
  std::memset(m_nPlaces, 0, sizeof m_nPlaces);
  std::memset(m_Caught, 0, sizeof m_Caught);
  m_nThrowWait = DEFAULT_THROW_WAIT;
}

// Both bounds are exclusive, so the table's own ids run from 19840340 to 19840349. Anything else
// is left to the base class's answer.
BOOL CGameTable::IsGameMessageId(int nMessageID) const {
  return CCardRule::IsGameMessageId(nMessageID) ||
         (nMessageID > GAME_MESSAGE_OWN_LOW && nMessageID < GAME_MESSAGE_OWN_HIGH);
}

void CGameTable::CreateGameInfo() {
  if (m_pGameInfo) return;
  m_pGameInfo = std::make_unique<GAME_INFO>();
  InitGameInfo(m_pGameInfo.get());
}

// Creates the block if need be, so callers use the result without a null test. CountFinished is
// const and has to test m_pGameInfo itself.
GAME_INFO* CGameTable::GetGameInfo() {
  CreateGameInfo();
  return m_pGameInfo.get();
}

LAST_THROW* CGameTable::GetLastThrow() { return &GetGameInfo()->lastThrow; }

CHAIR_RECORD* CGameTable::GetChairRecord(int nChairNO) {
  return IsGameChair(nChairNO) ? &GetGameInfo()->chairs[nChairNO] : nullptr;
}

// The header holds copies of these members, not references to them. After a change to the roles,
// the game type or the waits it is stale until this runs again, and FillGameResult works out the
// sides from it.
void CGameTable::WriteBlockHeader() {
  TABLE_HEADER& header = GetGameInfo()->header;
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
}

// ---- Settings.

std::string CGameTable::GetIniPath() { return platform::ModuleFolder() + "VeLtSvr.ini"; }

// The room number is the key and the setting's name is the section: room 12 reads key "12" under
// [throwwait]. Sixteen characters hold any 32-bit number with its sign, and a missing key gives
// nDefault.
int CGameTable::ReadRoomSetting(const char* pszSection, int nDefault) {
  char szKey[16];
  std::snprintf(szKey, sizeof szKey, "%d", m_nRoomID);
  return static_cast<int>(GetPrivateProfileInt(pszSection, szKey, nDefault, GetIniPath().c_str()));
}

// Zero, the default, means that no least number of bouts applies; the leave and stand-up tests
// check for it first.
int CGameTable::ReadLeastBout() { return ReadRoomSetting("leastbout", 0); }
int CGameTable::ReadKickOffTimeEnter() { return ReadRoomSetting("KickOffTimeEnter", DEFAULT_KICK_OFF_ENTER); }
int CGameTable::ReadKickOffTimeStart() { return ReadRoomSetting("KickOffTimeStart", DEFAULT_KICK_OFF_START); }
BOOL CGameTable::IsDoubleScoreRoom() { return ReadRoomSetting("IsDoubleScoreRoom", 0) != 0; }

// Unlike the room settings this has a fixed key, so one factor serves all the rooms that use the
// file. The default of 1 leaves scores unchanged.
int CGameTable::ReadDoubleScore() {
  return static_cast<int>(GetPrivateProfileInt("DoubleScore", "TwoBouts", 1, GetIniPath().c_str()));
}

// ---- Deal.

void CGameTable::DealCards() {
  // The order of the deal matters: the counts are cleared before cards are handed out, the initial
  // hands are copied after the last card, and the header is written once all its fields are set.
  GAME_INFO* pInfo = GetGameInfo();
  m_nLeastBout = ReadLeastBout();
  m_nThrowWait = m_nBaseThrowWait = ReadRoomSetting("throwwait", DEFAULT_THROW_WAIT);
  for (CHAIR_RECORD& chair : pInfo->chairs) chair.nPassWait = chair.nThrowWait = m_nThrowWait;
  m_nFirstThrowWait = ReadRoomSetting("firstthrowwait", DEFAULT_FIRST_THROW_WAIT);
  m_nCallWait = ReadRoomSetting("Callbaotime", DEFAULT_CALL_WAIT);
  m_nSpecialCard = IsRuleB() ? RULE_B_SPECIAL_CARD : -1;

  // This count is also the deal's cursor: DealCardToChair hands out the record at this index and
  // then moves it on by one.
  pInfo->lastThrow.nDealCount = 0;
  std::memset(m_nValueCounts, 0, sizeof m_nValueCounts);
  // Must come before the places are cleared, or no chair would hold place 1 and each banker would
  // be drawn at random.
  m_nBanker = CalcBanker();
  // The last hand's places served the banker; the new hand starts without.
  std::memset(m_nPlaces, 0, sizeof m_nPlaces);
  std::memset(m_Caught, 0, sizeof m_Caught);

  const REMOVED_VALUES& removed = IsRuleB() ? RULE_B_REMOVED : RULE_A_REMOVED;
  int nLeftOut[CARD_VALUE_COUNT] = {};
  int nDeck[GAME_INFO_CARDS];
  int nDeckSize = 0;
  for (int nCardID = 0; nCardID < CARD_ID_COUNT; ++nCardID) {
    const int nValue = RuleCardValue(nCardID);
    // Ids come in ascending order, so the first ones of a value are dropped until its quota is
    // used up. In variant A the first eleven ids at value index 2 are skipped and the twelfth goes
    // into the deck.
    if (nLeftOut[nValue] < removed.nRemoved[nValue]) {
      ++nLeftOut[nValue];
      continue;
    }
    if (nDeckSize < GAME_INFO_CARDS) nDeck[nDeckSize++] = nCardID;
  }

  // An exchange sort, descending by key, as the deal has always shuffled.
  platform::RandomSource& random = platform::CurrentRandom();
  const uint32_t nKeyBound = static_cast<uint32_t>(nDeckSize) * SHUFFLE_KEY_FACTOR;
  uint32_t nKeys[GAME_INFO_CARDS];
  for (int i = 0; i < nDeckSize; ++i) nKeys[i] = random.Below(nKeyBound);
  for (int i = 0; i < nDeckSize - 1; ++i) {
    for (int j = i + 1; j < nDeckSize; ++j) {
      // Key and card are swapped together so that each card keeps its own key. Keys 5, 9, 7 become
      // 9, 5, 7 and then 9, 7, 5. Equal keys are possible and are not swapped.
      if (nKeys[i] < nKeys[j]) {
        std::swap(nKeys[i], nKeys[j]);
        std::swap(nDeck[i], nDeck[j]);
      }
    }
  }

  for (int k = 0; k < GAME_INFO_CARDS; ++k) {
    CARD_RECORD& card = pInfo->cards[k];
    // Wipes state left from the last hand. The state, chair and value of a record decide later
    // counts, so none may survive into the new deal.
    card = CARD_RECORD{};
    card.nChairNO = -1;
    if (k >= nDeckSize) {
      // Records past the smaller deck hold no card.
      card.nCardID = -1;
      continue;
    }
    card.nCardID = nDeck[k];
    card.nValue = RuleCardValue(nDeck[k]);
    card.nSuit = RuleCardSuit(nDeck[k]);
    card.nFace = RuleCardFace(nDeck[k]);
    // Holds the shuffled index only until the card is dealt, when DealCardToChair sets it to 0.
    card.nPosition = k;
  }

  const int nPasses = GetCardsPerChair();
  // One card to each chair per pass, so record k goes to chair k % GAME_CHAIRS: record GAME_CHAIRS
  // + 1 is the second card of chair 1.
  for (int nPass = 0; nPass < nPasses; ++nPass) {
    for (int c = 0; c < GAME_CHAIRS; ++c) DealCardToChair(c);
  }

  for (int c = 0; c < GAME_CHAIRS; ++c) {
    for (int v = 0; v < CARD_VALUE_COUNT; ++v) {
      // A value is marked as soon as one chair holds none of it, even if others do. In variant B
      // the 3s, 4s and 5s, indexes 2 to 4, are therefore marked in each hand. This loop only sets
      // marks; Reset clears them.
      if (m_nValueCounts[c][v] == 0) m_nMissingValues[v] = 1;
    }
  }

  if (!m_pInitialHands) m_pInitialHands = std::make_unique<int[]>(GAME_CHAIRS * HAND_LIST_CARDS);
  // The buffer is reused from hand to hand, and GetChairCards writes only the cards it finds.
  // Without the fill, a row's unused end could show ids of an earlier hand.
  FillMinusOne(m_pInitialHands.get(), GAME_CHAIRS * HAND_LIST_CARDS);
  for (int c = 0; c < GAME_CHAIRS; ++c) GetChairCards(c, &m_pInitialHands[c * HAND_LIST_CARDS]);

  // Has to precede the next call, which reads the first throw wait back from the header.
  WriteBlockHeader();
  SetCurrentChair(m_nBanker, pInfo->header.nFirstThrowWait);
}

// From the second bout on, the chair in first place becomes banker. In the first bout, or when no
// chair has place 1, the choice is random.
int CGameTable::CalcBanker() {
  if (m_nBoutCount > 1) {
    const int nFirst = FindChairByPlace(1);
    if (nFirst >= 0) return nFirst;
  }
  return RandomBelow(m_nChairCount);
}

// Unlike CalcBanker, this keeps the present banker when no chair has place 1. It gives the coming
// banker only while the finished hand's places stand, before the next deal clears them.
int CGameTable::CalcNextBanker(const GAME_RESULT* /*pResult*/, int /*nSize*/) {
  const int nFirst = FindChairByPlace(1);
  return nFirst >= 0 ? nFirst : m_nBanker;
}

BOOL CGameTable::IsFullDeck() {
  int nCounts[CARDS_PER_DECK] = {};
  for (const CARD_RECORD& card : GetGameInfo()->cards) {
    if (card.nCardID >= 0) ++nCounts[card.nCardID % CARDS_PER_DECK];
  }
  for (int n : nCounts) {
    if (n != m_nDeckCount) return FALSE;
  }
  return TRUE;
}

BOOL CGameTable::IsValueMissing(int nValue) const {
  return nValue >= 0 && nValue < CARD_VALUE_COUNT && m_nMissingValues[nValue] != 0;
}

// Points into the shared buffer, not to a copy: the next deal overwrites the row. Null before the
// first deal or for a chair out of range.
const int* CGameTable::GetInitialHand(int nChairNO) const {
  if (!m_pInitialHands || !IsGameChair(nChairNO)) return nullptr;
  return &m_pInitialHands[nChairNO * HAND_LIST_CARDS];
}

// ---- Card operations.

int CGameTable::DealCardToChair(int nChairNO) {
  GAME_INFO* pInfo = GetGameInfo();
  const int n = pInfo->lastThrow.nDealCount;
  // A refusal returns -1 and leaves the cursor where it was, so a failed call uses up no card.
  if (!IsGameChair(nChairNO) || n < 0 || n >= GetDeckSize()) return -1;
  CARD_RECORD& card = pInfo->cards[n];
  if (card.nCardID < 0) return -1;
  card.nState = CARD_STATE_IN_HAND;
  card.nChairNO = nChairNO;
  card.nPosition = 0;
  ++m_nValueCounts[nChairNO][card.nValue];
  pInfo->lastThrow.nDealCount = n + 1;
  return card.nCardID;
}

BOOL CGameTable::MoveCard(int nFromChairNO, int nToChairNO, int nCardID) {
  CARD_RECORD* pCard = GetCard(nCardID);
  if (pCard == nullptr || !IsGameChair(nFromChairNO) || !IsGameChair(nToChairNO)) return FALSE;
  // The card must be in the named giver's hand. This is checked before anything changes, so a
  // refused move leaves both chairs' value counts as they were.
  if (pCard->nChairNO != nFromChairNO || pCard->nState != CARD_STATE_IN_HAND) return FALSE;
  pCard->nChairNO = nToChairNO;
  --m_nValueCounts[nFromChairNO][pCard->nValue];
  ++m_nValueCounts[nToChairNO][pCard->nValue];
  return TRUE;
}

BOOL CGameTable::SetCardState(int nCardID, int nChairNO, int nState) {
  CARD_RECORD* pCard = GetCard(nCardID);
  if (pCard == nullptr) return FALSE;
  // The value counts follow the cards in hand.
  if (pCard->nState == CARD_STATE_IN_HAND && IsGameChair(pCard->nChairNO)) {
    // The old holder's count is lowered before the record is overwritten, since the chair and
    // state are still needed here. Moving a card from chair 1's hand to chair 2's lowers one count
    // and raises the other; throwing it only lowers.
    --m_nValueCounts[pCard->nChairNO][pCard->nValue];
  }
  pCard->nChairNO = nChairNO;
  pCard->nState = nState;
  if (nState == CARD_STATE_IN_HAND && IsGameChair(nChairNO)) ++m_nValueCounts[nChairNO][pCard->nValue];
  return TRUE;
}

void CGameTable::RetireChairThrownCards(int nChairNO) {
  if (!IsGameChair(nChairNO)) return;
  GAME_INFO* pInfo = GetGameInfo();
  // This first pass changes nothing. A chair with no thrown card must not clear the table lists or
  // use up the new-trick flag.
  bool bAny = false;
  for (const CARD_RECORD& card : pInfo->cards) {
    if (card.nState == CARD_STATE_THROWN && card.nChairNO == nChairNO) {
      bAny = true;
      break;
    }
  }
  if (!bAny) return;
  // The first chair to retire cards in a new trick clears the lists of all chairs and drops the
  // flag. Chairs after it clear just their own list, so the lists build up over the trick.
  if (pInfo->bNewTrick) {
    pInfo->bNewTrick = 0;
    FillMinusOne(&pInfo->nTableCards[0][0], GAME_CHAIRS * HAND_LIST_CARDS);
  } else {
    FillMinusOne(pInfo->nTableCards[nChairNO], HAND_LIST_CARDS);
  }
  int n = 0;
  for (CARD_RECORD& card : pInfo->cards) {
    if (card.nState != CARD_STATE_THROWN || card.nChairNO != nChairNO) continue;
    card.nState = CARD_STATE_RETIRED;
    if (n < HAND_LIST_CARDS) pInfo->nTableCards[nChairNO][n++] = card.nCardID;
  }
}

// Changes states only; the table card lists and the new-trick flag are left as they are.
void CGameTable::RetireThrownCards() {
  for (CARD_RECORD& card : GetGameInfo()->cards) {
    if (card.nState == CARD_STATE_THROWN) card.nState = CARD_STATE_RETIRED;
  }
}

// Wild cards are passed over. Of equal ranks the first in deck order stays, since only a higher
// rank replaces it. Returns -1 when the chair holds no other card.
int CGameTable::GetStrongestCard(int nChairNO) {
  const int nMainValue = GetMainValue();
  int nBest = -1;
  int nBestRank = 0;
  for (const CARD_RECORD& card : GetGameInfo()->cards) {
    if (card.nState != CARD_STATE_IN_HAND || card.nChairNO != nChairNO || IsWildCard(card.nCardID)) continue;
    const int nRank = RuleCardRank(card.nCardID, nMainValue);
    if (nBest < 0 || nRank > nBestRank) {
      nBest = card.nCardID;
      nBestRank = nRank;
    }
  }
  return nBest;
}

CARD_RECORD* CGameTable::GetCard(int nCardID) {
  // Records past the smaller deck carry the id -1, so a search for -1 would otherwise match an
  // empty record.
  if (nCardID < 0) return nullptr;
  GAME_INFO* pInfo = GetGameInfo();
  for (int k = 0; k < m_nTotalCards && k < GAME_INFO_CARDS; ++k) {
    if (pInfo->cards[k].nCardID == nCardID) return &pInfo->cards[k];
  }
  return nullptr;
}

// Returns the number written and leaves the rest of the caller's array alone, so callers that show
// whole lists fill them with -1 first. The array needs room for m_nMaxHandCards ids.
int CGameTable::GetChairCards(int nChairNO, int* pnCardIDs) {
  int n = 0;
  const GAME_INFO* pInfo = GetGameInfo();
  for (int k = 0; k < m_nTotalCards && k < GAME_INFO_CARDS && n < m_nMaxHandCards; ++k) {
    const CARD_RECORD& card = pInfo->cards[k];
    if (card.nState == CARD_STATE_IN_HAND && card.nChairNO == nChairNO) pnCardIDs[n++] = card.nCardID;
  }
  return n;
}

// Keeps the same limits as GetChairCards, so the count agrees with the length of the list.
int CGameTable::GetChairCardCount(int nChairNO) {
  int n = 0;
  const GAME_INFO* pInfo = GetGameInfo();
  for (int k = 0; k < m_nTotalCards && k < GAME_INFO_CARDS && n < m_nMaxHandCards; ++k) {
    const CARD_RECORD& card = pInfo->cards[k];
    if (card.nState == CARD_STATE_IN_HAND && card.nChairNO == nChairNO) ++n;
  }
  return n;
}

void CGameTable::RetireChairHand(int nChairNO) {
  if (!ValidateChair(nChairNO)) return;
  for (CARD_RECORD& card : GetGameInfo()->cards) {
    if (card.nState != CARD_STATE_IN_HAND || card.nChairNO != nChairNO) continue;
    card.nState = CARD_STATE_RETIRED;
    // Each card leaving the hand takes its value count down with it, as in SetCardState.
    --m_nValueCounts[nChairNO][card.nValue];
  }
}
