// WMF (Windows metafile) decoding on libwmf: the drawing is played onto a
// white bitmap by libwmf's own raster device, at 96 pixels an inch (the size
// a Windows screen gives it), to 32-bit BGRA; IMG_ALPHA only when the device
// leaves pixels see-through. A placeable metafile shows the frame its header
// gives; any other the box of what it draws.
#pragma once

#include "engine/core/ImageData.h"
#include "platform/WinTypes.h"

#include <cstddef>

inline constexpr double WMF_PIXELS_PER_INCH = 96.0;
// The bitmap a metafile is played onto passes through a PNG file, whose
// making costs time by the pixel: a metafile may ask for at most this many.
inline constexpr size_t WMF_MAX_PIXELS = 4096 * 4096;

// Decodes nLength bytes into *pImage (which should be empty). FALSE, with
// the record untouched, when the bytes are not a metafile libwmf plays, or
// the picture exceeds the decoders' size limits.
BOOL DecodeWmf(const BYTE* pData, size_t nLength, IMAGE_DATA* pImage);
