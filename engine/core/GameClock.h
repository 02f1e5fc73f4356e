// The engine's millisecond clock, read once per tick. It counts from its
// start on the process clock (platform/Clock.h) and falls back to the tick
// count when the counter reading goes backwards, so the engine's time never
// depends on one source alone.
#pragma once

#include "platform/WinTypes.h"

#include <cstdint>

class CGameClock {
 public:
  // Starts the clock at once.
  CGameClock();

  // Starts (again) so that the next reading is nOffsetMs.
  void Start(int64_t nOffsetMs = 0);
  // Milliseconds since the start.
  int64_t GetTime();

 private:
  int64_t m_nCounterStart = 0;
  int64_t m_nFrequency = 1000;  // counter units per second: the process clock counts ms
  int64_t m_nLastCounter = 0;
  int64_t m_nLastValue = 0;
  DWORD m_dwTickStart = 0;
  DWORD m_dwLastTick = 0;
};
