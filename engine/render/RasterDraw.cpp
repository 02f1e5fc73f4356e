#include "engine/render/RasterDraw.h"

#include "engine/core/EngineLog.h"
#include "engine/render/RasterBlit.h"
#include "engine/render/RasterPixel.h"
#include "engine/render/RasterScale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

int EnsureRadius(DRAW_ITEM& item) {
  if (item.nRadius <= 0) item.nRadius = raster::RotationRadius(item.nWidth, item.nHeight);
  return item.nRadius;
}

double EffectiveAngle(double dAngle) { return IsUnrotatedAngle(dAngle) ? 0.0 : dAngle; }

// The palette widened to 256 triples: indices past the image's own entries
// read black instead of memory beyond the palette.
struct FullPalette {
  BYTE aBytes[768] = {};
  explicit FullPalette(const IMAGE_DATA& image) {
    const size_t nBytes = (image.dwImageFlags & IMG_PALETTE) ? size_t(image.wPaletteCount) * 3 : IMG_PALETTE32_BYTES;
    std::memcpy(aBytes, image.pPalette, std::min(nBytes, sizeof aBytes));
  }
};

}  // namespace

bool IsUnrotatedAngle(double dAngle) { return !std::isfinite(dAngle) || std::fabs(dAngle) < 1.0; }

RECT GetDrawBounds(DRAW_ITEM& item) {
  if (IsUnrotatedAngle(item.dAngle)) {
    const int nLeft = item.nCenterX - (item.nWidth + 1) / 2;
    const int nTop = item.nCenterY - (item.nHeight + 1) / 2;
    return RECT{nLeft, nTop, nLeft + item.nWidth, nTop + item.nHeight};
  }
  const int r = EnsureRadius(item);
  return RECT{item.nCenterX - r, item.nCenterY - r, item.nCenterX + r, item.nCenterY + r};
}

RECT GetDrawClipRect(const DRAW_ITEM& item, const RASTER_SURFACE& target) {
  if (!(item.dwFlags & DRAW_CLIP)) return RECT{0, 0, target.nWidth, target.nHeight};
  const int dx = item.nPosX - item.nCenterX, dy = item.nPosY - item.nCenterY;
  const RECT rc{std::max(item.rcClip.left + dx, 0), std::max(item.rcClip.top + dy, 0),
                std::min(item.rcClip.right + dx, target.nWidth), std::min(item.rcClip.bottom + dy, target.nHeight)};
  if (rc.left >= rc.right || rc.top >= rc.bottom) return RECT{0, 0, 0, 0};
  return rc;
}

