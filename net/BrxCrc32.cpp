/*
 * Computes CRC-32 with zlib, but answers the running value unchanged for null data, where zlib
 * would start over.
 */
#include "net/BrxCrc32.h"

#include <zlib.h>

DWORD Crc32Update(DWORD dwCrc, const void* pData, size_t nCount) {
  if (pData == nullptr || nCount == 0) return dwCrc;
  return static_cast<DWORD>(crc32_z(dwCrc, static_cast<const Bytef*>(pData), nCount));
}

DWORD Crc32(const void* pData, size_t nCount) { return Crc32Update(0, pData, nCount); }
