/*
 * Ties windows to CWnd objects and turns their messages into handler calls. CreateEx hands the
 * object to the window layer, and the first message that WndProc finds it for binds the two.
 * WndProc then records each message in the object, and WindowProc unpacks the parameters for the
 * matching On handler. The handlers here call Default, which passes the recorded message to
 * DefWindowProc. WM_NCDESTROY or the destructor undoes the binding, which is kept per thread, so
 * FromHandle finds only windows of the calling thread.
 */
#include "platform/CWnd.h"

#include <cstdio>
#include <unordered_map>

namespace {

// Restores the message being handled when a handler's nested message (a
// send to the own window) is done.
class CurrentMessage {
 public:
  // The saved copies are taken in the initializer list, before the body overwrites the referenced
  // fields. If a WM_LBUTTONDOWN handler causes a WM_SIZE, Default sees WM_SIZE inside it and
  // WM_LBUTTONDOWN again afterwards.
  CurrentMessage(UINT& nMsg, WPARAM& wParam, LPARAM& lParam, UINT nNewMsg, WPARAM wNew, LPARAM lNew)
      : m_nMsg(nMsg), m_wParam(wParam), m_lParam(lParam), m_nSaved(nMsg), m_wSaved(wParam), m_lSaved(lParam) {
    nMsg = nNewMsg;
    wParam = wNew;
    lParam = lNew;
  }
  ~CurrentMessage() {
    m_nMsg = m_nSaved;
    m_wParam = m_wSaved;
    m_lParam = m_lSaved;
  }
  CurrentMessage(const CurrentMessage&) = delete;
  CurrentMessage& operator=(const CurrentMessage&) = delete;

 private:
  UINT& m_nMsg;
  WPARAM& m_wParam;
  LPARAM& m_lParam;
  UINT m_nSaved;
  WPARAM m_wSaved;
  LPARAM m_lSaved;
};

// The coordinates are signed: a low word of 0xFFFF gives x = -1, as happens left of the origin.
POINT PointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

// The objects bound to the windows of this thread (windows belong to the
// thread that made them). The user data of a window cannot tell a CWnd from
// another window's data, so FromHandle answers from here alone.
std::unordered_map<HWND, CWnd*>& BoundWindows() {
  thread_local std::unordered_map<HWND, CWnd*> bound;
  return bound;
}

}  // namespace

CWnd::~CWnd() {
  if (m_hWnd != 0) {
    // The derived parts are gone: no handler of ours may see the end.
    const HWND hWnd = m_hWnd;
    // With the user data zeroed as well, WndProc sends the messages of the destruction straight to
    // DefWindowProc and never reaches this object.
    BoundWindows().erase(hWnd);
    ::SetWindowLongPtr(hWnd, GWLP_USERDATA, 0);
    m_hWnd = 0;
    ::DestroyWindow(hWnd);
  }
}

CWnd* CWnd::FromHandle(HWND hWnd) {
  const auto it = BoundWindows().find(hWnd);
  return it == BoundWindows().end() ? nullptr : it->second;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT /*nID*/, void* lpParam) {
  if (m_hWnd != 0) return FALSE;
  WNDCLASS wc{};
  // A class with another window procedure would never bind the object, so m_hWnd would stay 0
  // although the window exists.
  if (!GetClassInfo(lpszClassName, &wc) || wc.lpfnWndProc != &CWnd::WndProc) return FALSE;
  // Held only during the call below, since WM_CREATE arrives inside it. WndProc sets m_hWnd there
  // too, so handlers that run during creation can already use it.
  m_pCreateParam = lpParam;
  // Turns the edges into a position and a size: left 10, top 20, right 110, bottom 70 makes a
  // window of 100 by 50 at (10, 20).
  const HWND hWnd = ::CreateWindowEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                                     rect.right - rect.left, rect.bottom - rect.top,
                                     pParentWnd != nullptr ? pParentWnd->m_hWnd : 0, this);
  m_pCreateParam = nullptr;
  return hWnd != 0 ? TRUE : FALSE;
}

BOOL CWnd::DestroyWindow() { return m_hWnd != 0 ? ::DestroyWindow(m_hWnd) : FALSE; }

BOOL CWnd::MoveWindow(const RECT& rect, BOOL bRepaint) {
  return ::MoveWindow(m_hWnd, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, bRepaint);
}

LRESULT CWnd::WndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  // The procedure is ours, so the user data is the object CreateEx passed.
  CWnd* pWnd = reinterpret_cast<CWnd*>(::GetWindowLongPtr(hWnd, GWLP_USERDATA));
  if (pWnd == nullptr) return DefWindowProc(hWnd, nMsg, wParam, lParam);
  if (pWnd->m_hWnd == 0) {
    pWnd->m_hWnd = hWnd;
    BoundWindows()[hWnd] = pWnd;
  }
  LRESULT lResult = 0;
  {
    // The enclosing block ends before the WM_NCDESTROY step, so the previous message is written
    // back into the object before PostNcDestroy runs, not after it.
    CurrentMessage current(pWnd->m_nCurrentMsg, pWnd->m_wCurrentParam, pWnd->m_lCurrentParam, nMsg, wParam, lParam);
    lResult = pWnd->WindowProc(nMsg, wParam, lParam);
  }
  if (nMsg == WM_NCDESTROY) {
    BoundWindows().erase(hWnd);
    ::SetWindowLongPtr(hWnd, GWLP_USERDATA, 0);
    // Zeroed before PostNcDestroy, so from there on CreateEx accepts the object again and the
    // destructor finds no window to destroy.
    pWnd->m_hWnd = 0;
    pWnd->PostNcDestroy();
  }
  return lResult;
}

