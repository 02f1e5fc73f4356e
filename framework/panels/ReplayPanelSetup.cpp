/*
 * Puts the replay panel into a table scene in two steps. CreateReplayRecorder builds the variant
 * that fits the application and hangs it under the table; OpenStartupReplay later takes that same
 * pointer, loads the start-up file and places the panel. Either answers null or FALSE when its
 * conditions are not met, so a caller may pass a null panel on.
 */
#include "framework/panels/ReplayPanelSetup.h"

#include "framework/app/ReplayWinApp.h"
#include "framework/panels/GameReplay.h"
#include "framework/panels/GameReplayEx.h"

namespace {

constexpr double REPLAY_PANEL_Z = 10000;
constexpr int REPLAY_PANEL_MAX_DELAY_MS = 5000;

}  // namespace

CReplayPanel* CreateReplayRecorder(CEngineObject* pMainGame) {
  CGameWinApp* pApp = CGameWinApp::Get();
  if (pMainGame == nullptr || pApp == nullptr || (!pApp->IsGameOption17() && !pApp->IsReplayMode())) {
    return nullptr;
  }
  CReplayPanel* pPanel = nullptr;
  if (pApp->IsMatch()) {
    pPanel = new CGameReplayEx();
  } else {
    pPanel = new CGameReplay();
  }
  pMainGame->RegisterObject(pPanel);
  pPanel->SetTopmost();
  pPanel->SetZ(REPLAY_PANEL_Z);
  pPanel->SetMaxDelay(REPLAY_PANEL_MAX_DELAY_MS);
  if (pApp->IsReplayMode()) pPanel->Show();
  pPanel->Invalidate();
  return pPanel;
}

BOOL OpenStartupReplay(CReplayPanel* pPanel, const RECT& rcView) {
  auto* pApp = dynamic_cast<CReplayWinApp*>(CGameWinApp::Get());
  if (pPanel == nullptr || pApp == nullptr || !pApp->IsReplayMode()) return FALSE;
  const BOOL bOpened = pPanel->OpenReplayFile(pApp->GetReplayFilePath().c_str());
  // The panel is centred even when the file was refused, because its open-file button can still
  // load another one.
  pPanel->MoveTo((rcView.left + rcView.right) / 2.0, (rcView.top + rcView.bottom) / 2.0);
  pPanel->Invalidate();
  return bOpened;
}
