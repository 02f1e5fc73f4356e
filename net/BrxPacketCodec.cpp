/*
 * Encodes or decodes a buffer in place through compression and cipher, each of which puts a
 * 20-byte header in front of its output. Encoding compresses first, so the cipher also covers the
 * compression header; decoding therefore has to take the cipher off before it can read that
 * header. A stage that transforms data builds its result in m_work and swaps it with the caller's
 * buffer. As both stages share m_work, one codec serves one call at a time.
 */
#include "net/BrxPacketCodec.h"

#include <cstring>

namespace {

// The input length lands at offset 4 and the stage length at offset 16, so p needs room for 20
// bytes. Both sizes are narrowed to 32 bits.
void WriteStageHeader(BYTE* p, DWORD dwFlags, size_t nInput, size_t nStage) {
  BRX_CODEC_HEADER header{dwFlags, static_cast<int32_t>(nInput), {0, 0}};
  const int32_t nStageLength = static_cast<int32_t>(nStage);
  std::memcpy(p, &header, sizeof header);
  std::memcpy(p + sizeof header, &nStageLength, 4);
}

// Stored form: the stage header with flags 0 in front of the input itself.
void PassThrough(CBrxBuffer& buffer) {
  BYTE header[BRX_STAGE_HEADER_SIZE];
  // Both lengths are taken before Prepend makes the buffer larger.
  WriteStageHeader(header, 0, buffer.GetSize(), buffer.GetSize());
  buffer.Prepend(header, sizeof header);
}

// Reads a stage header from the front of the buffer: FALSE when its 20 bytes
// are not all there.
bool ReadStageHeader(const CBrxBuffer& buffer, BRX_CODEC_HEADER* pHeader, int32_t* pnStageLength) {
  if (buffer.GetSize() < BRX_STAGE_HEADER_SIZE) return false;
  std::memcpy(pHeader, buffer.GetData(), sizeof *pHeader);
  std::memcpy(pnStageLength, buffer.GetData() + sizeof *pHeader, 4);
  return true;
}

}  // namespace

BOOL CBrxPacketCodec::SetParams(const BYTE* pKey, int nKeyBits, DWORD dwCipherFlags, DWORD dwCompressFlags) {
  m_pKey = pKey;
  m_nKeyBits = nKeyBits;
  m_dwCipherFlags = dwCipherFlags;
  m_dwCompressFlags = dwCompressFlags;
  return TRUE;
}

BOOL CBrxPacketCodec::Process(CBrxBuffer& buffer, DWORD dwDirection) {
  if (dwDirection == BRX_CODEC_ENCODE) return CompressStage(buffer, dwDirection) && CipherStage(buffer, dwDirection);
  if (dwDirection == BRX_CODEC_DECODE) return CipherStage(buffer, dwDirection) && CompressStage(buffer, dwDirection);
  return FALSE;
}

BOOL CBrxPacketCodec::CompressStage(CBrxBuffer& buffer, DWORD dwDirection) {
  if (dwDirection == BRX_CODEC_ENCODE) {
    const size_t n = buffer.GetSize();
    // A compression failure is no error: the input goes stored.
    if (m_dwCompressFlags == 0 ||
        !CBrxZlibStage::Transform(buffer.GetData(), n, m_work, m_dwCompressFlags | BRX_CODEC_ENCODE)) {
      PassThrough(buffer);
      return TRUE;
    }
    BYTE header[BRX_STAGE_HEADER_SIZE];
    // The size is read before the header goes in front, so the stage length counts the compressed
    // bytes alone.
    WriteStageHeader(header, m_dwCompressFlags, n, m_work.GetSize());
    m_work.Prepend(header, sizeof header);
    buffer.Swap(m_work);
    return TRUE;
  }
  if (dwDirection != BRX_CODEC_DECODE) return FALSE;
  BRX_CODEC_HEADER header;
  int32_t nStageLength;
  if (!ReadStageHeader(buffer, &header, &nStageLength)) return FALSE;
  // With the header gone, GetSize() is the payload alone, which the check below compares with the
  // stage length: a 120-byte buffer must announce 100.
  buffer.Consume(BRX_STAGE_HEADER_SIZE);
  if (header.dwFlags == 0) return TRUE;
  if (header.dwFlags != BRX_CODEC_ZLIB || nStageLength < 0 || static_cast<size_t>(nStageLength) != buffer.GetSize()) return FALSE;
  if (!CBrxZlibStage::Transform(buffer.GetData(), buffer.GetSize(), m_work, header.dwFlags | BRX_CODEC_DECODE))
    return FALSE;
  buffer.Swap(m_work);
  return TRUE;
}

