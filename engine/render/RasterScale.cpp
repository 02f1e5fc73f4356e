#include "engine/render/RasterScale.h"

#include <smmintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

template <typename T>
T* AllocateCleared(int nWidth, int nHeight, size_t nUnit) {
  return static_cast<T*>(std::calloc(size_t(nWidth) * size_t(nHeight) * nUnit + 1, 1));
}

// A result buffer whose every pixel the scaler writes: clearing it first
// would only cost a pass over memory that nobody can observe.
template <typename T>
T* AllocateForWriting(int nWidth, int nHeight, size_t nUnit, bool bWritesAll) {
  if (!bWritesAll) return AllocateCleared<T>(nWidth, nHeight, nUnit);
  return static_cast<T*>(std::malloc(size_t(nWidth) * size_t(nHeight) * nUnit + 1));
}

// A region of exactly the target size is copied row by row.
void CopyRegion(BYTE* pTarget, const BYTE* pSource, size_t nSourcePitchBytes, size_t nRowBytes, int nRows) {
  for (int y = 0; y < nRows; ++y) std::memcpy(pTarget + size_t(y) * nRowBytes, pSource + size_t(y) * nSourcePitchBytes, nRowBytes);
}

// Corner-aligned step in 10-bit (nShift 10) or 16.16 (nShift 16) fixed point.
int CornerStep(int nRegion, int nTarget, int nShift) {
  if (nRegion <= 1 || nTarget <= 1) return 0;
  return static_cast<int>((int64_t(nRegion - 1) << nShift) / (nTarget - 1));
}

// The bilinear sum of one channel, sum of c x w over the four neighbours
// with weights adding up to 256, is taken as two multiply-adds of byte
// pairs: (c00, c10) with (w00, w10) and (c01, c11) with (w01, w11). The
// pixels are moved to signed bytes c - 128 and the weights stay unsigned;
// each pair's weights add up to at most 256, so neither multiply-add
// saturates, and the sum of c - 128 times the weights, between -32768 and
// 32512, is the true sum less 128 x 256. That needs every weight below 256:
// w00 reaches 256 only when both fractions are 0, and rows whose fraction
// is 0 take the plain loop instead.

// One source row's neighbour pairs (c(x), c(x + 1)) for a run of target
// columns, channels interleaved (B, B', G, G', R, R', A, A') and moved to
// signed bytes; eight bytes per column.
void GatherPairs(const DWORD* pRow, const uint32_t* pColumns, size_t n, uint64_t* pPairs) {
  const __m128i kInterleave = _mm_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
  const __m128i kBias = _mm_set1_epi8(char(0x80));
  size_t i = 0;
  for (; i + 2 <= n; i += 2) {
    const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pRow + pColumns[i]));
    const __m128i both = _mm_castpd_si128(
        _mm_loadh_pd(_mm_castsi128_pd(low), reinterpret_cast<const double*>(pRow + pColumns[i + 1])));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pPairs + i),
                     _mm_xor_si128(_mm_shuffle_epi8(both, kInterleave), kBias));
  }
  if (i < n) {
    const __m128i one = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pRow + pColumns[i]));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(pPairs + i), _mm_xor_si128(_mm_shuffle_epi8(one, kInterleave), kBias));
  }
}

// The weights of one target row as byte pairs, (w00, w10) in pTop and
// (w01, w11) in pBottom, from the columns' fractions u (pU, and 256 - u in
// pRest) and the row's fraction v, 1 to 255. n is a multiple of 8.
void RowWeights(const uint16_t* pU, const uint16_t* pRest, size_t n, DWORD v, uint16_t* pTop, uint16_t* pBottom) {
  const __m128i vv = _mm_set1_epi16(short(v));
  for (size_t i = 0; i < n; i += 8) {
    const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pU + i));
    const __m128i rest = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pRest + i));
    const __m128i w11 = _mm_srli_epi16(_mm_mullo_epi16(u, vv), 8);
    const __m128i w01 = _mm_sub_epi16(vv, w11), w10 = _mm_sub_epi16(u, w11);
    const __m128i w00 = _mm_sub_epi16(rest, w01);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pTop + i), _mm_or_si128(w00, _mm_slli_epi16(w10, 8)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pBottom + i), _mm_or_si128(w01, _mm_slli_epi16(w11, 8)));
  }
}

