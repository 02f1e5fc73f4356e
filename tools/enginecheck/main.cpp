// enginecheck [--screenshot <file.png> [--after <ms>]]: opens the engine
// window on the desktop with a scene drawn from the generated skin packages
// (built with the program, beside it in skins/): a table, cards of every
// size class that stand, fade and slide, a chat face, a control panel (a
// frame panel with buttons, a check box, a slider and a progress bar), a
// start button that deals a card when clicked, and a board of
// marked-up Chinese text drawn with the real fonts. With
// --screenshot it saves what the window shows after the given time (default
// 1500 ms) and closes; only then may it run without a display (SDL's
// off-screen driver). SIGINT and SIGTERM close the window and end it in
// order, with 128 + the signal's number.
#include "engine/controls/ControlFactory.h"
#include "engine/render/ResourceModule.h"
#include "engine/render/StandardModuleFactory.h"
#include "platform/Path.h"
#include "platform/TextEncoding.h"
#include "platform/WindowBackendSdl.h"
#include "tools/enginecheck/CheckScene.h"
#include "tools/enginecheck/CheckSkin.h"
#include "tools/enginecheck/CheckWnd.h"
#include "tools/ToolArgs.h"

#include <SDL.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

int Usage() {
  std::fprintf(stderr, "usage: enginecheck [--screenshot <file.png> [--after <ms>]]\n");
  return 2;
}

// SIGINT and SIGTERM are blocked in every thread from the start and taken
// by one thread of ours, which closes the window the way its close box
// does. A signal that comes before the window exists waits until it does.
class CSignalCloser {
 public:
  static void BlockSignals() {
    sigset_t signals = Signals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  }
  explicit CSignalCloser(HWND hWnd)
      : m_thread([this, hWnd] {
          const sigset_t signals = Signals();
          int nSignal = 0;
          while (sigwait(&signals, &nSignal) != 0) {
          }
          if (m_bStopping) return;
          m_nSignal = nSignal;
          PostMessage(hWnd, WM_CLOSE, 0, 0);
        }) {}
  ~CSignalCloser() {
    m_bStopping = true;
    if (m_nSignal == 0) pthread_kill(m_thread.native_handle(), SIGTERM);
    m_thread.join();
  }
  // The signal that closed the window; 0 when none did.
  int GetSignal() const { return m_nSignal; }

 private:
  static sigset_t Signals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
  }

  std::atomic<bool> m_bStopping{false};
  std::atomic<int> m_nSignal{0};
  std::thread m_thread;
};

bool IsOffscreenDriver(const char* pszDriver) {
  return pszDriver != nullptr && (std::strcmp(pszDriver, "offscreen") == 0 || std::strcmp(pszDriver, "dummy") == 0);
}

}  // namespace

int main(int argc, char** argv) {
  UINT nAfterMs = 1500;
  std::string screenshot;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      std::string error;
      if (!ArgToSystemPath(argv[++i], &screenshot, &error)) {
        std::fprintf(stderr, "enginecheck: %s\n", platform::GbkToUtf8(error).c_str());
        return 2;
      }
    } else if (std::strcmp(argv[i], "--after") == 0 && i + 1 < argc) {
      long nMs = 0;
      if (!ParseArgNumber(argv[++i], 10, 1, 600000, &nMs)) return Usage();
      nAfterMs = static_cast<UINT>(nMs);
    } else {
      return Usage();
    }
  }

  CSignalCloser::BlockSignals();
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  CSdlWindowBackend sdl;
  // SDL falls back to a window nobody sees when there is no display: that
  // is no display, unless a screenshot is all that is asked for.
  const bool bOpened = sdl.Open() != FALSE;
  if (!bOpened || (screenshot.empty() && IsOffscreenDriver(SDL_GetCurrentVideoDriver()))) {
    const char* pszDisplay = std::getenv("DISPLAY");
    std::fprintf(stderr, "enginecheck: no display can be opened (%s)%s\n",
                 bOpened ? "SDL found only its off-screen driver" : SDL_GetError(),
                 pszDisplay == nullptr || *pszDisplay == '\0'
                     ? ": DISPLAY is not set; run it on a desktop, or with --screenshot for an off-screen run"
                     : "");
    return 1;
  }

  auto pResources = std::make_unique<ResourceModule>();
  std::string error;
  if (!LoadCheckSkin(pResources.get(), platform::ModuleFolder() + "skins", &error)) {
    std::fprintf(stderr, "enginecheck: %s\n", error.c_str());
    return 1;
  }

  int nExit = 0;
  {
    platform::ScopedWindowBackend scoped(sdl);
    CControlFactory controls;
    CStandardModuleFactory modules(&controls);
    CCheckWnd wnd(modules);
    const RECT rc{80, 60, 80 + CHECK_TABLE_WIDTH, 60 + CHECK_TABLE_HEIGHT};
    if (!wnd.Create("Lumora 引擎检查", WS_OVERLAPPEDWINDOW, 0, rc, nullptr)) {
      std::fprintf(stderr, "enginecheck: the window cannot be created\n");
      return 1;
    }
    if (wnd.InitEngine(new CCheckScene(), std::move(pResources)) == 0) {
      std::fprintf(stderr, "enginecheck: the engine timer cannot be set\n");
      return 1;
    }
    wnd.ShowWindow(SW_SHOW);
    if (!screenshot.empty()) wnd.ScreenshotLater(screenshot, nAfterMs);

    CSignalCloser closer(wnd.GetSafeHwnd());
    MSG msg{};
    while (GetMessage(&msg, 0, 0, 0) > 0) DispatchMessage(&msg);
    nExit = closer.GetSignal() != 0 ? 128 + closer.GetSignal() : wnd.GetExitCode();
  }
  sdl.Close();
  return nExit;
}
