/*
 * Wires the replay support into the application's life: start-up registers the file type before
 * the base class runs, command-line parsing fills m_strReplayFile, and sound effects and network
 * failures are routed through the virtual hooks GetSoundPlayer and RestartMainGame.
 */
#include "framework/app/ReplayWinApp.h"

#include "engine/core/GameCore.h"
#include "engine/core/LumoraWnd.h"
#include "engine/core/ModuleMessage.h"
#include "engine/core/SoundPlayer.h"
#include "framework/app/AppUtil.h"
#include "framework/app/KeshIni.h"
#include "framework/app/ReplayStart.h"
#include "platform/CommandLine.h"
#include "platform/Path.h"

namespace {

constexpr int NETWORK_FAILURE_BOX_SECONDS = 10;

}  // namespace

CReplayWinApp::CReplayWinApp(const char* pszAppName, int32_t nDefaultPort, int32_t nVersionMajor,
                             int32_t nVersionMinor)
    : CGameWinApp(pszAppName, nDefaultPort, nVersionMajor, nVersionMinor) {}

BOOL CReplayWinApp::InitInstance() {
  RegisterReplayFileType(GetHallExePath());
  return CGameWinApp::InitInstance();
}

int CReplayWinApp::ExitInstance() { return CGameWinApp::ExitInstance(); }

void CReplayWinApp::ParseReplayCommandLine() {
  // The leading :: selects the free function; the plain name would find this member, which takes
  // no arguments.
  const REPLAY_START start = ::ParseReplayCommandLine(GetCommandLine(), platform::ModuleFileName());
  if (start.strFile.empty()) return;
  // The path is kept even when replay mode stays off.
  if (start.bReplayMode) SetReplayMode(TRUE);
  m_strReplayFile = start.strFile;
}

ISoundPlayer* CReplayWinApp::GetSoundPlayer() {
  // A dynamic_cast of a null pointer gives null, so a window not yet created and one of another
  // class both end in the null return.
  auto* pWindow = dynamic_cast<CLumoraWnd*>(m_pMainWnd);
  if (pWindow == nullptr) return nullptr;
  return dynamic_cast<ISoundPlayer*>(pWindow->GetCore().GetModule(MODULE_ID_MUSIC));
}

void CReplayWinApp::PlaySoundEffect(UINT nResourceId) {
  if (IsSoundEffectOff()) return;
  PlaySoundResource(GetSoundPlayer(), nResourceId, 0);
}

void CReplayWinApp::OnNetworkFailure() {
  if (IsLocalMode()) return;
  RestartMainGame();
  m_bRelaunch = TRUE;
  ShowQuitMessageBox("您的网络出现了异常，请重新登录大厅。", NETWORK_FAILURE_BOX_SECONDS, 0, nullptr);
}