void RasterDrawImage(RASTER_SURFACE& target, DRAW_ITEM& item, IMAGE_DATA image, int nSourceX, int nSourceY,
                     int nSourceWidth, int nSourceHeight, double dOpacity, DWORD dwMatte) {
  if (target.pBits == nullptr || target.nBytesPerPixel != 4 || image.pPixels == nullptr || image.wWidth == 0) return;
  if (nSourceX < 0 || nSourceY < 0) return;
  const DWORD dwFlags = image.dwImageFlags;
  const int nUnit = ImageBytesPerPixel(image);
  // The buffer's height in rows, all frames together, never more rows than
  // the buffer holds.
  int nBufferHeight = image.wFrameCount >= 2 ? int(image.wHeight) * image.wFrameCount : image.wHeight;
  nBufferHeight = int(std::min<size_t>(size_t(nBufferHeight), image.dwPixelBytes / (size_t(image.wWidth) * nUnit)));

  const int nRequestedWidth = nSourceWidth, nRequestedHeight = nSourceHeight;
  nSourceHeight = std::min(nSourceHeight, nBufferHeight - nSourceY);
  nSourceWidth = std::min(nSourceWidth, int(image.wWidth) - nSourceX);
  // An empty region has nothing to draw (scaling it would invent pixels).
  if (nSourceWidth <= 0 || nSourceHeight <= 0) return;
  if (item.nWidth <= 0 || item.nHeight <= 0) return;

  const double dAngle = EffectiveAngle(item.dAngle);
  const bool bUnrotated = dAngle == 0.0;
  const RECT rcBounds = GetDrawBounds(item);
  const bool bScale = item.nWidth != nRequestedWidth || item.nHeight != nRequestedHeight;

  // The region to draw: the image's own buffer, or a scaled copy of it.
  const BYTE* pSource = image.pPixels;
  int nPitch = image.wWidth, nHeight = nBufferHeight, x = nSourceX, y = nSourceY, w = nSourceWidth, h = nSourceHeight;
  std::unique_ptr<void, FreeDeleter> scaled;
  const bool bPalette = (dwFlags & IMG_INDEXED) != 0;
  if (bPalette && image.pPalette == nullptr) {
    GameLog("256color pic without rgbquad!");
    return;
  }
  if (bScale) {
    if (bPalette) {
      scaled.reset(ScalePalImage(image.pPixels, image.wWidth, nBufferHeight, x, y, w, h, item.nWidth, item.nHeight,
                                 dwFlags));
    } else if (item.dwFlags & DRAW_SMOOTH_SCALE) {
      const RASTER_SURFACE whole{image.pPixels, image.wWidth, nBufferHeight, 4, 0};
      scaled.reset(ScaleImage32Smooth(whole, x, y, w, h, item.nWidth, item.nHeight));
    } else {
      scaled.reset(ScaleImage32(reinterpret_cast<const DWORD*>(image.pPixels), image.wWidth, nBufferHeight, x, y, w, h,
                                item.nWidth, item.nHeight));
    }
    if (scaled == nullptr) return;
    pSource = static_cast<const BYTE*>(scaled.get());
    nPitch = w = item.nWidth;
    nHeight = h = item.nHeight;
    x = y = 0;
  }

  const RECT rcClip = GetDrawClipRect(item, target);
  if (rcClip.left >= rcClip.right || rcClip.top >= rcClip.bottom) return;
  const bool bSizesAgree = item.nWidth == w && item.nHeight == h;
  const int r = EnsureRadius(item);
  // Unrotated blitters place the region at the bounds' corner, the others
  // at the corner of the square of side 2r about the centre.
  const POINT ptCorner{rcBounds.left, rcBounds.top};
  const POINT ptSquare{item.nCenterX - r, item.nCenterY - r};
  const RASTER_SURFACE source = ReadOnlySurface(pSource, nPitch, nHeight, nUnit);
  const RASTER_RECT region{x, y, w, h};
  const bool bAlpha = (dwFlags & IMG_ALPHA) != 0;
  const bool bInvert = (item.dwFlags & DRAW_INVERT) && (dwFlags & IMG_KEY);
  const bool bSmooth = (item.dwFlags & DRAW_SMOOTH_ROTATE) != 0;
  const bool bMasked = (item.dwFlags & DRAW_MASKED) != 0;

  if (bPalette) {
    const FullPalette palette(image);
    const int nKey = int(image.dwKey);
    const BYTE* pColours = palette.aBytes;
    if (bInvert) {
      InvertShapePal(target, ptSquare, rcClip, source, region, nKey, dAngle, dOpacity, dwMatte);
    } else if (bAlpha) {
      if (!bSizesAgree) return;
      if (bUnrotated && bMasked)
        BlitPalAlphaMasked(target, ptCorner, rcClip, source, region, nKey, pColours, dOpacity, dwMatte);
      else if (bUnrotated)
        BlitPalAlpha(target, ptCorner, rcClip, source, region, nKey, pColours, dOpacity, dwMatte);
      else if (bSmooth)
        BlitPalAlphaSmoothRotated(target, ptSquare, rcClip, source, region, pColours, dAngle, dOpacity, dwMatte);
      else
        BlitPalAlphaRotated(target, ptSquare, rcClip, source, region, nKey, pColours, dAngle, dOpacity, dwMatte);
    } else if (bUnrotated) {
      BlitPal8(target, ptCorner, rcClip, source, region, nKey, pColours, dOpacity, dwMatte);
    } else if (bSmooth) {
      BlitPal8SmoothRotated(target, ptSquare, rcClip, source, region, pColours, dAngle, dOpacity, dwMatte);
    } else {
      BlitPal8Rotated(target, ptSquare, rcClip, source, region, nKey, pColours, dAngle, dOpacity, dwMatte);
    }
    return;
  }

  if (bInvert) {
    InvertShape32(target, ptSquare, rcClip, source, region, dAngle, dOpacity, dwMatte);
  } else if (bAlpha) {
    if (bUnrotated && !bSizesAgree) return;
    if (bUnrotated && bMasked)
      BlitAlpha32Masked(target, ptCorner, rcClip, source, region, dOpacity, dwMatte);
    else if (bUnrotated)
      BlitAlpha32(target, ptCorner, rcClip, source, region, dOpacity, dwMatte);
    else if (bSmooth)
      BlitSmoothRotated32(target, ptSquare, rcClip, source, region, dAngle, dOpacity, dwMatte);
    else
      BlitAlpha32Rotated(target, ptSquare, rcClip, source, region, dAngle, dOpacity, dwMatte);
  } else if (bUnrotated && ((dwFlags & IMG_KEY) || dOpacity < 1.0)) {
    BlitKeyed32(target, ptCorner, rcClip, source, region, dOpacity, dwMatte);
  } else if (bUnrotated) {
    BlitOpaque32(target, ptCorner, rcClip, source, region);
  } else if (bSmooth) {
    BlitSmoothRotated32(target, ptSquare, rcClip, source, region, dAngle, dOpacity, dwMatte);
  } else {
    BlitKeyed32Rotated(target, ptSquare, rcClip, source, region, dAngle, dOpacity, dwMatte);
  }
}
