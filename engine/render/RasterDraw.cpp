/*
 * Works out where and how one image region lands on a 32-bit target and hands it to a blitter. A
 * draw trims the region to the image's buffer, scales it if the drawn size differs, clips, then
 * picks the blitter from the image flags, angle, opacity and draw flags. A cache, when given and
 * willing to keep the image, holds scaled copies and rotation samples between draws. The cover
 * query uses the same trimming, bounds and clip helpers as the draw, so a change to the draw's
 * placement must reach both.
 */
#include "engine/render/RasterDraw.h"

#include "engine/core/EngineLog.h"
#include "engine/render/RasterBlit.h"
#include "engine/render/RasterClip.h"
#include "engine/render/RasterPixel.h"
#include "engine/render/RasterScale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

namespace {

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

// The radius is worked out once and kept in the item. A positive nRadius is taken as it is, so it
// must be set back to 0 when nWidth or nHeight changes.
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
    // The minimum keeps the copy inside aBytes: 16 colours copy 48 bytes and leave indices 16 to
    // 255 black, while 300 would be cut from 900 bytes to 768. pPalette must not be null;
    // RasterDrawImage checks it first.
    const size_t nBytes = (image.dwImageFlags & IMG_PALETTE) ? size_t(image.wPaletteCount) * 3 : IMG_PALETTE32_BYTES;
    std::memcpy(aBytes, image.pPalette, std::min(nBytes, sizeof aBytes));
  }
};

}  // namespace

// NaN would fail the < 1.0 test and reach the rotating blitters, so non-finite angles are caught
// first. 0.7 counts as unrotated, 359.5 as a rotation.
bool IsUnrotatedAngle(double dAngle) { return !std::isfinite(dAngle) || std::fabs(dAngle) < 1.0; }

RECT GetDrawBounds(DRAW_ITEM& item) {
  if (IsUnrotatedAngle(item.dAngle)) {
    // An odd size puts its extra pixel left of or above the centre: width 5 at centre 100 covers
    // 97 to 101, width 4 covers 98 to 101.
    const int nLeft = item.nCenterX - (item.nWidth + 1) / 2;
    const int nTop = item.nCenterY - (item.nHeight + 1) / 2;
    return RECT{nLeft, nTop, nLeft + item.nWidth, nTop + item.nHeight};
  }
  const int r = EnsureRadius(item);
  return RECT{item.nCenterX - r, item.nCenterY - r, item.nCenterX + r, item.nCenterY + r};
}

RECT GetDrawClipRect(const DRAW_ITEM& item, const RASTER_SURFACE& target) {
  if (!(item.dwFlags & DRAW_CLIP)) return RECT{0, 0, target.nWidth, target.nHeight};
  // The clip is moved by the distance from centre to position before it is cut to the target: with
  // nPosX 110 and nCenterX 100, a left edge of 20 becomes 30.
  const int dx = item.nPosX - item.nCenterX, dy = item.nPosY - item.nCenterY;
  const RECT rc{std::max(item.rcClip.left + dx, 0), std::max(item.rcClip.top + dy, 0),
                std::min(item.rcClip.right + dx, target.nWidth), std::min(item.rcClip.bottom + dy, target.nHeight)};
  if (rc.left >= rc.right || rc.top >= rc.bottom) return RECT{0, 0, 0, 0};
  return rc;
}

