/*
 * Feeds mouse, key, text, wheel and focus input into the backend and checks the window messages
 * that come out. A test creates its windows, empties the log, injects input and calls Delivered,
 * which pumps the queue and returns what the window procedure recorded, less the messages it is
 * told to ignore. SetFocus, SetCapture and a loss of focus send their messages at once, so those
 * are read with Take and no pump. The clock is moved by hand, which makes double-click timing
 * exact.
 */
#include "tests/platform/WindowTestSupport.h"

namespace {

using testwindow::Messages;
using testwindow::Pump;
using testwindow::Take;

class WindowInputTest : public testwindow::WindowFixture {
 protected:
  // Dispatches what the input made and answers the log.
  std::vector<testwindow::RECORDED> Delivered(std::initializer_list<UINT> ignored = {WM_SETCURSOR}) {
    Pump();
    return Take(ignored);
  }
  // Presses and releases at one client point with no time passing in between.
  void Click(HWND hWnd, int32_t x, int32_t y) {
    m_backend.InjectMouseButton(hWnd, CWindowInput::BUTTON_LEFT, TRUE, x, y);
    m_backend.InjectMouseButton(hWnd, CWindowInput::BUTTON_LEFT, FALSE, x, y);
  }
};

TEST_F(WindowInputTest, DoubleClicksNeedTheClassTheTimeAndTheDistance) {
  // Describes the second click: the time after the first, the distance from it, and the message
  // its press must give.
  struct CASE {
    const char* pszClass;
    uint64_t nGapMs;
    int32_t nOffset;
    UINT nSecondPress;
  };
  // A gap of 499 ms still pairs and 500 does not; an offset of 2 pixels pairs and 3 does not. The
  // last case is quick and exact, but its class does not ask for double clicks.
  const CASE cases[] = {
      {testwindow::DBLCLK_CLASS, 400, 0, WM_LBUTTONDBLCLK},
      {testwindow::DBLCLK_CLASS, 499, 0, WM_LBUTTONDBLCLK},
      {testwindow::DBLCLK_CLASS, 500, 0, WM_LBUTTONDOWN},
      {testwindow::DBLCLK_CLASS, 400, 1, WM_LBUTTONDBLCLK},
      {testwindow::DBLCLK_CLASS, 400, 2, WM_LBUTTONDBLCLK},
      {testwindow::DBLCLK_CLASS, 400, 3, WM_LBUTTONDOWN},
      {testwindow::PLAIN_CLASS, 100, 0, WM_LBUTTONDOWN},
  };
  for (const CASE& c : cases) {
    const HWND hWnd = Create(c.pszClass);
    Delivered();
    Click(hWnd, 40, 40);
    m_clock.Advance(c.nGapMs);
    // Moves right and up by the same amount, so both axes are off at once.
    Click(hWnd, 40 + c.nOffset, 40 - c.nOffset);
    const auto log = Delivered();
    // Press, release, press, release: log[2] is the second press. Its wParam tells which buttons
    // are down after the event, so a press carries MK_LBUTTON and a release 0.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].nMsg, WM_LBUTTONDOWN);
    EXPECT_EQ(log[2].nMsg, c.nSecondPress) << c.pszClass << " " << c.nGapMs << " ms, " << c.nOffset << " px";
    EXPECT_EQ(log[2].wParam, MK_LBUTTON);
    EXPECT_EQ(log[3].nMsg, WM_LBUTTONUP);
    EXPECT_EQ(log[3].wParam, 0u);
    DestroyWindow(hWnd);
    Take({});
    // Keeps the next case's first click from pairing with this case's last one.
    m_clock.Advance(1000);
  }
}

TEST_F(WindowInputTest, APressAfterADoubleClickStartsAnew) {
  const HWND hWnd = Create(testwindow::DBLCLK_CLASS);
  Delivered();
  // Clicks 100 ms apart are all close enough to pair, yet the third must open a new pair instead
  // of making another double click.
  for (int i = 0; i < 4; ++i) {
    Click(hWnd, 10, 10);
    m_clock.Advance(100);
  }
  const auto log = Delivered({WM_SETCURSOR, WM_LBUTTONUP});
  EXPECT_EQ(Messages(log),
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}));
}

