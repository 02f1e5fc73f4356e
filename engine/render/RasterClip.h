// Placement helpers shared by the blitters: the clip rectangle limited to
// the target, and the unrotated placement that trims a region to it.
#pragma once

#include "platform/WinTypes.h"

#include <algorithm>

namespace raster {

// The clip rectangle intersected with the target's own bounds.
inline RECT ClipToTarget(const RECT& rcClip, int nTargetWidth, int nTargetHeight) {
  return RECT{std::max(rcClip.left, 0), std::max(rcClip.top, 0), std::min(rcClip.right, nTargetWidth),
              std::min(rcClip.bottom, nTargetHeight)};
}

// An unrotated region placed at (x, y): moves its left and top edges in to
// the clip (reading the source further right and down by as much) and cuts
// its width and height at the clip's right and bottom edges. False when
// nothing is left to draw.
struct UnrotatedSpan {
  int x, y, nSourceX, nSourceY, w, h;

  bool Clip(const RECT& rcClip) {
    if (x < rcClip.left) {
      w -= rcClip.left - x;
      nSourceX += rcClip.left - x;
      x = rcClip.left;
    }
    if (x + w >= rcClip.right) w = rcClip.right - x;
    if (y < rcClip.top) {
      h -= rcClip.top - y;
      nSourceY += rcClip.top - y;
      y = rcClip.top;
    }
    if (y + h >= rcClip.bottom) h = rcClip.bottom - y;
    return w > 0 && h > 0;
  }
};

}  // namespace raster
