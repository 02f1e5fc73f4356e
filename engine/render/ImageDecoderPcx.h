// PCX (ZSoft paintbrush) decoding, by a decoder of our own: the format is
// small and no well-kept library reads it alone. Pixels are run-length
// coded, one scan line of each plane after the other; versions 0 to 5.
//  - up to 8 bits of index per pixel (1, 2, 4 or 8 bits in one plane, or
//    1 bit in 2 to 4 planes): the image stays indexed, one byte per pixel,
//    with the 256-colour palette at the end of the file for 8 bits, black
//    and white for 1 bit in one plane, else the header's 16 colours; no
//    transparent index;
//  - 8 bits in 3 planes (red, green, blue) or 4 (and alpha): 32-bit BGRA,
//    with IMG_ALPHA for 4 planes.
#pragma once

#include "engine/core/ImageData.h"
#include "platform/WinTypes.h"

#include <cstddef>

// Decodes nLength bytes into *pImage (which should be empty). FALSE, with
// the record untouched, when the header is not a PCX header of a kind above,
// the pixel data is cut short, or the size exceeds the decoders' limits.
BOOL DecodePcx(const BYTE* pData, size_t nLength, IMAGE_DATA* pImage);