namespace {

// The region a draw reads, trimmed to the image's buffer (frames lie one
// below the other), and whether it is scaled to the drawn size.
struct DRAW_REGION {
  int nUnit, nBufferHeight, x, y, w, h;
  bool bScale;
};

// False when the draw has nothing to draw: no target or pixels, a region
// outside the image, or a zero draw size.
bool TrimRegion(const RASTER_SURFACE& target, const DRAW_ITEM& item, const IMAGE_DATA& image, int nSourceX,
                int nSourceY, int nSourceWidth, int nSourceHeight, DRAW_REGION* pRegion) {
  if (target.pBits == nullptr || target.nBytesPerPixel != 4 || image.pPixels == nullptr || image.wWidth == 0)
    return false;
  if (nSourceX < 0 || nSourceY < 0) return false;
  const int nUnit = ImageBytesPerPixel(image);
  // The buffer's height in rows, all frames together, never more rows than
  // the buffer holds.
  int nBufferHeight = image.wFrameCount >= 2 ? int(image.wHeight) * image.wFrameCount : image.wHeight;
  // The division needs the zero test of wWidth above. With rows of 100 pixels at 4 bytes and a
  // buffer of 36,000 bytes, a claimed height of 100 rows becomes 90.
  nBufferHeight = int(std::min<size_t>(size_t(nBufferHeight), image.dwPixelBytes / (size_t(image.wWidth) * nUnit)));
  const int h = std::min(nSourceHeight, nBufferHeight - nSourceY);
  const int w = std::min(nSourceWidth, int(image.wWidth) - nSourceX);
  // An empty region has nothing to draw (scaling it would invent pixels).
  if (w <= 0 || h <= 0) return false;
  if (item.nWidth <= 0 || item.nHeight <= 0) return false;
  // Compares with the size asked for, not the trimmed one: 64 rows asked for at height 64, with 40
  // left in the buffer, stay 40 rows and are not stretched.
  const bool bScale = item.nWidth != nSourceWidth || item.nHeight != nSourceHeight;
  *pRegion = DRAW_REGION{nUnit, nBufferHeight, nSourceX, nSourceY, w, h, bScale};
  return true;
}

// The draw copies the region as it is: an unrotated 32-bit image without
// alpha channel or key at full opacity (BlitOpaque32).
bool IsOpaqueCopy(DWORD dwImageFlags, double dAngle, double dOpacity) {
  // The cover query and the draw both ask here, so they agree on which draws are plain copies.
  // Invert needs no test of its own, as it works only with IMG_KEY.
  return !(dwImageFlags & (IMG_INDEXED | IMG_ALPHA | IMG_KEY)) && IsUnrotatedAngle(dAngle) && !(dOpacity < 1.0);
}

// Angle, opacity and matte are left out because the scaled copy does not depend on them; rotation
// samples are looked up with the angle and rule beside this key. The region's position tells the
// frames of one image apart.
DRAW_CACHE_KEY CacheKey(const IMAGE_DATA& image, const DRAW_REGION& region, const DRAW_ITEM& item) {
  return DRAW_CACHE_KEY{image.pPixels, image.nImageId, image.dwImageFlags, region.x, region.y, region.w,
                        region.h, item.nWidth, item.nHeight, item.dwFlags & DRAW_SMOOTH_SCALE};
}

// The scaled copy of the region at the item's size, from std::malloc; null
// without memory.
void* ScaleRegion(const IMAGE_DATA& image, const DRAW_REGION& region, const DRAW_ITEM& item) {
  const int x = region.x, y = region.y, w = region.w, h = region.h;
  // Indexed images leave before the smooth test, so DRAW_SMOOTH_SCALE does not change how they are
  // scaled, and their copy still holds indices for the palette blitters.
  if (image.dwImageFlags & IMG_INDEXED)
    return ScalePalImage(image.pPixels, image.wWidth, region.nBufferHeight, x, y, w, h, item.nWidth, item.nHeight,
                         image.dwImageFlags);
  if (item.dwFlags & DRAW_SMOOTH_SCALE) {
    const RASTER_SURFACE whole{image.pPixels, image.wWidth, region.nBufferHeight, 4, 0};
    return ScaleImage32Smooth(whole, x, y, w, h, item.nWidth, item.nHeight);
  }
  return ScaleImage32(reinterpret_cast<const DWORD*>(image.pPixels), image.wWidth, region.nBufferHeight, x, y, w, h,
                      item.nWidth, item.nHeight);
}

}  // namespace

// The target rectangle that the draw is sure to overwrite completely, or an empty one when that
// cannot be promised. It only looks in the cache and makes no copy, so a scaled draw counts only
// once its copy is kept.
RECT GetOpaqueCover(const RASTER_SURFACE& target, DRAW_ITEM& item, const IMAGE_DATA& image, int nSourceX,
                    int nSourceY, int nSourceWidth, int nSourceHeight, double dOpacity, const CDrawCache* pCache) {
  DRAW_REGION region{};
  if (!TrimRegion(target, item, image, nSourceX, nSourceY, nSourceWidth, nSourceHeight, &region)) return RECT{};
  if (!IsOpaqueCopy(image.dwImageFlags, item.dAngle, dOpacity)) return RECT{};
  // A scale still to be made may fail for want of memory and draw nothing.
  if (region.bScale &&
      !(pCache && CDrawCache::IsKept(image.nImageId) && pCache->FindScaled(CacheKey(image, region, item))))
    return RECT{};
  const RECT rcClip = GetDrawClipRect(item, target);
  if (rcClip.left >= rcClip.right || rcClip.top >= rcClip.bottom) return RECT{};
  const RECT rcBounds = GetDrawBounds(item);
  raster::UnrotatedSpan span{rcBounds.left, rcBounds.top, 0, 0, region.bScale ? item.nWidth : region.w,
                             region.bScale ? item.nHeight : region.h};
  if (!span.Clip(raster::ClipToTarget(rcClip, target.nWidth, target.nHeight))) return RECT{};
  return RECT{span.x, span.y, span.x + span.w, span.y + span.h};
}

