#include "engine/render/ImageDecoderPcx.h"

#include "engine/render/ImageDecoderOutput.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The 128-byte header, little-endian.
constexpr size_t PCX_HEADER = 128;
constexpr size_t PCX_MAKER = 0, PCX_VERSION = 1, PCX_ENCODING = 2, PCX_BITS = 3, PCX_XMIN = 4, PCX_YMIN = 6,
                 PCX_XMAX = 8, PCX_YMAX = 10, PCX_COLOURS = 16, PCX_PLANES = 65, PCX_LINE_BYTES = 66;
// The 256-colour palette: a marker byte, then 256 RGB triples, at the end.
constexpr size_t PCX_PALETTE_TAIL = 1 + 256 * 3;
constexpr BYTE PCX_PALETTE_MARKER = 0x0c;
// A run byte holds its count in its low six bits.
constexpr BYTE PCX_RUN = 0xc0;
constexpr size_t PCX_LONGEST_RUN = 0x3f;

size_t Read16(const BYTE* p) { return size_t(p[0]) | size_t(p[1]) << 8; }

constexpr BYTE BLACK_AND_WHITE[6] = {0, 0, 0, 255, 255, 255};

// Expands the run-length coded data into nBytes bytes. Runs may cross scan
// lines, as some writers let them. FALSE when the data ends first.
BOOL Expand(const BYTE* pIn, size_t nIn, BYTE* pOut, size_t nBytes) {
  size_t i = 0, o = 0;
  while (o < nBytes) {
    if (i >= nIn) return FALSE;
    const BYTE b = pIn[i++];
    size_t nCount = 1;
    BYTE bValue = b;
    if ((b & PCX_RUN) == PCX_RUN) {
      if (i >= nIn) return FALSE;
      nCount = b & PCX_LONGEST_RUN;
      bValue = pIn[i++];
    }
    const size_t nTake = nCount < nBytes - o ? nCount : nBytes - o;
    std::memset(pOut + o, bValue, nTake);
    o += nTake;
  }
  return TRUE;
}

}  // namespace

BOOL DecodePcx(const BYTE* pData, size_t nLength, IMAGE_DATA* pImage) {
  if (pData == nullptr || pImage == nullptr || nLength <= PCX_HEADER) return FALSE;
  const unsigned nVersion = pData[PCX_VERSION], nEncoding = pData[PCX_ENCODING];
  const unsigned nBits = pData[PCX_BITS], nPlanes = pData[PCX_PLANES];
  if (pData[PCX_MAKER] != 0x0a || nVersion > 5 || nEncoding > 1) return FALSE;
  const bool bIndexed = (nPlanes == 1 && (nBits == 1 || nBits == 2 || nBits == 4 || nBits == 8)) ||
                        (nBits == 1 && nPlanes >= 2 && nPlanes <= 4);
  const bool bColour = nBits == 8 && (nPlanes == 3 || nPlanes == 4);
  if (!bIndexed && !bColour) return FALSE;
  const size_t nXMin = Read16(pData + PCX_XMIN), nYMin = Read16(pData + PCX_YMIN);
  const size_t nXMax = Read16(pData + PCX_XMAX), nYMax = Read16(pData + PCX_YMAX);
  if (nXMax < nXMin || nYMax < nYMin) return FALSE;
  const size_t nWidth = nXMax - nXMin + 1, nHeight = nYMax - nYMin + 1;
  const size_t nLineBytes = Read16(pData + PCX_LINE_BYTES);
  if (!ImageSizeAllowed(nWidth, nHeight, 1, bColour ? 4 : 1) || nLineBytes * 8 < nWidth * nBits) return FALSE;

  // An 8-bit palette image keeps its palette after the pixel data.
  const BYTE* pPalette = pData + PCX_COLOURS;
  size_t nColours = size_t(1) << (nBits * nPlanes);
  size_t nDataEnd = nLength;
  if (bIndexed && nBits == 8) {
    if (nLength < PCX_HEADER + PCX_PALETTE_TAIL || pData[nLength - PCX_PALETTE_TAIL] != PCX_PALETTE_MARKER)
      return FALSE;
    nDataEnd = nLength - PCX_PALETTE_TAIL;
    pPalette = pData + nDataEnd + 1;
  } else if (nBits == 1 && nPlanes == 1) {
    pPalette = BLACK_AND_WHITE;
  }
  // The coded data must be able to fill every line before any memory is
  // taken for them: a run covers at most 63 bytes in 2.
  const size_t nLine = nLineBytes * nPlanes;
  const size_t nData = nDataEnd - PCX_HEADER;
  const size_t nDecoded = nLine * nHeight;
  if (nEncoding == 1 ? nDecoded > (nData / 2 + 1) * PCX_LONGEST_RUN : nDecoded > nData) return FALSE;

  std::vector<BYTE> lines(nDecoded);
  if (nEncoding == 1) {
    if (!Expand(pData + PCX_HEADER, nData, lines.data(), nDecoded)) return FALSE;
  } else {
    std::memcpy(lines.data(), pData + PCX_HEADER, nDecoded);
  }

  CImageBuilder image;
  if (!AllocImagePixels(image.Get(), nWidth, nHeight, 1, bColour ? 4 : 1)) return FALSE;
  BYTE* pOut = image->pPixels;
  for (size_t y = 0; y < nHeight; ++y) {
    const BYTE* pLine = lines.data() + y * nLine;
    for (size_t x = 0; x < nWidth; ++x) {
      if (bColour) {
        const BYTE r = pLine[x], g = pLine[nLineBytes + x], b = pLine[2 * nLineBytes + x];
        *pOut++ = b;
        *pOut++ = g;
        *pOut++ = r;
        *pOut++ = nPlanes == 4 ? pLine[3 * nLineBytes + x] : 255;
        continue;
      }
      // The index's bits, the first plane lowest.
      unsigned nIndex = 0;
      for (unsigned p = 0; p < nPlanes; ++p) {
        const size_t nBit = x * nBits;
        const BYTE bByte = pLine[p * nLineBytes + nBit / 8];
        const unsigned nValue = (bByte >> (8 - nBits - nBit % 8)) & ((1u << nBits) - 1);
        nIndex |= nValue << (p * nBits);
      }
      *pOut++ = BYTE(nIndex);
    }
  }
  if (bColour) {
    if (nPlanes == 4) image->dwImageFlags |= IMG_ALPHA;
  } else {
    if (!SetImagePalette(image.Get(), pPalette, nColours)) return FALSE;
    image->dwKey = IMG_NO_INDEX;
  }
  return image.HandOver(pImage);
}
