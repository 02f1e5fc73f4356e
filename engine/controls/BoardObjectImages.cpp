// CBoardObject: images drawn into the board, the three-slice draws, the
// alpha mask, and Recreate.
#include "engine/controls/BoardObject.h"

#include "engine/controls/BoardRaster.h"
#include "engine/render/RasterScale.h"

#include <algorithm>
#include <cstdlib>

// The size rules are settled before the raster call, which itself draws nothing for a size below
// 1. On a 200 x 50 board with a source 32 pixels high, w 0 and h -1 give 200 x 32.
void CBoardObject::DrawImage(const IMAGE_INFO* pInfo, int x, int y, int w, int h, UINT dwFlags, int nParam,
                             double dFactor) {
  if (pInfo == nullptr || pInfo->pImage == nullptr || m_pData == nullptr) return;
  if (w == 0) w = m_pData->wWidth;
  if (w < 0) w = pInfo->nSrcWidth;
  if (h == 0) h = m_pData->wHeight;
  if (h < 0) h = pInfo->nSrcHeight;
  RASTER_SURFACE target{m_pData->pPixels, m_pData->wWidth, m_pData->wHeight, 4, static_cast<int>(GetImageColorKey())};
  RasterDrawImageInfo(target, dwFlags, nParam, x, y, w, h, *pInfo, dFactor);
  ApplyColorKey();
}

void CBoardObject::DrawImage3(const IMAGE_INFO* pTop, const IMAGE_INFO* pMiddle, const IMAGE_INFO* pBottom) {
  if (m_pData == nullptr) return;
  const int W = m_pData->wWidth;
  const int H = m_pData->wHeight;
  // A missing cap counts as height 0 and its DrawImage call returns at once, so the middle takes
  // over its rows.
  const int a = pTop != nullptr ? pTop->nSrcHeight : 0;
  const int b = pBottom != nullptr ? pBottom->nSrcHeight : 0;
  // With H 100 and caps of 20 and 30, the middle fills 50 rows from y 20 and the bottom starts at
  // y 70. Caps that meet or overlap leave no room for a middle, so it is dropped and each cap is
  // scaled to half the height.
  if (a + b < H) {
    DrawImage(pTop, 0, 0, W, a, 0, 0, 1.0);
    DrawImage(pMiddle, 0, a, W, H - a - b, 0, 0, 1.0);
    DrawImage(pBottom, 0, H - b, W, b, 0, 0, 1.0);
  } else {
    const int nHalf = H / 2;
    DrawImage(pTop, 0, 0, W, nHalf, 0, 0, 1.0);
    DrawImage(pBottom, 0, H - nHalf, W, nHalf, 0, 0, 1.0);
  }
}

namespace {

// One slice of an image: the source span [nFrom, nFrom + nLength) along
// the axis, the rest of the info kept.
IMAGE_INFO Slice(IMAGE_INFO info, bool bHorizontal, int nFrom, int nLength) {
  // The offset is added to the source position, so a source rectangle that starts inside a larger
  // image stays in place.
  if (bHorizontal) {
    info.nSrcX += nFrom;
    info.nSrcWidth = nLength;
  } else {
    info.nSrcY += nFrom;
    info.nSrcHeight = nLength;
  }
  return info;
}

}  // namespace

void CBoardObject::DrawImageHorz(IMAGE_INFO info) { DrawThreeSlices(info, true); }

void CBoardObject::DrawImageVert(IMAGE_INFO info) { DrawThreeSlices(info, false); }

void CBoardObject::DrawThreeSlices(const IMAGE_INFO& info, bool bHorizontal) {
  if (info.pImage == nullptr || m_pData == nullptr) return;
  // B along the axis, the full board across it.
  const int B = bHorizontal ? m_pData->wWidth : m_pData->wHeight;
  const int nAcross = bHorizontal ? m_pData->wHeight : m_pData->wWidth;
  const int nSource = bHorizontal ? info.nSrcWidth : info.nSrcHeight;
  // The slice value counts from half the source length, rounded up: -5 on a source of 30 gives
  // caps of 10.
  const int nCap = (bHorizontal ? info.pImage->nSliceWidth : info.pImage->nSliceHeight) + (nSource + 1) / 2;
  const auto Draw = [&](int nFrom, int nLength, int nAt, int nSize) {
    const IMAGE_INFO part = Slice(info, bHorizontal, nFrom, nLength);
    if (bHorizontal) {
      DrawImage(&part, nAt, 0, nSize, nAcross, 0, 0, 1.0);
    } else {
      DrawImage(&part, 0, nAt, nAcross, nSize, 0, 0, 1.0);
    }
  };
  // With B 100 and caps of 10 on a source of 30, source pixels 10 to 19 stretch over 80. The test
  // must stay strict: at B equal to both caps the middle would get size 0, which DrawImage reads
  // as the whole board.
  if (B > 2 * nCap) {
    Draw(0, nCap, 0, nCap);
    Draw(nCap, nSource - 2 * nCap, nCap, B - 2 * nCap);
    Draw(nSource - nCap, nCap, B - nCap, nCap);
  } else {
    // Two halves squeezed from the ends; the far one ends at the board's
    // edge also for an odd length.
    const int nHalf = (B + 1) / 2;
    // Along the axis both pieces keep their own scale and lose their inner ends. B 15 on a source
    // of 30 takes 8 pixels from 0 and 7 from 23, the latter drawn at 8.
    const int r = B - nHalf;
    Draw(0, nHalf, 0, nHalf);
    Draw(nSource - r, r, nHalf, r);
  }
}

