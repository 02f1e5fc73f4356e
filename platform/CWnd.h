// The window class wrapper: a C++ object bound to one window of the window
// layer (Window.h), with a virtual handler per message that the engine window
// and the program's frame handle. The engine window derives from it.
//
// One window procedure serves every CWnd. CreateEx passes the object as the
// window's creation parameter, which the window layer stores as the window's
// GWLP_USERDATA before the first message, so every message, WM_CREATE
// included, finds its object. WM_NCDESTROY unbinds the object, and
// PostNcDestroy runs last.
//
// A handler that does not handle its message calls Default, the window
// layer's default processing with the parameters of the message being
// handled. The base handlers all do exactly that.
//
// Owner thread only, like the window itself. A CWnd destroyed while its
// window lives destroys the window first; a derived class whose handlers
// must see WM_DESTROY destroys the window in its own destructor.
#pragma once

#include "platform/Message.h"
#include "platform/Timer.h"
#include "platform/Window.h"
#include "platform/WindowInput.h"
#include "platform/WinMessages.h"

class CWnd {
 public:
  CWnd() = default;
  virtual ~CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  // The object bound to a window of the calling thread; null for a window
  // no CWnd made, and for 0.
  static CWnd* FromHandle(HWND hWnd);
  HWND GetSafeHwnd() const { return m_hWnd; }

  // Creates the window of a class registered by AfxRegisterWndClass (or any
  // class whose procedure is CWnd's). lpParam reaches OnCreate as
  // CREATESTRUCT::lpCreateParams. FALSE when the object has a window
  // already, the class is unknown or OnCreate refused.
  BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, void* lpParam = nullptr);
  virtual BOOL DestroyWindow();

  BOOL ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
  BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
  BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
  void GetClientRect(RECT* pRect) const { ::GetClientRect(m_hWnd, pRect); }
  void GetWindowRect(RECT* pRect) const { ::GetWindowRect(m_hWnd, pRect); }
  void ScreenToClient(POINT* pPoint) const { ::ScreenToClient(m_hWnd, pPoint); }
  void ClientToScreen(POINT* pPoint) const { ::ClientToScreen(m_hWnd, pPoint); }
  BOOL MoveWindow(const RECT& rect, BOOL bRepaint = TRUE);
  void Invalidate() { ::InvalidateRect(m_hWnd, nullptr, FALSE); }
  // Answer the window that had the focus or the capture before, as objects.
  CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
  CWnd* SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
  UINT_PTR SetTimer(UINT_PTR nIdEvent, UINT nElapse, TIMERPROC pfnProc) {
    return ::SetTimer(m_hWnd, nIdEvent, nElapse, pfnProc);
  }
  BOOL KillTimer(UINT_PTR nIdEvent) { return ::KillTimer(m_hWnd, nIdEvent); }
  LRESULT SendMessage(UINT nMsg, WPARAM wParam = 0, LPARAM lParam = 0) {
    return ::SendMessage(m_hWnd, nMsg, wParam, lParam);
  }
  BOOL PostMessage(UINT nMsg, WPARAM wParam = 0, LPARAM lParam = 0) {
    return ::PostMessage(m_hWnd, nMsg, wParam, lParam);
  }

 protected:
  // Routes a message to its handler; messages without one get Default.
  virtual LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam);
  // The default processing of the message being handled.
  LRESULT Default();
  // Runs after WM_NCDESTROY, when the object is no longer bound.
  virtual void PostNcDestroy() {}

  // -1 refuses the creation.
  virtual int OnCreate(CREATESTRUCT* pCreate);
  virtual void OnDestroy();
  virtual void OnClose();
  virtual void OnPaint();
  // Answers whether the background was erased; pDc is the message's wParam.
  virtual BOOL OnEraseBkgnd(void* pDc);
  virtual void OnSize(UINT nType, int cx, int cy);
  virtual BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT nMessage);
  // Mouse positions are client coordinates; flags are the MK_ bits.
  virtual void OnMouseMove(UINT nFlags, POINT point);
  virtual void OnLButtonDown(UINT nFlags, POINT point);
  virtual void OnLButtonUp(UINT nFlags, POINT point);
  virtual void OnLButtonDblClk(UINT nFlags, POINT point);
  virtual void OnRButtonDown(UINT nFlags, POINT point);
  virtual void OnRButtonUp(UINT nFlags, POINT point);
  virtual void OnMButtonDown(UINT nFlags, POINT point);
  virtual void OnMButtonUp(UINT nFlags, POINT point);
  // The point is in screen coordinates, as the message brings it.
  virtual BOOL OnMouseWheel(UINT nFlags, short zDelta, POINT point);
  // nFlags is the high word of the key message's lParam.
  virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual void OnSetFocus(CWnd* pOldWnd);
  virtual void OnKillFocus(CWnd* pNewWnd);
  virtual BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyData);
  virtual void OnTimer(UINT_PTR nIdEvent);

  HWND m_hWnd = 0;

 private:
  static LRESULT WndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);

  // The message being handled, for Default.
  UINT m_nCurrentMsg = WM_NULL;
  WPARAM m_wCurrentParam = 0;
  LPARAM m_lCurrentParam = 0;
  void* m_pCreateParam = nullptr;
  friend LPCSTR AfxRegisterWndClass(UINT, HCURSOR, UINT_PTR, UINT_PTR);
};

// Registers (once) a window class with CWnd's procedure for that class
// style and cursor, and answers its name. The brush and icon only tell
// classes apart: the window layer paints no background and shows no icon.
// The name lives in a buffer of the calling thread until its next call.
LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = 0, UINT_PTR hbrBackground = 0, UINT_PTR hIcon = 0);
