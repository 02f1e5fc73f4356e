// Raster library, the blitters: each draws one rectangular region of a
// decoded image onto a 32-bit target, clipped to a rectangle, transparent
// where the image says so, with a global opacity (1.0 opaque) and optionally
// composited over a solid matte colour (0xff00ff: none), either unrotated or
// rotated about the region's centre. The dispatcher RasterDrawImage picks
// exactly one per draw and hands it a region that already has the drawn
// size: the blitters never scale.
//
// Clip rectangles are left, top, right (exclusive), bottom (exclusive); a
// blitter writes only target pixels inside both the clip and the target.
// Unrotated blitters are placed with the region's top-left at (x, y);
// rotating and invert blitters at the top-left corner of the square of side
// 2r centred on the region's centre, r being half the region's diagonal.
// Palettes are 256 RGB triples (768 bytes); a transparent index of 256
// means none. Angles are degrees, positive counter-clockwise on the screen.
#pragma once

#include "engine/render/RasterSurface.h"
#include "platform/WinTypes.h"

// --- unrotated -------------------------------------------------------------

void BlitOpaque32(DWORD* pTarget, int nX, int nY, int nTargetWidth, int nTargetHeight, RECT rcClip,
                  const DWORD* pSource, int nSourceX, int nSourceY, int nSourcePitch, int nSourceHeight, int w, int h);

void BlitAlpha32(DWORD* pTarget, int nX, int nY, int nTargetWidth, int nTargetHeight, RECT rcClip,
                 const DWORD* pSource, int nSourceX, int nSourceY, int nSourcePitch, int nSourceHeight, int w, int h,
                 double dOpacity, DWORD dwMatte);
void BlitAlpha32Masked(DWORD* pTarget, int nX, int nY, int nTargetWidth, int nTargetHeight, RECT rcClip,
                       const DWORD* pSource, int nSourceX, int nSourceY, int nSourcePitch, int nSourceHeight, int w,
                       int h, double dOpacity, DWORD dwMatte);
void BlitKeyed32(DWORD* pTarget, int nX, int nY, int nTargetWidth, int nTargetHeight, RECT rcClip,
                 const DWORD* pSource, int nSourceX, int nSourceY, int nSourcePitch, int nSourceHeight, int w, int h,
                 double dOpacity, DWORD dwMatte);

void BlitPalAlpha(DWORD* pTarget, int nX, int nY, int nTargetWidth, int nTargetHeight, RECT rcClip,
                  const BYTE* pSource, int nSourceX, int nSourceY, int nSourcePitch, int nSourceHeight, int w, int h,
                  int nKeyIndex, const BYTE* pPalette, double dOpacity, DWORD dwMatte);
void BlitPalAlphaMasked(DWORD* pTarget, int nX, int nY, int nTargetWidth, int nTargetHeight, RECT rcClip,
                        const BYTE* pSource, int nSourceX, int nSourceY, int nSourcePitch, int nSourceHeight, int w,
                        int h, int nKeyIndex, const BYTE* pPalette, double dOpacity, DWORD dwMatte);
void BlitPal8(DWORD* pTarget, int nX, int nY, int nTargetWidth, int nTargetHeight, RECT rcClip,
              const BYTE* pSource, int nSourceX, int nSourceY, int nSourcePitch, int nSourceHeight, int w, int h,
              int nKeyIndex, const BYTE* pPalette, double dOpacity, DWORD dwMatte);

// --- nearest-pixel rotation --------------------------------------------------

void BlitAlpha32Rotated(DWORD* pTarget, int nX, int nY, int nTargetWidth, int nTargetHeight, RECT rcClip,
                        const DWORD* pSource, int nSourceX, int nSourceY, int nSourcePitch, int nSourceHeight, int w,
                        int h, double dAngle, double dOpacity, DWORD dwMatte);
void BlitKeyed32Rotated(DWORD* pTarget, int nX, int nY, int nTargetWidth, int nTargetHeight, RECT rcClip,
                        const DWORD* pSource, int nSourceX, int nSourceY, int nSourcePitch, int nSourceHeight, int w,
                        int h, double dAngle, double dOpacity, DWORD dwMatte);
void BlitPalAlphaRotated(DWORD* pTarget, int nX, int nY, int nTargetWidth, int nTargetHeight, RECT rcClip,
                         const BYTE* pSource, int nSourceX, int nSourceY, int nSourcePitch, int nSourceHeight, int w,
                         int h, int nKeyIndex, const BYTE* pPalette, double dAngle, double dOpacity, DWORD dwMatte);
void BlitPal8Rotated(DWORD* pTarget, int nX, int nY, int nTargetWidth, int nTargetHeight, RECT rcClip,
                     const BYTE* pSource, int nSourceX, int nSourceY, int nSourcePitch, int nSourceHeight, int w, int h,
                     int nKeyIndex, const BYTE* pPalette, double dAngle, double dOpacity, DWORD dwMatte);

// --- invert (a keyed image inverts the target inside its shape) --------------

void InvertShape32(DWORD* pTarget, int nX, int nY, int nTargetWidth, int nTargetHeight, RECT rcClip,
                   const DWORD* pSource, int nSourceX, int nSourceY, int nSourcePitch, int nSourceHeight, int w, int h,
                   double dAngle, double dOpacity, DWORD dwMatte);
// Reads one byte per pixel, or two (index, alpha) when dwImageFlags holds
// the alpha flag.
void InvertShapePal(DWORD* pTarget, int nX, int nY, int nTargetWidth, int nTargetHeight, RECT rcClip,
                    const BYTE* pSource, int nSourceX, int nSourceY, int nSourcePitch, int nSourceHeight, int w, int h,
                    int nKeyIndex, DWORD dwImageFlags, double dAngle, double dOpacity, DWORD dwMatte);

// --- smooth (bilinear) rotation ----------------------------------------------
// The source surface gives pixels, pitch (nWidth) and height; its
// nBytesPerPixel is 4, or for the palette forms 1 (BlitPal8SmoothRotated)
// and 2 (BlitPalAlphaSmoothRotated). The matte is not read.

void BlitSmoothRotated32(const RASTER_SURFACE& target, const RASTER_SURFACE& source, const RECT& rcClip, int nX,
                         int nY, int nSourceX, int nSourceY, int w, int h, double dAngle, double dOpacity,
                         DWORD dwMatte);
void BlitPalAlphaSmoothRotated(const RASTER_SURFACE& target, const RASTER_SURFACE& source, const RECT& rcClip, int nX,
                               int nY, int nSourceX, int nSourceY, int w, int h, double dAngle, double dOpacity,
                               DWORD dwMatte, const BYTE* pPalette);
void BlitPal8SmoothRotated(const RASTER_SURFACE& target, const RASTER_SURFACE& source, const RECT& rcClip, int nX,
                           int nY, int nSourceX, int nSourceY, int w, int h, double dAngle, double dOpacity,
                           DWORD dwMatte, const BYTE* pPalette);
