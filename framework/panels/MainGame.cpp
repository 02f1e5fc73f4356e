/*
 * Links the table's scene object to the application and its server connection. OnEvent hands
 * pushed records to the virtual hooks, which are empty here for a derived table to fill, and
 * answers the idle event with the quit message. The idle limit has to be loaded by LoadIdleLimit
 * before StartIdleTimer can start anything. The request methods share one pattern: show a wait
 * text, make the call, take the wait text away, then report the outcome. Without an application or
 * connection they do nothing.
 */
#include "framework/panels/MainGame.h"

#include "framework/app/GameFrame.h"
#include "framework/app/GameWinApp.h"
#include "framework/panels/ReplayPanelSetup.h"
#include "net/GameConnection.h"
#include "net/GameRequestRecords.h"

#include <cstring>
#include <string>

namespace {

// The kick time of the table configuration (the server's KickTime).
constexpr size_t TABLE_CONFIG_KICK_TIME = 56;

// One option alone is not enough; the limit is neither loaded nor the timer started unless both
// are set.
bool BothIdleOptions(CGameWinApp& app) { return app.IsRoomOptionBit6() && app.IsRoomOptionBit7(); }

}  // namespace

int CMainGame::OnEvent(ENGINE_EVENT* pEvent) {
  void* p = pEvent->pParam;
  switch (pEvent->nEvent) {
    case EV_MAIN_PHONE_LINK:
      // An empty link text is dropped here. The other records go to their hooks unchecked, so a
      // hook must allow for a null pointer.
      if (p != nullptr && static_cast<const char*>(p)[PHONE_LINK_TEXT_OFFSET] != '\0') OnEvent63(p);
      break;
    case EV_MAIN_NOTIFY64: OnEvent64(p); break;
    case EV_MAIN_LOTTERY_STATE: OnEvent66(p); break;
    case EV_MAIN_LOTTERY_STATE2: OnEvent67(p); break;
    case EV_MAIN_LOTTERY_RESULT: OnEvent68(p); break;
    case EV_MAIN_LOTTERY_BROADCAST: OnEvent69(p); break;
    case EV_MAIN_SYSTEM_NOTICE: OnEvent70(p); break;
    case EV_MAIN_IDLE_KICK:
      if (CGameWinApp* pApp = CGameWinApp::Get()) pApp->ShowQuitMessageBox(IDLE_KICK_TEXT, 10, 0x30, "jqf抱歉");
      break;
    default: break;
  }
  return 1;
}

BOOL CMainGame::CreateReplayRecorder() {
  // The :: selects the free function; the bare name would find this method instead.
  CReplayPanel* pRecorder = ::CreateReplayRecorder(this);
  if (pRecorder == nullptr) return FALSE;
  m_pRecorder = pRecorder;
  return TRUE;
}

void CMainGame::LoadIdleLimit() {
  CGameWinApp* pApp = CGameWinApp::Get();
  if (pApp == nullptr || !BothIdleOptions(*pApp)) return;
  const BYTE* pConfig = pApp->GetTableConfig();
  if (pConfig == nullptr) return;
  int32_t nKickTime = 0;
  // Copied bytewise because the configuration is a plain byte buffer, which gives no promise of
  // alignment for an int.
  std::memcpy(&nKickTime, pConfig + TABLE_CONFIG_KICK_TIME, sizeof nKickTime);
  m_nIdleLimit = nKickTime;
}

void CMainGame::StartIdleTimer() {
  // Cancelling first makes each call begin a new countdown rather than leave two pending.
  StopIdleTimer();
  CGameWinApp* pApp = CGameWinApp::Get();
  // The limit starts at -1, so no timer runs until a limit of 1 or more has been loaded.
  if (pApp == nullptr || !BothIdleOptions(*pApp) || m_qwIdleAction != 0 || m_nIdleLimit < 1) return;
  const ENGINE_EVENT kick(GetId(), EV_MAIN_IDLE_KICK, nullptr, 0);
  // A limit of 30 is passed on as a delay of 30000.
  m_qwIdleAction = DelayAction(static_cast<DWORD>(m_nIdleLimit) * 1000, &kick);
}

