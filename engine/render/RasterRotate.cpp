// The rotating blitters: nearest-pixel rotation (10-bit cosine and sine),
// the invert blitters built on it, and smooth rotation (16.16 positions and
// a bilinear sample). Both map every pixel of the 2r x 2r square back into
// the region (inverse mapping), so the turned image has no holes; target
// pixels outside the square are never touched.
//
// The source point moves linearly along a square row, so the columns whose
// point lies in the region form one run that is worked out per row instead
// of testing every pixel of the square; the pixels drawn, and how, are the
// same. Within a run the source pixels are gathered first and the rules then
// run over them as straight loops that the compiler vectorises (-O3).
#include "engine/render/RasterBlit.h"

#include "engine/render/RasterClip.h"
#include "engine/render/RasterPixel.h"
#include "engine/render/RasterRows.h"
#include "engine/render/RasterScale.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>

using namespace raster;

namespace {

// Pixels gathered per pass before a row rule runs over them: a few
// kilobytes on the stack, enough for most rows in one pass.
constexpr int GATHER_CHUNK = 256;

// floor(n / d) for d > 0.
int64_t FloorDiv(int64_t n, int64_t d) { return n >= 0 ? n / d : -((-n + d - 1) / d); }

// One source coordinate along a square row: start + i x step at column i,
// inside the region while lo <= it < hi.
struct Axis {
  int64_t start, step, lo, hi;

