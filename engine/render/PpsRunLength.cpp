/*
 * Turns a plane of pixel units into runs and literals and back. Encoding marks each unit by
 * whether it repeats a neighbour, then walks the marks twice through the same splitter: once to
 * add up the size, once to write. Both passes must cut the plane alike, since the buffer is sized
 * by the first and written by the second without bounds checks. Decoding keeps only its two
 * positions and checks each item before copying it.
 */
#include "engine/render/PpsRunLength.h"

#include <cstring>

namespace {

// The mark of a unit: 0 when it differs from both neighbours, otherwise
// its value with a bit above it set (bytes 1..256, triples bit 24), so that
// equal units have equal marks and no repeated unit marks 0.
uint32_t UnitValue(const BYTE* pUnit, size_t nUnitBytes) {
  uint32_t v = pUnit[0];
  if (nUnitBytes == 3) v |= uint32_t(pUnit[1]) << 8 | uint32_t(pUnit[2]) << 16;
  return v;
}

std::vector<uint32_t> MarkUnits(const BYTE* pPlane, size_t nUnits, size_t nUnitBytes) {
  std::vector<uint32_t> marks(nUnits);
  const uint32_t nRepeated = nUnitBytes == 3 ? (1u << 24) : 1u;
  for (size_t i = 0; i < nUnits; ++i) {
    const uint32_t v = UnitValue(pPlane + i * nUnitBytes, nUnitBytes);
    const bool bLeft = i > 0 && UnitValue(pPlane + (i - 1) * nUnitBytes, nUnitBytes) == v;
    const bool bRight = i + 1 < nUnits && UnitValue(pPlane + (i + 1) * nUnitBytes, nUnitBytes) == v;
    marks[i] = (bLeft || bRight) ? (nUnitBytes == 3 ? (v | nRepeated) : v + nRepeated) : 0;
  }
  return marks;
}

// Calls fnItem(first unit, count, is-run) for every segment: a maximal
// stretch of equal marks, closed early at PPS_RLE_MAX_COUNT units.
template <typename ItemFn>
void ForEachSegment(const std::vector<uint32_t>& marks, ItemFn fnItem) {
  size_t i = 0;
  while (i < marks.size()) {
    // 16384 equal units become a run of 16383 and a run of one.
    size_t nEnd = i + 1;
    while (nEnd < marks.size() && marks[nEnd] == marks[i] && nEnd - i < PPS_RLE_MAX_COUNT) ++nEnd;
    fnItem(i, nEnd - i, marks[i] != 0);
    i = nEnd;
  }
}

}  // namespace

std::vector<BYTE> PpsRunLengthEncode(const BYTE* pPlane, size_t nUnits, size_t nUnitBytes) {
  const std::vector<uint32_t> marks = MarkUnits(pPlane, nUnits, nUnitBytes);
  size_t nSize = 0;
  ForEachSegment(marks, [&](size_t, size_t nCount, bool bRun) {
    nSize += (nCount < 64 ? 1 : 2) + (bRun ? 1 : nCount) * nUnitBytes;
  });
  std::vector<BYTE> coded(nSize);
  BYTE* pOut = coded.data();
  ForEachSegment(marks, [&](size_t nFirst, size_t nCount, bool bRun) {
    // The tag keeps the low six bits of the count, the next byte the rest: a run of 100 gives 36
    // << 2 | 2 = 146, then 100 >> 6 = 1.
    const BYTE nForm = (bRun ? 0 : 1) | (nCount < 64 ? 0 : 2);
    *pOut++ = BYTE(((nCount << 2) & 0xff) | nForm);
    if (nCount >= 64) *pOut++ = BYTE((nCount >> 6) & 0xff);
    const size_t nBytes = (bRun ? 1 : nCount) * nUnitBytes;
    std::memcpy(pOut, pPlane + nFirst * nUnitBytes, nBytes);
    pOut += nBytes;
  });
  return coded;
}

BOOL PpsRunLengthDecode(const BYTE* pCoded, size_t nCoded, size_t nUnitBytes, BYTE* pOut, size_t nOutBytes) {
  size_t nIn = 0, nOutPos = 0;
  while (nIn < nCoded) {
    const BYTE tag = pCoded[nIn++];
    size_t nCount = tag >> 2;
    if (tag & 2) {
      if (nIn >= nCoded) return FALSE;
      nCount |= size_t(pCoded[nIn++]) << 6;
    }
    const bool bRun = (tag & 1) == 0;
    const size_t nInBytes = (bRun ? 1 : nCount) * nUnitBytes;
    const size_t nOutCount = nCount * nUnitBytes;
    // Subtracting from what is left cannot wrap, as neither position passes its end. A run needs
    // input for one unit but output for nCount.
    if (nInBytes > nCoded - nIn || nOutCount > nOutBytes - nOutPos) return FALSE;
    if (bRun) {
      for (size_t k = 0; k < nCount; ++k) std::memcpy(pOut + nOutPos + k * nUnitBytes, pCoded + nIn, nUnitBytes);
    } else {
      std::memcpy(pOut + nOutPos, pCoded + nIn, nInBytes);
    }
    nIn += nInBytes;
    nOutPos += nOutCount;
  }
  // The items ended on a boundary; nOutPos is not compared with nOutBytes, so TRUE does not mean
  // that pOut is full.
  return TRUE;
}
