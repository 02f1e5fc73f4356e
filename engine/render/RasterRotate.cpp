// The rotating blitters: nearest-pixel rotation (10-bit cosine and sine),
// the invert blitters built on it, and smooth rotation (16.16 positions and
// a bilinear sample). Both map every pixel of the 2r x 2r square back into
// the region (inverse mapping), so the turned image has no holes; target
// pixels outside the square are never touched.
#include "engine/render/RasterBlit.h"

#include "engine/render/RasterClip.h"
#include "engine/render/RasterPixel.h"
#include "engine/render/RasterScale.h"

#include <cstdint>
#include <cstring>

using namespace raster;

namespace {

// Calls fnPixel(target pixel, region column, region row) for every square
// pixel whose source point lies in the w x h region and whose target pixel
// lies in the clip. y grows upward inside the square; the shifts round
// toward minus infinity.
template <typename PixelFn>
void RotateNearest(DWORD* pTarget, int nX, int nY, int nTargetWidth, int nTargetHeight, const RECT& rcClip, int w,
                   int h, double dAngle, PixelFn fnPixel) {
  if (pTarget == nullptr) return;
  const int r = RotationRadius(w, h);
  if (r == 0) return;
  int c, s;
  RotationCosSin(dAngle, 1024, &c, &s);
  const int cxs = (w + 1) / 2, cys = (h + 1) / 2;
  const RECT clip = ClipToTarget(rcClip, nTargetWidth, nTargetHeight);
  for (int j = 0; j < 2 * r; ++j) {
    const int y = nY + j;
    if (y < clip.top || y >= clip.bottom) continue;
    const int64_t dy = r - j;
    DWORD* pRow = pTarget + size_t(y) * nTargetWidth;
    for (int i = 0; i < 2 * r; ++i) {
      const int x = nX + i;
      if (x < clip.left || x >= clip.right) continue;
      const int64_t dx = i - r;
      const int64_t u = (dx * c + dy * s) >> 10;
      const int64_t v = (dy * c - dx * s) >> 10;
      const int64_t nColumn = cxs + u, nRow = cys - v;
      if (nColumn < 0 || nColumn >= w || nRow < 0 || nRow >= h) continue;
      fnPixel(pRow[x], int(nColumn), int(nRow));
    }
  }
}

// Calls fnPixel(target pixel, region column, region row, fx, fy) for every
// square pixel of the smooth rotation that falls in the region and the clip;
// fx and fy are the 16.16 source position inside the region.
template <typename PixelFn>
void RotateSmooth(const RASTER_SURFACE& target, const RECT& rcClip, int nX, int nY, int w, int h, double dAngle,
                  PixelFn fnPixel) {
  if (target.pBits == nullptr) return;
  const int r = RotationRadius(w, h);
  if (r == 0) return;
  int c, s;
  RotationCosSin(dAngle, 65536, &c, &s);
  const int64_t fcx = int64_t(w + 1) * 32768, fcy = int64_t(h + 1) * 32768;
  const RECT clip = ClipToTarget(rcClip, target.nWidth, target.nHeight);
  DWORD* pBits = static_cast<DWORD*>(target.pBits);
  for (int j = 0; j < 2 * r; ++j) {
    const int y = nY + j;
    if (y < clip.top || y >= clip.bottom) continue;
    const int64_t dy = r - j;
    for (int i = 0; i < 2 * r; ++i) {
      const int x = nX + i;
      if (x < clip.left || x >= clip.right) continue;
      const int64_t dx = i - r;
      const int64_t fx = fcx + dx * c + dy * s;
      const int64_t fy = fcy - (dy * c - dx * s);
      const int64_t ix = fx >> 16, iy = fy >> 16;
      if (ix < 0 || ix >= w || iy < 0 || iy >= h) continue;
      fnPixel(pBits[size_t(y) * target.nWidth + x], int(ix), int(iy), DWORD(fx >> 8) & 0xff, DWORD(fy >> 8) & 0xff);
    }
  }
}

// The smooth sample of a region through fnPixelAt(column, row) -> pixel:
// nearest on the region's outermost rows and columns, bilinear inside.
template <typename PixelAt>
DWORD SmoothSample(PixelAt fnPixelAt, int ix, int iy, int w, int h, DWORD u, DWORD v) {
  if (ix == 0 || ix == w - 1 || iy == 0 || iy == h - 1) return fnPixelAt(ix, iy);
  return BilinearBlend(fnPixelAt(ix, iy), fnPixelAt(ix + 1, iy), fnPixelAt(ix, iy + 1), fnPixelAt(ix + 1, iy + 1), u,
                       v);
}

// Opacity of the nearest-rotation alpha family: full at >= 1 or < 0, else
// partial (so 0 draws with e = 0); 256 stands for full.
DWORD RotatedAlphaK(double dOpacity) {
  return (dOpacity >= 1.0 || dOpacity < 0.0) ? 256 : OpacityByte(dOpacity);
}

}  // namespace

