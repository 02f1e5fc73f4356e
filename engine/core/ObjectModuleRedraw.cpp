// The drawing side of the object module: the view, the draw list, the dirty
// rectangles and the paint batch.
#include "engine/core/EngineObject.h"
#include "engine/core/GameCore.h"
#include "engine/core/Geometry.h"
#include "engine/core/ObjectModule.h"
#include "engine/core/PaintBatch.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

bool IsEmpty(const RECT& rc) { return rc.left >= rc.right || rc.top >= rc.bottom; }

// Right and bottom edges are exclusive, so rectangles that only touch do not meet: {0,0,10,10} and
// {10,0,20,10} give left 10, right 10, which is empty. On false, pOut keeps what it held.
bool Intersect(const RECT& a, const RECT& b, RECT* pOut) {
  const RECT rc{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
  if (IsEmpty(rc)) return false;
  *pOut = rc;
  return true;
}

RECT Union(const RECT& a, const RECT& b) {
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Which cells of a coarse grid over the view the dirty rectangles touch.
// Most objects of a scene meet no dirty area; the grid passes them over
// without testing each rectangle. It only filters: a touched cell still
// leads to the exact test.
class DirtyCells {
 public:
  static constexpr int CELL = 32;  // pixels

  DirtyCells(const RECT& view, const std::vector<RECT>& dirty) : m_view(view) {
    // Rounded up so that a partial cell at the edge still counts: a view 810 wide gives 841 / 32 =
    // 26 columns. A view of no or negative size gives no cells, and Span then answers false.
    m_nCols = std::max(0, (view.right - view.left + CELL - 1) / CELL);
    m_nRows = std::max(0, (view.bottom - view.top + CELL - 1) / CELL);
    m_cells.assign(static_cast<size_t>(m_nCols) * static_cast<size_t>(m_nRows), 0);
    for (const RECT& d : dirty) {
      int c0, r0, c1, r1;
      if (!Span(d, &c0, &r0, &c1, &r1)) continue;
      for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) m_cells[static_cast<size_t>(r) * m_nCols + c] = 1;
      }
    }
  }
  // True may be a false alarm: a dirty {0,0,4,4} and an object at {20,20,30,30} share the first
  // cell of a view at the origin without meeting. False is final.
  bool MayMeet(const RECT& rc) const {
    int c0, r0, c1, r1;
    if (!Span(rc, &c0, &r0, &c1, &r1)) return false;
    for (int r = r0; r <= r1; ++r) {
      for (int c = c0; c <= c1; ++c) {
        if (m_cells[static_cast<size_t>(r) * m_nCols + c]) return true;
      }
    }
    return false;
  }

 private:
  // The cells a rectangle covers inside the view; false when none.
  bool Span(const RECT& rc, int* c0, int* r0, int* c1, int* r1) const {
    RECT in{};
    // Clipping to the view first keeps the cell indices inside m_cells. The last cell is taken
    // from right - 1 and bottom - 1, as those edges are exclusive: a right edge of 64 ends in
    // column 1, not 2.
    if (m_nCols == 0 || m_nRows == 0 || !Intersect(rc, m_view, &in)) return false;
    *c0 = (in.left - m_view.left) / CELL;
    *r0 = (in.top - m_view.top) / CELL;
    *c1 = (in.right - 1 - m_view.left) / CELL;
    *r1 = (in.bottom - 1 - m_view.top) / CELL;
    return true;
  }

  RECT m_view;
  int m_nCols = 0;
  int m_nRows = 0;
  std::vector<uint8_t> m_cells;
};

}  // namespace

RECT ObjectModule::GetObjectRect(const OBJECT_GEOMETRY* pGeometry) {
  RECT rc = GetGeometryBounds(pGeometry);
  if (pGeometry && (pGeometry->dwFlags & OBJ_SCREEN_RECT)) {
    RECT clipped{};
    // With no overlap the result is the zero rectangle, which Intersect treats as empty, so the
    // object counts as not in view.
    if (!Intersect(rc, pGeometry->rcScreen, &clipped)) clipped = RECT{};
    rc = clipped;
  }
  return rc;
}

bool ObjectModule::IsDrawnInView(const OBJECT_GEOMETRY& geometry) const {
  if (!geometry.bShown || (geometry.dwFlags & OBJ_NOT_DRAWN)) return false;
  RECT rc{};
  return Intersect(GetObjectRect(&geometry), m_rcView, &rc);
}

