/*
 * Drives windows through creation, painting, sizing, focus and closing, and checks both the
 * messages they receive and the state the headless backend keeps for them. Typically a test
 * creates windows, empties the log with Take, triggers something, lets Pump dispatch what is
 * queued and compares the new log. Messages sent directly are logged before Pump runs and queued
 * ones only with it, so the place of Pump among the checks matters. The backend's Inject calls
 * play the part of the window system, and GetNative reads the state on its side.
 */
#include "tests/platform/WindowTestSupport.h"

#include <condition_variable>
#include <thread>

namespace {

using testwindow::Messages;
using testwindow::Pump;
using testwindow::Take;

class WindowTest : public testwindow::WindowFixture {};

TEST_F(WindowTest, CreationSendsCreateSizeAndMoveWithTheParameterAlreadyInUserData) {
  int nOwner = 0;
  LONG_PTR nSeenInCreate = 0;
  // The hook holds references to this test's locals. That works because TearDown clears g_hook
  // before it destroys the windows, so their last messages no longer reach it.
  testwindow::g_hook = [&](HWND hWnd, UINT nMsg, WPARAM, LPARAM lParam, LRESULT*) {
    if (nMsg == WM_CREATE) {
      nSeenInCreate = GetWindowLongPtr(hWnd, GWLP_USERDATA);
      EXPECT_EQ(reinterpret_cast<CREATESTRUCT*>(lParam)->lpCreateParams, &nOwner);
    }
    return false;
  };
  const HWND hWnd = Create(testwindow::PLAIN_CLASS, WS_POPUP, RECT{100, 50, 300, 200}, &nOwner);
  ASSERT_NE(hWnd, 0u);
  EXPECT_EQ(nSeenInCreate, reinterpret_cast<LONG_PTR>(&nOwner));
  const auto log = Take();
  ASSERT_EQ(Messages(log), (std::vector<UINT>{WM_CREATE, WM_SIZE, WM_MOVE}));
  EXPECT_EQ(log[1].wParam, SIZE_RESTORED);
  // The rectangle 100,50 to 300,200 gives a client size of 300 - 100 = 200 by 200 - 50 = 150.
  EXPECT_EQ(log[1].lParam, MAKELPARAM(200, 150));
  EXPECT_EQ(log[2].lParam, MAKELPARAM(100, 50));

  RECT rc{};
  ASSERT_TRUE(GetWindowRect(hWnd, &rc));
  EXPECT_EQ(rc.left, 100);
  EXPECT_EQ(rc.bottom, 200);
  ASSERT_TRUE(GetClientRect(hWnd, &rc));
  EXPECT_EQ(rc.left, 0);
  EXPECT_EQ(rc.right, 200);
  EXPECT_EQ(rc.bottom, 150);
  // The client area starts at 100,50 on the screen, so x is 110 - 100 = 10 and y is 40 - 50 = -10;
  // a point above the window gives a negative coordinate, not a failure.
  POINT pt{110, 40};
  ASSERT_TRUE(ScreenToClient(hWnd, &pt));
  EXPECT_EQ(pt.x, 10);
  EXPECT_EQ(pt.y, -10);
}

TEST_F(WindowTest, RefusedCreationAndUnknownClassesGiveNoWindow) {
  // The result is written for each message but counts only where the hook returns true. That is
  // WM_CREATE, where -1 refuses the window; the two destroy messages go on to DefWindowProc.
  testwindow::g_hook = [](HWND, UINT nMsg, WPARAM, LPARAM, LRESULT* pResult) {
    *pResult = -1;
    return nMsg == WM_CREATE;
  };
  EXPECT_EQ(Create(), 0u);
  EXPECT_EQ(Messages(Take()), (std::vector<UINT>{WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
  EXPECT_EQ(Create("NoSuchClass"), 0u);
  WNDCLASS wc{0, testwindow::RecordingProc, 0, "testplain"};
  EXPECT_EQ(RegisterClass(&wc), 0) << "class names compare without case";
}

TEST_F(WindowTest, DestroySendsDestroyThenNcDestroyAndRetiresTheHandle) {
  const HWND hWnd = Create();
  // Not made through Create, so it is missing from m_windows; destroying its parent is what
  // removes it.
  const HWND hChild = CreateWindowEx(0, testwindow::PLAIN_CLASS, "child", 0, 0, 0, 10, 10, hWnd, nullptr);
  Pump();
  Take({});
  ASSERT_TRUE(DestroyWindow(hWnd));
  const auto log = Take();
  ASSERT_EQ(Messages(log), (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY, WM_DESTROY, WM_NCDESTROY}));
  EXPECT_EQ(log[0].hWnd, hChild);  // children go first
  EXPECT_EQ(log[2].hWnd, hWnd);
  EXPECT_FALSE(IsWindow(hWnd));
  EXPECT_FALSE(IsWindow(hChild));
  // A retired handle is refused with FALSE. TearDown relies on this when it calls DestroyWindow
  // again for the handles in m_windows.
  EXPECT_FALSE(DestroyWindow(hWnd));
  EXPECT_FALSE(PostMessage(hWnd, WM_USER, 0, 0));

  CHeadlessWindowBackend::NATIVE_STATE native;
  EXPECT_FALSE(m_backend.GetNative(hWnd, &native));
  // The slot is reused under another handle.
  const HWND hNext = Create();
  EXPECT_NE(hNext, hWnd);
  EXPECT_FALSE(IsWindow(hWnd));
}

TEST_F(WindowTest, NeverShownWindowsStayOutOfTheBackend) {
  const HWND hMailbox = Create(testwindow::PLAIN_CLASS, 0);
  const HWND hShown = Create();
  CHeadlessWindowBackend::NATIVE_STATE native;
  EXPECT_FALSE(m_backend.GetNative(hMailbox, &native));
  ASSERT_TRUE(m_backend.GetNative(hShown, &native));
  EXPECT_TRUE(native.bVisible);
  EXPECT_EQ(native.strTitle, "test");
  Pump();
  EXPECT_FALSE(m_backend.GetNative(hMailbox, &native));
  EXPECT_TRUE(PostMessage(hMailbox, WM_USER, 0, 0));
}

TEST_F(WindowTest, InvalidationsCollectIntoOnePaintAndThePaintedAreaIsShown) {
  const HWND hWnd = Create();
  Pump();
  Take({});
  RECT rcPainted{};
  // Returning true keeps WM_PAINT from DefWindowProc, so the hook must validate the area itself
  // through BeginPaint and EndPaint. Otherwise the paint would keep coming back and Pump would
  // stop only at its limit.
  testwindow::g_hook = [&](HWND h, UINT nMsg, WPARAM, LPARAM, LRESULT*) {
    if (nMsg != WM_PAINT) return false;
    PAINTSTRUCT ps{};
    BeginPaint(h, &ps);
    rcPainted = ps.rcPaint;
    WINDOW_PIXELS pixels{};
    EXPECT_TRUE(platform::GetWindowPixels(h, &pixels));
    EXPECT_EQ(pixels.nWidth, 200);
    EXPECT_EQ(pixels.nHeight, 150);
    for (int32_t y = ps.rcPaint.top; y < ps.rcPaint.bottom; ++y) {
      for (int32_t x = ps.rcPaint.left; x < ps.rcPaint.right; ++x) pixels.pBits[y * pixels.nWidth + x] = 0xFF00FF00u;
    }
    EXPECT_TRUE(EndPaint(h, &ps));
    return true;
  };
  // The update area is the bounding box: left min(10, 50, 190) = 10, top min(10, 5, 140) = 5,
  // right and bottom 400, cut to 200 and 150. FALSE asks for no erasing, so no WM_ERASEBKGND is
  // logged.
  const RECT rcA{10, 10, 20, 20};
  const RECT rcB{50, 5, 60, 30};
  const RECT rcOutside{190, 140, 400, 400};
  InvalidateRect(hWnd, &rcA, FALSE);
  InvalidateRect(hWnd, &rcB, FALSE);
  InvalidateRect(hWnd, &rcOutside, FALSE);
  Pump();
  EXPECT_EQ(Messages(Take()), std::vector<UINT>{WM_PAINT});
  EXPECT_EQ(rcPainted.left, 10);
  EXPECT_EQ(rcPainted.top, 5);
  EXPECT_EQ(rcPainted.right, 200);  // clipped to the client area
  EXPECT_EQ(rcPainted.bottom, 150);

  CHeadlessWindowBackend::NATIVE_STATE native;
  ASSERT_TRUE(m_backend.GetNative(hWnd, &native));
  ASSERT_EQ(native.nWidth, 200);
  ASSERT_FALSE(native.presented.empty());
  EXPECT_EQ(native.presented.back().left, 10);
  std::vector<DWORD> pixels;
  int32_t nWidth = 0;
  int32_t nHeight = 0;
  ASSERT_TRUE(m_backend.ReadPresentedPixels(hWnd, &pixels, &nWidth, &nHeight));
  EXPECT_EQ(pixels[15 * nWidth + 15], 0xFF00FF00u);
  EXPECT_EQ(pixels[100 * nWidth + 5], 0u);  // left of the painted area
  EXPECT_EQ(Pump(), 0) << "the paint validated the area";
}

TEST_F(WindowTest, HiddenAndMinimisedWindowsAreNotPaintedUntilShown) {
  const HWND hWnd = Create(testwindow::PLAIN_CLASS, WS_POPUP);
  Pump();
  Take({});
  InvalidateRect(hWnd, nullptr, FALSE);
  Pump();
  EXPECT_TRUE(Take().empty());
  ShowWindow(hWnd, SW_SHOW);
  Pump();
  // No hook is set, so DefWindowProc answers the paint; a single WM_PAINT shows that it validates
  // the area too.
  EXPECT_EQ(Messages(Take({WM_SETCURSOR, WM_ERASEBKGND})), (std::vector<UINT>{WM_SHOWWINDOW, WM_PAINT}));

  m_backend.InjectMinimize(hWnd);
  EXPECT_TRUE(IsIconic(hWnd));
  // Read before Pump, since minimising sends WM_SIZE directly instead of queuing it.
  auto log = Take();
  ASSERT_EQ(Messages(log), std::vector<UINT>{WM_SIZE});
  EXPECT_EQ(log[0].wParam, SIZE_MINIMIZED);
  EXPECT_EQ(log[0].lParam, 0);
  InvalidateRect(hWnd, nullptr, FALSE);
  Pump();
  EXPECT_TRUE(Take().empty());
  m_backend.InjectRestore(hWnd);
  EXPECT_FALSE(IsIconic(hWnd));
  Pump();
  log = Take({WM_ERASEBKGND});
  ASSERT_EQ(Messages(log), (std::vector<UINT>{WM_SIZE, WM_PAINT}));
  EXPECT_EQ(log[0].lParam, MAKELPARAM(200, 150));
}

TEST_F(WindowTest, NativeResizeGrowsTheClientBufferKeepingItsPixels) {
  const HWND hWnd = Create();
  Pump();
  Take({});
  WINDOW_PIXELS pixels{};
  ASSERT_TRUE(platform::GetWindowPixels(hWnd, &pixels));
  pixels.pBits[5 * pixels.nWidth + 7] = 0xFFABCDEFu;
  m_backend.InjectResize(hWnd, 320, 240);
  const auto log = Take();
  ASSERT_EQ(Messages(log), std::vector<UINT>{WM_SIZE});
  EXPECT_EQ(log[0].lParam, MAKELPARAM(320, 240));
  // Fetch the buffer again after a resize, as the earlier structure still describes 200 columns.
  // The marked pixel moves from index 5 * 200 + 7 = 1007 to 5 * 320 + 7 = 1607, so keeping the
  // picture means laying out the rows anew.
  ASSERT_TRUE(platform::GetWindowPixels(hWnd, &pixels));
  EXPECT_EQ(pixels.nWidth, 320);
  EXPECT_EQ(pixels.nHeight, 240);
  EXPECT_EQ(pixels.pBits[5 * 320 + 7], 0xFFABCDEFu) << "what was drawn stays";
  EXPECT_EQ(pixels.pBits[200 * 320 + 300], 0u);
  m_backend.InjectResize(hWnd, 320, 240);
  EXPECT_TRUE(Take().empty()) << "the same size again changes nothing";
}

TEST_F(WindowTest, CloseFromTheWindowSystemDestroysThroughDefWindowProc) {
  const HWND hWnd = Create();
  Pump();
  Take({});
  m_backend.InjectClose(hWnd);
  Pump();
  EXPECT_EQ(Messages(Take()), (std::vector<UINT>{WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
  EXPECT_FALSE(IsWindow(hWnd));
}

TEST_F(WindowTest, ForegroundRaisesAShownWindowAndGivesItTheFocus) {
  const HWND hFront = Create();
  const HWND hBack = Create();
  const HWND hMailbox = Create(testwindow::PLAIN_CLASS, 0);
  SetFocus(hBack);
  ASSERT_EQ(GetForegroundWindow(), hBack);
  EXPECT_TRUE(SetForegroundWindow(hFront));
  CHeadlessWindowBackend::NATIVE_STATE native;
  ASSERT_TRUE(m_backend.GetNative(hFront, &native));
  EXPECT_EQ(native.nRaises, 1);
  EXPECT_EQ(GetForegroundWindow(), hFront);

  // Neither a window without a place on the display nor a hidden or unknown
  // one comes to the front.
  ShowWindow(hBack, SW_HIDE);
  for (const HWND hWnd : {hMailbox, hBack, static_cast<HWND>(0), static_cast<HWND>(0x7FFFFF)}) {
    EXPECT_FALSE(SetForegroundWindow(hWnd)) << hWnd;
  }
  ASSERT_TRUE(m_backend.GetNative(hBack, &native));
  // Neither the earlier SetFocus nor the refused call counts as a raise.
  EXPECT_EQ(native.nRaises, 0);
  EXPECT_EQ(GetForegroundWindow(), hFront);
  DestroyWindow(hFront);
  EXPECT_FALSE(SetForegroundWindow(hFront));
}

TEST_F(WindowTest, MessageBoxIsRecordedAndAnswered) {
  const HWND hWnd = Create();
  // Until an answer is set, the default button is returned: the first of Yes and No here, the
  // second of OK and Cancel below because of MB_DEFBUTTON2.
  EXPECT_EQ(MessageBox(hWnd, "该程序必须从游戏大厅中启动", "提示", MB_YESNO | MB_ICONINFORMATION), IDYES);
  EXPECT_EQ(MessageBox(hWnd, "x", "y", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
  m_backend.SetMessageBoxAnswer(IDNO);
  EXPECT_EQ(MessageBox(0, "z", "", MB_YESNO), IDNO);
  const auto boxes = m_backend.MessageBoxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].hWnd, hWnd);
  EXPECT_EQ(boxes[0].strText, "该程序必须从游戏大厅中启动");
  EXPECT_EQ(boxes[0].nType, MB_YESNO | MB_ICONINFORMATION);
}

}  // namespace

namespace {

class WindowOfAnotherThreadTest : public testwindow::WindowFixture {};

TEST_F(WindowOfAnotherThreadTest, IsShownByTheUiThreadAndKeepsItsMessagesOnItsOwnThread) {
  MSG msg{};
  PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE);  // the UI thread's queue exists
  // Set before the thread starts, because g_hook has no lock, unlike g_log. It runs on the owner's
  // thread when that thread pumps.
  testwindow::g_hook = [](HWND h, UINT nMsg, WPARAM, LPARAM, LRESULT*) {
    if (nMsg != WM_PAINT) return false;
    PAINTSTRUCT ps{};
    BeginPaint(h, &ps);
    WINDOW_PIXELS pixels{};
    platform::GetWindowPixels(h, &pixels);
    std::fill(pixels.pBits, pixels.pBits + pixels.nWidth * pixels.nHeight, 0xFF123456u);
    EndPaint(h, &ps);
    return true;
  };
  std::mutex lock;
  std::condition_variable cv;
  // Step 1 means the window is created and painted, 2 that the input is injected, 3 that the
  // window is destroyed. hWnd and dwOwner are written before step 1 is announced under the lock,
  // so this thread may read them after Await(1).
  int nStep = 0;
  HWND hWnd = 0;
  DWORD dwOwner = 0;
  const auto Await = [&](int n) {
    std::unique_lock guard(lock);
    cv.wait(guard, [&] { return nStep >= n; });
  };
  const auto Advance = [&](int n) {
    std::lock_guard guard(lock);
    nStep = n;
    cv.notify_all();
  };
  std::thread owner([&] {
    // A wait box: its state and its painting stay on its own thread.
    hWnd = CreateWindowEx(0, testwindow::PLAIN_CLASS, "wait", WS_POPUP | WS_VISIBLE, 0, 0, 20, 10, 0, nullptr);
    dwOwner = GetCurrentThreadId();
    Pump();
    Advance(1);
    Await(2);
    Pump();
    // A window is destroyed by the thread that created it, and TearDown does not know this one.
    DestroyWindow(hWnd);
    Advance(3);
  });
  Await(1);
  CHeadlessWindowBackend::NATIVE_STATE native;
  EXPECT_FALSE(m_backend.GetNative(hWnd, &native)) << "native work waits for the UI thread";
  // Runs the waiting native work on this thread; only then do the native window and its frame
  // exist. Pixel 5 * 20 + 5 = 105 carries the colour the owner painted earlier.
  platform::ServiceWindowBackend();
  ASSERT_TRUE(m_backend.GetNative(hWnd, &native));
  EXPECT_TRUE(native.bVisible);
  ASSERT_EQ(native.nWidth, 20);
  EXPECT_EQ(native.frame[5 * 20 + 5], 0xFF123456u);

  Take({});
  m_backend.InjectMouseMove(hWnd, 3, 4);
  // PeekMessage serves the queue of the calling thread, so nothing arrives here while the owner is
  // held in Await(2).
  EXPECT_EQ(Pump(), 0) << "its input is queued on its own thread";
  Advance(2);
  Await(3);
  owner.join();
  const auto log = Take();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0].nMsg, static_cast<UINT>(WM_MOUSEMOVE));
  EXPECT_EQ(log[0].dwThread, dwOwner);
  platform::ServiceWindowBackend();
  EXPECT_FALSE(m_backend.GetNative(hWnd, &native));
}

}  // namespace
