#include "framework/app/MatchUserDetail.h"

#include <cstring>

namespace {

// Copies nBytes of the player's record at nFrom to the detail at nTo.
void CopyBytes(MATCH_USER_DETAIL& detail, size_t nTo, const MATCH_PLAYER& player, size_t nFrom, size_t nBytes) {
  std::memcpy(reinterpret_cast<BYTE*>(&detail) + nTo, reinterpret_cast<const BYTE*>(&player) + nFrom, nBytes);
}

// A text field: at most nField - 1 bytes up to its terminator, so the copy
// always ends in one.
void CopyText(MATCH_USER_DETAIL& detail, size_t nTo, const MATCH_PLAYER& player, size_t nFrom, size_t nField) {
  const auto* pText = reinterpret_cast<const char*>(&player) + nFrom;
  CopyBytes(detail, nTo, player, nFrom, strnlen(pText, nField - 1));
}

}  // namespace

MATCH_USER_DETAIL MatchDetailOf(const MATCH_PLAYER& player) {
  MATCH_USER_DETAIL detail{};
  CopyBytes(detail, 0, player, 0, 5 * sizeof(int32_t));
  CopyText(detail, 20, player, 20, 32);
  CopyText(detail, 52, player, 52, 16);
  CopyBytes(detail, 68, player, 96, 2 * sizeof(int32_t));
  CopyBytes(detail, 76, player, 264, sizeof(int32_t));
  CopyBytes(detail, 80, player, 108, 5 * sizeof(int32_t));
  CopyBytes(detail, 104, player, 184, 8 * sizeof(int32_t));
  return detail;
}
