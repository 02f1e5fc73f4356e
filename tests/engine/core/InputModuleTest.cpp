#include "engine/core/InputModule.h"

#include "SceneKit.h"
#include "platform/Message.h"
#include "platform/WinMessages.h"
#include "platform/Window.h"
#include "platform/WindowBackendHeadless.h"
#include "platform/WindowInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One delivered event: who got it, what, and the state snapshot it carried.
struct GOT {
  int nId;
  int nEvent;
  INPUT_STATE state;
  bool operator==(const GOT& o) const { return nId == o.nId && nEvent == o.nEvent; }
};

void PrintTo(const GOT& got, std::ostream* os) { *os << "{" << got.nId << ", " << got.nEvent << "}"; }

class InputModuleTest : public ::testing::Test, public SceneKit {
 protected:
  InputModuleTest() {
    auto pModule = std::make_unique<InputModule>();
    m_pInput = pModule.get();
    m_core.LoadModule(std::move(pModule), TRUE, FALSE);
    m_pListener = Watch(Make());
    m_pInput->SetInputListener(m_pListener->GetId());
    // Start past the first input update, so presses have a time.
    Tick(101);
    Got();
  }

  // Logs every event the object receives; the object hears every input code.
  template <typename T>
  T* Watch(T* p, bool bAllCodes = true) {
    if (bAllCodes) {
      for (int nCode = EV_INPUT_FIRST; nCode <= EV_INPUT_LAST; ++nCode) p->AddSelfHandler(nCode);
    }
    p->m_onEvent = [this, p](ENGINE_EVENT* pEvent) {
      GOT got{p->GetId(), pEvent->nEvent, {}};
      if (IsInputEvent(pEvent->nEvent) && pEvent->nParam != 0) {
        got.state = *reinterpret_cast<const INPUT_STATE*>(pEvent->nParam);
      }
      m_got.push_back(got);
    };
    return p;
  }
  // A shown object hearing every input code.
  Probe* Target(double x, double y, double w, double h) { return Watch(Place(x, y, w, h)); }

  // Runs a tick that delivers what was posted, and answers it.
  // The second tick delivers what the input module's own update posted.
  std::vector<GOT> Got(DWORD dwMs = 11) {
    Tick(dwMs);
    Tick(11);
    std::vector<GOT> got = std::move(m_got);
    m_got.clear();
    return got;
  }
  std::vector<GOT> GotFor(int nId, DWORD dwMs = 11) {
    std::vector<GOT> mine;
    for (const GOT& g : Got(dwMs)) {
      if (g.nId == nId) mine.push_back(g);
    }
    return mine;
  }
  static std::vector<int> Codes(const std::vector<GOT>& got) {
    std::vector<int> codes;
    for (const GOT& g : got) codes.push_back(g.nEvent);
    return codes;
  }
  // As the window reports it: the pointer moves there first.
  void Click(int x, int y) {
    m_pInput->OnMouseMove(x, y, 0);
    m_pInput->OnLButtonDown(x, y, MK_LBUTTON);
    m_pInput->OnLButtonUp(x, y, 0);
  }

  InputModule* m_pInput = nullptr;
  Probe* m_pListener = nullptr;
  std::vector<GOT> m_got;
};

