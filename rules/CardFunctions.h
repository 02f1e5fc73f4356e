// The card functions: what a card id means, and how card values are ranked.
//
// A card is a plain int, the CARD_ID: four decks of 54, ids 0 to 215, -1 for
// an empty slot. With c = id mod 54, c below 52 is suit c / 13 and value
// c mod 13 + 1 (value 1 is the 2, value 13 the ace); 52 is the small joker
// (value 14) and 53 the big joker (value 15), both of suit 5.
//
// Rule code never computes a value or a suit itself: it calls the Rule*
// functions, which forward to six callbacks held in one process-wide table.
// Every rule object's constructor installs the callbacks (a later one
// overwrites an earlier one's; all install the same functions), and
// destruction leaves them in place. Calling a card function before any rule
// object was built is a programming error: debug builds stop on an assertion;
// optimised builds answer with the standard functions below.
//
// UI thread only: the table is not locked.
#pragma once

#include "platform/WinTypes.h"

// Ids 0 to CARD_ID_COUNT - 1 exist: four decks of 54.
inline constexpr int CARD_ID_COUNT = 216;
inline constexpr int CARDS_PER_DECK = 54;
// Value counts are indexed by value 0 to 15 (index 0 stays 0).
inline constexpr int CARD_VALUE_COUNT = 16;

inline constexpr int CARD_VALUE_SMALL_JOKER = 14;
inline constexpr int CARD_VALUE_BIG_JOKER = 15;
inline constexpr int CARD_SUIT_JOKER = 5;
// Ranks above every ordinary value: the main value, then the jokers.
inline constexpr int CARD_RANK_MAIN = 20;
inline constexpr int CARD_RANK_SMALL_JOKER = 21;
inline constexpr int CARD_RANK_BIG_JOKER = 22;

// The trailing nExtra of every callback is passed through unchanged and
// ignored by the standard functions.
using CARD_VALUE_CALLBACK = int (*)(int nCardID, int nExtra);
using CARD_SUIT_CALLBACK = int (*)(int nCardID, int nExtra);
using CARD_FACE_CALLBACK = int (*)(int nCardID, int nExtra);
using CARD_POINTS_CALLBACK = int (*)(int nCardID, int nExtra);
using CARD_RANK_CALLBACK = int (*)(int nCardID, int nMainValue, int nExtra);
using VALUE_RANK_CALLBACK = int (*)(int nValue, int nMainValue, int nExtra);

// The six callbacks in the order the rule constructor takes them.
struct CARD_CALLBACKS {
  CARD_VALUE_CALLBACK pfnCardValue;
  CARD_SUIT_CALLBACK pfnCardSuit;
  CARD_FACE_CALLBACK pfnCardFace;
  CARD_POINTS_CALLBACK pfnCardPoints;
  CARD_RANK_CALLBACK pfnCardRank;
  VALUE_RANK_CALLBACK pfnValueRank;
};

// Writes all six entries of the process-wide table.
void InstallCardCallbacks(const CARD_CALLBACKS& callbacks);
BOOL AreCardCallbacksInstalled();

// The card functions, each forwarding to its installed callback.
int RuleCardValue(int nCardID, int nExtra = 0);
int RuleCardSuit(int nCardID, int nExtra = 0);
int RuleCardFace(int nCardID, int nExtra = 0);
int RuleValueRank(int nValue, int nMainValue, int nExtra = 0);
// RuleValueRank of the card's value.
int RuleCardRank(int nCardID, int nMainValue, int nExtra = 0);

// The standard callbacks, installed by every rule object of the system.
int GetCardValue(int nCardID, int nExtra = 0);
int GetCardSuit(int nCardID, int nExtra = 0);
// c mod 13 + 1 for every c, so a small joker shows 1 and a big joker 2: tell
// jokers apart by value, never by face.
int GetCardFace(int nCardID, int nExtra = 0);
// 5 for a 5, 10 for a 10 or a king, else 0.
int GetCardPoints(int nCardID, int nExtra = 0);
int GetCardRank(int nCardID, int nMainValue, int nExtra = 0);
// Jokers rank 21 and 22 whatever the main value; the main value ranks 20;
// any other value ranks as itself, so a main value of 0 or -1 changes nothing.
int GetCardRankOrder(int nValue, int nMainValue, int nExtra = 0);

// The callbacks of the game table (fifth entry RuleCardRank) and of the card
// layer's local rule objects (fifth entry GetCardRank, the same computation).
const CARD_CALLBACKS& GameTableCardCallbacks();
const CARD_CALLBACKS& CardLayerCardCallbacks();

// Adds each id, from the start up to the first negative one and at most
// nLength of them, to pnCounts[value] (CARD_VALUE_COUNT entries, zeroed by the
// caller). Returns the number counted.
int CountCardsByValue(const int* pnCardIDs, int nLength, int* pnCounts, int nExtra = 0);
