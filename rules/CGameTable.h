// CGameTable: the rules of this game, a five-seat climbing game with four
// decks. A throw is one same-face group: any number of cards of one face,
// with the jokers, the 2s and, in rule variant B, the special card (card 214,
// the fourth deck's small joker) joining as fillers. The class analyses a
// selection into that group and compares two groups card by card; the rest
// of the generic card rules it inherits unchanged, save that its jokers and
// special card are wild.
//
// The game keeps long-lived table objects; the game's views build a short
// local one for every check, set its main value to 1 and give it the special
// card from the table header. UI thread only.
#pragma once

#include "rules/CCardRule.h"

// The game's deck: 205 cards dealt in variant A. Ids still run over all four
// decks (0 to 215), so this is how many cards are dealt, not the id range.
inline constexpr int GAME_TABLE_CARDS = 205;
inline constexpr int GAME_TABLE_DECKS = 4;

class CGameTable : public CCardRule {
 public:
  CGameTable();
  ~CGameTable() override = default;

  // ---- Cards. Jokers and the special card are wild. Applied to a value the
  // same test never holds for 0 to 15, so no value is wild.
  BOOL IsWildCard(int nCardID) override;
  BOOL IsWildValue(int nValue) override;
  // Starts at 1 (the 2s rank above the aces).
  int GetMainValue() override;
  void SetMainValue(int nValue) override;
  // The special card: 214 in rule variant B, -1 (none) in variant A.
  int GetSpecialCard() const { return m_nSpecialCard; }
  void SetSpecialCard(int nCardID) { m_nSpecialCard = nCardID; }

  // ---- Combinations. Does group next beat group prev. Every card of prev
  // must be beaten by a card of next and every card of next used: a normal
  // card by a higher face, a joker or a 2; a 2 by a joker; a small joker by a
  // big one; in variant A a big joker by three 2s. Variant B (a table with a
  // special card) lets the special card beat a 2 or a normal card, demands
  // equal counts, and lets nothing beat a big joker. Ranks are taken with the
  // main value 1 whatever the stored one is.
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

 protected:
  // Every id of the four decks: the deck leaves out low cards, not ids.
  BOOL IsValidCardID(int nCardID) override { return nCardID >= 0 && nCardID < CARD_ID_COUNT ? TRUE : FALSE; }
  BOOL AddSameFaceGroup(const int* pnCardIDs, int nCount, UNITE_DETAILS& details, BOOL bLeading);

  int m_nSpecialCard = -1;
  int m_nMainValue = 1;
};