// Layer and z are copied into the entry because the set finds a key by its order. The geometry may
// change while the entry is listed, and the copies still lead to the old key.
void ObjectModule::InsertDrawList(SCENE_ENTRY* pEntry) {
  pEntry->nDrawLayer = pEntry->geometry.nLayer;
  pEntry->dDrawZ = pEntry->geometry.dZ;
  m_drawList.insert(DRAW_KEY{pEntry->nDrawLayer, pEntry->dDrawZ, pEntry->nId, pEntry});
  pEntry->bInDrawList = 1;
  ++m_qwDrawListVersion;
}

void ObjectModule::RemoveFromDrawList(SCENE_ENTRY* pEntry) {
  if (pEntry->bInDrawList) {
    m_drawList.erase(DRAW_KEY{pEntry->nDrawLayer, pEntry->dDrawZ, pEntry->nId, pEntry});
    ++m_qwDrawListVersion;
  }
  pEntry->bInDrawList = 0;
}

void ObjectModule::AddDirtyRect(const RECT* pRect) {
  if (!pRect) return;
  RECT rcIn{};
  // A rectangle wholly outside the view is dropped here, so it never causes a redraw.
  if (!Intersect(*pRect, m_rcView, &rcIn)) return;
  if (m_dirty.empty()) {
    m_dirty.push_back(rcIn);
    return;
  }
  // Later rectangles are merged and kept as given; the paint module clips
  // what it is sent to its buffers.
  const RECT r = *pRect;
  // The first rectangle that can absorb the new one ends the search. A grown rectangle is not
  // compared with the rest again, so entries in the list may overlap.
  for (RECT& d : m_dirty) {
    const RECT u = Union(r, d);
    if (SameRect(u, r)) {
      d = r;
      return;
    }
    if (SameRect(u, d)) return;
    // A full common side span: the union covers nothing the two do not.
    if ((r.left == d.left && r.right == d.right) || (r.top == d.top && r.bottom == d.bottom)) {
      d = u;
      return;
    }
  }
  m_dirty.push_back(r);
}

void ObjectModule::UpdateObject(CEngineObject* pObject) {
  SCENE_ENTRY* pEntry = FindEntry(pObject);
  // The pointer is looked up by address before any call on it, as the object may already be
  // deleted.
  if (!pEntry) return;
  m_sceneLock.Lock();
  OBJECT_GEOMETRY geometry;
  pObject->GetGeometry(&geometry);
  const RECT rc = GetObjectRect(&geometry);
  // A changed geometry also dirties the old place, to wipe what was drawn there. The new place is
  // dirtied either way, so a new picture in an unchanged geometry is repainted too.
  if (!IsSameGeometry(&pEntry->geometry, &geometry)) {
    const RECT rcOld = GetObjectRect(&pEntry->geometry);
    AddDirtyRect(&rcOld);
  }
  AddDirtyRect(&rc);
  pEntry->geometry = geometry;
  // Out and in again, so that a changed layer or z takes effect.
  RemoveFromDrawList(pEntry);
  if (IsDrawnInView(geometry)) InsertDrawList(pEntry);
  m_sceneLock.Unlock();
}

void ObjectModule::SetViewSize(int nWidth, int nHeight) {
  // For an odd size the extra pixel goes to the left and top: width 5 around centre 0 spans -3 to
  // 2.
  m_rcView.left = m_nViewX - (nWidth + 1) / 2;
  m_rcView.top = m_nViewY - (nHeight + 1) / 2;
  m_rcView.right = m_rcView.left + nWidth;
  m_rcView.bottom = m_rcView.top + nHeight;
  RebuildDrawList();
}

void ObjectModule::SetViewCentre(int x, int y) {
  // Moving the edges by the difference keeps the size that SetViewSize gave.
  const int dx = x - m_nViewX;
  const int dy = y - m_nViewY;
  m_rcView.left += dx;
  m_rcView.right += dx;
  m_rcView.top += dy;
  m_rcView.bottom += dy;
  m_nViewX = x;
  m_nViewY = y;
  RebuildDrawList();
}

RECT* ObjectModule::GetViewRect(RECT* pOut) {
  if (pOut) *pOut = m_rcView;
  return pOut;
}