TEST_F(InputModuleTest, AClickReachesListenerAndHoveredObjectInOrder) {
  Probe* pButton = Target(100, 100, 40, 40);
  pButton->SetFocusable(1);
  m_pInput->OnMouseMove(100, 100, 0);
  const int L = m_pListener->GetId();
  const int H = pButton->GetId();
  EXPECT_EQ(Got(), (std::vector<GOT>{{L, EV_MOUSE_MOVE, {}}, {H, EV_MOUSE_ENTER, {}}, {H, EV_MOUSE_MOVE, {}}}));
  EXPECT_EQ(m_pInput->GetState().nHoverId, H);

  m_pInput->OnLButtonDown(100, 100, MK_LBUTTON);
  m_pInput->OnLButtonUp(100, 100, 0);
  EXPECT_EQ(Got(), (std::vector<GOT>{{L, EV_ACTIVATE, {}},
                                     {H, EV_ACTIVATE, {}},
                                     {L, EV_LBUTTON_DOWN, {}},
                                     {H, EV_LBUTTON_DOWN, {}},
                                     {H, EV_FOCUS_GAINED, {}},
                                     {L, EV_LBUTTON_UP, {}},
                                     {L, EV_CLICK, {}},
                                     {H, EV_LBUTTON_UP, {}},
                                     {H, EV_LCLICK, {}},
                                     {H, EV_CLICK, {}},
                                     {H, EV_MOUSE_MOVE, {}}}));

  // Released outside the button: no click for it, the hover moves on.
  m_pInput->OnLButtonDown(105, 100, MK_LBUTTON);
  m_pInput->OnLButtonUp(300, 300, 0);
  EXPECT_EQ(Codes(GotFor(H)), (std::vector<int>{EV_LBUTTON_DOWN, EV_LBUTTON_UP, EV_MOUSE_LEAVE}));
  EXPECT_EQ(m_pInput->GetState().nHoverId, 0);
}

TEST_F(InputModuleTest, EventsCarryTheStateAsItWasWhenDelivered) {
  Probe* pButton = Target(100, 100, 40, 40);
  m_pInput->OnMouseMove(90, 95, 0);
  m_pInput->OnLButtonDown(92, 95, MK_LBUTTON);
  m_pInput->OnMouseMove(97, 99, MK_LBUTTON);
  const std::vector<GOT> got = GotFor(pButton->GetId());
  ASSERT_EQ(Codes(got), (std::vector<int>{EV_MOUSE_ENTER, EV_MOUSE_MOVE, EV_ACTIVATE, EV_LBUTTON_DOWN, EV_DRAG}));
  EXPECT_EQ(got[3].state.nX, 92);
  EXPECT_EQ(got[3].state.dwState & INPUT_LBUTTON, INPUT_LBUTTON);
  EXPECT_EQ(got[4].state.nX, 97);
  EXPECT_EQ(got[4].state.nDX, 5);
  EXPECT_EQ(got[4].state.nDY, 4);
  EXPECT_EQ(got[4].state.nHoverId, pButton->GetId());
  // A handler with its own nParam keeps it.
  m_pListener->RemoveHandlers(EV_LBUTTON_UP);
  m_pListener->AddEventHandler(EV_LBUTTON_UP, m_pListener->GetId(), EV_LBUTTON_UP, nullptr, 77);
  intptr_t nSeen = 0;
  m_pListener->m_onEvent = [&nSeen](ENGINE_EVENT* pEvent) {
    if (pEvent->nEvent == EV_LBUTTON_UP) nSeen = pEvent->nParam;
  };
  m_pInput->OnLButtonUp(97, 99, 0);
  Got();
  EXPECT_EQ(nSeen, 77);
}

TEST_F(InputModuleTest, SecondPressIsADoubleClickOnlyWithinTheTimeAtTheSamePoint) {
  struct CASE {
    DWORD dwGapMs;  // between the updates of the two presses
    int nOffset;
    bool bDouble;
  };
  const CASE cases[] = {{400, 0, true}, {499, 0, true}, {500, 0, false}, {400, 1, false}};
  for (const CASE& c : cases) {
    Probe* pButton = Target(100, 100, 40, 40);
    m_pInput->OnMouseMove(100, 100, 0);
    Got(101);  // the first press falls right on an update
    Click(100, 100);
    Got(c.dwGapMs - 11);  // the press came 11 ms after its update
    Click(100 + c.nOffset, 100);
    const std::vector<int> codes = Codes(GotFor(pButton->GetId()));
    const int nDouble = static_cast<int>(std::count(codes.begin(), codes.end(), EV_DBLCLICK));
    const int nDown = static_cast<int>(std::count(codes.begin(), codes.end(), EV_LBUTTON_DOWN));
    EXPECT_EQ(nDouble, c.bDouble ? 1 : 0) << c.dwGapMs << " ms, " << c.nOffset << " px";
    EXPECT_EQ(nDown, c.bDouble ? 0 : 1) << c.dwGapMs << " ms, " << c.nOffset << " px";
    // No click stays pending after a double click: a third press is single.
    Click(100 + c.nOffset, 100);
    EXPECT_EQ(Codes(GotFor(pButton->GetId()))[1], c.bDouble ? EV_LBUTTON_DOWN : EV_DBLCLICK);
    m_pScene->RemoveObject(pButton->GetId());
    Got(1000);
  }
}

