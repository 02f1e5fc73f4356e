#include "framework/panels/GameReplayEx.h"

#include "engine/core/EngineFile.h"
#include "framework/app/GameWinApp.h"
#include "platform/Profile.h"
#include "platform/TextEncoding.h"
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

BOOL CGameReplayEx::UploadReplay(const std::string& strPath) {
  CGameWinApp* pApp = App();
  if (pApp == nullptr) return FALSE;
  const std::string ini = pApp->GetGameIniPath();
  // Larger than the upload's fields: a setting too long for them fails the
  // upload instead of being cut into another host or account.
  char szHost[256] = {};
  char szUser[256] = {};
  char szPassword[256] = {};
  GetPrivateProfileString("REPLAY", "UploadHost", "", szHost, sizeof szHost, ini.c_str());
  if (szHost[0] == '\0') return FALSE;
  GetPrivateProfileString("REPLAY", "UploadUser", "", szUser, sizeof szUser, ini.c_str());
  GetPrivateProfileString("REPLAY", "UploadPassword", "", szPassword, sizeof szPassword, ini.c_str());
  const auto nPort = static_cast<int32_t>(GetPrivateProfileInt("REPLAY", "UploadPort", FTP_DEFAULT_PORT, ini.c_str()));
  // The remote name is a file name at the edge of the system: UTF-8, as
  // FTP servers take path names today, like every name on our own disk.
  const std::string remoteName = platform::GbkToUtf8(GetFileNameLowerExt(strPath.c_str()));
  m_pLastUpload = StartFtpUpload(strPath.c_str(), szHost, "", remoteName.c_str(), szUser, szPassword, 0, 0, nPort);
  return m_pLastUpload != nullptr ? TRUE : FALSE;
}
