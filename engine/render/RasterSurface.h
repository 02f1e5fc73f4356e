// RASTER_SURFACE describes a pixel buffer that the raster library draws into
// or samples from. It never owns the pixels. Rows are nWidth pixels long and
// follow each other directly (the width is the pitch). RASTER_RECT is the
// region of a surface that a blitter draws.
#pragma once

#include "platform/WinTypes.h"

struct RASTER_SURFACE {
  void* pBits;
  int nWidth;
  int nHeight;
  int nBytesPerPixel;  // 4 (B, G, R, A); a palette source 1 (index) or 2 (index, alpha)
  int crKey;  // the surface's colour key word; carried along, never read by the library
};

// A surface over pixels the raster library only reads.
inline RASTER_SURFACE ReadOnlySurface(const void* pBits, int nWidth, int nHeight, int nBytesPerPixel) {
  return RASTER_SURFACE{const_cast<void*>(pBits), nWidth, nHeight, nBytesPerPixel, 0};
}

// A rectangle by its top-left corner and its size.
struct RASTER_RECT {
  int x;
  int y;
  int w;
  int h;
};
