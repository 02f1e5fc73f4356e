// The text box's boards, text area and drawing.
#include "engine/controls/BoardObject.h"
#include "engine/controls/TextBoxObject.h"
#include "engine/controls/TextRenderer.h"
#include "engine/core/ObjectModule.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr DWORD LINK_TEXT_BODY = 0x1BC0EB;
constexpr DWORD LINK_TEXT_BOARD = 0x1980A3;
constexpr int PROP_FONT_SIZE = 5;

}  // namespace

// Answers 0 when either board could not be made. The boards must exist before SetViewSize, which
// returns at once without a text board.
int CTextBoxObject::Create(int nWidth, int nHeight, DWORD dwFlags, int nReserved) {
  m_nWidth = nWidth;
  m_nHeight = nHeight;
  SetSize(nWidth, nHeight);
  m_pBackBoard = dynamic_cast<CBoardObject*>(CreateBoard(nWidth, nHeight, 0xFFFFFF));
  m_pTextBoard = dynamic_cast<CBoardObject*>(CreateBoard(nWidth, nHeight, 0xFF00FF));
  if (m_pBackBoard == nullptr || m_pTextBoard == nullptr) return 0;
  // Keeps the text above the background; PlaceObject puts embedded objects another 0.001 above the
  // text.
  m_pTextBoard->SetZ(m_pBackBoard->GetZ() + 0.01);
  SetBody(m_pBackBoard, LINK_TEXT_BODY);
  AddChild(m_pTextBoard, LINK_TEXT_BOARD);
  m_nReserved = nReserved;
  ApplyFlags(dwFlags);
  SetViewSize(nWidth, nHeight);
  AddFontFace("宋体");
  AddFontFace("黑体");
  AddFontFace("幼圆");
  const int nSize = GetIntProperty(PROP_FONT_SIZE);
  if (nSize > 0) m_nFontSize = nSize;
  ClearText();
  return 1;
}

// Fits boards and buffers to the new size, lays all nodes out again and draws without the cache.
// Sizes below 1 are ignored.
void CTextBoxObject::SetViewSize(int nWidth, int nHeight) {
  if (m_pTextBoard == nullptr || nWidth < 1 || nHeight < 1) return;
  PlaceScrollBars(&nWidth, &nHeight);
  // The scroll bars may have changed both sizes through the pointers, so they are checked again
  // before anything is allocated.
  if (nWidth < 1 || nHeight < 1) return;
  SetViewArea(nWidth, nHeight);
  if (m_pBackBoard != nullptr) {
    // MoveTo takes the centre: a left edge at 10, an offset of 4 and a width of 100 give x 64.
    m_pTextBoard->MoveTo(m_pBackBoard->GetLeft() + m_ptTextOffset.x + nWidth / 2.0,
                         m_pBackBoard->GetTop() + m_ptTextOffset.y + nHeight / 2.0);
  }
  m_pTextBoard->Recreate(nWidth, nHeight);
  m_pTextBoard->SetSize(nWidth, nHeight);
  m_pTextBoard->Clear();
  if (m_pSelBoard != nullptr) {
    m_pSelBoard->Recreate(nWidth, nHeight);
    m_pSelBoard->SetSize(nWidth, nHeight);
    m_pSelBoard->MoveTo(m_pTextBoard->GetX(), m_pTextBoard->GetY());
    m_pSelBoard->Clear();
  }
  ResizeObjects();
  UpdateScreenRect();
  // One DWORD per pixel of the text board. Redraw copies this many from the board's pixels, so
  // both must have the same size.
  m_backBuffer.assign(static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight), 0);
  // A top this far from real offsets fails the overlap test in Redraw, so the emptied buffer is
  // not used as a picture.
  m_nCacheTop = 0xF000000;

  if (m_pHead != nullptr) {
    // Found before the layout moves the nodes. Scrolling to the same node's new y afterwards keeps
    // the reader's place when lines wrap differently.
    TEXT_NODE* pFirst = FindNodeAtY(m_nScrollY);
    m_nLineCount = 0;
    m_nLineHeight = 0;
    m_ptEnd = LayoutNodes(0, m_nKeptTop, m_pHead, m_nNodeCount);
    if (pFirst != nullptr) m_nScrollY = pFirst->y;
    m_nContentHeight = m_pLast->Bottom() - m_nKeptTop;
    if ((m_dwBoxFlags & TB_SINGLE_LINE) == 0) m_nContentWidth = m_nViewWidth;
    ApplyLineLimit();
    AutoScroll();
  } else {
    m_nContentHeight = 0;
    m_nContentWidth = 0;
    m_nScrollY = m_nKeptTop;
  }
  UpdateScreenRect();
  Redraw(0);
}

