// Cursors made from pixels (what CreateIconIndirect does for a cursor): the
// engine decodes a cursor file and registers its image here; SetCursor then
// takes the handle like a system cursor's, and the backend asks
// GetCursorImage for the pixels when it first shows the cursor. An animated
// cursor has several images, shown in turn each for its time: the backend
// asks GetCursorFrame which one is due.
//
// Handles are never freed: a program makes a few skin cursors once. Any
// thread; the table has its own lock.
#pragma once

#include "platform/WinMessages.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <vector>

// Top-down rows of 0xAARRGGBB pixels; the hot spot lies on the image.
struct CURSOR_IMAGE {
  int32_t nWidth = 0;
  int32_t nHeight = 0;
  int32_t nHotX = 0;
  int32_t nHotY = 0;
  std::vector<DWORD> pixels;
};

// Image cursors' handles start here, far above the system cursors' IDC_ ids.
inline constexpr HCURSOR CURSOR_IMAGE_FIRST_HANDLE = 0x100000;
inline constexpr int32_t CURSOR_IMAGE_MAX_SIZE = 256;

// One image of an animated cursor and how long it shows.
struct CURSOR_FRAME {
  CURSOR_IMAGE image;
  DWORD dwMs = 0;
};

// Frames an animated cursor may have.
inline constexpr size_t CURSOR_MAX_FRAMES = 1024;
// How much longer a still cursor shows its one image.
inline constexpr DWORD CURSOR_FOREVER = 0xFFFFFFFF;

// A new handle for the image; 0 when its size is not 1 to 256 pixels each
// way, the pixels do not fill it, or the hot spot lies off it.
HCURSOR CreateCursorFromImage(const CURSOR_IMAGE& image);
// A new handle for an animated cursor that shows its frames in turn, from
// the first, and starts over after the last; 0 when there are none or more
// than CURSOR_MAX_FRAMES, a frame's image would be refused alone, or a frame
// shows for no time.
HCURSOR CreateAnimatedCursor(const std::vector<CURSOR_FRAME>& frames);

namespace platform {

bool IsImageCursor(HCURSOR hCursor);
// The image of frame nFrame (0 for a still cursor). FALSE for a handle that
// the functions above did not give, or a frame it does not have.
BOOL GetCursorImage(HCURSOR hCursor, CURSOR_IMAGE* pOut, int nFrame = 0);
// The frame an image cursor shows nElapsedMs after it began, and how much
// longer it shows it (CURSOR_FOREVER for a still cursor). FALSE for a handle that
// the functions above did not give.
BOOL GetCursorFrame(HCURSOR hCursor, uint64_t nElapsedMs, int* pFrame, DWORD* pMsLeft);

}  // namespace platform
