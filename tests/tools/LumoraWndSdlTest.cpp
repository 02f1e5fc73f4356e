// The engine window on a real display (the test script starts Xvfb when
// there is none): the engine check program's scene drawn through SDL2, read
// back as the screen shows it, and answering the pointer.
#include <gtest/gtest.h>  // before Xlib, whose macros break it

#include "engine/core/LumoraWnd.h"

#include "engine/render/ResourceModule.h"
#include "engine/render/StandardModuleFactory.h"
#include "platform/Clock.h"
#include "platform/WindowBackendSdl.h"
#include "platform/WindowInput.h"
#include "tools/enginecheck/CheckControls.h"
#include "tools/enginecheck/CheckPicture.h"
#include "tools/enginecheck/CheckScene.h"
#include "tools/enginecheck/CheckSkin.h"
#include "tools/enginecheck/CheckWnd.h"

#include "tests/support/TempFolder.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <functional>
#include <string>

// SDL and Xlib keep a few allocations for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libX11\nleak:libSDL2\nleak:libdbus\nleak:libxcb\nleak:libXcursor\nleak:libXi\n";
}

namespace {

constexpr int WIDTH = CHECK_TABLE_WIDTH;
constexpr int HEIGHT = CHECK_TABLE_HEIGHT;
constexpr int CX = WIDTH / 2;
constexpr int CY = HEIGHT / 2;

class LumoraWndSdlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!m_sdl.Open()) GTEST_SKIP() << "no display can be opened: " << SDL_GetError();
    m_pScoped = std::make_unique<platform::ScopedWindowBackend>(m_sdl);
    std::string error;
    const std::string package = m_folder.File("enginecheck.jqr");
    ASSERT_TRUE(WriteCheckSkin(package.c_str(), &error)) << error;
    auto pResources = std::make_unique<ResourceModule>();
    ASSERT_GT(pResources->LoadPackageFile(package.c_str()), 0);
    m_pWnd = std::make_unique<CCheckWnd>(m_modules);
    ASSERT_TRUE(m_pWnd->Create("engine check", WS_POPUP, 0, RECT{0, 0, WIDTH, HEIGHT}, nullptr));
    m_pScene = new CCheckScene();
    ASSERT_NE(m_pWnd->InitEngine(m_pScene, std::move(pResources)), 0u);
    m_pWnd->ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    m_pWnd.reset();
    m_pScoped.reset();
    m_sdl.Close();
  }

  // Runs the window's messages (the engine ticks on its real 5 ms timer)
  // until the condition holds or nMs have passed on the clock.
  bool PumpUntil(const std::function<bool()>& done, DWORD nMs = 10000) {
    const DWORD dwStart = GetTickCount();
    MSG msg{};
    while (!done()) {
      if (GetTickCount() - dwStart > nMs) return false;
      if (GetMessage(&msg, 0, 0, 0) <= 0) return false;
      DispatchMessage(&msg);
    }
    return true;
  }
  // What the screen shows of the client area, as 0x00RRGGBB.
  bool Read() {
    int32_t w = 0;
    int32_t h = 0;
    return m_sdl.ReadPresentedPixels(m_pWnd->GetSafeHwnd(), &m_pixels, &w, &h) && w == WIDTH && h == HEIGHT;
  }
  DWORD At(int x, int y) const { return m_pixels[size_t(y) * WIDTH + x] & 0xFFFFFF; }
  // Alpha-blended pixels may come out one step darker per channel.
  static bool Near(DWORD a, DWORD b) {
    for (int nShift = 0; nShift < 24; nShift += 8) {
      if (std::abs(int((a >> nShift) & 0xFF) - int((b >> nShift) & 0xFF)) > 2) return false;
    }
    return true;
  }
  // The first column in row y, from the left, that shows the colour.
  int FirstColumnOf(int y, DWORD dwColour) const {
    for (int x = 0; x < WIDTH; ++x) {
      if (At(x, y) == dwColour) return x;
    }
    return -1;
  }
  bool Shows(int x, int y, DWORD dwColour) { return Read() && Near(At(x, y), dwColour); }

  TempFolder m_folder;
  CSdlWindowBackend m_sdl;
  std::unique_ptr<platform::ScopedWindowBackend> m_pScoped;
  CCheckControls m_controls;
  CStandardModuleFactory m_modules{&m_controls};
  std::unique_ptr<CCheckWnd> m_pWnd;
  CCheckScene* m_pScene = nullptr;  // the object module's
  std::vector<DWORD> m_pixels;
};

