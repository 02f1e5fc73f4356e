// The one clock of the process: `GetTickCount`, the engine clock, the pump's
// timers and the local time of log lines all read it. Real use runs on the
// system clock; tests install a FakeClock and move time by hand, so no test
// ever sleeps. The clock in force is process-wide; install it before the
// threads that read it start.
#pragma once

#include "platform/WinTypes.h"

#include <atomic>
#include <cstdint>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary start; never goes backwards.
  virtual uint64_t Milliseconds() = 0;
  // The wall-clock local time, to the millisecond.
  virtual SYSTEMTIME LocalTime() = 0;
};

// CLOCK_MONOTONIC for ticks, the C library's local time for dates.
class SystemClock final : public Clock {
 public:
  uint64_t Milliseconds() override;
  SYSTEMTIME LocalTime() override;
};

// A clock that moves only when told. Its local time is a settable date that
// advances with the ticks.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(uint64_t nStartMs = 0);
  uint64_t Milliseconds() override { return m_nNow.load(); }
  SYSTEMTIME LocalTime() override;

  void Advance(uint64_t nMs) { m_nNow += nMs; }
  void Set(uint64_t nMs) { m_nNow = nMs; }
  // The local time at the current tick; later ticks add to it.
  void SetLocalTime(const SYSTEMTIME& st);

 private:
  std::atomic<uint64_t> m_nNow;
  int64_t m_nBaseEpochMs = 0;  // local time as ms since 1970, at m_nBaseTick
  uint64_t m_nBaseTick = 0;
};

// The clock in force; the system clock unless one was installed.
Clock& CurrentClock();
// Installs a clock (not owned) or, with nullptr, restores the system clock.
void SetClock(Clock* pClock);

// Installs a clock for the life of a scope, then restores the previous one.
class ScopedClock {
 public:
  explicit ScopedClock(Clock& clock);
  ~ScopedClock();
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  Clock* m_pPrevious;
};

}  // namespace platform

// 32-bit milliseconds that wrap after about 49.7 days: compare tick counts by
// unsigned difference, never by order.
DWORD GetTickCount();
void GetLocalTime(SYSTEMTIME* pTime);
