// The receive loop of a connection fed an arbitrary byte stream, cut into
// reads of fuzzer-chosen sizes, with a request armed for a response: no
// crash, no over-read, and bounded buffering whatever the peer sends.
#include "net/BrxPeer.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  if (nSize < 2) return 0;
  static const BYTE s_key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  CBrxPeer::SETTINGS settings;
  settings.pKey = s_key;
  settings.nKeyBits = 128;
  settings.bGreetingFirst = (pData[0] & 1) != 0;
  settings.nMaxChunk = (pData[0] & 2) ? 64 : BRX_MAX_CHUNK;
  size_t nDelivered = 0;
  CBrxPeer peer(settings, [&](std::unique_ptr<BRX_ROUTE> pRoute, BrxMessagePtr pMessage) {
    if (!pRoute || !pMessage || pMessage->nDataLength < 0 || (pMessage->nDataLength > 0 && !pMessage->pData))
      std::abort();
    ++nDelivered;
  });
  const int32_t nArmed = pData[1] & 7;
  peer.ArmResponse(nArmed);
  const size_t nRead = 1 + (pData[1] >> 3) * 37;
  for (size_t nOffset = 2; nOffset < nSize; nOffset += nRead) {
    const size_t n = nSize - nOffset < nRead ? nSize - nOffset : nRead;
    peer.OnReceive(pData + nOffset, n);
  }
  BRX_MESSAGE response{};
  if (peer.WaitResponse(nArmed, 0, &response)) FreeMessageData(&response);
  return 0;
}
