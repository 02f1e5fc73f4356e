/*
 * Stores cursors as lists of frames and works out which frame is due. Both creating functions
 * check their images before AddCursor gives out a handle, so the lookups can count on at least one
 * frame per entry and on dwMs 0 marking a still cursor. Animation keeps no state here: the caller
 * passes the elapsed time.
 */
#include "platform/CursorImage.h"

#include <map>
#include <mutex>

namespace {

// A still cursor is one frame that never ends (dwMs 0).
struct CURSOR_TABLE {
  std::mutex lock;
  std::map<HCURSOR, std::vector<CURSOR_FRAME>> cursors;
  HCURSOR hNext = CURSOR_IMAGE_FIRST_HANDLE;
};

CURSOR_TABLE& Table() {
  static CURSOR_TABLE table;
  return table;
}

bool ImageAllowed(const CURSOR_IMAGE& image) {
  if (image.nWidth < 1 || image.nWidth > CURSOR_IMAGE_MAX_SIZE || image.nHeight < 1 ||
      image.nHeight > CURSOR_IMAGE_MAX_SIZE) {
    return false;
  }
  if (image.pixels.size() != size_t(image.nWidth) * size_t(image.nHeight)) return false;
  return image.nHotX >= 0 && image.nHotX < image.nWidth && image.nHotY >= 0 && image.nHotY < image.nHeight;
}

HCURSOR AddCursor(std::vector<CURSOR_FRAME> frames) {
  CURSOR_TABLE& table = Table();
  std::lock_guard lock(table.lock);
  const HCURSOR hCursor = table.hNext++;
  table.cursors.emplace(hCursor, std::move(frames));
  return hCursor;
}

}  // namespace

HCURSOR CreateCursorFromImage(const CURSOR_IMAGE& image) {
  if (!ImageAllowed(image)) return 0;
  return AddCursor({CURSOR_FRAME{image, 0}});
}

HCURSOR CreateAnimatedCursor(const std::vector<CURSOR_FRAME>& frames) {
  if (frames.empty() || frames.size() > CURSOR_MAX_FRAMES) return 0;
  for (const CURSOR_FRAME& frame : frames) {
    // Zero time would make the cursor look still when it came first, and all zeros would make the
    // cycle length a zero divisor.
    if (!ImageAllowed(frame.image) || frame.dwMs == 0) return 0;
  }
  return AddCursor(frames);
}

namespace platform {

bool IsImageCursor(HCURSOR hCursor) { return hCursor >= CURSOR_IMAGE_FIRST_HANDLE; }

BOOL GetCursorImage(HCURSOR hCursor, CURSOR_IMAGE* pOut, int nFrame) {
  if (!pOut) return FALSE;
  CURSOR_TABLE& table = Table();
  std::lock_guard lock(table.lock);
  const auto it = table.cursors.find(hCursor);
  if (it == table.cursors.end() || nFrame < 0 || size_t(nFrame) >= it->second.size()) return FALSE;
  *pOut = it->second[size_t(nFrame)].image;
  return TRUE;
}

BOOL GetCursorFrame(HCURSOR hCursor, uint64_t nElapsedMs, int* pFrame, DWORD* pMsLeft) {
  if (!pFrame || !pMsLeft) return FALSE;
  CURSOR_TABLE& table = Table();
  std::lock_guard lock(table.lock);
  const auto it = table.cursors.find(hCursor);
  if (it == table.cursors.end()) return FALSE;
  const std::vector<CURSOR_FRAME>& frames = it->second;
  if (frames.front().dwMs == 0) {
    *pFrame = 0;
    *pMsLeft = CURSOR_FOREVER;
    return TRUE;
  }
  // 64 bits, because the 32-bit times of up to 1024 frames can add up to more than a DWORD holds.
  uint64_t nCycle = 0;
  for (const CURSOR_FRAME& frame : frames) nCycle += frame.dwMs;
  // With frames of 100 and 50 ms, 270 ms elapsed gives 120 in the cycle: frame 1, with 30 ms left.
  uint64_t nAt = nElapsedMs % nCycle;
  // Needs no end test: nAt is less than the sum of all times, so some frame must contain it.
  for (size_t i = 0;; ++i) {
    if (nAt < frames[i].dwMs) {
      *pFrame = int(i);
      *pMsLeft = DWORD(frames[i].dwMs - nAt);
      return TRUE;
    }
    nAt -= frames[i].dwMs;
  }
}

}  // namespace platform
