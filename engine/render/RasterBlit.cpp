// The unrotated blitters. Each clips its region once, then runs one row loop
// per row over restrict-qualified source and target rows; the per-pixel
// rules are branch-free so that the loops vectorise (this file is compiled
// at -O3).
#include "engine/render/RasterBlit.h"

#include "engine/render/RasterClip.h"
#include "engine/render/RasterPixel.h"
#include "engine/render/RasterRows.h"

#include <algorithm>
#include <cstring>

using namespace raster;

namespace {

// Runs fnRow(target row, source row, width) for every clipped row of the
// region placed at ptAt. nUnit is the source's bytes per pixel.
template <typename Source, typename RowFn>
void ForEachRow(const RASTER_SURFACE& target, POINT ptAt, const RECT& rcClip, const RASTER_SURFACE& source,
                const RASTER_RECT& region, int nUnit, RowFn fnRow) {
  // nUnit steps the source in elements of Source, so DWORD rows pass 1 although a pixel has four
  // bytes; BYTE rows pass 1 for an index, 2 for an index and alpha pair.
  DWORD* const pTarget = static_cast<DWORD*>(target.pBits);
  const Source* const pSource = static_cast<const Source*>(source.pBits);
  if (pTarget == nullptr || pSource == nullptr) return;
  const int nTargetWidth = target.nWidth, nSourcePitch = source.nWidth;
  UnrotatedSpan span{ptAt.x, ptAt.y, region.x, region.y, region.w, region.h};
  // The clip moves the source origin by as much as the target origin, so both row pointers start
  // at the same pixel. Only the target's bounds are tested here: the region itself must already
  // lie inside the source.
  if (!span.Clip(ClipToTarget(rcClip, nTargetWidth, target.nHeight))) return;
  DWORD* pRow = pTarget + size_t(span.y) * nTargetWidth + span.x;
  const Source* pSourceRow = pSource + (size_t(span.nSourceY) * nSourcePitch + span.nSourceX) * nUnit;
  // The first PREFETCH_ROWS rows are fetched up front; from then on each pass asks for the row
  // that far ahead, so a row is fetched once, and the test on span.h keeps the request inside the
  // drawn rows.
  for (int j = 0; j < std::min(PREFETCH_ROWS, span.h); ++j) PrefetchRow(pRow + size_t(j) * nTargetWidth, span.w);
  for (int j = 0; j < span.h; ++j) {
    if (j + PREFETCH_ROWS < span.h) PrefetchRow(pRow + size_t(PREFETCH_ROWS) * nTargetWidth, span.w);
    fnRow(pRow, pSourceRow, span.w);
    pRow += nTargetWidth;
    pSourceRow += size_t(nSourcePitch) * nUnit;
  }
}

// Opacity of the unrotated alpha-channel family: full at >= 1 or < 0 (and at
// exactly 0 with a matte), nothing at 0 without one, else partial. k = 256
// stands for full opacity: (S.A x 256) >> 8 is S.A itself.
bool AlphaFamilyOpacity(double dOpacity, DWORD dwMatte, DWORD* pK) {
  // *pK is written only when true is returned, so callers must leave at once on false. With k =
  // 128 a source alpha of 200 becomes (200 x 128) >> 8 = 100; with 256 it stays 200.
  if (dOpacity == 0.0 && !HasMatte(dwMatte)) return false;
  *pK = (dOpacity >= 1.0 || dOpacity <= 0.0) ? 256 : OpacityByte(dOpacity);
  return true;
}

}  // namespace

