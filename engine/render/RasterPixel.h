// The per-pixel rules of the raster blitters, shared by the unrotated and
// the rotating forms. Pixels are 32-bit words 0xAARRGGBB (bytes B, G, R, A
// in memory). Colour words given to the library are 0x00BBGGRR; a matte
// word adds an alpha threshold in its top byte, and 0xff00ff means no matte.
//
// Every function is branch-free integer arithmetic on one pixel so that the
// row loops around them vectorise. Two channels share one multiply (red and
// blue in one word, green alone in the other): each product stays below
// 65536 per field, so no carry crosses into the neighbouring channel and the
// result equals the per-channel formula exactly.
#pragma once

#include "platform/WinTypes.h"

#include <cmath>
#include <cstdint>

namespace raster {

inline constexpr DWORD NO_MATTE = 0xff00ff;
inline constexpr DWORD ALPHA_MASK = 0xff000000;
inline constexpr DWORD COLOUR_MASK = 0x00ffffff;

// blend(x, y, e) = (x * e + y * (255 - e)) >> 8 on B, G and R; the alpha
// byte of the result is 0. Written as (x - y) * e + y * 255 in unsigned
// 32-bit arithmetic: the differences may wrap, but the true sum of every
// field lies in 0..65025, so the wrapped words add up to exactly the same
// value with one multiply per word instead of two.
inline DWORD BlendColour(DWORD x, DWORD y, DWORD e) {
  const DWORD xrb = x & 0x00ff00ff, yrb = y & 0x00ff00ff;
  const DWORD xg = x & 0x0000ff00, yg = y & 0x0000ff00;
  const DWORD rb = (xrb - yrb) * e + (yrb << 8) - yrb;
  const DWORD g = (xg - yg) * e + (yg << 8) - yg;
  return ((rb & 0xff00ff00) | (g & 0x00ff0000)) >> 8;
}

inline DWORD AlphaOf(DWORD pixel) { return pixel >> 24; }

// The matte's colour 0x00BBGGRR as a pixel word (alpha 0).
inline DWORD MatteColour(DWORD dwMatte) {
  return ((dwMatte & 0xff) << 16) | (dwMatte & 0xff00) | ((dwMatte >> 16) & 0xff);
}
inline DWORD MatteThreshold(DWORD dwMatte) { return dwMatte >> 24; }
inline bool HasMatte(DWORD dwMatte) { return dwMatte != NO_MATTE; }

// k = trunc(opacity x 255) inside 0..255; NaN counts as 0.
inline DWORD OpacityByte(double dOpacity) {
  if (!(dOpacity > 0.0)) return 0;
  if (dOpacity >= 1.0) return 255;
  return static_cast<DWORD>(dOpacity * 255.0);
}

// Rule A: alpha source over the target. bDraw false leaves the target.
inline DWORD RuleA(DWORD t, DWORD s, DWORD e, bool bDraw) {
  const DWORD ta = AlphaOf(t);
  const DWORD colour = ta == 0 ? (s & COLOUR_MASK) : BlendColour(s, t, e);
  const DWORD a = ta > e ? ta : e;
  return bDraw ? (colour | (a << 24)) : t;
}

// Rule A': only onto opaque target pixels; the target's alpha stays.
inline DWORD RuleMasked(DWORD t, DWORD s, DWORD e, bool bDraw) {
  return (bDraw && AlphaOf(t) == 255) ? (BlendColour(s, t, e) | ALPHA_MASK) : t;
}

// Rule B: composited over the solid matte colour, opaque result.
inline DWORD RuleB(DWORD t, DWORD s, DWORD m, DWORD e, bool bDraw) {
  return bDraw ? (BlendColour(s, m, e) | ALPHA_MASK) : t;
}

// Rule B': B, only onto opaque target pixels.
inline DWORD RuleMaskedMatte(DWORD t, DWORD s, DWORD m, DWORD e, bool bDraw) {
  return (bDraw && AlphaOf(t) == 255) ? (BlendColour(s, m, e) | ALPHA_MASK) : t;
}

// Rule D (BlendSample): a smooth-rotation sample q with a = (k x q.A) >> 8.
inline DWORD BlendSample(DWORD t, DWORD q, DWORD k) {
  const DWORD a = (k * AlphaOf(q)) >> 8;
  if (AlphaOf(t) == 0) return (q & COLOUR_MASK) | (a << 24);
  const DWORD keep = 255 - a;
  return BlendColour(q, t, a) | ((a > keep ? a : keep) << 24);
}

// Rule E: the target's colours inverted, opaque.
inline DWORD RuleInvert(DWORD t) { return (t ^ COLOUR_MASK) | ALPHA_MASK; }

// A palette of RGB triples as opaque pixel words, 256 entries.
struct PaletteWords {
  DWORD aWord[256];
  explicit PaletteWords(const BYTE* pPalette) {
    for (int i = 0; i < 256; ++i)
      aWord[i] = ALPHA_MASK | (DWORD(pPalette[i * 3]) << 16) | (DWORD(pPalette[i * 3 + 1]) << 8) | pPalette[i * 3 + 2];
  }
};

// Cosine and sine of a draw angle in fixed point with nOne as 1.0; the four
// right angles are exact, every other angle uses 3.14159 for pi.
inline void RotationCosSin(double dAngle, int nOne, int* pCos, int* pSin) {
  if (dAngle == 0.0) { *pCos = nOne; *pSin = 0; return; }
  if (dAngle == 90.0) { *pCos = 0; *pSin = nOne; return; }
  if (dAngle == 180.0) { *pCos = -nOne; *pSin = 0; return; }
  if (dAngle == 270.0) { *pCos = 0; *pSin = -nOne; return; }
  const double dRadians = dAngle * 3.14159 / 180.0;
  *pCos = static_cast<int>(std::cos(dRadians) * nOne);
  *pSin = static_cast<int>(std::sin(dRadians) * nOne);
}

// Half the diagonal of a w x h region, truncated; 0 for an empty region.
inline int RotationRadius(int w, int h) {
  if (w <= 0 || h <= 0) return 0;
  return static_cast<int>(std::sqrt((w / 2.0) * (w / 2.0) + (h / 2.0) * (h / 2.0)));
}

}  // namespace raster
