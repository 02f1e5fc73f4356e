// Cursor files (.cur and animated .ani) come from skins: any bytes must give
// either frames a cursor can show or a clean refusal.
#include "engine/render/CursorFile.h"

#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool b) {
  if (!b) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  std::vector<CURSOR_FRAME> frames;
  if (!DecodeCursorFile(pData, nSize, &frames)) {
    Check(frames.empty());
    return 0;
  }
  Check(!frames.empty() && frames.size() <= CURSOR_MAX_FRAMES);
  const bool bStill = frames.size() == 1 && frames[0].dwMs == 0;
  // Every frame must be one the platform takes.
  Check(bStill ? CreateCursorFromImage(frames[0].image) != 0 : CreateAnimatedCursor(frames) != 0);
  return 0;
}
