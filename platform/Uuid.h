// Random 128-bit identifiers in place of the RPC runtime's UuidCreate. The
// socket library's random bytes and ids are built from them. Every byte comes
// from the process's injectable random source, so a seeded test sees the
// same identifiers on every run.
#pragma once

#include "platform/WinTypes.h"

struct UUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
};
static_assert(sizeof(UUID) == 16);

using RPC_STATUS = int32_t;
inline constexpr RPC_STATUS RPC_S_OK = 0;
// The identifier is unique to this machine only; never answered here.
inline constexpr RPC_STATUS RPC_S_UUID_LOCAL_ONLY = 1824;

// A version-4 (random) identifier with the RFC 4122 variant bits, as the
// Windows function makes them. RPC_S_OK, or -1 for a null pointer.
RPC_STATUS UuidCreate(UUID* pUuid);