void BlitAlpha32Rotated(DWORD* pTarget, int nX, int nY, int nTargetWidth, int nTargetHeight, RECT rcClip,
                        const DWORD* pSource, int nSourceX, int nSourceY, int nSourcePitch, int /*nSourceHeight*/,
                        int w, int h, double dAngle, double dOpacity, DWORD dwMatte) {
  if (pSource == nullptr) return;
  const DWORD k = RotatedAlphaK(dOpacity);
  const DWORD m = MatteColour(dwMatte), threshold = MatteThreshold(dwMatte);
  const bool bMatte = HasMatte(dwMatte);
  const DWORD* pRegion = pSource + size_t(nSourceY) * nSourcePitch + nSourceX;
  RotateNearest(pTarget, nX, nY, nTargetWidth, nTargetHeight, rcClip, w, h, dAngle, [&](DWORD& t, int x, int y) {
    const DWORD sp = pRegion[size_t(y) * nSourcePitch + x], sa = AlphaOf(sp), e = (sa * k) >> 8;
    t = bMatte ? RuleB(t, sp, m, e, sa > threshold) : RuleA(t, sp, e, sa != 0);
  });
}

void BlitKeyed32Rotated(DWORD* pTarget, int nX, int nY, int nTargetWidth, int nTargetHeight, RECT rcClip,
                        const DWORD* pSource, int nSourceX, int nSourceY, int nSourcePitch, int /*nSourceHeight*/,
                        int w, int h, double dAngle, double dOpacity, DWORD dwMatte) {
  if (pSource == nullptr || !(dOpacity > 0.0)) return;
  const DWORD k = OpacityByte(dOpacity);
  const DWORD m = MatteColour(dwMatte), threshold = MatteThreshold(dwMatte);
  const bool bFull = dOpacity >= 1.0, bMatte = HasMatte(dwMatte);
  const DWORD* pRegion = pSource + size_t(nSourceY) * nSourcePitch + nSourceX;
  RotateNearest(pTarget, nX, nY, nTargetWidth, nTargetHeight, rcClip, w, h, dAngle, [&](DWORD& t, int x, int y) {
    const DWORD sp = pRegion[size_t(y) * nSourcePitch + x];
    if (AlphaOf(sp) == 0) return;
    if (bFull) t = sp;
    else if (bMatte) t = AlphaOf(sp) > threshold ? (BlendColour(sp, m, k) | ALPHA_MASK) : t;
    else t = BlendColour(sp, t, k) | ALPHA_MASK;
  });
}

void BlitPalAlphaRotated(DWORD* pTarget, int nX, int nY, int nTargetWidth, int nTargetHeight, RECT rcClip,
                         const BYTE* pSource, int nSourceX, int nSourceY, int nSourcePitch, int /*nSourceHeight*/,
                         int w, int h, int nKeyIndex, const BYTE* pPalette, double dAngle, double dOpacity,
                         DWORD dwMatte) {
  if (pSource == nullptr || pPalette == nullptr) return;
  const PaletteWords palette(pPalette);
  const DWORD k = RotatedAlphaK(dOpacity);
  const DWORD m = MatteColour(dwMatte), threshold = MatteThreshold(dwMatte);
  const bool bMatte = HasMatte(dwMatte);
  const BYTE* pRegion = pSource + (size_t(nSourceY) * nSourcePitch + nSourceX) * 2;
  RotateNearest(pTarget, nX, nY, nTargetWidth, nTargetHeight, rcClip, w, h, dAngle, [&](DWORD& t, int x, int y) {
    const BYTE* sp = pRegion + (size_t(y) * nSourcePitch + x) * 2;
    const int nIndex = sp[0];
    const DWORD sa = sp[1], p = palette.aWord[nIndex], e = (sa * k) >> 8;
    t = bMatte ? RuleB(t, p, m, e, nIndex != nKeyIndex && sa >= threshold) : RuleA(t, p, e, nIndex != nKeyIndex && sa != 0);
  });
}

void BlitPal8Rotated(DWORD* pTarget, int nX, int nY, int nTargetWidth, int nTargetHeight, RECT rcClip,
                     const BYTE* pSource, int nSourceX, int nSourceY, int nSourcePitch, int /*nSourceHeight*/, int w,
                     int h, int nKeyIndex, const BYTE* pPalette, double dAngle, double dOpacity, DWORD dwMatte) {
  if (pSource == nullptr || pPalette == nullptr || !(dOpacity > 0.0)) return;
  const PaletteWords palette(pPalette);
  const DWORD k = OpacityByte(dOpacity);
  const DWORD m = MatteColour(dwMatte);
  const bool bFull = dOpacity >= 1.0, bMatte = HasMatte(dwMatte);
  const BYTE* pRegion = pSource + size_t(nSourceY) * nSourcePitch + nSourceX;
  RotateNearest(pTarget, nX, nY, nTargetWidth, nTargetHeight, rcClip, w, h, dAngle, [&](DWORD& t, int x, int y) {
    const int nIndex = pRegion[size_t(y) * nSourcePitch + x];
    if (nIndex == nKeyIndex) return;
    const DWORD p = palette.aWord[nIndex];
    t = bFull ? p : (BlendColour(p, bMatte ? m : t, k) | ALPHA_MASK);
  });
}

