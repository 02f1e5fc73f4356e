/*
 * Keeps one process-wide record of the capture, the focus, the cursor and the held keys and
 * buttons, and turns backend reports into window messages. A mouse move or button report goes
 * through MouseTarget, which records the pointer and picks the receiver, then takes its key bits
 * from KeyStateBits and is posted. Functions copy what they need under the input lock and let go
 * of it before they send a message or call the backend, because a window procedure may call
 * straight back in and the mutex is not recursive. Size, position and state reports update the
 * window table first and tell the window only when its entry changed.
 */
#include "platform/WindowInput.h"

#include "platform/Clock.h"
#include "platform/Message.h"
#include "platform/TextEncoding.h"
#include "platform/Window.h"
#include "platform/WindowBackend.h"
#include "platform/WindowTable.h"

#include <array>
#include <cstdlib>
#include <mutex>
#include <string>

namespace {

constexpr UINT DOUBLE_CLICK_MS = 500;
// Half the side of the box around a first press that a second press must hit.
constexpr int32_t DOUBLE_CLICK_SLACK = 2;

struct CLICK {
  HWND hWnd = 0;
  int nButton = -1;
  DWORD dwTime = 0;  // GetTickCount of the press
  POINT pt{};        // screen
};

struct INPUT_SYSTEM {
  std::mutex lock;
  HWND hCapture = 0;
  HWND hFocus = 0;
  HCURSOR hCursor = 0;
  // Starts at 0, so the cursor is shown until ShowCursor takes the count below zero.
  int nCursorCount = 0;
  POINT ptCursor{};
  WPARAM nButtons = 0;  // MK_LBUTTON, MK_RBUTTON, MK_MBUTTON
  // Indexed by virtual key code; Key writes it and FocusChanged clears it.
  std::array<bool, 256> keys{};
  CLICK lastClick;
};

// Allocated on first use and never freed, so threads still running at exit can go on using the
// lock.
INPUT_SYSTEM& Input() {
  static INPUT_SYSTEM* s_pInput = new INPUT_SYSTEM;
  return *s_pInput;
}

constexpr UINT CURSOR_IDS[] = {IDC_ARROW,   IDC_IBEAM,   IDC_WAIT, IDC_CROSS, IDC_SIZENWSE, IDC_SIZENESW,
                               IDC_SIZEWE,  IDC_SIZENS,  IDC_SIZEALL, IDC_NO, IDC_HAND,     IDC_APPSTARTING};

// These four tables are indexed by nButton, so their order must match BUTTON_LEFT, BUTTON_RIGHT,
// BUTTON_MIDDLE (0, 1, 2).
constexpr WPARAM BUTTON_BITS[] = {MK_LBUTTON, MK_RBUTTON, MK_MBUTTON};
constexpr UINT BUTTON_DOWN[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
constexpr UINT BUTTON_UP[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
constexpr UINT BUTTON_DBLCLK[] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};

// Under the input lock.
WPARAM KeyStateBits(const INPUT_SYSTEM& input) {
  WPARAM nBits = input.nButtons;
  if (input.keys[VK_SHIFT]) nBits |= MK_SHIFT;
  if (input.keys[VK_CONTROL]) nBits |= MK_CONTROL;
  return nBits;
}

POINT WindowOrigin(HWND hWnd) {
  POINT pt{0, 0};
  ClientToScreen(hWnd, &pt);
  return pt;
}

// The casts keep the low 16 bits, so a negative coordinate survives as two's complement: -5
// becomes 0xFFFB, and the receiver must read it back as a signed 16-bit value.
LPARAM PointParam(POINT pt) { return MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)); }

// Sent at once to a window of this thread, posted to another thread's.
void Deliver(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  if (GetWindowThreadProcessId(hWnd, nullptr) == GetCurrentThreadId()) {
    // The window procedure runs before this returns, so a caller must hold neither the input lock
    // nor the table lock.
    SendMessage(hWnd, nMsg, wParam, lParam);
  } else {
    PostMessage(hWnd, nMsg, wParam, lParam);
  }
}

UINT ClassStyleOf(HWND hWnd) {
  // Stays 0 when the table has no such window, which reads as a class without CS_DBLCLKS.
  UINT nStyle = 0;
  CWindowTable::Instance().With(hWnd, [&](WINDOW_ENTRY& entry) { nStyle = entry.nClassStyle; });
  return nStyle;
}

