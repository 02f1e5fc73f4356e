/*
 * Keeps timers in an unsorted list with one entry per window and id, and finds due ones by
 * scanning it. Set gives each an absolute due time; TakeDue picks the earliest and can move it on,
 * while MsUntilNext tells how long the next one is away. Returned pointers point into the list, so
 * they hold only until timers are added or removed.
 */
#include "platform/TimerList.h"

#include <algorithm>

void CTimerList::Set(HWND hWnd, UINT_PTR nIdEvent, UINT nElapse, TIMERPROC pfnProc, uint64_t nNow) {
  // A zero interval would fire on every pump and starve the queue.
  const UINT nInterval = nElapse == 0 ? 1 : nElapse;
  for (TIMER& t : m_timers) {
    if (t.hWnd == hWnd && t.nIdEvent == nIdEvent) {
      t = TIMER{hWnd, nIdEvent, nInterval, pfnProc, nNow + nInterval};
      return;
    }
  }
  m_timers.push_back(TIMER{hWnd, nIdEvent, nInterval, pfnProc, nNow + nInterval});
}

BOOL CTimerList::Kill(HWND hWnd, UINT_PTR nIdEvent) {
  const auto it = std::find_if(m_timers.begin(), m_timers.end(),
                               [&](const TIMER& t) { return t.hWnd == hWnd && t.nIdEvent == nIdEvent; });
  if (it == m_timers.end()) return FALSE;
  m_timers.erase(it);
  return TRUE;
}

void CTimerList::KillWindow(HWND hWnd) {
  std::erase_if(m_timers, [&](const TIMER& t) { return t.hWnd == hWnd; });
}

const CTimerList::TIMER* CTimerList::Find(HWND hWnd, UINT_PTR nIdEvent) const {
  for (const TIMER& t : m_timers) {
    if (t.hWnd == hWnd && t.nIdEvent == nIdEvent) return &t;
  }
  return nullptr;
}

UINT_PTR CTimerList::FreeThreadTimerId() {
  for (;;) {
    // Ids run from 0x7F00 to 0xFFFF and start over, passing those in use.
    const UINT_PTR nId = m_nNextThreadId++;
    if (m_nNextThreadId > 0xFFFF) m_nNextThreadId = 0x7F00;
    if (nId != 0 && !Has(0, nId)) return nId;
  }
}

const CTimerList::TIMER* CTimerList::TakeDue(uint64_t nNow, HWND hFilter, bool bRestart) {
  TIMER* pBest = nullptr;
  for (TIMER& t : m_timers) {
    if (t.nDue > nNow || (hFilter != 0 && t.hWnd != hFilter)) continue;
    if (pBest == nullptr || t.nDue < pBest->nDue) pBest = &t;
  }
  // A 100 ms timer due at 1000 but taken at 1350 is next due at 1450.
  if (pBest != nullptr && bRestart) pBest->nDue = nNow + pBest->nElapse;
  return pBest;
}

uint64_t CTimerList::MsUntilNext(uint64_t nNow) const {
  uint64_t nBest = UINT64_MAX;
  // An overdue timer gives 0; the plain unsigned difference would wrap.
  for (const TIMER& t : m_timers) nBest = std::min(nBest, t.nDue > nNow ? t.nDue - nNow : 0);
  return nBest;
}