// Closing a window forgets its click and no other's: a click pending on
// another window still pairs, and a new window that comes to hold the
// closed one's handle (its slot's generation come round) starts afresh.
TEST_F(WindowInputTest, ClosingAWindowForgetsOnlyItsOwnPendingClick) {
  const HWND hKept = Create(testwindow::DBLCLK_CLASS);
  const HWND hClosed = Create(testwindow::DBLCLK_CLASS);
  Delivered();
  Click(hKept, 10, 10);
  DestroyWindow(hClosed);
  Click(hKept, 10, 10);
  EXPECT_EQ(Messages(Delivered({WM_SETCURSOR, WM_LBUTTONUP, WM_DESTROY, WM_NCDESTROY})),
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}));

  m_clock.Advance(1000);
  const HWND hGone = Create(testwindow::DBLCLK_CLASS);
  Delivered();
  Click(hGone, 10, 10);
  DestroyWindow(hGone);
  // Handles carry 14 bits of generation: that many windows later the slot
  // gives out the same handle again.
  HWND hReborn = 0;
  // Each round closes the window it made, which frees the slot for the next one. The count of
  // 16383 ends the loop if the handle never returns; on a match the window stays open for the
  // test.
  for (int i = 0; i < 0x3FFF && hReborn != hGone; ++i) {
    hReborn = CreateWindowEx(0, testwindow::DBLCLK_CLASS, "test", WS_POPUP | WS_VISIBLE, 100, 50, 200, 150, 0, nullptr);
    if (hReborn != hGone) DestroyWindow(hReborn);
  }
  ASSERT_EQ(hReborn, hGone);
  // The loop made this window without Create, so it is added to the fixture's list by hand.
  m_windows.push_back(hReborn);
  Pump();
  Take({});
  // The clock has not moved since the click on hGone, and handle, class and place are the same, so
  // only the forgetting on close keeps this press from being a double click.
  Click(hReborn, 10, 10);
  EXPECT_EQ(Messages(Delivered({WM_SETCURSOR, WM_LBUTTONUP})), (std::vector<UINT>{WM_LBUTTONDOWN}));
}

TEST_F(WindowInputTest, DoubleClickTimeHoldsAcrossTheTickWrap) {
  m_clock.Set(0xFFFFFF00ull);
  const HWND hWnd = Create(testwindow::DBLCLK_CLASS);
  Delivered();
  Click(hWnd, 10, 10);
  // 0xFFFFFF00 plus 0x180 wraps to 0x80; the unsigned 32-bit difference is still 0x180, under the
  // limit of 500 ms.
  m_clock.Advance(0x180);  // 384 ms, past the wrap
  Click(hWnd, 10, 10);
  EXPECT_EQ(Delivered({WM_SETCURSOR, WM_LBUTTONUP})[1].nMsg, WM_LBUTTONDBLCLK);
}

TEST_F(WindowInputTest, MouseMessagesCarryClientPointsKeysAndComeAfterSetCursor) {
  const HWND hWnd = Create();
  Delivered();
  m_backend.InjectKey(hWnd, VK_SHIFT, 0x2A, TRUE);
  m_backend.InjectMouseButton(hWnd, CWindowInput::BUTTON_RIGHT, TRUE, 30, 20);
  m_backend.InjectMouseMove(hWnd, 31, 22);
  const auto log = Delivered({});
  ASSERT_EQ(Messages(log), (std::vector<UINT>{WM_KEYDOWN, WM_SETCURSOR, WM_RBUTTONDOWN, WM_SETCURSOR, WM_MOUSEMOVE}));
  EXPECT_EQ(log[1].wParam, hWnd);
  // WM_SETCURSOR names the part of the window that was hit and the mouse message that is about to
  // follow.
  EXPECT_EQ(log[1].lParam, MAKELPARAM(HTCLIENT, WM_RBUTTONDOWN));
  EXPECT_EQ(log[2].wParam, MK_RBUTTON | MK_SHIFT);
  EXPECT_EQ(log[4].lParam, MAKELPARAM(31, 22));
  POINT pt{};
  GetCursorPos(&pt);
  EXPECT_EQ(pt.x, 131);  // the window's client area starts at (100, 50)
  EXPECT_EQ(pt.y, 72);
  m_backend.InjectKey(hWnd, VK_SHIFT, 0x2A, FALSE);
  m_backend.InjectMouseButton(hWnd, CWindowInput::BUTTON_RIGHT, FALSE, 31, 22);
}