BOOL CBrxPacketCodec::CipherStage(CBrxBuffer& buffer, DWORD dwDirection) {
  if (dwDirection == BRX_CODEC_ENCODE) {
    if (m_dwCipherFlags == 0) {
      PassThrough(buffer);
      return TRUE;
    }
    const size_t n = buffer.GetSize();
    size_t nCipher = 0;
    // The call with a null output supplies nCipher, the size Reserve needs before the second call
    // writes.
    if (!CBrxAesStage::Transform(m_pKey, m_nKeyBits, buffer.GetData(), n, nullptr, &nCipher,
                                 m_dwCipherFlags | BRX_CODEC_ENCODE))
      return FALSE;
    m_work.Reset();
    BYTE* pOut = m_work.Reserve(BRX_STAGE_HEADER_SIZE + nCipher);
    WriteStageHeader(pOut, m_dwCipherFlags, n, nCipher);
    if (!CBrxAesStage::Transform(m_pKey, m_nKeyBits, buffer.GetData(), n, pOut + BRX_STAGE_HEADER_SIZE, &nCipher,
                                 m_dwCipherFlags | BRX_CODEC_ENCODE))
      return FALSE;
    // Committed only after the cipher has succeeded; the cipher text already sits behind the 20
    // header bytes.
    m_work.Commit(BRX_STAGE_HEADER_SIZE + nCipher);
    buffer.Swap(m_work);
    return TRUE;
  }
  if (dwDirection != BRX_CODEC_DECODE) return FALSE;
  BRX_CODEC_HEADER header;
  int32_t nStageLength;
  if (!ReadStageHeader(buffer, &header, &nStageLength)) return FALSE;
  if (header.dwFlags == 0) {
    buffer.Consume(BRX_STAGE_HEADER_SIZE);
    return TRUE;
  }
  // ReadStageHeader has found at least 20 bytes, so this subtraction cannot wrap.
  const size_t nCipher = buffer.GetSize() - BRX_STAGE_HEADER_SIZE;
  // The cipher length is a whole number of blocks and the input length may not exceed it, so the
  // input length rounded up to a block below still lies inside the received data.
  if (header.dwFlags != BRX_CODEC_AES || nStageLength < 0 || static_cast<size_t>(nStageLength) != nCipher || nCipher % BRX_AES_BLOCK != 0 ||
      header.nInputLength < 0 || static_cast<size_t>(header.nInputLength) > nCipher)
    return FALSE;
  // Only the blocks that hold input need deciphering; the rest is padding.
  const size_t nPlain = static_cast<size_t>(header.nInputLength);
  // With AES blocks of 16 bytes, an input of 21 bytes needs 32 deciphered.
  const size_t nBlocks = (nPlain + BRX_AES_BLOCK - 1) / BRX_AES_BLOCK * BRX_AES_BLOCK;
  size_t nOut = 0;
  if (!CBrxAesStage::Transform(m_pKey, m_nKeyBits, nullptr, nBlocks, nullptr, &nOut, header.dwFlags | BRX_CODEC_DECODE) ||
      nOut == 0)
    return FALSE;
  m_work.Reset();
  if (!CBrxAesStage::Transform(m_pKey, m_nKeyBits, buffer.GetAt(BRX_STAGE_HEADER_SIZE), nBlocks,
                               m_work.Reserve(nOut), &nOut, header.dwFlags | BRX_CODEC_DECODE))
    return FALSE;
  // Commits the input length and not nOut, which cuts the padding off: 21 of the 32 bytes stay.
  m_work.Commit(nPlain);
  buffer.Swap(m_work);
  return TRUE;
}
