// The system's version flags. Every system this client runs on is new enough
// for everything the library asks of it, so the answer is one constant.
#pragma once

#include "platform/WinTypes.h"

// An NT-family system of a major version above 6.
inline constexpr DWORD BRX_OS_NEWER_THAN_6 = 0x10000000;

// Sets the flags and answers 1.
BOOL GetOsVersionFlags(DWORD* pdwFlags);
