// The wait box on a real display, an X server of the test's own: while the
// UI thread waits 3 s inside a request to the stand-in server, screenshots
// of the screen taken 400 ms apart show the box centred over the main
// window, with its text, the skin's bar colour and a bar that moved; after
// the reply the box is gone.
#include <gtest/gtest.h>  // before Xlib, whose macros break it

#include "framework/app/GameCommThread.h"
#include "net/CommMessages.h"
#include "net/GameConnection.h"
#include "platform/Window.h"
#include "platform/WindowBackendSdl.h"
#include "standins/server/StandinServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/VirtualDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>
#include <thread>
#include <vector>

// SDL and Xlib keep a few allocations for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libX11\nleak:libSDL2\nleak:libdbus\nleak:libxcb\nleak:libXcursor\nleak:libXi\nleak:libfontconfig\n";
}

namespace {

constexpr uint8_t KEY[16] = {2, 7, 1, 8, 2, 8, 1, 8, 2, 8, 4, 5, 9, 0, 4, 5};
constexpr int32_t REQUEST_ID = 201999;
constexpr DWORD MAIN_COLOUR = 0x204060;
constexpr DWORD SKIN_MAIN = 0xC80A14;  // WaitBarfg 200 10 20
constexpr RECT MAIN_RECT{200, 150, 600, 390};
constexpr int32_t BOX_X = (MAIN_RECT.right - MAIN_RECT.left - CWaitDlg::WIDTH) / 2;
constexpr int32_t BOX_Y = (MAIN_RECT.bottom - MAIN_RECT.top - CWaitDlg::HEIGHT) / 2;

int g_nMainPaints = 0;

LRESULT MainProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  if (nMsg != WM_PAINT) return DefWindowProc(hWnd, nMsg, wParam, lParam);
  ++g_nMainPaints;
  PAINTSTRUCT ps{};
  BeginPaint(hWnd, &ps);
  WINDOW_PIXELS pixels{};
  if (platform::GetWindowPixels(hWnd, &pixels)) {
    std::fill(pixels.pBits, pixels.pBits + static_cast<size_t>(pixels.nWidth) * pixels.nHeight,
              0xFF000000u | MAIN_COLOUR);
  }
  EndPaint(hWnd, &ps);
  return 0;
}

// The screen over the main window as the X server shows it, 0xRRGGBB.
struct SHOT {
  std::vector<DWORD> pixels;
  DWORD At(int32_t x, int32_t y) const {
    return pixels[static_cast<size_t>(y) * (MAIN_RECT.right - MAIN_RECT.left) + x];
  }
  // A pixel of the box, in the box's coordinates.
  DWORD Box(int32_t x, int32_t y) const { return At(BOX_X + x, BOX_Y + y); }
  // The middle row of the bar.
  std::vector<DWORD> BarRow() const {
    std::vector<DWORD> row;
    const int32_t y = (CWaitDlg::BAR_RECT.top + CWaitDlg::BAR_RECT.bottom) / 2;
    for (int32_t x = CWaitDlg::BAR_RECT.left; x < CWaitDlg::BAR_RECT.right; ++x) row.push_back(Box(x, y));
    return row;
  }
};

SHOT Grab(Display* pDisplay) {
  SHOT shot;
  const int32_t nWidth = MAIN_RECT.right - MAIN_RECT.left;
  const int32_t nHeight = MAIN_RECT.bottom - MAIN_RECT.top;
  XImage* pImage = XGetImage(pDisplay, DefaultRootWindow(pDisplay), MAIN_RECT.left, MAIN_RECT.top, nWidth, nHeight,
                             AllPlanes, ZPixmap);
  if (pImage == nullptr) return shot;
  for (int32_t y = 0; y < nHeight; ++y) {
    for (int32_t x = 0; x < nWidth; ++x) shot.pixels.push_back(XGetPixel(pImage, x, y) & 0xFFFFFF);
  }
  XDestroyImage(pImage);
  return shot;
}

bool IsDark(DWORD dwPixel) {
  return (dwPixel & 0xFF) < 0x80 && ((dwPixel >> 8) & 0xFF) < 0x80 && ((dwPixel >> 16) & 0xFF) < 0x80;
}

