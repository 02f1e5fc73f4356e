#include "tools/framecheck/ReplayCheckScene.h"

#include "framework/panels/ReplayPanel.h"
#include "framework/panels/ReplayPanelSetup.h"

void CReplayCheckScene::OnReserved159() {
  LoadResourcePackage((m_strSkinFolder + "/frame.jqr").c_str());
  // A match's screens draw from the table's package.
  CGameWinApp* pApp = CGameWinApp::Get();
  if (pApp != nullptr && pApp->IsMatch()) LoadResourcePackage((m_strSkinFolder + "/common.jqr").c_str());
}

void CReplayCheckScene::OnStartupDone() {
  CFrameCheckScene::OnStartupDone();
  CGameWinApp* pApp = CGameWinApp::Get();
  if (pApp == nullptr || !pApp->IsReplayMode() || m_pPanel != nullptr) return;
  LoadResourcePackage((m_strSkinFolder + "/replay.jqr").c_str());
  m_pPanel = CreateReplayRecorder(this);
  RECT rcView{};
  GetViewRect(&rcView);
  if (!OpenStartupReplay(m_pPanel, rcView)) SetStatus("录像文件无法打开。");
}