void RasterDrawImage(RASTER_SURFACE& target, DRAW_ITEM& item, IMAGE_DATA image, int nSourceX, int nSourceY,
                     int nSourceWidth, int nSourceHeight, double dOpacity, DWORD dwMatte, CDrawCache* pCache) {
  DRAW_REGION trimmed{};
  if (!TrimRegion(target, item, image, nSourceX, nSourceY, nSourceWidth, nSourceHeight, &trimmed)) return;
  const DWORD dwFlags = image.dwImageFlags;
  const double dAngle = EffectiveAngle(item.dAngle);
  const bool bUnrotated = dAngle == 0.0;
  const RECT rcBounds = GetDrawBounds(item);
  if (!CDrawCache::IsKept(image.nImageId)) pCache = nullptr;
  const DRAW_CACHE_KEY key = CacheKey(image, trimmed, item);

  // The region to draw: the image's own buffer, or a scaled copy of it.
  const BYTE* pSource = image.pPixels;
  int nPitch = image.wWidth, nHeight = trimmed.nBufferHeight;
  int x = trimmed.x, y = trimmed.y, w = trimmed.w, h = trimmed.h;
  // Declared out here so that a copy no cache has taken lives until the blitters have read it.
  std::unique_ptr<void, FreeDeleter> scaled;
  const bool bPalette = (dwFlags & IMG_INDEXED) != 0;
  if (bPalette && image.pPalette == nullptr) {
    GameLog("256color pic without rgbquad!");
    return;
  }
  if (trimmed.bScale) {
    const void* pKept = pCache ? pCache->FindScaled(key) : nullptr;
    if (pKept == nullptr) {
      scaled.reset(ScaleRegion(image, trimmed, item));
      if (scaled == nullptr) return;
      // Taken before release() hands the memory to the cache; this draw goes on reading it through
      // the raw pointer.
      pKept = scaled.get();
      if (pCache)
        pCache->KeepScaled(key, scaled.release(), size_t(item.nWidth) * size_t(item.nHeight) * trimmed.nUnit);
    }
    // The copy holds just the region, so pitch and height become the item's and the origin moves
    // to 0, 0. The key was made from the old origin and must stay so to match later draws.
    pSource = static_cast<const BYTE*>(pKept);
    nPitch = w = item.nWidth;
    nHeight = h = item.nHeight;
    x = y = 0;
  }

  const RECT rcClip = GetDrawClipRect(item, target);
  if (rcClip.left >= rcClip.right || rcClip.top >= rcClip.bottom) return;
  // Scaling makes the sizes equal, so they differ only for an unscaled region that was trimmed at
  // the image's edge.
  const bool bSizesAgree = item.nWidth == w && item.nHeight == h;
  // Unrotated draws need it too, since the invert blitters are placed by the square even at angle
  // 0.
  const int r = EnsureRadius(item);
  // Unrotated blitters place the region at the bounds' corner, the others
  // at the corner of the square of side 2r about the centre.
  const POINT ptCorner{rcBounds.left, rcBounds.top};
  const POINT ptSquare{item.nCenterX - r, item.nCenterY - r};
  const RASTER_SURFACE source = ReadOnlySurface(pSource, nPitch, nHeight, trimmed.nUnit);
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

  // A 32-bit rotation: from the samples kept for this object when it has
  // not turned since an earlier frame (kept from then on).
  const auto Rotate = [&](ROTATED_RULE nRule, auto fnBlit) {
    // The direct blitter below runs whenever there are no samples: no cache, a turn not yet
    // repeated, a square over the limit (r = 100 needs 200 x 200 = 40,000 pixels), or a failed
    // SampleRotated32, as for a smooth region reaching outside its source.
    if (pCache) {
      const ROTATED_SAMPLES* pSamples = pCache->FindRotated(key, dAngle, nRule);
      if (pSamples == nullptr && pCache->IsTurnRepeated() &&
          size_t(2 * r) * size_t(2 * r) <= CDrawCache::MAX_ROTATED_PIXELS) {
        ROTATED_SAMPLES samples;
        if (SampleRotated32(source, region, dAngle, nRule == ROTATED_SMOOTH, &samples))
          pSamples = pCache->KeepRotated(std::move(samples));
      }
      if (pSamples) {
        BlitRotatedSamples(target, ptSquare, rcClip, *pSamples, nRule, dOpacity, dwMatte);
        return;
      }
    }
    fnBlit(target, ptSquare, rcClip, source, region, dAngle, dOpacity, dwMatte);
  };

  if (bInvert) {
    InvertShape32(target, ptSquare, rcClip, source, region, dAngle, dOpacity, dwMatte);
  } else if (bAlpha) {
    if (bUnrotated && !bSizesAgree) return;
    if (bUnrotated && bMasked)
      BlitAlpha32Masked(target, ptCorner, rcClip, source, region, dOpacity, dwMatte);
    else if (bUnrotated)
      BlitAlpha32(target, ptCorner, rcClip, source, region, dOpacity, dwMatte);
    else if (bSmooth)
      Rotate(ROTATED_SMOOTH, BlitSmoothRotated32);
    else
      Rotate(ROTATED_ALPHA, BlitAlpha32Rotated);
  } else if (IsOpaqueCopy(dwFlags, item.dAngle, dOpacity)) {
    BlitOpaque32(target, ptCorner, rcClip, source, region);
  } else if (bUnrotated) {
    // Also takes images without a key when their opacity is below 1, as the branch above claims
    // only the full ones.
    BlitKeyed32(target, ptCorner, rcClip, source, region, dOpacity, dwMatte);
  } else if (bSmooth) {
    Rotate(ROTATED_SMOOTH, BlitSmoothRotated32);
  } else {
    Rotate(ROTATED_KEYED, BlitKeyed32Rotated);
  }
}
