// The row loops of the 32-bit blitters: one rule applied along a row of
// source pixels that lie side by side, shared by the unrotated blitters
// (which read the image's own rows) and the nearest-rotation blitters (which
// first gather the rotated row's source pixels). The rules are branch-free
// and the rows restrict-qualified, so that the loops vectorise in the files
// compiled at -O3.
#pragma once

#include "engine/render/RasterPixel.h"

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

inline void AlphaRowOntoOpaque(DWORD* __restrict t, const DWORD* __restrict s, int n, DWORD k) {
  for (int i = 0; i < n; ++i) {
    const DWORD e = (AlphaOf(s[i]) * k) >> 8;
    t[i] = AlphaOf(s[i]) != 0 ? (BlendColour(s[i], t[i], e) | ALPHA_MASK) : t[i];
  }
}

inline void AlphaRowFull(DWORD* __restrict t, const DWORD* __restrict s, int n) {
  if (IsOpaqueRow(t, n)) {
    for (int i = 0; i < n; ++i)
      t[i] = AlphaOf(s[i]) != 0 ? (BlendColour(s[i], t[i], AlphaOf(s[i])) | ALPHA_MASK) : t[i];
    return;
  }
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
