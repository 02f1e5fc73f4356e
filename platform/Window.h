// Windows: a window is an HWND in the process-wide table, owned by the thread
// that created it, with a window procedure from its class. A class wrapper
// (CWnd) sits on this with one procedure for all its windows: it registers a
// class with that procedure and passes its object as the creation parameter;
// the parameter is the window's GWLP_USERDATA before the first message
// (WM_CREATE) arrives, so the procedure finds its object in every message.
//
// Creation sends WM_CREATE (answer -1 to refuse), then WM_SIZE and WM_MOVE;
// DestroyWindow sends WM_DESTROY and WM_NCDESTROY, kills the window's timers
// and drops its queued messages. Windows have no frame of their own: the
// window rectangle is the client area on the screen.
//
// A window reaches the screen only when shown: the backend (WindowBackend.h)
// then makes its native window. Painting is the platform's: invalidated areas
// of a window collect into one rectangle and one WM_PAINT; the paint handler
// draws into the window's 32-bit client buffer (GetWindowPixels) between
// BeginPaint and EndPaint, and EndPaint shows the painted area.
//
// DestroyWindow, ShowWindow, MoveWindow, BeginPaint, EndPaint and the pixel
// functions belong to the window's owner thread and fail on any other; the
// rest may be called from any thread.
#pragma once

#include "platform/Message.h"

struct WNDCLASS {
  UINT style;  // CS_DBLCLKS, ...
  WNDPROC lpfnWndProc;
  HCURSOR hCursor;  // set over the client area by DefWindowProc's WM_SETCURSOR; 0 for none
  LPCSTR lpszClassName;
};

// lParam of WM_CREATE.
struct CREATESTRUCT {
  void* lpCreateParams;
  HWND hwndParent;
  int32_t cy;
  int32_t cx;
  int32_t y;
  int32_t x;
  DWORD style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};

struct PAINTSTRUCT {
  BOOL fErase;   // the background should be erased first
  RECT rcPaint;  // client coordinates
};

// The client-area buffer of a window: nWidth x nHeight 32-bit pixels, blue,
// green, red, alpha in address order, rows top down without padding. Valid
// until the window's size changes (WM_SIZE) or it is destroyed.
struct WINDOW_PIXELS {
  DWORD* pBits;
  int32_t nWidth;
  int32_t nHeight;
};

// 0 when a class of that name exists (names compare case-insensitively).
ATOM RegisterClass(const WNDCLASS* pClass);
BOOL UnregisterClass(LPCSTR lpszClassName);
BOOL GetClassInfo(LPCSTR lpszClassName, WNDCLASS* pClass);

// Position and size CW_USEDEFAULT give (0, 0) and 640 x 480. WS_VISIBLE
// shows the window at once. WS_EX_BUS (WindowBus.h) puts the window on the
// hall bus, so other processes of the user can reach it by its handle and
// find it by its class; creation fails when the bus is unavailable.
HWND CreateWindowEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int32_t x,
                    int32_t y, int32_t nWidth, int32_t nHeight, HWND hWndParent, void* lpParam);
BOOL DestroyWindow(HWND hWnd);
// For a handle of another process's bus window (WindowBus.h): whether that
// window still takes messages.
BOOL IsWindow(HWND hWnd);
// A live window of the class, first among this process's windows, then on
// the hall bus; the title is not compared and must be null. 0 when none.
HWND FindWindow(LPCSTR lpszClassName, LPCSTR lpszWindowName);
LRESULT DefWindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
DWORD GetWindowThreadProcessId(HWND hWnd, DWORD* pProcessId);
HWND GetParent(HWND hWnd);

LONG_PTR GetWindowLongPtr(HWND hWnd, int nIndex);
// GWLP_USERDATA only; answers the previous value.
LONG_PTR SetWindowLongPtr(HWND hWnd, int nIndex, LONG_PTR nValue);
BOOL SetWindowText(HWND hWnd, LPCSTR lpszText);
int GetWindowText(HWND hWnd, LPSTR lpszBuffer, int nMaxCount);

// Answers whether the window was visible before.
BOOL ShowWindow(HWND hWnd, int nCmdShow);
BOOL IsWindowVisible(HWND hWnd);
BOOL IsIconic(HWND hWnd);
BOOL MoveWindow(HWND hWnd, int32_t x, int32_t y, int32_t nWidth, int32_t nHeight, BOOL bRepaint);
BOOL GetWindowRect(HWND hWnd, RECT* pRect);
BOOL GetClientRect(HWND hWnd, RECT* pRect);
BOOL ScreenToClient(HWND hWnd, POINT* pPoint);
BOOL ClientToScreen(HWND hWnd, POINT* pPoint);

// A null rectangle means the whole client area. Any thread.
BOOL InvalidateRect(HWND hWnd, const RECT* pRect, BOOL bErase);
BOOL ValidateRect(HWND hWnd, const RECT* pRect);
BOOL GetUpdateRect(HWND hWnd, RECT* pRect, BOOL bErase);
// Takes (and validates) the invalid area; the client buffer is ready for it.
BOOL BeginPaint(HWND hWnd, PAINTSTRUCT* pPaint);
// Shows the painted area.
BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* pPaint);

// The window of ours the user works in: the top-level window that holds the
// keyboard focus, or 0 when none of ours has it.
HWND GetForegroundWindow();
// Blinks a shown window once to draw the user's eye; bInvert is taken as
// TRUE. FALSE when the window is not shown.
BOOL FlashWindow(HWND hWnd, BOOL bInvert);
// Raises a shown window above the others on the display and gives it the
// keyboard focus. FALSE for a handle that is not one of our shown windows.
BOOL SetForegroundWindow(HWND hWnd);

// SPI_GETWORKAREA only: the display's usable area into the RECT at pvParam.
inline constexpr UINT SPI_GETWORKAREA = 0x0030;
BOOL SystemParametersInfo(UINT uiAction, UINT uiParam, void* pvParam, UINT fWinIni);

// A modal message box (text and caption GBK). MessageBox of the backend: the
// SDL box blocks the calling thread, the headless one answers at once.
int MessageBox(HWND hWnd, LPCSTR lpszText, LPCSTR lpszCaption, UINT nType);

namespace platform {

// The window's client buffer, made or resized to the client size first.
BOOL GetWindowPixels(HWND hWnd, WINDOW_PIXELS* pPixels);
// Shows an area of the client buffer that was drawn outside WM_PAINT (null:
// all of it).
BOOL PresentWindowPixels(HWND hWnd, const RECT* pRect);

}  // namespace platform
