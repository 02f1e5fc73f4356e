// The row loops of the 32-bit blitters: one rule applied along a row of
// source pixels that lie side by side, shared by the unrotated blitters
// (which read the image's own rows) and the nearest-rotation blitters (which
// first gather the rotated row's source pixels). The rules are branch-free
// and the rows restrict-qualified, so that the loops vectorise in the files
// compiled at -O3; the hottest rows work on groups of four pixels by hand
// and skip a block whose source pixels are all transparent.
#pragma once

#include "engine/render/RasterPixel.h"

#include <smmintrin.h>
#include <xmmintrin.h>

namespace raster {

// Target rows are asked for this many rows before they are drawn, when
// they are at most PREFETCH_WIDTH pixels wide.
inline constexpr int PREFETCH_ROWS = 4;
inline constexpr int PREFETCH_WIDTH = 256;

// Asks for the cache lines of a target row that will be drawn soon. An
// object's short rows lie a whole back-buffer row apart, too far for the
// hardware to fetch them ahead, and a back buffer larger than the cache
// would otherwise keep every row's blend waiting on memory; along longer
// rows the hardware keeps ahead by itself.
inline void PrefetchRow(const DWORD* p, int n) {
  if (n <= 0 || n > PREFETCH_WIDTH) return;
  for (int i = 0; i < n; i += 16) _mm_prefetch(reinterpret_cast<const char*>(p + i), _MM_HINT_T0);
  _mm_prefetch(reinterpret_cast<const char*>(p + n - 1), _MM_HINT_T0);
}

// --- 32-bit sources with an alpha channel --------------------------------

// blend(S.c, T.c, e) on B, G and R of four pixels at once, e taken from
// byte 3 of each pixel of vE; byte 3 of the result is left over (callers
// set the alpha themselves). x e + y (255 - e) is one multiply-add of byte
// pairs: with x and y moved to x - 128 and y - 128 the pairs are signed
// bytes, the weights e and 255 - e unsigned ones, and the sum, between
// -128 x 255 and 127 x 255, never saturates; adding 128 x 255 back gives the
// exact blend sum in a 16-bit lane.
inline __m128i BlendFour(__m128i sp, __m128i tp, __m128i vE) {
  const __m128i kBias = _mm_set1_epi8(char(0x80)), kComplementOdd = _mm_set1_epi16(short(0xff00));
  const __m128i kUnbias = _mm_set1_epi16(128 * 255);
  // Each pixel's e byte into all eight bytes of its channel pairs.
  const __m128i kSpreadLow = _mm_setr_epi8(3, 3, 3, 3, 3, 3, 3, 3, 7, 7, 7, 7, 7, 7, 7, 7);
  const __m128i kSpreadHigh = _mm_setr_epi8(11, 11, 11, 11, 11, 11, 11, 11, 15, 15, 15, 15, 15, 15, 15, 15);
  const __m128i sb = _mm_xor_si128(sp, kBias), tb = _mm_xor_si128(tp, kBias);
  const __m128i wl = _mm_xor_si128(_mm_shuffle_epi8(vE, kSpreadLow), kComplementOdd);
  const __m128i wh = _mm_xor_si128(_mm_shuffle_epi8(vE, kSpreadHigh), kComplementOdd);
  const __m128i sl = _mm_add_epi16(_mm_maddubs_epi16(wl, _mm_unpacklo_epi8(sb, tb)), kUnbias);
  const __m128i sh = _mm_add_epi16(_mm_maddubs_epi16(wh, _mm_unpackhi_epi8(sb, tb)), kUnbias);
  return _mm_packus_epi16(_mm_srli_epi16(sl, 8), _mm_srli_epi16(sh, 8));
}

// Rule A onto four pixels with e = (S.A x k) >> 8; bFull: k = 256, e = S.A
// (vK holds k in every 32-bit lane otherwise). bOpaque: the four target
// pixels are opaque, as the back buffer mostly is; the rule then needs
// neither the transparent-target case nor the alpha maximum (max(255, e) is
// 255).
template <bool bFull, bool bOpaque>
inline __m128i RuleAFour(__m128i sp, __m128i tp, __m128i vK) {
  const __m128i kAlpha = _mm_set1_epi32(int(ALPHA_MASK)), kZero = _mm_setzero_si128();
  const __m128i transparent = _mm_cmpeq_epi32(_mm_and_si128(sp, kAlpha), kZero);
  // S.A x k (k < 256 here) fits 16 bits; shifted to the top of the pixel
  // its high byte, e, lands on byte 3.
  __m128i e = sp;
  if constexpr (!bFull) e = _mm_slli_epi32(_mm_mullo_epi16(_mm_srli_epi32(sp, 24), vK), 16);
  const __m128i blended = BlendFour(sp, tp, e);
  __m128i drawn;
  if constexpr (bOpaque) {
    drawn = _mm_or_si128(blended, kAlpha);
  } else {
    // T.A == 0: T takes S's colour and e as its alpha.
    const __m128i targetClear = _mm_cmpeq_epi32(_mm_and_si128(tp, kAlpha), kZero);
    drawn = _mm_blendv_epi8(_mm_blendv_epi8(blended, _mm_max_epu8(tp, e), kAlpha), _mm_blendv_epi8(sp, e, kAlpha),
                            targetClear);
  }
  return _mm_blendv_epi8(drawn, tp, transparent);
}

// Rule A along a row, sixteen pixels (a cache line) at a time, with one
// test of the block's alphas: a block of transparent source pixels is
// skipped without reading the target; onto opaque targets the short rule
// applies, and at full opacity a block of opaque source pixels has e = 255,
// where blend(S.c, T.c, 255) = (S.c x 255) >> 8 is S.c minus 1 (0 stays 0).
// bFull (k = 256) is a template argument so that the block loop carries no
// test of k.
template <bool bFull>
inline void AlphaRow(DWORD* __restrict t, const DWORD* __restrict s, int n, DWORD k) {
  const __m128i kAlpha = _mm_set1_epi32(int(ALPHA_MASK)), kStepDown = _mm_set1_epi32(0x00010101);
  const __m128i kColour = _mm_set1_epi32(int(COLOUR_MASK)), vK = _mm_set1_epi32(int(k));
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    __m128i sp[4], tp[4];
    for (int j = 0; j < 4; ++j) sp[j] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 4 * j));
    const __m128i sAny = _mm_or_si128(_mm_or_si128(sp[0], sp[1]), _mm_or_si128(sp[2], sp[3]));
    if (_mm_testz_si128(sAny, kAlpha)) continue;
    for (int j = 0; j < 4; ++j) tp[j] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i + 4 * j));
    const __m128i tAll = _mm_and_si128(_mm_and_si128(tp[0], tp[1]), _mm_and_si128(tp[2], tp[3]));
    __m128i* const pOut = reinterpret_cast<__m128i*>(t + i);
    if (!_mm_test_all_ones(_mm_or_si128(tAll, kColour))) {
      for (int j = 0; j < 4; ++j) _mm_storeu_si128(pOut + j, RuleAFour<bFull, false>(sp[j], tp[j], vK));
      continue;
    }
    if constexpr (bFull) {
      const __m128i sAll = _mm_and_si128(_mm_and_si128(sp[0], sp[1]), _mm_and_si128(sp[2], sp[3]));
      if (_mm_test_all_ones(_mm_or_si128(sAll, kColour))) {
        for (int j = 0; j < 4; ++j) _mm_storeu_si128(pOut + j, _mm_subs_epu8(sp[j], kStepDown));
        continue;
      }
    }
    for (int j = 0; j < 4; ++j) _mm_storeu_si128(pOut + j, RuleAFour<bFull, true>(sp[j], tp[j], vK));
  }
  for (; i + 4 <= n; i += 4) {
    __m128i* const pOut = reinterpret_cast<__m128i*>(t + i);
    _mm_storeu_si128(pOut, RuleAFour<bFull, false>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)),
                                                   _mm_loadu_si128(pOut), vK));
  }
  for (; i < n; ++i) t[i] = RuleA(t[i], s[i], (AlphaOf(s[i]) * k) >> 8, AlphaOf(s[i]) != 0);
}

