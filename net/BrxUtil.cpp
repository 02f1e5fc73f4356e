/*
 * Halves and shifts integers, and turns random UUID bytes into text: MakeRandomId draws from
 * FillRandomBytes and formats through BytesToHex.
 */
#include "net/BrxUtil.h"

#include "platform/Uuid.h"

#include <cstdio>
#include <cstring>

int32_t Log2Floor(int32_t n) {
  int32_t nCount = 0;
  while (n > 1) {
    n >>= 1;
    ++nCount;
  }
  return nCount;
}

int32_t PowerOfTwo(int32_t n) {
  if (n <= 0) return 1;
  return int32_t{1} << (n < 30 ? n : 30);
}

void BytesToHex(const void* pData, int nCount, char* pszText) {
  if (pData == nullptr || pszText == nullptr || nCount <= 0) return;
  static const char s_digits[] = "0123456789abcdef";
  const auto* p = static_cast<const unsigned char*>(pData);
  // Writing starts at the existing terminator, so the caller's buffer must already hold a string,
  // even an empty one.
  char* pOut = pszText + std::strlen(pszText);
  for (int i = 0; i < nCount; ++i) {
    *pOut++ = s_digits[p[i] >> 4];
    *pOut++ = s_digits[p[i] & 0xf];
  }
  *pOut = '\0';
}

BOOL FillRandomBytes(void* pBuffer, size_t nCount) {
  auto* p = static_cast<unsigned char*>(pBuffer);
  while (nCount > 0) {
    UUID uuid{};
    if (UuidCreate(&uuid) != RPC_S_OK) return FALSE;
    // The last identifier is cut to fit: 40 bytes take 16, 16 and 8.
    const size_t nTake = nCount < sizeof uuid ? nCount : sizeof uuid;
    std::memcpy(p, &uuid, nTake);
    p += nTake;
    nCount -= nTake;
  }
  return TRUE;
}

BOOL MakeRandomId(char* pszId) {
  if (pszId == nullptr || pszId[0] != '\0') return FALSE;
  unsigned char bytes[32];
  if (!FillRandomBytes(bytes, sizeof bytes)) return FALSE;
  char szHex[2 * sizeof bytes + 1] = "";
  BytesToHex(bytes, sizeof bytes, szHex);
  // Of the 64 digits 30 are kept, so the id rests on the first 15 random bytes.
  std::memcpy(pszId, szHex, 30);
  pszId[30] = '\0';
  return TRUE;
}
