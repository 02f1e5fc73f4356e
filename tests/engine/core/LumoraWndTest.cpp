/*
 * Drives a real engine window through a fake clock and a headless window backend, so timing,
 * layout, input and teardown can be checked without a screen or real waiting. The window gets its
 * modules from a test factory, which keeps pointers to what it made so that tests can look inside.
 * A test opens a window, starts the engine with a recording root, then moves the clock or injects
 * input and pumps the queue before checking what was recorded. The order matters: time moves only
 * when the clock is advanced, and due timers run only when the queue is pumped. The last test
 * replaces the backend to hold a message box open on another thread.
 */
#include "engine/core/LumoraWnd.h"

#include "engine/core/EngineMessageBox.h"
#include "engine/core/IPaintModule.h"
#include "engine/core/InputModule.h"
#include "engine/core/ObjectModule.h"
#include "engine/core/PaintBatch.h"
#include "engine/core/RectObject.h"
#include "platform/Clock.h"
#include "platform/WindowBackendHeadless.h"

#include "tests/support/FakeModule.h"
#include "SceneKit.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// A paint module that records what the window asks of it.
class RecordingPaint : public FakeModule {
 public:
  RecordingPaint() : FakeModule(MODULE_ID_PAINT) {}
  int OnMessage(int nMsg, void* pParam1, intptr_t nParam2) override {
    // Nothing draws the batch here, so it is counted and freed at once.
    if (nMsg == MM_PAINT_BATCH) {
      ++m_nBatches;
      FreePaintBatch(static_cast<PAINT_BATCH*>(pParam1));
    }
    if (nMsg == MM_PAINT_WINDOW) ++m_nWindowPaints;
    return FakeModule::OnMessage(nMsg, pParam1, nParam2);
  }
  // Filled by TestModules::CreateBackBuffer, not by the module itself: one entry for each back
  // buffer the window asks for.
  std::vector<SIZE> m_backBuffers;
  int m_nBatches = 0;
  int m_nWindowPaints = 0;
};

// Stands in the sound module's slot and records the core time of every tick.
class TickCounter : public FakeModule {
 public:
  // The probe is shared with the test, so releases and deletion can still be read once the module
  // is gone.
  explicit TickCounter(std::shared_ptr<ModuleProbe> pProbe) : FakeModule(MODULE_ID_MUSIC, std::move(pProbe)) {}
  int Tick(DWORD dwNow) override {
    m_ticks.push_back(dwNow);
    ++m_nTicks;
    return FakeModule::Tick(dwNow);
  }
  std::vector<DWORD> m_ticks;
  // Atomic because the message box test reads it from the box's thread while the UI thread ticks.
  // The vector above has no such protection and is read on the UI thread only.
  std::atomic<int> m_nTicks{0};
};

