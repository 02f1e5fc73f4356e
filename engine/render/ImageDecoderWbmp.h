// WBMP (wireless bitmap, type 0) decoding: one bit per pixel, rows padded to
// whole bytes, the most significant bit first, 1 white and 0 black. The
// image stays indexed: one byte per pixel and a palette of black (0) and
// white (1), no transparent index.
#pragma once

#include "engine/core/ImageData.h"
#include "platform/WinTypes.h"

#include <cstddef>

// Decodes nLength bytes into *pImage (which should be empty). FALSE, with
// the record untouched, when the type is not 0, a header number is
// malformed, the rows are cut short, or the size exceeds the decoders'
// limits.
BOOL DecodeWbmp(const BYTE* pData, size_t nLength, IMAGE_DATA* pImage);
