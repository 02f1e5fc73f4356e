// A local time for the fake clock, from its fields.
#pragma once

#include "platform/WinTypes.h"

inline SYSTEMTIME MakeLocalTime(WORD y, WORD mo, WORD d, WORD h = 0, WORD mi = 0, WORD s = 0) {
  SYSTEMTIME st{};
  st.wYear = y;
  st.wMonth = mo;
  st.wDay = d;
  st.wHour = h;
  st.wMinute = mi;
  st.wSecond = s;
  return st;
}
