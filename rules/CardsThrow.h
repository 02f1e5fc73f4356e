// CARDS_THROW: a throw, 320 bytes. A seat sends the first
// CARDS_THROW_HEAD + 4 x nCardCount bytes as its request; the table fills
// the outcome fields and pushes the whole record to every seat.
#pragma once

#include "platform/WinTypes.h"
#include "rules/CardUnite.h"

#include <cstddef>

// The most cards one throw may hold.
inline constexpr int THROW_MAX_CARDS = 40;
// Bytes before the card ids: what a request always carries.
inline constexpr int CARDS_THROW_HEAD = 64;
// The caught-place field of a variant-B throw that ended the hand.
inline constexpr int32_t THROW_HAND_OVER_MARK = 100;

struct CARDS_THROW {
  int32_t nUserID;   // the request header: user, room, table, chair
  int32_t nRoomID;
  int32_t nTableNO;
  int32_t nChairNO;
  int32_t nReserved1;
  // In the request the sending view's seat for the chair, not read by the
  // rules; after AfterThrow the chair whose turn follows, or the thrower
  // when the hand is over.
  int32_t nNextChair;
  int32_t nPlace;        // the thrower's finishing place when the throw emptied his hand
  int32_t nReserved2;
  int32_t bCaught;       // the throw caught the previous thrower (variant A)
  int32_t nCaughtPlace;  // the caught chair's place; THROW_HAND_OVER_MARK in variant B at the end
  int32_t nReserved3[2];
  CARD_UNITE unite;      // at most THROW_MAX_CARDS cards
};
static_assert(sizeof(CARDS_THROW) == 320);
static_assert(offsetof(CARDS_THROW, nChairNO) == 12);
static_assert(offsetof(CARDS_THROW, nNextChair) == 20);
static_assert(offsetof(CARDS_THROW, nPlace) == 24);
static_assert(offsetof(CARDS_THROW, bCaught) == 32);
static_assert(offsetof(CARDS_THROW, nCaughtPlace) == 36);
static_assert(offsetof(CARDS_THROW, unite) == 48);
static_assert(offsetof(CARDS_THROW, unite) + offsetof(CARD_UNITE, nCardCount) == 60);
static_assert(offsetof(CARDS_THROW, unite) + offsetof(CARD_UNITE, nCardIDs) == CARDS_THROW_HEAD);

// Reads a throw request of nLength bytes. The card ids that were not sent
// are -1. FALSE when the data is shorter than its head or than the card
// count it announces, or the count lies outside 0 to 64.
BOOL ReadCardsThrow(const void* pData, int nLength, CARDS_THROW* pThrow);
