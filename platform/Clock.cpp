/*
 * Serves ticks and local dates from one replaceable source. GetTickCount and GetLocalTime go
 * through CurrentClock, which reads the atomic pointer that SetClock stores; null there selects
 * the built-in system clock. The fake clock keeps a base date and a base tick, adds the ticks
 * since then and converts back through the calendar helpers. An installed clock is held by plain
 * pointer, so it must outlive its time in force.
 */
#include "platform/Clock.h"

#include <ctime>

namespace platform {

namespace {

SystemClock g_systemClock;
std::atomic<Clock*> g_pClock{nullptr};

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // January and February count as the end of the previous year, which puts the leap day last.
  // 2000-01-01 becomes year 1999: era 4, yoe 399, doy 306, doe 146037, and the result is 10957.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

SYSTEMTIME CivilFromEpochMs(int64_t nMs) {
  int64_t nDays = nMs / 86400000;
  int64_t nRest = nMs % 86400000;
  // Division truncates toward zero, so a time before 1970 leaves a negative rest. One day is
  // borrowed: -1 ms becomes day -1 with 86399999 ms.
  if (nRest < 0) {
    nRest += 86400000;
    --nDays;
  }
  const int64_t z = nDays + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400 + (m <= 2);

  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(y);
  st.wMonth = static_cast<WORD>(m);
  st.wDay = static_cast<WORD>(d);
  // The remainder can be as low as -6, so 11 is added to keep the sum positive. Day 0 gives 4,
  // counting from Sunday as 0.
  st.wDayOfWeek = static_cast<WORD>(((nDays % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  st.wHour = static_cast<WORD>(nRest / 3600000);
  st.wMinute = static_cast<WORD>(nRest / 60000 % 60);
  st.wSecond = static_cast<WORD>(nRest / 1000 % 60);
  st.wMilliseconds = static_cast<WORD>(nRest % 1000);
  return st;
}

}  // namespace

uint64_t SystemClock::Milliseconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
}

SYSTEMTIME SystemClock::LocalTime() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(local.tm_year + 1900);
  st.wMonth = static_cast<WORD>(local.tm_mon + 1);
  st.wDayOfWeek = static_cast<WORD>(local.tm_wday);
  st.wDay = static_cast<WORD>(local.tm_mday);
  st.wHour = static_cast<WORD>(local.tm_hour);
  st.wMinute = static_cast<WORD>(local.tm_min);
  st.wSecond = static_cast<WORD>(local.tm_sec);
  st.wMilliseconds = static_cast<WORD>(ts.tv_nsec / 1000000);
  return st;
}

FakeClock::FakeClock(uint64_t nStartMs) : m_nNow(nStartMs), m_nBaseTick(nStartMs) {
  // 2000-01-01 00:00:00 unless a test sets another date.
  m_nBaseEpochMs = DaysFromCivil(2000, 1, 1) * 86400000;
}

void FakeClock::SetLocalTime(const SYSTEMTIME& st) {
  // The tick is rebased together with the date, so ticks already elapsed are not added to the new
  // date.
  m_nBaseTick = m_nNow.load();
  m_nBaseEpochMs = DaysFromCivil(st.wYear, st.wMonth, st.wDay) * 86400000 +
                   (static_cast<int64_t>(st.wHour) * 3600 + st.wMinute * 60 + st.wSecond) * 1000 +
                   st.wMilliseconds;
}

SYSTEMTIME FakeClock::LocalTime() {
  return CivilFromEpochMs(m_nBaseEpochMs + static_cast<int64_t>(m_nNow.load() - m_nBaseTick));
}

Clock& CurrentClock() {
  Clock* p = g_pClock.load();
  return p ? *p : g_systemClock;
}

void SetClock(Clock* pClock) { g_pClock.store(pClock); }

// The raw pointer is saved, so null is put back as null. Scopes must end in reverse order of their
// start.
ScopedClock::ScopedClock(Clock& clock) : m_pPrevious(g_pClock.load()) { SetClock(&clock); }

ScopedClock::~ScopedClock() { SetClock(m_pPrevious); }

}  // namespace platform

DWORD GetTickCount() { return static_cast<DWORD>(platform::CurrentClock().Milliseconds()); }

void GetLocalTime(SYSTEMTIME* pTime) {
  if (pTime) *pTime = platform::CurrentClock().LocalTime();
}
