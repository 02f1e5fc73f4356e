#include "framework/panels/GameReplayEx.h"

#include "framework/app/GameWinApp.h"
#include "framework/panels/ReplayTableRecords.h"

#include <algorithm>

void CGameReplayEx::BeginRecord() {
  CGameWinApp* pApp = App();
  if (pApp == nullptr) return;
  BeginWith(MakeReplayHeaderEx(pApp->GetAppName(), pApp->GetVersionMajor(), pApp->GetVersionMinor(),
                               pApp->GetMyUserId(), pApp->GetMyChairNo(), pApp->GetMatchName(),
                               pApp->GetTableInfoId()));
}

void CGameReplayEx::RecordTable() {
  CGameWinApp* pApp = App();
  if (pApp == nullptr) return;
  const REPLAY_TABLE_EX table = MakeReplayTableEx(pApp->GetMatchTableInfo());
  AppendRecord(&table, sizeof table);
  const int nPlayers = std::clamp(table.nPlayerCount, 0, HALL_MAX_PLAYERS);
  for (int i = 0; i < nPlayers; ++i) RecordPlayer(i);
}

void CGameReplayEx::RecordPlayer(int nIndex) {
  CGameWinApp* pApp = App();
  const MATCH_PLAYER* pPlayer = pApp == nullptr ? nullptr : pApp->GetMatchPlayer(nIndex);
  if (pPlayer == nullptr) return;
  const REPLAY_PLAYER_EX player = MakeReplayPlayerEx(*pPlayer);
  AppendRecord(&player, sizeof player);
}

void CGameReplayEx::OnRecordSaved(const std::string& strPath, BOOL bWritten) {
  CGameWinApp* pApp = App();
  if (!bWritten || pApp == nullptr || pApp->GetMatchValue() == 0) return;
  UploadReplay(strPath);
}

BOOL CGameReplayEx::UploadReplay(const std::string&) { return FALSE; }