// A fake resource module, the real object and input modules, the recording
// paint module and the tick counter; what the test leaves out stays unmade.
class TestModules : public IEngineModuleFactory {
 public:
  // The window owns what is returned; the raw pointers saved here are just for looking in. They
  // stay null for a module that was not made and dangle once the window unloads its modules.
  std::unique_ptr<IModule> CreateModule(int nId) override {
    // The ids are taken to run on from MODULE_ID_RESOURCE, so the flag index is the distance from
    // it. An id outside that run of five would index past the array.
    if (!m_bMake[nId - MODULE_ID_RESOURCE]) return nullptr;
    switch (nId) {
      case MODULE_ID_RESOURCE:
        return std::make_unique<FakeModule>(MODULE_ID_RESOURCE);
      case MODULE_ID_OBJECT: {
        auto p = std::make_unique<ObjectModule>();
        m_pScene = p.get();
        return p;
      }
      case MODULE_ID_PAINT: {
        auto p = std::make_unique<RecordingPaint>();
        m_pPaint = p.get();
        return p;
      }
      case MODULE_ID_MUSIC: {
        m_pMusicProbe = std::make_shared<ModuleProbe>();
        auto p = std::make_unique<TickCounter>(m_pMusicProbe);
        m_pTicks = p.get();
        return p;
      }
      case MODULE_ID_INPUT: {
        auto p = std::make_unique<InputModule>();
        m_pInput = p.get();
        return p;
      }
      default:
        return nullptr;
    }
  }
  // The cast holds because the paint modules made by this factory are RecordingPaint objects. Only
  // the size is noted; no buffer is made.
  void CreateBackBuffer(IModule* pPaint, int nWidth, int nHeight) override {
    static_cast<RecordingPaint*>(pPaint)->m_backBuffers.push_back(SIZE{nWidth, nHeight});
  }
  // In id order: resource, object, paint, music, input. Clearing entry 2 leaves out paint,
  // clearing entry 4 leaves out input. Set a flag before the engine starts, as the modules are
  // made then.
  bool m_bMake[5] = {true, true, true, true, true};
  ObjectModule* m_pScene = nullptr;
  RecordingPaint* m_pPaint = nullptr;
  TickCounter* m_pTicks = nullptr;
  InputModule* m_pInput = nullptr;
  std::shared_ptr<ModuleProbe> m_pMusicProbe;
};

// A root object that notes each layout and each copied-data value, so a test can tell how often
// and with what the window called it.
class RecordingRoot : public CRectObject {
 public:
  // Records the view it is laid out for.
  void OnLayout() override {
    RECT rcView{};
    GetScene()->GetViewRect(&rcView);
    m_layouts.push_back(rcView);
  }
  void OnCopyData(const COPYDATASTRUCT* pData) override { m_copied.push_back(pData->dwData); }
  std::vector<RECT> m_layouts;
  std::vector<uintptr_t> m_copied;
};

// Runs everything waiting on this thread's queue (timers due on the fake
// clock included).
int Pump() {
  int nCount = 0;
  MSG msg{};
  // The count limit ends the loop if handlers keep posting new messages, which would otherwise
  // hang the test.
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE) && nCount < 10000) {
    DispatchMessage(&msg);
    ++nCount;
  }
  return nCount;
}

class LumoraWndTest : public ::testing::Test {
 protected:
  // A shown 640 x 480 engine window at (100, 50).
  void Open(CLumoraWnd& wnd) {
    // The client area is 740 - 100 = 640 wide and 530 - 50 = 480 high; the layout test relies on
    // these numbers.
    ASSERT_TRUE(wnd.Create("engine", WS_POPUP | WS_VISIBLE, 0, RECT{100, 50, 740, 530}, nullptr));
  }
  // For tests that need a running engine. Tests that check the state before the start, or layout
  // without pumping, call Open and Init themselves.
  void Start(CLumoraWnd& wnd) {
    Open(wnd);
    Init(wnd);
    Pump();
  }
  // Starts the engine with the test's root; once registered, the root
  // belongs to the object module.
  void Init(CLumoraWnd& wnd, std::unique_ptr<IModule> pResources = nullptr) {
    // A fatal assertion in a helper leaves only the helper; the test body still goes on.
    ASSERT_NE(wnd.InitEngine(m_pRoot, std::move(pResources)), 0u);
    // Ownership is given up only if the window took the root. When it was refused, as without a
    // paint module, m_ownedRoot still deletes it; releasing in both cases would leak it, and in
    // neither would delete it twice.
    if (wnd.GetRootObject() == m_pRoot) (void)m_ownedRoot.release();
  }
  // Moves the fake clock, then runs what came due.
  void Advance(uint64_t nMs) {
    m_clock.Advance(nMs);
    Pump();
  }

