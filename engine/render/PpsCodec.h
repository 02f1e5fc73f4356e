// The .pps image format, the engine's own: one file holds one IMAGE_DATA
// without loss (indexed or true-colour pixels, an optional alpha channel,
// any number of frames with their delays, the key or transparent index, the
// palette and the two slice sizes). Each frame is stored as a colour plane
// and an alpha plane, coded by one of six methods, and may be stored as the
// XOR difference from the frame before it. Numbers are little-endian.
//
//   header (32 bytes) | palette | frames (20-byte header + planes) | trailer
//
// The codec is pure data work with no state. The decoder takes the input's
// length and checks every size, count and offset against it before use.
#pragma once

#include "engine/core/ImageData.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <vector>

inline constexpr BYTE PPS_METHOD_RAW = 1;  // frame bytes stored whole
inline constexpr BYTE PPS_METHOD_EMPTY = 2;  // planes not stored
inline constexpr BYTE PPS_METHOD_RLE = 3;  // run-length colour and alpha
inline constexpr BYTE PPS_METHOD_RLE_ZLIB = 4;  // run-length colour, zlib alpha
inline constexpr BYTE PPS_METHOD_ZLIB = 5;  // zlib colour and alpha
inline constexpr BYTE PPS_METHOD_BEST = 6;  // the shorter of run-length and zlib colour, zlib alpha

// Frame flags.
inline constexpr WORD PPS_FRAME_INDEXED = 0x1;
inline constexpr WORD PPS_FRAME_ALPHA = 0x4;
inline constexpr WORD PPS_FRAME_RLE = 0x10;  // method 6: run-length colour plane
inline constexpr WORD PPS_FRAME_ZLIB = 0x20;  // method 6: zlib colour plane
inline constexpr WORD PPS_FRAME_DELTA = 0x40;  // XOR of the frame and the one before it

// The largest decoded size the decoder accepts: sizes come from files.
inline constexpr size_t PPS_MAX_DECODED_BYTES = 256u << 20;

struct PPS_HEADER {
  BYTE abMagic[3];  // "pps"
  BYTE bMethod;
  DWORD dwImageFlags;
  WORD wFrameCount;
  WORD wWidth;
  WORD wHeight;
  WORD wZero1;
  DWORD dwKey;
  DWORD dwDecodedSize;  // all frames' decoded sizes together
  DWORD dwTotalSize;  // the whole byte image, trailer included
  WORD wPaletteCount;
  WORD wZero2;
};
static_assert(sizeof(PPS_HEADER) == 32);
static_assert(offsetof(PPS_HEADER, bMethod) == 3);
static_assert(offsetof(PPS_HEADER, dwImageFlags) == 4);
static_assert(offsetof(PPS_HEADER, wFrameCount) == 8);
static_assert(offsetof(PPS_HEADER, dwKey) == 16);
static_assert(offsetof(PPS_HEADER, dwDecodedSize) == 20);
static_assert(offsetof(PPS_HEADER, dwTotalSize) == 24);
static_assert(offsetof(PPS_HEADER, wPaletteCount) == 28);

struct PPS_FRAME_HEADER {
  WORD wFrameFlags;
  WORD wZero;
  DWORD dwDelay;  // milliseconds; 0 in a single-frame image
  DWORD dwColourSize;  // coded colour plane
  DWORD dwAlphaSize;  // coded alpha plane, 0 when none is stored
  DWORD dwDecodedSize;
};
static_assert(sizeof(PPS_FRAME_HEADER) == 20);
static_assert(offsetof(PPS_FRAME_HEADER, dwDelay) == 4);
static_assert(offsetof(PPS_FRAME_HEADER, dwColourSize) == 8);
static_assert(offsetof(PPS_FRAME_HEADER, dwDecodedSize) == 16);

// Encodes an image of stacked frames with method 1 to 6. pPalette32 is the
// 32-byte block written as the palette of an IMG_PALETTE32 image (may be
// null otherwise). Each frame is coded plain and as a delta from the frame
// before; the delta is kept only when strictly shorter. The image is not
// changed. Empty when the method is unknown, the frames are laid out in a
// grid or the pixel buffer is shorter than the frames need.
std::vector<BYTE> PpsEncode(const IMAGE_DATA& image, const BYTE* pPalette32, int nMethod);

// Decodes a byte image of nLength bytes into *pImage (which should be
// empty) and answers the decoded size. 0, with the record untouched, when
// the magic is wrong or anything in the bytes does not add up: sizes or
// offsets past the input, a frame whose flags disagree with the header, a
// decoded size that disagrees with the frames, an unknown method, a damaged
// plane. An indexed image without IMG_KEY gets the key 256 (no transparent
// index). The 32-byte block of an IMG_PALETTE32 image is not kept (pPalette
// null): the engine draws no such image. Method 2 frames decode as zeros.
DWORD PpsDecode(const BYTE* pData, size_t nLength, IMAGE_DATA* pImage);

// Writes the byte image (the header's total size of bytes) to the path.
// FALSE, writing nothing, when it does not start with "pps" or is shorter
// than its header says.
BOOL PpsSaveFile(const BYTE* pData, size_t nLength, const char* pszPath);
