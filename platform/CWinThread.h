// A thread with its own message queue, in the shape the framework's threads
// take: InitInstance runs first on the new thread, then Run pumps its queue
// until WM_QUIT, then ExitInstance gives the exit code. The queue exists
// before CreateThread returns, so the creator may post to m_nThreadID at
// once. Every message passes PreTranslateMessage first; a window message
// that it leaves is dispatched to its window, a thread message dropped, and
// the records an owned post carries (PostOwnedThreadMessage) freed with it.
// A PreTranslateMessage that answers TRUE owns what the message carries.
//
// With m_bAutoDelete (the default) the thread deletes its object when it
// ends; whoever waits for it keeps the end signal (GetEndSignal), which
// outlives the object. AfxGetThread answers the calling thread's object;
// CWinApp (CWinApp.h) is the main thread's.
#pragma once

#include "platform/Message.h"

#include <memory>

class CWnd;

// Set once the thread has left ExitInstance, deleted its object and closed
// its queue (freeing the records still in it).
class CThreadEndSignal {
 public:
  void Set();
  // TRUE when the thread ended within dwMs milliseconds of real time.
  BOOL Wait(DWORD dwMs);
  BOOL IsSet();

 private:
  struct STATE;
  std::shared_ptr<STATE> m_pState = MakeState();
  static std::shared_ptr<STATE> MakeState();
};

class CWinThread {
 public:
  CWinThread();
  virtual ~CWinThread();
  CWinThread(const CWinThread&) = delete;
  CWinThread& operator=(const CWinThread&) = delete;

  // Starts the thread and waits until its queue exists. FALSE when the
  // thread could not be started or was started already.
  BOOL CreateThread();

  // FALSE ends the thread at once (ExitInstance still runs).
  virtual BOOL InitInstance() { return TRUE; }
  // The pump; answers ExitInstance's code once WM_QUIT arrives.
  virtual int Run();
  // Answers the exit code: WM_QUIT's, or 0.
  virtual int ExitInstance();
  // TRUE when the message was handled here and is not to be dispatched.
  virtual BOOL PreTranslateMessage(MSG* pMsg);

  virtual CWnd* GetMainWnd() { return m_pMainWnd; }
  BOOL PostThreadMessage(UINT nMsg, WPARAM wParam, LPARAM lParam) {
    return ::PostThreadMessage(m_nThreadID, nMsg, wParam, lParam);
  }
  std::shared_ptr<CThreadEndSignal> GetEndSignal() const { return m_pEnd; }

  CWnd* m_pMainWnd = nullptr;
  DWORD m_nThreadID = 0;
  BOOL m_bAutoDelete = TRUE;

 protected:
  // The thread that runs the pump: the created thread, or the main thread
  // for the application (CWinApp).
  void BindToCurrentThread();
  int m_nExitCode = 0;

 private:
  static void ThreadMain(CWinThread* pThread, std::shared_ptr<CThreadEndSignal> pStarted);

  std::shared_ptr<CThreadEndSignal> m_pEnd = std::make_shared<CThreadEndSignal>();
  bool m_bStarted = false;
};

// The object of the calling thread (the application on the main thread);
// null on a thread that no CWinThread runs.
CWinThread* AfxGetThread();
// The main window of the calling thread's object, or null.
CWnd* AfxGetMainWnd();
