// The row loops of the 32-bit blitters: one rule applied along a row of
// source pixels that lie side by side, shared by the unrotated blitters
// (which read the image's own rows) and the nearest-rotation blitters (which
// first gather the rotated row's source pixels). The rules are branch-free
// and the rows restrict-qualified, so that the loops vectorise in the files
// compiled at -O3.
#pragma once

#include "engine/render/RasterPixel.h"

#include <smmintrin.h>

namespace raster {

// --- 32-bit sources with an alpha channel --------------------------------

// Whether every target pixel of the row is opaque, as the back buffer
// mostly is: rule A then needs neither the transparent-target case nor the
// alpha maximum (max(255, e) is 255), and the row loop gets much shorter.
inline bool IsOpaqueRow(const DWORD* t, int n) {
  DWORD all = ALPHA_MASK;
  for (int i = 0; i < n; ++i) all &= t[i];
  return all == ALPHA_MASK;
}

// Rule A onto opaque targets with e = (S.A x k) >> 8 (k = 256: e = S.A),
// four pixels at a time. x e + y (255 - e) is taken as one multiply-add of
// byte pairs: with x and y moved to x - 128 and y - 128 the pairs are signed
// bytes, the weights e and 255 - e unsigned ones, and the sum, between
// -128 x 255 and 127 x 255, never saturates; adding 128 x 255 back gives the
// exact blend sum in a 16-bit lane.
inline void AlphaRowOntoOpaque(DWORD* __restrict t, const DWORD* __restrict s, int n, DWORD k) {
  const __m128i kBias = _mm_set1_epi8(char(0x80)), kComplementOdd = _mm_set1_epi16(short(0xff00));
  const __m128i kUnbias = _mm_set1_epi16(128 * 255), kOpacity = _mm_set1_epi32(int(k));
  const __m128i kAlpha = _mm_set1_epi32(int(ALPHA_MASK)), kZero = _mm_setzero_si128();
  // Each pixel's e byte (byte 3 of the pixel) into all eight bytes of its
  // channel pairs.
  const __m128i kSpreadLow = _mm_setr_epi8(3, 3, 3, 3, 3, 3, 3, 3, 7, 7, 7, 7, 7, 7, 7, 7);
  const __m128i kSpreadHigh = _mm_setr_epi8(11, 11, 11, 11, 11, 11, 11, 11, 15, 15, 15, 15, 15, 15, 15, 15);
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i tp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
    // S.A x k (k < 256 here) fits 16 bits; shifted to the top of the pixel
    // its high byte, e, lands on byte 3.
    const __m128i e = k == 256 ? sp : _mm_slli_epi32(_mm_mullo_epi16(_mm_srli_epi32(sp, 24), kOpacity), 16);
    const __m128i sb = _mm_xor_si128(sp, kBias), tb = _mm_xor_si128(tp, kBias);
    const __m128i wl = _mm_xor_si128(_mm_shuffle_epi8(e, kSpreadLow), kComplementOdd);
    const __m128i wh = _mm_xor_si128(_mm_shuffle_epi8(e, kSpreadHigh), kComplementOdd);
    const __m128i sl = _mm_add_epi16(_mm_maddubs_epi16(wl, _mm_unpacklo_epi8(sb, tb)), kUnbias);
    const __m128i sh = _mm_add_epi16(_mm_maddubs_epi16(wh, _mm_unpackhi_epi8(sb, tb)), kUnbias);
    const __m128i blended = _mm_or_si128(_mm_packus_epi16(_mm_srli_epi16(sl, 8), _mm_srli_epi16(sh, 8)), kAlpha);
    const __m128i transparent = _mm_cmpeq_epi32(_mm_and_si128(sp, kAlpha), kZero);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(t + i), _mm_blendv_epi8(blended, tp, transparent));
  }
  for (; i < n; ++i) {
    const DWORD e = (AlphaOf(s[i]) * k) >> 8;
    t[i] = AlphaOf(s[i]) != 0 ? (BlendColour(s[i], t[i], e) | ALPHA_MASK) : t[i];
  }
}

inline void AlphaRowFull(DWORD* __restrict t, const DWORD* __restrict s, int n) {
  if (IsOpaqueRow(t, n)) return AlphaRowOntoOpaque(t, s, n, 256);
  for (int i = 0; i < n; ++i) t[i] = RuleA(t[i], s[i], AlphaOf(s[i]), AlphaOf(s[i]) != 0);
}

inline void AlphaRowPartial(DWORD* __restrict t, const DWORD* __restrict s, int n, DWORD k) {
  if (IsOpaqueRow(t, n)) return AlphaRowOntoOpaque(t, s, n, k);
  for (int i = 0; i < n; ++i) t[i] = RuleA(t[i], s[i], (AlphaOf(s[i]) * k) >> 8, AlphaOf(s[i]) != 0);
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

inline void KeyedRowFull(DWORD* __restrict t, const DWORD* __restrict s, int n) {
  for (int i = 0; i < n; ++i) t[i] = AlphaOf(s[i]) != 0 ? s[i] : t[i];
}

inline void KeyedRowPartial(DWORD* __restrict t, const DWORD* __restrict s, int n, DWORD k) {
  for (int i = 0; i < n; ++i) t[i] = AlphaOf(s[i]) != 0 ? (BlendColour(s[i], t[i], k) | ALPHA_MASK) : t[i];
}

inline void KeyedRowMatte(DWORD* __restrict t, const DWORD* __restrict s, int n, DWORD k, DWORD m, DWORD threshold) {
  for (int i = 0; i < n; ++i) t[i] = AlphaOf(s[i]) > threshold ? (BlendColour(s[i], m, k) | ALPHA_MASK) : t[i];
}

}  // namespace raster
