/*
 * Checks, byte by byte, that user and match records are copied into replay records and back at the
 * right offsets. Each test fills a source with patterned bytes, ends its texts, converts it and
 * compares listed spans. Bytes outside those spans are checked for zero or for their old value.
 */
#include "framework/panels/ReplayTableRecords.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Every byte of the source record different, texts terminated.
template <typename T>
T Patterned() {
  T record;
  auto* p = reinterpret_cast<BYTE*>(&record);
  // Setting the low bit makes each byte nonzero (1, 9, 15, 23 and so on), so a text has no end
  // until a test writes one, and a zero in the result did not come from the pattern.
  for (size_t i = 0; i < sizeof record; ++i) p[i] = static_cast<BYTE>(i * 7 + 1) | 1;
  return record;
}

struct Span {
  size_t nReplay, nSource, nWidth;
};

template <typename R, typename S>
void ExpectCopied(const R& replay, const S& source, std::initializer_list<Span> spans) {
  const auto* pR = reinterpret_cast<const BYTE*>(&replay);
  const auto* pS = reinterpret_cast<const BYTE*>(&source);
  for (const Span& s : spans) {
    EXPECT_EQ(0, std::memcmp(pR + s.nReplay, pS + s.nSource, s.nWidth)) << s.nReplay << " <- " << s.nSource;
  }
}

TEST(ReplayTableRecords, PlayerOfAnOrdinaryTableTakesItsUserRecordFields) {
  USER_RECORD user = Patterned<USER_RECORD>();
  user.szUserName[31] = user.szSecondName[15] = user.szLevelName[15] = '\0';
  const REPLAY_PLAYER p = MakeReplayPlayer(user);
  // The replay offsets run back to back from 0 to 127, while the source offsets skip about: replay
  // bytes 12 to 15 come from source 144.
  ExpectCopied(p, user, {{0, 0, 12}, {12, 144, 4}, {16, 68, 12}, {28, 20, 32}, {60, 52, 16}, {76, 80, 8},
                         {84, 88, 16}, {100, 104, 4}, {104, 112, 4}, {108, 120, 20}});
  const BYTE zero[64] = {};
  EXPECT_EQ(0, std::memcmp(p.reserved128, zero, sizeof zero));
}

TEST(ReplayTableRecords, MatchRecordsRoundTripTheirFieldsOnly) {
  MATCH_TABLE_INFO info = Patterned<MATCH_TABLE_INFO>();
  reinterpret_cast<BYTE*>(&info)[159] = 0;
  reinterpret_cast<BYTE*>(&info)[200] = 0;  // the text at 160 ends early
  const REPLAY_TABLE_EX t = MakeReplayTableEx(info);
  ExpectCopied(t, info, {{0, 0, 16}, {16, 116, 28}, {44, 144, 16}, {60, 160, 41}});
  EXPECT_EQ(0, t.szText160[41]);  // nothing after the text's end
  EXPECT_EQ(0, t.szText160[60]);

  MATCH_TABLE_INFO back{};
  RestoreMatchTableInfo(t, &back);
  ExpectCopied(back, info, {{0, 0, 16}, {116, 116, 28}, {144, 144, 16}, {160, 160, 41}});
  EXPECT_EQ(0, back.reserved16[0]);  // bytes the replay does not hold stay

  MATCH_PLAYER player = Patterned<MATCH_PLAYER>();
  player.szUserName[31] = player.szSecondName[15] = '\0';
  const REPLAY_PLAYER_EX p = MakeReplayPlayerEx(player);
  ExpectCopied(p, player, {{0, 0, 20}, {20, 20, 32}, {52, 52, 16}, {68, 96, 4}, {72, 100, 4}, {76, 264, 4},
                           {84, 184, 32}});
  MATCH_PLAYER kept = Patterned<MATCH_PLAYER>();
  // Byte 92 of the source pattern is 0x85, so a fill of 0x55 shows both a stray copy and a
  // clearing.
  std::memset(&kept, 0x55, sizeof kept);
  RestoreMatchPlayer(p, &kept);
  ExpectCopied(kept, player, {{0, 0, 20}, {20, 20, 32}, {52, 52, 16}, {96, 96, 8}, {264, 264, 4}, {184, 184, 32}});
  EXPECT_EQ(0x55, reinterpret_cast<const BYTE*>(&kept)[92]);
}

}  // namespace