void CMainGame::StopIdleTimer() {
  if (m_qwIdleAction == 0) return;
  CancelAction(m_qwIdleAction);
  // 0 marks that there is nothing to cancel, so a repeated stop does nothing and the next start is
  // let through.
  m_qwIdleAction = 0;
}

void CMainGame::ReadyForRandomTable() {
  CGameWinApp* pApp = CGameWinApp::Get();
  if (pApp == nullptr || !pApp->IsRandomSeatRoom()) return;
  if (CGameConnection* pConnection = pApp->GetConnection()) {
    std::string text;
    pConnection->ChangeRandomTable(text);
  }
}

void CMainGame::QueryReliefConfig(int32_t nValue) {
  CGameWinApp* pApp = CGameWinApp::Get();
  CGameConnection* pConnection = pApp == nullptr ? nullptr : pApp->GetConnection();
  if (pConnection == nullptr) return;
  pApp->ShowStatusText("正在获取低保配置，请稍等......", TRUE);
  std::string text;
  BYTE config[RELIEF_CONFIG_SIZE] = {};
  const BOOL bOk = pConnection->QueryReliefConfig(text, nValue, config);
  // The wait text is taken down with the same string on success and failure alike, before the
  // result is handed over.
  pApp->ShowStatusText("正在获取低保配置，请稍等......", FALSE);
  pApp->OnReliefConfig(bOk, text.c_str());
}

void CMainGame::ClaimRelief(int32_t nValue, int32_t nTarget) { ClaimReliefWith(nValue, nTarget, false); }

void CMainGame::ClaimRelief2(int32_t nValue, int32_t nTarget) { ClaimReliefWith(nValue, nTarget, true); }

// Both claim methods come here and differ just in the connection call used. nAmount starts at 0,
// so that is what is reported if the call leaves it untouched.
void CMainGame::ClaimReliefWith(int32_t nValue, int32_t nTarget, bool bChecked) {
  CGameWinApp* pApp = CGameWinApp::Get();
  CGameConnection* pConnection = pApp == nullptr ? nullptr : pApp->GetConnection();
  if (pConnection == nullptr) return;
  pApp->ShowStatusText("正在领取低保，请稍等......", TRUE);
  std::string text;
  int32_t nAmount = 0;
  const BOOL bOk = bChecked ? pConnection->ClaimReliefChecked(text, nValue, nTarget, &nAmount)
                            : pConnection->ClaimRelief(text, nValue, nTarget, &nAmount);
  pApp->ShowStatusText("正在领取低保，请稍等......", FALSE);
  pApp->OnReliefClaimed(bOk, text.c_str(), nAmount);
}

void CMainGame::ClaimSilverAward(int32_t nAmount) {
  CGameWinApp* pApp = CGameWinApp::Get();
  CGameConnection* pConnection = pApp == nullptr ? nullptr : pApp->GetConnection();
  if (pConnection == nullptr) return;
  pApp->ShowStatusText("正在领取银子奖励，请稍等......", TRUE);
  std::string text;
  const BOOL bOk = pConnection->ClaimSilverAward(text, nAmount);
  pApp->ShowStatusText("正在领取银子奖励，请稍等......", FALSE);
  // A success shows nothing here; a failure shows the text the call filled in.
  if (!bOk) pApp->ShowMessageBox(text.c_str(), nullptr, nullptr, 10, 0x30, "jqf抱歉");
}

CGameDataBase* CMainGame::GetGameData() {
  CGameWinApp* pApp = CGameWinApp::Get();
  return pApp == nullptr ? nullptr : pApp->GetGameData();
}

CGameFrame* CMainGame::GetGameFrame() {
  CGameWinApp* pApp = CGameWinApp::Get();
  return pApp == nullptr ? nullptr : pApp->GetGameFrame();
}

CEngineObject* CMainGame::GetSequencer() {
  CGameFrame* pFrame = GetGameFrame();
  // A missing application, frame or both ends in null, so callers have to test the result.
  return pFrame == nullptr ? nullptr : pFrame->GetSequencer();
}
