// JPEG decoding on libjpeg-turbo: baseline and progressive, grey, YCbCr and
// CMYK (Adobe's inverted form included), always to 32-bit BGRA, opaque.
#pragma once

#include "engine/core/ImageData.h"
#include "platform/WinTypes.h"

#include <cstddef>

// Decodes nLength bytes into *pImage (which should be empty). FALSE, with
// the record untouched, on damaged or cut-short data (libjpeg's
// "premature end" is a refusal here, not grey rows), an image beyond the
// decoders' size limits, or a progressive file of more than 500 scans.
BOOL DecodeJpeg(const BYTE* pData, size_t nLength, IMAGE_DATA* pImage);
