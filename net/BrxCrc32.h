// The standard reflected CRC-32 (zlib's and IEEE 802.3's: initial value all
// ones, final inversion) that protects every fragment on the wire.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>

// The CRC-32 of the bytes; 0 for null data or no bytes.
DWORD Crc32(const void* pData, size_t nCount);
// Continues a CRC-32 over more bytes: Crc32Update(Crc32Update(0, a), b) is
// the CRC of a followed by b; start from 0.
DWORD Crc32Update(DWORD dwCrc, const void* pData, size_t nCount);
