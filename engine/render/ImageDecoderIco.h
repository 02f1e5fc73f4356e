// Icon (.ico, and cursor files of the same layout) decoding. The first
// image of the icon directory is the icon, as the engine's skins were
// drawn for it; an icon is always one frame. An image stored as PNG
// decodes as a PNG; one stored as a device-independent bitmap (1, 4, 8, 24
// or 32 bits per pixel, uncompressed) becomes 32-bit BGRA with IMG_ALPHA:
// its alpha channel when a 32-bit image carries one, else its AND mask
// (a set bit is a transparent pixel). A 32-bit image may leave its mask out.
#pragma once

#include "engine/core/ImageData.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdint>

// Little-endian on disk; read with memcpy after the length checks.
struct ICON_DIR {
  WORD wReserved;  // 0
  WORD wType;  // 1 icon, 2 cursor
  WORD wCount;
};
static_assert(sizeof(ICON_DIR) == 6);

struct ICON_DIR_ENTRY {
  BYTE bWidth;  // 0 means 256
  BYTE bHeight;
  BYTE bColourCount;
  BYTE bReserved;
  WORD wPlanes;  // a cursor's hot spot x
  WORD wBitCount;  // a cursor's hot spot y
  DWORD dwBytes;  // size of the image data
  DWORD dwOffset;  // from the start of the file
};
static_assert(sizeof(ICON_DIR_ENTRY) == 16);
static_assert(offsetof(ICON_DIR_ENTRY, dwBytes) == 8);
static_assert(offsetof(ICON_DIR_ENTRY, dwOffset) == 12);

struct ICON_BITMAP_HEADER {
  DWORD dwSize;  // of this header; 40 or a later, longer version
  int32_t nWidth;
  int32_t nHeight;  // twice the icon's height: the colour rows, then the mask rows
  WORD wPlanes;
  WORD wBitCount;
  DWORD dwCompression;  // 0: uncompressed
  DWORD dwImageSize;
  int32_t nXPelsPerMeter;
  int32_t nYPelsPerMeter;
  DWORD dwColoursUsed;  // palette entries; 0 means 2^wBitCount
  DWORD dwColoursImportant;
};
static_assert(sizeof(ICON_BITMAP_HEADER) == 40);
static_assert(offsetof(ICON_BITMAP_HEADER, wBitCount) == 14);
static_assert(offsetof(ICON_BITMAP_HEADER, dwColoursUsed) == 32);

// Decodes nLength bytes into *pImage (which should be empty). FALSE, with
// the record untouched, when the directory or the first image is damaged,
// lies outside the bytes, or exceeds the decoders' size limits.
BOOL DecodeIco(const BYTE* pData, size_t nLength, IMAGE_DATA* pImage);