void CBoardObject::MaskWithImage(const IMAGE_INFO* pInfo) {
  if (pInfo == nullptr || pInfo->pImage == nullptr || m_pData == nullptr) return;
  const IMAGE_DATA& mask = *pInfo->pImage;
  const int w = m_pData->wWidth;
  const int h = m_pData->wHeight;
  const int f = pInfo->nFrame;
  // One index walks both buffers below, so the sizes must match exactly. A frame count of 0 is
  // taken as one frame.
  if (mask.wWidth != w || mask.wHeight != h || f < 0 || f >= std::max<int>(mask.wFrameCount, 1)) return;
  const size_t n = static_cast<size_t>(w) * h;
  const BYTE* pAlpha = nullptr;
  size_t nStep = 0;
  // Zeroed so that the free at the end gets null unless a frame was extracted.
  IMAGE_DATA frame{};
  // Frames of a strip follow one another in the buffer: for 10 x 10 pixels, frame 2 has its first
  // alpha byte at 803 and needs 1200 bytes. A grid frame has to be cut out first to be contiguous.
  if (!(mask.dwImageFlags & IMG_INDEXED)) {
    if (mask.nFramesPerRow > 1) {
      frame = ExtractImageFrame(mask, f);
      if (frame.pPixels != nullptr) pAlpha = frame.pPixels + 3;
    } else if (mask.pPixels != nullptr && mask.dwPixelBytes >= (f * n + n) * 4) {
      pAlpha = mask.pPixels + f * n * 4 + 3;
    }
    nStep = 4;
  } else if ((mask.dwImageFlags & IMG_ALPHA) && mask.nFramesPerRow <= 1 && mask.pPixels != nullptr &&
             mask.dwPixelBytes >= (f * n + n) * 2) {
    // Indexed pixels with alpha take two bytes, the alpha second. An indexed mask without alpha,
    // or one in a grid, leaves pAlpha null and the board unchanged.
    pAlpha = mask.pPixels + f * n * 2 + 1;
    nStep = 2;
  }
  if (pAlpha != nullptr) {
    BYTE* p = m_pData->pPixels + 3;
    for (size_t i = 0; i < n; ++i, p += 4) {
      // Only a mask alpha of exactly 0 has an effect; partial alpha leaves the pixel as it was,
      // and the colour bytes are never touched.
      if (pAlpha[i * nStep] == 0) *p = 0;
    }
    MarkChanged();
  }
  std::free(frame.pPixels);
}

void CBoardObject::Recreate(int nWidth, int nHeight) {
  if (nWidth < 1 || nHeight < 1 || m_pData == nullptr) return;
  // The record holds 16-bit sizes, so larger values are capped rather than wrapped.
  nWidth = std::min(nWidth, 0xFFFF);
  nHeight = std::min(nHeight, 0xFFFF);
  const int w = m_pData->wWidth;
  const int h = m_pData->wHeight;
  BYTE* pNew = nullptr;
  // A board without area has nothing to scale; its new buffer is zeroed, which means fully
  // transparent.
  if (w > 0 && h > 0) {
    pNew = reinterpret_cast<BYTE*>(
        ScaleImage32(reinterpret_cast<const DWORD*>(m_pData->pPixels), w, h, 0, 0, w, h, nWidth, nHeight));
  } else {
    pNew = static_cast<BYTE*>(std::calloc(static_cast<size_t>(nWidth) * nHeight, 4));
  }
  // Nothing has been changed yet, so a failed allocation leaves the board as it was.
  if (pNew == nullptr) return;
  // The old pointer is kept aside because FillRecord puts the new buffer in the record; the old
  // one is freed only after that.
  BYTE* pOld = m_pData->pPixels;
  FillRecord(pNew, nWidth, nHeight);
  std::free(pOld);
  m_image.SetSrcSize(nWidth, nHeight);
  MarkChanged();
  Invalidate();
}
