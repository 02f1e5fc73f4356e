// CGameTable: the rules of this game, a five-seat climbing game with four
// decks, some low cards removed, and two rule variants that the room
// chooses. A throw is one same-face group: any number of cards of one face,
// with the jokers, the 2s and, in rule variant B, the special card (card 214,
// the fourth deck's small joker) joining as fillers.
//
// The table keeps its per-hand state in one game-info block (GAME_INFO):
// the card records, the last throw, the finishing order and the turn
// records, from which it fills the records that go to the seats. It deals
// the deck of its variant, validates and applies throws and passes, catches
// a chair left with one card (variant A), finds the end of a hand for the
// hand's game type and scores it. The roles and the game type come from the
// pre-play phases that the game's classes run (SetGameRoles).
//
// The game's views build a short local table for every check: they set its
// main value to 1, give it the room's type flags (SetRoomTypeFlags) and the
// special card from the table header. UI thread only.
#pragma once

#include "rules/CCardRule.h"
#include "rules/GameInfo.h"
#include "rules/GameTableConfig.h"
#include "rules/GameTableResult.h"

#include <memory>
#include <string>

// The game's decks: card ids still run over all four decks (0 to 215); the
// variants leave low cards out of the deal.
inline constexpr int GAME_TABLE_CARDS = 205;
inline constexpr int GAME_TABLE_DECKS = 4;
inline constexpr int RULE_A_DECK_CARDS = 205;
inline constexpr int RULE_B_DECK_CARDS = 165;
inline constexpr int RULE_A_CARDS_PER_CHAIR = 41;
inline constexpr int RULE_B_CARDS_PER_CHAIR = 33;
inline constexpr int RULE_B_SPECIAL_CARD = 214;

// Bit of the room's type flags, which the table reads from chair 0's user
// flags: the room plays variant B.
inline constexpr DWORD ROOM_TYPE_RULE_B = 0x10;

// Game types (m_nGameType): the emperor and his guard against three rebels,
// or the emperor alone against four. The stake of the first of each pair is
// double: the rebels' place points doubled; 48/12 against 24/6 (half of each
// in variant B).
inline constexpr int GAME_TYPE_NONE = 0;  // not decided yet: no hand end, no scores
inline constexpr int GAME_TYPE_GUARDED_DOUBLE = 1;
inline constexpr int GAME_TYPE_GUARDED = 2;
inline constexpr int GAME_TYPE_ALONE_DOUBLE = 3;
inline constexpr int GAME_TYPE_ALONE = 4;
constexpr bool IsGuardedGame(int nGameType) {
  return nGameType == GAME_TYPE_GUARDED_DOUBLE || nGameType == GAME_TYPE_GUARDED;
}
constexpr bool IsAloneGame(int nGameType) {
  return nGameType == GAME_TYPE_ALONE_DOUBLE || nGameType == GAME_TYPE_ALONE;
}

// The hand's result (m_nResult), written by the end-of-hand test: none
// before the end, then 0 or 1 as each game type decides (the receivers of
// the result record read it).
inline constexpr int HAND_RESULT_NONE = -1;

// Who won the hand (m_nOutcome), written by the score computation.
inline constexpr int OUTCOME_DRAW = 0;
inline constexpr int OUTCOME_EMPEROR_SIDE = 1;
inline constexpr int OUTCOME_OTHER_SIDE = 2;

// Roles of the chairs.
inline constexpr int ROLE_NONE = 0;
inline constexpr int ROLE_EMPEROR = 1;
inline constexpr int ROLE_GUARD = 2;
inline constexpr int ROLE_REBEL = 3;
inline constexpr int ROLE_OWNER_GIVEN = 4;   // becomes a rebel when the chair finishes
inline constexpr int ROLE_EMPEROR_ALONE = 5; // the emperor is his own guard

class CGameTable : public CCardRule {
 public:
  // A table of the room and table numbers; the game and its views pass none
  // (-1), the stand-in server its own.
  explicit CGameTable(int nRoomID = -1, int nTableNO = -1);
  ~CGameTable() override;

