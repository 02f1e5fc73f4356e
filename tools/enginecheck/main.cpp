// enginecheck [--screenshot <file.png> [--after <ms>]]: opens the engine
// window on the desktop with a scene drawn from a skin package that it
// generates and packs at start (beside the program, in skins/): a table,
// cards that stand, fade and slide, an animation, a "deal" button that
// answers the pointer, and a board of marked-up Chinese text drawn with the
// real fonts. With --screenshot it saves what the window shows after the
// given time (default 1500 ms) and closes.
#include "engine/controls/ControlFactory.h"
#include "engine/render/ResourceModule.h"
#include "engine/render/StandardModuleFactory.h"
#include "platform/Path.h"
#include "platform/TextEncoding.h"
#include "platform/WindowBackendSdl.h"
#include "tools/enginecheck/CheckScene.h"
#include "tools/enginecheck/CheckSkin.h"
#include "tools/enginecheck/CheckWnd.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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

  const std::string folder = platform::ModuleFolder() + "skins";
  std::error_code ec;
  std::filesystem::create_directories(platform::NativePath(folder), ec);
  const std::string package = folder + "/enginecheck.jqr";
  std::string error;
  if (!WriteCheckSkin(package.c_str(), &error)) {
    std::fprintf(stderr, "enginecheck: %s\n", platform::GbkToUtf8(error).c_str());
    return 1;
  }
  auto pResources = std::make_unique<ResourceModule>();
  if (pResources->LoadPackageFile(package.c_str()) == 0) {
    std::fprintf(stderr, "enginecheck: cannot read %s\n", platform::GbkToUtf8(package).c_str());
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

    MSG msg{};
    while (GetMessage(&msg, 0, 0, 0) > 0) DispatchMessage(&msg);
    nExit = wnd.GetExitCode();
  }
  sdl.Close();
  return nExit;
}
