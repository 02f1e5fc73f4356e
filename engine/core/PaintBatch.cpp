/*
 * Frees a paint batch, reading each node's link before the node goes back to its pool.
 */
#include "engine/core/PaintBatch.h"

void FreePaintBatch(PAINT_BATCH* pBatch) {
  if (!pBatch) return;
  DRAW_NODE* pNode = pBatch->pFirstNode;
  while (pNode) {
    DRAW_NODE* pNext = pNode->pNext;
    if (pBatch->pNodePool) pBatch->pNodePool->Free(pNode);
    pNode = pNext;
  }
  delete[] pBatch->pRects;
  delete pBatch;
}