TEST_F(LumoraWndSdlTest, TheCheckSceneReachesTheScreenAndAnswersThePointer) {
  // The still back card's centre is drawn once the first frame is presented.
  ASSERT_TRUE(PumpUntil([&] { return Shows(CX - 220, CY - 80, CHECK_CARD_BLUE); })) << "the scene never showed";
  std::string error;
  EXPECT_TRUE(m_pWnd->SaveScreenshot("LumoraWndSdlTest.png", &error)) << error;

  EXPECT_EQ(At(60, CY), CHECK_FELT);
  EXPECT_EQ(At(4, CY), CHECK_RAIL);
  EXPECT_EQ(At(CX - 220 - 36, CY - 80 - 48), CHECK_FELT) << "the card back's keyed corner shows the table";
  EXPECT_PRED2(Near, At(CX - 120, CY - 80), CHECK_SUIT_RED) << "the face card's diamond";
  EXPECT_PRED2(Near, At(CX - 120 - 30, CY - 80 - 8), CHECK_CARD_WHITE);
  EXPECT_PRED2(Near, At(CX - 40, HEIGHT - 60), CHECK_BUTTON_COLOURS[CHECK_BUTTON_NORMAL]);
  int nSpark = 0;
  for (int y = CY - 190 - 24; y < CY - 190 + 24; ++y) {
    for (int x = CX - 24; x < CX + 24; ++x) nSpark += At(x, y) != CHECK_FELT ? 1 : 0;
  }
  EXPECT_GT(nSpark, 50) << "the animation's dot";

  // What the X server shows in the window agrees.
  SDL_Window* pWindow = m_sdl.GetSdlWindow(m_pWnd->GetSafeHwnd());
  if (pWindow != nullptr && std::string(SDL_GetCurrentVideoDriver()) == "x11") {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_EQ(SDL_GetWindowWMInfo(pWindow, &info), SDL_TRUE);
    XSync(info.info.x11.display, 0);
    XImage* pImage = XGetImage(info.info.x11.display, info.info.x11.window, 0, 0, WIDTH, HEIGHT, AllPlanes, ZPixmap);
    ASSERT_NE(pImage, nullptr);
    EXPECT_EQ(XGetPixel(pImage, 60, CY) & 0xFFFFFF, CHECK_FELT);
    EXPECT_EQ(XGetPixel(pImage, CX - 220, CY - 80) & 0xFFFFFF, CHECK_CARD_BLUE);
    XDestroyImage(pImage);
  }

  // The sliding card moves along its row; the fading card changes.
  const int nSlideRow = CY + 40;
  const int nSlideAt = FirstColumnOf(nSlideRow, CHECK_CARD_BLUE);
  const DWORD dwFader = At(CX + 120, CY - 80);
  ASSERT_GE(nSlideAt, 0) << "no sliding card in its row";
  EXPECT_TRUE(PumpUntil([&] { return Read() && FirstColumnOf(nSlideRow, CHECK_CARD_BLUE) != nSlideAt; }));
  EXPECT_TRUE(PumpUntil([&] { return Read() && At(CX + 120, CY - 80) != dwFader; }));

  // The pointer over the button lights it; a click deals a card, which
  // flies to the first place of the dealt row.
  const HWND hWnd = m_pWnd->GetSafeHwnd();
  CWindowInput::MouseMove(hWnd, CX - 40, HEIGHT - 60);
  EXPECT_TRUE(PumpUntil([&] { return Shows(CX - 40, HEIGHT - 60, CHECK_BUTTON_COLOURS[CHECK_BUTTON_HOVER]); }))
      << "the button did not light up";
  CWindowInput::MouseButton(hWnd, CWindowInput::BUTTON_LEFT, TRUE, CX - 40, HEIGHT - 60);
  EXPECT_TRUE(PumpUntil([&] { return Shows(CX - 40, HEIGHT - 60, CHECK_BUTTON_COLOURS[CHECK_BUTTON_PRESSED]); }));
  CWindowInput::MouseButton(hWnd, CWindowInput::BUTTON_LEFT, FALSE, CX - 40, HEIGHT - 60);
  EXPECT_TRUE(PumpUntil([&] { return m_pScene->GetDealtCount() == 1; }));
  EXPECT_TRUE(PumpUntil([&] { return Shows(CX - 230, CY + 150, CHECK_SUIT_RED); })) << "the dealt card never arrived";
  EXPECT_TRUE(m_pWnd->SaveScreenshot("LumoraWndSdlTestDealt.png", &error)) << error;
}

}  // namespace