TEST_F(InputModuleTest, ADoubleClickReachesObjectsWithoutItsHandlerAsAPress) {
  Probe* pButton = Watch(Place(100, 100, 40, 40), false);
  pButton->AddSelfHandler(EV_LBUTTON_DOWN);
  m_pInput->OnMouseMove(100, 100, 0);
  Click(100, 100);
  Got(200);
  Click(100, 100);
  EXPECT_EQ(Codes(GotFor(pButton->GetId())), (std::vector<int>{EV_LBUTTON_DOWN}));
  // The window's own double-click message goes to both, press included.
  m_pInput->OnLButtonDblClk(100, 100, MK_LBUTTON);
  const std::vector<GOT> got = Got();
  EXPECT_EQ(Codes(got), (std::vector<int>{EV_DBLCLICK, EV_LBUTTON_DOWN, EV_LBUTTON_DOWN}));
  EXPECT_EQ(m_pInput->GetState().dwState & INPUT_LBUTTON, 0u);
}

TEST_F(InputModuleTest, ARestingPointerGivesOneLongPressAndTheNextMoveReportsIt) {
  Probe* pButton = Target(100, 100, 40, 40);
  m_pInput->OnMouseMove(100, 100, 0);
  Got();
  // Five updates of 100 ms without a mouse message, no button held.
  std::vector<int> codes;
  for (int i = 0; i < 4; ++i) {
    for (const GOT& g : GotFor(pButton->GetId(), 101)) codes.push_back(g.nEvent);
  }
  EXPECT_EQ(codes, (std::vector<int>{}));
  EXPECT_EQ(Codes(Got(101)), (std::vector<int>{EV_LONG_PRESS, EV_LONG_PRESS}));
  EXPECT_EQ(Codes(Got(2000)), (std::vector<int>{}));  // once per rest
  m_pInput->OnMouseMove(101, 100, 0);
  EXPECT_EQ(Codes(Got()), (std::vector<int>{EV_LONG_PRESS_MOVE, EV_LONG_PRESS_MOVE, EV_MOUSE_MOVE, EV_MOUSE_MOVE}));

  // A button message in between clears the rest silently.
  for (int i = 0; i < 5; ++i) Got(101);
  m_pInput->OnRButtonDown(101, 100, MK_RBUTTON);
  m_pInput->OnRButtonUp(101, 100, 0);
  m_pInput->OnMouseMove(102, 100, 0);
  const std::vector<int> after = Codes(Got());
  EXPECT_EQ(std::count(after.begin(), after.end(), EV_LONG_PRESS_MOVE), 0);
}

