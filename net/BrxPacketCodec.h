// Turns a plain message body into the encoded body that travels in fragments
// and back. Two stages, each optional and each wrapped in a 20-byte stage
// header: compression first, then the cipher; decoding runs them back in the
// other order and learns from each header whether the stage was applied, so
// a receiver decodes whatever the sender chose and its own flags only supply
// the key. A codec lives on the stack of one call; the key is referenced,
// not copied, and never logged.
#pragma once

#include "net/BrxAesStage.h"
#include "net/BrxBuffer.h"
#include "net/BrxZlibStage.h"

#include <cstddef>

// The header in front of each stage's output. nStageLength follows it.
struct BRX_CODEC_HEADER {
  DWORD dwFlags;         // the stage flag when applied, 0 when passed through
  int32_t nInputLength;  // the stage's input
  DWORD dwReserved[2];
};
static_assert(sizeof(BRX_CODEC_HEADER) == 16);
static_assert(offsetof(BRX_CODEC_HEADER, nInputLength) == 4);
inline constexpr size_t BRX_STAGE_HEADER_SIZE = sizeof(BRX_CODEC_HEADER) + 4;

class CBrxPacketCodec {
 public:
  CBrxPacketCodec(const BYTE* pKey, int nKeyBits, DWORD dwCipherFlags, DWORD dwCompressFlags)
      : m_pKey(pKey), m_nKeyBits(nKeyBits), m_dwCipherFlags(dwCipherFlags), m_dwCompressFlags(dwCompressFlags) {}
  virtual ~CBrxPacketCodec() = default;

  // BRX_CODEC_ENCODE or BRX_CODEC_DECODE on the buffer in place; FALSE for
  // another direction or when a stage fails (the buffer is then undefined).
  BOOL Process(CBrxBuffer& buffer, DWORD dwDirection);
  BOOL SetParams(const BYTE* pKey, int nKeyBits, DWORD dwCipherFlags, DWORD dwCompressFlags);
  BOOL CompressStage(CBrxBuffer& buffer, DWORD dwDirection);
  BOOL CipherStage(CBrxBuffer& buffer, DWORD dwDirection);

 private:
  const BYTE* m_pKey;
  int m_nKeyBits;
  DWORD m_dwCipherFlags;
  DWORD m_dwCompressFlags;
  CBrxBuffer m_work;  // the stage output before it replaces the buffer
};