// Takes the pointer to a screen point and answers the window that gets the
// mouse message (the capture first) with the point in its client coordinates.
HWND MouseTarget(HWND hWnd, int32_t x, int32_t y, POINT* pClient, POINT* pScreen, HWND* pCapture) {
  // The point is relative to the window that reported it, not to the one that gets the message.
  // With hWnd at (100, 50), a report of (10, 20) is screen point (110, 70); a capture window at
  // (300, 60) then receives (-190, 10).
  const POINT origin = WindowOrigin(hWnd);
  const POINT ptScreen{origin.x + x, origin.y + y};
  INPUT_SYSTEM& input = Input();
  HWND hTarget;
  {
    std::lock_guard lock(input.lock);
    input.ptCursor = ptScreen;
    *pCapture = input.hCapture;
    hTarget = input.hCapture != 0 ? input.hCapture : hWnd;
  }
  *pScreen = ptScreen;
  *pClient = ptScreen;
  ScreenToClient(hTarget, pClient);
  return hTarget;
}

void PostSetCursor(HWND hTarget, HWND hCapture, UINT nMouseMsg) {
  if (hCapture == 0) PostMessage(hTarget, WM_SETCURSOR, hTarget, MAKELPARAM(HTCLIENT, static_cast<WORD>(nMouseMsg)));
}

// Without a focus window, keys and text go to the window the backend named.
HWND KeyTarget(HWND hWnd) {
  std::lock_guard lock(Input().lock);
  return Input().hFocus != 0 ? Input().hFocus : hWnd;
}

}  // namespace

HWND SetCapture(HWND hWnd) {
  if (!IsWindow(hWnd)) return 0;
  HWND hPrevious;
  {
    std::lock_guard lock(Input().lock);
    hPrevious = Input().hCapture;
    Input().hCapture = hWnd;
  }
  // The new capture is already recorded here, so a handler that asks GetCapture sees the new
  // owner. Capturing again for the same window sends nothing.
  if (hPrevious != 0 && hPrevious != hWnd) Deliver(hPrevious, WM_CAPTURECHANGED, 0, static_cast<LPARAM>(hWnd));
  // The backend is told only on the step from no capture to some; passing it between windows
  // leaves the native capture on.
  if (hPrevious == 0) platform::RunOnUiThread([](CWindowBackend& backend) { backend.CaptureMouse(TRUE); });
  return hPrevious;
}

BOOL ReleaseCapture() {
  HWND hPrevious;
  {
    std::lock_guard lock(Input().lock);
    hPrevious = Input().hCapture;
    Input().hCapture = 0;
  }
  // A release without a capture does nothing and still answers TRUE, which lets FocusChanged call
  // this unconditionally.
  if (hPrevious != 0) {
    Deliver(hPrevious, WM_CAPTURECHANGED, 0, 0);
    platform::RunOnUiThread([](CWindowBackend& backend) { backend.CaptureMouse(FALSE); });
  }
  return TRUE;
}

HWND GetCapture() {
  std::lock_guard lock(Input().lock);
  return Input().hCapture;
}

HWND SetFocus(HWND hWnd) {
  // Zero is accepted and clears the focus. A handle that is no window changes nothing, and its
  // answer of 0 looks the same as "no previous focus".
  if (hWnd != 0 && !IsWindow(hWnd)) return 0;
  HWND hPrevious;
  {
    std::lock_guard lock(Input().lock);
    hPrevious = Input().hFocus;
    if (hPrevious == hWnd) return hPrevious;
    Input().hFocus = hWnd;
  }
  // The previous window may be gone by now, hence the second check.
  if (hPrevious != 0 && IsWindow(hPrevious)) Deliver(hPrevious, WM_KILLFOCUS, hWnd, 0);
  if (hWnd != 0) Deliver(hWnd, WM_SETFOCUS, hPrevious, 0);
  return hPrevious;
}

HWND GetFocus() {
  std::lock_guard lock(Input().lock);
  return Input().hFocus;
}

BOOL GetCursorPos(POINT* pPoint) {
  std::lock_guard lock(Input().lock);
  *pPoint = Input().ptCursor;
  return TRUE;
}

// The cursor handle is the id itself; an id outside CURSOR_IDS gives 0.
HCURSOR LoadCursor(void* hInstance, UINT nCursorId) {
  if (hInstance != nullptr) return 0;
  for (const UINT nId : CURSOR_IDS) {
    if (nId == nCursorId) return nId;
  }
  return 0;
}

HCURSOR SetCursor(HCURSOR hCursor) {
  HCURSOR hPrevious;
  {
    std::lock_guard lock(Input().lock);
    hPrevious = Input().hCursor;
    if (hPrevious == hCursor) return hPrevious;
    Input().hCursor = hCursor;
  }
  CWindowInput::ApplyCursor();
  return hPrevious;
}