void BlitOpaque32(const RASTER_SURFACE& target, POINT ptAt, const RECT& rcClip, const RASTER_SURFACE& source,
                  const RASTER_RECT& region) {
  // The source words are copied bit for bit with memcpy, alpha byte included, so the two surfaces
  // must not share memory.
  DWORD* const pTarget = static_cast<DWORD*>(target.pBits);
  const DWORD* const pSource = static_cast<const DWORD*>(source.pBits);
  if (pTarget == nullptr || pSource == nullptr) return;
  const int nTargetWidth = target.nWidth, nSourcePitch = source.nWidth;
  UnrotatedSpan span{ptAt.x, ptAt.y, region.x, region.y, region.w, region.h};
  if (!span.Clip(ClipToTarget(rcClip, nTargetWidth, target.nHeight))) return;
  DWORD* pRow = pTarget + size_t(span.y) * nTargetWidth + span.x;
  const DWORD* pSourceRow = pSource + size_t(span.nSourceY) * nSourcePitch + span.nSourceX;
  // Whole rows on both sides (a background filling the back buffer) are one
  // block, which the C library copies at full bandwidth.
  if (span.w == nTargetWidth && span.w == nSourcePitch) {
    // A clipped width equal to both pitches means that span.x is 0 and, for a region inside its
    // source, span.nSourceX too, so the rows follow each other without gaps: 800 x 600 pixels go
    // as one block of 1,920,000 bytes.
    std::memcpy(pRow, pSourceRow, size_t(span.w) * size_t(span.h) * 4);
    return;
  }
  for (int j = 0; j < span.h; ++j, pRow += nTargetWidth, pSourceRow += nSourcePitch)
    std::memcpy(pRow, pSourceRow, size_t(span.w) * 4);
}

void BlitAlpha32(const RASTER_SURFACE& target, POINT ptAt, const RECT& rcClip, const RASTER_SURFACE& source,
                 const RASTER_RECT& region, double dOpacity, DWORD dwMatte) {
  DWORD k;
  if (!AlphaFamilyOpacity(dOpacity, dwMatte, &k)) return;
  const DWORD m = MatteColour(dwMatte), threshold = MatteThreshold(dwMatte);
  const bool bMatte = HasMatte(dwMatte);
  ForEachRow<DWORD>(target, ptAt, rcClip, source, region, 1,
                    [&](DWORD* t, const DWORD* s, int n) {
                      // The row rule is chosen once per row, not per pixel. The matte comes first
                      // because it applies at full opacity too; m and threshold matter only there.
                      if (bMatte) AlphaRowMatte(t, s, n, k, m, threshold);
                      else if (k == 256) AlphaRowFull(t, s, n);
                      else AlphaRowPartial(t, s, n, k);
                    });
}

void BlitAlpha32Masked(const RASTER_SURFACE& target, POINT ptAt, const RECT& rcClip, const RASTER_SURFACE& source,
                       const RASTER_RECT& region, double dOpacity, DWORD dwMatte) {
  DWORD k;
  if (!AlphaFamilyOpacity(dOpacity, dwMatte, &k)) return;
  const DWORD m = MatteColour(dwMatte), threshold = MatteThreshold(dwMatte);
  const bool bMatte = HasMatte(dwMatte);
  ForEachRow<DWORD>(target, ptAt, rcClip, source, region, 1,
                    [&](DWORD* t, const DWORD* s, int n) {
                      if (bMatte) MaskedMatteRow(t, s, n, k, m, threshold);
                      else MaskedRow(t, s, n, k);
                    });
}

void BlitKeyed32(const RASTER_SURFACE& target, POINT ptAt, const RECT& rcClip, const RASTER_SURFACE& source,
                 const RASTER_RECT& region, double dOpacity, DWORD dwMatte) {
  // Unlike in the alpha family, a negative opacity draws nothing here; the negated test also turns
  // away NaN, which compares false.
  if (!(dOpacity > 0.0)) return;
  const DWORD k = OpacityByte(dOpacity);
  const DWORD m = MatteColour(dwMatte), threshold = MatteThreshold(dwMatte);
  const bool bFull = dOpacity >= 1.0, bMatte = HasMatte(dwMatte);
  ForEachRow<DWORD>(target, ptAt, rcClip, source, region, 1,
                    [&](DWORD* t, const DWORD* s, int n) {
                      // Full opacity is tested before the matte, so an opaque keyed draw ignores
                      // the matte, and k counts only below 1.
                      if (bFull) KeyedRowFull(t, s, n);
                      else if (bMatte) KeyedRowMatte(t, s, n, k, m, threshold);
                      else KeyedRowPartial(t, s, n, k);
                    });
}

