#include "engine/core/GameClock.h"

#include "platform/Clock.h"

namespace {
int64_t ReadCounter() { return static_cast<int64_t>(platform::CurrentClock().Milliseconds()); }
}  // namespace

CGameClock::CGameClock() { Start(0); }

void CGameClock::Start(int64_t nOffsetMs) {
  m_nCounterStart = ReadCounter() - nOffsetMs * m_nFrequency / 1000;
  m_dwTickStart = GetTickCount() - static_cast<DWORD>(nOffsetMs);
  m_nLastCounter = m_nCounterStart;
  m_dwLastTick = m_dwTickStart;
  m_nLastValue = 0;
}

int64_t CGameClock::GetTime() {
  m_nLastCounter = ReadCounter();
  const int64_t nMs = (m_nLastCounter - m_nCounterStart) * 1000 / m_nFrequency;
  if (nMs >= m_nLastValue) {
    m_nLastValue = nMs;
    return nMs;
  }
  // The counter went backwards: trust the tick count instead. Across the
  // tick count's wrap the span is counted with 0xFFFFFFFF, one short of 2^32,
  // as the engine always has.
  m_dwLastTick = GetTickCount();
  if (m_dwLastTick >= m_dwTickStart) {
    m_nLastValue = static_cast<int64_t>(m_dwLastTick - m_dwTickStart);
  } else {
    m_nLastValue = static_cast<int64_t>(m_dwLastTick) + 0xFFFFFFFFll - static_cast<int64_t>(m_dwTickStart);
  }
  return m_nLastValue;
}