TEST_F(InputModuleTest, HoverFollowsThePointerAndTheModalObject) {
  Probe* pLeft = Target(100, 100, 40, 40);
  Probe* pRight = Target(200, 100, 40, 40);
  m_pInput->OnMouseMove(100, 100, 0);
  EXPECT_EQ(Codes(GotFor(pLeft->GetId())), (std::vector<int>{EV_MOUSE_ENTER, EV_MOUSE_MOVE}));
  m_pInput->OnMouseMove(200, 100, 0);
  const std::vector<GOT> got = Got();
  EXPECT_EQ(got, (std::vector<GOT>{{m_pListener->GetId(), EV_MOUSE_MOVE, {}},
                                   {pLeft->GetId(), EV_MOUSE_LEAVE, {}},
                                   {pRight->GetId(), EV_MOUSE_ENTER, {}},
                                   {pRight->GetId(), EV_MOUSE_MOVE, {}}}));
  m_pInput->OnMouseMove(400, 400, 0);
  EXPECT_EQ(Codes(GotFor(pRight->GetId())), (std::vector<int>{EV_MOUSE_LEAVE}));

  // Modal: only the modal object and its descendants may become hovered.
  m_pInput->OnMouseMove(100, 100, 0);
  Got();
  m_pInput->SetModalObject(pLeft->GetId());
  m_pInput->OnMouseMove(200, 100, 0);
  EXPECT_EQ(Codes(GotFor(pLeft->GetId())), (std::vector<int>{EV_MOUSE_LEAVE}));
  EXPECT_EQ(m_pInput->GetState().nHoverId, 0);
  EXPECT_EQ(pRight->Count(EV_MOUSE_ENTER), 1);
  // A modal object that is hidden no longer holds input back.
  pLeft->Hide();
  EXPECT_TRUE(m_pInput->IsInputAllowed(pRight->GetId()));
  EXPECT_EQ(m_pInput->GetModalObject(), 0);
}

TEST_F(InputModuleTest, TheUpdateLetsGoOfObjectsThatMovedAwayOrVanished) {
  Probe* pButton = Target(100, 100, 40, 40);
  pButton->SetFocusable(1);
  Click(100, 100);
  Got();
  EXPECT_EQ(m_pInput->GetState().nFocusId, pButton->GetId());
  pButton->MoveTo(300, 300);
  pButton->Invalidate();
  EXPECT_EQ(Codes(GotFor(pButton->GetId(), 101)), (std::vector<int>{EV_MOUSE_LEAVE}));
  // The object comes back under the resting pointer.
  pButton->MoveTo(100, 100);
  pButton->Invalidate();
  EXPECT_EQ(Codes(GotFor(pButton->GetId(), 101)), (std::vector<int>{EV_MOUSE_ENTER, EV_MOUSE_MOVE}));
  m_pScene->RemoveObject(pButton->GetId());
  Got(101);
  EXPECT_EQ(m_pInput->GetState().nHoverId, 0);
  EXPECT_EQ(m_pInput->GetState().nFocusId, 0);
}

