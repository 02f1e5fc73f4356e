// The input side of the window system: the mouse capture, the key focus, the
// cursor and its position, and CWindowInput, which turns what a backend
// reports (a native button press, a key, UTF-8 text, a resize...) into the
// window messages the system's windows handle.
//
// Translation follows the platform's rules: mouse messages carry client
// coordinates (signed 16-bit) and MK_ key-state bits and go to the capture
// window when there is one; a second press of the same button on the same
// window within GetDoubleClickTime and within 2 pixels either way (a 4 x 4
// box around the first press) becomes WM_xBUTTONDBLCLK when the window's
// class has CS_DBLCLKS, and the press after a double click starts anew;
// WM_SETCURSOR (HTCLIENT) comes before each mouse message of a window that
// has not captured the mouse; the wheel goes to the focus window with screen
// coordinates; key messages carry the repeat count in the low word of lParam
// and the scan code and KF_ flags in the high word (KF_REPEAT when the key
// was already down, KF_UP on release; with Alt held and Control not, the
// WM_SYSKEY messages); text arrives as one WM_CHAR per GBK byte, lead byte
// first. Input is posted to the owner's queue in the order it came.
//
// The state is process-wide, under its own lock. CWindowInput's operations
// run on the UI thread (the headless backend's injections on the test's).
#pragma once

#include "platform/WinMessages.h"

HWND SetCapture(HWND hWnd);
BOOL ReleaseCapture();
HWND GetCapture();
// Sends WM_KILLFOCUS to the window that loses the focus, then WM_SETFOCUS.
// Answers the previous focus window.
HWND SetFocus(HWND hWnd);
HWND GetFocus();
// The pointer in screen coordinates, as last seen by the backend.
BOOL GetCursorPos(POINT* pPoint);
// System cursors only: hInstance must be null, nCursorId an IDC_ value.
HCURSOR LoadCursor(void* hInstance, UINT nCursorId);
// Answers the previous cursor.
HCURSOR SetCursor(HCURSOR hCursor);
HCURSOR GetCursor();
// The display count: the cursor shows while it is 0 or more.
int ShowCursor(BOOL bShow);
// Milliseconds.
UINT GetDoubleClickTime();
// The key's state as the backend last reported it: the high bit (0x8000)
// is set while the key is down.
SHORT GetKeyState(int nVirtualKey);

class CWindowInput {
 public:
  enum : int { BUTTON_LEFT = 0, BUTTON_RIGHT = 1, BUTTON_MIDDLE = 2 };

  // Positions are client coordinates of the native window.
  static void MouseMove(HWND hWnd, int32_t x, int32_t y);
  static void MouseButton(HWND hWnd, int nButton, BOOL bDown, int32_t x, int32_t y);
  // nDelta in WHEEL_DELTA units per notch, positive away from the user.
  static void MouseWheel(HWND hWnd, int nDelta, int32_t x, int32_t y);
  static void Key(HWND hWnd, UINT nVirtualKey, UINT nScanCode, BOOL bExtended, BOOL bDown, UINT nRepeat);
  static void Text(HWND hWnd, const char* pszUtf8);
  static void FocusChanged(HWND hWnd, BOOL bGained);
  static void Resized(HWND hWnd, int32_t nWidth, int32_t nHeight);
  static void Moved(HWND hWnd, int32_t x, int32_t y);
  static void Minimized(HWND hWnd);
  static void Restored(HWND hWnd, BOOL bMaximized);
  static void Exposed(HWND hWnd);
  static void CloseRequested(HWND hWnd);
  static void CursorAt(POINT ptScreen);

  // A destroyed window leaves the capture, the focus and the click record.
  static void ForgetWindow(HWND hWnd);
  // The cursor and its visibility as the backend should show them.
  static void ApplyCursor();
};
