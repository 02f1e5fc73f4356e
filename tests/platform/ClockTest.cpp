/*
 * Puts a fake clock behind GetTickCount and GetLocalTime and moves it by hand, to check wrapping,
 * calendar carry and the return to the system clock.
 */
#include <gtest/gtest.h>

#include "platform/Clock.h"

namespace {

TEST(Clock, TickCountWrapsAt32Bits) {
  platform::FakeClock clock(0xFFFFFFF0ull);
  platform::ScopedClock scoped(clock);
  const DWORD dwStart = GetTickCount();
  // 0xFFFFFFF0 + 0x20 is 0x100000010; cut to 32 bits it reads 0x10.
  clock.Advance(0x20);
  const DWORD dwNow = GetTickCount();
  EXPECT_LT(dwNow, dwStart);
  EXPECT_EQ(dwNow - dwStart, 0x20u);  // unsigned difference stays right
}

TEST(Clock, FakeLocalTimeAdvancesWithTicksAcrossMidnight) {
  platform::FakeClock clock;
  platform::ScopedClock scoped(clock);
  SYSTEMTIME st{};
  st.wYear = 2026;
  st.wMonth = 12;
  st.wDay = 31;
  st.wHour = 23;
  st.wMinute = 59;
  st.wSecond = 59;
  st.wMilliseconds = 500;
  clock.SetLocalTime(st);
  // 500 + 600 ms is 1100 ms: one second carries through to the new year and 100 ms remain.
  clock.Advance(600);
  SYSTEMTIME now{};
  GetLocalTime(&now);
  EXPECT_EQ(now.wYear, 2027);
  EXPECT_EQ(now.wMonth, 1);
  EXPECT_EQ(now.wDay, 1);
  EXPECT_EQ(now.wHour, 0);
  EXPECT_EQ(now.wMinute, 0);
  EXPECT_EQ(now.wSecond, 0);
  EXPECT_EQ(now.wMilliseconds, 100);
  EXPECT_EQ(now.wDayOfWeek, 5);  // 2027-01-01 is a Friday
}

TEST(Clock, ScopedClockRestoresTheSystemClock) {
  {
    platform::FakeClock clock(5);
    // Declared after the fake clock, so it is destroyed first and the current clock never points
    // to a dead object.
    platform::ScopedClock scoped(clock);
    EXPECT_EQ(GetTickCount(), 5u);
  }
  EXPECT_EQ(&platform::CurrentClock(), &platform::CurrentClock());
  EXPECT_EQ(dynamic_cast<platform::FakeClock*>(&platform::CurrentClock()), nullptr);
}

}  // namespace
