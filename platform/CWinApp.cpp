/*
 * Publishes the application object through one atomic pointer and runs it on the calling thread.
 */
#include "platform/CWinApp.h"

#include <atomic>

namespace {

std::atomic<CWinApp*> g_pApp{nullptr};

}  // namespace

CWinApp::CWinApp(LPCSTR lpszAppName) : m_pszAppName(lpszAppName) {
  m_bAutoDelete = FALSE;
  g_pApp.store(this);
}

CWinApp::~CWinApp() {
  CWinApp* pThis = this;
  // Clears the pointer only while it still names this object, so an application constructed later
  // stays current.
  g_pApp.compare_exchange_strong(pThis, nullptr);
}

CWinApp* AfxGetApp() { return g_pApp.load(); }

int AfxWinMain() {
  CWinApp* pApp = AfxGetApp();
  if (pApp == nullptr) return -1;
  pApp->BindToCurrentThread();
  if (!pApp->InitInstance()) return pApp->ExitInstance();
  return pApp->Run();
}
