// The packet codec decoding any body: a clean refusal or a plain text;
// and every plain text comes back through an encode and decode unchanged.
#include "net/BrxPacketCodec.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  static const BYTE s_key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  CBrxBuffer buffer;
  buffer.Append(pData, nSize);
  CBrxPacketCodec decoder(s_key, 128, 0, 0);
  if (!decoder.Process(buffer, BRX_CODEC_DECODE)) return 0;
  if (buffer.GetSize() > BRX_INFLATE_LIMIT) std::abort();
  const std::vector<BYTE> plain(buffer.GetData(), buffer.GetData() + buffer.GetSize());
  CBrxPacketCodec coder(s_key, 128, BRX_CODEC_AES, (nSize & 1) ? BRX_CODEC_ZLIB : 0);
  if (!coder.Process(buffer, BRX_CODEC_ENCODE) || !decoder.Process(buffer, BRX_CODEC_DECODE)) std::abort();
  if (buffer.GetSize() != plain.size() || (!plain.empty() && std::memcmp(buffer.GetData(), plain.data(), plain.size())))
    std::abort();
  return 0;
}