  // ---- Variants. Exactly one holds.
  BOOL IsRuleA() const;
  BOOL IsRuleB() const;
  // The room's type flags, which the table's owner keeps in chair 0's user
  // flags; the views' local tables get them here.
  void SetRoomTypeFlags(DWORD dwFlags) { SetChairUserFlags(0, dwFlags); }

  // ---- Cards. Jokers and the special card are wild. Applied to a value the
  // same test never holds for 0 to 15, so no value is wild.
  BOOL IsWildCard(int nCardID) override;
  BOOL IsWildValue(int nValue) override;
  // Kept in the game-info block's last-throw record; 1 (the 2s rank above
  // the aces) after a reset.
  int GetMainValue() override;
  void SetMainValue(int nValue) override;
  // The special card: 214 in rule variant B, -1 (none) in variant A, set at
  // the deal. The views set the guard card chosen at the crowning.
  int GetSpecialCard() const { return m_nSpecialCard; }
  void SetSpecialCard(int nCardID) { m_nSpecialCard = nCardID; }

  // ---- Combinations. Does group next beat group prev. Every card of prev
  // must be beaten by a card of next and every card of next used: a normal
  // card by a higher face, a joker or a 2; a 2 by a joker; a small joker by a
  // big one; in variant A a big joker by three 2s. Variant B lets the special
  // card beat a 2 or a normal card, demands equal counts, and lets nothing
  // beat a big joker. Ranks are taken with the main value 1 whatever the
  // stored one is.
  BOOL IsBiggerUnite(const CARD_UNITE& prev, const CARD_UNITE& next) override;

  // ---- Analysis. The number of ids >= 0.
  int GetCardCount(const int* pnCardIDs, int nLength) override;
  using CCardRule::GetUniteDetails;
  // Analyses a 64-entry selection into one same-face group when nTypeMask has
  // UNITE_PAIR (no other bit has an effect). bLeading: no throw lies on the
  // table, so the 2s may not join another face. TRUE when details hold a
  // reading afterwards.
  BOOL GetUniteDetails(int nChairNO, const int* pnCardIDs, UNITE_DETAILS& details, int nTypeMask, BOOL bLeading);
  // Value counts of a 64-entry selection, the special card left out; returns
  // the number of valid ids (0 to 215), the special card included.
  int CountHandValues(const int* pnCardIDs, int* pnCounts);

  // ---- Searches. The pair may be any other value, even one without a card,
  // while two wild cards remain for it.
  BOOL FindTripleAndPairValues(const int* pnCounts, int nSize, int nTripleSize, int nPairSize, int nWild, int nBeat,
                               int& nTripleValue, int& nPairValue) override;

  // ---- Table state and deal.
  void Reset(BOOL bAll) override;
  void ResetRound() override;
  BOOL IsGameMessageId(int nMessageID) const override;
  void CreateGameInfo() override;
  GAME_INFO* GetGameInfo();
  LAST_THROW* GetLastThrow();
  CHAIR_RECORD* GetChairRecord(int nChairNO);  // null outside chairs 0 to 4
  void DealCards() override;
  int CalcBanker() override;
  int CalcNextBanker(const GAME_RESULT* pResult, int nSize) override;
  // The variant's deck size and the cards each chair is dealt.
  int GetDeckSize() const;
  int GetCardsPerChair() const;
  // Every deck position (id mod 54) occurs m_nDeckCount times among the
  // records; never for the game's decks.
  virtual BOOL IsFullDeck();
  // Value v is missing from some chair's hand after the deal.
  BOOL IsValueMissing(int nValue) const;
  // The hands as dealt: 64 ids of the chair, -1 padded; null before a deal
  // or outside chairs 0 to 4.
  const int* GetInitialHand(int nChairNO) const;

