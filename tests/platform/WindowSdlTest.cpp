#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/CursorImage.h"
#include "platform/Message.h"
#include "platform/Timer.h"
#include "platform/Window.h"
#include "platform/WindowBackendSdl.h"
#include "platform/WindowInput.h"
#include "tests/support/VirtualDisplay.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <memory>
#include <string>

// SDL and Xlib keep a few allocations for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libX11\nleak:libSDL2\nleak:libdbus\nleak:libxcb\nleak:libXcursor\nleak:libXi\nleak:libXfixes\n";
}

namespace {

constexpr DWORD LEFT_COLOUR = 0xFFFF0000u;   // opaque red, BGRA in memory
constexpr DWORD RIGHT_COLOUR = 0xFF0000FFu;  // opaque blue
constexpr int32_t WIDTH = 160;
constexpr int32_t HEIGHT = 120;
constexpr UINT_PTR WATCHDOG = 1;

int g_nPaints = 0;

LRESULT PaintingProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  if (nMsg == WM_PAINT) {
    PAINTSTRUCT ps{};
    BeginPaint(hWnd, &ps);
    WINDOW_PIXELS pixels{};
    platform::GetWindowPixels(hWnd, &pixels);
    for (int32_t y = 0; y < pixels.nHeight; ++y) {
      for (int32_t x = 0; x < pixels.nWidth; ++x) {
        pixels.pBits[y * pixels.nWidth + x] = x < pixels.nWidth / 2 ? LEFT_COLOUR : RIGHT_COLOUR;
      }
    }
    EndPaint(hWnd, &ps);
    ++g_nPaints;
    return 0;
  }
  if (nMsg == WM_TIMER && wParam == WATCHDOG) {
    PostQuitMessage(1);
    return 0;
  }
  return DefWindowProc(hWnd, nMsg, wParam, lParam);
}

int g_nXErrors = 0;
int CountXError(Display*, XErrorEvent*) {
  ++g_nXErrors;
  return 0;
}

// A shown WIDTH x HEIGHT window of a class of its own, clear of the engine
// window's real-window test (800 x 600 at the origin), which may run at the
// same time on the same display; on a 1024 x 768 one. 0 when it cannot be
// made.
HWND CreateTestWindow(WNDPROC pfnProc, HCURSOR hCursor, const char* pszClass, const char* pszTitle) {
  WNDCLASS wc{0, pfnProc, hCursor, pszClass};
  if (RegisterClass(&wc) == 0) return 0;
  return CreateWindowEx(0, pszClass, pszTitle, WS_POPUP | WS_VISIBLE, 820, 620, WIDTH, HEIGHT, 0, nullptr);
}

TEST(WindowSdl, ShowsThePaintedClientBufferInARealWindow) {
  g_nPaints = 0;
  g_nXErrors = 0;
  CSdlWindowBackend sdl;
  if (!sdl.Open()) GTEST_SKIP() << "no display can be opened: " << SDL_GetError();
  platform::ScopedWindowBackend scoped(sdl);
  const HWND hWnd = CreateTestWindow(PaintingProc, LoadCursor(nullptr, IDC_ARROW), "SdlPaintTest", "窗口");
  ASSERT_NE(hWnd, 0u);
  SDL_Window* pWindow = sdl.GetSdlWindow(hWnd);
  ASSERT_NE(pWindow, nullptr);
  EXPECT_STREQ(SDL_GetWindowTitle(pWindow), "\xE7\xAA\x97\xE5\x8F\xA3");  // the GBK title, as UTF-8

  // Pump until the window has been painted; a watchdog on the real clock
  // ends a pump that never gets there.
  SetTimer(hWnd, WATCHDOG, 10000, nullptr);
  MSG msg{};
  while (g_nPaints == 0 && GetMessage(&msg, 0, 0, 0)) DispatchMessage(&msg);
  ASSERT_GT(g_nPaints, 0) << "no WM_PAINT came";
  KillTimer(hWnd, WATCHDOG);

  std::vector<DWORD> pixels;
  int32_t nWidth = 0;
  int32_t nHeight = 0;
  ASSERT_TRUE(sdl.ReadPresentedPixels(hWnd, &pixels, &nWidth, &nHeight));
  ASSERT_EQ(nWidth, WIDTH);
  ASSERT_EQ(nHeight, HEIGHT);
  EXPECT_EQ(pixels[10 * WIDTH + 10] & 0xFFFFFF, LEFT_COLOUR & 0xFFFFFF);
  EXPECT_EQ(pixels[100 * WIDTH + 150] & 0xFFFFFF, RIGHT_COLOUR & 0xFFFFFF);

  // What the X server shows in the window.
  if (std::string(SDL_GetCurrentVideoDriver()) == "x11") {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_EQ(SDL_GetWindowWMInfo(pWindow, &info), SDL_TRUE);
    Display* pDisplay = info.info.x11.display;
    XSync(pDisplay, 0);
    const auto pfnOldHandler = XSetErrorHandler(CountXError);
    XImage* pImage = XGetImage(pDisplay, info.info.x11.window, 0, 0, WIDTH, HEIGHT, AllPlanes, ZPixmap);
    XSync(pDisplay, 0);
    XSetErrorHandler(pfnOldHandler);
    ASSERT_NE(pImage, nullptr) << "the window could not be read from the X server";
    EXPECT_EQ(XGetPixel(pImage, 10, 10) & 0xFFFFFF, LEFT_COLOUR & 0xFFFFFF);
    EXPECT_EQ(XGetPixel(pImage, 150, 100) & 0xFFFFFF, RIGHT_COLOUR & 0xFFFFFF);
    XDestroyImage(pImage);
  }
  EXPECT_EQ(g_nXErrors, 0);

  EXPECT_TRUE(DestroyWindow(hWnd));
  EXPECT_EQ(sdl.GetSdlWindow(hWnd), nullptr);
  UnregisterClass("SdlPaintTest");
}

