// framecheck: the client on the framework alone (CFrameCheckApp), started
// by the hall with its command line (`framecheck --cmdline TEXT`). It
// connects to the game server, passes the version check, opens the frame
// window with the table frame and its side panel, enters the table once the
// hall's start data has come and shows what it receives. SIGINT and SIGTERM close it in order, as the window's
// close button does: leave request, leave record to the hall, shut-down.
#include "framework/app/FrameCheckApp.h"
#include "platform/CommandLine.h"
#include "platform/Path.h"
#include "platform/TextEncoding.h"
#include "platform/WindowBackendSdl.h"
#include "platform/webview/WebViewGtk.h"
#include "tools/framecheck/ReplayCheckScene.h"

#include <SDL.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <thread>

namespace {

// A thread message of the signal thread to the main thread.
constexpr UINT WM_SIGNAL_CLOSE = WM_APP + 1;

sigset_t CloseSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  return signals;
}

// A signal closes the main window the way its close button does; before
// the window exists (or after it has gone) it ends the message loop.
class CFrameCheckProgram : public CFrameCheckApp {
 public:
  BOOL PreTranslateMessage(MSG* pMsg) override {
    if (pMsg->message != WM_SIGNAL_CLOSE || pMsg->hwnd != 0) return CFrameCheckApp::PreTranslateMessage(pMsg);
    if (m_pMainWnd != nullptr && IsWindow(m_pMainWnd->GetSafeHwnd())) {
      m_pMainWnd->PostMessage(WM_CLOSE);
    } else {
      PostQuitMessage(128 + static_cast<int>(pMsg->wParam));
    }
    return TRUE;
  }
  // The table frame; it also plays a replay file named on the command line.
  CGameFrame* CreateGameFrame() override {
    return new CReplayCheckScene(platform::ModuleFolder() + "skins", platform::CreateGtkWebView);
  }
};

}  // namespace

int main(int argc, char** argv) {
  platform::SetCommandLineArgs(argc, argv);
  const sigset_t signals = CloseSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  CSdlWindowBackend sdl;
  if (!sdl.Open()) {
    std::fprintf(stderr, "framecheck: no display can be opened (%s)\n", SDL_GetError());
    return 1;
  }
  int nExit = 0;
  {
    platform::ScopedWindowBackend scoped(sdl);
    CFrameCheckProgram app;
    const DWORD dwMainThread = GetCurrentThreadId();
    std::atomic<bool> bStopping{false};
    std::thread closer([&] {
      int nSignal = 0;
      while (sigwait(&signals, &nSignal) == 0 && !bStopping) {
        PostThreadMessage(dwMainThread, WM_SIGNAL_CLOSE, static_cast<WPARAM>(nSignal), 0);
      }
    });
    nExit = AfxWinMain();
    bStopping = true;
    pthread_kill(closer.native_handle(), SIGTERM);
    closer.join();
  }
  sdl.Close();
  return nExit;
}
