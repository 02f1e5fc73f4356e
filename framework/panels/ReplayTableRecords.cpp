/*
 * Translates between the application's table and player structures and the fixed replay records,
 * by named field or, for runs of ints, as blocks at known byte offsets. The Make functions start
 * from a zeroed record, so reserved bytes and unset fields are zero in the image. The Restore
 * functions write into a structure the caller supplies. Texts pass through one bounded copy in
 * both directions, and no state is kept between calls.
 */
#include "framework/panels/ReplayTableRecords.h"

#include <cstring>

namespace {

// MATCH_TABLE_INFO: seven ints from byte 116 (the last is the match
// value), a 16-byte text at 144 and one of at most 84 bytes at 160.
constexpr size_t kMatchInts = 116;
constexpr size_t kMatchText144 = 144;
constexpr size_t kMatchText160 = 160;
// The seven ints take 28 bytes, so they end exactly where the text begins: 116 + 28 = 144.
static_assert(kMatchInts + sizeof(REPLAY_TABLE_EX::nMatch) == kMatchText144);
static_assert(offsetof(MATCH_TABLE_INFO, nMatchValue) == kMatchInts + 6 * 4);
// The last text runs to the end of the structure, 160 + 84 = 244, so a longer copy would write
// past it.
static_assert(kMatchText160 + REPLAY_TABLE_EX_TEXT160_MAX == sizeof(MATCH_TABLE_INFO));

// MATCH_PLAYER: five ints from byte 0, then eight from 184.
constexpr size_t kPlayerScores = 184;
static_assert(offsetof(MATCH_PLAYER, nValue184) == kPlayerScores);

// Copies the text of a source field of nSource bytes into a target field,
// cut to leave a NUL, the rest of the target zero.
void CopyTextInto(void* pTarget, size_t nTarget, const char* pSource, size_t nSource) {
  // The search stops at nSource, so a source field without a NUL is not read beyond its end.
  const size_t nText = strnlen(pSource, nSource);
  std::memset(pTarget, 0, nTarget);
  // A text of 20 bytes going into a field of 16 is cut to 15, and the last byte keeps the zero set
  // above.
  std::memcpy(pTarget, pSource, nText < nTarget ? nText : nTarget - 1);
}

// Takes the limit from the target array itself, so it follows a change of the field's size.
// Targets known only by a byte offset call CopyTextInto with an explicit size.
template <size_t N>
void CopyText(char (&target)[N], const char* pSource, size_t nSource) {
  CopyTextInto(target, N, pSource, nSource);
}

}  // namespace

REPLAY_TABLE MakeReplayTable(int32_t nRoomID, int32_t nTableNO, int32_t nChairCount, DWORD dwRoomType,
                             BOOL bSilverRoom, const REPLAY_TABLE_STATUS& status, DWORD dwRoomOptions) {
  REPLAY_TABLE t{};
  t.nRoomID = nRoomID;
  t.nTableNO = nTableNO;
  t.nChairCount = nChairCount;
  t.dwRoomType = dwRoomType;
  // Any nonzero BOOL is stored as 1.
  t.nSilverRoom = bSilverRoom ? 1 : 0;
  t.nStatus32 = status.nStatus32;
  t.nStatus52 = status.nStatus52;
  t.nStatus40 = status.nStatus40;
  t.nStatus36 = status.nStatus36;
  t.dwRoomOptions = dwRoomOptions;
  return t;
}

// Each text copy is bounded by both the source and the target field, so the two structures need
// not agree on their sizes.
REPLAY_PLAYER MakeReplayPlayer(const USER_RECORD& user) {
  REPLAY_PLAYER p{};
  REPLAY_USER_RECORD& r = p.user;
  r.nUserID = user.nUserID;
  r.dwFlags = user.dwFlags;
  r.nStatus = user.nStatus;
  r.nChairNO = user.nChairNO;
  r.nWire20 = user.nWire20;
  r.nWire24 = user.nWire24;
  r.nWire32 = user.nWire32;
  CopyText(r.szUserName, user.szUserName, sizeof user.szUserName);
  CopyText(r.szSecondName, user.szSecondName, sizeof user.szSecondName);
  r.nSilver = user.nSilver;
  r.nLevelIndex = user.nLevelIndex;
  CopyText(r.szLevelName, user.szLevelName, sizeof user.szLevelName);
  r.nScore = user.nScore;
  r.nWire96 = user.nWire96;
  r.nWin = user.nWin;
  r.nLoss = user.nLoss;
  r.nDraw = user.nDraw;
  r.nPlayed = user.nPlayed;
  r.nPlaySeconds = user.nPlaySeconds;
  return p;
}

