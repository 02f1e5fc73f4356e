// The message queue of one thread: posted messages, messages sent from other
// threads and waiting for this thread's pump, the quit flag and the thread's
// timers. Any thread may post or send to it; only its own thread retrieves.
// It exists from the thread's first call that needs it until the thread
// ends; then what was never received is freed and every waiting sender is
// answered 0. The public functions of Message.h and Timer.h sit on it.
#pragma once

#include "platform/Message.h"
#include "platform/TimerList.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class CMessageQueue {
 public:
  explicit CMessageQueue(DWORD dwThreadId) : m_dwThreadId(dwThreadId) {}
  CMessageQueue(const CMessageQueue&) = delete;
  CMessageQueue& operator=(const CMessageQueue&) = delete;

  // The calling thread's queue, made on first use.
  static std::shared_ptr<CMessageQueue> ForCurrentThread();
  // Another thread's queue; null when that thread has none (or has ended).
  static std::shared_ptr<CMessageQueue> ForThread(DWORD dwThreadId);
  // Ends the calling thread's queue (and its windows) now, as its end does:
  // for a thread that tells others it has ended before it returns.
  static void EndCurrentThread();

  DWORD ThreadId() const { return m_dwThreadId; }

  // FALSE when the thread has ended; pfnFree then runs on the records.
  BOOL Post(const MSG& msg, platform::POSTED_FREE pfnFree);
  void PostQuit(int nExitCode);
  // Called on the sending thread (whose queue is pSender): waits, servicing
  // sends to the sender meanwhile, until this queue's thread has run it.
  LRESULT SendAndWait(const std::shared_ptr<CMessageQueue>& pSender, HWND hWnd, UINT nMsg, WPARAM wParam,
                      LPARAM lParam);
  // A message sent by another process through the bus thread: it runs as a
  // sent message on this queue's thread, and pfnAnswer gets its result there
  // (or 0 on whichever thread closes the queue first).
  void SendFromOtherProcess(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam,
                            std::function<void(LRESULT)> pfnAnswer);
  // Runs the messages sent to this thread now; the calling thread must be
  // the queue's own.
  void ServiceSentMessages() { ServiceSent(); }
  // The pump. With bWait it blocks until a message passes the filter. A
  // posted message taken off the queue hands its free function (or null) to
  // *ppfnFree, for a receiver that drops it.
  BOOL Retrieve(MSG* pMsg, HWND hFilter, UINT nMin, UINT nMax, UINT nRemove, bool bWait,
                platform::POSTED_FREE* ppfnFree = nullptr);
  // Drops (and frees) the queued messages of a destroyed window and its timers.
  void PurgeWindow(HWND hWnd);
  // Wakes a waiting pump: another thread made a window of ours need paint.
  void Wake();

  UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIdEvent, UINT nElapse, TIMERPROC pfnProc);
  BOOL KillTimer(HWND hWnd, UINT_PTR nIdEvent);
  // Whether a timer with this procedure still runs: a WM_TIMER whose timer
  // was killed (or that someone forged) must not call a stale procedure.
  BOOL IsTimerLive(HWND hWnd, UINT_PTR nIdEvent, TIMERPROC pfnProc);

  // The thread ends: nothing can be posted or sent here any more.
  void Close();

 private:
  struct POSTED {
    MSG msg;
    platform::POSTED_FREE pfnFree;
  };
  struct SENT {
    HWND hWnd;
    UINT nMsg;
    WPARAM wParam;
    LPARAM lParam;
    std::shared_ptr<CMessageQueue> pSender;  // null for a send from another process
    std::function<void(LRESULT)> pfnAnswer;
    LRESULT lResult = 0;
    bool bDone = false;  // under the sender's lock
  };

  static bool Passes(const MSG& msg, HWND hFilter, UINT nMin, UINT nMax);
  void ServiceSent();
  static void RunSent(SENT& sent);
  static void Complete(SENT& sent, LRESULT lResult);
  void Wait(std::unique_lock<std::mutex>& lock, uint64_t nMs);
  void WakeBackend();

  const DWORD m_dwThreadId;
  std::mutex m_lock;
  std::condition_variable m_wake;
  bool m_bWoken = false;
  bool m_bClosed = false;
  bool m_bQuit = false;
  int m_nExitCode = 0;
  std::deque<POSTED> m_posted;
  std::deque<std::shared_ptr<SENT>> m_sent;
  CTimerList m_timers;
};