  TempFolder m_folder;  // the run log goes here
  platform::FakeClock m_clock{1000};
  // Must follow m_clock, and the scoped backend must follow m_backend: members are destroyed in
  // reverse order, so each scope ends before the object it refers to.
  platform::ScopedClock m_scopedClock{m_clock};
  CHeadlessWindowBackend m_backend;
  platform::ScopedWindowBackend m_scopedBackend{m_backend};
  TestModules m_modules;
  std::unique_ptr<RecordingRoot> m_ownedRoot = std::make_unique<RecordingRoot>();
  // Reads m_ownedRoot, so it has to be declared after it. It stays usable after the release in
  // Init, until the object module deletes the root.
  RecordingRoot* m_pRoot = m_ownedRoot.get();
};

TEST_F(LumoraWndTest, TheTickRunsEveryFiveMillisecondsOfTheFakeClock) {
  auto* pWnd = new CLumoraWnd(m_modules);
  Start(*pWnd);
  TickCounter* pTicks = m_modules.m_pTicks;
  ASSERT_NE(pTicks, nullptr);
  // Drops ticks recorded during the start, so that the counts below begin at zero.
  pTicks->m_ticks.clear();

  Advance(4);
  EXPECT_TRUE(pTicks->m_ticks.empty()) << "4 ms is not yet a tick";
  Advance(1);
  ASSERT_EQ(pTicks->m_ticks.size(), 1u);
  // Advances in 19 separate steps, since each pump yields at most one tick: 1 + 19 = 20.
  for (int i = 0; i < 19; ++i) Advance(5);
  ASSERT_EQ(pTicks->m_ticks.size(), 20u);
  for (size_t i = 1; i < pTicks->m_ticks.size(); ++i) EXPECT_EQ(pTicks->m_ticks[i] - pTicks->m_ticks[i - 1], 5u);
  // A pump that fell behind gets one tick, not the missed ones.
  Advance(50);
  EXPECT_EQ(pTicks->m_ticks.size(), 21u);

  pWnd->DestroyWindow();
  Advance(50);
  // Read through the shared probe, because pTicks points to a deleted module by now.
  EXPECT_EQ(m_modules.m_pMusicProbe->nReleases, 1);
  EXPECT_TRUE(m_modules.m_pMusicProbe->bDeleted);
  delete pWnd;
}

TEST_F(LumoraWndTest, LoadsTheFiveModulesInIdOrderWithTheResourcePaintAndInputModulesGuarded) {
  m_modules.m_bMake[4] = false;  // no input module: the window runs without it
  CLumoraWnd wnd(m_modules);
  Start(wnd);
  GameCore& core = wnd.GetCore();
  ASSERT_EQ(core.GetModuleCount(), 4u);
  const int anIds[] = {MODULE_ID_RESOURCE, MODULE_ID_OBJECT, MODULE_ID_PAINT, MODULE_ID_MUSIC};
  const BOOL abGuarded[] = {TRUE, FALSE, TRUE, FALSE};
  for (int i = 0; i < 4; ++i) {
    IModule* p = core.GetModule(anIds[i]);
    ASSERT_NE(p, nullptr) << anIds[i];
    EXPECT_TRUE(p->IsEnabled());
    EXPECT_EQ(p->IsGuarded(), abGuarded[i]) << anIds[i];
  }
  EXPECT_EQ(core.GetHwnd(), wnd.GetSafeHwnd());
  EXPECT_EQ(core.GetIntProperty(3), 22) << "the core was initialised";
}

TEST_F(LumoraWndTest, TakesTheCallersResourceModule) {
  CLumoraWnd wnd(m_modules);
  Open(wnd);
  auto pResources = std::make_unique<FakeModule>(MODULE_ID_RESOURCE);
  FakeModule* pGiven = pResources.get();
  Init(wnd, std::move(pResources));
  EXPECT_EQ(wnd.GetCore().GetModule(MODULE_ID_RESOURCE), pGiven);
}

