// The timers of one thread, kept by its message queue (under the queue's
// lock). Times are milliseconds of the injectable clock, 64-bit, so the wrap
// of the 32-bit tick count never reaches the schedule.
#pragma once

#include "platform/WinMessages.h"

#include <cstdint>
#include <vector>

using TIMERPROC = void (*)(HWND hWnd, UINT nMsg, UINT_PTR nIdEvent, DWORD dwTime);

class CTimerList {
 public:
  struct TIMER {
    HWND hWnd;
    UINT_PTR nIdEvent;
    UINT nElapse;  // ms
    TIMERPROC pfnProc;
    uint64_t nDue;  // clock ms of the next firing
  };

  // Adds or, for a known (window, id), restarts and replaces the timer.
  void Set(HWND hWnd, UINT_PTR nIdEvent, UINT nElapse, TIMERPROC pfnProc, uint64_t nNow);
  BOOL Kill(HWND hWnd, UINT_PTR nIdEvent);
  void KillWindow(HWND hWnd);
  void Clear() { m_timers.clear(); }
  BOOL Has(HWND hWnd, UINT_PTR nIdEvent) const { return Find(hWnd, nIdEvent) != nullptr; }
  const TIMER* Find(HWND hWnd, UINT_PTR nIdEvent) const;
  // An id no thread timer of this list uses yet, for SetTimer without a window.
  UINT_PTR FreeThreadTimerId();
  // The earliest due timer that passes the filter (window 0: any), or null.
  // With bRestart its next firing moves to nNow + its interval: missed
  // intervals are not made up, as a pump that fell behind gets one WM_TIMER.
  const TIMER* TakeDue(uint64_t nNow, HWND hFilter, bool bRestart);
  // Milliseconds until the next timer is due; UINT64_MAX without timers.
  uint64_t MsUntilNext(uint64_t nNow) const;

 private:
  std::vector<TIMER> m_timers;
  UINT_PTR m_nNextThreadId = 0x7F00;
};