TEST_F(InputModuleTest, KeysAndCharactersGoToTheListenerAndTheKeyFocus) {
  Probe* pEdit = Target(100, 100, 40, 40);
  Probe* pOther = Target(200, 100, 40, 40);
  pEdit->SetFocusable(1);
  pOther->SetFocusable(1);
  Click(100, 100);
  Got();
  EXPECT_NE(pEdit->GetFlags() & OBJ_KEY_FOCUS, 0u);

  m_pInput->OnKeyDown('A', 1, 0x1e);
  m_pInput->OnKeyDown('B', 1, 0x30);
  m_pInput->OnKeyUp('A', 1, KF_UP | 0x1e);
  EXPECT_EQ(m_pInput->GetState().nKeyDown, 'B');
  EXPECT_EQ(m_pInput->GetState().nKeyUp, 'A');
  EXPECT_EQ(m_pInput->GetState().nKeyFlags, KF_UP | 0x1e);
  EXPECT_EQ(Codes(GotFor(pEdit->GetId())), (std::vector<int>{EV_KEY_DOWN, EV_KEY_DOWN, EV_KEY_UP}));
  // Releasing the last key pressed leaves no key down; pressing it again
  // takes it off the released one.
  m_pInput->OnKeyUp('B', 1, KF_UP | 0x30);
  EXPECT_EQ(m_pInput->GetState().nKeyDown, 0);
  EXPECT_EQ(m_pInput->GetState().nKeyUp, 'B');
  EXPECT_EQ(m_pInput->GetState().dwState & INPUT_KEY_DOWN, 0u);
  m_pInput->OnKeyDown('B', 2, 0x30);
  EXPECT_EQ(m_pInput->GetState().nKeyDown, 'B');
  EXPECT_EQ(m_pInput->GetState().nKeyUp, 0);
  EXPECT_NE(m_pInput->GetState().dwState & INPUT_KEY_DOWN, 0u);
  EXPECT_EQ(m_pInput->GetState().nKeyRepeat, 2);
  Got();

  // A GBK pair arrives lead byte first and makes one character; control
  // characters make none.
  m_pInput->OnChar(0xB0, 1, 0);
  EXPECT_EQ(Got(), (std::vector<GOT>{}));
  m_pInput->OnChar(0xA1, 1, 0);
  m_pInput->OnChar(0x0D, 1, 0);
  // The dropped control character leaves the last character in the state.
  EXPECT_EQ(std::string(m_pInput->GetState().szChar, 4), std::string("\xB0\xA1\0\0", 4));
  m_pInput->OnChar('x', 1, 0);
  const std::vector<GOT> chars = GotFor(pEdit->GetId());
  ASSERT_EQ(Codes(chars), (std::vector<int>{EV_CHAR, EV_CHAR}));
  EXPECT_EQ(std::string(chars[0].state.szChar, 4), std::string("\xB0\xA1\0\0", 4));
  EXPECT_EQ(std::string(chars[1].state.szChar, 4), std::string("x\0\0\0", 4));
  EXPECT_EQ(m_pListener->Count(EV_CHAR), 2);

  // A press on another focusable object moves the focus; the wheel follows it.
  Click(200, 100);
  EXPECT_EQ(Codes(GotFor(pEdit->GetId())), (std::vector<int>{EV_MOUSE_LEAVE, EV_FOCUS_LOST}));
  EXPECT_EQ(pEdit->GetFlags() & OBJ_KEY_FOCUS, 0u);
  m_pInput->OnMouseWheel(200, 100, -WHEEL_DELTA, 0);
  EXPECT_EQ(Codes(GotFor(pOther->GetId())), (std::vector<int>{EV_WHEEL_DOWN}));
  // A press on an object that cannot take the focus falls back to its focusable parent.
  Probe* pChild = Target(300, 100, 20, 20);
  pEdit->AddChild(pChild, 0);
  EXPECT_EQ(m_pInput->SetKeyFocus(pChild->GetId()), pOther->GetId());
  EXPECT_EQ(m_pInput->GetState().nFocusId, pEdit->GetId());
  EXPECT_EQ(m_pInput->SetKeyFocus(pEdit->GetId()), 0);  // no change
}

TEST_F(InputModuleTest, FocusLossWhileDraggingReleasesEverythingAndReactivatesLater) {
  Probe* pButton = Target(100, 100, 40, 40);
  pButton->SetFocusable(1);
  m_pInput->OnMouseMove(100, 100, 0);
  m_pInput->OnLButtonDown(100, 100, MK_LBUTTON);
  m_pInput->OnMouseMove(120, 100, MK_LBUTTON);
  Got();
  EXPECT_EQ(m_pInput->OnKillFocus(), 0);
  EXPECT_EQ(Codes(GotFor(pButton->GetId())),
            (std::vector<int>{EV_DEACTIVATE, EV_LBUTTON_UP, EV_MOUSE_LEAVE, EV_MOUSE_LEAVE, EV_FOCUS_LOST}));
  EXPECT_EQ(m_pInput->GetState().dwState, 0u);
  EXPECT_EQ(m_pInput->GetState().nHoverId, 0);
  m_pInput->OnLButtonDown(400, 400, MK_LBUTTON);
  EXPECT_EQ(Codes(Got()), (std::vector<int>{EV_ACTIVATE, EV_LBUTTON_DOWN}));
}

TEST_F(InputModuleTest, WithInputOffOnlyTheFirstPressActivates) {
  Probe* pButton = Target(100, 100, 40, 40);
  m_core.PostModuleMessage(MODULE_ID_INPUT, MM_INPUT_OFF, nullptr, 0);
  Got(101);
  EXPECT_FALSE(m_pInput->IsInputOn());
  m_pInput->OnMouseMove(100, 100, 0);
  Click(100, 100);
  m_pInput->OnKeyDown('A', 1, 0);
  EXPECT_EQ(Codes(Got()), (std::vector<int>{EV_ACTIVATE}));
  EXPECT_EQ(pButton->Count(EV_MOUSE_ENTER), 0);
  m_core.PostModuleMessage(MODULE_ID_INPUT, MM_INPUT_ON, nullptr, 0);
  Got(101);
  Click(100, 100);
  Got();
  EXPECT_EQ(pButton->Count(EV_LCLICK), 1);
}