HCURSOR GetCursor() {
  std::lock_guard lock(Input().lock);
  return Input().hCursor;
}

int ShowCursor(BOOL bShow) {
  int nCount;
  {
    std::lock_guard lock(Input().lock);
    nCount = Input().nCursorCount += bShow ? 1 : -1;
  }
  // Rising to 0 shows the cursor and falling to -1 hides it. Reaching either value from the other
  // side, such as 1 to 0, only repeats the present state; other counts cannot change visibility.
  if (nCount == 0 || nCount == -1) CWindowInput::ApplyCursor();
  return nCount;
}

UINT GetDoubleClickTime() { return DOUBLE_CLICK_MS; }

SHORT GetKeyState(int nVirtualKey) {
  if (nVirtualKey <= 0 || nVirtualKey > 0xFF) return 0;
  std::lock_guard lock(Input().lock);
  // Only the down bit is reported, never a toggle bit. As a SHORT the value is negative, so a test
  // for less than zero works too.
  return Input().keys[static_cast<size_t>(nVirtualKey)] ? static_cast<SHORT>(0x8000) : 0;
}

void CWindowInput::ApplyCursor() {
  HCURSOR hCursor;
  BOOL bVisible;
  {
    std::lock_guard lock(Input().lock);
    hCursor = Input().hCursor;
    bVisible = Input().nCursorCount >= 0 ? TRUE : FALSE;
  }
  // The lambda carries copies, so it needs no input lock when it runs on the UI thread.
  platform::RunOnUiThread([hCursor, bVisible](CWindowBackend& backend) { backend.SetCursorShape(hCursor, bVisible); });
}

void CWindowInput::MouseMove(HWND hWnd, int32_t x, int32_t y) {
  POINT ptClient;
  POINT ptScreen;
  HWND hCapture;
  const HWND hTarget = MouseTarget(hWnd, x, y, &ptClient, &ptScreen, &hCapture);
  WPARAM nKeys;
  {
    std::lock_guard lock(Input().lock);
    nKeys = KeyStateBits(Input());
  }
  PostSetCursor(hTarget, hCapture, WM_MOUSEMOVE);
  PostMessage(hTarget, WM_MOUSEMOVE, nKeys, PointParam(ptClient));
}

void CWindowInput::MouseButton(HWND hWnd, int nButton, BOOL bDown, int32_t x, int32_t y) {
  // Also guards the table lookups below, which use nButton as the index.
  if (nButton < BUTTON_LEFT || nButton > BUTTON_MIDDLE) return;
  POINT ptClient;
  POINT ptScreen;
  HWND hCapture;
  const HWND hTarget = MouseTarget(hWnd, x, y, &ptClient, &ptScreen, &hCapture);
  // Read before the input lock is taken, so the table lock is never acquired inside it here.
  const bool bDoubleClickClass = (ClassStyleOf(hTarget) & CS_DBLCLKS) != 0;
  UINT nMsg;
  WPARAM nKeys;
  {
    INPUT_SYSTEM& input = Input();
    std::lock_guard lock(input.lock);
    if (bDown) {
      input.nButtons |= BUTTON_BITS[nButton];
      const DWORD dwNow = GetTickCount();
      const CLICK& last = input.lastClick;
      // A press at tick 0xFFFFFF00 and one at 0x00000064 differ by 0x164, or 356 ms, which is
      // within the limit. From a first press at (100, 100), (102, 98) still counts and (103, 100)
      // does not. An empty record has button -1 and matches no press.
      const bool bDouble = last.hWnd == hTarget && last.nButton == nButton &&
                           dwNow - last.dwTime < DOUBLE_CLICK_MS &&  // unsigned: right across the wrap
                           std::abs(ptScreen.x - last.pt.x) <= DOUBLE_CLICK_SLACK &&
                           std::abs(ptScreen.y - last.pt.y) <= DOUBLE_CLICK_SLACK;
      if (bDouble) {
        input.lastClick = CLICK{};  // a third press is a single one again
      } else {
        input.lastClick = CLICK{hTarget, nButton, dwNow, ptScreen};
      }
      // The record was cleared above even when the class lacks CS_DBLCLKS; such a window just gets
      // another plain press.
      nMsg = bDouble && bDoubleClickClass ? BUTTON_DBLCLK[nButton] : BUTTON_DOWN[nButton];
    } else {
      input.nButtons &= ~BUTTON_BITS[nButton];
      nMsg = BUTTON_UP[nButton];
    }
    // Read after nButtons changed, so a press message includes its own button's bit and a release
    // message does not.
    nKeys = KeyStateBits(input);
  }
  PostSetCursor(hTarget, hCapture, nMsg);
  PostMessage(hTarget, nMsg, nKeys, PointParam(ptClient));
}