TEST_F(LumoraWndTest, EachEngineWindowTakesTheNextTimerId) {
  CLumoraWnd first(m_modules);
  Start(first);
  // A second factory keeps the first one's module pointers from being overwritten. It is declared
  // before the second window so that it outlives it.
  TestModules otherModules;
  CLumoraWnd second(otherModules);
  Open(second);
  ASSERT_NE(second.InitEngine(new RecordingRoot(), nullptr), 0u);
  EXPECT_GE(first.GetTimerId(), ENGINE_TIMER_ID_BASE);
  EXPECT_EQ(second.GetTimerId(), first.GetTimerId() + 1);
}

TEST_F(LumoraWndTest, LaysTheRootOutToTheClientSizeAndAgainOnlyWhenTheSizeChanges) {
  CLumoraWnd wnd(m_modules);
  Open(wnd);
  EXPECT_EQ(wnd.GetWidth(), 640);
  EXPECT_EQ(wnd.GetHeight(), 480);
  Init(wnd);
  RecordingPaint* pPaint = m_modules.m_pPaint;

  // The layout at start: back buffers and view of the client size, the root
  // registered, the whole view redrawn at once.
  EXPECT_EQ(wnd.GetRootObject(), m_pRoot);
  EXPECT_NE(m_pRoot->GetId(), 0);
  ASSERT_EQ(pPaint->m_backBuffers.size(), 1u);
  EXPECT_EQ(pPaint->m_backBuffers[0].cx, 640);
  EXPECT_EQ(pPaint->m_backBuffers[0].cy, 480);
  ASSERT_EQ(m_pRoot->m_layouts.size(), 1u);
  EXPECT_EQ(m_pRoot->m_layouts[0].left, 0);
  EXPECT_EQ(m_pRoot->m_layouts[0].top, 0);
  EXPECT_EQ(m_pRoot->m_layouts[0].right, 640);
  EXPECT_EQ(m_pRoot->m_layouts[0].bottom, 480);

  // 900 - 100 = 800 and 650 - 50 = 600. Nothing is pumped before the checks, so the new layout has
  // to happen inside the MoveWindow call.
  ASSERT_TRUE(wnd.MoveWindow(RECT{100, 50, 900, 650}));
  ASSERT_EQ(pPaint->m_backBuffers.size(), 2u);
  EXPECT_EQ(pPaint->m_backBuffers[1].cx, 800);
  EXPECT_EQ(pPaint->m_backBuffers[1].cy, 600);
  ASSERT_EQ(m_pRoot->m_layouts.size(), 2u);
  EXPECT_EQ(m_pRoot->m_layouts[1].right, 800);
  EXPECT_EQ(m_pRoot->m_layouts[1].bottom, 600);

  // The same size again, and minimising, change nothing.
  wnd.MoveWindow(RECT{0, 0, 800, 600});
  wnd.ShowWindow(SW_MINIMIZE);
  EXPECT_TRUE(wnd.IsIconic());
  EXPECT_EQ(wnd.GetWidth(), 800);
  EXPECT_EQ(pPaint->m_backBuffers.size(), 2u);
  EXPECT_EQ(m_pRoot->m_layouts.size(), 2u);
  // Restoring to the same size neither.
  wnd.ShowWindow(SW_RESTORE);
  EXPECT_EQ(pPaint->m_backBuffers.size(), 2u);
}

TEST_F(LumoraWndTest, WithoutAPaintModuleTheRootIsNeitherStoredNorRegistered) {
  // Entry 2 is the paint module. The root is then left with the fixture, which deletes it.
  m_modules.m_bMake[2] = false;
  CLumoraWnd wnd(m_modules);
  Open(wnd);
  Init(wnd);
  EXPECT_EQ(wnd.GetRootObject(), nullptr);
  EXPECT_EQ(m_pRoot->GetId(), 0);
  EXPECT_EQ(m_modules.m_pScene->GetObjectCount(), 0u);
}