// An animated cursor moves on to its next frame when its time comes, and
// setting it again (as every pointer move does) does not start it over.
TEST(WindowSdl, AnimatesAnAnimatedCursorOnItsClock) {
  CSdlWindowBackend sdl;
  if (!sdl.Open()) GTEST_SKIP() << "no display can be opened: " << SDL_GetError();
  platform::FakeClock clock(5000);
  platform::ScopedClock scopedClock(clock);
  std::vector<CURSOR_FRAME> frames(3);
  for (CURSOR_FRAME& frame : frames) {
    frame.image.nWidth = frame.image.nHeight = 4;
    frame.image.pixels.assign(16, 0xff000000u | DWORD(&frame - frames.data()) * 0x40);
    frame.dwMs = 100;
  }
  const HCURSOR hCursor = CreateAnimatedCursor(frames);
  ASSERT_NE(hCursor, 0u);
  sdl.SetCursorShape(hCursor, TRUE);
  EXPECT_EQ(sdl.GetShownCursorFrame(), 0);
  clock.Advance(150);
  sdl.PumpEvents();
  EXPECT_EQ(sdl.GetShownCursorFrame(), 1);
  sdl.SetCursorShape(hCursor, TRUE);
  EXPECT_EQ(sdl.GetShownCursorFrame(), 1);
  clock.Advance(100);
  sdl.WaitEvents(0);
  EXPECT_EQ(sdl.GetShownCursorFrame(), 2);
  clock.Advance(100);
  sdl.PumpEvents();
  EXPECT_EQ(sdl.GetShownCursorFrame(), 0);
  sdl.Close();
}

// A cursor made from an image is what the X server shows over our window,
// pixel for pixel and with its hot spot, not a system cursor.
// SDL on an X server of the test's own: the pointer and the stacking order
// are the display's, and other tests may use the shared one meanwhile.
// SDL's off-screen fallback (no cursors, no stacking) is skipped.
class WindowSdlOwnDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_display.Start(1024, 768, 24)) << "Xvfb did not start";
    m_pDisplayVariable = std::make_unique<CScopedDisplayVariable>(m_display.Name().c_str());
    if (!m_sdl.Open()) GTEST_SKIP() << "no display can be opened: " << SDL_GetError();
    if (std::string(SDL_GetCurrentVideoDriver()) != "x11") GTEST_SKIP() << "needs an X display";
    m_pScoped = std::make_unique<platform::ScopedWindowBackend>(m_sdl);
  }

  CVirtualDisplay m_display;  // goes after SDL has let go of it
  std::unique_ptr<CScopedDisplayVariable> m_pDisplayVariable;
  CSdlWindowBackend m_sdl;
  std::unique_ptr<platform::ScopedWindowBackend> m_pScoped;
};