void CWindowInput::MouseWheel(HWND hWnd, int nDelta, int32_t x, int32_t y) {
  const POINT origin = WindowOrigin(hWnd);
  const POINT ptScreen{origin.x + x, origin.y + y};
  HWND hTarget;
  WPARAM nKeys;
  {
    std::lock_guard lock(Input().lock);
    Input().ptCursor = ptScreen;
    // The wheel follows the focus and ignores the capture, unlike the other mouse messages.
    hTarget = Input().hFocus != 0 ? Input().hFocus : hWnd;
    nKeys = KeyStateBits(Input());
  }
  // The delta passes through a signed 16-bit value into the high word: -120 is sent as 0xFF88.
  PostMessage(hTarget, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<WORD>(nKeys), static_cast<WORD>(static_cast<SHORT>(nDelta))),
              PointParam(ptScreen));
}

void CWindowInput::Key(HWND hWnd, UINT nVirtualKey, UINT nScanCode, BOOL bExtended, BOOL bDown, UINT nRepeat) {
  if (nVirtualKey == 0 || nVirtualKey > 0xFF) return;
  bool bWasDown;
  bool bAlt;
  bool bControl;
  {
    std::lock_guard lock(Input().lock);
    // Must be read before the next line overwrites it; it tells a held key's repeats from its
    // first press.
    bWasDown = Input().keys[nVirtualKey];
    Input().keys[nVirtualKey] = bDown != FALSE;
    // The Alt key's own release still counts as Alt held.
    bAlt = Input().keys[VK_MENU] || (nVirtualKey == VK_MENU && !bDown);
    // Read after the update, so pressing Alt or Control itself already counts as that key being
    // held.
    bControl = Input().keys[VK_CONTROL];
  }
  // These flags become the high word of lParam. For scan code 0x1E without Alt, a first press
  // gives 0x001E0001, a repeat with count 3 gives 0x401E0003 and the release gives 0xC01E0001.
  WORD nFlags = static_cast<WORD>(nScanCode & 0xFF);
  if (bExtended) nFlags |= KF_EXTENDED;
  if (bAlt) nFlags |= KF_ALTDOWN;
  if (!bDown) nFlags |= KF_REPEAT | KF_UP;
  if (bDown && bWasDown) nFlags |= KF_REPEAT;
  // Alt together with Control yields ordinary key messages, while F10 is a system key even on its
  // own.
  const bool bSystem = (bAlt && !bControl) || nVirtualKey == VK_F10;
  const UINT nMsg = bDown ? (bSystem ? WM_SYSKEYDOWN : WM_KEYDOWN) : (bSystem ? WM_SYSKEYUP : WM_KEYUP);
  // Held to 1..0xFFFF to fit the low word: a count of 0 is sent as 1 and 70000 as 65535.
  const WORD nCount = static_cast<WORD>(bDown ? std::max<UINT>(1, std::min<UINT>(nRepeat, 0xFFFF)) : 1);
  PostMessage(KeyTarget(hWnd), nMsg, nVirtualKey, MAKELPARAM(nCount, nFlags));
}

void CWindowInput::Text(HWND hWnd, const char* pszUtf8) {
  if (pszUtf8 == nullptr || pszUtf8[0] == '\0') return;
  const std::string gbk = platform::Utf8ToGbk(pszUtf8);
  // Chosen once for the whole string, so a focus change midway cannot split the two bytes of a
  // character between windows.
  const HWND hTarget = KeyTarget(hWnd);
  // The cast to unsigned char stops sign extension: byte 0xD6 arrives as 0xD6, not as a huge
  // wParam.
  for (const char c : gbk) PostMessage(hTarget, WM_CHAR, static_cast<unsigned char>(c), MAKELPARAM(1, 0));
}

void CWindowInput::FocusChanged(HWND hWnd, BOOL bGained) {
  if (bGained) {
    const HWND hFocus = GetFocus();
    // Focus that already sits on the window or on a direct child is left there.
    if (hFocus != hWnd && GetParent(hFocus) != hWnd) SetFocus(hWnd);
    return;
  }
  {
    // Keys and buttons released while another window had the focus never
    // reach us: forget them.
    std::lock_guard lock(Input().lock);
    Input().keys.fill(false);
    Input().nButtons = 0;
  }
  // Called outside the block above because ReleaseCapture and SetFocus take the same lock
  // themselves.
  ReleaseCapture();
  SetFocus(0);
}

