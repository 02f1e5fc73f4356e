// A 32-bit pixel buffer for drawing tests (bytes B, G, R, A, rows top-down)
// with readers for single pixels and for the rectangle that ink covers.
#pragma once

#include "platform/WinTypes.h"

#include <algorithm>
#include <cstring>
#include <vector>

struct Canvas {
  Canvas(int w, int h, DWORD dwFill = 0) : nWidth(w), nHeight(h), pixels(static_cast<size_t>(w) * h, dwFill) {}
  BYTE* Bits() { return reinterpret_cast<BYTE*>(pixels.data()); }
  // 0xAARRGGBB as the bytes B, G, R, A read.
  DWORD At(int x, int y) const { return pixels[static_cast<size_t>(y) * nWidth + x]; }
  bool Ink(int x, int y) const { return (At(x, y) >> 24) != 0; }
  // The smallest rectangle holding every pixel with alpha; empty when none.
  RECT InkBounds() const {
    RECT rc{nWidth, nHeight, 0, 0};
    for (int y = 0; y < nHeight; ++y) {
      for (int x = 0; x < nWidth; ++x) {
        if (!Ink(x, y)) continue;
        rc.left = std::min<int>(rc.left, x);
        rc.top = std::min<int>(rc.top, y);
        rc.right = std::max<int>(rc.right, x + 1);
        rc.bottom = std::max<int>(rc.bottom, y + 1);
      }
    }
    return rc.left < rc.right ? rc : RECT{0, 0, 0, 0};
  }
  int InkCount() const {
    int n = 0;
    for (DWORD p : pixels) n += (p >> 24) != 0;
    return n;
  }
  int nWidth;
  int nHeight;
  std::vector<DWORD> pixels;
};