TEST_F(InputModuleTest, DeliveryNeedsAHandlerOrANonInputCode) {
  Probe* pBare = Watch(Make(), false);
  EXPECT_FALSE(m_pInput->DeliverEvent(EV_MOUSE_MOVE, pBare->GetId()));
  EXPECT_FALSE(m_pInput->DeliverEvent(EV_SHOW, 0));
  EXPECT_FALSE(m_pInput->DeliverEvent(EV_SHOW, 999));
  EXPECT_TRUE(m_pInput->DeliverEvent(EV_SHOW, pBare->GetId()));
  EXPECT_EQ(Got(), (std::vector<GOT>{{pBare->GetId(), EV_SHOW, {}}}));
  // The listener's handlers come and go through the module.
  ENGINE_EVENT ev(pBare->GetId(), EV_KEY_DOWN, nullptr, 0);
  m_pInput->SetInputListener(pBare->GetId());
  m_pInput->AddListenerHandler(EV_KEY_DOWN, &ev);
  m_pInput->OnKeyDown('Q', 1, 0);
  EXPECT_EQ(Codes(Got()), (std::vector<int>{EV_KEY_DOWN}));
  m_pInput->RemoveListenerHandler(EV_KEY_DOWN);
  m_pInput->OnKeyDown('Q', 1, 0);
  EXPECT_EQ(Codes(Got()), (std::vector<int>{}));
}

TEST_F(InputModuleTest, ACursorObjectDrawsTheCursorItself) {
  const HCURSOR hBefore = GetCursor();
  const HCURSOR hArrow = LoadCursor(nullptr, IDC_ARROW);
  EXPECT_EQ(m_pInput->GetCursorHandle(), hArrow);
  const HCURSOR hHand = LoadCursor(nullptr, IDC_HAND);
  m_pInput->SetCursor(hHand);
  EXPECT_EQ(GetCursor(), hHand);
  // The system display count follows: below 0 hides, 0 and more shows.
  m_pInput->ShowCursor(FALSE);
  EXPECT_LT(ShowCursor(FALSE), 0);
  ShowCursor(TRUE);
  m_pInput->ShowCursor(TRUE);
  EXPECT_GE(ShowCursor(TRUE), 0);
  ShowCursor(FALSE);

  Probe* pCursor = Watch(Make(), false);
  pCursor->SetName(INPUT_CURSOR_OBJECT);
  m_pInput->SetCursor(hArrow);
  EXPECT_EQ(pCursor->Count(EV_CURSOR_SET), 1);  // at once, not posted
  EXPECT_EQ(GetCursor(), hHand);
  SetCursor(hBefore);
}

// The window layer in front of the module, as the engine window wires it:
// native input becomes window messages, which go to the module.
InputModule* g_pWindowInput = nullptr;

LRESULT ForwardToInput(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  const int x = GET_X_LPARAM(lParam);
  const int y = GET_Y_LPARAM(lParam);
  const UINT nFlags = static_cast<UINT>(wParam);
  switch (nMsg) {
    case WM_MOUSEMOVE:
      g_pWindowInput->OnMouseMove(x, y, nFlags);
      return 0;
    case WM_LBUTTONDOWN:
      g_pWindowInput->OnLButtonDown(x, y, nFlags);
      return 0;
    case WM_LBUTTONUP:
      g_pWindowInput->OnLButtonUp(x, y, nFlags);
      return 0;
    case WM_LBUTTONDBLCLK:
      g_pWindowInput->OnLButtonDblClk(x, y, nFlags);
      return 0;
    case WM_CHAR:
      g_pWindowInput->OnChar(static_cast<UINT>(wParam), LOWORD(static_cast<DWORD>(lParam)),
                             HIWORD(static_cast<DWORD>(lParam)));
      return 0;
    default:
      return DefWindowProc(hWnd, nMsg, wParam, lParam);
  }
}