  // Narrows the columns [*pFirst, *pEnd) to those where the coordinate is
  // inside. The coordinate is linear in i, so they form one interval.
  void Narrow(int64_t* pFirst, int64_t* pEnd) const {
    int64_t first, end;
    if (step > 0) {
      first = -FloorDiv(start - lo, step);
      end = -FloorDiv(start - hi, step);
    } else if (step < 0) {
      first = FloorDiv(start - hi, -step) + 1;
      end = FloorDiv(start - lo, -step) + 1;
    } else {
      const bool bInside = start >= lo && start < hi;
      first = bInside ? *pFirst : *pEnd;
      end = *pEnd;
    }
    *pFirst = std::max(*pFirst, first);
    *pEnd = std::min(*pEnd, end);
  }
};

// The square of side 2r at ptAt on the target, clipped. For every row with
// a visible part, fnRow(dy, first column, end column, target row, x) is
// called with the square's columns of that row that lie in the clip, the
// target row and the square's x; dy = r - j grows upward.
template <typename RowFn>
void ForEachSquareRow(const RASTER_SURFACE& target, POINT ptAt, const RECT& rcClip, int r, RowFn fnRow) {
  DWORD* const pTarget = static_cast<DWORD*>(target.pBits);
  const int nX = ptAt.x, nY = ptAt.y, nTargetWidth = target.nWidth;
  const RECT clip = ClipToTarget(rcClip, nTargetWidth, target.nHeight);
  const int64_t nFirstColumn = std::max<int64_t>(0, int64_t(clip.left) - nX);
  const int64_t nEndColumn = std::min<int64_t>(2 * r, int64_t(clip.right) - nX);
  const int64_t nFirstRow = std::max<int64_t>(0, int64_t(clip.top) - nY);
  const int64_t nEndRow = std::min<int64_t>(2 * r, int64_t(clip.bottom) - nY);
  if (nFirstColumn >= nEndColumn) return;
  const auto Prefetch = [&](int64_t j) {
    PrefetchRow(pTarget + size_t(nY + j) * nTargetWidth + (nX + nFirstColumn), int(nEndColumn - nFirstColumn));
  };
  for (int64_t j = nFirstRow; j < std::min(nFirstRow + PREFETCH_ROWS, nEndRow); ++j) Prefetch(j);
  for (int64_t j = nFirstRow; j < nEndRow; ++j) {
    if (j + PREFETCH_ROWS < nEndRow) Prefetch(j + PREFETCH_ROWS);
    fnRow(r - j, nFirstColumn, nEndColumn, pTarget + size_t(nY + j) * nTargetWidth, nX);
  }
}

// The nearest rotation's mapping of one square row: at column i of the
// span, a and b have stepped i times; the region column is cxs + (a >> 10)
// and the region row cys - (b >> 10), the shifts rounding toward minus
// infinity.
struct NearestStep {
  int64_t c, s;
  int cxs, cys;
  int Column(int64_t a) const { return cxs + int(a >> 10); }
  int Row(int64_t b) const { return cys - int(b >> 10); }
};

// Calls fnSpan(target pixels, count, step, a, b) for the run of every
// square row whose source point lies in the w x h region and whose target
// lies in the clip: the columns are found per row from the linear mapping
// instead of testing each pixel of the square.
template <typename SpanFn>
void RotateNearest(const RASTER_SURFACE& target, POINT ptAt, const RECT& rcClip, int w, int h, double dAngle,
                   SpanFn fnSpan) {
  if (target.pBits == nullptr) return;
  const int r = RotationRadius(w, h);
  if (r == 0) return;
  int c, s;
  RotationCosSin(dAngle, 1024, &c, &s);
  const NearestStep step{c, s, (w + 1) / 2, (h + 1) / 2};
  ForEachSquareRow(target, ptAt, rcClip, r, [&](int64_t dy, int64_t nFirst, int64_t nEnd, DWORD* pRow, int nRowX) {
    // u = (dx c + dy s) >> 10 and v = (dy c - dx s) >> 10 with dx = i - r.
    const Axis u{dy * s - int64_t(r) * c, c, -int64_t(step.cxs) * 1024, int64_t(w - step.cxs) * 1024};
    const Axis v{dy * c + int64_t(r) * s, -s, int64_t(step.cys - h + 1) * 1024, int64_t(step.cys + 1) * 1024};
    u.Narrow(&nFirst, &nEnd);
    v.Narrow(&nFirst, &nEnd);
    if (nFirst >= nEnd) return;
    fnSpan(pRow + (nRowX + nFirst), int(nEnd - nFirst), step, u.start + nFirst * c, v.start - nFirst * s);
  });
}

// A span function that calls fnPixel(target pixel, region column, region
// row) for each pixel of the span.
template <typename PixelFn>
auto EachNearestPixel(PixelFn fnPixel) {
  return [fnPixel](DWORD* pTarget, int n, const NearestStep& step, int64_t a, int64_t b) {
    for (int i = 0; i < n; ++i, a += step.c, b -= step.s) fnPixel(pTarget[i], step.Column(a), step.Row(b));
  };
}

// A span function that gathers the span's 32-bit source pixels into a row
// and hands it to fnRow(target pixels, source pixels, count): the row rules
// then run as the vectorised loops of the unrotated blitters. For regions
// below 32768 pixels a side whose pixels are addressable in 31 bits, a and b
// (which stay within 1024 times the region's size inside a span) and the
// addresses are first worked out in 32-bit lanes, a loop that vectorises.
template <typename RowFn>
auto GatheredNearestRow(const DWORD* pRegion, int nPitch, int w, int h, RowFn fnRow) {
  const bool bLanes = w < 32768 && h < 32768 && int64_t(nPitch) * h < INT32_MAX;
  return [=](DWORD* pTarget, int n, const NearestStep& step, int64_t a, int64_t b) {
    DWORD aRow[GATHER_CHUNK];
    uint32_t aIndex[GATHER_CHUNK];
    for (int nDone = 0; nDone < n; nDone += GATHER_CHUNK) {
      const int nCount = std::min(GATHER_CHUNK, n - nDone);
      if (bLanes) {
        const uint32_t a0 = uint32_t(a + nDone * step.c), b0 = uint32_t(b - nDone * step.s);
        const uint32_t c = uint32_t(step.c), s = uint32_t(step.s);
        for (int i = 0; i < nCount; ++i) {
          const int32_t nColumn = step.cxs + (int32_t(a0 + uint32_t(i) * c) >> 10);
          const int32_t nRow = step.cys - (int32_t(b0 - uint32_t(i) * s) >> 10);
          aIndex[i] = uint32_t(nRow) * uint32_t(nPitch) + uint32_t(nColumn);
        }
        for (int i = 0; i < nCount; ++i) aRow[i] = pRegion[aIndex[i]];
      } else {
        int64_t x = a + nDone * step.c, y = b - nDone * step.s;
        for (int i = 0; i < nCount; ++i, x += step.c, y -= step.s)
          aRow[i] = pRegion[size_t(step.Row(y)) * nPitch + step.Column(x)];
      }
      fnRow(pTarget + nDone, aRow, nCount);
    }
  };
}

// Calls fnSpan(target pixels, count, fx, fy, c, s) for the run of every
// square row of the smooth rotation that falls in the region and the clip;
// fx and fy are the 16.16 source position of the run's first pixel inside
// the region, and step by c and s per pixel.
template <typename SpanFn>
void RotateSmooth(const RASTER_SURFACE& target, POINT ptAt, const RECT& rcClip, int w, int h, double dAngle,
                  SpanFn fnSpan) {
  if (target.pBits == nullptr) return;
  const int r = RotationRadius(w, h);
  if (r == 0) return;
  int c, s;
  RotationCosSin(dAngle, 65536, &c, &s);
  const int64_t fcx = int64_t(w + 1) * 32768, fcy = int64_t(h + 1) * 32768;
  ForEachSquareRow(target, ptAt, rcClip, r, [&](int64_t dy, int64_t nFirst, int64_t nEnd, DWORD* pRow, int nRowX) {
    // fx = fcx + dx c + dy s and fy = fcy - (dy c - dx s) with dx = i - r.
    const Axis fx{fcx + dy * s - int64_t(r) * c, c, 0, int64_t(w) << 16};
    const Axis fy{fcy - dy * c - int64_t(r) * s, s, 0, int64_t(h) << 16};
    fx.Narrow(&nFirst, &nEnd);
    fy.Narrow(&nFirst, &nEnd);
    if (nFirst >= nEnd) return;
    fnSpan(pRow + (nRowX + nFirst), int(nEnd - nFirst), fx.start + nFirst * c, fy.start + nFirst * s, c, s);
  });
}

// The smooth sample of a region through fnPixelAt(column, row) -> pixel:
// nearest on the region's outermost rows and columns, bilinear inside.
template <typename PixelAt>
DWORD SmoothSample(PixelAt fnPixelAt, int ix, int iy, int w, int h, DWORD u, DWORD v) {
  if (ix == 0 || ix == w - 1 || iy == 0 || iy == h - 1) return fnPixelAt(ix, iy);
  return BilinearBlend(fnPixelAt(ix, iy), fnPixelAt(ix + 1, iy), fnPixelAt(ix, iy + 1), fnPixelAt(ix + 1, iy + 1), u,
                       v);
}

// The smooth rotation of a region read through fnPixelAt, one pixel at a
// time; every sample is blended onto the target with rule D.
template <typename PixelAt>
void RotateSmoothEachPixel(const RASTER_SURFACE& target, POINT ptAt, const RECT& rcClip, int w, int h, double dAngle,
                           DWORD k, PixelAt fnPixelAt) {
  RotateSmooth(target, ptAt, rcClip, w, h, dAngle,
               [&](DWORD* pTarget, int n, int64_t fx, int64_t fy, int64_t c, int64_t s) {
                 for (int i = 0; i < n; ++i, fx += c, fy += s) {
                   const DWORD q = SmoothSample(fnPixelAt, int(fx >> 16), int(fy >> 16), w, h, DWORD(fx >> 8) & 0xff,
                                                DWORD(fy >> 8) & 0xff);
                   pTarget[i] = BlendSample(pTarget[i], q, k);
                 }
               });
}

// The bilinear blend of four pixels' four corners in 16-bit lanes, two
// pixels per register: every channel's c00 w00 + c10 w10 + c01 w01 + c11 w11
// is at most 255 x 256, so it fits a 16-bit lane and >> 8 gives exactly what
// BilinearBlend gives.
inline __m128i BilinearFour(__m128i c00, __m128i c10, __m128i c01, __m128i c11, __m128i u, __m128i v) {
  const __m128i kZero = _mm_setzero_si128();
  // u x v < 65536: the low 16-bit multiply of the 32-bit lanes is exact.
  const __m128i w11 = _mm_srli_epi32(_mm_mullo_epi16(u, v), 8);
  const __m128i w10 = _mm_sub_epi32(u, w11), w01 = _mm_sub_epi32(v, w11);
  const __m128i w00 = _mm_sub_epi32(_mm_set1_epi32(256), _mm_add_epi32(_mm_add_epi32(w10, w01), w11));
  // Each pixel's weight into the four 16-bit lanes of its channels.
  const __m128i kSpreadLow = _mm_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5);
  const __m128i kSpreadHigh = _mm_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13);
  const auto Half = [&](auto bHigh, const __m128i& spread) {
    const auto Widen = [&](__m128i c) {
      return decltype(bHigh)::value ? _mm_unpackhi_epi8(c, kZero) : _mm_unpacklo_epi8(c, kZero);
    };
    __m128i sum = _mm_mullo_epi16(Widen(c00), _mm_shuffle_epi8(w00, spread));
    sum = _mm_add_epi16(sum, _mm_mullo_epi16(Widen(c10), _mm_shuffle_epi8(w10, spread)));
    sum = _mm_add_epi16(sum, _mm_mullo_epi16(Widen(c01), _mm_shuffle_epi8(w01, spread)));
    sum = _mm_add_epi16(sum, _mm_mullo_epi16(Widen(c11), _mm_shuffle_epi8(w11, spread)));
    return _mm_srli_epi16(sum, 8);
  };
  return _mm_packus_epi16(Half(std::false_type{}, kSpreadLow), Half(std::true_type{}, kSpreadHigh));
}

