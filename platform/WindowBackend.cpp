/*
 * Keeps the installed backend and the id of its UI thread, and carries native work from other
 * threads to that thread. RunOnUiThread calls the work directly or queues it and wakes the UI
 * thread; the next ServiceWindowBackend there runs the queue, then the native events, then the
 * idle work. Without a ScopedWindowBackend in force, new work is dropped.
 */
#include "platform/WindowBackend.h"

#include "platform/Message.h"
#include "platform/MessageQueue.h"

#include <atomic>
#include <deque>
#include <iterator>
#include <mutex>

namespace platform {

namespace {

std::atomic<CWindowBackend*> g_pBackend{nullptr};
std::atomic<DWORD> g_dwUiThread{0};

struct NATIVE_WORK {
  std::mutex lock;
  std::deque<std::function<void(CWindowBackend&)>> pending;
};

// Allocated once and not freed, so a thread still running during static destruction finds a live
// mutex.
NATIVE_WORK& Work() {
  static NATIVE_WORK* s_pWork = new NATIVE_WORK;
  return *s_pWork;
}

// The UI thread's alone: set and run there.
struct IDLE_WORK {
  std::function<void()> fn;
  DWORD nMaxWaitMs = UINT32_MAX;
};

IDLE_WORK& Idle() {
  static IDLE_WORK* s_pIdle = new IDLE_WORK;
  return *s_pIdle;
}

}  // namespace

int MessageBoxButtons(UINT nType, int anButtons[3]) {
  static constexpr int BUTTONS[][3] = {
      {IDOK, 0, 0},           {IDOK, IDCANCEL, 0}, {IDABORT, IDRETRY, IDIGNORE},
      {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO, 0},   {IDRETRY, IDCANCEL, 0},
  };
  const UINT nSet = nType & MB_TYPEMASK;
  // MB_YESNO is 4 and picks IDYES, IDNO; a set beyond the table falls back to the first row.
  const int* pSet = nSet < std::size(BUTTONS) ? BUTTONS[nSet] : BUTTONS[0];
  int nCount = 0;
  while (nCount < 3 && pSet[nCount] != 0) {
    anButtons[nCount] = pSet[nCount];
    ++nCount;
  }
  return nCount;
}

int MessageBoxDefaultButton(UINT nType) {
  int anButtons[3];
  const int nCount = MessageBoxButtons(nType, anButtons);
  // MB_DEFBUTTON2 (0x100) gives index 1, which a one-button box lacks, so its first button is
  // taken.
  const int nDefault = static_cast<int>((nType & MB_DEFMASK) >> 8);
  return anButtons[nDefault < nCount ? nDefault : 0];
}

CWindowBackend* CurrentWindowBackend() { return g_pBackend.load(); }

bool IsUiThread() { return g_dwUiThread.load() == GetCurrentThreadId(); }

DWORD UiThreadId() { return g_dwUiThread.load(); }

void RunOnUiThread(std::function<void(CWindowBackend&)> fn) {
  CWindowBackend* pBackend = g_pBackend.load();
  if (pBackend == nullptr) return;
  if (IsUiThread()) {
    fn(*pBackend);
    return;
  }
  {
    std::lock_guard lock(Work().lock);
    Work().pending.push_back(std::move(fn));
  }
  // Wakes the UI thread's pump whether it waits in the backend or on its queue.
  const std::shared_ptr<CMessageQueue> pUiQueue = CMessageQueue::ForThread(g_dwUiThread.load());
  if (pUiQueue != nullptr) {
    pUiQueue->Wake();
  } else {
    pBackend->Wake();
  }
}

void ServiceWindowBackend() {
  CWindowBackend* pBackend = g_pBackend.load();
  if (pBackend == nullptr || !IsUiThread()) return;
  std::deque<std::function<void(CWindowBackend&)>> pending;
  {
    std::lock_guard lock(Work().lock);
    // The work runs outside the lock; what other threads queue meanwhile waits for the next pump.
    pending.swap(Work().pending);
  }
  for (auto& fn : pending) fn(*pBackend);
  pBackend->PumpEvents();
  if (Idle().fn) Idle().fn();
}

void SetUiThreadIdleWork(std::function<void()> fn, DWORD nMaxWaitMs) {
  // Tests fn before the move below empties it.
  Idle().nMaxWaitMs = fn ? nMaxWaitMs : UINT32_MAX;
  Idle().fn = std::move(fn);
}

DWORD CapNativeWait(DWORD nMs) { return IsUiThread() && nMs > Idle().nMaxWaitMs ? Idle().nMaxWaitMs : nMs; }

ScopedWindowBackend::ScopedWindowBackend(CWindowBackend& backend) {
  // Set before the backend, so whoever sees the backend also finds its UI thread.
  g_dwUiThread = GetCurrentThreadId();
  g_pBackend = &backend;
}

ScopedWindowBackend::~ScopedWindowBackend() {
  g_pBackend = nullptr;
  g_dwUiThread = 0;
  std::lock_guard lock(Work().lock);
  Work().pending.clear();
}

}  // namespace platform
