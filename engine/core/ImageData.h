// IMAGE_DATA, the engine's one record of a decoded image, IMAGE_INFO, the
// draw source of one image, and the three utilities every holder uses. The .pps codec and the image decoders
// fill it, the image cache and board objects keep it, the raster library
// draws from it and image references read single pixels of it.
//
// The record is plain data; it owns pPixels, pFrameDelays (with IMG_DELAYS)
// and pPalette (with IMG_PALETTE). Every owned buffer comes from
// std::malloc and goes back through FreeImageData (or std::free), so a
// scaled pixel buffer of the raster library may become a record's pPixels.
//
// Pixel layout: true colour is 4 bytes per pixel, B, G, R, A; indexed is one
// byte per pixel (the palette index), two with IMG_ALPHA (index, alpha).
// Frames are stacked top to bottom (nFramesPerRow 0 or 1) or laid out in a
// grid nFramesPerRow frames wide.
#pragma once

#include "engine/core/NameKey.h"
#include "platform/WinTypes.h"

#include <cstddef>

inline constexpr DWORD IMG_KEY = 0x1;
inline constexpr DWORD IMG_PALETTE32 = 0x2;
inline constexpr DWORD IMG_PALETTE = 0x4;
inline constexpr DWORD IMG_ALPHA = 0x8;
inline constexpr DWORD IMG_DELAYS = 0x10;
inline constexpr DWORD IMG_SLICES = 0x20;
inline constexpr DWORD IMG_FRAME_CHANGED = 0x200;
inline constexpr DWORD IMG_INDEXED = IMG_PALETTE32 | IMG_PALETTE;

// Transparent palette index of an indexed image that has none.
inline constexpr DWORD IMG_NO_INDEX = 256;
// Size of the block an IMG_PALETTE32 image carries as its palette.
inline constexpr DWORD IMG_PALETTE32_BYTES = 32;

struct IMAGE_DATA {
  int nImageId;  // the image cache numbers its images from 2; a board's own surface is 1; 0 elsewhere
  WORD wWidth;  // of one frame
  WORD wHeight;  // of one frame
  BYTE* pPixels;
  DWORD dwPixelBytes;
  DWORD dwKey;  // colour key 0x00BBGGRR, or the transparent index of an indexed image
  WORD wFrameCount;
  DWORD dwImageFlags;
  BYTE* pPalette;  // wPaletteCount RGB triples (IMG_PALETTE) or a 32-byte block (IMG_PALETTE32)
  WORD wPaletteCount;
  int* pFrameDelays;  // wFrameCount delays in milliseconds (IMG_DELAYS)
  int16_t nSliceWidth;
  int16_t nSliceHeight;
  int nFramesPerRow;
  DWORD dwCacheTime;
  DWORD dwReserved;
};
static_assert(sizeof(IMAGE_DATA) == 72, "IMAGE_DATA stays one fixed in-process record");

// The draw source of one image, as the paint module's image lookup hands it
// out and image references, pictures and boards keep it. It is stale once
// its image was unloaded and reloaded: nImageId then no longer equals the
// nImageId of pImage.
struct IMAGE_INFO {
  int nImageId;  // the image's nImageId at the time of the lookup
  IMAGE_DATA* pImage;  // the cached image; null when no image of that name exists
  int nSrcX;  // source rectangle inside one frame
  int nSrcY;
  int nSrcWidth;
  int nSrcHeight;
  int nFrame;
  DWORD dwMatte;  // matte colour of the draw; 0xff00ff means none
  NAME_KEY keyName;  // key of the image name with ".imge" appended
};
static_assert(sizeof(IMAGE_INFO) == 56);
static_assert(offsetof(IMAGE_INFO, pImage) == 8);
static_assert(offsetof(IMAGE_INFO, keyName) == 40);

// Bytes per pixel of the record's pixel buffer, from its flags.
inline int ImageBytesPerPixel(const IMAGE_DATA& image) {
  if (image.dwImageFlags & IMG_INDEXED) return (image.dwImageFlags & IMG_ALPHA) ? 2 : 1;
  return 4;
}

// Frees what the record owns and zeroes it; null is allowed.
void FreeImageData(IMAGE_DATA* pImage);

// Empties the target, then copies the source's fields and its own copies of
// the delays and the palette; the pixels only with bWithPixels (otherwise
// pPixels is null and dwPixelBytes 0). The copy is always stacked
// (nFramesPerRow 1) and carries no cache time. Either pointer null: nothing.
void CopyImageData(const IMAGE_DATA* pSource, IMAGE_DATA* pTarget, BOOL bWithPixels);

// Cuts frame nFrame out of a grid image of 32-bit pixels into a new
// one-frame record (nImageId 0, no delays, no palette) whose pixels the
// caller frees. Outside its range (an indexed image, a frame beyond the
// grid, a buffer shorter than the grid) the result is a cleared frame.
IMAGE_DATA ExtractImageFrame(const IMAGE_DATA& source, int nFrame);
