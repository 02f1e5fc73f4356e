// Replay images built in the test: a header of either variant, a table
// record with n players and the given message records.
#pragma once

#include "framework/panels/ReplayFile.h"

#include <cstring>
#include <vector>

// One message record as the image stores it, in milliseconds since the recording began. The
// record's length field comes from data.size(), so an empty vector gives a record that is a bare
// head.
struct TestReplayMessage {
  DWORD dwElapsed;
  int32_t nPushID;
  std::vector<BYTE> data;
};

inline void AppendReplayBytes(std::vector<BYTE>* pImage, const void* p, size_t n) {
  const auto* pBytes = static_cast<const BYTE*>(p);
  pImage->insert(pImage->end(), pBytes, pBytes + n);
}

// Messages must come in ascending time, because the last one's dwElapsed becomes the duration. An
// empty list gives duration 0 and a body with just the table and players.
inline std::vector<BYTE> MakeReplayImage(REPLAY_VARIANT v, const char* pszApp, int nPlayers,
                                         const std::vector<TestReplayMessage>& messages, int32_t nChair = 2) {
  std::vector<BYTE> image;
  DWORD dwLast = 0;
  for (const auto& m : messages) dwLast = m.dwElapsed;
  if (v == REPLAY_VARIANT_A) {
    REPLAY_HEADER h = MakeReplayHeader(pszApp, 105, 1, 2, 4242, nChair);
    h.nMessageCount = static_cast<int32_t>(messages.size());
    h.nDuration = static_cast<int32_t>(dwLast);
    AppendReplayBytes(&image, &h, sizeof h);
    REPLAY_TABLE t{};
    t.nRoomID = 77;
    t.nTableNO = 3;
    t.nChairCount = nPlayers;
    AppendReplayBytes(&image, &t, sizeof t);
    for (int i = 0; i < nPlayers; ++i) {
      REPLAY_PLAYER p{};
      // The ID encodes the chair, so a test can tell which record was restored: chair 4 must come
      // back as user 1004.
      p.user.nUserID = 1000 + i;
      p.user.nChairNO = i;
      AppendReplayBytes(&image, &p, sizeof p);
    }
  } else {
    REPLAY_HEADER_EX h = MakeReplayHeaderEx(pszApp, 1, 2, 4242, nChair, "Cup", 9);
    h.nMessageCount = static_cast<int32_t>(messages.size());
    h.nDuration = static_cast<int32_t>(dwLast);
    AppendReplayBytes(&image, &h, sizeof h);
    REPLAY_TABLE_EX t{};
    t.nRoomID = 77;
    t.nPlayerCount = nPlayers;
    AppendReplayBytes(&image, &t, sizeof t);
    for (int i = 0; i < nPlayers; ++i) {
      REPLAY_PLAYER_EX p{};
      // In this variant the user ID travels in the first head field, with the same 1000 + i
      // numbering.
      p.nHead[0] = 1000 + i;
      AppendReplayBytes(&image, &p, sizeof p);
    }
  }
  for (const auto& m : messages) {
    const REPLAY_MESSAGE head{m.dwElapsed, m.nPushID, static_cast<int32_t>(m.data.size())};
    AppendReplayBytes(&image, &head, sizeof head);
    AppendReplayBytes(&image, m.data.data(), m.data.size());
  }
  // Patched last, since the size is known only once every record is appended. It counts everything
  // after the header, so a test that appends more must patch it again.
  SetReplayInt(image.data(), ReplayHeaderLayout(v).nBodyLength,
               static_cast<int32_t>(image.size() - ReplayHeaderSize(v)));
  return image;
}
