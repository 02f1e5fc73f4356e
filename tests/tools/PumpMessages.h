// Runs the test thread's messages (the engine ticks on its real timer) until
// a condition holds, for the tests that run a whole client in the test.
#pragma once

#include "platform/Clock.h"
#include "platform/Message.h"

#include <unistd.h>

#include <functional>

// FALSE when 10 s pass first.
inline bool PumpUntil(const std::function<bool()>& done) {
  const DWORD dwStart = GetTickCount();
  MSG msg{};
  while (!done()) {
    if (GetTickCount() - dwStart > 10000) return false;
    if (!PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
      usleep(1000);
      continue;
    }
    DispatchMessage(&msg);
  }
  return true;
}