inline void AlphaRowFull(DWORD* __restrict t, const DWORD* __restrict s, int n) { AlphaRow<true>(t, s, n, 256); }

inline void AlphaRowPartial(DWORD* __restrict t, const DWORD* __restrict s, int n, DWORD k) {
  AlphaRow<false>(t, s, n, k);
}

inline void AlphaRowMatte(DWORD* __restrict t, const DWORD* __restrict s, int n, DWORD k, DWORD m, DWORD threshold) {
  for (int i = 0; i < n; ++i) t[i] = RuleB(t[i], s[i], m, (AlphaOf(s[i]) * k) >> 8, AlphaOf(s[i]) > threshold);
}

inline void MaskedRow(DWORD* __restrict t, const DWORD* __restrict s, int n, DWORD k) {
  for (int i = 0; i < n; ++i) t[i] = RuleMasked(t[i], s[i], (AlphaOf(s[i]) * k) >> 8, AlphaOf(s[i]) != 0);
}

inline void MaskedMatteRow(DWORD* __restrict t, const DWORD* __restrict s, int n, DWORD k, DWORD m, DWORD threshold) {
  for (int i = 0; i < n; ++i)
    t[i] = RuleMaskedMatte(t[i], s[i], m, (AlphaOf(s[i]) * k) >> 8, AlphaOf(s[i]) > threshold);
}

// --- 32-bit sources without an alpha channel (alpha 0 marks the key) -----

// Branch-free: on a key that comes in runs, skipping or copying whole
// groups by a test per group measured slower (the tests mispredict at every
// run boundary) than reading every target pixel.
inline void KeyedRowFull(DWORD* __restrict t, const DWORD* __restrict s, int n) {
  for (int i = 0; i < n; ++i) t[i] = AlphaOf(s[i]) != 0 ? s[i] : t[i];
}

// Rule C at partial opacity: blend(S.c, T.c, k) with an opaque result, four
// pixels at a time; groups of four key pixels are skipped.
inline void KeyedRowPartial(DWORD* __restrict t, const DWORD* __restrict s, int n, DWORD k) {
  const __m128i kAlpha = _mm_set1_epi32(int(ALPHA_MASK)), kZero = _mm_setzero_si128();
  const __m128i vK = _mm_set1_epi32(int(k << 24));
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i clear = _mm_cmpeq_epi32(_mm_and_si128(sp, kAlpha), kZero);
    if (_mm_movemask_ps(_mm_castsi128_ps(clear)) == 0xf) continue;
    const __m128i tp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
    const __m128i drawn = _mm_or_si128(BlendFour(sp, tp, vK), kAlpha);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(t + i), _mm_blendv_epi8(drawn, tp, clear));
  }
  for (; i < n; ++i) t[i] = AlphaOf(s[i]) != 0 ? (BlendColour(s[i], t[i], k) | ALPHA_MASK) : t[i];
}

inline void KeyedRowMatte(DWORD* __restrict t, const DWORD* __restrict s, int n, DWORD k, DWORD m, DWORD threshold) {
  for (int i = 0; i < n; ++i) t[i] = AlphaOf(s[i]) > threshold ? (BlendColour(s[i], m, k) | ALPHA_MASK) : t[i];
}

}  // namespace raster
