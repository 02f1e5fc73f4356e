/*
 * In replay mode, makes the replay panel at start-up and opens the replay in it, with a status
 * text when that fails.
 */
#include "tools/framecheck/ReplayCheckScene.h"

#include "framework/panels/ReplayPanel.h"
#include "framework/panels/ReplayPanelSetup.h"

void CReplayCheckScene::OnStartupDone() {
  CFrameCheckTable::OnStartupDone();
  CGameWinApp* pApp = CGameWinApp::Get();
  // A panel already made is kept if this runs again.
  if (pApp == nullptr || !pApp->IsReplayMode() || m_pPanel != nullptr) return;
  LoadResourcePackage((SkinFolder() + "/replay.jqr").c_str());
  m_pPanel = CreateReplayRecorder(this);
  RECT rcView{};
  GetViewRect(&rcView);
  if (!OpenStartupReplay(m_pPanel, rcView)) SetStatus("录像文件无法打开。");
}
