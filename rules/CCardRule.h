// CCardRule: the card rules of multi-deck climbing games, between the table
// model CTableRuleBase and the game's own CGameTable. It holds what a card id
// means for a table (which ids are valid, how many decks, which cards are
// wild, the main value), the per-chair count of the cards in hand by value,
// the card operations of a table (deal, move, state, hands, throws, passes)
// with defaults that a game's rule class fills with its card records, the
// bidding for the banker and the start of play, the combination records and
// their comparison, the analysis of a selection into every combination it
// can stand for, and the searches that find, in a hand, the weakest
// combination of a type that beats a given one (the card views' hints and
// automatic play).
//
// Every operation is virtual so that a game's rule class overrides what its
// game plays differently, calling the base where it agrees.
//
// Rule objects are plain objects of the UI thread: the views build short-lived
// local ones for each check, the game keeps long-lived ones. Constructing one
// installs the process-wide card callbacks (rules/CardFunctions.h).
#pragma once

#include "platform/WinTypes.h"
#include "rules/BidRecord.h"
#include "rules/CTableRuleBase.h"
#include "rules/CardFunctions.h"
#include "rules/CardRecord.h"
#include "rules/CardRuleParams.h"
#include "rules/CardUnite.h"
#include "rules/CardsPass.h"
#include "rules/CardsThrow.h"
#include "rules/UniteDetails.h"

// Bit of the table options word: wild cards are counted apart from the
// values when a selection is counted. No table of this system sets it.
inline constexpr DWORD RULE_OPTION_COUNT_WILD_APART = 0x1;
// Bidding: the options word says when the bidding ends and who wins it.
inline constexpr DWORD RULE_OPTION_BID_ROUND = 0x100000;  // over once every chair has bid
inline constexpr DWORD RULE_OPTION_BID_LOWEST = 0x200000; // the lowest bid wins

inline constexpr int BID_LIST_MAX = 32;

class CCardRule : public CTableRuleBase {
 public:
  // Installs the callbacks as the process-wide card functions.
  CCardRule(const CARD_RULE_PARAMS& params, const CARD_CALLBACKS& callbacks);
  ~CCardRule() override;

  // ---- Table state.
  void Reset(BOOL bAll) override;
  // The ids of the card-game messages the table handles.
  virtual BOOL IsGameMessageId(int nMessageID) const;
  // The header of the table records; nothing in this class.
  virtual BOOL FillTableHeader(void* pBuffer, int nSize);
  // The defaults of the card operations: a table without card records deals
  // nothing, knows no card and moves every card.
  virtual int DealCardToChair(int nChairNO);
  virtual BOOL MoveCard(int nFromChairNO, int nToChairNO, int nCardID);
  virtual BOOL SetCardState(int nCardID, int nChairNO, int nState);
  virtual void RetireChairThrownCards(int nChairNO);
  virtual void RetireThrownCards();
  virtual int GetStrongestCard(int nChairNO);
  virtual CARD_RECORD* GetCard(int nCardID);
  // The ids of the chair's cards in hand, at most m_nMaxHandCards of them
  // into pnCardIDs (which holds that many).
  virtual int GetChairCards(int nChairNO, int* pnCardIDs);
  // Every id of the list other than -1 is a card in the chair's hand, and no
  // id comes twice.
  virtual BOOL IsCardInHand(int nChairNO, const int* pnCardIDs, int nLength);
  virtual BOOL ValidatePass(const CARDS_PASS& pass);
  virtual BOOL ValidateThrow(const CARDS_THROW& cardsThrow);
  virtual int ApplyThrow(CARDS_THROW& cardsThrow);
  virtual int AccountChairTime(int nChairNO);
  virtual void ApplyPass(CARDS_PASS& pass);
  // TRUE when the throw ended the hand.
  virtual BOOL AfterThrow(CARDS_THROW& cardsThrow);
  virtual BOOL AfterPass(CARDS_PASS& pass);
  virtual int GetChairCardCount(int nChairNO);
  // The chair two turns on.
  virtual int GetPartnerChair(int nChairNO);
  // One bid; ends the bidding with a banker when the bid or the round says so.
  virtual BOOL ApplyBid(const BID_RECORD& bid);
  // Leaves the pre-play phase: the banker leads.
  virtual BOOL StartPlay();
  virtual BOOL OnPlayStarted();

