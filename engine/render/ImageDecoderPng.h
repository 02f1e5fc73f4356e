// PNG decoding on libpng. A palette image stays indexed (one byte per pixel,
// the palette index), with its transparency as the palette's alpha says:
// one fully transparent entry and the rest opaque gives that entry as the
// transparent index (IMG_KEY); any other alpha gives an index and an alpha
// byte per pixel (IMG_ALPHA). Every other image becomes 32-bit BGRA: with
// an alpha channel IMG_ALPHA, with a transparent colour (tRNS) IMG_KEY,
// dwKey that colour as 0x00BBGGRR and alpha 0 on its pixels. 16-bit
// samples round to the nearest 8-bit value. One frame.
#pragma once

#include "engine/core/ImageData.h"
#include "platform/WinTypes.h"

#include <cstddef>

// Decodes nLength bytes into *pImage (which should be empty). FALSE, with
// the record untouched, when the bytes are not a whole, sound PNG image
// within the decoders' size limits.
BOOL DecodePng(const BYTE* pData, size_t nLength, IMAGE_DATA* pImage);