void BlitPalAlpha(const RASTER_SURFACE& target, POINT ptAt, const RECT& rcClip, const RASTER_SURFACE& source,
                  const RASTER_RECT& region, int nKeyIndex, const BYTE* pPalette, double dOpacity, DWORD dwMatte) {
  DWORD k;
  if (pPalette == nullptr || !AlphaFamilyOpacity(dOpacity, dwMatte, &k)) return;
  const PaletteWords palette(pPalette);
  const DWORD m = MatteColour(dwMatte), threshold = MatteThreshold(dwMatte);
  const bool bMatte = HasMatte(dwMatte);
  ForEachRow<BYTE>(target, ptAt, rcClip, source, region, 2,
                   [&](DWORD* __restrict t, const BYTE* __restrict s, int n) {
                     for (int i = 0; i < n; ++i) {
                       // A pixel is an index byte, then an alpha byte. The key index is
                       // transparent whatever its alpha; a key of 256 matches no byte and so turns
                       // the test off.
                       const int nIndex = s[2 * i];
                       const DWORD sa = s[2 * i + 1], p = palette.aWord[nIndex], e = (sa * k) >> 8;
                       // The threshold is held against the pixel's own alpha, not the scaled e, so
                       // a fading image keeps its shape: with sa = 200 and k = 128, e is 100 but
                       // the test still sees 200.
                       if (bMatte) t[i] = RuleB(t[i], p, m, e, nIndex != nKeyIndex && sa >= threshold);
                       else t[i] = RuleA(t[i], p, e, nIndex != nKeyIndex && sa != 0);
                     }
                   });
}

void BlitPalAlphaMasked(const RASTER_SURFACE& target, POINT ptAt, const RECT& rcClip, const RASTER_SURFACE& source,
                        const RASTER_RECT& region, int nKeyIndex, const BYTE* pPalette, double dOpacity,
                        DWORD dwMatte) {
  DWORD k;
  if (pPalette == nullptr || !AlphaFamilyOpacity(dOpacity, dwMatte, &k)) return;
  const PaletteWords palette(pPalette);
  const DWORD m = MatteColour(dwMatte), threshold = MatteThreshold(dwMatte);
  const bool bMatte = HasMatte(dwMatte);
  ForEachRow<BYTE>(target, ptAt, rcClip, source, region, 2,
                   [&](DWORD* __restrict t, const BYTE* __restrict s, int n) {
                     for (int i = 0; i < n; ++i) {
                       const int nIndex = s[2 * i];
                       const DWORD sa = s[2 * i + 1], p = palette.aWord[nIndex], e = (sa * k) >> 8;
                       // The key, alpha and threshold tests are those of BlitPalAlpha; only the
                       // rules that combine the pixel with the target differ.
                       if (bMatte) t[i] = RuleMaskedMatte(t[i], p, m, e, nIndex != nKeyIndex && sa >= threshold);
                       else t[i] = RuleMasked(t[i], p, e, nIndex != nKeyIndex && sa != 0);
                     }
                   });
}

void BlitPal8(const RASTER_SURFACE& target, POINT ptAt, const RECT& rcClip, const RASTER_SURFACE& source,
              const RASTER_RECT& region, int nKeyIndex, const BYTE* pPalette, double dOpacity, DWORD dwMatte) {
  if (pPalette == nullptr || !(dOpacity > 0.0)) return;
  const PaletteWords palette(pPalette);
  const DWORD k = OpacityByte(dOpacity);
  const DWORD m = MatteColour(dwMatte);
  const bool bFull = dOpacity >= 1.0, bMatte = HasMatte(dwMatte);
  ForEachRow<BYTE>(target, ptAt, rcClip, source, region, 1,
                   [&](DWORD* __restrict t, const BYTE* __restrict s, int n) {
                     for (int i = 0; i < n; ++i) {
                       const DWORD p = palette.aWord[s[i]];
                       // Below full opacity the palette colour is blended with the matte when
                       // there is one, and the target's old pixel then plays no part; ALPHA_MASK
                       // is set after the blend, whatever alpha that left.
                       const DWORD drawn = bFull ? p : (BlendColour(p, bMatte ? m : t[i], k) | ALPHA_MASK);
                       // Key pixels get their old value written back, so the loop stores to every
                       // pixel and needs no branch.
                       t[i] = s[i] != nKeyIndex ? drawn : t[i];
                     }
                   });
}