TEST_F(WindowInputTest, CaptureTakesTheMouseOutsideTheWindowWithSignedPoints) {
  const HWND hWnd = Create();
  const HWND hOther = Create(testwindow::PLAIN_CLASS, WS_POPUP | WS_VISIBLE, RECT{400, 50, 500, 150});
  Delivered();
  EXPECT_EQ(SetCapture(hWnd), 0u);
  EXPECT_TRUE(m_backend.IsMouseCaptured());
  // The pointer reaches the other window, 320 pixels to the right and 10 up.
  m_backend.InjectMouseMove(hOther, 20, -10);
  auto log = Delivered({});
  ASSERT_EQ(Messages(log), std::vector<UINT>{WM_MOUSEMOVE});  // no WM_SETCURSOR while captured
  EXPECT_EQ(log[0].hWnd, hWnd);
  EXPECT_EQ(GET_X_LPARAM(log[0].lParam), 320);
  EXPECT_EQ(GET_Y_LPARAM(log[0].lParam), -10);

  EXPECT_EQ(SetCapture(hOther), hWnd);
  log = Take({});
  ASSERT_EQ(Messages(log), std::vector<UINT>{WM_CAPTURECHANGED});
  EXPECT_EQ(log[0].hWnd, hWnd);
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(GetCapture(), 0u);
  EXPECT_FALSE(m_backend.IsMouseCaptured());
  m_backend.InjectMouseMove(hOther, 20, 20);
  // Entry 0 is the WM_CAPTURECHANGED that ReleaseCapture left in the log; the move comes after it.
  EXPECT_EQ(Delivered()[1].hWnd, hOther);
}

TEST_F(WindowInputTest, FocusMovesWithKillThenSetAndKeysFollowIt) {
  const HWND hFirst = Create();
  const HWND hSecond = Create();
  Delivered();
  EXPECT_EQ(SetFocus(hFirst), 0u);
  EXPECT_EQ(SetFocus(hSecond), hFirst);
  auto log = Take();
  ASSERT_EQ(Messages(log), (std::vector<UINT>{WM_SETFOCUS, WM_KILLFOCUS, WM_SETFOCUS}));
  // WM_KILLFOCUS names the window that gains the focus, WM_SETFOCUS the one that lost it.
  EXPECT_EQ(log[1].hWnd, hFirst);
  EXPECT_EQ(log[1].wParam, hSecond);
  EXPECT_EQ(log[2].wParam, hFirst);
  // Injected on hFirst, but keys go to the focus window. A is left down on purpose, for the check
  // of forgotten keys below.
  m_backend.InjectKey(hFirst, 'A', 0x1E, TRUE);
  EXPECT_EQ(Delivered()[0].hWnd, hSecond);

  // The window system takes the focus away: the focus window hears of it,
  // the capture ends and held keys are forgotten.
  SetCapture(hSecond);
  Take({});
  m_backend.InjectFocus(hSecond, FALSE);
  log = Take();
  EXPECT_EQ(Messages(log), (std::vector<UINT>{WM_CAPTURECHANGED, WM_KILLFOCUS}));
  EXPECT_EQ(GetFocus(), 0u);
  EXPECT_EQ(GetCapture(), 0u);
  m_backend.InjectFocus(hFirst, TRUE);
  EXPECT_EQ(GetFocus(), hFirst);
  m_backend.InjectKey(hFirst, 'A', 0x1E, TRUE);
  const auto keys = Delivered({WM_SETCURSOR, WM_SETFOCUS});
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(HIWORD(static_cast<DWORD>(keys[0].lParam)) & KF_REPEAT, 0) << "A counts as newly pressed";
  m_backend.InjectKey(hFirst, 'A', 0x1E, FALSE);
}

