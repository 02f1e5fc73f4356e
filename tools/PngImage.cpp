#include "tools/PngImage.h"

#include "engine/core/EngineFile.h"
#include "engine/render/ImageDecoderOutput.h"
#include "engine/render/ImageDecoderPng.h"
#include "platform/Path.h"
#include "platform/SafeFile.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

BOOL Fail(std::string* pError, const std::string& text) {
  if (pError) *pError = text;
  return FALSE;
}

// Fills width, height, frames and delays; FALSE when the picture does not
// split into nFrames frames of at most 65535 rows.
bool SetFrames(IMAGE_DATA* pImage, png_uint_32 nWidth, png_uint_32 nHeight, int nFrames, int nDelayMs) {
  if (nFrames < 1 || nFrames > 65535 || nWidth == 0 || nWidth > 65535 || nHeight % nFrames != 0 ||
      nHeight / nFrames > 65535)
    return false;
  pImage->wWidth = WORD(nWidth);
  pImage->wHeight = WORD(nHeight / nFrames);
  pImage->wFrameCount = WORD(nFrames);
  pImage->nFramesPerRow = 1;
  if (nFrames > 1) {
    pImage->dwImageFlags |= IMG_DELAYS;
    pImage->pFrameDelays = static_cast<int*>(std::malloc(sizeof(int) * nFrames));
    if (pImage->pFrameDelays == nullptr) return true;  // the caller finds no delays
    for (int f = 0; f < nFrames; ++f) pImage->pFrameDelays[f] = nDelayMs;
  }
  return true;
}

// Whether the picture a PNG's header announces fits the engine's limits,
// as the engine's decoder would find; a file too short to say passes here.
bool PngSizeAllowed(const std::vector<BYTE>& bytes) {
  if (bytes.size() < 26) return true;
  const auto Be32 = [&](size_t n) {
    return size_t(bytes[n]) << 24 | size_t(bytes[n + 1]) << 16 | size_t(bytes[n + 2]) << 8 | bytes[n + 3];
  };
  // A palette picture decodes to an index and an alpha byte at most.
  return ImageSizeAllowed(Be32(16), Be32(20), 1, bytes[25] == 3 ? 2 : 4) != FALSE;
}

// Encodes in memory, then writes through the safe writer, so that a failed
// write leaves an old file whole.
BOOL WritePng(const char* pszPath, png_image* pPng, const void* pPixels, const void* pColormap, std::string* pError) {
  png_alloc_size_t nSize = 0;
  std::vector<BYTE> bytes;
  if (png_image_write_get_memory_size(*pPng, nSize, 0, pPixels, 0, pColormap)) {
    bytes.resize(nSize);
    if (!png_image_write_to_memory(pPng, bytes.data(), &nSize, 0, pPixels, 0, pColormap)) bytes.clear();
  }
  if (bytes.empty()) return Fail(pError, std::string("cannot encode PNG ") + pszPath + ": " + pPng->message);
  if (!SaveFileData(pszPath, bytes.data(), nSize))
    return Fail(pError, std::string("cannot write ") + pszPath + ": " + platform::FileErrorText(errno));
  return TRUE;
}

}  // namespace

BOOL ReadPngImage(const char* pszPath, int nFrames, int nDelayMs, IMAGE_DATA* pImage, std::string* pError) {
  // A pipe or device in the file's place is refused, never waited on.
  std::vector<BYTE> bytes;
  if (!platform::ReadRegularFile(platform::NativePath(pszPath), &bytes))
    return Fail(pError, std::string("cannot read ") + pszPath + ": " + platform::FileErrorText(errno));
  if (!PngSizeAllowed(bytes))
    return Fail(pError, std::string(pszPath) + " is larger than the engine takes (" + std::to_string(IMAGE_MAX_SIDE) +
                            " pixels a side, " + std::to_string(IMAGE_MAX_DECODED_BYTES >> 20) + " MB)");
  // The engine's own decoder, so a skin image looks the same before and
  // after conversion.
  IMAGE_DATA image{};
  if (!DecodePng(bytes.data(), bytes.size(), &image))
    return Fail(pError, std::string("cannot decode PNG ") + pszPath);
  const png_uint_32 nHeight = image.wHeight;
  if (!SetFrames(&image, image.wWidth, nHeight, nFrames, nDelayMs)) {
    FreeImageData(&image);
    return Fail(pError, "the picture does not split into that many frames of at most 65535 x 65535");
  }
  if (nFrames > 1 && image.pFrameDelays == nullptr) {
    FreeImageData(&image);
    return Fail(pError, "out of memory");
  }
  *pImage = image;
  return TRUE;
}

void ApplyColourKey(IMAGE_DATA* pImage, DWORD dwKey) {
  if ((pImage->dwImageFlags & (IMG_INDEXED | IMG_ALPHA)) || pImage->pPixels == nullptr) return;
  const DWORD dwPixelKey = ((dwKey & 0xff) << 16) | (dwKey & 0xff00) | ((dwKey >> 16) & 0xff);
  for (DWORD i = 0; i + 4 <= pImage->dwPixelBytes; i += 4) {
    DWORD p;
    std::memcpy(&p, pImage->pPixels + i, 4);
    if ((p & 0x00ffffff) == dwPixelKey) pImage->pPixels[i + 3] = 0;
  }
  pImage->dwImageFlags |= IMG_KEY;
  pImage->dwKey = dwKey & 0x00ffffff;
}

BOOL WritePngImage(const char* pszPath, const IMAGE_DATA& image, std::string* pError) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = image.wWidth;
  png.height = png_uint_32(image.wHeight) * std::max<int>(image.wFrameCount, 1);
  const size_t nPixels = size_t(png.width) * png.height;
  if (nPixels == 0 || image.pPixels == nullptr || nPixels * ImageBytesPerPixel(image) > image.dwPixelBytes)
    return Fail(pError, "the image holds no pixels to write");
  const bool bIndexed = (image.dwImageFlags & IMG_INDEXED) != 0;
  // Palette entries an index may name: those of the image, black beyond.
  std::vector<BYTE> palette(256 * 3, 0);
  if (bIndexed && (image.dwImageFlags & IMG_PALETTE) && image.pPalette != nullptr)
    std::memcpy(palette.data(), image.pPalette, std::min<size_t>(image.wPaletteCount, 256) * 3);

  if (bIndexed && !(image.dwImageFlags & IMG_ALPHA)) {
    std::vector<BYTE> colormap(256 * 4);
    for (int i = 0; i < 256; ++i) {
      std::memcpy(&colormap[i * 4], &palette[i * 3], 3);
      colormap[i * 4 + 3] = ((image.dwImageFlags & IMG_KEY) && DWORD(i) == image.dwKey) ? 0 : 255;
    }
    png.format = PNG_FORMAT_RGBA_COLORMAP;
    png.colormap_entries = 256;
    return WritePng(pszPath, &png, image.pPixels, colormap.data(), pError);
  }
  if (bIndexed) {
    std::vector<BYTE> rgba(nPixels * 4);
    for (size_t i = 0; i < nPixels; ++i) {
      const BYTE nIndex = image.pPixels[2 * i];
      std::memcpy(&rgba[i * 4], &palette[nIndex * 3], 3);
      rgba[i * 4 + 3] = image.pPixels[2 * i + 1];
    }
    png.format = PNG_FORMAT_RGBA;
    return WritePng(pszPath, &png, rgba.data(), nullptr, pError);
  }
  png.format = PNG_FORMAT_BGRA;
  return WritePng(pszPath, &png, image.pPixels, nullptr, pError);
}
