#include "framework/app/WaitDlg.h"

CWaitDlg::~CWaitDlg() {
  // The handlers must still see WM_DESTROY.
  if (m_hWnd != 0) DestroyWindow();
}

BOOL CWaitDlg::Create(CWnd* pParent) {
  // Centred on a 1024 x 768 screen until the main window gives a place.
  const RECT rect{(1024 - WIDTH) / 2, (768 - HEIGHT) / 2, (1024 + WIDTH) / 2, (768 + HEIGHT) / 2};
  return CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, AfxRegisterWndClass(0), "", WS_POPUP | WS_DISABLED, rect,
                  pParent, 0);
}

void CWaitDlg::ShowText(const char* pszText, UINT nSeconds) {
  m_strText = pszText == nullptr ? "" : pszText;
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
  ShowWindow(SW_SHOW);
  if (nSeconds != 0) m_nHideTimer = SetTimer(HIDE_TIMER, nSeconds * 1000, nullptr) != 0 ? HIDE_TIMER : 0;
}

void CWaitDlg::HideText() { ShowWindow(SW_HIDE); }

void CWaitDlg::OnTimer(UINT_PTR nIdEvent) {
  if (nIdEvent == m_nHideTimer && m_nHideTimer != 0) {
    ShowWindow(SW_HIDE);
    KillTimer(m_nHideTimer);
    m_nHideTimer = 0;
  }
  CWnd::OnTimer(nIdEvent);
}

void CWaitDlg::OnDestroy() {
  if (m_nHideTimer != 0) KillTimer(m_nHideTimer);
  m_nHideTimer = 0;
  CWnd::OnDestroy();
}