// Four target pixels per step from the two rows' pairs and the weights; the
// last n % 4 are left to the caller.
size_t BlendPairs(const uint64_t* pPairs0, const uint64_t* pPairs1, const uint16_t* pTop, const uint16_t* pBottom,
                  size_t n, DWORD* pOut) {
  const __m128i kSpreadFirst = _mm_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 3, 2, 3);
  const __m128i kSpreadSecond = _mm_setr_epi8(4, 5, 4, 5, 4, 5, 4, 5, 6, 7, 6, 7, 6, 7, 6, 7);
  const __m128i kBias = _mm_set1_epi8(char(0x80));
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i top = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pTop + i));
    const __m128i bottom = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pBottom + i));
    const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pPairs0 + i));
    const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pPairs0 + i + 2));
    const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pPairs1 + i));
    const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pPairs1 + i + 2));
    const __m128i a = _mm_add_epi16(_mm_maddubs_epi16(_mm_shuffle_epi8(top, kSpreadFirst), a0),
                                    _mm_maddubs_epi16(_mm_shuffle_epi8(bottom, kSpreadFirst), a1));
    const __m128i b = _mm_add_epi16(_mm_maddubs_epi16(_mm_shuffle_epi8(top, kSpreadSecond), b0),
                                    _mm_maddubs_epi16(_mm_shuffle_epi8(bottom, kSpreadSecond), b1));
    // (sum + 128 x 256) >> 8 is (sum >> 8) + 128: a signed byte, then
    // moved back by the bias.
    const __m128i packed = _mm_packs_epi16(_mm_srai_epi16(a, 8), _mm_srai_epi16(b, 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pOut + i), _mm_xor_si128(packed, kBias));
  }
  return i;
}

}  // namespace

DWORD* ScaleImage32(const DWORD* pSource, int nSourcePitch, int /*nSourceHeight*/, int nRegionX, int nRegionY,
                    int nRegionWidth, int nRegionHeight, int nTargetWidth, int nTargetHeight) {
  if (nTargetWidth <= 0 || nTargetHeight <= 0) return nullptr;
  DWORD* pTarget = AllocateForWriting<DWORD>(nTargetWidth, nTargetHeight, 4, nRegionWidth > 0 && nRegionHeight > 0);
  if (pTarget == nullptr) return nullptr;
  const DWORD* pRegion = pSource + size_t(nRegionY) * nSourcePitch + nRegionX;
  if (nRegionWidth == nTargetWidth && nRegionHeight == nTargetHeight) {
    CopyRegion(reinterpret_cast<BYTE*>(pTarget), reinterpret_cast<const BYTE*>(pRegion), size_t(nSourcePitch) * 4,
               size_t(nTargetWidth) * 4, nTargetHeight);
    return pTarget;
  }
  if (nRegionWidth <= 0 || nRegionHeight <= 0) return pTarget;
  const uint32_t nStepX = static_cast<uint32_t>(CornerStep(nRegionWidth, nTargetWidth, 10));
  const uint32_t nStepY = static_cast<uint32_t>(CornerStep(nRegionHeight, nTargetHeight, 10));
  std::vector<uint32_t> columns(static_cast<size_t>(nTargetWidth));
  for (int i = 0; i < nTargetWidth; ++i)
    columns[i] = std::min<uint32_t>((uint32_t(i) * nStepX + 512) >> 10, uint32_t(nRegionWidth - 1));
  for (int j = 0; j < nTargetHeight; ++j) {
    const uint32_t sy = std::min<uint32_t>((uint32_t(j) * nStepY + 512) >> 10, uint32_t(nRegionHeight - 1));
    const DWORD* pRow = pRegion + size_t(sy) * nSourcePitch;
    DWORD* pOut = pTarget + size_t(j) * nTargetWidth;
    for (int i = 0; i < nTargetWidth; ++i) pOut[i] = pRow[columns[i]];
  }
  return pTarget;
}

