// What pictures and boards ask of the render library, in the form they ask
// it: drawing an image's source rectangle and frame into a board's pixels,
// and handing a board's image record to the paint module to be freed. The
// render library's own calls take a draw item and a plain source rectangle;
// these adapters build them.
#pragma once

#include "engine/core/ImageData.h"
#include "engine/render/RasterSurface.h"
#include "platform/WinTypes.h"

class GameCore;

// Draws the info's source rectangle of its current frame (grid frames are
// cut out first) scaled to w x h with its top-left corner at (x, y), with the
// draw flags, the rotation nParam in degrees and the opacity dFactor; the
// info's tag word is the matte colour. Nothing without an image record or
// for a size below 1.
void RasterDrawImageInfo(RASTER_SURFACE& target, UINT dwFlags, int nParam, int x, int y, int w, int h,
                         const IMAGE_INFO& info, double dFactor);

// Hands a record made with new and its malloc'd buffers to the paint module
// of the core (module message 1035, the payload with its deleter), which
// frees them with whatever it derived from them; without a core or a paint
// module they are freed all the same.
void FreeBoardImage(GameCore* pCore, IMAGE_DATA* pImage);