REPLAY_TABLE_EX MakeReplayTableEx(const MATCH_TABLE_INFO& info) {
  const auto* pBytes = reinterpret_cast<const BYTE*>(&info);
  REPLAY_TABLE_EX t{};
  t.nRoomID = info.nRoomID;
  t.nTableInfoID = info.nTableInfoID;
  t.nTableNO = info.nTableNO;
  t.nPlayerCount = info.nPlayerCount;
  // Copied as one block from its byte offset; the assertions at the top tie that offset to the
  // structure's layout.
  std::memcpy(t.nMatch, pBytes + kMatchInts, sizeof t.nMatch);
  CopyText(t.szText144, reinterpret_cast<const char*>(pBytes + kMatchText144), sizeof t.szText144);
  // The source limit is 84 although the target holds 192 bytes, so at least the last 108 stay
  // zero.
  CopyText(t.szText160, reinterpret_cast<const char*>(pBytes + kMatchText160), REPLAY_TABLE_EX_TEXT160_MAX);
  return t;
}

REPLAY_PLAYER_EX MakeReplayPlayerEx(const MATCH_PLAYER& player) {
  const auto* pBytes = reinterpret_cast<const BYTE*>(&player);
  REPLAY_PLAYER_EX p{};
  std::memcpy(p.nHead, pBytes, sizeof p.nHead);
  CopyText(p.szUserName, player.szUserName, sizeof player.szUserName);
  CopyText(p.szSecondName, player.szSecondName, sizeof player.szSecondName);
  p.nDivision = player.nDivision;
  p.nDivisionPoints = player.nDivisionPoints;
  p.nInfoValue = player.nInfoValue;
  std::memcpy(p.nScores, pBytes + kPlayerScores, sizeof p.nScores);
  return p;
}

// Mirrors MakeReplayTableEx, so a field added to one belongs in the other too.
void RestoreMatchTableInfo(const REPLAY_TABLE_EX& table, MATCH_TABLE_INFO* pInfo) {
  auto* pBytes = reinterpret_cast<BYTE*>(pInfo);
  pInfo->nRoomID = table.nRoomID;
  pInfo->nTableInfoID = table.nTableInfoID;
  pInfo->nTableNO = table.nTableNO;
  pInfo->nPlayerCount = table.nPlayerCount;
  std::memcpy(pBytes + kMatchInts, table.nMatch, sizeof table.nMatch);
  CopyTextInto(pBytes + kMatchText144, sizeof table.szText144, table.szText144, sizeof table.szText144);
  // Here the limits are reversed: the record may hold up to 192 bytes of text, but only 83 and a
  // NUL fit before the end of MATCH_TABLE_INFO.
  CopyTextInto(pBytes + kMatchText160, REPLAY_TABLE_EX_TEXT160_MAX, table.szText160, sizeof table.szText160);
}

// The inverse of MakeReplayPlayerEx: the head overwrites bytes 0 to 19 and the scores bytes 184 to
// 215.
void RestoreMatchPlayer(const REPLAY_PLAYER_EX& record, MATCH_PLAYER* pPlayer) {
  auto* pBytes = reinterpret_cast<BYTE*>(pPlayer);
  std::memcpy(pBytes, record.nHead, sizeof record.nHead);
  CopyText(pPlayer->szUserName, record.szUserName, sizeof record.szUserName);
  CopyText(pPlayer->szSecondName, record.szSecondName, sizeof record.szSecondName);
  pPlayer->nDivision = record.nDivision;
  pPlayer->nDivisionPoints = record.nDivisionPoints;
  pPlayer->nInfoValue = record.nInfoValue;
  std::memcpy(pBytes + kPlayerScores, record.nScores, sizeof record.nScores);
}
