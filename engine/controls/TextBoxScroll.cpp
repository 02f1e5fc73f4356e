// Adding content to a text box, the deferred redraw and scrolling.
#include "engine/controls/BoardObject.h"
#include "engine/controls/TextBoxObject.h"

#include <algorithm>

namespace {

// Requests made within this delay share one redraw, so a burst of appended lines is drawn once.
constexpr DWORD REDRAW_DELAY_MS = 5;
constexpr int WHEEL_LINES = 3;

}  // namespace

// Answers 0 for null or empty text, with the box untouched, and 1 otherwise. In an editing box a
// selection is deleted first, so the new text takes its place.
int CTextBoxObject::AppendText(const char* pszText) {
  if (pszText == nullptr || pszText[0] == '\0') return 0;
  if (m_bSelection && (m_dwBoxFlags & TB_EDITING) != 0) {
    DeleteForward();
    ClearSelection();
  } else if ((m_dwBoxFlags & TB_EDITING) == 0) {
    // AutoScroll reads a null caret as the end of the content, so a box that is not being edited
    // follows its newest text.
    m_pCaret = nullptr;
  }
  SetText(pszText);
  AutoScroll();
  RequestRedraw();
  return 1;
}

// Takes ownership of the text: it is released even when nothing was appended, so the caller must
// not use it afterwards.
int CTextBoxObject::AppendTextAndFree(char* pszText) {
  const int nResult = AppendText(pszText);
  FreeEventData(pszText);
  return nResult;
}

void CTextBoxObject::PrepareObject(CEngineObject* pObject) {
  if ((m_dwBoxFlags & TB_TOPMOST_OBJECTS) != 0 || (GetFlags() & OBJ_TOPMOST) != 0) pObject->SetTopmost();
  pObject->SetScreenRect(GetTextAreaRect());
  pObject->SetZ(GetObjectZ());
  pObject->Invalidate();
}

// The node is obtained before the object is prepared, so a failed allocation leaves the object as
// it was.
TEXT_NODE* CTextBoxObject::AppendObjectNode(CEngineObject* pObject) {
  if (pObject == nullptr) return nullptr;
  TEXT_NODE* pNode = NewNode();
  if (pNode == nullptr) return nullptr;
  PrepareObject(pObject);
  pNode->flags = TN_OBJECT;
  // The node holds 16-bit sizes. Without the clamp a width of 70000 would wrap to 4464.
  pNode->width = static_cast<uint16_t>(std::clamp(static_cast<int>(pObject->GetWidth()), 0, 0xFFFF));
  pNode->height = static_cast<uint16_t>(std::clamp(static_cast<int>(pObject->GetHeight()), 0, 0xFFFF));
  // The id is stored and not the pointer; PlaceObject looks the object up at each draw and skips
  // one that is gone.
  pNode->code = pObject->GetId();
  pNode->gap = 2 * m_nPitch;
  return pNode;
}

void CTextBoxObject::InsertObject(CEngineObject* pObject) {
  if (pObject == nullptr) return;
  // Fitting comes first because AppendObjectNode records the object's size in the node.
  if (pObject->GetWidth() > m_nViewWidth || pObject->GetHeight() > m_nViewHeight) FitToView(pObject);
  if (m_bSelection && (m_dwBoxFlags & TB_EDITING) != 0) {
    DeleteForward();
    ClearSelection();
  } else if ((m_dwBoxFlags & TB_EDITING) == 0) {
    m_pCaret = nullptr;
  }
  ResetPending();
  TEXT_NODE* pNode = AppendObjectNode(pObject);
  if (pNode == nullptr) return;
  AddPendingNode(pNode);
  CommitPendingNodes();
  AutoScroll();
  RequestRedraw();
}

// Keeps at most one delayed redraw under way: the flag set here turns further requests away until
// Redraw clears it.
void CTextBoxObject::RequestRedraw() {
  if (m_bRedrawPending) return;
  if ((m_dwBoxFlags & TB_REDRAW_AT_ONCE) != 0 || !IsAttached()) {
    Redraw(1);
    return;
  }
  m_bRedrawPending = true;
  const ENGINE_EVENT done(GetId(), TB_EV_REDRAW, nullptr, 0);
  // If the delay cannot be set up the box is drawn now; otherwise the flag would stay set and
  // block later requests.
  if (DelayAction(REDRAW_DELAY_MS, &done) == 0) Redraw(1);
}

