// What the MIDI stream functions wait on. A stream's worker thread sleeps
// until its next event is due or until someone changes the stream; the stream
// player waits on it for its buffers. Real use waits on the injectable clock
// in real time; tests install a SteppedMidiTimer and move time by hand, so no
// test sleeps. Install the timer before any stream is opened.
//
// Every wait is on one timer-wide wake count: a thread that changes what a
// waiter looks at (under the waiter's own lock) calls Wake() afterwards, and
// the waiter, which read the count before it released its lock, cannot miss it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>

#include "platform/Clock.h"

namespace platform {

class MidiTimer {
 public:
  static constexpr uint64_t FOREVER = UINT64_MAX;

  virtual ~MidiTimer() = default;

  // Milliseconds on the clock the deadlines are given in.
  virtual uint64_t Now() = 0;

  // Releases `lock`, blocks until Wake() or until Now() reaches nDeadline,
  // then takes `lock` again. May return early: callers re-check their state.
  void WaitUntil(std::unique_lock<std::mutex>& lock, uint64_t nDeadline);

  // Every waiter re-checks its state.
  void Wake();

  // A stream counts its worker thread from before the thread starts until
  // it ends; the thread marks itself once it runs.
  virtual void AddWorker() {}
  virtual void RemoveWorker() {}
  static void MarkWorkerThread();

 protected:
  // Blocks on m_cv with m_lock held (as `guard`), at most until nDeadline.
  virtual void Block(std::unique_lock<std::mutex>& guard, uint64_t nDeadline) = 0;
  // Called with m_lock held around a blocking wait, for timers that watch
  // their waiters.
  virtual void OnWaitBegin(uint64_t /*nDeadline*/) {}
  virtual void OnWaitEnd(uint64_t /*nDeadline*/) {}

  std::mutex m_lock;
  std::condition_variable m_cv;
  uint64_t m_nWakes = 0;
};

// Waits in real time on the injectable clock (platform::CurrentClock).
class SystemMidiTimer final : public MidiTimer {
 public:
  uint64_t Now() override;

 protected:
  void Block(std::unique_lock<std::mutex>& guard, uint64_t nDeadline) override;
};

// A timer for tests: its time is a FakeClock's, and it moves only by
// Advance(), which wakes every waiter. Settle() blocks until every stream
// worker has looked at the new time and gone back to sleep, so a test sees
// all that was due without waiting on real time.
class SteppedMidiTimer final : public MidiTimer {
 public:
  explicit SteppedMidiTimer(FakeClock& clock) : m_clock(clock) {}

  uint64_t Now() override { return m_clock.Milliseconds(); }

  // Moves the clock on, wakes every waiter, then settles.
  void Advance(uint64_t nMs);
  // Blocks until every worker thread sleeps with nothing left to do.
  void Settle();
  // Blocks until a thread that is not a worker waits with this deadline.
  void WaitForWaiter(uint64_t nDeadline);

  void AddWorker() override;
  void RemoveWorker() override;

 protected:
  void Block(std::unique_lock<std::mutex>& guard, uint64_t nDeadline) override;
  void OnWaitBegin(uint64_t nDeadline) override;
  void OnWaitEnd(uint64_t nDeadline) override;

 private:
  FakeClock& m_clock;
  std::condition_variable m_cvSettled;
  int m_nWorkers = 0;
  // Workers asleep that have seen the latest wake; Wake() makes all stale.
  int m_nFreshWorkers = 0;
  uint64_t m_nFreshAt = 0;  // wake count m_nFreshWorkers refers to
  std::multiset<uint64_t> m_waiterDeadlines;
};

// The timer in force: a SystemMidiTimer unless one was installed.
MidiTimer& CurrentMidiTimer();
// Installs a timer (not owned) or, with nullptr, restores the system one.
void SetMidiTimer(MidiTimer* pTimer);

class ScopedMidiTimer {
 public:
  explicit ScopedMidiTimer(MidiTimer& timer);
  ~ScopedMidiTimer();
  ScopedMidiTimer(const ScopedMidiTimer&) = delete;
  ScopedMidiTimer& operator=(const ScopedMidiTimer&) = delete;

 private:
  MidiTimer* m_pPrevious;
};

}  // namespace platform