// The bilinear samples of a row of gathered neighbours, four at a time.
void BilinearRow(DWORD* __restrict q, const DWORD* __restrict c00, const DWORD* __restrict c10,
                 const DWORD* __restrict c01, const DWORD* __restrict c11, const DWORD* __restrict u,
                 const DWORD* __restrict v, int n) {
  auto Load = [](const DWORD* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
  int i = 0;
  for (; i + 4 <= n; i += 4)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(q + i), BilinearFour(Load(c00 + i), Load(c10 + i), Load(c01 + i),
                                                                   Load(c11 + i), Load(u + i), Load(v + i)));
  for (; i < n; ++i) q[i] = BilinearBlend(c00[i], c10[i], c01[i], c11[i], u[i], v[i]);
}

// Rule D along a row of samples, four pixels at a time: a sample onto a
// transparent target keeps its colour.
void BlendSampleRow(DWORD* __restrict t, const DWORD* __restrict q, int n, DWORD k) {
  const __m128i kAlpha = _mm_set1_epi32(int(ALPHA_MASK)), kZero = _mm_setzero_si128();
  const __m128i kOpacity = _mm_set1_epi32(int(k));
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i qp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + i));
    const __m128i tp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
    // a = (k x Q.A) >> 8 on byte 3 (k x Q.A < 65536).
    const __m128i a = _mm_slli_epi32(_mm_srli_epi32(_mm_mullo_epi16(_mm_srli_epi32(qp, 24), kOpacity), 8), 24);
    const __m128i alpha = _mm_max_epu8(a, _mm_xor_si128(a, kAlpha));  // max(a, 255 - a)
    const __m128i blended = _mm_or_si128(_mm_andnot_si128(kAlpha, BlendFour(qp, tp, a)), alpha);
    const __m128i taken = _mm_or_si128(_mm_andnot_si128(kAlpha, qp), a);
    const __m128i targetClear = _mm_cmpeq_epi32(_mm_and_si128(tp, kAlpha), kZero);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(t + i), _mm_blendv_epi8(blended, taken, targetClear));
  }
  for (; i < n; ++i) t[i] = BlendSample(t[i], q[i], k);
}

