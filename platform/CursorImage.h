// Cursors made from pixels (what CreateIconIndirect does for a cursor): the
// engine decodes a cursor file and registers its image here; SetCursor then
// takes the handle like a system cursor's, and the backend asks
// GetCursorImage for the pixels when it first shows the cursor.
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

// A new handle for the image; 0 when its size is not 1 to 256 pixels each
// way, the pixels do not fill it, or the hot spot lies off it.
HCURSOR CreateCursorFromImage(const CURSOR_IMAGE& image);

namespace platform {

bool IsImageCursor(HCURSOR hCursor);
// FALSE for a handle that CreateCursorFromImage did not give.
BOOL GetCursorImage(HCURSOR hCursor, CURSOR_IMAGE* pOut);

}  // namespace platform
