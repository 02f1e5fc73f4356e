/*
 * Puts threads to sleep until a deadline or a wake-up, and lets a test learn when the workers are
 * asleep again. WaitUntil runs the shared protocol and leaves the sleep itself to Block, while the
 * hooks around it keep the counts that Settle and WaitForWaiter watch. That state is guarded by
 * m_lock, which is taken after the caller's lock.
 */
#include "platform/MidiTimer.h"

#include <atomic>

namespace platform {

namespace {

SystemMidiTimer g_systemTimer;
std::atomic<MidiTimer*> g_pTimer{nullptr};
thread_local bool t_bWorker = false;

}  // namespace

void MidiTimer::WaitUntil(std::unique_lock<std::mutex>& lock, uint64_t nDeadline) {
  std::unique_lock<std::mutex> guard(m_lock);
  // Read while the caller's lock is still held: a change made after it is
  // released comes with a Wake() that moves the count on.
  const uint64_t nWakes = m_nWakes;
  lock.unlock();
  if (nWakes == m_nWakes && Now() < nDeadline) {
    OnWaitBegin(nDeadline);
    while (nWakes == m_nWakes && Now() < nDeadline) Block(guard, nDeadline);
    OnWaitEnd(nDeadline);
  }
  // Released before the caller's lock is retaken: holding both in this order could deadlock with a
  // thread that has the caller's lock and is entering WaitUntil.
  guard.unlock();
  lock.lock();
}

void MidiTimer::MarkWorkerThread() { t_bWorker = true; }

void MidiTimer::Wake() {
  std::lock_guard<std::mutex> guard(m_lock);
  ++m_nWakes;
  m_cv.notify_all();
}

uint64_t SystemMidiTimer::Now() { return CurrentClock().Milliseconds(); }

void SystemMidiTimer::Block(std::unique_lock<std::mutex>& guard, uint64_t nDeadline) {
  if (nDeadline == FOREVER) {
    m_cv.wait(guard);
    return;
  }
  // Time may have passed since WaitUntil checked, and with the deadline behind us the unsigned
  // subtraction would wrap to a huge wait.
  const uint64_t nNow = Now();
  if (nNow < nDeadline) m_cv.wait_for(guard, std::chrono::milliseconds(nDeadline - nNow));
}

void SteppedMidiTimer::Advance(uint64_t nMs) {
  m_clock.Advance(nMs);
  Wake();
  Settle();
}

void SteppedMidiTimer::Settle() {
  std::unique_lock<std::mutex> guard(m_lock);
  // With two workers, a wake from 5 to 6 leaves m_nFreshAt at 5; the first to sleep again sets it
  // to 6 with a count of 1, and the second makes it 2, which ends the wait.
  m_cvSettled.wait(guard, [this] {
    return m_nWorkers == 0 || (m_nFreshAt == m_nWakes && m_nFreshWorkers == m_nWorkers);
  });
}

void SteppedMidiTimer::WaitForWaiter(uint64_t nDeadline) {
  std::unique_lock<std::mutex> guard(m_lock);
  m_cvSettled.wait(guard, [&] { return m_waiterDeadlines.count(nDeadline) != 0; });
}

void SteppedMidiTimer::AddWorker() {
  std::lock_guard<std::mutex> guard(m_lock);
  ++m_nWorkers;
}

void SteppedMidiTimer::RemoveWorker() {
  std::lock_guard<std::mutex> guard(m_lock);
  --m_nWorkers;
  // Settle may be waiting only for the worker that has just ended.
  m_cvSettled.notify_all();
}

void SteppedMidiTimer::Block(std::unique_lock<std::mutex>& guard, uint64_t) { m_cv.wait(guard); }

void SteppedMidiTimer::OnWaitBegin(uint64_t nDeadline) {
  if (t_bWorker) {
    if (m_nFreshAt != m_nWakes) {
      m_nFreshAt = m_nWakes;
      m_nFreshWorkers = 0;
    }
    ++m_nFreshWorkers;
  } else {
    m_waiterDeadlines.insert(nDeadline);
  }
  m_cvSettled.notify_all();
}

void SteppedMidiTimer::OnWaitEnd(uint64_t nDeadline) {
  if (t_bWorker) {
    if (m_nFreshAt == m_nWakes) --m_nFreshWorkers;
  } else {
    // Erasing by iterator removes one entry; erasing by value would also drop other waiters with
    // the same deadline.
    m_waiterDeadlines.erase(m_waiterDeadlines.find(nDeadline));
  }
}

MidiTimer& CurrentMidiTimer() {
  MidiTimer* p = g_pTimer.load();
  return p ? *p : g_systemTimer;
}

void SetMidiTimer(MidiTimer* pTimer) { g_pTimer.store(pTimer); }

ScopedMidiTimer::ScopedMidiTimer(MidiTimer& timer) : m_pPrevious(g_pTimer.load()) { SetMidiTimer(&timer); }

ScopedMidiTimer::~ScopedMidiTimer() { SetMidiTimer(m_pPrevious); }

}  // namespace platform
