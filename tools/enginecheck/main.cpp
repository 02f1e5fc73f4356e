// enginecheck [--screenshot <file.png> [--after <ms>]]: opens the engine
// window on the desktop with a scene drawn from the generated skin packages
// (built with the program, beside it in skins/): a table, cards of every
// size class that stand, fade and slide, a chat face, a dialog panel with
// buttons, and a start button that deals a card when clicked. With --screenshot it saves what the window shows
// after the given time (default 1500 ms) and closes.
#include "engine/render/ResourceModule.h"
#include "engine/render/StandardModuleFactory.h"
#include "platform/Path.h"
#include "platform/TextEncoding.h"
#include "platform/WindowBackendSdl.h"
#include "tools/enginecheck/CheckControls.h"
#include "tools/enginecheck/CheckScene.h"
#include "tools/enginecheck/CheckSkin.h"
#include "tools/enginecheck/CheckWnd.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int Usage() {
  std::fprintf(stderr, "usage: enginecheck [--screenshot <file.png> [--after <ms>]]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  UINT nAfterMs = 1500;
  std::string screenshot;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      screenshot = platform::Utf8ToGbk(argv[++i]);
    } else if (std::strcmp(argv[i], "--after") == 0 && i + 1 < argc) {
      char* pEnd = nullptr;
      const unsigned long nMs = std::strtoul(argv[++i], &pEnd, 10);
      if (*pEnd != '\0' || nMs == 0 || nMs > 600000) return Usage();
      nAfterMs = static_cast<UINT>(nMs);
    } else {
      return Usage();
    }
  }

  CSdlWindowBackend sdl;
  if (!sdl.Open()) {
    const char* pszDisplay = std::getenv("DISPLAY");
    std::fprintf(stderr, "enginecheck: no display can be opened (%s)%s\n", SDL_GetError(),
                 pszDisplay == nullptr || *pszDisplay == '\0'
                     ? ": DISPLAY is not set; run it on a desktop, or under xvfb-run for a screenshot"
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
    CCheckControls controls;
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

    MSG msg{};
    while (GetMessage(&msg, 0, 0, 0) > 0) DispatchMessage(&msg);
    nExit = wnd.GetExitCode();
  }
  sdl.Close();
  return nExit;
}