// Draws the visible nodes. With bUseCache, glyphs still in view after a scroll may be copied from
// the last picture instead of rendered; an editing box renders them all.
void CTextBoxObject::Redraw(int bUseCache) {
  // Cleared before the early returns, so a redraw that cannot draw does not block later requests.
  m_bRedrawPending = false;
  if (m_pTextBoard == nullptr || m_backBuffer.empty()) return;
  if ((m_dwBoxFlags & TB_EDITING) != 0) bUseCache = 0;
  if (m_bCaretShown) PlaceCaret();
  const int w = m_nViewWidth;
  const int h = m_nViewHeight;
  BYTE* pPixels = m_pTextBoard->GetPixels();
  if (pPixels == nullptr) return;
  // The old picture helps when the columns are unchanged and some rows overlap: with a view of
  // 200, moving from 100 to 160 leaves 140 rows in common.
  if (bUseCache && m_nScrollX == m_nCacheLeft && m_nScrollY - m_nCacheTop < h && m_nCacheTop - m_nScrollY < h) {
    // Must run before HideShownObjects, which clears the board these pixels come from.
    std::memcpy(m_backBuffer.data(), pPixels, m_backBuffer.size() * sizeof(DWORD));
  } else {
    bUseCache = 0;
  }
  HideShownObjects();
  // The list is in reading order, so the walk can stop at the first node that starts below the
  // view.
  for (TEXT_NODE* p = FindNodeAtY(m_nScrollY); p != nullptr && p->y < m_nScrollY + h; p = p->next) {
    if (p->x + p->width >= m_nScrollX && p->x < m_nScrollX + w) {
      DrawNode(p, bUseCache);
      m_ptCacheLimit = TEXT_POINT{p->x, p->y};
    }
  }
  // Nodes at or below this y are not taken from the cache; the largest value lifts that limit
  // after a complete draw.
  m_nFullRedrawTop = 0x7FFFFFFF;
  m_pTextBoard->Invalidate();
  // Records which part of the content the board now shows, for the overlap test of the next
  // redraw.
  m_nCacheTop = m_nScrollY;
  m_nCacheLeft = m_nScrollX;
  if (m_bSelection) DrawSelection(m_pSelFrom, m_pSelTo);
  UpdateScrollBar();
}

