/*
 * Checks timers against a clock that the tests move by hand, so the intervals are exact and
 * nothing has to sleep. A test sets a timer, advances m_clock and calls Fired, which takes
 * messages off the queue, dispatches them and returns the WM_TIMER ones. Take then shows what
 * reached the window procedure, and g_calls what reached a timer procedure.
 */
#include "tests/platform/WindowTestSupport.h"

#include <thread>

namespace {

using testwindow::Pump;
using testwindow::Take;

class TimerTest : public testwindow::WindowFixture {
 protected:
  // The WM_TIMER messages the pump makes now, as (window, id, time).
  std::vector<MSG> Fired() {
    std::vector<MSG> fired;
    MSG msg{};
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_TIMER) fired.push_back(msg);
      DispatchMessage(&msg);
    }
    return fired;
  }
};

struct PROC_CALL {
  HWND hWnd;
  UINT_PTR nId;
  DWORD dwTime;
};
// Global because a timer procedure is a plain function with no pointer to the test; clear it
// before use.
std::vector<PROC_CALL> g_calls;

void RecordingTimerProc(HWND hWnd, UINT, UINT_PTR nId, DWORD dwTime) { g_calls.push_back(PROC_CALL{hWnd, nId, dwTime}); }

TEST_F(TimerTest, FiresAfterEachIntervalOfTheClockAndNotBefore) {
  const HWND hWnd = Create();
  Pump();
  // A window's timer answers 1 for success, not its id, 7.
  ASSERT_EQ(SetTimer(hWnd, 7, 5, nullptr), 1u);
  EXPECT_TRUE(Fired().empty());
  m_clock.Advance(4);
  EXPECT_TRUE(Fired().empty());
  m_clock.Advance(1);
  auto fired = Fired();
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_EQ(fired[0].hwnd, hWnd);
  EXPECT_EQ(fired[0].wParam, 7u);
  EXPECT_EQ(fired[0].time, GetTickCount());
  m_clock.Advance(5);
  EXPECT_EQ(Fired().size(), 1u);
  // The window procedure got them.
  const auto log = Take({WM_PAINT});
  // One message at 5 ms and one at 10 ms.
  EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const auto& r) { return r.nMsg == WM_TIMER; }), 2);
}

TEST_F(TimerTest, APumpThatFellBehindGetsOneTimerMessage) {
  const HWND hWnd = Create();
  Pump();
  SetTimer(hWnd, 1, 5, nullptr);
  // Ten intervals have passed at 53 ms, but one message comes. The next is counted from then:
  // nothing at 57, although 55 has gone by, and one at 58.
  m_clock.Advance(53);
  EXPECT_EQ(Fired().size(), 1u);
  m_clock.Advance(4);
  EXPECT_TRUE(Fired().empty());
  m_clock.Advance(1);
  EXPECT_EQ(Fired().size(), 1u);
}

TEST_F(TimerTest, KeepsTimeAcrossTheWrapOfTheTickCount) {
  // 16 ms before the 32-bit count wraps. The timer is due 100 ms later, when the count reads 100 -
  // 16 = 84, or 0x54.
  m_clock.Set(0xFFFFFFF0ull);
  const HWND hWnd = Create();
  Pump();
  SetTimer(hWnd, 1, 100, nullptr);
  m_clock.Advance(99);
  ASSERT_LT(GetTickCount(), 0x100u);  // wrapped
  EXPECT_TRUE(Fired().empty());
  m_clock.Advance(1);
  const auto fired = Fired();
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_EQ(fired[0].time, 0x54u);
}

TEST_F(TimerTest, TimerProcedureRunsInsteadOfTheWindowProcedureUntilKilled) {
  const HWND hWnd = Create();
  Pump();
  // Empties the log, so that the later Take shows only what the timer caused.
  Take({});
  g_calls.clear();
  SetTimer(hWnd, 19840323, 5, RecordingTimerProc);
  m_clock.Advance(5);
  Fired();
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].hWnd, hWnd);
  EXPECT_EQ(g_calls[0].nId, 19840323u);
  EXPECT_EQ(g_calls[0].dwTime, GetTickCount());
  EXPECT_TRUE(Take({WM_PAINT}).empty());

  // A WM_TIMER taken before the kill does not reach a killed timer's procedure.
  m_clock.Advance(5);
  MSG msg{};
  ASSERT_TRUE(PeekMessage(&msg, 0, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_TRUE(KillTimer(hWnd, 19840323));
  DispatchMessage(&msg);
  EXPECT_EQ(g_calls.size(), 1u);
  m_clock.Advance(50);
  EXPECT_TRUE(Fired().empty());
  EXPECT_FALSE(KillTimer(hWnd, 19840323));
}

TEST_F(TimerTest, SettingAnExistingTimerRestartsIt) {
  const HWND hWnd = Create();
  Pump();
  SetTimer(hWnd, 1, 10, nullptr);
  m_clock.Advance(8);
  // Moves the due time from 10 to 18 ms: nothing comes at 16, one message at 18.
  SetTimer(hWnd, 1, 10, nullptr);
  m_clock.Advance(8);
  EXPECT_TRUE(Fired().empty());
  m_clock.Advance(2);
  EXPECT_EQ(Fired().size(), 1u);
}

TEST_F(TimerTest, ThreadTimersGetTheirOwnIds) {
  // With no window and id 0 the call picks an id and returns it.
  const UINT_PTR nFirst = SetTimer(0, 0, 20, nullptr);
  const UINT_PTR nSecond = SetTimer(0, 0, 30, nullptr);
  ASSERT_NE(nFirst, 0u);
  ASSERT_NE(nSecond, 0u);
  EXPECT_NE(nFirst, nSecond);
  EXPECT_EQ(SetTimer(0, nFirst, 20, nullptr), nFirst);  // restarts it
  m_clock.Advance(20);
  const auto fired = Fired();
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_EQ(fired[0].hwnd, 0u);
  EXPECT_EQ(fired[0].wParam, nFirst);
  EXPECT_TRUE(KillTimer(0, nFirst));
  EXPECT_TRUE(KillTimer(0, nSecond));
}

TEST_F(TimerTest, TimersBelongToTheOwnerThreadAndDieWithTheWindow) {
  const HWND hWnd = Create();
  Pump();
  // Starts at 99 so that a 0 can only come from SetTimer; the join makes the value ready to read.
  UINT_PTR nResult = 99;
  std::thread other([&] { nResult = SetTimer(hWnd, 1, 5, nullptr); });
  other.join();
  EXPECT_EQ(nResult, 0u);

  SetTimer(hWnd, 2, 5, nullptr);
  DestroyWindow(hWnd);
  m_clock.Advance(10);
  EXPECT_TRUE(Fired().empty());
}

}  // namespace
