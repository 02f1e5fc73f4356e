#include "engine/render/ImageDecoderIco.h"

#include "engine/render/ImageDecoderOutput.h"
#include "engine/render/ImageDecoderPng.h"

#include <cstring>

namespace {

constexpr BYTE PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Row length in bytes of a bitmap row: rows are padded to 32 bits.
size_t BitmapStride(size_t nWidth, size_t nBitCount) { return (nWidth * nBitCount + 31) / 32 * 4; }

// The palette index of pixel x of a row of 1, 4 or 8 bits per pixel.
unsigned PaletteIndex(const BYTE* pRow, size_t x, unsigned nBitCount) {
  const size_t nBit = x * nBitCount;
  const unsigned nShift = 8 - nBitCount - unsigned(nBit % 8);
  return (pRow[nBit / 8] >> nShift) & ((1u << nBitCount) - 1);
}

BOOL DecodeIconBitmap(const BYTE* pData, size_t nLength, IMAGE_DATA* pImage) {
  ICON_BITMAP_HEADER header;
  if (nLength < sizeof header) return FALSE;
  std::memcpy(&header, pData, sizeof header);
  const unsigned nBitCount = header.wBitCount;
  if (header.dwSize < sizeof header || header.dwSize > nLength || header.dwCompression != 0 || header.nWidth <= 0 ||
      header.nHeight < 2 || (nBitCount != 1 && nBitCount != 4 && nBitCount != 8 && nBitCount != 24 && nBitCount != 32))
    return FALSE;
  const size_t nWidth = size_t(header.nWidth), nHeight = size_t(header.nHeight) / 2;
  if (!ImageSizeAllowed(nWidth, nHeight, 1, 4)) return FALSE;

  size_t nColours = 0;
  if (nBitCount <= 8) {
    nColours = header.dwColoursUsed != 0 ? header.dwColoursUsed : size_t(1) << nBitCount;
    if (nColours > (size_t(1) << nBitCount)) return FALSE;
  }
  const size_t nColourStride = BitmapStride(nWidth, nBitCount), nMaskStride = BitmapStride(nWidth, 1);
  const BYTE* pPalette = pData + header.dwSize;  // BGR and a spare byte per entry
  const BYTE* pColour = pPalette + nColours * 4;
  const BYTE* pMask = pColour + nColourStride * nHeight;
  // All sizes are below 2^31, so these sums cannot overflow. A 32-bit image
  // may come without its mask: its alpha channel says which pixels show.
  const size_t nColourEnd = header.dwSize + nColours * 4 + nColourStride * nHeight;
  const BOOL bMask = nColourEnd + nMaskStride * nHeight <= nLength;
  if (nColourEnd > nLength || (!bMask && nBitCount != 32)) return FALSE;

  if (!AllocImagePixels(pImage, nWidth, nHeight, 1, 4)) return FALSE;
  pImage->dwImageFlags |= IMG_ALPHA;
  BOOL bOwnAlpha = FALSE;
  for (size_t y = 0; y < nHeight; ++y) {
    // Bitmap rows run bottom to top.
    const BYTE* pIn = pColour + (nHeight - 1 - y) * nColourStride;
    BYTE* pOut = pImage->pPixels + y * nWidth * 4;
    for (size_t x = 0; x < nWidth; ++x, pOut += 4) {
      if (nBitCount <= 8) {
        const unsigned nIndex = PaletteIndex(pIn, x, nBitCount);
        if (nIndex < nColours) std::memcpy(pOut, pPalette + nIndex * 4, 3);  // past the palette: black
        pOut[3] = 255;
      } else {
        const BYTE* p = pIn + x * (nBitCount / 8);
        std::memcpy(pOut, p, 3);
        pOut[3] = nBitCount == 32 ? p[3] : 255;
        if (nBitCount == 32 && p[3] != 0) bOwnAlpha = TRUE;
      }
    }
  }
  // Without an alpha channel of its own (every alpha byte 0 counts as
  // none), the mask says which pixels show; with neither, all of them.
  if (!bOwnAlpha && !bMask) {
    for (size_t i = 3; i < nWidth * nHeight * 4; i += 4) pImage->pPixels[i] = 255;
  } else if (!bOwnAlpha) {
    for (size_t y = 0; y < nHeight; ++y) {
      const BYTE* pIn = pMask + (nHeight - 1 - y) * nMaskStride;
      BYTE* pOut = pImage->pPixels + y * nWidth * 4;
      for (size_t x = 0; x < nWidth; ++x) pOut[x * 4 + 3] = PaletteIndex(pIn, x, 1) ? 0 : 255;
    }
  }
  return TRUE;
}

}  // namespace

BOOL DecodeIco(const BYTE* pData, size_t nLength, IMAGE_DATA* pImage) {
  if (pData == nullptr || pImage == nullptr || nLength < sizeof(ICON_DIR) + sizeof(ICON_DIR_ENTRY)) return FALSE;
  ICON_DIR dir;
  std::memcpy(&dir, pData, sizeof dir);
  if (dir.wReserved != 0 || (dir.wType != 1 && dir.wType != 2) || dir.wCount == 0) return FALSE;
  ICON_DIR_ENTRY entry;
  std::memcpy(&entry, pData + sizeof dir, sizeof entry);
  if (entry.dwOffset > nLength || entry.dwBytes > nLength - entry.dwOffset) return FALSE;
  const BYTE* pEntry = pData + entry.dwOffset;
  if (entry.dwBytes >= sizeof PNG_SIGNATURE && std::memcmp(pEntry, PNG_SIGNATURE, sizeof PNG_SIGNATURE) == 0)
    return DecodePng(pEntry, entry.dwBytes, pImage);
  CImageBuilder image;
  if (!DecodeIconBitmap(pEntry, entry.dwBytes, image.Get())) return FALSE;
  return image.HandOver(pImage);
}
