/*
 * Runs a CWinThread object on a detached std::thread and pumps its message queue. CreateThread
 * starts ThreadMain and waits on a signal until the queue and the id are in place; ThreadMain then
 * drives InitInstance, Run and ExitInstance, and sets the end signal last. A thread-local pointer,
 * set by BindToCurrentThread, lets AfxGetThread and AfxGetMainWnd find the calling thread's
 * object.
 */
#include "platform/CWinThread.h"

#include "platform/MessageQueue.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

thread_local CWinThread* t_pCurrentThread = nullptr;

}  // namespace

struct CThreadEndSignal::STATE {
  std::mutex lock;
  std::condition_variable changed;
  bool bSet = false;
};

std::shared_ptr<CThreadEndSignal::STATE> CThreadEndSignal::MakeState() { return std::make_shared<STATE>(); }

void CThreadEndSignal::Set() {
  std::lock_guard<std::mutex> guard(m_pState->lock);
  m_pState->bSet = true;
  m_pState->changed.notify_all();
}

BOOL CThreadEndSignal::Wait(DWORD dwMs) {
  std::unique_lock<std::mutex> lock(m_pState->lock);
  // The predicate makes a Set that came before this call count at once, and sends a spurious
  // wake-up back to waiting.
  return m_pState->changed.wait_for(lock, std::chrono::milliseconds(dwMs), [this] { return m_pState->bSet; })
             ? TRUE
             : FALSE;
}

BOOL CThreadEndSignal::IsSet() {
  std::lock_guard<std::mutex> guard(m_pState->lock);
  return m_pState->bSet ? TRUE : FALSE;
}

CWinThread::CWinThread() = default;

CWinThread::~CWinThread() {
  if (t_pCurrentThread == this) t_pCurrentThread = nullptr;
}

void CWinThread::BindToCurrentThread() {
  CMessageQueue::ForCurrentThread();
  m_nThreadID = GetCurrentThreadId();
  t_pCurrentThread = this;
}

BOOL CWinThread::CreateThread() {
  if (m_bStarted) return FALSE;
  m_bStarted = true;
  auto pStarted = std::make_shared<CThreadEndSignal>();
  try {
    std::thread(ThreadMain, this, pStarted).detach();
  } catch (...) {  // std::system_error: no thread could be made
    // Cleared so that a later call may try again.
    m_bStarted = false;
    return FALSE;
  }
  // The new thread sets the signal right after it has its queue and id.
  while (!pStarted->Wait(1000)) {
  }
  return TRUE;
}

void CWinThread::ThreadMain(CWinThread* pThread, std::shared_ptr<CThreadEndSignal> pStarted) {
  pThread->BindToCurrentThread();
  // Copied now, because deleting the object below takes its m_pEnd with it, and the signal must
  // still be set after that.
  const std::shared_ptr<CThreadEndSignal> pEnd = pThread->m_pEnd;
  pStarted->Set();
  if (pThread->InitInstance()) {
    pThread->Run();
  } else {
    pThread->ExitInstance();
  }
  t_pCurrentThread = nullptr;
  if (pThread->m_bAutoDelete) delete pThread;
  // Whoever waits for the end finds the records still queued here freed.
  CMessageQueue::EndCurrentThread();
  pEnd->Set();
}

BOOL CWinThread::PreTranslateMessage(MSG*) { return FALSE; }

int CWinThread::Run() {
  const std::shared_ptr<CMessageQueue> pQueue = CMessageQueue::ForCurrentThread();
  MSG msg;
  for (;;) {
    platform::POSTED_FREE pfnFree = nullptr;
    pQueue->Retrieve(&msg, 0, 0, 0, PM_REMOVE, true, &pfnFree);
    if (msg.message == WM_QUIT) {
      m_nExitCode = static_cast<int>(msg.wParam);
      break;
    }
    // TRUE also skips pfnFree: the override now owns the records, and freeing them here would
    // release them twice.
    if (PreTranslateMessage(&msg)) continue;
    if (msg.hwnd != 0) {
      DispatchMessage(&msg);
    } else if (pfnFree != nullptr) {
      pfnFree(msg.wParam, msg.lParam);  // a thread message no one took: its records die with it
    }
  }
  return ExitInstance();
}

int CWinThread::ExitInstance() { return m_nExitCode; }

CWinThread* AfxGetThread() { return t_pCurrentThread; }

CWnd* AfxGetMainWnd() {
  CWinThread* pThread = AfxGetThread();
  return pThread == nullptr ? nullptr : pThread->GetMainWnd();
}
