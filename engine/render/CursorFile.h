// Cursor files, which the paint module reads for the scene API's
// SetCursorFromFile:
//  - a .cur file: its first image (as the icon decoder reads it) with the
//    hot spot of its directory entry, one still frame;
//  - an animated cursor (.ani: a RIFF file of form "ACON"): its header
//    ("anih"), its frames (the "icon" chunks of the "fram" list, each an
//    icon or cursor file of its own) and, when it has them, the order of
//    its steps ("seq ") and their rates ("rate"), in jiffies of 1/60 s.
//    Each step becomes a frame shown for its rate.
// Every count and length is checked against the bytes before it is used,
// and the frames' pixels together are held to 16 MiB.
#pragma once

#include "platform/CursorImage.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <vector>

// Cursor files are small; anything larger is not one.
inline constexpr size_t CURSOR_FILE_MAX_BYTES = 1024 * 1024;

// The frames of a cursor file in showing order: one with dwMs 0 for a still
// cursor. FALSE, with *pFrames empty, when the bytes are neither, or an
// image is not one a cursor can show (32-bit pixels of 1 to 256 each way,
// the hot spot on it).
BOOL DecodeCursorFile(const BYTE* pData, size_t nLength, std::vector<CURSOR_FRAME>* pFrames);

// A still or animated cursor of the file at pszPath (CreateCursorFromImage,
// CreateAnimatedCursor); 0 when it cannot be read.
HCURSOR LoadCursorFile(const char* pszPath);
