// Raster library, scaling and sampling: the nearest-neighbour scalers for
// 32-bit and palette pixels, the bilinear scale and the three samplers.
// Plain functions without state. Positions are 10-bit fixed point for the
// nearest-neighbour steps and 16.16 for bilinear work; per pixel only
// integer arithmetic is used.
//
// A scaler's result is a new buffer from std::malloc that belongs to the
// caller (std::free, or keep it as an IMAGE_DATA's pixels); null when the
// target width or height is not positive. Region sizes of the 16.16 forms
// stay below 32768 pixels.
#pragma once

#include "engine/render/RasterSurface.h"
#include "platform/WinTypes.h"

// Nearest neighbour, corner-aligned and rounded: the first and the last
// target column take the region's first and last column. nSourceHeight is
// accepted for symmetry and not read.
DWORD* ScaleImage32(const DWORD* pSource, int nSourcePitch, int nSourceHeight, int nRegionX, int nRegionY,
                    int nRegionWidth, int nRegionHeight, int nTargetWidth, int nTargetHeight);

// Nearest neighbour, edge-aligned and truncated, on palette pixels: two bytes
// each (index, alpha) when dwImageFlags holds IMG_ALPHA, one otherwise.
BYTE* ScalePalImage(const BYTE* pSource, int nSourcePitch, int nSourceHeight, int nRegionX, int nRegionY,
                    int nRegionWidth, int nRegionHeight, int nTargetWidth, int nTargetHeight, DWORD dwImageFlags);

// Bilinear, corner-aligned; the region's outermost rows and columns are
// nearest samples, so interpolation never reads outside the region.
DWORD* ScaleImage32Smooth(const RASTER_SURFACE& source, int nRegionX, int nRegionY, int nRegionWidth,
                          int nRegionHeight, int nTargetWidth, int nTargetHeight);

// One bilinear sample at (x, y) in 16.16; all four channels interpolated.
// No bounds test: the caller guarantees x0 + 1 < nWidth and y0 + 1 < nHeight.
void SampleBilinear(const RASTER_SURFACE& surface, int x, int y, DWORD* pOut);
// The nearest pixel at (x, y) in 16.16, clamped to the surface; a clamped
// sample comes back with its alpha cleared.
void SampleNearest(const RASTER_SURFACE& surface, int x, int y, DWORD* pOut);
DWORD SampleNearestAt(const RASTER_SURFACE& surface, int x, int y);

// The bilinear blend of four pixels with the 8-bit fractions u and v (0 to
// 255), two channels per multiply; shared by the samplers and the smooth
// rotation so that both round the same way. The weights add up to 256, so
// the sum is taken as c00 x 256 plus the weighted differences from c00: in
// unsigned 32-bit arithmetic the differences may wrap, but every field's
// true sum lies in 0..65280 and the words come out exactly the same.
inline DWORD BilinearBlend(DWORD c00, DWORD c10, DWORD c01, DWORD c11, DWORD u, DWORD v) {
  const DWORD w11 = (u * v) >> 8;
  const DWORD w10 = u - w11;
  const DWORD w01 = v - w11;
  const DWORD ag00 = (c00 >> 8) & 0x00ff00ff, rb00 = c00 & 0x00ff00ff;
  const DWORD ag = ((ag00 << 8) + (((c10 >> 8) & 0x00ff00ff) - ag00) * w10 +
                    (((c01 >> 8) & 0x00ff00ff) - ag00) * w01 + (((c11 >> 8) & 0x00ff00ff) - ag00) * w11) &
                   0xff00ff00;
  const DWORD rb = (((rb00 << 8) + ((c10 & 0x00ff00ff) - rb00) * w10 + ((c01 & 0x00ff00ff) - rb00) * w01 +
                     ((c11 & 0x00ff00ff) - rb00) * w11) &
                    0xff00ff00) >>
                   8;
  return ag | rb;
}
