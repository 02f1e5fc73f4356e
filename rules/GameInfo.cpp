/*
 * Puts a game block into its state before a hand, zeroing it first and then setting the fields
 * whose empty value is not 0.
 */
#include "rules/GameInfo.h"

#include "rules/RuleUtil.h"

#include <cstring>

namespace {
constexpr int32_t INITIAL_THROW_WAIT = 12;  // seconds
}  // namespace

void InitGameInfo(GAME_INFO* pInfo) {
  if (pInfo == nullptr) return;
  std::memset(pInfo, 0, sizeof *pInfo);
  FillMinusOne(pInfo->header.nHandCards, HAND_LIST_CARDS);
  pInfo->lastThrow.nChairNO = -1;
  pInfo->lastThrow.nMainValue = MAIN_VALUE_DEFAULT;
  for (CHAIR_RECORD& chair : pInfo->chairs) chair.nThrowWait = INITIAL_THROW_WAIT;
  // Treats the two-dimensional array as one run of ids.
  FillMinusOne(&pInfo->nTableCards[0][0], GAME_CHAIRS * HAND_LIST_CARDS);
  pInfo->bNewTrick = 1;
}
