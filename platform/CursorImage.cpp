#include "platform/CursorImage.h"

#include <map>
#include <mutex>

namespace {

struct CURSOR_TABLE {
  std::mutex lock;
  std::map<HCURSOR, CURSOR_IMAGE> images;
  HCURSOR hNext = CURSOR_IMAGE_FIRST_HANDLE;
};

CURSOR_TABLE& Table() {
  static CURSOR_TABLE table;
  return table;
}

}  // namespace

HCURSOR CreateCursorFromImage(const CURSOR_IMAGE& image) {
  if (image.nWidth < 1 || image.nWidth > CURSOR_IMAGE_MAX_SIZE || image.nHeight < 1 ||
      image.nHeight > CURSOR_IMAGE_MAX_SIZE) {
    return 0;
  }
  if (image.pixels.size() != size_t(image.nWidth) * size_t(image.nHeight)) return 0;
  if (image.nHotX < 0 || image.nHotX >= image.nWidth || image.nHotY < 0 || image.nHotY >= image.nHeight) return 0;
  CURSOR_TABLE& table = Table();
  std::lock_guard lock(table.lock);
  const HCURSOR hCursor = table.hNext++;
  table.images.emplace(hCursor, image);
  return hCursor;
}

namespace platform {

bool IsImageCursor(HCURSOR hCursor) { return hCursor >= CURSOR_IMAGE_FIRST_HANDLE; }

BOOL GetCursorImage(HCURSOR hCursor, CURSOR_IMAGE* pOut) {
  if (!pOut) return FALSE;
  CURSOR_TABLE& table = Table();
  std::lock_guard lock(table.lock);
  const auto it = table.images.find(hCursor);
  if (it == table.images.end()) return FALSE;
  *pOut = it->second;
  return TRUE;
}

}  // namespace platform
