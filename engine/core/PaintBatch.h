// What the object module hands the paint module (module 1003) with
// MM_PAINT_BATCH once per redraw: the dirty rectangles and, in drawing
// order, the objects that meet them. The paint module owns the batch once
// it is sent: it draws it and frees it with FreePaintBatch within the call.
#pragma once

#include "engine/core/MemPool.h"
#include "engine/core/ObjectGeometry.h"
#include "platform/WinTypes.h"

#include <cstddef>

class CImageRef;

inline constexpr int MM_PAINT_BATCH = 1033;

// One object to draw, from the object module's node pool.
struct DRAW_NODE {
  OBJECT_GEOMETRY geometry;  // dX, dY in view coordinates
  CImageRef* pImage;
  DRAW_NODE* pNext;
};
static_assert(sizeof(DRAW_NODE) == 104);
static_assert(offsetof(DRAW_NODE, pImage) == 88);

struct PAINT_BATCH {
  int nViewX;  // view centre, scene coordinates
  int nViewY;
  CMemPool* pNodePool;  // where the nodes come from and go back to
  RECT* pRects;  // new[]-allocated, view coordinates
  int nRectCount;
  DRAW_NODE* pFirstNode;
};
static_assert(sizeof(PAINT_BATCH) == 40);

// Returns every node to its pool and deletes the rectangles and the batch;
// null is allowed.
void FreePaintBatch(PAINT_BATCH* pBatch);