// The bilinear samples of a region lying inside its 32-bit surface, for
// regions below 32768 pixels a side whose pixels are addressable in 31
// bits: inside a span fx and fy lie in [0, w << 16) and [0, h << 16), so
// they and every offset fit 32-bit lanes. Each pass first works out every
// sample's address, neighbour offsets and weights, then gathers the pixels,
// then interpolates; the first and the last loop vectorise. An edge sample
// takes its four neighbours all from its own pixel with weights 0, which
// the bilinear blend returns unchanged.
class DirectSampler {
 public:
  DirectSampler(const RASTER_SURFACE& source, const RASTER_RECT& region)
      : m_pRegion(static_cast<const DWORD*>(source.pBits) + size_t(region.y) * source.nWidth + region.x),
        m_nPitch(uint32_t(source.nWidth)),
        m_nLastColumn(uint32_t(region.w - 1)),
        m_nLastRow(uint32_t(region.h - 1)) {}

  static bool Fits(const RASTER_SURFACE& source, const RASTER_RECT& region) {
    return source.nBytesPerPixel == 4 && region.x >= 0 && region.y >= 0 &&
           int64_t(region.x) + region.w <= source.nWidth && int64_t(region.y) + region.h <= source.nHeight &&
           region.w < 32768 && region.h < 32768 && int64_t(source.nWidth) * region.h < INT32_MAX;
  }

