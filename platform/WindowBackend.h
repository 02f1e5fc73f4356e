// The seam between the portable window code and the window system that shows
// windows and delivers input. Two backends implement it: SDL2
// (WindowBackendSdl.h), the real one, and a headless one for tests
// (WindowBackendHeadless.h). The program chooses one at start and installs
// it with ScopedWindowBackend; the installing thread becomes the UI thread.
//
// Every call into a backend runs on the UI thread: a window that another
// thread owns asks for its native work (show, present, ...) through
// RunOnUiThread, which the UI thread's pump carries out. Only Wake may be
// called from any thread. A backend reports input and window changes back
// through CWindowInput (WindowInput.h), on the UI thread.
//
// Windows that are never shown (thread and socket mailboxes) never reach the
// backend: they are a handle and a queue.
#pragma once

#include "platform/WinMessages.h"

#include <functional>
#include <vector>

struct NATIVE_WINDOW {
  const char* pszTitle;  // GBK
  RECT rcWindow;         // the client area in screen coordinates
  DWORD dwStyle;
  DWORD dwExStyle;
};

// The work area of a backend that knows no display.
inline constexpr RECT DEFAULT_WORK_AREA{0, 0, 1024, 768};

class CWindowBackend {
 public:
  virtual ~CWindowBackend() = default;

  virtual BOOL CreateNative(HWND hWnd, const NATIVE_WINDOW& window) = 0;
  virtual void DestroyNative(HWND hWnd) = 0;
  // SW_HIDE, SW_SHOW..., SW_MINIMIZE, SW_MAXIMIZE, SW_RESTORE.
  virtual void ShowNative(HWND hWnd, int nCmdShow) = 0;
  virtual void MoveNative(HWND hWnd, const RECT& rcWindow) = 0;
  virtual void SetNativeTitle(HWND hWnd, const char* pszTitle) = 0;
  // Draws the user's eye to the window once, briefly (the caption or the
  // task bar entry blinks). Nothing by default.
  virtual void FlashNative(HWND /*hWnd*/) {}
  // Puts the shown window above the others and asks the window system for
  // the input focus, which it reports back as a focus change. Nothing by
  // default.
  virtual void RaiseNative(HWND /*hWnd*/) {}
  // The part of the display that windows may use (without panels and
  // docks), in screen coordinates.
  virtual RECT GetWorkArea() { return DEFAULT_WORK_AREA; }
  // Shows the rectangle rc (client coordinates) of a client-area buffer of
  // nWidth x nHeight 32-bit BGRA pixels, rows top down, no padding.
  virtual void Present(HWND hWnd, const DWORD* pPixels, int32_t nWidth, int32_t nHeight, const RECT& rc) = 0;
  // What the screen shows of the window's client area, as 32-bit BGRA.
  virtual BOOL ReadPresentedPixels(HWND hWnd, std::vector<DWORD>* pPixels, int32_t* pWidth, int32_t* pHeight) = 0;
  // The cursor to show over our windows (0: none of ours), and whether the
  // cursor is visible at all.
  virtual void SetCursorShape(HCURSOR hCursor, BOOL bVisible) = 0;
  // Keeps mouse events coming while the pointer is outside our windows.
  virtual void CaptureMouse(BOOL bCapture) = 0;
  // A modal box; answers IDOK, IDCANCEL, IDYES...
  virtual int ShowMessageBox(HWND hWnd, const char* pszText, const char* pszCaption, UINT nType) = 0;
  // Delivers the native events that are waiting.
  virtual void PumpEvents() = 0;
  // Waits up to nMs (UINT32_MAX: no limit) for a native event or Wake, then
  // delivers what came. FALSE when the backend has no events to wait for:
  // the queue then waits on its own.
  virtual BOOL WaitEvents(DWORD nMs) = 0;
  // Any thread: ends a WaitEvents of the UI thread.
  virtual void Wake() = 0;
};

namespace platform {

// The answers of a message box's buttons, left to right, for the MB_ button
// set of nType; answers how many (1 to 3). An unknown set is MB_OK.
int MessageBoxButtons(UINT nType, int anButtons[3]);
// The button that Return presses: MB_DEFBUTTON2 or 3 when that button exists.
int MessageBoxDefaultButton(UINT nType);

// The backend in force, or null when none is installed.
CWindowBackend* CurrentWindowBackend();
bool IsUiThread();
DWORD UiThreadId();
// Runs fn with the backend on the UI thread: at once when called there,
// else at the UI thread's next pump. Nothing runs without a backend.
void RunOnUiThread(std::function<void(CWindowBackend&)> fn);
// The UI thread's share of a pump: queued native work, then native events.
// A blocking wait of the UI thread outside the message pump may call it so
// that other threads' windows keep being shown; input only gets queued.
void ServiceWindowBackend();

// Another toolkit that shares the UI thread (the web view's GTK main
// context): fn runs at every pump of the UI thread, and while it is set the
// pump's waits for native events last at most nMaxWaitMs, so the toolkit's
// own sources are served. An empty fn removes it. UI thread only.
void SetUiThreadIdleWork(std::function<void()> fn, DWORD nMaxWaitMs);
// nMs, cut to the idle work's longest wait while there is idle work.
DWORD CapNativeWait(DWORD nMs);

// Installs a backend (not owned) for a scope; the calling thread becomes the
// UI thread. Windows must be destroyed before the scope ends.
class ScopedWindowBackend {
 public:
  explicit ScopedWindowBackend(CWindowBackend& backend);
  ~ScopedWindowBackend();
  ScopedWindowBackend(const ScopedWindowBackend&) = delete;
  ScopedWindowBackend& operator=(const ScopedWindowBackend&) = delete;
};

}  // namespace platform