BYTE* ScalePalImage(const BYTE* pSource, int nSourcePitch, int /*nSourceHeight*/, int nRegionX, int nRegionY,
                    int nRegionWidth, int nRegionHeight, int nTargetWidth, int nTargetHeight, DWORD dwImageFlags) {
  if (nTargetWidth <= 0 || nTargetHeight <= 0) return nullptr;
  const size_t nUnit = (dwImageFlags & 0x8) ? 2 : 1;
  BYTE* pTarget = AllocateForWriting<BYTE>(nTargetWidth, nTargetHeight, nUnit, nRegionWidth > 0 && nRegionHeight > 0);
  if (pTarget == nullptr || nRegionWidth <= 0 || nRegionHeight <= 0) return pTarget;
  const uint32_t nStepX = static_cast<uint32_t>((int64_t(nRegionWidth) << 10) / nTargetWidth);
  const uint32_t nStepY = static_cast<uint32_t>((int64_t(nRegionHeight) << 10) / nTargetHeight);
  for (int j = 0; j < nTargetHeight; ++j) {
    const uint32_t sy = std::min<uint32_t>((uint32_t(j) * nStepY) >> 10, uint32_t(nRegionHeight - 1));
    const BYTE* pRow = pSource + ((size_t(nRegionY) + sy) * size_t(nSourcePitch) + size_t(nRegionX)) * nUnit;
    BYTE* pOut = pTarget + size_t(j) * size_t(nTargetWidth) * nUnit;
    for (int i = 0; i < nTargetWidth; ++i) {
      const uint32_t sx = std::min<uint32_t>((uint32_t(i) * nStepX) >> 10, uint32_t(nRegionWidth - 1));
      std::memcpy(pOut + size_t(i) * nUnit, pRow + size_t(sx) * nUnit, nUnit);
    }
  }
  return pTarget;
}

DWORD* ScaleImage32Smooth(const RASTER_SURFACE& source, int nRegionX, int nRegionY, int nRegionWidth,
                          int nRegionHeight, int nTargetWidth, int nTargetHeight) {
  if (nTargetWidth <= 0 || nTargetHeight <= 0) return nullptr;
  DWORD* pTarget = AllocateForWriting<DWORD>(nTargetWidth, nTargetHeight, 4, nRegionWidth > 0 && nRegionHeight > 0);
  if (pTarget == nullptr) return nullptr;
  const DWORD* pBits = static_cast<const DWORD*>(source.pBits);
  const size_t nPitch = size_t(source.nWidth);
  if (nRegionWidth == nTargetWidth && nRegionHeight == nTargetHeight) {
    CopyRegion(reinterpret_cast<BYTE*>(pTarget), reinterpret_cast<const BYTE*>(pBits + nRegionY * nPitch + nRegionX),
               nPitch * 4, size_t(nTargetWidth) * 4, nTargetHeight);
    return pTarget;
  }
  if (nRegionWidth <= 0 || nRegionHeight <= 0) return pTarget;
  const int nStepX = CornerStep(nRegionWidth, nTargetWidth, 16);
  const int nStepY = CornerStep(nRegionHeight, nTargetHeight, 16);

  // Per column: the source column and the 8-bit fraction; the columns whose
  // source is the region's first or last one take nearest samples, and as
  // the columns grow monotonically those form the two ends of a row.
  std::vector<uint32_t> columns(static_cast<size_t>(nTargetWidth)), fractions(static_cast<size_t>(nTargetWidth));
  int nFirstInner = nTargetWidth, nEndInner = nTargetWidth;
  for (int i = 0; i < nTargetWidth; ++i) {
    const int fx = i * nStepX;
    const int ix = std::clamp(fx >> 16, 0, nRegionWidth - 1);
    columns[i] = uint32_t(nRegionX + ix);
    fractions[i] = uint32_t(fx >> 8) & 0xff;
    const bool bInner = ix != 0 && ix != nRegionWidth - 1;
    if (bInner && nFirstInner == nTargetWidth) nFirstInner = i;
    if (!bInner && nFirstInner != nTargetWidth && nEndInner == nTargetWidth) nEndInner = i;
  }

  // Interior rows: each source row's neighbour pairs are gathered once for
  // all inner columns and kept while the rows that read them last (several
  // target rows share two source rows when scaling up).
  const size_t nInner = size_t(nEndInner - nFirstInner), nPadded = (nInner + 7) & ~size_t(7);
  const uint32_t* pColumns = columns.data() + nFirstInner;
  std::vector<uint16_t> u(nPadded), rest(nPadded), top(nPadded), bottom(nPadded);
  for (size_t i = 0; i < nInner; ++i) u[i] = uint16_t(fractions[nFirstInner + i]), rest[i] = uint16_t(256 - u[i]);
  struct GatheredRow {
    int nRow = -1;
    std::vector<uint64_t> pairs;
  } gathered[2];
  for (GatheredRow& g : gathered) g.pairs.resize(nInner);
  auto PairsOf = [&](int nRow, const GatheredRow* pKeep) -> const uint64_t* {
    for (const GatheredRow& g : gathered)
      if (g.nRow == nRow) return g.pairs.data();
    GatheredRow& g = &gathered[0] == pKeep ? gathered[1] : gathered[0];
    GatherPairs(pBits + size_t(nRegionY + nRow) * nPitch, pColumns, nInner, g.pairs.data());
    g.nRow = nRow;
    return g.pairs.data();
  };
  for (int j = 0; j < nTargetHeight; ++j) {
    const int fy = j * nStepY;
    const int iy = std::clamp(fy >> 16, 0, nRegionHeight - 1);
    const DWORD* pRow0 = pBits + size_t(nRegionY + iy) * nPitch;
    DWORD* pOut = pTarget + size_t(j) * nTargetWidth;
    if (iy == 0 || iy == nRegionHeight - 1 || nInner == 0) {
      RASTER_SURFACE whole = source;
      for (int i = 0; i < nTargetWidth; ++i)
        SampleNearest(whole, i * nStepX + nRegionX * 65536, fy + nRegionY * 65536, &pOut[i]);
      continue;
    }
    for (int i = 0; i < nFirstInner; ++i) pOut[i] = pRow0[columns[i]];
    for (int i = nEndInner; i < nTargetWidth; ++i) pOut[i] = pRow0[columns[i]];
    const DWORD* pRow1 = pRow0 + nPitch;
    const DWORD v = uint32_t(fy >> 8) & 0xff;
    DWORD* pInnerOut = pOut + nFirstInner;
    size_t nDone = 0;
    if (v != 0) {
      const uint64_t* pPairs0 = PairsOf(iy, nullptr);
      const GatheredRow* pKeep = gathered[0].nRow == iy ? &gathered[0] : &gathered[1];
      const uint64_t* pPairs1 = PairsOf(iy + 1, pKeep);
      RowWeights(u.data(), rest.data(), nPadded, v, top.data(), bottom.data());
      nDone = BlendPairs(pPairs0, pPairs1, top.data(), bottom.data(), nInner, pInnerOut);
    }
    for (size_t i = nDone; i < nInner; ++i) {
      const uint32_t x = pColumns[i];
      pInnerOut[i] = BilinearBlend(pRow0[x], pRow0[x + 1], pRow1[x], pRow1[x + 1], u[i], v);
    }
  }
  return pTarget;
}

