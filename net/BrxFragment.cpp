/*
 * Writes and checks length-prefixed packets, copying the fields with memcpy because a packet need
 * not be aligned. AppendFragmentPacket builds the packet with both CRC fields zero and fills them
 * in afterwards; CheckPacket recomputes the sum through the same FragmentCrc, so both ends agree
 * on what it covers.
 */
#include "net/BrxFragment.h"

#include "net/BrxCrc32.h"

#include <cstring>

namespace {

// Where bCrc sits in a packet (behind the length prefix); dwCrc follows it.
constexpr size_t CRC_FIELDS = 4 + offsetof(BRX_FRAGMENT_HEADER, bCrc);

}  // namespace

void AppendRawPacket(CBrxBuffer& out, const void* pData, int32_t nLength) {
  out.Append(&nLength, 4);
  out.Append(pData, static_cast<size_t>(nLength));
}

// Sums bytes 0 to 11, eight zero bytes in place of the two CRC fields, then the rest from byte 20.
// For L = 60 the rest is 60 + 4 - 12 - 8 = 44 bytes. L must be at least 16, or that size wraps
// around.
DWORD FragmentCrc(const BYTE* pPacket, int32_t nLength) {
  static const BYTE s_zero[8] = {};
  DWORD dwCrc = Crc32Update(0, pPacket, CRC_FIELDS);
  dwCrc = Crc32Update(dwCrc, s_zero, sizeof s_zero);
  return Crc32Update(dwCrc, pPacket + CRC_FIELDS + 8, static_cast<size_t>(nLength) + 4 - CRC_FIELDS - 8);
}

void AppendFragmentPacket(CBrxBuffer& out, const BRX_FRAGMENT_HEADER& header, const BYTE* pPiece, int32_t nPiece,
                          BOOL bCrc) {
  const int32_t nLength = BRX_FRAGMENT_OVERHEAD + nPiece;
  BYTE* pPacket = out.Reserve(static_cast<size_t>(nLength) + 4);
  BRX_FRAGMENT_HEADER fragment = header;
  fragment.bCrc = 0;
  fragment.dwCrc = 0;
  std::memcpy(pPacket, &nLength, 4);
  std::memcpy(pPacket + 4, &fragment, sizeof fragment);
  std::memcpy(pPacket + 4 + sizeof fragment, &nPiece, 4);
  if (nPiece) std::memcpy(pPacket + 4 + BRX_FRAGMENT_OVERHEAD, pPiece, static_cast<size_t>(nPiece));
  if (bCrc) {
    const int32_t bOn = 1;
    const DWORD dwCrc = FragmentCrc(pPacket, nLength);
    std::memcpy(pPacket + CRC_FIELDS, &bOn, 4);
    std::memcpy(pPacket + CRC_FIELDS + 4, &dwCrc, 4);
  }
  // The buffer's size changes only here, once the packet is complete.
  out.Commit(static_cast<size_t>(nLength) + 4);
}

bool IsFragmentLength(int32_t nLength, int32_t nMaxChunk) {
  // With a maximum chunk of 4000, 4056 passes and 4057 does not.
  return nLength == 24 || (nLength > BRX_FRAGMENT_OVERHEAD && nLength <= nMaxChunk + BRX_FRAGMENT_OVERHEAD);
}

BOOL CheckPacket(const BYTE* pPacket, int32_t nLength, int32_t nMaxChunk) {
  if (!IsFragmentLength(nLength, nMaxChunk)) return FALSE;
  if (nLength < static_cast<int32_t>(CRC_FIELDS + 8 - 4)) return TRUE;
  int32_t bCrc;
  DWORD dwCrc;
  std::memcpy(&bCrc, pPacket + CRC_FIELDS, 4);
  std::memcpy(&dwCrc, pPacket + CRC_FIELDS + 4, 4);
  return (bCrc == 0 || dwCrc == FragmentCrc(pPacket, nLength)) ? TRUE : FALSE;
}
