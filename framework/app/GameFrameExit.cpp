// Leaving the table: the playing query, the wait after a forced-exit
// request, the reason box, the no-leaving text or the confirmation, and the
// leave itself.
#include "framework/app/AppUtil.h"
#include "framework/app/GameDataBase.h"
#include "framework/app/GameFrame.h"
#include "framework/app/GameFrameWnd.h"
#include "framework/app/GameWinApp.h"
#include "net/GameConnection.h"
#include "platform/Clock.h"
#include "platform/Window.h"

#include <cstdio>

namespace {

// Must agree with the 30 seconds from which RequestExit counts down in its notice.
constexpr DWORD kExitRequestWaitMs = 30000;
constexpr int kWaitNoticeColor = 2906200;

}  // namespace

void CGameFrame::RequestExit() {
  CGameWinApp* pApp = CGameWinApp::Get();
  if (pApp == nullptr) return;
  CGameConnection* pConnection = pApp->GetConnection();
  // Onlookers, players without a connection and players with no game in progress leave at once,
  // without any question.
  if (pApp->IsLookOn() || pConnection == nullptr || !pConnection->QueryGamePlaying()) {
    ExitGame();
    return;
  }
  CGameDataBase* pData = pApp->GetGameData();
  // A tick of 0 means no request has been sent yet.
  if (pApp->IsPlaying() && pData != nullptr && pData->m_dwExitRequestTick != 0) {
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFF00 to 0x100 gives
    // 512 ms.
    const DWORD dwElapsed = GetTickCount() - pData->m_dwExitRequestTick;
    if (dwElapsed < kExitRequestWaitMs) {
      char szNotice[160];
      // After 12400 ms the notice says 18. Elapsed time is below 30000 here, so it never shows
      // less than 1.
      std::snprintf(szNotice, sizeof szNotice, " <c=%d>已经请求退出，请耐心等候其他玩家回应(%d秒)。\r\n",
                    kWaitNoticeColor, static_cast<int>(30 - dwElapsed / 1000));
      pApp->AddChatNotice(szNotice);
      return;
    }
  }
  if (pApp->CanForceExit()) {
    ShowForceExitBox();
  } else if (pApp->IsNoLeaveRoom()) {
    // No events are passed, so this box only informs and offers no way out.
    ShowMessageBox("生命不息，战斗不止，请继续游戏。\r\n(如果游戏中有玩家长时间不活动，请您等待2分钟后再退出)", nullptr,
                   nullptr, 5, 0x31, "jqf打牌");
  } else {
    const ENGINE_EVENT confirm(GetId(), EV_FRAME_EXIT_GAME, nullptr, 0);
    ShowMessageBox("游戏还没有结束，现在退出要扣你分，还要扣你银子。确定退出吗？", &confirm, nullptr, 5, 0x35,
                   "jqf疑问");
  }
}

// A nonzero result from LeaveGame means staying: its text is shown and nothing is torn down.
// Otherwise the leave record goes out first, then the communication thread stops and the window is
// marked as left. WM_CLOSE is posted last, so this method returns before the window closes.
void CGameFrame::ExitGame() {
  CGameWinApp* pApp = CGameWinApp::Get();
  if (pApp == nullptr) return;
  std::string strText;
  CGameConnection* pConnection = pApp->GetConnection();
  if (pConnection != nullptr && pConnection->LeaveGame(strText, pApp->GetMyUserId(), pApp->GetMyChairNo())) {
    ShowMessageBox(strText.c_str(), nullptr, nullptr, 5, 0, nullptr);
    return;
  }
  CGameFrameWnd* pWnd = pApp->GetFrameWnd();
  const HWND hMain = MainWindow();
  pApp->HallLink().SendLeaveRecord(hMain, pApp->GetLeaveState());
  pApp->StopCommThread();
  if (pWnd != nullptr) pWnd->SetLeft();
  if (hMain != 0) ::PostMessage(hMain, WM_CLOSE, 0, 0);
}

void CGameFrame::ShowForceExitBox() {
  // Keeps a repeated exit attempt from stacking a second reason box on a visible one.
  if (m_pForceExitBox != nullptr && m_pForceExitBox->IsShown()) return;
  CGameWinApp* pApp = CGameWinApp::Get();
  const bool bSilver = pApp != nullptr && pApp->IsSilverRoom();
  char szPrompt[256];
  std::snprintf(szPrompt, sizeof szPrompt,
                "游戏还没结束，强退操作将扣除大量%s。输入理由请求其他玩家同意。（最多30个汉字，最多请求2次）",
                bSilver ? "银两" : "积分");
  const ENGINE_EVENT ok(GetId(), EV_FRAME_FORCE_EXIT_OK, nullptr, 0);
  const ENGINE_EVENT cancel(GetId(), EV_FRAME_FORCE_EXIT_CANCEL, nullptr, 0);
  CEngineObject* pBox = CreateReasonBox(szPrompt, &ok, &cancel);
  if (pBox == nullptr) return;
  pBox->EnableDrag(1);
  PlaceAtZ(pBox, FRAME_Z_POPUP);
  PlaySoundFile("SndHi", 1, nullptr);
  const RECT rc = MainGameRect();
  pBox->MoveTo(rc.left + (rc.right - rc.left) / 2, rc.top + (rc.bottom - rc.top) / 2);
  pBox->Show();
  pBox->Invalidate();
  m_pForceExitBox = pBox;
}

// Takes over pText, which may be null and must not be used by the caller afterwards.
void CGameFrame::OnForceExitReason(void* pText) {
  CGameWinApp* pApp = CGameWinApp::Get();
  CGameConnection* pConnection = pApp != nullptr ? pApp->GetConnection() : nullptr;
  if (pConnection != nullptr) pConnection->SendExitRequest(pText != nullptr ? static_cast<const char*>(pText) : "");
  if (CGameDataBase* pData = pApp != nullptr ? pApp->GetGameData() : nullptr) {
    ++pData->m_nExitRequestCount;
    // Starts the waiting period that RequestExit checks.
    pData->m_dwExitRequestTick = GetTickCount();
  }
  // Freed only after SendExitRequest has read it.
  FreeEventData(pText);
  // Forgets the finished box, so ShowForceExitBox will not query it next time.
  m_pForceExitBox = nullptr;
}