TEST_F(LumoraWndTest, PaintAsksThePaintModuleToCopyItsFrameToTheWindow) {
  CLumoraWnd wnd(m_modules);
  Start(wnd);
  const int nBefore = m_modules.m_pPaint->m_nWindowPaints;
  // A null rectangle marks the whole client area; the paint message is delivered when the queue is
  // pumped.
  InvalidateRect(wnd.GetSafeHwnd(), nullptr, FALSE);
  Pump();
  EXPECT_EQ(m_modules.m_pPaint->m_nWindowPaints, nBefore + 1);
  RECT rcUpdate{};
  EXPECT_FALSE(GetUpdateRect(wnd.GetSafeHwnd(), &rcUpdate, FALSE)) << "default processing validated the window";
}

TEST_F(LumoraWndTest, CopyDataReachesTheRootOnlyOnceTheEngineRuns) {
  CLumoraWnd wnd(m_modules);
  Open(wnd);
  COPYDATASTRUCT data{7, 0, nullptr};
  // SendMessage calls the window procedure directly, so the result can be checked without pumping.
  wnd.SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
  EXPECT_TRUE(m_pRoot->m_copied.empty());
  Init(wnd);
  wnd.SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
  EXPECT_EQ(m_pRoot->m_copied, (std::vector<uintptr_t>{7}));
}

TEST_F(LumoraWndTest, DestroyUnloadsTheModulesForgetsTheRootAndStopsTheTimer) {
  CLumoraWnd wnd(m_modules);
  Start(wnd);
  TickCounter* pTicks = m_modules.m_pTicks;
  // A copy of the shared pointer, so the probe outlives the module it watches.
  auto pProbe = m_modules.m_pMusicProbe;
  Advance(5);
  // Taken before the destroy, as pTicks is no longer valid after it.
  const size_t nTicks = pTicks->m_ticks.size();
  EXPECT_GT(nTicks, 0u);
  ASSERT_TRUE(wnd.DestroyWindow());
  EXPECT_EQ(wnd.GetCore().GetModuleCount(), 0u);
  EXPECT_EQ(wnd.GetRootObject(), nullptr);
  EXPECT_EQ(pProbe->nReleases, 1);
  EXPECT_TRUE(pProbe->bDeleted);
  Advance(20);  // no tick reaches the unloaded modules (nor crashes)
  EXPECT_EQ(wnd.GetSafeHwnd(), 0u);
}

TEST_F(LumoraWndTest, TheEnginesMessageBoxIsRecordedAndAnsweredByTheHeadlessBackend) {
  CLumoraWnd wnd(m_modules);
  Start(wnd);
  // Has to be set before the call, which returns only once the backend has answered.
  m_backend.SetMessageBoxAnswer(IDOK);
  EXPECT_EQ(EngineMessageBox(wnd.GetSafeHwnd(), "模块故障", nullptr, TRUE), IDOK);
  const auto boxes = m_backend.MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].strText, "模块故障");
  EXPECT_EQ(boxes[0].strCaption, "engine") << "no caption: the window's title";
  EXPECT_EQ(boxes[0].nType, MB_OK | MB_ICONERROR);

  // Once the window is gone the engine's boxes no longer reach the backend.
  wnd.DestroyWindow();
  // The box count must stay at 1, the one recorded while the window lived.
  EngineMessageBox(0, "after", "caption", FALSE);
  EXPECT_EQ(m_backend.MessageBoxes().size(), 1u);
}

TEST_F(LumoraWndTest, MouseMessagesBeforeTheEngineStartsChangeNothing) {
  CLumoraWnd wnd(m_modules);
  Open(wnd);
  m_backend.InjectMouseMove(wnd.GetSafeHwnd(), 20, 20);
  m_backend.InjectMouseButton(wnd.GetSafeHwnd(), CWindowInput::BUTTON_LEFT, TRUE, 20, 20);
  m_backend.InjectMouseButton(wnd.GetSafeHwnd(), CWindowInput::BUTTON_RIGHT, TRUE, 20, 20);
  Pump();
  EXPECT_EQ(GetCapture(), 0u) << "the mouse is not captured";
  EXPECT_FALSE(m_backend.IsMouseCaptured());
}

