// CARDS_PASS: a pass, 56 bytes. A seat sends it with the chair of the last
// throw in nNextChair; AfterPass fills the turn and trick fields that the
// pass push carries to every seat. Unlike the request header, the chair
// comes before the table.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>

struct CARDS_PASS {
  int32_t nUserID;
  int32_t nRoomID;
  int32_t nChairNO;      // the passing chair
  int32_t nTableNO;
  int32_t nNextChair;    // after AfterPass: the chair whose turn follows
  int32_t bTrickOver;    // after AfterPass: 1 when every other chair passed and the trick is won
  int32_t nTrickWinner;  // after AfterPass: the chair that won the trick
  int32_t nReserved[7];
};
static_assert(sizeof(CARDS_PASS) == 56);
static_assert(offsetof(CARDS_PASS, nChairNO) == 8);
static_assert(offsetof(CARDS_PASS, nNextChair) == 16);
static_assert(offsetof(CARDS_PASS, bTrickOver) == 20);
static_assert(offsetof(CARDS_PASS, nTrickWinner) == 24);