TEST(WaitBoxScreen, ShowsOverTheMainWindowWhileARequestWaitsAndGoesAfterTheReply) {
  g_nMainPaints = 0;
  CVirtualDisplay server;
  ASSERT_TRUE(server.Start(800, 600, 24));
  CScopedDisplayVariable variable(server.Name().c_str());
  Display* pDisplay = XOpenDisplay(server.Name().c_str());
  ASSERT_NE(pDisplay, nullptr);
  std::unique_ptr<Display, int (*)(Display*)> display(pDisplay, XCloseDisplay);
  CSdlWindowBackend sdl;
  if (!sdl.Open()) GTEST_SKIP() << "no display can be opened";
  platform::ScopedWindowBackend scoped(sdl);
  TempFolder folder;

  WNDCLASS wc{0, MainProc, 0, "WaitBoxScreenMain"};
  RegisterClass(&wc);
  const HWND hMain = CreateWindowEx(0, "WaitBoxScreenMain", "main", WS_POPUP | WS_VISIBLE, MAIN_RECT.left,
                                    MAIN_RECT.top, MAIN_RECT.right - MAIN_RECT.left,
                                    MAIN_RECT.bottom - MAIN_RECT.top, 0, nullptr);
  ASSERT_NE(hMain, 0u);
  // The main window is on the screen before the request blocks this thread.
  for (int i = 0; i < 500 && g_nMainPaints == 0; ++i) {
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    platform::ServiceWindowBackend();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_GT(g_nMainPaints, 0);
  auto* pThread = new CGameCommThread(folder.Write("skin.ini", "[CommColors]\r\nWaitBarfg=200 10 20\r\n"));
  ASSERT_TRUE(pThread->CreateThread());
  const DWORD dwThread = pThread->m_nThreadID;
  const std::shared_ptr<CThreadEndSignal> pEnd = pThread->GetEndSignal();
  PostThreadMessage(dwThread, WM_COMM_SET_TARGET, hMain, 0);
  platform::PostOwnedThreadMessage(dwThread, WM_COMM_WAITBOX, MakeWaitBoxText("正在查询，请稍候..."), 0,
                                   &FreeWaitBoxText);

  CStandinServer game;
  ASSERT_TRUE(game.Start(KEY, 128));
  STANDIN_ANSWER slow;
  slow.dwDelayMs = 3000;
  game.SetAnswer(REQUEST_ID, slow);
  CGameConnection connection;
  connection.SetCipherKey(KEY);
  ASSERT_TRUE(connection.EnableCipher());
  connection.SetNotifyThreadId(dwThread);
  BOOL bProxyFailed = FALSE;
  ASSERT_TRUE(connection.Connect("game", "127.0.0.1", game.GetPort(), &bProxyFailed));

  // The screenshots come from a thread of their own while this one waits.
  SHOT shots[2];
  std::thread camera([&shots, &server] {
    Display* pCamera = XOpenDisplay(server.Name().c_str());
    if (pCamera == nullptr) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    shots[0] = Grab(pCamera);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    shots[1] = Grab(pCamera);
    XCloseDisplay(pCamera);
  });
  std::string text;
  int32_t nSize = 0;
  int32_t nCode = -1;
  BYTE* pReply = nullptr;
  const BOOL bOk = connection.ProcessRequest(text, REQUEST_ID, &nSize, nullptr, &nCode, &pReply, TRUE);
  delete[] pReply;
  camera.join();
  EXPECT_TRUE(bOk);

  for (const SHOT& shot : shots) {
    ASSERT_FALSE(shot.pixels.empty());
    // Centred on the main window: the main window's colour just outside the
    // box, the box's button face just inside its corners.
    EXPECT_EQ(shot.Box(-2, 2), MAIN_COLOUR);
    EXPECT_EQ(shot.Box(2, -2), MAIN_COLOUR);
    EXPECT_EQ(shot.Box(1, 1), 0xF0F0F0u);
    EXPECT_EQ(shot.Box(CWaitDlg::WIDTH - 2, CWaitDlg::HEIGHT - 2), 0xF0F0F0u);
    EXPECT_EQ(shot.Box(CWaitDlg::WIDTH + 1, CWaitDlg::HEIGHT + 1), MAIN_COLOUR);
    int nInk = 0;
    for (int32_t y = CWaitDlg::TEXT_RECT.top; y < CWaitDlg::TEXT_RECT.bottom; ++y) {
      for (int32_t x = CWaitDlg::TEXT_RECT.left; x < CWaitDlg::TEXT_RECT.right; ++x) nInk += IsDark(shot.Box(x, y));
    }
    EXPECT_GT(nInk, 30);
    const std::vector<DWORD> bar = shot.BarRow();
    EXPECT_NE(std::find(bar.begin(), bar.end(), SKIN_MAIN), bar.end());
  }
  EXPECT_NE(shots[0].BarRow(), shots[1].BarRow());

  // The reply is in: the box hides and the main window shows again.
  platform::PostOwnedThreadMessage(dwThread, WM_COMM_WAITBOX, 0, 0, &FreeWaitBoxText);
  SHOT after;
  for (int i = 0; i < 200; ++i) {
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    platform::ServiceWindowBackend();
    XSync(pDisplay, False);
    after = Grab(pDisplay);
    if (!after.pixels.empty() && after.Box(CWaitDlg::WIDTH / 2, CWaitDlg::HEIGHT / 2) == MAIN_COLOUR) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_FALSE(after.pixels.empty());
  EXPECT_EQ(after.Box(1, 1), MAIN_COLOUR);
  EXPECT_EQ(after.Box(CWaitDlg::WIDTH / 2, CWaitDlg::HEIGHT / 2), MAIN_COLOUR);

  connection.Disconnect();
  game.Stop();
  PostThreadMessage(dwThread, WM_COMM_QUIT, 0, 0);
  EXPECT_TRUE(pEnd->Wait(5000));
  DestroyWindow(hMain);
  UnregisterClass("WaitBoxScreenMain");
}

}  // namespace