  // The samples of n <= GATHER_CHUNK pixels from (fx, fy), stepping (c, s).
  void Row(DWORD* q, int n, int64_t fx, int64_t fy, int64_t c, int64_t s) const {
    uint32_t aIndex[GATHER_CHUNK], aRight[GATHER_CHUNK], aDown[GATHER_CHUNK];
    DWORD c00[GATHER_CHUNK], c10[GATHER_CHUNK], c01[GATHER_CHUNK], c11[GATHER_CHUNK];
    DWORD u[GATHER_CHUNK], v[GATHER_CHUNK];
    const uint32_t fx0 = uint32_t(fx), fy0 = uint32_t(fy);
    for (int i = 0; i < n; ++i) {
      const uint32_t x = fx0 + uint32_t(i) * uint32_t(c), y = fy0 + uint32_t(i) * uint32_t(s);
      const uint32_t ix = x >> 16, iy = y >> 16;
      // All ones unless ix is 0 or the last column or iy is 0 or the last
      // row (unsigned: 0 - 1 wraps to the top).
      const uint32_t nInner = uint32_t((ix - 1u >= m_nLastColumn - 1u) | (iy - 1u >= m_nLastRow - 1u)) - 1u;
      aIndex[i] = iy * m_nPitch + ix;
      aRight[i] = nInner & 1;
      aDown[i] = nInner & m_nPitch;
      u[i] = nInner & (x >> 8) & 0xff;
      v[i] = nInner & (y >> 8) & 0xff;
    }
    for (int i = 0; i < n; ++i) {
      const DWORD* p = m_pRegion + aIndex[i];
      c00[i] = p[0];
      c10[i] = p[aRight[i]];
      c01[i] = p[aDown[i]];
      c11[i] = p[aDown[i] + aRight[i]];
    }
    BilinearRow(q, c00, c10, c01, c11, u, v, n);
  }

 private:
  const DWORD* m_pRegion;
  uint32_t m_nPitch, m_nLastColumn, m_nLastRow;
};

// A smooth span function that samples the span through the sampler in
// passes and hands each pass to fnRow(target pixels, samples, count).
template <typename RowFn>
auto SampledSmoothRow(const DirectSampler& sampler, RowFn fnRow) {
  return [&sampler, fnRow](DWORD* pTarget, int n, int64_t fx, int64_t fy, int64_t c, int64_t s) {
    DWORD aSamples[GATHER_CHUNK];
    for (int nDone = 0; nDone < n; nDone += GATHER_CHUNK) {
      const int nCount = std::min(GATHER_CHUNK, n - nDone);
      sampler.Row(aSamples, nCount, fx + nDone * c, fy + nDone * s, c, s);
      fnRow(pTarget + nDone, aSamples, nCount);
    }
  };
}

// Opacity of the nearest-rotation alpha family: full at >= 1 or < 0, else
// partial (so 0 draws with e = 0); 256 stands for full.
DWORD RotatedAlphaK(double dOpacity) {
  return (dOpacity >= 1.0 || dOpacity < 0.0) ? 256 : OpacityByte(dOpacity);
}

// The region's top-left pixel in the source, nUnit bytes per pixel.
template <typename Pixel>
const Pixel* RegionStart(const RASTER_SURFACE& source, const RASTER_RECT& region, size_t nUnit) {
  return static_cast<const Pixel*>(source.pBits) + (size_t(region.y) * source.nWidth + region.x) * nUnit;
}

// The row rules of the three 32-bit rotations, fnRow(target, source, n)
// over the pixels a row reads (gathered, sampled or kept from before).
auto NearestAlphaRule(double dOpacity, DWORD dwMatte) {
  const DWORD k = RotatedAlphaK(dOpacity);
  const DWORD m = MatteColour(dwMatte), threshold = MatteThreshold(dwMatte);
  const bool bMatte = HasMatte(dwMatte);
  return [=](DWORD* t, const DWORD* s, int n) {
    if (bMatte) AlphaRowMatte(t, s, n, k, m, threshold);
    else if (k == 256) AlphaRowFull(t, s, n);
    else AlphaRowPartial(t, s, n, k);
  };
}

