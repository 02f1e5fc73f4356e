/*
 * Checks image sizes and fills a record's pixels, palette and frame delays. Each allocating
 * function gets its new buffer before freeing the old one, so a failed allocation leaves the
 * record as it was. Pixels come first, because the delays are sized by the frame count stored with
 * them and the key check scans them.
 */
#include "engine/render/ImageDecoderOutput.h"

#include <cstdlib>
#include <cstring>

BOOL ImageSizeAllowed(size_t nWidth, size_t nHeight, size_t nFrames, size_t nBytesPerPixel) {
  if (nWidth == 0 || nHeight == 0 || nFrames == 0 || nBytesPerPixel == 0) return FALSE;
  if (nWidth > IMAGE_MAX_SIDE || nHeight > IMAGE_MAX_SIDE || nFrames > IMAGE_MAX_FRAMES) return FALSE;
  // Each factor is below 2^16, so the products cannot overflow 64 bits.
  return nWidth * nHeight * nFrames * nBytesPerPixel <= IMAGE_MAX_DECODED_BYTES;
}

BOOL AllocImagePixels(IMAGE_DATA* pImage, size_t nWidth, size_t nHeight, size_t nFrames, size_t nBytesPerPixel) {
  if (!ImageSizeAllowed(nWidth, nHeight, nFrames, nBytesPerPixel)) return FALSE;
  const size_t nBytes = nWidth * nHeight * nFrames * nBytesPerPixel;
  BYTE* pPixels = static_cast<BYTE*>(std::calloc(nBytes, 1));
  if (pPixels == nullptr) return FALSE;
  std::free(pImage->pPixels);
  pImage->pPixels = pPixels;
  // The casts lose nothing: the size check has capped the bytes at 256 MiB, the sides at 16384 and
  // the frames at 65535.
  pImage->dwPixelBytes = DWORD(nBytes);
  pImage->wWidth = WORD(nWidth);
  pImage->wHeight = WORD(nHeight);
  pImage->wFrameCount = WORD(nFrames);
  return TRUE;
}

BOOL SetImagePalette(IMAGE_DATA* pImage, const BYTE* pRgb, size_t nCount) {
  // The extra byte avoids malloc(0), which may return null and make an empty palette look like a
  // failure.
  BYTE* pPalette = static_cast<BYTE*>(std::malloc(nCount * 3 + 1));
  if (pPalette == nullptr) return FALSE;
  if (nCount != 0) std::memcpy(pPalette, pRgb, nCount * 3);
  if (pImage->dwImageFlags & IMG_PALETTE) std::free(pImage->pPalette);
  pImage->pPalette = pPalette;
  pImage->wPaletteCount = WORD(nCount);
  pImage->dwImageFlags |= IMG_PALETTE;
  return TRUE;
}

BOOL AllocImageDelays(IMAGE_DATA* pImage) {
  if (pImage->wFrameCount < 2) return TRUE;
  int* pDelays = static_cast<int*>(std::malloc(sizeof(int) * pImage->wFrameCount));
  if (pDelays == nullptr) return FALSE;
  for (int f = 0; f < pImage->wFrameCount; ++f) pDelays[f] = IMAGE_DEFAULT_DELAY_MS;
  if (pImage->dwImageFlags & IMG_DELAYS) std::free(pImage->pFrameDelays);
  pImage->pFrameDelays = pDelays;
  pImage->dwImageFlags |= IMG_DELAYS;
  return TRUE;
}

void DropUnusedKey(IMAGE_DATA* pImage) {
  if (!(pImage->dwImageFlags & IMG_KEY) || (pImage->dwImageFlags & IMG_ALPHA) || pImage->pPixels == nullptr) return;
  const BYTE* p = pImage->pPixels;
  const size_t nBytes = pImage->dwPixelBytes;
  if (pImage->dwImageFlags & IMG_INDEXED) {
    // memchr compares only the low byte, so without the range test a key of 256 would match index
    // 0.
    if (pImage->dwKey < 256 && std::memchr(p, int(pImage->dwKey), nBytes) != nullptr) return;
  } else {
    // Alpha is the fourth byte of a BGRA pixel, at offsets 3, 7, 11.
    for (size_t i = 3; i < nBytes; i += 4)
      if (p[i] == 0) return;
  }
  pImage->dwImageFlags &= ~IMG_KEY;
}
