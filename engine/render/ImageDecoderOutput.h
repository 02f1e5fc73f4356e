// What every image decoder shares: the limits on sizes taken from a file,
// and the steps that turn decoded pixels into an IMAGE_DATA record (its
// buffers from std::malloc, as the record requires).
//
// The decoders build into a record of their own and hand it to the caller
// only when the whole image decoded, so a failure leaves the caller's
// record untouched.
#pragma once

#include "engine/core/ImageData.h"
#include "platform/WinTypes.h"

#include <cstddef>

// Sizes come from files. A side longer than this (a frame grid of this
// program's skins is a few thousand pixels at most) or a decoded record
// larger than the .pps decoder accepts is refused before anything is
// allocated for it.
inline constexpr size_t IMAGE_MAX_SIDE = 16384;
inline constexpr size_t IMAGE_MAX_DECODED_BYTES = 256u << 20;
// A frame count must fit the record's 16-bit field.
inline constexpr size_t IMAGE_MAX_FRAMES = 0xffff;

// Delay of a frame whose file gives none, in milliseconds.
inline constexpr int IMAGE_DEFAULT_DELAY_MS = 40;

// TRUE when an image of these sizes may be decoded: every size at least 1,
// the sides and the frame count within their limits and the whole pixel
// buffer within IMAGE_MAX_DECODED_BYTES.
BOOL ImageSizeAllowed(size_t nWidth, size_t nHeight, size_t nFrames, size_t nBytesPerPixel);

// Sets the record's size and frame count and gives it a zeroed pixel buffer
// of nFrames stacked frames. FALSE, with the record unchanged, when
// ImageSizeAllowed refuses the sizes or memory runs out.
BOOL AllocImagePixels(IMAGE_DATA* pImage, size_t nWidth, size_t nHeight, size_t nFrames, size_t nBytesPerPixel);

// Gives an indexed record its palette: nCount RGB triples copied from
// pRgb (IMG_PALETTE). FALSE when memory runs out.
BOOL SetImagePalette(IMAGE_DATA* pImage, const BYTE* pRgb, size_t nCount);

// Gives a record of more than one frame its delays, all set to
// IMAGE_DEFAULT_DELAY_MS (IMG_DELAYS); a one-frame record needs none.
// FALSE when memory runs out.
BOOL AllocImageDelays(IMAGE_DATA* pImage);

// A key that no pixel uses is dropped: IMG_KEY is cleared (dwKey stays)
// when the record has no alpha channel and no pixel equals the transparent
// index (indexed) or carries alpha 0, which a keyed true-colour decoder
// stores for keyed pixels.
void DropUnusedKey(IMAGE_DATA* pImage);

// Owns a record under construction and frees it unless it is handed over.
class CImageBuilder {
 public:
  CImageBuilder() = default;
  CImageBuilder(const CImageBuilder&) = delete;
  CImageBuilder& operator=(const CImageBuilder&) = delete;
  ~CImageBuilder() { FreeImageData(&m_image); }

  IMAGE_DATA* operator->() { return &m_image; }
  IMAGE_DATA* Get() { return &m_image; }

  // Moves the finished record to the caller and answers TRUE.
  BOOL HandOver(IMAGE_DATA* pOut) {
    *pOut = m_image;
    m_image = IMAGE_DATA{};
    return TRUE;
  }

 private:
  IMAGE_DATA m_image{};
};
