/*
 * Gives each thread one queue, held by a thread-local owner and found by other threads through a
 * registry. Posts, sends, timers and the quit flag change under m_lock, and m_bWoken with m_wake
 * tells the pump to look again. Retrieve loops over these sources in a fixed order and waits when
 * none has a message. Window procedures, free functions and answers to other processes run with
 * m_lock released, because they may post or send again.
 */
#include "platform/MessageQueue.h"

#include "platform/Clock.h"
#include "platform/WindowBackend.h"
#include "platform/WindowInput.h"
#include "platform/WindowTable.h"

#include <unordered_map>
#include <vector>

namespace {

// Weak pointers, so the registry never keeps the queue of an ended thread alive.
struct QUEUE_REGISTRY {
  std::mutex lock;
  std::unordered_map<DWORD, std::weak_ptr<CMessageQueue>> queues;
};

QUEUE_REGISTRY& Registry() {
  // Allocated once and never deleted, so a thread that ends while the process's statics are being
  // destroyed can still take itself out.
  static QUEUE_REGISTRY* s_pRegistry = new QUEUE_REGISTRY;
  return *s_pRegistry;
}

// Ends the thread's queue when the thread ends, or earlier (EndCurrentThread).
struct THREAD_QUEUE {
  std::shared_ptr<CMessageQueue> pQueue;
  ~THREAD_QUEUE() { End(); }
  // The order matters: first the registry entry goes, so ForThread finds nothing, then the
  // windows, then Close frees and answers what is left. pQueue stays set until the end, so
  // ForCurrentThread called during this returns the same queue instead of registering a new one. A
  // second End does nothing.
  void End() {
    if (pQueue == nullptr) return;
    {
      std::lock_guard lock(Registry().lock);
      Registry().queues.erase(pQueue->ThreadId());
    }
    DropWindowsOfEndingThread(pQueue->ThreadId());
    pQueue->Close();
    pQueue = nullptr;
  }
};

thread_local THREAD_QUEUE t_queue;

// For WM_QUIT, WM_PAINT and WM_TIMER, which are not stored as messages but made when retrieved;
// time and cursor are of that moment.
MSG MakeMessage(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  MSG msg{hWnd, nMsg, wParam, lParam, GetTickCount(), POINT{}};
  GetCursorPos(&msg.pt);
  return msg;
}

}  // namespace

std::shared_ptr<CMessageQueue> CMessageQueue::ForCurrentThread() {
  if (t_queue.pQueue == nullptr) {
    auto pQueue = std::make_shared<CMessageQueue>(GetCurrentThreadId());
    std::lock_guard lock(Registry().lock);
    Registry().queues[pQueue->ThreadId()] = pQueue;
    t_queue.pQueue = std::move(pQueue);
  }
  return t_queue.pQueue;
}

void CMessageQueue::EndCurrentThread() { t_queue.End(); }

std::shared_ptr<CMessageQueue> CMessageQueue::ForThread(DWORD dwThreadId) {
  std::lock_guard lock(Registry().lock);
  const auto it = Registry().queues.find(dwThreadId);
  return it == Registry().queues.end() ? nullptr : it->second.lock();
}

BOOL CMessageQueue::Post(const MSG& msg, platform::POSTED_FREE pfnFree) {
  {
    std::lock_guard lock(m_lock);
    if (!m_bClosed) {
      m_posted.push_back(POSTED{msg, pfnFree});
      m_bWoken = true;
      m_wake.notify_all();
      // The queue owns the records now; clearing the local pointer keeps the code below from
      // freeing them too.
      pfnFree = nullptr;
    }
  }
  if (pfnFree != nullptr) {
    pfnFree(msg.wParam, msg.lParam);
    return FALSE;
  }
  WakeBackend();
  return TRUE;
}

// A flag instead of a queue entry, so posted messages go first. A second call before WM_QUIT is
// retrieved replaces the exit code. Nobody is notified: PostQuitMessage runs on the queue's own
// thread, which is not waiting at that moment.
void CMessageQueue::PostQuit(int nExitCode) {
  std::lock_guard lock(m_lock);
  m_bQuit = true;
  m_nExitCode = nExitCode;
  m_bWoken = true;
}