void CWindowInput::Resized(HWND hWnd, int32_t nWidth, int32_t nHeight) {
  bool bChanged = false;
  bool bMaximized = false;
  CWindowTable::Instance().With(hWnd, [&](WINDOW_ENTRY& entry) {
    // Compared before the rectangle is overwritten. An unknown window leaves bChanged false, so
    // nothing is sent for it.
    bChanged = entry.rcWindow.right - entry.rcWindow.left != nWidth ||
               entry.rcWindow.bottom - entry.rcWindow.top != nHeight;
    entry.rcWindow.right = entry.rcWindow.left + nWidth;
    entry.rcWindow.bottom = entry.rcWindow.top + nHeight;
    bMaximized = entry.bMaximized;
  });
  if (!bChanged) return;
  // Delivered only after With has returned, since the window procedure may use the table again.
  Deliver(hWnd, WM_SIZE, bMaximized ? SIZE_MAXIMIZED : SIZE_RESTORED,
          MAKELPARAM(static_cast<WORD>(nWidth), static_cast<WORD>(nHeight)));
  InvalidateRect(hWnd, nullptr, TRUE);
}

void CWindowInput::Moved(HWND hWnd, int32_t x, int32_t y) {
  bool bChanged = false;
  CWindowTable::Instance().With(hWnd, [&](WINDOW_ENTRY& entry) {
    RECT& rc = entry.rcWindow;
    bChanged = rc.left != x || rc.top != y;
    // The new RECT is built in full before it is assigned, so the differences still use the old
    // edges: {10, 10, 110, 60} moved to (50, 20) becomes {50, 20, 150, 70}.
    rc = RECT{x, y, x + (rc.right - rc.left), y + (rc.bottom - rc.top)};
  });
  if (bChanged) Deliver(hWnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
}

void CWindowInput::Minimized(HWND hWnd) {
  bool bChanged = false;
  CWindowTable::Instance().With(hWnd, [&](WINDOW_ENTRY& entry) {
    bChanged = !entry.bIconic;
    // The rectangle is left alone, so Restored can report the size from before.
    entry.bIconic = true;
  });
  if (bChanged) Deliver(hWnd, WM_SIZE, SIZE_MINIMIZED, 0);
}

void CWindowInput::Restored(HWND hWnd, BOOL bMaximized) {
  bool bChanged = false;
  RECT rc{};
  CWindowTable::Instance().With(hWnd, [&](WINDOW_ENTRY& entry) {
    // Covers leaving the minimised state as well as switching between maximised and normal; a
    // repeated report stops below.
    bChanged = entry.bIconic || entry.bMaximized != (bMaximized != FALSE);
    entry.bIconic = false;
    entry.bMaximized = bMaximized != FALSE;
    rc = entry.rcWindow;
  });
  if (!bChanged) return;
  Deliver(hWnd, WM_SIZE, bMaximized ? SIZE_MAXIMIZED : SIZE_RESTORED,
          MAKELPARAM(static_cast<WORD>(rc.right - rc.left), static_cast<WORD>(rc.bottom - rc.top)));
  InvalidateRect(hWnd, nullptr, TRUE);
}

void CWindowInput::Exposed(HWND hWnd) { InvalidateRect(hWnd, nullptr, FALSE); }

// Posted, so the close is handled from the window's queue and not inside the backend's report.
void CWindowInput::CloseRequested(HWND hWnd) { PostMessage(hWnd, WM_CLOSE, 0, 0); }

void CWindowInput::CursorAt(POINT ptScreen) {
  std::lock_guard lock(Input().lock);
  Input().ptCursor = ptScreen;
}

// Clears the records silently: no WM_CAPTURECHANGED or WM_KILLFOCUS goes to the window. Only a
// capture it really held is released in the backend.
void CWindowInput::ForgetWindow(HWND hWnd) {
  bool bReleased = false;
  {
    std::lock_guard lock(Input().lock);
    if (Input().hCapture == hWnd) {
      Input().hCapture = 0;
      bReleased = true;
    }
    if (Input().hFocus == hWnd) Input().hFocus = 0;
    if (Input().lastClick.hWnd == hWnd) Input().lastClick = CLICK{};
  }
  if (bReleased) platform::RunOnUiThread([](CWindowBackend& backend) { backend.CaptureMouse(FALSE); });
}