void ObjectModule::RebuildDrawList() {
  m_sceneLock.Lock();
  m_drawList.clear();
  ++m_qwDrawListVersion;
  for (auto& [nId, pEntry] : m_entries) {
    // The list was cleared as a whole, so each flag is reset here; InsertDrawList sets it again
    // for the entries in view.
    pEntry->bInDrawList = 0;
    pEntry->pObject->GetGeometry(&pEntry->geometry);
    if (!IsDrawnInView(pEntry->geometry)) continue;
    InsertDrawList(pEntry.get());
    RECT rc{};
    Intersect(GetObjectRect(&pEntry->geometry), m_rcView, &rc);
    AddDirtyRect(&rc);
  }
  m_sceneLock.Unlock();
}

void ObjectModule::RefreshView() {
  AddDirtyRect(&m_rcView);
  Redraw();
}

void ObjectModule::Redraw() {
  // Even a full redraw needs at least one dirty rectangle to start it.
  if (m_dirty.empty() || !m_pNodePool) return;
  // While minimised the rectangles keep merging until the window is back.
  if (m_isMinimised && m_isMinimised()) return;
  // Lasts until the paint module has returned, so an object removed during the redraw is not
  // deleted while its node is being used.
  BusyScope busy(*this);
  m_sceneLock.Lock();
  PAINT_BATCH* pBatch = new PAINT_BATCH{};
  pBatch->nViewX = m_nViewX;
  pBatch->nViewY = m_nViewY;
  pBatch->pNodePool = m_pNodePool.get();
  const int nLeft = m_rcView.left;
  const int nTop = m_rcView.top;
  if (m_bFullRedraw) {
    // The batch is in view coordinates, where the view's top left corner is 0,0. With a view
    // starting at -400, a dirty left edge of -390 becomes 10 below.
    pBatch->pRects = new RECT[1]{RECT{0, 0, m_rcView.right - m_rcView.left, m_rcView.bottom - m_rcView.top}};
    pBatch->nRectCount = 1;
  } else {
    pBatch->pRects = new RECT[m_dirty.size()];
    pBatch->nRectCount = static_cast<int>(m_dirty.size());
    for (size_t i = 0; i < m_dirty.size(); ++i) {
      const RECT& d = m_dirty[i];
      pBatch->pRects[i] = RECT{d.left - nLeft, d.top - nTop, d.right - nLeft, d.bottom - nTop};
    }
  }
  // A full redraw skips the dirty test and never asks the grid, so it gets no rectangles.
  const DirtyCells cells(m_rcView, m_bFullRedraw ? std::vector<RECT>{} : m_dirty);
  // Points at the link to fill next, so nodes are appended in draw list order and the first needs
  // no special case.
  DRAW_NODE** ppTail = &pBatch->pFirstNode;
  for (const DRAW_KEY& key : m_drawList) {
    CEngineObject* pObject = key.pEntry->pObject.get();
    CImageRef* pImage = pObject->GetImage();
    if (!pImage) continue;
    OBJECT_GEOMETRY geometry;
    pObject->GetGeometry(&geometry);
    if (!m_bFullRedraw) {
      const RECT rc = GetObjectRect(&geometry);
      RECT hit{};
      // The cheap grid test comes first; the exact test runs only for objects that pass it.
      if (!cells.MayMeet(rc) || std::none_of(m_dirty.begin(), m_dirty.end(), [&](const RECT& d) { return Intersect(rc, d, &hit); })) {
        continue;
      }
    }
    void* pBlock = m_pNodePool->Alloc(sizeof(DRAW_NODE));
    // When the pool gives no block the list ends here, and the batch goes out with the nodes it
    // has.
    if (!pBlock) break;
    geometry.dX -= nLeft;
    geometry.dY -= nTop;
    DRAW_NODE* pNode = new (pBlock) DRAW_NODE{geometry, pImage, nullptr};
    *ppTail = pNode;
    ppTail = &pNode->pNext;
  }
  // Cleared before the batch is sent, so rectangles added during painting stay for the next
  // redraw.
  m_dirty.clear();
  m_sceneLock.Unlock();
  // The paint module owns the batch once it has it; without one nobody
  // would free it.
  if (IModule* pPaint = GetModule(MODULE_ID_PAINT)) {
    pPaint->OnMessage(MM_PAINT_BATCH, pBatch, 0);
  } else {
    FreePaintBatch(pBatch);
  }
}