// Draws only at an opacity above 0 (the caller checks).
auto NearestKeyedRule(double dOpacity, DWORD dwMatte) {
  const DWORD k = OpacityByte(dOpacity);
  const DWORD m = MatteColour(dwMatte), threshold = MatteThreshold(dwMatte);
  const bool bFull = dOpacity >= 1.0, bMatte = HasMatte(dwMatte);
  return [=](DWORD* t, const DWORD* s, int n) {
    if (bFull) KeyedRowFull(t, s, n);
    else if (bMatte) KeyedRowMatte(t, s, n, k, m, threshold);
    else KeyedRowPartial(t, s, n, k);
  };
}

auto SmoothRule(double dOpacity) {
  const DWORD k = OpacityByte(dOpacity);
  return [=](DWORD* t, const DWORD* q, int n) { BlendSampleRow(t, q, n, k); };
}

}  // namespace

void BlitAlpha32Rotated(const RASTER_SURFACE& target, POINT ptAt, const RECT& rcClip, const RASTER_SURFACE& source,
                        const RASTER_RECT& region, double dAngle, double dOpacity, DWORD dwMatte) {
  if (source.pBits == nullptr) return;
  RotateNearest(target, ptAt, rcClip, region.w, region.h, dAngle,
                GatheredNearestRow(RegionStart<DWORD>(source, region, 1), source.nWidth, region.w, region.h,
                                   NearestAlphaRule(dOpacity, dwMatte)));
}

void BlitKeyed32Rotated(const RASTER_SURFACE& target, POINT ptAt, const RECT& rcClip, const RASTER_SURFACE& source,
                        const RASTER_RECT& region, double dAngle, double dOpacity, DWORD dwMatte) {
  if (source.pBits == nullptr || !(dOpacity > 0.0)) return;
  RotateNearest(target, ptAt, rcClip, region.w, region.h, dAngle,
                GatheredNearestRow(RegionStart<DWORD>(source, region, 1), source.nWidth, region.w, region.h,
                                   NearestKeyedRule(dOpacity, dwMatte)));
}

bool SampleRotated32(const RASTER_SURFACE& source, const RASTER_RECT& region, double dAngle, bool bSmooth,
                     ROTATED_SAMPLES* pOut) {
  *pOut = ROTATED_SAMPLES{};
  if (source.pBits == nullptr || source.nBytesPerPixel != 4) return false;
  if (bSmooth && !DirectSampler::Fits(source, region)) return false;
  const int r = RotationRadius(region.w, region.h);
  if (r == 0) return false;
  const size_t nSide = size_t(2 * r);
  std::unique_ptr<DWORD[]> pixels(new (std::nothrow) DWORD[nSide * nSide]);
  std::unique_ptr<int[]> spans(new (std::nothrow) int[2 * nSide]());
  if (!pixels || !spans) return false;
  // The rotation drawn onto the square itself, unclipped, with the samples
  // copied in where the blitter would blend them.
  DWORD* const pSquare = pixels.get();
  const RASTER_SURFACE square{pSquare, int(nSide), int(nSide), 4, 0};
  const RECT rcSquare{0, 0, int(nSide), int(nSide)};
  const auto Keep = [&](DWORD* t, const DWORD* s, int n) {
    const size_t nAt = size_t(t - pSquare), j = nAt / nSide;
    int* const pSpan = spans.get() + 2 * j;
    if (pSpan[0] == pSpan[1]) pSpan[0] = pSpan[1] = int(nAt % nSide);
    pSpan[1] += n;
    std::copy(s, s + n, t);
  };
  if (bSmooth) {
    const DirectSampler sampler(source, region);
    RotateSmooth(square, POINT{0, 0}, rcSquare, region.w, region.h, dAngle, SampledSmoothRow(sampler, Keep));
  } else {
    RotateNearest(square, POINT{0, 0}, rcSquare, region.w, region.h, dAngle,
                  GatheredNearestRow(RegionStart<DWORD>(source, region, 1), source.nWidth, region.w, region.h, Keep));
  }
  pOut->r = r;
  pOut->pixels = std::move(pixels);
  pOut->spans = std::move(spans);
  return true;
}