void CMessageQueue::Wake() {
  {
    std::lock_guard lock(m_lock);
    m_bWoken = true;
    m_wake.notify_all();
  }
  WakeBackend();
}

void CMessageQueue::WakeBackend() {
  // Only the UI thread waits inside the backend, and only another thread
  // can wake it.
  CWindowBackend* pBackend = platform::CurrentWindowBackend();
  if (pBackend != nullptr && m_dwThreadId == platform::UiThreadId() && !platform::IsUiThread()) pBackend->Wake();
}

LRESULT CMessageQueue::SendAndWait(const std::shared_ptr<CMessageQueue>& pSender, HWND hWnd, UINT nMsg,
                                   WPARAM wParam, LPARAM lParam) {
  // Shared by the waiting sender and the receiving queue, so it lives until both are done with it.
  auto pSent = std::make_shared<SENT>();
  pSent->hWnd = hWnd;
  pSent->nMsg = nMsg;
  pSent->wParam = wParam;
  pSent->lParam = lParam;
  pSent->pSender = pSender;
  {
    std::lock_guard lock(m_lock);
    if (m_bClosed) return 0;
    m_sent.push_back(pSent);
    m_bWoken = true;
    m_wake.notify_all();
  }
  WakeBackend();

  // Serve sends to this thread while waiting, so two threads that send to
  // each other do not deadlock.
  std::unique_lock lock(pSender->m_lock);
  while (!pSent->bDone) {
    if (!pSender->m_sent.empty()) {
      std::shared_ptr<SENT> pIncoming = std::move(pSender->m_sent.front());
      pSender->m_sent.pop_front();
      // Released while the procedure runs, since it may send or post to this thread itself.
      lock.unlock();
      RunSent(*pIncoming);
      lock.lock();
      continue;
    }
    pSender->m_wake.wait(lock);
  }
  return pSent->lResult;
}

void CMessageQueue::SendFromOtherProcess(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam,
                                         std::function<void(LRESULT)> pfnAnswer) {
  auto pSent = std::make_shared<SENT>();
  pSent->hWnd = hWnd;
  pSent->nMsg = nMsg;
  pSent->wParam = wParam;
  pSent->lParam = lParam;
  pSent->pfnAnswer = std::move(pfnAnswer);
  {
    std::lock_guard lock(m_lock);
    if (!m_bClosed) {
      m_sent.push_back(pSent);
      m_bWoken = true;
      m_wake.notify_all();
      // Null now means that the queue took the message; otherwise it is answered 0 below, on the
      // calling thread.
      pSent = nullptr;
    }
  }
  if (pSent != nullptr) {
    Complete(*pSent, 0);
    return;
  }
  WakeBackend();
}

void CMessageQueue::RunSent(SENT& sent) {
  LRESULT lResult = 0;
  // Looked up only now, on the receiving thread: the window may have gone since the send. Complete
  // must run even then, or the sender would wait forever.
  const WNDPROC pfnProc = CWindowTable::Instance().ProcForThread(sent.hWnd, GetCurrentThreadId());
  if (pfnProc != nullptr) lResult = pfnProc(sent.hWnd, sent.nMsg, sent.wParam, sent.lParam);
  Complete(sent, lResult);
}

void CMessageQueue::Complete(SENT& sent, LRESULT lResult) {
  if (sent.pSender == nullptr) {
    if (sent.pfnAnswer) sent.pfnAnswer(lResult);
    // Dropping the function releases whatever it captured.
    sent.pfnAnswer = nullptr;
    return;
  }
  // The result is stored before bDone is seen, as the sender reads both under this lock.
  std::lock_guard lock(sent.pSender->m_lock);
  sent.lResult = lResult;
  sent.bDone = true;
  sent.pSender->m_wake.notify_all();
}

// Takes one message at a time and unlocks before running it, so sends that arrive meanwhile are
// served too before this returns.
void CMessageQueue::ServiceSent() {
  for (;;) {
    std::shared_ptr<SENT> pSent;
    {
      std::lock_guard lock(m_lock);
      if (m_sent.empty()) return;
      pSent = std::move(m_sent.front());
      m_sent.pop_front();
    }
    RunSent(*pSent);
  }
}