// A probe that hears every input code and keeps each event with the state
// snapshot it carried.
struct HEARD {
  int nEvent;
  INPUT_STATE state;
};

class LumoraWndInputTest : public LumoraWndTest {
 protected:
  void SetUp() override {
    m_pWnd = std::make_unique<CLumoraWnd>(m_modules);
    Start(*m_pWnd);
    m_hWnd = m_pWnd->GetSafeHwnd();
    m_pTarget = new Probe();
    // The scene takes over the probe, so m_pTarget is never deleted here.
    m_modules.m_pScene->AddObject(m_pTarget, nullptr);
    m_pTarget->SetSize(100, 80);
    m_pTarget->MoveTo(200, 150);
    m_pTarget->Show();
    m_pTarget->SetInputEnabled(1);
    m_pTarget->Invalidate();
    // Both ends of the range are included, so an unexpected code shows up in m_heard as well.
    for (int nCode = EV_INPUT_FIRST; nCode <= EV_INPUT_LAST; ++nCode) m_pTarget->AddSelfHandler(nCode);
    m_pTarget->m_onEvent = [this](ENGINE_EVENT* pEvent) {
      HEARD heard{pEvent->nEvent, {}};
      // The state is copied because tests read it long after the handler has returned. An event
      // without a parameter keeps a zeroed state.
      if (pEvent->nParam != 0) heard.state = *reinterpret_cast<const INPUT_STATE*>(pEvent->nParam);
      m_heard.push_back(heard);
    };
    Run(200);
  }
  // The window must go before m_heard. As the later member, m_heard would otherwise be destroyed
  // first, and an event raised during the window's teardown would write to a dead vector.
  void TearDown() override { m_pWnd.reset(); }
  // Lets the engine run for nMs of the fake clock, tick by tick.
  void Run(int nMs) {
    // One big jump would give a single tick, so time moves in steps of 5 ms: Run(300) makes 60
    // steps. A value that is not a multiple of 5 rounds up, so 12 runs 15 ms.
    for (int t = 0; t < nMs; t += 5) Advance(5);
  }
  // Returns matches in the order they were heard, repeats included, whatever the order of the
  // codes. Comparing the result with a list therefore checks both sequence and count.
  std::vector<int> Heard(std::initializer_list<int> codes) {
    std::vector<int> got;
    for (const HEARD& h : m_heard) {
      if (std::find(codes.begin(), codes.end(), h.nEvent) != codes.end()) got.push_back(h.nEvent);
    }
    return got;
  }

  std::unique_ptr<CLumoraWnd> m_pWnd;
  HWND m_hWnd = 0;
  Probe* m_pTarget = nullptr;  // the object module's
  std::vector<HEARD> m_heard;
};

TEST_F(LumoraWndInputTest, AClickArrivesAtTheObjectUnderThePointerAndCapturesTheMouseWhilePressed) {
  // The object is 100 x 80 at (200, 150), so (210, 160) lies inside it.
  m_backend.InjectMouseMove(m_hWnd, 210, 160);
  m_backend.InjectMouseButton(m_hWnd, CWindowInput::BUTTON_LEFT, TRUE, 210, 160);
  Pump();
  EXPECT_EQ(GetCapture(), m_hWnd);
  EXPECT_EQ(GetFocus(), m_hWnd);
  m_backend.InjectMouseButton(m_hWnd, CWindowInput::BUTTON_LEFT, FALSE, 210, 160);
  Pump();
  EXPECT_EQ(GetCapture(), 0u);
  // Capture and focus change as soon as the messages are pumped; the object's events are checked
  // only after the engine has had time to tick.
  Run(300);
  EXPECT_EQ(Heard({EV_MOUSE_ENTER, EV_LBUTTON_DOWN, EV_LBUTTON_UP, EV_LCLICK, EV_CLICK}),
            (std::vector<int>{EV_MOUSE_ENTER, EV_LBUTTON_DOWN, EV_LBUTTON_UP, EV_LCLICK, EV_CLICK}));

  // Out of the object: it hears the pointer leave.
  m_backend.InjectMouseMove(m_hWnd, 600, 400);
  Run(300);
  // m_heard still holds everything since SetUp, so a single entry also shows that no leave was
  // heard earlier.
  EXPECT_EQ(Heard({EV_MOUSE_LEAVE}), (std::vector<int>{EV_MOUSE_LEAVE}));
}

