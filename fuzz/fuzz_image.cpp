// Image files come from skins and packages: any bytes must give either a
// sound IMAGE_DATA or a clean refusal. The first byte picks the decoder.
#include "engine/render/ImageDecoder.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// New formats go at the end: the seed files' first bytes index this table.
constexpr IMAGE_FORMAT FORMATS[] = {IMAGE_FORMAT_PNG, IMAGE_FORMAT_GIF, IMAGE_FORMAT_JPEG, IMAGE_FORMAT_BMP,
                                    IMAGE_FORMAT_TGA, IMAGE_FORMAT_ICO, IMAGE_FORMAT_WBMP, IMAGE_FORMAT_TIF,
                                    IMAGE_FORMAT_MNG, IMAGE_FORMAT_PCX, IMAGE_FORMAT_WMF};

void Check(bool b) {
  if (!b) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  if (nSize < 1) return 0;
  const IMAGE_FORMAT nFormat = FORMATS[pData[0] % (sizeof FORMATS / sizeof FORMATS[0])];
  IMAGE_DATA image{};
  if (!DecodeImage(pData + 1, nSize - 1, nFormat, &image)) {
    const IMAGE_DATA zero{};
    Check(std::memcmp(&image, &zero, sizeof zero) == 0);
    return 0;
  }
  // The record must describe exactly the buffers it owns.
  const size_t nBytes = size_t(image.wWidth) * image.wHeight * image.wFrameCount * ImageBytesPerPixel(image);
  Check(image.pPixels != nullptr && nBytes != 0 && image.dwPixelBytes == nBytes);
  Check(((image.dwImageFlags & IMG_PALETTE) != 0) == (image.pPalette != nullptr));
  Check(!(image.dwImageFlags & IMG_PALETTE) || (image.wPaletteCount >= 1 && image.wPaletteCount <= 256));
  Check(((image.dwImageFlags & IMG_DELAYS) != 0) == (image.wFrameCount > 1));
  Check(!(image.dwImageFlags & IMG_PALETTE) || image.dwKey <= IMG_NO_INDEX);
  unsigned nSum = 0;
  for (size_t i = 0; i < nBytes; ++i) nSum += image.pPixels[i];
  for (int i = 0; i < image.wPaletteCount * 3; ++i) nSum += image.pPalette[i];
  if (image.dwImageFlags & IMG_DELAYS)
    for (int f = 0; f < image.wFrameCount; ++f) Check(image.pFrameDelays[f] > 0);
  FreeImageData(&image);
  return int(nSum & 0);
}