// Uses the recorded message, not a handler's arguments, so a handler that changes its own copies
// does not change what DefWindowProc gets.
LRESULT CWnd::Default() { return DefWindowProc(m_hWnd, m_nCurrentMsg, m_wCurrentParam, m_lCurrentParam); }

LRESULT CWnd::WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) {
  // The words are unsigned, which suits sizes and key data: for WM_SIZE an lParam of 0x02580320
  // gives width 800 and height 600. Mouse positions go through PointOf instead.
  const UINT nLow = LOWORD(static_cast<DWORD>(lParam));
  const UINT nHigh = HIWORD(static_cast<DWORD>(lParam));
  const UINT nFlags = static_cast<UINT>(wParam);
  switch (nMsg) {
    case WM_CREATE: {
      // The window layer's parameter is this object; the handler sees the
      // caller's own.
      CREATESTRUCT cs = *reinterpret_cast<CREATESTRUCT*>(lParam);
      cs.lpCreateParams = m_pCreateParam;
      return OnCreate(&cs);
    }
    case WM_DESTROY:
      OnDestroy();
      return 0;
    case WM_CLOSE:
      OnClose();
      return 0;
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_ERASEBKGND:
      return OnEraseBkgnd(reinterpret_cast<void*>(wParam));
    case WM_SIZE:
      OnSize(nFlags, static_cast<int>(nLow), static_cast<int>(nHigh));
      return 0;
    case WM_SETCURSOR:
      return OnSetCursor(FromHandle(static_cast<HWND>(wParam)), nLow, nHigh);
    case WM_MOUSEMOVE:
      OnMouseMove(nFlags, PointOf(lParam));
      return 0;
    case WM_LBUTTONDOWN:
      OnLButtonDown(nFlags, PointOf(lParam));
      return 0;
    case WM_LBUTTONUP:
      OnLButtonUp(nFlags, PointOf(lParam));
      return 0;
    case WM_LBUTTONDBLCLK:
      OnLButtonDblClk(nFlags, PointOf(lParam));
      return 0;
    case WM_RBUTTONDOWN:
      OnRButtonDown(nFlags, PointOf(lParam));
      return 0;
    case WM_RBUTTONUP:
      OnRButtonUp(nFlags, PointOf(lParam));
      return 0;
    case WM_MBUTTONDOWN:
      OnMButtonDown(nFlags, PointOf(lParam));
      return 0;
    case WM_MBUTTONUP:
      OnMButtonUp(nFlags, PointOf(lParam));
      return 0;
    case WM_MOUSEWHEEL:
      // The cast keeps the sign of the wheel delta: a high word of 0xFF88 reaches the handler as
      // -120.
      return OnMouseWheel(GET_KEYSTATE_WPARAM(wParam), static_cast<short>(GET_WHEEL_DELTA_WPARAM(wParam)),
                          PointOf(lParam));
    case WM_KEYDOWN:
      // The low word is the repeat count; the high word holds the scan code and the key flags.
      OnKeyDown(static_cast<UINT>(wParam), nLow, nHigh);
      return 0;
    case WM_KEYUP:
      OnKeyUp(static_cast<UINT>(wParam), nLow, nHigh);
      return 0;
    case WM_CHAR:
      OnChar(static_cast<UINT>(wParam), nLow, nHigh);
      return 0;
    case WM_SETFOCUS:
      OnSetFocus(FromHandle(static_cast<HWND>(wParam)));
      return 0;
    case WM_KILLFOCUS:
      OnKillFocus(FromHandle(static_cast<HWND>(wParam)));
      return 0;
    case WM_COPYDATA:
      return OnCopyData(FromHandle(static_cast<HWND>(wParam)), reinterpret_cast<COPYDATASTRUCT*>(lParam));
    case WM_TIMER:
      OnTimer(static_cast<UINT_PTR>(wParam));
      return 0;
    default:
      return Default();
  }
}

int CWnd::OnCreate(CREATESTRUCT*) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(void*) { return static_cast<BOOL>(Default()); }
void CWnd::OnSize(UINT, int, int) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnMouseMove(UINT, POINT) { Default(); }
void CWnd::OnLButtonDown(UINT, POINT) { Default(); }
void CWnd::OnLButtonUp(UINT, POINT) { Default(); }
void CWnd::OnLButtonDblClk(UINT, POINT) { Default(); }
void CWnd::OnRButtonDown(UINT, POINT) { Default(); }
void CWnd::OnRButtonUp(UINT, POINT) { Default(); }
void CWnd::OnMButtonDown(UINT, POINT) { Default(); }
void CWnd::OnMButtonUp(UINT, POINT) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, POINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) { return static_cast<BOOL>(Default()); }
void CWnd::OnTimer(UINT_PTR) { Default(); }

// Builds the class name from the arguments, so equal arguments find the class already registered:
// style 3 with zeros for the rest gives "Afx:3:0:0:0". The result points into a buffer of the
// calling thread that its next call overwrites, so a caller that needs the name longer must copy
// it.
LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, UINT_PTR hbrBackground, UINT_PTR hIcon) {
  thread_local char szName[80];
  // At most 55 characters come out (two fields of 8 hex digits, two of 16, and the prefix and
  // colons), so the name is never cut short.
  std::snprintf(szName, sizeof(szName), "Afx:%x:%x:%llx:%llx", nClassStyle, hCursor,
                static_cast<unsigned long long>(hbrBackground), static_cast<unsigned long long>(hIcon));
  WNDCLASS wc{};
  if (!GetClassInfo(szName, &wc)) {
    wc = WNDCLASS{nClassStyle, &CWnd::WndProc, hCursor, szName};
    // Another thread may have registered it meanwhile; either way it exists.
    RegisterClass(&wc);
  }
  return szName;
}
