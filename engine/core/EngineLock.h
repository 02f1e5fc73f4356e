// The engine core's lock: the tick holds it, and code outside the tick that
// touches the scene takes it too. It is re-entrant for the thread that holds
// it (a modal box inside a tick lets further ticks run on the same thread)
// and keeps the exact nesting depth, so every Unlock undoes one Lock.
#pragma once

#include <mutex>

class CEngineLock {
 public:
  CEngineLock() = default;
  // A lock still held by its thread at destruction is released fully.
  ~CEngineLock();
  CEngineLock(const CEngineLock&) = delete;
  CEngineLock& operator=(const CEngineLock&) = delete;

  void Lock();
  void Unlock();
  // The nesting depth; only meaningful on the thread that holds the lock.
  int GetDepth() const { return m_nDepth; }

 private:
  std::recursive_mutex m_mutex;
  int m_nDepth = 0;
};
