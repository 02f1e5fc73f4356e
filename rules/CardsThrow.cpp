/*
 * Turns a variable-length request into a full throw record, checking the announced card count
 * against the bytes received before copying.
 */
#include "rules/CardsThrow.h"

#include <algorithm>
#include <cstring>
#include <iterator>

BOOL ReadCardsThrow(const void* pData, int nLength, CARDS_THROW* pThrow) {
  if (pData == nullptr || pThrow == nullptr || nLength < CARDS_THROW_HEAD) return FALSE;
  int32_t nCardCount = 0;
  std::memcpy(&nCardCount, static_cast<const BYTE*>(pData) + offsetof(CARDS_THROW, unite.nCardCount),
              sizeof nCardCount);
  // Bounding the count first keeps the product below from overflowing; 5 cards then need 64 + 20 =
  // 84 bytes.
  if (nCardCount < 0 || nCardCount > UNITE_MAX_CARDS) return FALSE;
  if (nLength < CARDS_THROW_HEAD + 4 * nCardCount) return FALSE;
  const int nCopy = std::min<int>(nLength, sizeof(CARDS_THROW));
  CARDS_THROW record;
  std::memset(&record, 0, sizeof record);
  // Must precede the copy, which overwrites just the ids sent.
  std::fill(std::begin(record.unite.nCardIDs), std::end(record.unite.nCardIDs), -1);
  std::memcpy(&record, pData, static_cast<size_t>(nCopy));
  *pThrow = record;
  return TRUE;
}
