// MNG (and JNG) decoding on libmng, to 32-bit BGRA with IMG_ALPHA: the
// animation is played once, in memory, onto a clear canvas, and the canvas
// is taken as a frame each time it is held for a while, with that while as
// the frame's delay (0 becoming 40 ms; the last frame is held as long as the
// one before it). It plays once: each loop in it runs once, and an end that
// says "repeat" shows the last frame; and it stops after its frame count, as
// the file's header gives it, or after MNG_MAX_FRAMES. A picture inside the
// file past the decoders' size limits, and magnified objects, are refused
// before libmng reads them.
#pragma once

#include "engine/core/ImageData.h"
#include "platform/WinTypes.h"

#include <cstddef>

// Frames taken at most from an animation whose header gives no count.
inline constexpr size_t MNG_MAX_FRAMES = 1024;

// Decodes nLength bytes into *pImage (which should be empty). FALSE, with
// the record untouched, when the bytes are not an MNG or JNG file libmng
// reads and plays, or exceed the decoders' size limits.
BOOL DecodeMng(const BYTE* pData, size_t nLength, IMAGE_DATA* pImage);
