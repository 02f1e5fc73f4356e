// The application object: the one CWinThread that runs on the main thread.
// Its constructor makes it the process's current application (AfxGetApp);
// AfxWinMain binds it to the calling thread and runs InitInstance, then Run
// (the main thread's pump) until WM_QUIT, or ExitInstance alone when
// InitInstance fails. The application owns no window: m_pMainWnd names the
// main window that the derived class made.
#pragma once

#include "platform/CWinThread.h"

class CWinApp : public CWinThread {
 public:
  // One application at a time: a second one takes the place of the first
  // until it is destroyed.
  explicit CWinApp(LPCSTR lpszAppName = nullptr);
  ~CWinApp() override;

  // The application is never deleted by its thread (m_bAutoDelete 0): it
  // usually lives in static storage.
  BOOL InitInstance() override { return TRUE; }

  const char* m_pszAppName = nullptr;

 private:
  friend int AfxWinMain();
};

// The current application, or null when none exists.
CWinApp* AfxGetApp();
// Runs the current application on the calling thread; answers the exit
// code (InitInstance failing ends with ExitInstance's code).
int AfxWinMain();
