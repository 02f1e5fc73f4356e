// The values a card rule is built with: the seven of the table model, then
// the card parameters. The defaults are those of the card layer's local
// rule objects (eight chairs, four full decks); the game table changes the
// chair count, the deck and four of the integers it keeps for its game.
#pragma once

#include "platform/WinTypes.h"
#include "rules/CTableRuleBase.h"
#include "rules/CardFunctions.h"

struct CARD_RULE_PARAMS {
  // ---- The table model's (CTableRuleBase).
  int nRoomID = -1;
  int nTableNO = -1;
  int nLevelScale = 1;
  int nChairCount = MAX_CHAIRS;
  DWORD dwOptions = 0;
  DWORD dwOptions2 = 0;
  int nReserved = 3;
  // ---- The cards.
  int nTotalCards = CARD_ID_COUNT;  // card ids below it are valid
  int nDeckCount = 4;               // bounds the size of a bomb
  int nMaxHandCards = 64;           // the most ids a hand listing returns
  // Values the table keeps for its game and reads nowhere, the block
  // (64 bytes, copied when given) among them.
  int nParams4To7[4] = {0, 0, 0, 0};
  const BYTE* pParamBlock = nullptr;
  int nParams9To11[3] = {30, 4, 2};
  // ---- The bidding: the bids that end it at once when the highest
  // (nBidStopHigh) or the lowest (nBidStopLow) wins, and the bid when every
  // chair passed.
  int nBidStopHigh = 400;
  int nBidStopLow = 0;
  int nDefaultBid = 100;
};
