// Stored streams come from replay files: any bytes with any claimed size
// must give either the exact data or a clean refusal.
#include "engine/core/ZlibData.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  if (nSize < 2) return 0;
  // Two bytes of claimed size keep runs fast; the cap has its own test.
  size_t nLength = pData[0] | (pData[1] << 8);
  const size_t nClaimed = nLength;
  auto out = ZUncompress(&nLength, pData + 2, nSize - 2);
  if (out) {
    if (nLength != nClaimed) std::abort();
    size_t nPacked = 0;
    auto packed = ZCompress(&nPacked, out.get(), nLength);
    size_t nBack = nLength;
    auto back = ZUncompress(&nBack, packed.get(), nPacked);
    if (!back || nBack != nLength || std::memcmp(back.get(), out.get(), nLength) != 0) std::abort();
  } else if (nLength != 0) {
    std::abort();
  }
  return 0;
}