// A filter window of 0 accepts every window, and a range of 0 to 0 every message. Otherwise both
// ends count: 10 to 20 passes 10 and 20.
bool CMessageQueue::Passes(const MSG& msg, HWND hFilter, UINT nMin, UINT nMax) {
  if (hFilter != 0 && msg.hwnd != hFilter) return false;
  if (nMin == 0 && nMax == 0) return true;
  return msg.message >= nMin && msg.message <= nMax;
}

BOOL CMessageQueue::Retrieve(MSG* pMsg, HWND hFilter, UINT nMin, UINT nMax, UINT nRemove, bool bWait,
                             platform::POSTED_FREE* ppfnFree) {
  const bool bRemove = (nRemove & PM_REMOVE) != 0;
  // Cleared first, so a quit, paint or timer message, or a peek that removes nothing, reports no
  // free function.
  if (ppfnFree != nullptr) *ppfnFree = nullptr;
  const bool bUi = platform::IsUiThread();
  // Each round starts again with the sent messages: a wake only says that something changed, not
  // that a message passes the filter.
  for (;;) {
    if (bUi) platform::ServiceWindowBackend();
    ServiceSent();

    uint64_t nWaitMs = UINT64_MAX;
    // Entries of dead windows met before the first match, whatever the filter says; they are freed
    // after unlocking.
    std::vector<POSTED> stale;
    bool bFound = false;
    {
      std::unique_lock lock(m_lock);
      for (auto it = m_posted.begin(); it != m_posted.end();) {
        if (it->msg.hwnd != 0 && CWindowTable::Instance().ProcForThread(it->msg.hwnd, m_dwThreadId) == nullptr) {
          // Posted while its window was being destroyed: no one will receive it.
          stale.push_back(*it);
          it = m_posted.erase(it);
          continue;
        }
        if (!Passes(it->msg, hFilter, nMin, nMax)) {
          ++it;
          continue;
        }
        *pMsg = it->msg;
        if (bRemove) {  // the records now belong to the receiver
          if (ppfnFree != nullptr) *ppfnFree = it->pfnFree;
          m_posted.erase(it);
        }
        bFound = true;
        break;
      }
      // WM_QUIT ignores both the window filter and the range.
      if (!bFound && m_bQuit) {
        *pMsg = MakeMessage(0, WM_QUIT, static_cast<WPARAM>(m_nExitCode), 0);
        if (bRemove) m_bQuit = false;
        bFound = true;
      }
    }
    for (const POSTED& posted : stale) {
      if (posted.pfnFree != nullptr) posted.pfnFree(posted.msg.wParam, posted.msg.lParam);
    }
    if (bFound) return TRUE;

    // Tests the range only; the window filter goes to FindPaintPending.
    const MSG probe{hFilter, WM_PAINT, 0, 0, 0, POINT{}};
    if (Passes(probe, 0, nMin, nMax)) {
      const HWND hPaint = CWindowTable::Instance().FindPaintPending(m_dwThreadId, hFilter);
      if (hPaint != 0) {
        // Stays pending until the window validates its area (BeginPaint).
        *pMsg = MakeMessage(hPaint, WM_PAINT, 0, 0);
        return TRUE;
      }
    }

    {
      std::unique_lock lock(m_lock);
      const MSG timerProbe{hFilter, WM_TIMER, 0, 0, 0, POINT{}};
      if (Passes(timerProbe, 0, nMin, nMax)) {
        const uint64_t nNow = platform::CurrentClock().Milliseconds();
        const CTimerList::TIMER* pTimer = m_timers.TakeDue(nNow, hFilter, bRemove);
        if (pTimer != nullptr) {
          // Copied before unlocking, because the pointer leads into the timer list, which may
          // change afterwards.
          const CTimerList::TIMER timer = *pTimer;
          lock.unlock();
          *pMsg = MakeMessage(timer.hWnd, WM_TIMER, timer.nIdEvent, reinterpret_cast<LPARAM>(timer.pfnProc));
          return TRUE;
        }
        // Stays UINT64_MAX when the range excludes WM_TIMER, so timers the caller cannot receive
        // do not end the wait.
        nWaitMs = m_timers.MsUntilNext(nNow);
      }
      if (!bWait) return FALSE;
      if (!bUi || platform::CurrentWindowBackend() == nullptr) {
        Wait(lock, nWaitMs);
        continue;
      }
      m_bWoken = false;
    }
    CWindowBackend* pBackend = platform::CurrentWindowBackend();
    // No timer, or a wait beyond 32 bits, becomes UINT32_MAX. Waking early is harmless: it costs
    // one more round.
    const DWORD nMs = platform::CapNativeWait(nWaitMs >= UINT32_MAX ? UINT32_MAX : static_cast<DWORD>(nWaitMs));
    if (!pBackend->WaitEvents(nMs)) {
      std::unique_lock lock(m_lock);
      Wait(lock, nWaitMs);
    }
  }
}