class InputWindowTest : public InputModuleTest {
 protected:
  InputWindowTest() : m_scopedBackend(m_backend) {
    g_pWindowInput = m_pInput;
    WNDCLASS wc{0, ForwardToInput, 0, "InputPlain"};
    RegisterClass(&wc);
    wc = WNDCLASS{CS_DBLCLKS, ForwardToInput, 0, "InputDblClk"};
    RegisterClass(&wc);
  }
  ~InputWindowTest() override {
    for (const HWND hWnd : m_windows) DestroyWindow(hWnd);
    Pump();
    g_pWindowInput = nullptr;
  }
  HWND Create(const char* pszClass) {
    const HWND hWnd = CreateWindowEx(0, pszClass, "input", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, 0, nullptr);
    m_windows.push_back(hWnd);
    return hWnd;
  }
  static void Pump() {
    MSG msg{};
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  }
  // Moves there, presses and releases, as a hand does.
  void WindowClick(HWND hWnd, int x, int y) {
    m_backend.InjectMouseMove(hWnd, x, y);
    m_backend.InjectMouseButton(hWnd, CWindowInput::BUTTON_LEFT, TRUE, x, y);
    m_backend.InjectMouseButton(hWnd, CWindowInput::BUTTON_LEFT, FALSE, x, y);
    Pump();
  }

  CHeadlessWindowBackend m_backend;
  platform::ScopedWindowBackend m_scopedBackend;
  std::vector<HWND> m_windows;
};

TEST_F(InputWindowTest, TheWindowsDoubleClickBoxAndTheModulesExactPointCombine) {
  struct CASE {
    const char* pszClass;
    int nOffset;  // of the second press, in pixels
    bool bDouble;
  };
  // Both presses fall in one update of the module, well within both times.
  const CASE cases[] = {
      {"InputDblClk", 1, true},   // the window pairs them inside its 4 x 4 box
      {"InputDblClk", 3, false},  // outside the box, and not the module's point
      {"InputPlain", 1, false},   // no window pairing; the module wants the very point
      {"InputPlain", 0, true},    // the module pairs them
  };
  for (const CASE& c : cases) {
    Probe* pButton = Target(100, 100, 40, 40);
    const HWND hWnd = Create(c.pszClass);
    WindowClick(hWnd, 100, 100);
    WindowClick(hWnd, 100 + c.nOffset, 100);
    const std::vector<int> codes = Codes(GotFor(pButton->GetId()));
    EXPECT_EQ(std::count(codes.begin(), codes.end(), EV_DBLCLICK), c.bDouble ? 1 : 0)
        << c.pszClass << ", " << c.nOffset << " px";
    DestroyWindow(hWnd);
    m_pScene->RemoveObject(pButton->GetId());
    Got(1000);
  }
}

TEST_F(InputWindowTest, TypedChineseArrivesAsOneCharacterOfTwoGbkBytes) {
  Probe* pEdit = Target(100, 100, 40, 40);
  pEdit->SetFocusable(1);
  const HWND hWnd = Create("InputPlain");
  WindowClick(hWnd, 100, 100);
  Got();
  // Text input comes as UTF-8; narrow literals here are GBK already.
  m_backend.InjectText(hWnd, reinterpret_cast<const char*>(u8"啊a"));
  Pump();
  const std::vector<GOT> got = GotFor(pEdit->GetId());
  ASSERT_EQ(Codes(got), (std::vector<int>{EV_CHAR, EV_CHAR}));
  EXPECT_EQ(std::string(got[0].state.szChar, 4), std::string("\xB0\xA1\0\0", 4));
  EXPECT_EQ(std::string(got[1].state.szChar, 4), std::string("a\0\0\0", 4));
}

}  // namespace
