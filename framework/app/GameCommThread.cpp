#include "framework/app/GameCommThread.h"

#include "net/BrxMessage.h"
#include "net/CommMessages.h"

#include <memory>

CGameCommThread::~CGameCommThread() { DestroyWindows(); }

BOOL CGameCommThread::InitInstance() {
  const RECT rect{CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT};
  if (!m_wndHidden.CreateEx(0, AfxRegisterWndClass(0), "", 0, rect, nullptr, 0)) return FALSE;
  m_pMainWnd = &m_wndHidden;
  // A box that could not be made leaves the thread relaying pushes.
  m_dlgWait.Create(&m_wndHidden, m_strSkinIni, m_hall);
  return TRUE;
}

int CGameCommThread::ExitInstance() {
  DestroyWindows();
  return CWinThread::ExitInstance();
}

void CGameCommThread::DestroyWindows() {
  if (m_dlgWait.GetSafeHwnd() != 0) m_dlgWait.DestroyWindow();
  if (m_wndHidden.GetSafeHwnd() != 0) m_wndHidden.DestroyWindow();
  m_pMainWnd = nullptr;
}

BOOL CGameCommThread::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->hwnd != 0) return FALSE;
  // Once asked to quit, the records of what is still queued are only freed.
  switch (pMsg->message) {
    case WM_COMM_SET_TARGET:
      m_hTargetWnd = static_cast<HWND>(pMsg->wParam);
      m_dlgWait.CentreOn(m_hTargetWnd);
      break;
    case WM_SERVER_PACKET:
      if (m_bQuitting) {
        FreePacketRecords(pMsg->wParam, pMsg->lParam);
      } else {
        Relay(pMsg->wParam, pMsg->lParam);
      }
      break;
    case WM_COMM_WAITBOX:
      if (m_bQuitting) {
        FreeWaitBoxText(pMsg->wParam, pMsg->lParam);
      } else {
        ShowWaitBox(pMsg->wParam, pMsg->lParam);
      }
      break;
    case WM_COMM_QUIT:
      if (!m_bQuitting) {
        m_bQuitting = true;
        DestroyWindows();
        PostQuitMessage(0);
      }
      break;
    default:
      return FALSE;  // the pump drops it and frees what an owned post carries
  }
  return TRUE;
}

void CGameCommThread::Relay(WPARAM wParam, LPARAM lParam) {
  // The frame window owns both records once they reach it; a post that
  // fails (no target, or a window that has gone) frees them, and so does a
  // target destroyed before it takes the message.
  if (m_hTargetWnd == 0 || !IsWindow(m_hTargetWnd)) {
    FreePacketRecords(wParam, lParam);
    return;
  }
  platform::PostOwnedMessage(m_hTargetWnd, WM_SERVER_PACKET, wParam, lParam, FreePacketRecords);
}

void CGameCommThread::ShowWaitBox(WPARAM wParam, LPARAM lParam) {
  const std::unique_ptr<char[]> pText(reinterpret_cast<char*>(wParam));
  if (m_dlgWait.GetSafeHwnd() == 0) return;
  if (pText == nullptr) {
    m_dlgWait.HideText();
  } else {
    m_dlgWait.ShowText(pText.get(), static_cast<UINT>(lParam));
  }
}