void CTextBoxObject::DrawNode(TEXT_NODE* pNode, int bUseCache) {
  if ((pNode->flags & (TN_NOT_DRAWN | TN_HIDDEN)) != 0 || m_pTextBoard == nullptr) return;
  if ((pNode->flags & TN_OBJECT) != 0) {
    PlaceObject(pNode);
    return;
  }
  const int w = m_nViewWidth;
  const int h = m_nViewHeight;
  const int x = pNode->x - m_nScrollX;
  const int y = pNode->y - m_nScrollY;
  // The back buffer holds whole glyphs only for nodes that lay wholly
  // inside the view when it was drawn and still do.
  const bool bInside = x >= 0 && x + pNode->width <= w && y >= 0 && y + pNode->height <= h;
  if (bUseCache && bInside && pNode->x <= m_ptCacheLimit.x && pNode->y <= m_ptCacheLimit.y &&
      pNode->y >= m_nCacheTop && pNode->y + pNode->height < m_nCacheTop + h && pNode->y < m_nFullRedrawTop) {
    auto* pTarget = reinterpret_cast<DWORD*>(m_pTextBoard->GetPixels());
    for (int row = 0; row < pNode->height; ++row) {
      // The same content row has two places: y 120 is row 20 in a buffer cached at 100 and row 10
      // on a board scrolled to 110. The column is shared because Redraw requires an equal
      // horizontal offset.
      const size_t nFrom = static_cast<size_t>(pNode->y - m_nCacheTop + row) * w + x;
      const size_t nTo = static_cast<size_t>(y + row) * w + x;
      std::memcpy(pTarget + nTo, m_backBuffer.data() + nFrom, static_cast<size_t>(pNode->width) * sizeof(DWORD));
    }
    return;
  }
  char szText[3] = {};
  if ((pNode->flags & TN_DOUBLE) != 0) {
    // The lead byte is the low one: code 0xA1B0 becomes the bytes B0 A1.
    szText[0] = static_cast<char>(pNode->code & 0xFF);
    szText[1] = static_cast<char>(pNode->code >> 8);
  } else {
    szText[0] = static_cast<char>(pNode->code & 0xFF);
    if (szText[0] == '\n') return;
  }
  if ((m_dwBoxFlags & TB_PASSWORD) != 0) {
    szText[0] = '*';
    // A double-byte character becomes two stars, one for each byte.
    if (szText[1] != '\0') szText[1] = '*';
  }
  auto* pRenderer = GetScene() != nullptr ? dynamic_cast<CTextRenderer*>(GetScene()->GetTextRenderer()) : nullptr;
  if (pRenderer == nullptr) return;
  // A copy of the board's font, so the node's own size, weight, colour and face do not change the
  // board's settings.
  TEXT_STYLE font = m_pTextBoard->GetFontBlock();
  font.bWrap = 0;
  font.nSize = pNode->height;
  font.nWeight = (pNode->flags & TN_BOLD) != 0 ? 700 : 400;
  font.bItalic = (pNode->flags & TN_ITALIC) != 0;
  font.bUnderline = (pNode->flags & TN_UNDERLINE) != 0;
  font.nPitch = 0;
  font.nLeftMargin = font.nRightMargin = 0;
  font.crColor = pNode->colour;
  font.nAlpha = 255;
  CopyFaceName(font.szFace, pNode->face);

  // The renderer leaves out a character that does not fit its target whole,
  // so the node is drawn into a cell of its own and that cell is copied
  // into the view clipped to the pixel. The cell is wider than the node:
  // the renderer advances (size + 1) / 2 for a single byte.
  const int nCellWidth = pNode->width + pNode->height / 2 + 2;
  const int nCellHeight = pNode->height;
  m_cell.assign(static_cast<size_t>(nCellWidth) * static_cast<size_t>(nCellHeight), 0);
  pRenderer->Lock();
  TEXT_STYLE saved;
  // The renderer is shared: its style is saved and put back under the lock, so other users do not
  // draw with this node's font.
  pRenderer->GetStyle(&saved);
  pRenderer->SetStyle(&font);
  pRenderer->DrawText(reinterpret_cast<BYTE*>(m_cell.data()), nCellWidth, nCellHeight, 0, 0, szText);
  pRenderer->SetStyle(&saved);
  pRenderer->Unlock();

  auto* pTarget = reinterpret_cast<DWORD*>(m_pTextBoard->GetPixels());
  // Clips the cell to the view. At x -5 copying starts at column 5; at x 190 in a view of 200 it
  // stops after column 9.
  const int nFromX = std::max(0, -x);
  const int nToX = std::min(nCellWidth, w - x);
  const int nFromY = std::max(0, -y);
  const int nToY = std::min(nCellHeight, h - y);
  for (int row = nFromY; row < nToY; ++row) {
    const DWORD* pSource = m_cell.data() + static_cast<size_t>(row) * nCellWidth;
    DWORD* pRow = pTarget + static_cast<size_t>(y + row) * w + x;
    for (int col = nFromX; col < nToX; ++col) {
      // Pixels with a zero top byte, such as those the glyph left untouched, are skipped, so the
      // board shows through.
      if ((pSource[col] >> 24) != 0) pRow[col] = pSource[col];
    }
  }
}

// Undoes the previous pass before a new one: objects scrolled out of view stay hidden, and
// PlaceObject shows the others again and refills the list.
void CTextBoxObject::HideShownObjects() {
  if (m_pTextBoard != nullptr) m_pTextBoard->Clear();
  for (int nId : m_shownObjects) {
    if (CEngineObject* pObject = FindObjectById(nId)) pObject->Hide();
    if (m_pTextBoard != nullptr) m_pTextBoard->RemoveChild(nId);
  }
  m_shownObjects.clear();
}

void CTextBoxObject::PlaceObject(const TEXT_NODE* pNode) {
  CEngineObject* pObject = FindObjectById(pNode->code);
  if (pObject == nullptr || m_pTextBoard == nullptr) return;
  // MoveTo takes the centre, rounded up for odd sizes: with the board at 100, a node at x 40 that
  // is 33 wide and no scrolling, x is 157.
  pObject->MoveTo(m_pTextBoard->GetLeft() + pNode->x - m_nScrollX + (pNode->width + 1) / 2,
                  m_pTextBoard->GetTop() + pNode->y - m_nScrollY + (pNode->height + 1) / 2);
  pObject->SetScreenRect(GetTextAreaRect());
  if (IsShown()) pObject->Show();
  pObject->SetZ(m_pTextBoard->GetZ() + 0.001);
  pObject->Invalidate();
  m_pTextBoard->AddChild(pObject, LINK_TEXT_BOARD);
  // Remembered so that the next redraw can hide and detach it.
  m_shownObjects.push_back(pNode->code);
}
