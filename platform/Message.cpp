/*
 * Sends each post or send to where its window lives: the window table names the owning thread's
 * queue, and a bus handle without a usable local queue goes over the bus. The plain posts are the
 * owned posts without a free function. Retrieval, dispatch and quit work on the calling thread's
 * own queue, so a message must be fetched and dispatched on the thread that owns its window.
 */
#include "platform/Message.h"

#include "platform/Clock.h"
#include "platform/MessageQueue.h"
#include "platform/Timer.h"
#include "platform/WindowBus.h"
#include "platform/WindowInput.h"
#include "platform/WindowTable.h"

#include <atomic>

namespace {

// Runs on the posting thread, so time and cursor are those of the post, however late the message
// is retrieved.
MSG MakePosted(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  MSG msg{hWnd, nMsg, wParam, lParam, GetTickCount(), POINT{}};
  GetCursorPos(&msg.pt);
  return msg;
}

// Copies the shared pointer out of the table, so the queue object stays alive for the caller even
// if its thread ends meanwhile. A window being destroyed gives null, as an unknown one does.
std::shared_ptr<CMessageQueue> QueueOfWindow(HWND hWnd) {
  std::shared_ptr<CMessageQueue> pQueue;
  CWindowTable::Instance().With(hWnd, [&](WINDOW_ENTRY& entry) {
    if (!entry.bDestroying) pQueue = entry.pQueue;
  });
  return pQueue;
}

}  // namespace

DWORD GetCurrentThreadId() {
  static std::atomic<DWORD> s_nNext{1};
  // Runs once per thread, on its first call: the first thread to ask gets 1, the next 2.
  thread_local DWORD t_dwId = s_nNext.fetch_add(1);
  return t_dwId;
}

BOOL PostMessage(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  return platform::PostOwnedMessage(hWnd, nMsg, wParam, lParam, nullptr);
}

BOOL PostThreadMessage(DWORD dwThreadId, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  return platform::PostOwnedThreadMessage(dwThreadId, nMsg, wParam, lParam, nullptr);
}

LRESULT SendMessage(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  const DWORD dwSelf = GetCurrentThreadId();
  WNDPROC pfnProc = nullptr;
  std::shared_ptr<CMessageQueue> pTarget;
  // Only the lookup happens inside With; the procedure runs after it. A window of this thread is
  // still called while it is being destroyed, one of another thread is not.
  CWindowTable::Instance().With(hWnd, [&](WINDOW_ENTRY& entry) {
    if (entry.dwThreadId == dwSelf) {
      pfnProc = entry.pfnWndProc;
    } else if (!entry.bDestroying) {
      pTarget = entry.pQueue;
    }
  });
  if (pfnProc != nullptr) return pfnProc(hWnd, nMsg, wParam, lParam);
  if (pTarget == nullptr) {
    LRESULT lResult = 0;
    if (IsBusHandle(hWnd)) platform::BusSend(hWnd, nMsg, wParam, lParam, UINT32_MAX, &lResult);
    return lResult;
  }
  return pTarget->SendAndWait(CMessageQueue::ForCurrentThread(), hWnd, nMsg, wParam, lParam);
}

LRESULT SendMessageTimeout(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam, UINT /*fuFlags*/, UINT uTimeout,
                           uintptr_t* pdwResult) {
  // Cleared first, so a send that fails leaves 0 behind.
  if (pdwResult != nullptr) *pdwResult = 0;
  bool bLocal = false;
  CWindowTable::Instance().With(hWnd, [&](WINDOW_ENTRY& entry) { bLocal = !entry.bDestroying; });
  LRESULT lResult = 0;
  if (bLocal) {
    lResult = SendMessage(hWnd, nMsg, wParam, lParam);
  } else if (!IsBusHandle(hWnd) || !platform::BusSend(hWnd, nMsg, wParam, lParam, uTimeout, &lResult)) {
    return 0;
  }
  if (pdwResult != nullptr) *pdwResult = static_cast<uintptr_t>(lResult);
  return 1;
}

BOOL GetMessage(MSG* pMsg, HWND hWnd, UINT nMsgMin, UINT nMsgMax) {
  // Checked before waiting, since messages for another thread's window never land on this queue.
  if (hWnd != 0 && CWindowTable::Instance().ProcForThread(hWnd, GetCurrentThreadId()) == nullptr) return -1;
  CMessageQueue::ForCurrentThread()->Retrieve(pMsg, hWnd, nMsgMin, nMsgMax, PM_REMOVE, true);
  return pMsg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessage(MSG* pMsg, HWND hWnd, UINT nMsgMin, UINT nMsgMax, UINT nRemove) {
  return CMessageQueue::ForCurrentThread()->Retrieve(pMsg, hWnd, nMsgMin, nMsgMax, nRemove, false);
}

LRESULT DispatchMessage(const MSG* pMsg) {
  if (pMsg->hwnd == 0 && pMsg->message != WM_TIMER) return 0;
  if (pMsg->message == WM_TIMER && pMsg->lParam != 0) {
    const auto pfnTimer = reinterpret_cast<TIMERPROC>(pMsg->lParam);
    if (!CMessageQueue::ForCurrentThread()->IsTimerLive(pMsg->hwnd, pMsg->wParam, pfnTimer)) return 0;
    pfnTimer(pMsg->hwnd, WM_TIMER, pMsg->wParam, GetTickCount());
    return 0;
  }
  const WNDPROC pfnProc = CWindowTable::Instance().ProcForThread(pMsg->hwnd, GetCurrentThreadId());
  if (pfnProc == nullptr) return 0;
  return pfnProc(pMsg->hwnd, pMsg->message, pMsg->wParam, pMsg->lParam);
}

void PostQuitMessage(int nExitCode) { CMessageQueue::ForCurrentThread()->PostQuit(nExitCode); }

namespace platform {

BOOL PostOwnedMessage(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam, POSTED_FREE pfnFree) {
  const std::shared_ptr<CMessageQueue> pQueue = QueueOfWindow(hWnd);
  if (pQueue == nullptr) {
    // An owned message is never offered to the bus: its records are freed here instead.
    if (pfnFree != nullptr) {
      pfnFree(wParam, lParam);
      return FALSE;
    }
    return IsBusHandle(hWnd) ? platform::BusPost(hWnd, nMsg, wParam, lParam) : FALSE;
  }
  return pQueue->Post(MakePosted(hWnd, nMsg, wParam, lParam), pfnFree);
}

BOOL PostOwnedThreadMessage(DWORD dwThreadId, UINT nMsg, WPARAM wParam, LPARAM lParam, POSTED_FREE pfnFree) {
  const std::shared_ptr<CMessageQueue> pQueue = CMessageQueue::ForThread(dwThreadId);
  if (pQueue == nullptr) {
    if (pfnFree != nullptr) pfnFree(wParam, lParam);
    return FALSE;
  }
  // The thread may end after the lookup; Post then finds the queue closed and runs the free
  // function itself.
  return pQueue->Post(MakePosted(0, nMsg, wParam, lParam), pfnFree);
}

}  // namespace platform
