#include "engine/core/EngineLock.h"

CEngineLock::~CEngineLock() {
  while (m_nDepth > 0) Unlock();
}

void CEngineLock::Lock() {
  m_mutex.lock();
  ++m_nDepth;
}

void CEngineLock::Unlock() {
  if (m_nDepth <= 0) return;  // unbalanced: never release what is not held
  --m_nDepth;
  m_mutex.unlock();
}
