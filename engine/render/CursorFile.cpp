#include "engine/render/CursorFile.h"

#include "engine/core/EngineFile.h"
#include "engine/core/ImageData.h"
#include "engine/render/ImageDecoderIco.h"
#include "platform/CursorImage.h"

#include <cstring>

namespace {

// Cursor files are small; anything larger is not one.
constexpr size_t CURSOR_FILE_MAX_BYTES = 1024 * 1024;
constexpr WORD CURSOR_FILE_TYPE = 2;

}  // namespace

HCURSOR LoadCursorFile(const char* pszPath) {
  if (!pszPath) return 0;
  size_t nLength = 0;
  const std::unique_ptr<BYTE[]> pData = LoadFileData(pszPath, &nLength);
  if (!pData || nLength < sizeof(ICON_DIR) + sizeof(ICON_DIR_ENTRY) || nLength > CURSOR_FILE_MAX_BYTES) return 0;
  ICON_DIR dir;
  std::memcpy(&dir, pData.get(), sizeof dir);
  if (dir.wType != CURSOR_FILE_TYPE) return 0;
  ICON_DIR_ENTRY entry;
  std::memcpy(&entry, pData.get() + sizeof dir, sizeof entry);
  IMAGE_DATA image{};
  if (!DecodeIco(pData.get(), nLength, &image)) return 0;
  CURSOR_IMAGE cursor;
  cursor.nWidth = image.wWidth;
  cursor.nHeight = image.wHeight;
  // In a cursor's entry the icon's planes and bit count are the hot spot.
  cursor.nHotX = entry.wPlanes;
  cursor.nHotY = entry.wBitCount;
  const size_t nPixels = size_t(image.wWidth) * image.wHeight;
  // A PNG with a palette stays indexed: a cursor needs 32-bit pixels.
  if (!image.pPalette && image.pPixels && image.dwPixelBytes == nPixels * 4) {
    cursor.pixels.resize(nPixels);
    std::memcpy(cursor.pixels.data(), image.pPixels, nPixels * 4);
  }
  FreeImageData(&image);
  return cursor.pixels.empty() ? 0 : CreateCursorFromImage(cursor);
}
