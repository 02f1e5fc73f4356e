/*
 * Frees and copies decoded image records and cuts single frames out of them. One ownership rule
 * joins the functions: flags decide whether the delays and the palette belong to a record, while
 * the pixels always do. A copy therefore frees its target first and then gives it buffers of its
 * own, and a cut frame starts as a fresh record.
 */
#include "engine/core/ImageData.h"

#include <cstdlib>
#include <cstring>

namespace {

template <typename T>
T* DuplicateBlock(const T* pSource, size_t nCount) {
  // The extra byte keeps the request above zero, so null can only mean that memory ran out, not
  // that the block was empty.
  T* pCopy = static_cast<T*>(std::malloc(nCount * sizeof(T) + 1));
  if (pCopy != nullptr && nCount != 0) std::memcpy(pCopy, pSource, nCount * sizeof(T));
  return pCopy;
}

}  // namespace

void FreeImageData(IMAGE_DATA* pImage) {
  if (pImage == nullptr) return;
  // A delays pointer without IMG_DELAYS (or a palette without IMG_PALETTE)
  // is not the record's to free.
  if ((pImage->dwImageFlags & IMG_DELAYS) && pImage->pFrameDelays != nullptr) std::free(pImage->pFrameDelays);
  if ((pImage->dwImageFlags & IMG_PALETTE) && pImage->pPalette != nullptr) std::free(pImage->pPalette);
  std::free(pImage->pPixels);
  *pImage = IMAGE_DATA{};
}

void CopyImageData(const IMAGE_DATA* pSource, IMAGE_DATA* pTarget, BOOL bWithPixels) {
  // Copying a record onto itself must stop here, since freeing the target would destroy the
  // source.
  if (pSource == nullptr || pTarget == nullptr || pSource == pTarget) return;
  FreeImageData(pTarget);
  *pTarget = *pSource;
  if ((pSource->dwImageFlags & IMG_DELAYS) && pSource->pFrameDelays != nullptr)
    pTarget->pFrameDelays = DuplicateBlock(pSource->pFrameDelays, pSource->wFrameCount);
  // A palette without IMG_PALETTE is not duplicated: the target keeps the source's pointer, which
  // FreeImageData leaves alone.
  if ((pSource->dwImageFlags & IMG_PALETTE) && pSource->pPalette != nullptr)
    pTarget->pPalette = DuplicateBlock(pSource->pPalette, size_t{pSource->wPaletteCount} * 3);
  if (bWithPixels && pSource->pPixels != nullptr) {
    pTarget->pPixels = DuplicateBlock(pSource->pPixels, pSource->dwPixelBytes);
  } else {
    pTarget->pPixels = nullptr;
    pTarget->dwPixelBytes = 0;
  }
  pTarget->nFramesPerRow = 1;
  pTarget->dwCacheTime = 0;
  pTarget->dwReserved = 0;
}

IMAGE_DATA ExtractImageFrame(const IMAGE_DATA& source, int nFrame) {
  IMAGE_DATA frame{};
  frame.wWidth = source.wWidth;
  frame.wHeight = source.wHeight;
  frame.dwKey = source.dwKey;
  frame.nSliceWidth = source.nSliceWidth;
  frame.nSliceHeight = source.nSliceHeight;
  frame.dwPixelBytes = DWORD{source.wWidth} * source.wHeight * 4;
  // Cleared memory makes the early returns below answer a fully transparent frame.
  frame.pPixels = static_cast<BYTE*>(std::calloc(frame.dwPixelBytes + 1, 1));
  frame.wFrameCount = 1;
  frame.dwImageFlags = source.dwImageFlags & ~IMG_DELAYS;
  frame.nFramesPerRow = 1;

  const int nPerRow = source.nFramesPerRow < 1 ? 1 : source.nFramesPerRow;
  if (frame.pPixels == nullptr || source.pPixels == nullptr || nFrame < 0 || nFrame >= source.wFrameCount ||
      (source.dwImageFlags & IMG_INDEXED))
    return frame;
  const size_t nRowBytes = size_t{source.wWidth} * 4;
  const size_t nSourcePitch = nRowBytes * nPerRow;
  // In a grid four frames wide, frame 6 lies in grid row 1, column 2: it starts one frame height
  // down and two frame widths in.
  const size_t nFirstRow = size_t(nFrame / nPerRow) * source.wHeight;
  const size_t nColumnOffset = size_t(nFrame % nPerRow) * nRowBytes;
  // The whole frame must lie inside the buffer the record says it has.
  if ((nFirstRow + source.wHeight) * nSourcePitch > source.dwPixelBytes) return frame;
  for (size_t y = 0; y < source.wHeight; ++y)
    std::memcpy(frame.pPixels + y * nRowBytes, source.pPixels + (nFirstRow + y) * nSourcePitch + nColumnOffset,
                nRowBytes);
  return frame;
}
