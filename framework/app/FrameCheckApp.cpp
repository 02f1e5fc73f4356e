/*
 * Shows a running count of pushes on the scene after the base class has handled each one, and
 * starts the application in steps that stop at the first failure.
 */
#include "framework/app/FrameCheckApp.h"

#include <cstdio>

void CFrameCheckNotify::DispatchNotify(int32_t nId, const void* pData, size_t cbData) {
  CGameNotifyBase::DispatchNotify(nId, pData, cbData);
  ++m_nPushes;
  // The cast gives null when there is no frame or it shows no status.
  auto* pStatus = dynamic_cast<IFrameCheckStatus*>(m_app.GetGameFrame());
  if (pStatus == nullptr) return;
  char szText[160];
  std::snprintf(szText, sizeof szText, "收到推送%d条，最后一条：%d。", m_nPushes, static_cast<int>(nId));
  pStatus->SetStatus(szText);
}

BOOL CFrameCheckApp::InitInstance() {
  ParseReplayCommandLine();
  if (!CGameWinApp::InitInstance()) return FALSE;
  if (!CreateMainWindow()) return FALSE;
  // No hall start data will come for a replay.
  if (IsReplayMode()) m_pMainWnd->PostMessage(WM_GAME_STARTUP_DONE);
  return TRUE;
}
