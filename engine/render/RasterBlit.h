// Raster library, the blitters: each draws one rectangular region of a
// decoded image onto a 32-bit target, clipped to a rectangle, transparent
// where the image says so, with a global opacity (1.0 opaque) and optionally
// composited over a solid matte colour (0xff00ff: none), either unrotated or
// rotated about the region's centre. The dispatcher RasterDrawImage picks
// exactly one per draw and hands it a region that already has the drawn
// size: the blitters never scale.
//
// Every blitter draws the region of the source surface onto the 32-bit
// target surface. Clip rectangles are left, top, right (exclusive), bottom
// (exclusive); a blitter writes only target pixels inside both the clip and
// the target. Unrotated blitters are placed with the region's top-left at
// ptAt; rotating and invert blitters at the top-left corner of the square of
// side 2r centred on the region's centre, r being half the region's
// diagonal. The source is 4 bytes per pixel for the 32-bit forms; for the
// palette forms 2 (index, alpha) for the PalAlpha forms, 1 for the Pal8
// forms, either for InvertShapePal. Palettes are 256 RGB triples (768
// bytes); a transparent index of 256 means none. Angles are degrees,
// positive counter-clockwise on the screen.
#pragma once

#include "engine/render/RasterSurface.h"
#include "platform/WinTypes.h"

#include <memory>

// --- unrotated -------------------------------------------------------------

void BlitOpaque32(const RASTER_SURFACE& target, POINT ptAt, const RECT& rcClip, const RASTER_SURFACE& source,
                  const RASTER_RECT& region);

void BlitAlpha32(const RASTER_SURFACE& target, POINT ptAt, const RECT& rcClip, const RASTER_SURFACE& source,
                 const RASTER_RECT& region, double dOpacity, DWORD dwMatte);
void BlitAlpha32Masked(const RASTER_SURFACE& target, POINT ptAt, const RECT& rcClip, const RASTER_SURFACE& source,
                       const RASTER_RECT& region, double dOpacity, DWORD dwMatte);
void BlitKeyed32(const RASTER_SURFACE& target, POINT ptAt, const RECT& rcClip, const RASTER_SURFACE& source,
                 const RASTER_RECT& region, double dOpacity, DWORD dwMatte);

void BlitPalAlpha(const RASTER_SURFACE& target, POINT ptAt, const RECT& rcClip, const RASTER_SURFACE& source,
                  const RASTER_RECT& region, int nKeyIndex, const BYTE* pPalette, double dOpacity, DWORD dwMatte);
void BlitPalAlphaMasked(const RASTER_SURFACE& target, POINT ptAt, const RECT& rcClip, const RASTER_SURFACE& source,
                        const RASTER_RECT& region, int nKeyIndex, const BYTE* pPalette, double dOpacity,
                        DWORD dwMatte);
void BlitPal8(const RASTER_SURFACE& target, POINT ptAt, const RECT& rcClip, const RASTER_SURFACE& source,
              const RASTER_RECT& region, int nKeyIndex, const BYTE* pPalette, double dOpacity, DWORD dwMatte);

// --- nearest-pixel rotation --------------------------------------------------

void BlitAlpha32Rotated(const RASTER_SURFACE& target, POINT ptAt, const RECT& rcClip, const RASTER_SURFACE& source,
                        const RASTER_RECT& region, double dAngle, double dOpacity, DWORD dwMatte);
void BlitKeyed32Rotated(const RASTER_SURFACE& target, POINT ptAt, const RECT& rcClip, const RASTER_SURFACE& source,
                        const RASTER_RECT& region, double dAngle, double dOpacity, DWORD dwMatte);
void BlitPalAlphaRotated(const RASTER_SURFACE& target, POINT ptAt, const RECT& rcClip, const RASTER_SURFACE& source,
                         const RASTER_RECT& region, int nKeyIndex, const BYTE* pPalette, double dAngle,
                         double dOpacity, DWORD dwMatte);
void BlitPal8Rotated(const RASTER_SURFACE& target, POINT ptAt, const RECT& rcClip, const RASTER_SURFACE& source,
                     const RASTER_RECT& region, int nKeyIndex, const BYTE* pPalette, double dAngle, double dOpacity,
                     DWORD dwMatte);

// --- invert (a keyed image inverts the target inside its shape) --------------

void InvertShape32(const RASTER_SURFACE& target, POINT ptAt, const RECT& rcClip, const RASTER_SURFACE& source,
                   const RASTER_RECT& region, double dAngle, double dOpacity, DWORD dwMatte);
// Reads one byte per pixel, or two (index, alpha) as the source says.
void InvertShapePal(const RASTER_SURFACE& target, POINT ptAt, const RECT& rcClip, const RASTER_SURFACE& source,
                    const RASTER_RECT& region, int nKeyIndex, double dAngle, double dOpacity, DWORD dwMatte);

// --- smooth (bilinear) rotation ----------------------------------------------
// The matte is not read. A 32-bit region reaching past the source surface
// is read through the clamping sampler.

void BlitSmoothRotated32(const RASTER_SURFACE& target, POINT ptAt, const RECT& rcClip, const RASTER_SURFACE& source,
                         const RASTER_RECT& region, double dAngle, double dOpacity, DWORD dwMatte);
void BlitPalAlphaSmoothRotated(const RASTER_SURFACE& target, POINT ptAt, const RECT& rcClip,
                               const RASTER_SURFACE& source, const RASTER_RECT& region, const BYTE* pPalette,
                               double dAngle, double dOpacity, DWORD dwMatte);
void BlitPal8SmoothRotated(const RASTER_SURFACE& target, POINT ptAt, const RECT& rcClip, const RASTER_SURFACE& source,
                           const RASTER_RECT& region, const BYTE* pPalette, double dAngle, double dOpacity,
                           DWORD dwMatte);

// --- a 32-bit rotation kept between draws ------------------------------------
// What a 32-bit rotation reads for each pixel of its 2r x 2r square (the
// source pixel for the nearest forms, the bilinear sample for the smooth
// one) and, on each row of the square, the run of columns it draws. Drawn
// with the blitter's row rule it gives exactly what the blitter gives,
// without mapping or sampling again: an image that has not turned since its
// last frame is drawn from it.

enum ROTATED_RULE {
  ROTATED_ALPHA,   // as BlitAlpha32Rotated
  ROTATED_KEYED,   // as BlitKeyed32Rotated
  ROTATED_SMOOTH,  // as BlitSmoothRotated32 (with a region inside its surface)
};

struct ROTATED_SAMPLES {
  int r = 0;
  std::unique_ptr<DWORD[]> pixels;  // 2r x 2r, each sample at its square position
  std::unique_ptr<int[]> spans;  // per square row: first column, end column
};

// The samples of the region turned by dAngle, nearest or smooth. False,
// and *pOut empty, for an empty region, no memory, or a smooth region that
// does not lie inside its surface (the clamping sampler reads it).
bool SampleRotated32(const RASTER_SURFACE& source, const RASTER_RECT& region, double dAngle, bool bSmooth,
                     ROTATED_SAMPLES* pOut);
// Draws the samples as the rule's blitter draws its region, ptAt being the
// square's corner.
void BlitRotatedSamples(const RASTER_SURFACE& target, POINT ptAt, const RECT& rcClip, const ROTATED_SAMPLES& samples,
                        ROTATED_RULE nRule, double dOpacity, DWORD dwMatte);