  // ---- Card operations on the card records.
  int DealCardToChair(int nChairNO) override;
  BOOL MoveCard(int nFromChairNO, int nToChairNO, int nCardID) override;
  BOOL SetCardState(int nCardID, int nChairNO, int nState) override;
  void RetireChairThrownCards(int nChairNO) override;
  void RetireThrownCards() override;
  int GetStrongestCard(int nChairNO) override;
  CARD_RECORD* GetCard(int nCardID) override;
  int GetChairCards(int nChairNO, int* pnCardIDs) override;
  int GetChairCardCount(int nChairNO) override;
  // Every card of the chair's hand is played out.
  void RetireChairHand(int nChairNO);

  // ---- Throws and passes.
  BOOL ValidatePass(const CARDS_PASS& pass) override;
  // The checks in their fixed order; each refusal writes its line to the
  // log. The table is not touched.
  BOOL ValidateThrow(const CARDS_THROW& cardsThrow) override;
  int ApplyThrow(CARDS_THROW& cardsThrow) override;
  int AccountChairTime(int nChairNO) override;
  void ApplyPass(CARDS_PASS& pass) override;
  BOOL AfterThrow(CARDS_THROW& cardsThrow) override;
  BOOL AfterPass(CARDS_PASS& pass) override;

  // ---- Roles, end of hand and scores.
  // The outcome of the pre-play phases: the emperor, his guard (the emperor
  // himself when he plays alone) and the game type.
  void SetGameRoles(int nEmperorChair, int nGuardChair, int nGameType);
  // A role the table's owner gives a chair (ROLE_OWNER_GIVEN among them).
  void SetChairRole(int nChairNO, int nRole);
  BOOL IsHandOver();
  void FinishRemaining(BOOL bSkipEmperor);
  static int GetPlacePoints(int nPlace);
  // Both chairs are the emperor and the guard, or neither is.
  BOOL IsSameSide(int nChairA, int nChairB) const;
  virtual int FindChairByPlace(int nPlace) const;
  int CalcGameResult(const GAME_RESULT* pResult, int nSize, int nChairNO, BYTE* pGameData) override;
  void UpdatePlayerScores(GAME_RESULT* pResult, int nSize) override;
  int CalcChairScores(const GAME_RESULT* pResult, int nSize, int* pScoreChanges, int* pDepositChanges) override;
  int GetActingChair(int nChairNO, int nSeconds) const override;
  BOOL IsLeaveBlocked() const override;
  BOOL CanStandUp() const override;
  DWORD OnGameRunning() override;

  // ---- Records.
  int GetTableConfigSize() const override;
  int GetTableStatusSize() const override;
  int GetGameStartSize() const override;
  int GetGameResultSize() const override;
  BOOL FillTableHeader(void* pBuffer, int nSize) override;
  BOOL FillTableStatus(void* pBuffer, int nSize, int nViewer, BOOL bHideAll) override;
  BOOL FillGameStart(void* pBuffer, int nSize, int nChairNO, BOOL bNoCards) override;
  BOOL FillTableConfig(void* pBuffer, int nSize) override;
  BOOL FillGameResult(GAME_RESULT* pResult, int nSize, int nChairNO) override;
  void FillNextBaseDeposit(GAME_RESULT* pResult, int nSize, int nChairNO) override;

  // ---- Settings of the room, read from the settings file at every use.
  // "VeLtSvr.ini" in the executable's folder.
  static std::string GetIniPath();
  int ReadLeastBout();
  int ReadKickOffTimeEnter();
  int ReadKickOffTimeStart();
  BOOL IsDoubleScoreRoom();
  int ReadDoubleScore();

