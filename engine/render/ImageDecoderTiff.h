// TIFF decoding on libtiff, always to 32-bit BGRA: a file with an alpha
// sample gives IMG_ALPHA (straight alpha, as the other decoders give it).
// The pages of a multi-page file become frames, as long as they have the
// first page's size (40 ms each: TIFF keeps no delays).
#pragma once

#include "engine/core/ImageData.h"
#include "platform/WinTypes.h"

#include <cstddef>

// Decodes nLength bytes into *pImage (which should be empty). FALSE, with
// the record untouched, when the bytes are not a TIFF image libtiff reads
// whole, or exceed the decoders' size limits.
BOOL DecodeTiff(const BYTE* pData, size_t nLength, IMAGE_DATA* pImage);
