// Window and thread timers. A timer belongs to the thread that set it and
// fires only through that thread's pump: GetMessage / PeekMessage make a
// WM_TIMER (wParam the id, lParam the timer procedure or 0) when the
// interval has passed on the injectable clock and no posted message or paint
// is waiting, and DispatchMessage calls the procedure, or else the window's
// procedure. A timer that fell behind fires once, then waits a whole
// interval again. Intervals are milliseconds; 0 counts as 1.
#pragma once

#include "platform/TimerList.h"

// A window timer (hWnd not 0) answers 1; the window must belong to the
// calling thread, else 0. A thread timer (hWnd 0) answers its id: a new one,
// or nIdEvent when that thread timer exists and is restarted.
UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIdEvent, UINT nElapse, TIMERPROC pfnProc);
BOOL KillTimer(HWND hWnd, UINT_PTR nIdEvent);