TEST_F(LumoraWndInputTest, TheWheelArrivesInClientCoordinatesAndTextAsOneGbkCharacter) {
  m_modules.m_pInput->SetInputListener(m_pTarget->GetId());
  m_modules.m_pInput->SetKeyFocus(m_pTarget->GetId());
  m_backend.InjectMouseButton(m_hWnd, CWindowInput::BUTTON_LEFT, TRUE, 5, 5);  // takes the focus
  m_backend.InjectMouseButton(m_hWnd, CWindowInput::BUTTON_LEFT, FALSE, 5, 5);
  Run(300);
  // Forgets the events of the focus click, leaving only those of the wheel and the text.
  m_heard.clear();

  // Win32 wheel messages carry screen coordinates. With the window at (100, 50), client point
  // (230, 170) is (330, 220) on the screen, and the state must hold the client point again.
  m_backend.InjectWheel(m_hWnd, 1, 230, 170);
  // Three bytes in UTF-8, which become the two GBK bytes D6 D0 checked below.
  m_backend.InjectText(m_hWnd, "\xE4\xB8\xAD");  // 中 in UTF-8, as SDL reports text
  Run(300);
  auto it = std::find_if(m_heard.begin(), m_heard.end(), [](const HEARD& h) { return h.nEvent == EV_WHEEL_UP; });
  ASSERT_NE(it, m_heard.end());
  EXPECT_EQ(it->state.nX, 230);
  EXPECT_EQ(it->state.nY, 170);
  std::vector<HEARD> chars;
  for (const HEARD& h : m_heard) {
    if (h.nEvent == EV_CHAR) chars.push_back(h);
  }
  ASSERT_EQ(chars.size(), 1u) << "one character from the two bytes, once for the listener that has the focus";
  // The cast is needed where char is signed: 0xD6 would compare as -42 instead of 214.
  EXPECT_EQ(static_cast<BYTE>(chars[0].state.szChar[0]), 0xD6);
  EXPECT_EQ(static_cast<BYTE>(chars[0].state.szChar[1]), 0xD0);
}

