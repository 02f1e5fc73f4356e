// BMP and TGA decoding on stb_image, always to 32-bit BGRA; a file with an
// alpha channel (a 32-bit BMP with an alpha mask, a TGA with alpha) gives
// IMG_ALPHA. Only stb_image's BMP and TGA readers are built in, so no other
// format's bytes reach a decoder under these names.
#pragma once

#include "engine/core/ImageData.h"
#include "platform/WinTypes.h"

#include <cstddef>

// Each decodes nLength bytes into *pImage (which should be empty). FALSE,
// with the record untouched, when the bytes are not an image of that
// format, are cut short, or exceed the decoders' size limits.
BOOL DecodeBmp(const BYTE* pData, size_t nLength, IMAGE_DATA* pImage);
BOOL DecodeTga(const BYTE* pData, size_t nLength, IMAGE_DATA* pImage);