TEST_F(WindowSdlOwnDisplay, ShowsAnImageCursorOverTheWindow) {
  CURSOR_IMAGE image;
  image.nWidth = 12;
  image.nHeight = 10;
  image.nHotX = 5;
  image.nHotY = 3;
  for (int32_t y = 0; y < image.nHeight; ++y) {
    for (int32_t x = 0; x < image.nWidth; ++x) image.pixels.push_back(y < 5 ? 0xFFFF0000u : x < 6 ? 0xFF00FF00u : 0u);
  }
  const HCURSOR hCursor = CreateCursorFromImage(image);
  ASSERT_NE(hCursor, 0u);
  const HWND hWnd = CreateTestWindow(DefWindowProc, hCursor, "SdlCursorTest", "cursor");
  ASSERT_NE(hWnd, 0u);
  SDL_Window* pWindow = m_sdl.GetSdlWindow(hWnd);
  ASSERT_NE(pWindow, nullptr);
  SetCursor(hCursor);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  EXPECT_NE(SDL_GetCursor(), SDL_GetDefaultCursor());

  if (std::string(SDL_GetCurrentVideoDriver()) == "x11") {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_EQ(SDL_GetWindowWMInfo(pWindow, &info), SDL_TRUE);
    Display* pDisplay = info.info.x11.display;
    int nEventBase = 0;
    int nErrorBase = 0;
    if (!XFixesQueryExtension(pDisplay, &nEventBase, &nErrorBase)) GTEST_SKIP() << "the X server has no XFixes";
    // The server shows the cursor of the window under the pointer.
    XWarpPointer(pDisplay, None, info.info.x11.window, 0, 0, 0, 0, WIDTH / 2, HEIGHT / 2);
    XSync(pDisplay, 0);
    XFixesCursorImage* pShown = XFixesGetCursorImage(pDisplay);
    ASSERT_NE(pShown, nullptr);
    EXPECT_EQ(pShown->width, 12);
    EXPECT_EQ(pShown->height, 10);
    EXPECT_EQ(pShown->xhot, 5);
    EXPECT_EQ(pShown->yhot, 3);
    if (pShown->width == 12 && pShown->height == 10) {
      int nSame = 0;
      for (size_t i = 0; i < image.pixels.size(); ++i) nSame += (pShown->pixels[i] & 0xFFFFFFFFu) == image.pixels[i];
      EXPECT_EQ(nSame, 120);
    }
    XFree(pShown);
  }

  EXPECT_TRUE(DestroyWindow(hWnd));
  UnregisterClass("SdlCursorTest");
}

// Where the window stands among the root window's children, bottom first;
// -1 when it is not one of them.
int StackingIndex(Display* pDisplay, Window window) {
  Window root = 0;
  Window parent = 0;
  Window* pChildren = nullptr;
  unsigned nChildren = 0;
  if (!XQueryTree(pDisplay, DefaultRootWindow(pDisplay), &root, &parent, &pChildren, &nChildren)) return -1;
  int nIndex = -1;
  for (unsigned i = 0; i < nChildren; ++i) {
    if (pChildren[i] == window) nIndex = static_cast<int>(i);
  }
  if (pChildren != nullptr) XFree(pChildren);
  return nIndex;
}

// The window brought to the front stands above the one made after it.
TEST_F(WindowSdlOwnDisplay, TheForegroundWindowIsRaisedAboveTheOthers) {
  const HWND hFirst = CreateTestWindow(DefWindowProc, 0, "SdlRaiseTest", "first");
  const HWND hSecond = CreateWindowEx(0, "SdlRaiseTest", "second", WS_POPUP | WS_VISIBLE, 820, 620, WIDTH, HEIGHT, 0,
                                      nullptr);
  ASSERT_NE(hFirst, 0u);
  ASSERT_NE(hSecond, 0u);
  SDL_SysWMinfo first;
  SDL_SysWMinfo second;
  SDL_VERSION(&first.version);
  SDL_VERSION(&second.version);
  ASSERT_EQ(SDL_GetWindowWMInfo(m_sdl.GetSdlWindow(hFirst), &first), SDL_TRUE);
  ASSERT_EQ(SDL_GetWindowWMInfo(m_sdl.GetSdlWindow(hSecond), &second), SDL_TRUE);
  Display* pDisplay = first.info.x11.display;
  XSync(pDisplay, 0);
  // Without a window manager our windows are the root's own children.
  const int nFirst = StackingIndex(pDisplay, first.info.x11.window);
  const int nSecond = StackingIndex(pDisplay, second.info.x11.window);
  if (nFirst < 0 || nSecond < 0) GTEST_SKIP() << "a window manager holds the windows";
  ASSERT_LT(nFirst, nSecond);

  EXPECT_TRUE(SetForegroundWindow(hFirst));
  XSync(pDisplay, 0);
  EXPECT_GT(StackingIndex(pDisplay, first.info.x11.window), StackingIndex(pDisplay, second.info.x11.window));
  EXPECT_TRUE(DestroyWindow(hSecond));
  EXPECT_FALSE(SetForegroundWindow(hSecond));
  EXPECT_TRUE(DestroyWindow(hFirst));
  UnregisterClass("SdlRaiseTest");
}

}  // namespace

TEST(WindowSdl, TheWorkAreaIsTheDisplaysUsableBounds) {
  RECT rcNone{};
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &rcNone, 0));
  EXPECT_EQ(rcNone.right, DEFAULT_WORK_AREA.right) << "no backend: the default screen";
  EXPECT_FALSE(SystemParametersInfo(SPI_GETWORKAREA + 1, 0, &rcNone, 0));
  CSdlWindowBackend sdl;
  if (!sdl.Open()) GTEST_SKIP() << "no display can be opened: " << SDL_GetError();
  platform::ScopedWindowBackend scoped(sdl);
  SDL_Rect usable{};
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
  RECT rc{};
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &rc, 0));
  EXPECT_EQ(rc.left, usable.x);
  EXPECT_EQ(rc.right - rc.left, usable.w);
  EXPECT_EQ(rc.bottom - rc.top, usable.h);
}