  // ---- Table records and game flow.
  int GetTableConfigSize() const override;
  int GetGameResultSize() const override;
  BOOL FillTableStatus(void* pBuffer, int nSize, int nViewer, BOOL bHideAll) override;
  BOOL FillGameStart(void* pBuffer, int nSize, int nChairNO, BOOL bNoCards) override;
  // A random chair in the first bout, then the banker stays.
  int CalcBanker() override;
  int CalcNextBanker(const GAME_RESULT* pResult, int nSize) override;
  DWORD OnGameRunning() override;
  DWORD OnGameStopped() override;

  int GetCurrentBid() const { return m_nCurrentBid; }
  int GetBidCount() const { return m_nBidCount; }
  int GetTotalCards() const { return m_nTotalCards; }
  DWORD GetOptions() const { return m_dwOptions; }
  void SetOptions(DWORD dwOptions) { m_dwOptions = dwOptions; }

  // ---- Cards.
  virtual BOOL IsWildCard(int nCardID);
  virtual BOOL IsWildValue(int nValue);
  // The value that ranks above the ace (CARD_RANK_MAIN); this class keeps
  // none: 0, and setting it does nothing.
  virtual int GetMainValue();
  virtual void SetMainValue(int nValue);

  // ---- Combinations and their comparison.
  // Does next beat prev: prev's type must be in next's mask; a different type
  // then wins, the same type wins on a higher unsigned value.
  virtual BOOL IsBiggerUnite(const CARD_UNITE& prev, const CARD_UNITE& next);
  // Reduces an analysis to its strongest reading, for a chair that leads.
  // Always TRUE.
  virtual BOOL SelectBestUnite(UNITE_DETAILS& details);
  // Reduces an analysis to a reading that beats prev; FALSE, and details as
  // they were, when none does. Each reading chosen must beat the one chosen
  // before it, so the answer is the top of a rising chain, not necessarily
  // the weakest reading that beats prev.
  virtual BOOL SelectUniteToBeat(const CARD_UNITE& prev, UNITE_DETAILS& details);

  // ---- Analysis of a selection.
  // The number of valid ids (0 <= id < total cards).
  virtual int GetCardCount(const int* pnCardIDs, int nLength);
  // Adds the valid ids to pnCounts (nSize entries, zeroed by the caller) and
  // returns how many there were. nWild gets the number set apart as wild.
  virtual int CountCardValues(const int* pnCardIDs, int nLength, int* pnCounts, int nSize, int& nWild);
  // Records in details every reading, among the types of nTypeMask, that
  // uses all valid cards of the selection (chair unused). TRUE when at least
  // one was recorded.
  virtual BOOL GetUniteDetails(int nChairNO, const int* pnCardIDs, int nLength, UNITE_DETAILS& details,
                               int nTypeMask);
  // One per type: (selection, its valid-card count, details) -> recorded.
  virtual BOOL AddSingle(const int* pnCardIDs, int nLength, int nCount, UNITE_DETAILS& details);
  virtual BOOL AddPair(const int* pnCardIDs, int nLength, int nCount, UNITE_DETAILS& details);
  virtual BOOL AddTriple(const int* pnCardIDs, int nLength, int nCount, UNITE_DETAILS& details);
  virtual BOOL AddTripleWithPair(const int* pnCardIDs, int nLength, int nCount, UNITE_DETAILS& details);
  virtual BOOL AddStraight(const int* pnCardIDs, int nLength, int nCount, UNITE_DETAILS& details);
  virtual BOOL AddPairStraight(const int* pnCardIDs, int nLength, int nCount, UNITE_DETAILS& details);
  virtual BOOL AddTripleStraight(const int* pnCardIDs, int nLength, int nCount, UNITE_DETAILS& details);
  virtual BOOL AddTripleStraightWithPairs(const int* pnCardIDs, int nLength, int nCount,
                                          UNITE_DETAILS& details);
  virtual BOOL AddBomb(const int* pnCardIDs, int nLength, int nCount, UNITE_DETAILS& details);
  virtual BOOL AddStraightFlush(const int* pnCardIDs, int nLength, int nCount, UNITE_DETAILS& details);
  virtual BOOL AddBigBomb(const int* pnCardIDs, int nLength, int nCount, UNITE_DETAILS& details);
  virtual BOOL AddFourKings(const int* pnCardIDs, int nLength, int nCount, UNITE_DETAILS& details);
  virtual BOOL AddFreeUnite(const int* pnCardIDs, int nLength, int nCount, UNITE_DETAILS& details);