void SampleBilinear(const RASTER_SURFACE& surface, int x, int y, DWORD* pOut) {
  const BYTE* pBits = static_cast<const BYTE*>(surface.pBits);
  const size_t nStep = size_t(surface.nBytesPerPixel);
  const size_t nRow = size_t(surface.nWidth) * nStep;
  const BYTE* p00 = pBits + size_t(y >> 16) * nRow + size_t(x >> 16) * nStep;
  DWORD c00, c10, c01, c11;
  std::memcpy(&c00, p00, 4);
  std::memcpy(&c10, p00 + nStep, 4);
  std::memcpy(&c01, p00 + nRow, 4);
  std::memcpy(&c11, p00 + nRow + nStep, 4);
  *pOut = BilinearBlend(c00, c10, c01, c11, DWORD(x >> 8) & 0xff, DWORD(y >> 8) & 0xff);
}

DWORD SampleNearestAt(const RASTER_SURFACE& surface, int x, int y) {
  bool bOutside = false;
  if (x < 0) x = 0, bOutside = true;
  if (x >= surface.nWidth) x = surface.nWidth - 1, bOutside = true;
  if (y < 0) y = 0, bOutside = true;
  if (y >= surface.nHeight) y = surface.nHeight - 1, bOutside = true;
  DWORD pixel;
  std::memcpy(&pixel,
              static_cast<const BYTE*>(surface.pBits) + (size_t(y) * surface.nWidth + size_t(x)) * surface.nBytesPerPixel,
              4);
  return bOutside ? pixel & 0x00ffffff : pixel;
}

void SampleNearest(const RASTER_SURFACE& surface, int x, int y, DWORD* pOut) {
  *pOut = SampleNearestAt(surface, x >> 16, y >> 16);
}
