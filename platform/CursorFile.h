// Cursors from files: LoadCursorFromFile reads a Windows cursor file (.cur:
// a directory of images, each a device-independent bitmap with its AND
// mask, and the hot spot in the directory entry) and answers a cursor
// handle that SetCursor takes like a system cursor's. The backend asks
// GetCursorImage for the pixels when it first shows the cursor.
//
// Only static .cur files with uncompressed bitmaps of 1, 4, 8, 24 or 32 bits
// are read; PNG-compressed entries and animated cursors (.ani) are refused.
// Inverting pixels of a monochrome cursor (mask and colour both set) cannot
// be shown by a colour cursor; they show as opaque black.
//
// Handles are never freed: a program loads a few skin cursors once. Any
// thread; the table has its own lock.
#pragma once

#include "platform/WinMessages.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// File records, little-endian, read field by field after a length check.
struct CURSOR_DIR {
  WORD wReserved;  // 0
  WORD wType;      // 2 for cursors
  WORD wCount;
};
static_assert(sizeof(CURSOR_DIR) == 6);

struct CURSOR_DIR_ENTRY {
  BYTE bWidth;   // 0 means 256
  BYTE bHeight;  // 0 means 256
  BYTE bColourCount;
  BYTE bReserved;
  WORD wHotX;
  WORD wHotY;
  DWORD dwBytes;
  DWORD dwOffset;  // of the image, from the start of the file
};
static_assert(sizeof(CURSOR_DIR_ENTRY) == 16);
static_assert(offsetof(CURSOR_DIR_ENTRY, wHotX) == 4);
static_assert(offsetof(CURSOR_DIR_ENTRY, dwBytes) == 8);
static_assert(offsetof(CURSOR_DIR_ENTRY, dwOffset) == 12);

struct CURSOR_BITMAP_HEADER {
  DWORD biSize;  // 40, or more for the later header versions
  int32_t biWidth;
  int32_t biHeight;  // twice the image's height: the colour rows, then the mask rows
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;  // 0: uncompressed
  DWORD biSizeImage;
  int32_t biXPelsPerMeter;
  int32_t biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
static_assert(sizeof(CURSOR_BITMAP_HEADER) == 40);
static_assert(offsetof(CURSOR_BITMAP_HEADER, biBitCount) == 14);
static_assert(offsetof(CURSOR_BITMAP_HEADER, biCompression) == 16);
static_assert(offsetof(CURSOR_BITMAP_HEADER, biClrUsed) == 32);

// A decoded cursor: top-down rows of 0xAARRGGBB pixels.
struct CURSOR_IMAGE {
  int32_t nWidth = 0;
  int32_t nHeight = 0;
  int32_t nHotX = 0;
  int32_t nHotY = 0;
  std::vector<DWORD> pixels;
};

inline constexpr size_t CURSOR_FILE_MAX_BYTES = 4 * 1024 * 1024;
// The size the directory entry is chosen for: the nearest width wins.
inline constexpr int CURSOR_PREFERRED_SIZE = 32;
// File cursors' handles start here, far above the system cursors' IDC_ ids.
inline constexpr HCURSOR CURSOR_FILE_FIRST_HANDLE = 0x100000;

// Decodes the cursor file's bytes; FALSE, *pOut untouched, for anything it
// cannot read.
BOOL DecodeCursorFile(const BYTE* pData, size_t nLength, CURSOR_IMAGE* pOut);

// A cursor handle, or 0 when the file cannot be read or decoded.
HCURSOR LoadCursorFromFile(LPCSTR pszPath);

namespace platform {

bool IsFileCursor(HCURSOR hCursor);
// FALSE for a handle that LoadCursorFromFile did not give.
BOOL GetCursorImage(HCURSOR hCursor, CURSOR_IMAGE* pOut);

}  // namespace platform
