// Encoders for the image decoder tests: each writes a file with the real
// library (libpng, giflib, libjpeg-turbo, stb_image_write) into memory, so
// the decoders meet the bytes a real encoder produces.
#pragma once

#include "engine/core/ImageData.h"
#include "platform/WinTypes.h"

#include <png.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace imagetest {

using Bytes = std::vector<BYTE>;

// Appends the bytes one at a time. g++ 12 at -O3 reports a false overflow
// (-Warray-bounds, -Wstringop-overflow) for vector::insert of a short list
// into a vector whose size it cannot follow; push_back gives it nothing to
// misjudge.
inline void AppendBytes(Bytes* pOut, std::initializer_list<BYTE> bytes) {
  for (BYTE b : bytes) pOut->push_back(b);
}

// A decoded image that frees itself.
struct OwnedImage {
  IMAGE_DATA image{};
  OwnedImage() = default;
  OwnedImage(const OwnedImage&) = delete;
  ~OwnedImage() { FreeImageData(&image); }
  IMAGE_DATA* operator->() { return &image; }
};

// Field by field: the record has padding, which a plain assignment need not zero.
inline bool IsZero(const IMAGE_DATA& image) {
  return image.nImageId == 0 && image.wWidth == 0 && image.wHeight == 0 && image.pPixels == nullptr &&
         image.dwPixelBytes == 0 && image.dwKey == 0 && image.wFrameCount == 0 && image.dwImageFlags == 0 &&
         image.pPalette == nullptr && image.wPaletteCount == 0 && image.pFrameDelays == nullptr &&
         image.nSliceWidth == 0 && image.nSliceHeight == 0 && image.nFramesPerRow == 0 && image.dwCacheTime == 0 &&
         image.dwReserved == 0;
}

inline Bytes Pixels(const IMAGE_DATA& image) { return Bytes(image.pPixels, image.pPixels + image.dwPixelBytes); }

struct PNG_SPEC {
  int nWidth = 0;
  int nHeight = 0;
  int nColourType = PNG_COLOR_TYPE_RGB;
  int nDepth = 8;
  bool bInterlace = false;
  Bytes palette;  // RGB triples
  Bytes paletteAlpha;  // tRNS of a palette image
  bool bKey = false;  // tRNS of a grey or colour image
  png_color_16 key{};
  Bytes rows;  // the rows as PNG stores them, packed at nDepth
};
Bytes EncodePng(const PNG_SPEC& spec);

struct GIF_TEST_FRAME {
  int nLeft = 0;
  int nTop = 0;
  int nWidth = 0;
  int nHeight = 0;
  Bytes indices;  // nWidth x nHeight
  Bytes localPalette;  // RGB triples, a power of two of them; empty: the global one
  int nTransparent = -1;
  int nDisposal = 0;
  int nDelay = 0;  // hundredths of a second
  bool bInterlace = false;
  bool bControl = true;  // write a graphics control block
};
Bytes EncodeGif(int nWidth, int nHeight, const Bytes& globalPalette, int nBackground,
                const std::vector<GIF_TEST_FRAME>& frames);

enum JPEG_KIND { JPEG_COLOUR, JPEG_GREY, JPEG_PROGRESSIVE, JPEG_CMYK };
// pPixels: BGRA for colour, one byte for grey, four ink bytes for CMYK.
Bytes EncodeJpeg(const BYTE* pPixels, int nWidth, int nHeight, JPEG_KIND kind);

// RGB (3) or RGBA (4) pixels.
Bytes EncodeBmp(const BYTE* pPixels, int nWidth, int nHeight, int nComponents);
Bytes EncodeTga(const BYTE* pPixels, int nWidth, int nHeight, int nComponents, bool bRunLength);

}  // namespace imagetest