void CMessageQueue::Wait(std::unique_lock<std::mutex>& lock, uint64_t nMs) {
  if (!m_bWoken && m_posted.empty() && m_sent.empty() && !m_bQuit) {
    if (nMs == UINT64_MAX) {
      // The flag filters out spurious wakeups and remembers an arrival that came after Retrieve
      // looked but before this wait.
      m_wake.wait(lock, [this] { return m_bWoken; });
    } else {
      m_wake.wait_for(lock, std::chrono::milliseconds(nMs), [this] { return m_bWoken; });
    }
  }
  m_bWoken = false;
}

// Sent messages stay queued: RunSent finds no procedure for the destroyed window and answers 0.
void CMessageQueue::PurgeWindow(HWND hWnd) {
  std::deque<POSTED> dropped;
  {
    std::lock_guard lock(m_lock);
    m_timers.KillWindow(hWnd);
    for (auto it = m_posted.begin(); it != m_posted.end();) {
      if (it->msg.hwnd == hWnd) {
        dropped.push_back(*it);
        it = m_posted.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (const POSTED& posted : dropped) {
    if (posted.pfnFree != nullptr) posted.pfnFree(posted.msg.wParam, posted.msg.lParam);
  }
}

UINT_PTR CMessageQueue::SetTimer(HWND hWnd, UINT_PTR nIdEvent, UINT nElapse, TIMERPROC pfnProc) {
  std::lock_guard lock(m_lock);
  // A thread timer keeps the caller's id only if that timer already exists, which resets it; an
  // unknown id, say 5, is replaced by a free one. The caller must therefore keep the returned id.
  // Window timers use their id as given.
  if (hWnd == 0 && (nIdEvent == 0 || !m_timers.Has(0, nIdEvent))) nIdEvent = m_timers.FreeThreadTimerId();
  m_timers.Set(hWnd, nIdEvent, nElapse, pfnProc, platform::CurrentClock().Milliseconds());
  return hWnd == 0 ? nIdEvent : 1;
}

BOOL CMessageQueue::KillTimer(HWND hWnd, UINT_PTR nIdEvent) {
  std::lock_guard lock(m_lock);
  return m_timers.Kill(hWnd, nIdEvent);
}

BOOL CMessageQueue::IsTimerLive(HWND hWnd, UINT_PTR nIdEvent, TIMERPROC pfnProc) {
  std::lock_guard lock(m_lock);
  const CTimerList::TIMER* pTimer = m_timers.Find(hWnd, nIdEvent);
  // The procedure is compared too, as the same id may have been set again with another one.
  return pTimer != nullptr && pTimer->pfnProc == pfnProc;
}

void CMessageQueue::Close() {
  std::deque<POSTED> posted;
  std::deque<std::shared_ptr<SENT>> sent;
  {
    std::lock_guard lock(m_lock);
    // Set in the same locked step that empties the queues, so nothing can slip in afterwards.
    m_bClosed = true;
    posted.swap(m_posted);
    sent.swap(m_sent);
    m_timers.Clear();
  }
  for (const POSTED& p : posted) {
    if (p.pfnFree != nullptr) p.pfnFree(p.msg.wParam, p.msg.lParam);
  }
  // Runs unlocked, because Complete takes the sender's lock and two queue locks should not be held
  // together.
  for (const auto& pSent : sent) Complete(*pSent, 0);
}