  // ---- Value searches over value counts (nSize entries, at most
  // CARD_VALUE_COUNT are read). rank(v) is RuleValueRank(v, GetMainValue()).
  // Each answers a value, or -1 when none qualifies; on equal ranks the lower
  // value wins.
  //
  // The value with counts[v] > 0, counts[v] + nWild >= nNeed and
  // rank(v) + bonus > nBeat of the smallest rank; bonus is 10000 (nNeed - 4)
  // for more than four cards, as a bomb's value has it.
  virtual int FindWeakestValue(const int* pnCounts, int nSize, int nNeed, int nWild, int nBeat);
  // The value with counts[v] > 0 and counts[v] + nWild >= nNeed of the
  // largest rank.
  virtual int FindStrongestValue(const int* pnCounts, int nSize, int nNeed, int nWild);
  // The value with counts[v] > 0 and rank(v) > nBeat of the smallest rank.
  virtual int FindValueAbove(const int* pnCounts, int nSize, int nBeat);
  // FindStrongestValue, then takes nNeed cards of it from the counts, the
  // missing ones from nWild.
  virtual int TakeStrongestValue(int* pnCounts, int nSize, int nNeed, int& nWild);
  // Two different values, nTripleSize cards of one and nPairSize of the other
  // (wild cards fill the triple first, then the pair), whose
  // rank(triple) x 10000 + rank(pair) is above nBeat and smallest.
  virtual BOOL FindTripleAndPairValues(const int* pnCounts, int nSize, int nTripleSize, int nPairSize,
                                       int nWild, int nBeat, int& nTripleValue, int& nPairValue);
  // The number of cards counted under wild values other than nExcept.
  virtual int SumWildCounts(const int* pnCounts, int nSize, int nExcept);

  // Appends to pnDst, from its first -1 on, up to nCount cards of pnSrc of
  // the value (and of the suit, unless nSuit is -1) that are not wild, in
  // the order of pnSrc, replacing each taken entry of pnSrc with -1; when too
  // few are found, any wild cards of pnSrc make up the number. When all
  // nCount were taken they are sorted by id. Returns the number taken.
  virtual int TakeCardsOfValue(int* pnDst, int nDstLength, int* pnSrc, int nSrcLength, int nValue, int nCount,
                               int nSuit);