  // ---- Plain accessors.
  int GetEmperorChair() const { return m_nEmperorChair; }
  int GetGuardChair() const { return m_nGuardChair; }
  int GetGameType() const { return m_nGameType; }
  int GetRole(int nChairNO) const;
  int GetPlace(int nChairNO) const;
  BOOL IsCaught(int nChairNO) const;
  int GetCatcher(int nChairNO) const;  // -1 when not caught
  int GetResult() const { return m_nResult; }
  int GetOutcome() const { return m_nOutcome; }
  int GetWinStreak(int nChairNO) const;
  int GetScoreHistory(int nChairNO, int nBout) const;
  int GetScoreTotal(int nChairNO) const;
  int GetThrowWait() const { return m_nThrowWait; }
  int GetBaseThrowWait() const { return m_nBaseThrowWait; }
  int GetFirstThrowWait() const { return m_nFirstThrowWait; }
  int GetCallWait() const { return m_nCallWait; }
  int GetLeastBout() const { return m_nLeastBout; }
  int GetThrowCount() const { return m_nThrowCount; }
  int GetLastThrowCount() const { return m_nLastThrowCount; }
  int GetPrevThrower() const { return m_nPrevThrower; }

 protected:
  // Every id of the four decks: the deck leaves out low cards, not ids.
  BOOL IsValidCardID(int nCardID) override { return nCardID >= 0 && nCardID < CARD_ID_COUNT ? TRUE : FALSE; }
  BOOL AddSameFaceGroup(const int* pnCardIDs, int nCount, UNITE_DETAILS& details, BOOL bLeading);

 private:
  // Variant A: a caught chair and who caught it.
  struct CAUGHT_PAIR {
    int bCaught;
    int nCatcher;
  };
  // Writes the table's own values into the block's header area, where the
  // deal, the result and the seats read them.
  void WriteBlockHeader();
  // A chair of the game's five.
  static bool IsGameChair(int nChairNO) { return nChairNO >= 0 && nChairNO < GAME_CHAIRS; }
  int ReadRoomSetting(const char* pszSection, int nDefault);
  // Gives a chair its finishing place, in the block and the members.
  void SetPlace(int nChairNO, int nPlace);
  int CountFinished() const;
  int CountCaught() const;
  // A role the owner gave becomes a rebel's when the chair finishes, unless
  // the chair is emperor and guard at once.
  void SettleOwnerRole(int nChairNO);
  // Moves the turn on past chairs without cards, at most once around.
  void SkipEmptyChairs();
  void LogEmptyChair(int nChairNO);
  // The variant-A and variant-B hand-end tests and scores.
  void CalcScoresA(int* pnScores);
  void CalcScoresB(int* pnScores);

 protected:
  std::unique_ptr<GAME_INFO> m_pGameInfo;
  std::unique_ptr<int[]> m_pInitialHands;  // GAME_CHAIRS x HAND_LIST_CARDS ids

  int m_nThrowWait = 12;
  int m_nBaseThrowWait = 12;
  int m_nFirstThrowWait = 20;
  int m_nCallWait = 10;
  int m_nSpecialCard = -1;
  int m_nEmperorChair = -1;
  int m_nGuardChair = -1;
  int m_nGameType = GAME_TYPE_NONE;
  int m_nRoles[GAME_CHAIRS] = {};
  int m_nPlaces[GAME_CHAIRS] = {};
  CAUGHT_PAIR m_Caught[GAME_CHAIRS] = {};
  int m_nResult = HAND_RESULT_NONE;
  int m_nOutcome = OUTCOME_DRAW;
  int m_nLastThrowCount = 0;
  int m_nPrevThrower = -1;
  int m_nThrowCount = 0;
  int m_nMissingValues[CARD_VALUE_COUNT] = {};
  int m_nScoreHistory[MAX_CHAIRS][SCORE_HISTORY_BOUTS] = {};
  int m_nScoreTotals[MAX_CHAIRS] = {};
  int m_nWinStreaks[GAME_CHAIRS] = {};
  // The hand's entries of the game result, as the score computation leaves them.
  int m_nRoleEntries[GAME_CHAIRS] = {};
  int m_bCaughtEntries[GAME_CHAIRS] = {};
  int m_nMarks[GAME_CHAIRS] = {};
  int m_nMultiplier = 1;
  int m_nLeastBout = 0;
};