void CTextBoxObject::ScrollTo(int nOffset) {
  if ((m_dwBoxFlags & TB_SINGLE_LINE) != 0) {
    if (m_nContentWidth < m_nViewWidth) {
      m_nScrollX = 0;
    } else {
      m_nScrollX = std::clamp(nOffset, 0, m_nContentWidth - m_nViewWidth);
    }
  } else if (m_nContentHeight < m_nViewHeight) {
    m_nScrollY = m_nKeptTop;
  } else {
    // The offset counts from the kept top, not from 0. With a kept top of 100, 500 pixels of
    // content and a view of 200 it ranges from 100 to 400.
    m_nScrollY = std::clamp(nOffset, m_nKeptTop, m_nKeptTop + m_nContentHeight - m_nViewHeight);
  }
  RequestRedraw();
  if (m_bSelection) DrawSelection(m_pSelFrom, m_pSelTo);
}

void CTextBoxObject::ScrollToTop() {
  if (m_nScrollY == m_nKeptTop) return;
  m_nScrollY = m_nKeptTop;
  RequestRedraw();
}

void CTextBoxObject::ScrollToEnd() {
  if ((m_dwBoxFlags & TB_SINGLE_LINE) != 0) {
    if (m_nContentWidth >= m_nViewWidth) m_nScrollX = m_nContentWidth - m_nViewWidth;
  } else if (m_nContentHeight >= m_nViewHeight) {
    m_nScrollY = m_nKeptTop + m_nContentHeight - m_nViewHeight;
  }
  RequestRedraw();
}

void CTextBoxObject::ScrollLinesUp() {
  if ((m_dwBoxFlags & TB_SINGLE_LINE) != 0) {
    if (m_nScrollX > 0) ScrollTo(m_nScrollX - m_nViewWidth);
    return;
  }
  if (m_nScrollY <= m_nKeptTop) return;
  const TEXT_NODE* pFirst = FindNodeAtY(m_nScrollY);
  // The step follows the first visible line: a node ending at 60 on a line starting at 40 gives
  // 20, so the box moves 60 pixels.
  const int h = pFirst != nullptr ? pFirst->Bottom() - pFirst->line : m_nFontSize;
  ScrollTo(std::max(m_nKeptTop, m_nScrollY - WHEEL_LINES * h));
}

void CTextBoxObject::ScrollLinesDown() {
  if ((m_dwBoxFlags & TB_SINGLE_LINE) != 0) {
    if (m_nContentWidth >= m_nViewWidth) ScrollTo(m_nScrollX + m_nViewWidth);
    return;
  }
  // Shorter content has nowhere to go, and the lower limit below would fall above the kept top.
  if (m_nContentHeight < m_nViewHeight) return;
  const TEXT_NODE* pFirst = FindNodeAtY(m_nScrollY);
  const int h = pFirst != nullptr ? pFirst->Bottom() - pFirst->line : m_nFontSize;
  ScrollTo(std::min(m_nScrollY + WHEEL_LINES * h, m_nKeptTop + m_nContentHeight - m_nViewHeight));
}

void CTextBoxObject::AutoScroll() {
  if ((m_dwBoxFlags & TB_GROW) != 0 && m_pBackBoard != nullptr) {
    const int nScreen = GetScreenHeight();
    if (nScreen - m_nHeight > m_nContentHeight && m_nContentHeight != m_nViewHeight && m_nContentHeight > 0) {
      const double dTop = GetTop();
      m_nHeight = m_nContentHeight;
      ResizeBoard(m_nWidth, m_nHeight);
      // SetViewSize calls AutoScroll again; the test for unequal heights above ends that recursion
      // once the view is as high as the content.
      SetViewSize(m_nViewWidth, m_nContentHeight);
      // MoveTo takes the centre, so the old top, read before the resize, plus half the new height
      // keeps the top edge in place.
      MoveTo(GetX(), dTop + m_nHeight / 2.0);
      Invalidate();
      return;
    }
  }
  if ((m_dwBoxFlags & TB_KEEP_IN_VIEW) == 0) return;
  if ((m_dwBoxFlags & TB_SINGLE_LINE) == 0) {
    if (m_pCaret == nullptr) {
      // A caret line that touches the lower edge counts as outside. With offset 0 and a view of
      // 100, a line at 84 that is 16 high scrolls.
      ScrollToEnd();
    } else if (m_pCaret->line + m_pCaret->height >= m_nScrollY + m_nViewHeight || m_pCaret->line < m_nScrollY) {
      ScrollTo(m_pCaret->line);
    }
    return;
  }
  const int nRight = m_pCaret != nullptr ? m_pCaret->x + m_pCaret->width : m_nContentWidth;
  // Leaves 2 pixels free after the caret: a right edge at 250 in a view of 200 gives offset 52.
  // The caller has to redraw.
  if (nRight - m_nScrollX >= m_nViewWidth) m_nScrollX = nRight - m_nViewWidth + 2;
}
