/*
 * Collects values from the application and appends them to the replay as fixed-size records.
 * RecordTable writes the table first and then calls RecordPlayer per chair; without an application
 * nothing is written.
 */
#include "framework/panels/GameReplay.h"

#include "framework/app/GameWinApp.h"

#include <algorithm>

void CGameReplay::BeginRecord() {
  CGameWinApp* pApp = App();
  if (pApp == nullptr) return;
  BeginWith(MakeReplayHeader(pApp->GetAppName(), pApp->GetGameId(), pApp->GetVersionMajor(),
                             pApp->GetVersionMinor(), pApp->GetMyUserId(), pApp->GetMyChairNo()));
}

void CGameReplay::RecordTable() {
  CGameWinApp* pApp = App();
  if (pApp == nullptr) return;
  // The clamped count goes into the table record and also bounds the loop, so both agree; a
  // negative count becomes 0.
  const int nChairs = std::clamp(pApp->GetChairCount(), 0, HALL_MAX_PLAYERS);
  const REPLAY_TABLE table = MakeReplayTable(pApp->GetRoomId(), pApp->GetTableNo(), nChairs,
                                            pApp->GetRoomTypeFlags(), pApp->IsSilverRoom(), GetTableStatus(),
                                            pApp->GetRoomOptions());
  AppendRecord(&table, sizeof table);
  for (int i = 0; i < nChairs; ++i) RecordPlayer(i);
}

void CGameReplay::RecordPlayer(int nIndex) {
  CGameWinApp* pApp = App();
  const USER_RECORD* pUser = pApp == nullptr ? nullptr : pApp->Player(nIndex);
  // A chair without a player adds no record.
  if (pUser == nullptr) return;
  const REPLAY_PLAYER player = MakeReplayPlayer(*pUser);
  AppendRecord(&player, sizeof player);
}
