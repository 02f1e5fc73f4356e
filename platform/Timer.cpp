/*
 * Passes timer calls to the calling thread's message queue once the window proves to be that
 * thread's own. Window 0, a thread timer, needs no such check.
 */
#include "platform/Timer.h"

#include "platform/MessageQueue.h"
#include "platform/WindowTable.h"

namespace {

bool OwnedByCaller(HWND hWnd) {
  return hWnd == 0 || CWindowTable::Instance().ProcForThread(hWnd, GetCurrentThreadId()) != nullptr;
}

}  // namespace

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIdEvent, UINT nElapse, TIMERPROC pfnProc) {
  if (!OwnedByCaller(hWnd)) return 0;
  return CMessageQueue::ForCurrentThread()->SetTimer(hWnd, nIdEvent, nElapse, pfnProc);
}

BOOL KillTimer(HWND hWnd, UINT_PTR nIdEvent) {
  if (!OwnedByCaller(hWnd)) return FALSE;
  return CMessageQueue::ForCurrentThread()->KillTimer(hWnd, nIdEvent);
}