void BlitRotatedSamples(const RASTER_SURFACE& target, POINT ptAt, const RECT& rcClip, const ROTATED_SAMPLES& samples,
                        ROTATED_RULE nRule, double dOpacity, DWORD dwMatte) {
  if (target.pBits == nullptr || !samples.pixels || !samples.spans) return;
  const int r = samples.r;
  const size_t nSide = size_t(2 * r);
  const auto Draw = [&](auto fnRow) {
    ForEachSquareRow(target, ptAt, rcClip, r, [&](int64_t dy, int64_t nFirst, int64_t nEnd, DWORD* pRow, int nRowX) {
      const size_t j = size_t(r - dy);
      const int64_t nFrom = std::max<int64_t>(nFirst, samples.spans[2 * j]);
      const int64_t nTo = std::min<int64_t>(nEnd, samples.spans[2 * j + 1]);
      if (nFrom < nTo) fnRow(pRow + (nRowX + nFrom), samples.pixels.get() + j * nSide + size_t(nFrom), int(nTo - nFrom));
    });
  };
  switch (nRule) {
    case ROTATED_ALPHA:
      Draw(NearestAlphaRule(dOpacity, dwMatte));
      break;
    case ROTATED_KEYED:
      if (dOpacity > 0.0) Draw(NearestKeyedRule(dOpacity, dwMatte));
      break;
    case ROTATED_SMOOTH:
      Draw(SmoothRule(dOpacity));
      break;
  }
}

void BlitPalAlphaRotated(const RASTER_SURFACE& target, POINT ptAt, const RECT& rcClip, const RASTER_SURFACE& source,
                         const RASTER_RECT& region, int nKeyIndex, const BYTE* pPalette, double dAngle, double dOpacity,
                         DWORD dwMatte) {
  if (source.pBits == nullptr || pPalette == nullptr) return;
  const PaletteWords palette(pPalette);
  const DWORD k = RotatedAlphaK(dOpacity);
  const DWORD m = MatteColour(dwMatte), threshold = MatteThreshold(dwMatte);
  const bool bMatte = HasMatte(dwMatte);
  const size_t nPitch = size_t(source.nWidth);
  const BYTE* pRegion = RegionStart<BYTE>(source, region, 2);
  RotateNearest(target, ptAt, rcClip, region.w, region.h, dAngle, EachNearestPixel([&](DWORD& t, int x, int y) {
                  const BYTE* sp = pRegion + (size_t(y) * nPitch + x) * 2;
                  const int nIndex = sp[0];
                  const DWORD sa = sp[1], p = palette.aWord[nIndex], e = (sa * k) >> 8;
                  t = bMatte ? RuleB(t, p, m, e, nIndex != nKeyIndex && sa >= threshold)
                             : RuleA(t, p, e, nIndex != nKeyIndex && sa != 0);
                }));
}

void BlitPal8Rotated(const RASTER_SURFACE& target, POINT ptAt, const RECT& rcClip, const RASTER_SURFACE& source,
                     const RASTER_RECT& region, int nKeyIndex, const BYTE* pPalette, double dAngle, double dOpacity,
                     DWORD dwMatte) {
  if (source.pBits == nullptr || pPalette == nullptr || !(dOpacity > 0.0)) return;
  const PaletteWords palette(pPalette);
  const DWORD k = OpacityByte(dOpacity);
  const DWORD m = MatteColour(dwMatte);
  const bool bFull = dOpacity >= 1.0, bMatte = HasMatte(dwMatte);
  const size_t nPitch = size_t(source.nWidth);
  const BYTE* pRegion = RegionStart<BYTE>(source, region, 1);
  RotateNearest(target, ptAt, rcClip, region.w, region.h, dAngle, EachNearestPixel([&](DWORD& t, int x, int y) {
                  const int nIndex = pRegion[size_t(y) * nPitch + x];
                  if (nIndex == nKeyIndex) return;
                  const DWORD p = palette.aWord[nIndex];
                  t = bFull ? p : (BlendColour(p, bMatte ? m : t, k) | ALPHA_MASK);
                }));
}

