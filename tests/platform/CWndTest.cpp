/*
 * Checks how a CWnd object and its window handle are tied together, from creation to destruction,
 * and how window messages reach the virtual handlers. RecordingWnd writes a line of text for each
 * handler it overrides, so one comparison of the list proves which handlers ran, in what order and
 * with which unpacked arguments. Input injected into the backend waits until Pump runs, while
 * SendMessage calls the handler directly. Other tests cover windows without an object, the reuse
 * of registered classes and an object that dies before its window.
 */
#include "platform/CWnd.h"

#include "tests/platform/WindowTestSupport.h"

#include <cstring>

namespace {

// Records the handlers that ran, in order.
class RecordingWnd : public CWnd {
 public:
  std::vector<std::string> m_seen;
  void* m_pCreateParam = nullptr;
  CWnd* m_pBoundInCreate = nullptr;

 protected:
  int OnCreate(CREATESTRUCT* pCreate) override {
    m_seen.push_back("create");
    m_pCreateParam = pCreate->lpCreateParams;
    // Looks the object up while creation is still going on, to show that handlers can already use
    // the handle map.
    m_pBoundInCreate = FromHandle(m_hWnd);
    return CWnd::OnCreate(pCreate);
  }
  void OnSize(UINT, int cx, int cy) override { m_seen.push_back("size " + std::to_string(cx) + "x" + std::to_string(cy)); }
  void OnLButtonDblClk(UINT, POINT point) override {
    m_seen.push_back("dblclk " + std::to_string(point.x) + "," + std::to_string(point.y));
  }
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override {
    m_seen.push_back("key " + std::to_string(nChar) + " " + std::to_string(nRepCnt) + " " + std::to_string(nFlags));
  }
  BOOL OnMouseWheel(UINT, short zDelta, POINT) override {
    m_seen.push_back("wheel " + std::to_string(zDelta));
    return TRUE;
  }
  void OnDestroy() override { m_seen.push_back("destroy"); }
  void PostNcDestroy() override { m_seen.push_back("post"); }
};

class CWndTest : public testwindow::WindowFixture {};

TEST_F(CWndTest, BindsTheObjectBeforeCreateAndRoutesMessagesToItsHandlers) {
  RecordingWnd wnd;
  int nParam = 0;
  ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), "w", WS_POPUP | WS_VISIBLE, RECT{10, 10, 110, 60},
                           nullptr, 0, &nParam));
  // Kept apart, because DestroyWindow sets the object's own handle to 0 and the old value is
  // looked up afterwards.
  const HWND hWnd = wnd.GetSafeHwnd();
  ASSERT_NE(hWnd, 0u);
  EXPECT_EQ(wnd.m_pCreateParam, &nParam) << "OnCreate sees the caller's parameter";
  EXPECT_EQ(wnd.m_pBoundInCreate, &wnd);
  EXPECT_EQ(CWnd::FromHandle(hWnd), &wnd);
  // An object that already has a window refuses a second one; the list below holds a single
  // "create".
  EXPECT_FALSE(wnd.CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), "again", WS_POPUP, RECT{}, nullptr, 0));

  // The class asks for double clicks; key flags and the wheel's signed delta
  // arrive unpacked.
  m_backend.InjectMouseButton(hWnd, CWindowInput::BUTTON_LEFT, TRUE, 5, 6);
  // The button must come up before the second press can count as a double click. Plain presses and
  // releases have no recorder, so just the "dblclk" line appears.
  m_backend.InjectMouseButton(hWnd, CWindowInput::BUTTON_LEFT, FALSE, 5, 6);
  m_backend.InjectMouseButton(hWnd, CWindowInput::BUTTON_LEFT, TRUE, 5, 6);
  // Released again, so that the next test starts with no button down.
  m_backend.InjectMouseButton(hWnd, CWindowInput::BUTTON_LEFT, FALSE, 5, 6);
  // Handles the queued mouse input first; otherwise the key and wheel lines sent directly below
  // would come before the double click.
  testwindow::Pump();
  // The low word is the repeat count 3, the high word the flags: 0x4000 | 0x1C = 16384 + 28 =
  // 16412.
  wnd.SendMessage(WM_KEYDOWN, VK_RETURN, static_cast<LPARAM>(MAKELONG(3, KF_REPEAT | 0x1C)));
  // The delta travels in the high word: -120 becomes 0xFF88 and must be read back as a signed
  // short.
  wnd.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  ASSERT_TRUE(wnd.DestroyWindow());
  EXPECT_EQ(wnd.GetSafeHwnd(), 0u);
  EXPECT_EQ(CWnd::FromHandle(hWnd), nullptr);
  EXPECT_EQ(wnd.m_seen, (std::vector<std::string>{"create", "size 100x50", "dblclk 5,6", "key 13 3 16412",
                                                  "wheel -120", "destroy", "post"}));
}

TEST_F(CWndTest, AWindowNoCWndMadeHasNoObject) {
  int nData = 0;
  const HWND hWnd = Create(testwindow::PLAIN_CLASS, WS_POPUP, RECT{0, 0, 10, 10}, &nData);
  ASSERT_NE(hWnd, 0u);
  EXPECT_EQ(CWnd::FromHandle(hWnd), nullptr);
  EXPECT_EQ(CWnd::FromHandle(0), nullptr);
  RecordingWnd wnd;
  EXPECT_FALSE(wnd.CreateEx(0, testwindow::PLAIN_CLASS, "w", WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0))
      << "a class of another procedure cannot bind the object";
}

TEST_F(CWndTest, TheSameClassParametersGiveTheSameRegisteredClass) {
  // Stored as a string, so the comparisons below are by text and do not depend on a buffer a later
  // call might reuse.
  const std::string first = AfxRegisterWndClass(0);
  const std::string withCursor = AfxRegisterWndClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW), 16);
  EXPECT_EQ(AfxRegisterWndClass(0), first);
  EXPECT_NE(withCursor, first);
  WNDCLASS wc{};
  ASSERT_TRUE(GetClassInfo(withCursor.c_str(), &wc));
  EXPECT_EQ(wc.style, CS_DBLCLKS);
  EXPECT_EQ(wc.hCursor, LoadCursor(nullptr, IDC_ARROW));
}

TEST_F(CWndTest, AnObjectDestroyedFirstTakesItsWindowWithItWithoutRunningItsHandlers) {
  auto pWnd = std::make_unique<RecordingWnd>();
  ASSERT_TRUE(pWnd->CreateEx(0, AfxRegisterWndClass(0), "w", WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0));
  const HWND hWnd = pWnd->GetSafeHwnd();
  // While the base destructor runs, the RecordingWnd part is already gone, so its handlers and its
  // list must not be reached. The list dies with the object, which leaves the handle as the thing
  // to check.
  pWnd.reset();
  EXPECT_FALSE(IsWindow(hWnd));
  EXPECT_EQ(CWnd::FromHandle(hWnd), nullptr);
}

}  // namespace
