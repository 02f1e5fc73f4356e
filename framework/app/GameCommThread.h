// The communication thread: a thread with its own queue that relays the
// server's pushes from the game connection's socket thread to the frame
// window, and owns the wait box (WaitDlg.h), so that the box stays responsive
// while the UI thread blocks in a request or has no window yet.
//
// Everything reaches it as thread messages (net/CommMessages.h):
// WM_COMM_SET_TARGET names the window that receives pushes (the wait box
// moves to its middle); WM_SERVER_PACKET
// is relayed to that window when it is one, else its records are freed (so
// pushes that come before the target is set are dropped); WM_COMM_WAITBOX
// shows a text in the wait box or hides it; WM_COMM_QUIT destroys the windows
// and ends the thread at once: records still queued behind it are freed,
// never relayed. The object deletes itself when the thread ends; whoever
// stops it waits on GetEndSignal.
#pragma once

#include "framework/app/WaitDlg.h"
#include "platform/CWinThread.h"

#include <string>

class CGameCommThread : public CWinThread {
 public:
  // The skin ini gives the wait box its colours; empty: the defaults.
  explicit CGameCommThread(std::string strSkinIni = {}) : m_strSkinIni(std::move(strSkinIni)) {}
  ~CGameCommThread() override;

  BOOL InitInstance() override;
  int ExitInstance() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // Before CreateThread: where the hall's sign replies to the wait box go.
  void SetHallReplies(const WAIT_BOX_HALL& hall) { m_hall = hall; }
  // The wait box's window, 0 before InitInstance has run.
  HWND GetWaitBoxWnd() const { return m_dlgWait.GetSafeHwnd(); }

 private:
  void Relay(WPARAM wParam, LPARAM lParam);
  void ShowWaitBox(WPARAM wParam, LPARAM lParam);
  void DestroyWindows();

  const std::string m_strSkinIni;
  WAIT_BOX_HALL m_hall;
  CWnd m_wndHidden;  // the thread's main window, the wait box's owner
  HWND m_hTargetWnd = 0;
  CWaitDlg m_dlgWait;
  bool m_bQuitting = false;
};