void InvertShape32(DWORD* pTarget, int nX, int nY, int nTargetWidth, int nTargetHeight, RECT rcClip,
                   const DWORD* pSource, int nSourceX, int nSourceY, int nSourcePitch, int /*nSourceHeight*/, int w,
                   int h, double dAngle, double dOpacity, DWORD /*dwMatte*/) {
  if (pSource == nullptr || dOpacity == 0.0) return;
  const DWORD* pRegion = pSource + size_t(nSourceY) * nSourcePitch + nSourceX;
  RotateNearest(pTarget, nX, nY, nTargetWidth, nTargetHeight, rcClip, w, h, dAngle, [&](DWORD& t, int x, int y) {
    if (AlphaOf(pRegion[size_t(y) * nSourcePitch + x]) != 0) t = RuleInvert(t);
  });
}

void InvertShapePal(DWORD* pTarget, int nX, int nY, int nTargetWidth, int nTargetHeight, RECT rcClip,
                    const BYTE* pSource, int nSourceX, int nSourceY, int nSourcePitch, int /*nSourceHeight*/, int w,
                    int h, int nKeyIndex, DWORD dwImageFlags, double dAngle, double /*dOpacity*/,
                    DWORD /*dwMatte*/) {
  if (pSource == nullptr) return;
  const size_t nUnit = (dwImageFlags & 0x8) ? 2 : 1;
  const BYTE* pRegion = pSource + (size_t(nSourceY) * nSourcePitch + nSourceX) * nUnit;
  RotateNearest(pTarget, nX, nY, nTargetWidth, nTargetHeight, rcClip, w, h, dAngle, [&](DWORD& t, int x, int y) {
    const BYTE* sp = pRegion + (size_t(y) * nSourcePitch + x) * nUnit;
    if (sp[0] == nKeyIndex || (nUnit == 2 && sp[1] == 0)) return;
    t = RuleInvert(t);
  });
}

void BlitSmoothRotated32(const RASTER_SURFACE& target, const RASTER_SURFACE& source, const RECT& rcClip, int nX,
                         int nY, int nSourceX, int nSourceY, int w, int h, double dAngle, double dOpacity,
                         DWORD /*dwMatte*/) {
  if (source.pBits == nullptr) return;
  const DWORD k = OpacityByte(dOpacity);
  auto fnPixelAt = [&](int x, int y) { return SampleNearestAt(source, nSourceX + x, nSourceY + y); };
  RotateSmooth(target, rcClip, nX, nY, w, h, dAngle, [&](DWORD& t, int ix, int iy, DWORD u, DWORD v) {
    t = BlendSample(t, SmoothSample(fnPixelAt, ix, iy, w, h, u, v), k);
  });
}

void BlitPalAlphaSmoothRotated(const RASTER_SURFACE& target, const RASTER_SURFACE& source, const RECT& rcClip, int nX,
                               int nY, int nSourceX, int nSourceY, int w, int h, double dAngle, double dOpacity,
                               DWORD /*dwMatte*/, const BYTE* pPalette) {
  if (source.pBits == nullptr || pPalette == nullptr) return;
  const PaletteWords palette(pPalette);
  const DWORD k = OpacityByte(dOpacity);
  const BYTE* pRegion = static_cast<const BYTE*>(source.pBits) + (size_t(nSourceY) * source.nWidth + nSourceX) * 2;
  auto fnPixelAt = [&](int x, int y) {
    const BYTE* sp = pRegion + (size_t(y) * source.nWidth + x) * 2;
    return (palette.aWord[sp[0]] & COLOUR_MASK) | (DWORD(sp[1]) << 24);
  };
  RotateSmooth(target, rcClip, nX, nY, w, h, dAngle, [&](DWORD& t, int ix, int iy, DWORD u, DWORD v) {
    t = BlendSample(t, SmoothSample(fnPixelAt, ix, iy, w, h, u, v), k);
  });
}

void BlitPal8SmoothRotated(const RASTER_SURFACE& target, const RASTER_SURFACE& source, const RECT& rcClip, int nX,
                           int nY, int nSourceX, int nSourceY, int w, int h, double dAngle, double dOpacity,
                           DWORD /*dwMatte*/, const BYTE* pPalette) {
  if (source.pBits == nullptr || pPalette == nullptr) return;
  const PaletteWords palette(pPalette);
  const DWORD k = OpacityByte(dOpacity);
  const BYTE* pRegion = static_cast<const BYTE*>(source.pBits) + size_t(nSourceY) * source.nWidth + nSourceX;
  auto fnPixelAt = [&](int x, int y) { return palette.aWord[pRegion[size_t(y) * source.nWidth + x]]; };
  RotateSmooth(target, rcClip, nX, nY, w, h, dAngle, [&](DWORD& t, int ix, int iy, DWORD u, DWORD v) {
    t = BlendSample(t, SmoothSample(fnPixelAt, ix, iy, w, h, u, v), k);
  });
}