  // ---- Combination searches. unite is both the combination to beat (a
  // zeroed record beats nothing) and, on success, the combination found,
  // whose cards are taken from a private copy of the id list. On failure
  // unite is left as it was. The counts and nWild describe the same ids.
  virtual BOOL FindSingle(const int* pnCardIDs, int nLength, CARD_UNITE& unite);
  virtual BOOL FindPair(const int* pnCardIDs, int nLength, const int* pnCounts, int nSize, int nWild,
                        CARD_UNITE& unite);
  virtual BOOL FindTriple(const int* pnCardIDs, int nLength, const int* pnCounts, int nSize, int nWild,
                          CARD_UNITE& unite);
  // Exactly nCount cards, or with 0 the smallest size from four that exists.
  virtual BOOL FindBomb(const int* pnCardIDs, int nLength, const int* pnCounts, int nSize, int nWild,
                        int nCount, CARD_UNITE& unite);
  // Exactly nCount cards, or with 0 the smallest size from six to ten.
  virtual BOOL FindBigBomb(const int* pnCardIDs, int nLength, const int* pnCounts, int nSize, int nWild,
                           int nCount, CARD_UNITE& unite);
  virtual BOOL FindTripleWithPair(const int* pnCardIDs, int nLength, const int* pnCounts, int nSize, int nWild,
                                  CARD_UNITE& unite);
  // nCount must be 5. A straight to beat must have nCount cards.
  virtual BOOL FindStraight(const int* pnCardIDs, int nLength, const int* pnCounts, int nSize, int nWild,
                            int nCount, CARD_UNITE& unite);
  // nSteps (k >= 2) pairs, triples, or triples and pairs in a row.
  virtual BOOL FindPairStraight(const int* pnCardIDs, int nLength, const int* pnCounts, int nSize, int nWild,
                                int nSteps, CARD_UNITE& unite);
  virtual BOOL FindTripleStraight(const int* pnCardIDs, int nLength, const int* pnCounts, int nSize, int nWild,
                                  int nSteps, CARD_UNITE& unite);
  virtual BOOL FindTripleStraightWithPairs(const int* pnCardIDs, int nLength, const int* pnCounts, int nSize,
                                           int nWild, int nSteps, CARD_UNITE& unite);
  // nCount cards in a row of one suit, read from the id list.
  virtual BOOL FindStraightFlush(const int* pnCardIDs, int nLength, const int* pnCounts, int nSize, int nWild,
                                 int nCount, CARD_UNITE& unite);
  // Exactly two small and two big jokers.
  virtual BOOL FindFourKings(const int* pnCardIDs, int nLength, const int* pnCounts, int nSize, int nWild,
                             CARD_UNITE& unite);

 protected:
  // Whether an id is a card of this rule: below the total number of cards.
  virtual BOOL IsValidCardID(int nCardID) { return nCardID >= 0 && nCardID < m_nTotalCards ? TRUE : FALSE; }
  // FindTripleAndPairValues; with bPairFromWild the pair may be any other
  // value, even one without a card, while two wild cards remain for it.
  BOOL FindTripleAndPairValuesFrom(const int* pnCounts, int nSize, int nTripleSize, int nPairSize, int nWild,
                                   int nBeat, BOOL bPairFromWild, int& nTripleValue, int& nPairValue);

 private:
  // Straights, pair straights and triple straights: nSteps values in a row
  // with nPerValue cards each.
  BOOL FindRun(const int* pnCardIDs, int nLength, const int* pnCounts, int nSize, int nWild, int nType,
               int nPerValue, int nSteps, CARD_UNITE& unite);
  // The frame of the add operations that read value counts: refusals, the
  // counts, the next record zeroed, then the search, repeated when asked.
  template <typename Search>
  BOOL AddCounted(const int* pnCardIDs, int nLength, UNITE_DETAILS& details, BOOL bRepeat, Search search);

  // A bid as the bid list keeps it; the four last integers stay 0.
  struct BID_ENTRY {
    int32_t nChairNO;
    int32_t bPassed;
    int32_t nBid;
    int32_t nReserved[4];
  };
  // Ends the bidding from the bids of the first round, when every chair has
  // bid: the last of the best bids wins, or the default when all passed.
  void EndBidRound(BOOL bLowest);

 protected:
  // The cards of each chair's hand by value; a game keeps them equal to its
  // card records in hand.
  int m_nValueCounts[MAX_CHAIRS][CARD_VALUE_COUNT] = {};
  int m_nTotalCards;
  int m_nDeckCount;
  int m_nMaxHandCards;

 private:
  int m_nParams4To7[4];
  BYTE m_ParamBlock[64] = {};
  int m_nParams9To11[3];
  int m_nBidStopHigh;
  int m_nBidStopLow;
  int m_nDefaultBid;
  int m_nCurrentBid = 0;
  BID_ENTRY m_Bids[BID_LIST_MAX] = {};
  int m_nBidCount = 0;
};