TEST_F(WindowInputTest, KeysCarryRepeatCountScanCodeAndTransitionFlags) {
  const HWND hWnd = Create();
  SetFocus(hWnd);
  Delivered();
  m_backend.InjectKey(hWnd, 'A', 0x1E, TRUE);
  m_backend.InjectKey(hWnd, 'A', 0x1E, TRUE, 3);
  m_backend.InjectKey(hWnd, 'A', 0x1E, FALSE);
  m_backend.InjectKey(hWnd, VK_MENU, 0x38, TRUE);
  m_backend.InjectKey(hWnd, 'F', 0x21, TRUE);
  m_backend.InjectKey(hWnd, 'F', 0x21, FALSE);
  m_backend.InjectKey(hWnd, VK_MENU, 0x38, FALSE);
  const auto log = Delivered();
  // nFlags is the high word of lParam: the scan code in its low byte, the KF_ flags above.
  struct EXPECTED {
    UINT nMsg;
    WPARAM nKey;
    WORD nRepeat;
    WORD nFlags;
  };
  // KF_REPEAT says that the key was already down, so it is clear on a first press and set on a
  // repeat and on each release. While Alt is held the messages are of the SYS kind with
  // KF_ALTDOWN, Alt's own press and release included.
  const EXPECTED expected[] = {
      {WM_KEYDOWN, 'A', 1, 0x1E},
      {WM_KEYDOWN, 'A', 3, 0x1E | KF_REPEAT},
      {WM_KEYUP, 'A', 1, 0x1E | KF_REPEAT | KF_UP},
      {WM_SYSKEYDOWN, VK_MENU, 1, 0x38 | KF_ALTDOWN},
      {WM_SYSKEYDOWN, 'F', 1, 0x21 | KF_ALTDOWN},
      {WM_SYSKEYUP, 'F', 1, 0x21 | KF_ALTDOWN | KF_REPEAT | KF_UP},
      {WM_SYSKEYUP, VK_MENU, 1, 0x38 | KF_ALTDOWN | KF_REPEAT | KF_UP},
  };
  ASSERT_EQ(log.size(), std::size(expected));
  for (size_t i = 0; i < log.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(log[i].nMsg, expected[i].nMsg);
    EXPECT_EQ(log[i].wParam, expected[i].nKey);
    EXPECT_EQ(LOWORD(static_cast<DWORD>(log[i].lParam)), expected[i].nRepeat);
    EXPECT_EQ(HIWORD(static_cast<DWORD>(log[i].lParam)), expected[i].nFlags);
  }
}

TEST_F(WindowInputTest, TextInputArrivesAsGbkBytesLeadByteFirst) {
  const HWND hWnd = Create();
  SetFocus(hWnd);
  Delivered();
  m_backend.InjectText(hWnd, "a\xE4\xB8\xAD");  // "a中" in UTF-8; 中 is D6 D0 in GBK
  const auto log = Delivered();
  // One WM_CHAR for each GBK byte, so two characters arrive as three messages.
  ASSERT_EQ(Messages(log), (std::vector<UINT>{WM_CHAR, WM_CHAR, WM_CHAR}));
  EXPECT_EQ(log[0].wParam, static_cast<WPARAM>('a'));
  EXPECT_EQ(log[1].wParam, 0xD6u);
  EXPECT_EQ(log[2].wParam, 0xD0u);
  EXPECT_EQ(LOWORD(static_cast<DWORD>(log[1].lParam)), 1);
}

TEST_F(WindowInputTest, WheelGoesToTheFocusWindowWithScreenPointAndSignedDelta) {
  const HWND hWnd = Create();
  const HWND hFocus = Create(testwindow::PLAIN_CLASS, WS_POPUP | WS_VISIBLE, RECT{400, 50, 500, 150});
  SetFocus(hFocus);
  Delivered();
  // Two notches back make -2 * 120 = -240. Point (5, 6) counts from hWnd at (100, 50), giving
  // (105, 56) on the screen, although the message goes to hFocus.
  m_backend.InjectWheel(hWnd, -2, 5, 6);
  const auto log = Delivered();
  ASSERT_EQ(Messages(log), std::vector<UINT>{WM_MOUSEWHEEL});
  EXPECT_EQ(log[0].hWnd, hFocus);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(log[0].wParam), -240);
  EXPECT_EQ(GET_X_LPARAM(log[0].lParam), 105);
  EXPECT_EQ(GET_Y_LPARAM(log[0].lParam), 56);
}

TEST_F(WindowInputTest, CursorsFollowTheClassAndTheDisplayCount) {
  WNDCLASS wc{0, testwindow::RecordingProc, LoadCursor(nullptr, IDC_HAND), "TestHandCursor"};
  RegisterClass(&wc);
  const HWND hWnd = Create("TestHandCursor");
  Delivered();
  EXPECT_EQ(LoadCursor(nullptr, 12345), 0u);
  // The move over the window is what brings in the cursor of its class.
  m_backend.InjectMouseMove(hWnd, 5, 5);
  Delivered();
  EXPECT_EQ(GetCursor(), IDC_HAND);
  EXPECT_EQ(m_backend.ShownCursor(), IDC_HAND);
  EXPECT_EQ(SetCursor(LoadCursor(nullptr, IDC_ARROW)), IDC_HAND);
  // The cursor shows while the display count is 0 or more: hiding takes it from 0 to -1, showing
  // takes it back to 0.
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_FALSE(m_backend.IsCursorVisible());
  EXPECT_EQ(ShowCursor(TRUE), 0);
  EXPECT_TRUE(m_backend.IsCursorVisible());
  EXPECT_EQ(m_backend.ShownCursor(), IDC_ARROW);
}

}  // namespace
