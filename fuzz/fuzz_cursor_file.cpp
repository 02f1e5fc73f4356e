// Cursor files come from skin folders: any bytes must decode to a whole
// image whose hot spot lies on it, or be refused.
#include "platform/CursorFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  CURSOR_IMAGE image;
  if (!DecodeCursorFile(pData, nSize, &image)) {
    if (!image.pixels.empty()) std::abort();
    return 0;
  }
  if (image.nWidth < 1 || image.nHeight < 1 || image.pixels.size() != size_t(image.nWidth) * size_t(image.nHeight) ||
      image.nHotX < 0 || image.nHotX >= image.nWidth || image.nHotY < 0 || image.nHotY >= image.nHeight) {
    std::abort();
  }
  return 0;
}
