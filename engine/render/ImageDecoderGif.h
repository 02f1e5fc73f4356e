// GIF decoding on giflib: every frame, composed on the logical screen as a
// viewer shows it (frame offsets, transparent pixels, the three disposal
// methods), frames stacked top to bottom, each with its delay (hundredths
// of a second in the file, a delay of 0 becoming 40 ms).
//
// When every frame uses the same colours and the same transparent index (or
// none has one) the image stays indexed: one byte per pixel, the palette,
// and the transparent index as the key (IMG_KEY, dwKey the index; 256 when
// none). Screen areas no frame has painted hold the transparent index, or
// the background colour when no frame is transparent. Frames with colours
// or transparency of their own give a 32-bit BGRA image instead, with an
// alpha channel (IMG_ALPHA) when any frame is transparent.
#pragma once

#include "engine/core/ImageData.h"
#include "platform/WinTypes.h"

#include <cstddef>

// Decodes nLength bytes into *pImage (which should be empty). FALSE, with
// the record untouched, when the bytes hold no frame, a frame is cut short
// or damaged, a frame has no colour table, or the sizes exceed the
// decoders' limits. A file that ends after a whole frame without its
// trailer byte is taken as it is.
BOOL DecodeGif(const BYTE* pData, size_t nLength, IMAGE_DATA* pImage);
