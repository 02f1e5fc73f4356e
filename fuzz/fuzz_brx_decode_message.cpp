// A reassembled message buffer (route, then the piece list) from any bytes:
// JoinPacket and DecodeMessage either refuse it or give records whose data
// length matches their data.
#include "net/BrxWire.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  if (nSize < 1) return 0;
  static const BYTE s_key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const int32_t nMaxChunk = (pData[0] & 1) ? 64 : BRX_MAX_CHUNK;
  std::unique_ptr<BRX_ROUTE> pRoute;
  BrxMessagePtr pMessage;
  if (DecodeMessage(pData + 1, nSize - 1, nMaxChunk, s_key, 128, &pRoute, &pMessage)) {
    if (!pRoute || !pMessage || pMessage->nDataLength < 0 || (pMessage->nDataLength > 0) != (pMessage->pData != nullptr))
      std::abort();
  } else if (pRoute || pMessage) {
    std::abort();
  }
  CBrxBuffer body;
  JoinPacket(pData + 1, nSize - 1, nMaxChunk, body);
  return 0;
}
