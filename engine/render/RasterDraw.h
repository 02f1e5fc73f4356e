// RasterDrawImage, the one entry point through which an image is drawn into
// a 32-bit surface. It trims the source rectangle to the image, scales the
// region to the drawn size when needed, works out where the image lands and
// what clips it, and hands the work to exactly one blitter. The GDI paint
// module calls it for every object it draws and for raw pixel drawing; the
// drawing board calls it to draw into its own pixels.
//
// It keeps nothing between calls but what it is given a cache for; without
// one, a scaled copy of the region is made and freed within the call. Two
// calls may run at once only on different targets, items and caches.
#pragma once

#include "engine/core/ImageData.h"
#include "engine/render/DrawCache.h"
#include "engine/render/RasterSurface.h"
#include "platform/WinTypes.h"

#include <cstddef>

// Draw bits of DRAW_ITEM::dwFlags (the object's flags; no other bit is read).
inline constexpr UINT DRAW_CLIP = 0x2;  // clip to rcClip as well as to the surface
inline constexpr UINT DRAW_MASKED = 0x8;  // alpha image only onto opaque target pixels
inline constexpr UINT DRAW_SMOOTH_ROTATE = 0x20;  // rotated images sampled bilinearly
inline constexpr UINT DRAW_INVERT = 0x800;  // a keyed image inverts the target inside its shape
inline constexpr UINT DRAW_SMOOTH_SCALE = 0x4000;  // 32-bit images scaled bilinearly

// A draw request. The record belongs to the caller; the dispatcher writes
// nRadius back when it had to compute it and changes nothing else.
struct DRAW_ITEM {
  double dAngle;  // degrees, positive counter-clockwise on the screen, about the centre
  int nCenterX;  // centre of the drawn image on the target
  int nCenterY;
  int nPosX;  // the object's own position; only the clip conversion reads it
  int nPosY;
  int nWidth;  // the drawn size; the source region is scaled to it
  int nHeight;
  int nRadius;  // half the drawn size's diagonal, truncated; 0 or less: not yet known
  UINT dwFlags;
  RECT rcClip;  // with DRAW_CLIP, in the object's frame (see GetDrawClipRect)
};
static_assert(sizeof(DRAW_ITEM) == 56);
static_assert(offsetof(DRAW_ITEM, nRadius) == 32);
static_assert(offsetof(DRAW_ITEM, rcClip) == 40);

// Angles below one degree either way draw as no rotation, centred like an
// unrotated image; so does an angle that is not a number.
bool IsUnrotatedAngle(double dAngle);

// Where the item lands: unrotated, the drawn rectangle centred on the
// centre (odd sizes put the extra pixel left and up); rotated, the square of
// side 2 x nRadius about the centre (nRadius computed and stored when unset).
RECT GetDrawBounds(DRAW_ITEM& item);

// The clip rectangle: the whole target, or with DRAW_CLIP the item's rcClip
// moved by (nPosX - nCenterX, nPosY - nCenterY) and limited to the target;
// an empty intersection is (0, 0, 0, 0).
RECT GetDrawClipRect(const DRAW_ITEM& item, const RASTER_SURFACE& target);

// Draws the source rectangle (sx, sy, sw, sh) of the image's pixel buffer,
// whose frames lie one below the other (sy = frame y + frame x height),
// at the item's centre and size with the opacity (1.0 opaque) and matte
// colour (0xff00ff: none). Returns nothing; draws nothing for a rectangle
// outside the image, a zero draw size or a palette image without a palette
// (which is logged).
// With a cache, the scaled copy and the rotated samples of an image of the
// image cache are kept in it and taken from it while they still fit the draw;
// the pixels drawn are the same either way.
void RasterDrawImage(RASTER_SURFACE& target, DRAW_ITEM& item, IMAGE_DATA image, int nSourceX, int nSourceY,
                     int nSourceWidth, int nSourceHeight, double dOpacity, DWORD dwMatte,
                     CDrawCache* pCache = nullptr);

// The rectangle of the target that the same draw overwrites whole, whatever
// the target held there: that of an opaque copy (an unrotated 32-bit image
// without alpha channel or key at full opacity) clipped as the draw clips
// it; empty for every other draw, and for a scaled one whose scaled copy is
// not in the cache yet (making it could fail and draw nothing).
RECT GetOpaqueCover(const RASTER_SURFACE& target, DRAW_ITEM& item, const IMAGE_DATA& image, int nSourceX,
                    int nSourceY, int nSourceWidth, int nSourceHeight, double dOpacity, const CDrawCache* pCache);