// A backend whose message box stays open until the engine has ticked under
// it: the box's thread moves the fake clock and waits for the tick.
class BlockingBoxBackend : public CWindowBackend {
 public:
  BlockingBoxBackend(platform::FakeClock& clock, std::function<int()> ticks) : m_clock(clock), m_ticks(std::move(ticks)) {}
  // Window calls go to the headless backend, so the window behaves as in the other tests; the
  // message box is what differs.
  BOOL CreateNative(HWND hWnd, const NATIVE_WINDOW& window) override { return m_inner.CreateNative(hWnd, window); }
  void DestroyNative(HWND hWnd) override { m_inner.DestroyNative(hWnd); }
  void ShowNative(HWND hWnd, int nCmdShow) override { m_inner.ShowNative(hWnd, nCmdShow); }
  void MoveNative(HWND hWnd, const RECT& rc) override { m_inner.MoveNative(hWnd, rc); }
  void SetNativeTitle(HWND hWnd, const char* psz) override { m_inner.SetNativeTitle(hWnd, psz); }
  void Present(HWND hWnd, const DWORD* p, int32_t w, int32_t h, const RECT& rc) override {
    m_inner.Present(hWnd, p, w, h, rc);
  }
  BOOL ReadPresentedPixels(HWND hWnd, std::vector<DWORD>* p, int32_t* w, int32_t* h) override {
    return m_inner.ReadPresentedPixels(hWnd, p, w, h);
  }
  void SetCursorShape(HCURSOR hCursor, BOOL bVisible) override { m_inner.SetCursorShape(hCursor, bVisible); }
  void CaptureMouse(BOOL bCapture) override { m_inner.CaptureMouse(bCapture); }
  // Runs on the box's thread while EngineMessageBox waits for the answer on the UI thread. What it
  // learns is left in atomics for the test to read.
  int ShowMessageBox(HWND hWnd, const char*, const char*, UINT) override {
    m_bOnUiThread = platform::IsUiThread();
    // Input for the owner while the box is open goes nowhere.
    PostMessage(hWnd, WM_KEYDOWN, VK_SPACE, MAKELPARAM(1, 0x39));
    const int nBefore = m_ticks();
    // Ends when the UI thread has ticked; a real-time guard keeps a broken
    // modal loop from hanging the test.
    for (int i = 0; i < 2000 && m_ticks() == nBefore; ++i) {
      m_clock.Advance(5);
      // Moving the fake clock does not wake a thread waiting for messages; an empty message makes
      // the UI thread look at its timers again.
      PostThreadMessage(platform::UiThreadId(), WM_NULL, 0, 0);
      std::this_thread::yield();
      std::unique_lock lock(m_lock);
      // Used as a short sleep: nothing signals m_wake, so a round waits its 5 ms unless the tick
      // count has already changed.
      m_wake.wait_for(lock, std::chrono::milliseconds(5), [&] { return m_ticks() != nBefore; });
    }
    m_nTicksSeen = m_ticks() - nBefore;
    return IDYES;
  }
  void PumpEvents() override {}
  BOOL WaitEvents(DWORD) override { return FALSE; }
  void Wake() override {}

  CHeadlessWindowBackend m_inner;
  platform::FakeClock& m_clock;
  std::function<int()> m_ticks;
  std::mutex m_lock;
  std::condition_variable m_wake;
  // Starts as true so that the test fails if the box is never shown.
  std::atomic<bool> m_bOnUiThread{true};
  std::atomic<int> m_nTicksSeen{0};
};

TEST(LumoraWndBox, TheEngineKeepsTickingWhileItsMessageBoxIsOpen) {
  TempFolder folder;
  platform::FakeClock clock{1000};
  platform::ScopedClock scopedClock{clock};
  TestModules modules;
  // Called from the box's thread, hence the atomic load; it gives 0 as long as no tick counter
  // exists. It refers to modules, which is declared earlier and so outlives the backend.
  BlockingBoxBackend backend(clock, [&] { return modules.m_pTicks ? modules.m_pTicks->m_nTicks.load() : 0; });
  platform::ScopedWindowBackend scoped(backend);
  CLumoraWnd wnd(modules);
  ASSERT_TRUE(wnd.Create("engine", WS_POPUP | WS_VISIBLE, 0, RECT{0, 0, 320, 240}, nullptr));
  wnd.InitEngine(new RecordingRoot(), nullptr);
  Pump();

  // Blocks until ShowMessageBox returns, and passes on its IDYES. Ticks seen meanwhile come from
  // the message loop that runs during the wait.
  EXPECT_EQ(EngineMessageBox(wnd.GetSafeHwnd(), "text", "caption", FALSE), IDYES);
  EXPECT_FALSE(backend.m_bOnUiThread) << "the box is shown away from the UI thread";
  EXPECT_GT(backend.m_nTicksSeen.load(), 0) << "no tick ran while the box was open";
  ASSERT_NE(modules.m_pInput, nullptr);
  // The box posted a key press to this window, so a count of 0 shows that it was held back from
  // the input module.
  EXPECT_EQ(modules.m_pInput->GetState().nKeyDown, 0) << "a key reached the engine under the box";
}

}  // namespace