void InvertShape32(const RASTER_SURFACE& target, POINT ptAt, const RECT& rcClip, const RASTER_SURFACE& source,
                   const RASTER_RECT& region, double dAngle, double dOpacity, DWORD /*dwMatte*/) {
  if (source.pBits == nullptr || dOpacity == 0.0) return;
  const size_t nPitch = size_t(source.nWidth);
  const DWORD* pRegion = RegionStart<DWORD>(source, region, 1);
  RotateNearest(target, ptAt, rcClip, region.w, region.h, dAngle, EachNearestPixel([&](DWORD& t, int x, int y) {
                  if (AlphaOf(pRegion[size_t(y) * nPitch + x]) != 0) t = RuleInvert(t);
                }));
}

void InvertShapePal(const RASTER_SURFACE& target, POINT ptAt, const RECT& rcClip, const RASTER_SURFACE& source,
                    const RASTER_RECT& region, int nKeyIndex, double dAngle, double /*dOpacity*/, DWORD /*dwMatte*/) {
  if (source.pBits == nullptr) return;
  const size_t nUnit = source.nBytesPerPixel == 2 ? 2 : 1;
  const size_t nPitch = size_t(source.nWidth);
  const BYTE* pRegion = RegionStart<BYTE>(source, region, nUnit);
  RotateNearest(target, ptAt, rcClip, region.w, region.h, dAngle, EachNearestPixel([&](DWORD& t, int x, int y) {
                  const BYTE* sp = pRegion + (size_t(y) * nPitch + x) * nUnit;
                  if (sp[0] == nKeyIndex || (nUnit == 2 && sp[1] == 0)) return;
                  t = RuleInvert(t);
                }));
}

void BlitSmoothRotated32(const RASTER_SURFACE& target, POINT ptAt, const RECT& rcClip, const RASTER_SURFACE& source,
                         const RASTER_RECT& region, double dAngle, double dOpacity, DWORD /*dwMatte*/) {
  if (source.pBits == nullptr) return;
  if (!DirectSampler::Fits(source, region)) {
    // A region reaching past the surface reads through the clamping sampler,
    // as does one too large for 32-bit lanes.
    const int nSourceX = region.x, nSourceY = region.y;
    RotateSmoothEachPixel(target, ptAt, rcClip, region.w, region.h, dAngle, OpacityByte(dOpacity),
                          [&](int x, int y) { return SampleNearestAt(source, nSourceX + x, nSourceY + y); });
    return;
  }
  const DirectSampler sampler(source, region);
  RotateSmooth(target, ptAt, rcClip, region.w, region.h, dAngle, SampledSmoothRow(sampler, SmoothRule(dOpacity)));
}

void BlitPalAlphaSmoothRotated(const RASTER_SURFACE& target, POINT ptAt, const RECT& rcClip,
                               const RASTER_SURFACE& source, const RASTER_RECT& region, const BYTE* pPalette,
                               double dAngle, double dOpacity, DWORD /*dwMatte*/) {
  if (source.pBits == nullptr || pPalette == nullptr) return;
  const PaletteWords palette(pPalette);
  const size_t nPitch = size_t(source.nWidth);
  const BYTE* pRegion = RegionStart<BYTE>(source, region, 2);
  RotateSmoothEachPixel(target, ptAt, rcClip, region.w, region.h, dAngle, OpacityByte(dOpacity), [&](int x, int y) {
    const BYTE* sp = pRegion + (size_t(y) * nPitch + x) * 2;
    return (palette.aWord[sp[0]] & COLOUR_MASK) | (DWORD(sp[1]) << 24);
  });
}

void BlitPal8SmoothRotated(const RASTER_SURFACE& target, POINT ptAt, const RECT& rcClip, const RASTER_SURFACE& source,
                           const RASTER_RECT& region, const BYTE* pPalette, double dAngle, double dOpacity,
                           DWORD /*dwMatte*/) {
  if (source.pBits == nullptr || pPalette == nullptr) return;
  const PaletteWords palette(pPalette);
  const size_t nPitch = size_t(source.nWidth);
  const BYTE* pRegion = RegionStart<BYTE>(source, region, 1);
  RotateSmoothEachPixel(target, ptAt, rcClip, region.w, region.h, dAngle, OpacityByte(dOpacity),
                        [&](int x, int y) { return palette.aWord[pRegion[size_t(y) * nPitch + x]]; });
}
