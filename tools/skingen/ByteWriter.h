// Little-endian numbers appended to a byte buffer, for the files the skin
// generator writes itself (WAV sounds, the BMP background).
#pragma once

#include "platform/WinTypes.h"

#include <vector>

inline void AppendLe16(std::vector<BYTE>& out, unsigned nValue) {
  out.push_back(BYTE(nValue));
  out.push_back(BYTE(nValue >> 8));
}

inline void AppendLe32(std::vector<BYTE>& out, DWORD dwValue) {
  AppendLe16(out, dwValue & 0xFFFF);
  AppendLe16(out, dwValue >> 16);
}
