#include "framework/app/FrameCheckApp.h"

#include "engine/controls/BoardObject.h"
#include "framework/app/GameFrameWnd.h"

#include <cstdio>

namespace {

constexpr int kTextLeft = 40;
constexpr int kTextTop = 40;
constexpr int kLineHeight = 28;
// The board lies under whatever the frame adds before it (a match's screens
// among them): objects start at z = id - 10000.
constexpr double kBoardZ = -20000.0;

}  // namespace

void CFrameCheckScene::OnLayout() {
  CGameFrame::OnLayout();
  RECT rcView{};
  GetViewRect(&rcView);
  const int nWidth = rcView.right - rcView.left, nHeight = rcView.bottom - rcView.top;
  if (nWidth <= 0 || nHeight <= 0) return;
  if (m_pBoard == nullptr) {
    m_pBoard = dynamic_cast<CBoardObject*>(CreateBoard(nWidth, nHeight, FRAME_CHECK_TABLE_COLOR));
    if (m_pBoard == nullptr) return;
    m_pBoard->SetFont(20, 400, "宋体");
    m_pBoard->SetTextColor(0xffffff, 1.0);
    m_pBoard->SetZ(kBoardZ);
    m_pBoard->Show();
  } else {
    m_pBoard->Recreate(nWidth, nHeight);
  }
  m_pBoard->MoveTo(rcView.left + nWidth / 2.0, rcView.top + nHeight / 2.0);
  Draw();
}

void CFrameCheckScene::OnStartupDone() {
  CGameFrame::OnStartupDone();
  CGameWinApp* pApp = CGameWinApp::Get();
  char szText[160];
  std::snprintf(szText, sizeof szText, "已进入第%d桌，座位%d。", static_cast<int>(pApp->GetTableNo()),
                static_cast<int>(pApp->GetMyChairNo()));
  SetStatus(szText);
}

void CFrameCheckScene::SetStatus(const std::string& strText) {
  m_strStatus = strText;
  Draw();
}

void CFrameCheckScene::Draw() {
  if (m_pBoard == nullptr) return;
  m_pBoard->Clear();
  CGameWinApp* pApp = CGameWinApp::Get();
  const std::string strTitle = pApp == nullptr ? std::string() : pApp->GetGameName();
  m_pBoard->DrawText(kTextLeft, kTextTop, strTitle.c_str());
  m_pBoard->DrawText(kTextLeft, kTextTop + kLineHeight, m_strStatus.c_str());
  m_pBoard->Invalidate();
}

void CFrameCheckNotify::DispatchNotify(int32_t nId, const void* pData, size_t cbData) {
  CGameNotifyBase::DispatchNotify(nId, pData, cbData);
  ++m_nPushes;
  auto* pScene = dynamic_cast<CFrameCheckScene*>(m_app.GetGameFrame());
  if (pScene == nullptr) return;
  char szText[160];
  std::snprintf(szText, sizeof szText, "收到推送%d条，最后一条：%d。", m_nPushes, static_cast<int>(nId));
  pScene->SetStatus(szText);
}

BOOL CFrameCheckApp::InitInstance() {
  ParseReplayCommandLine();
  if (!CGameWinApp::InitInstance()) return FALSE;
  if (!CreateMainWindow()) return FALSE;
  // No hall start data will come for a replay.
  if (IsReplayMode()) m_pMainWnd->PostMessage(WM_GAME_STARTUP_DONE);
  return TRUE;
}
