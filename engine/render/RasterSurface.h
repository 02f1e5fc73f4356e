// RASTER_SURFACE describes a pixel buffer that the raster library draws into
// or samples from. It never owns the pixels. Rows are nWidth pixels long and
// follow each other directly (the width is the pitch).
#pragma once

#include "platform/WinTypes.h"

struct RASTER_SURFACE {
  void* pBits;
  int nWidth;
  int nHeight;
  int nBytesPerPixel;  // 4 for every surface the samplers read
  int crKey;  // the surface's colour key word; carried along, never read by the library
};
