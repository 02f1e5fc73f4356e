// The text box's mouse, keyboard, selection, clipboard, caret and links.
#include "engine/controls/BoardObject.h"
#include "engine/controls/ControlCursor.h"
#include "engine/controls/GeneralObject.h"
#include "engine/controls/LinkObject.h"
#include "engine/controls/TextBoxObject.h"
#include "engine/core/EngineLog.h"
#include "engine/core/InputState.h"
#include "platform/Desktop.h"
#include "platform/WindowInput.h"

#include <algorithm>
#include <cstring>

namespace {

// Owned, so that the selection board goes with the box.
constexpr DWORD LINK_SELECTION_BOARD = 0x19C0A3;
constexpr DWORD LINK_CARET_BOARD = 0x1C0A3;
constexpr COLORREF SELECTION_COLOUR = 0x7CA781;
constexpr double CARET_BLINK_STEP = 1.0;
constexpr DWORD CARET_BLINK_MS = 500;
constexpr int KEY_C = 67;
constexpr int SPACE = 0x20;

// The mouse events the text board passes to the box while it is selectable.
constexpr int SELECT_EVENTS[] = {EV_LBUTTON_DOWN, EV_LBUTTON_UP, EV_DRAG, EV_DBLCLICK};

// The exclusive right edge, gap included, so that a hit between two characters belongs to the left
// one: x 40, width 12 and gap 2 give 54.
int NodeRight(const TEXT_NODE* p) { return p->x + p->width + p->gap; }

}  // namespace

void CTextBoxObject::ApplyFlags(DWORD dwFlags) {
  // Stored before anything else, because the handler, caret and scroll bar set-up below reads the
  // member and not the argument.
  m_dwBoxFlags = dwFlags;
  SetFocusable(1);
  if (m_pTextBoard != nullptr) {
    m_pTextBoard->AddEventHandler(EV_MOUSE_MOVE, GetId(), EV_MOUSE_MOVE, nullptr, 0);
    // Links open on a press, in boxes that are not selectable as well.
    if ((dwFlags & TB_LINKS) != 0) m_pTextBoard->AddEventHandler(EV_LBUTTON_DOWN, GetId(), EV_LBUTTON_DOWN, nullptr, 0);
  }
  for (int nEvent : {EV_FOCUS_LOST, EV_WHEEL_UP, EV_WHEEL_DOWN}) AddSelfHandler(nEvent);
  if ((dwFlags & TB_SELECTABLE) != 0) {
    SetSelectable(1);
    // The null test lets the flags be applied again without making a second selection board.
    if (m_pSelBoard == nullptr && m_pTextBoard != nullptr) {
      m_pSelBoard = dynamic_cast<CBoardObject*>(CreateBoard(10, 10, BOARD_KEY));
      if (m_pSelBoard != nullptr) {
        m_pSelBoard->SetImageColorKey(BOARD_KEY);
        m_pSelBoard->SetZ(m_pTextBoard->GetZ() + 0.01);
        m_pSelBoard->SetTextColor(SELECTION_COLOUR, 1.0);
        m_pSelBoard->MoveTo(m_pTextBoard->GetX(), m_pTextBoard->GetY());
        m_pTextBoard->AddChild(m_pSelBoard, LINK_SELECTION_BOARD);
        m_pSelBoard->Clear();
      }
    }
    // Nested in the selectable branch: an editing box without TB_SELECTABLE gets no caret here.
    if ((dwFlags & TB_EDITING) != 0) CreateCaret();
  }
  if ((dwFlags & TB_SCROLLBAR) != 0) {
    CreateScrollBar();
    UpdateScrollBar();
  } else {
    DeleteScrollBars();
  }
}

void CTextBoxObject::SetSelectable(int bOn) {
  InstallInputHandlers(bOn);
  if (bOn) {
    m_dwBoxFlags |= TB_SELECTABLE;
  } else {
    m_dwBoxFlags &= ~TB_SELECTABLE;
  }
}

void CTextBoxObject::InstallInputHandlers(int bOn) {
  for (int nEvent : SELECT_EVENTS) {
    if (m_pTextBoard == nullptr) break;
    if (bOn) {
      m_pTextBoard->AddEventHandler(nEvent, GetId(), nEvent, nullptr, 0);
    } else if (nEvent != EV_LBUTTON_DOWN || (m_dwBoxFlags & TB_LINKS) == 0) {
      // The press handler stays while links are on, since links open on a press even in a box that
      // cannot be selected.
      m_pTextBoard->RemoveHandlers(nEvent);
    }
  }
  if (bOn) {
    AddSelfHandler(EV_KEY_DOWN);
  } else {
    RemoveHandlers(EV_KEY_DOWN);
    if (m_pBackBoard != nullptr) m_pBackBoard->RemoveHandlers(EV_KEY_DOWN);
  }
}

void CTextBoxObject::EnableLinks(int bOn) {
  if (bOn) {
    m_dwBoxFlags |= TB_LINKS;
  } else {
    m_dwBoxFlags &= ~TB_LINKS;
  }
}

int CTextBoxObject::OnEvent(ENGINE_EVENT* pEvent) {
  int x = 0;
  int y = 0;
  int nKey = 0;
  // For input events nParam holds the address of an INPUT_STATE. Adding the view's corner turns
  // its position into the coordinates the boards use: 20 in a view starting at 300 becomes 320.
  // Other events keep zeros.
  if (IsInputEvent(pEvent->nEvent) && pEvent->nParam != 0) {
    const auto* pState = reinterpret_cast<const INPUT_STATE*>(pEvent->nParam);
    RECT rcView{};
    GetViewRect(&rcView);
    x = pState->nX + rcView.left;
    y = pState->nY + rcView.top;
    nKey = pState->nKeyDown;
  }
  switch (pEvent->nEvent) {
    case TB_EV_REDRAW: Redraw(1); return 1;
    case TB_EV_COPY: CopySelection(); return 1;
    case TB_EV_POINT: return 1;
    case TB_EV_CLEAR: ClearText(); return 1;
    case TB_EV_OPEN_LINK_TEXT:
      // The node may have been deleted since the event was made, so its address is looked up in
      // the list before it is used.
      if (Contains(static_cast<TEXT_NODE*>(pEvent->pParam))) OpenLinkText(static_cast<TEXT_NODE*>(pEvent->pParam));
      return 0;
    case TB_EV_OPEN_URL:
      OpenUrl(static_cast<const char*>(pEvent->pParam));
      // The event owns its string, which is released here after use; for appended text
      // AppendTextAndFree does both.
      FreeEventData(pEvent->pParam);
      return 0;
    case TB_EV_APPEND_TEXT:
    case EV_FREE_DATA: AppendTextAndFree(static_cast<char*>(pEvent->pParam)); return 1;
    case EV_MOUSE_MOVE: OnMouseMove(x, y); return 1;
    case EV_LBUTTON_DOWN: OnButtonDown(x, y); return 1;
    case EV_LBUTTON_UP: OnButtonUp(x, y); return 1;
    case EV_DRAG:
      if ((m_dwBoxFlags & TB_SELECTABLE) != 0) OnDragSelect(x, y);
      return 1;
    case EV_DBLCLICK: OnDoubleClick(x, y); return 1;
    case EV_WHEEL_UP:
    case EV_SCROLL_UP: ScrollUp(); return 1;
    case EV_WHEEL_DOWN:
    case EV_SCROLL_DOWN: ScrollDown(); return 1;
    case EV_KEY_DOWN: OnKeyDown(nKey); return 1;
    case EV_FOCUS_LOST: OnFocusLost(); return 1;
    case EV_SCROLL_POS:
      // The slider reports a position counted from the kept top, the reverse of the subtraction in
      // UpdateScrollBar.
      if (pEvent->pParam != nullptr) ScrollTo(m_nKeptTop + static_cast<int>(*static_cast<const double*>(pEvent->pParam)));
      return 0;
    default: return CCompositeObject::OnEvent(pEvent);
  }
}

// Hit tests.

TEXT_POINT CTextBoxObject::ScreenToContent(int x, int y) {
  if (m_pTextBoard == nullptr) return TEXT_POINT{x, y};
  // Content coordinates ignore scrolling: screen x 150 with the board's left at 100 and a scroll
  // of 30 gives 80. UpdateImeWindow goes the opposite way.
  return TEXT_POINT{x - static_cast<int>(m_pTextBoard->GetLeft()) + m_nScrollX,
                    y - static_cast<int>(m_pTextBoard->GetTop()) + m_nScrollY};
}

// LineAdvance gives the full step to the next line, so taking off the height leaves the space
// between them: an advance of 24 for a height of 20 gives 4.
int CTextBoxObject::SpacingBelow(const TEXT_NODE* pNode) const {
  const int h = pNode->Bottom() - pNode->line;
  return LineAdvance(h) - h;
}

// The space below a line counts as part of it, so a click between two lines still hits the upper
// one.
bool CTextBoxObject::InLineRange(const TEXT_NODE* pNode, int y) const {
  return y >= pNode->line && y < pNode->Bottom() + SpacingBelow(pNode);
}

TEXT_NODE* CTextBoxObject::NodeAt(int x, int y) {
  for (TEXT_NODE* p = m_pHead; p != nullptr; p = p->next) {
    if (!p->IsHidden() && x >= p->x && x < NodeRight(p) && InLineRange(p, y)) return p;
  }
  return nullptr;
}

// Answers the node the caret should stand before. Null stands for the end of the text, and also
// comes back when no line matches the point.
TEXT_NODE* CTextBoxObject::CaretNodeAt(int x, int y) {
  const bool bMultiLine = (m_dwBoxFlags & TB_SINGLE_LINE) == 0;
  for (TEXT_NODE* p = m_pHead; p != nullptr; p = p->next) {
    if (p->IsHidden() || !InLineRange(p, y)) continue;
    // Right of a line's end the caret stands before its line break.
    if (bMultiLine && (p->flags & TN_NEWLINE) != 0 && x >= p->x) return p;
    // The nearer side wins: for a node at x 40 and 10 wide, 40 to 44 put the caret before it and
    // 45 onwards puts it before the next node.
    if (x >= p->x && x < p->x + p->width / 2) return p;
    if (x >= p->x + p->width / 2 && x < NodeRight(p)) return p->next;
    // Right of the last node of a wrapped line: after that node.
    TEXT_NODE* pNext = NextVisibleNode(p);
    if (bMultiLine && x >= NodeRight(p) && (pNext == nullptr || pNext->line != p->line)) return p->next;
  }
  return nullptr;
}

// Differs from CaretNodeAt past the end of a line: the point resolves to the first node of the
// next line, so a drag beyond the end takes in the rest of the line. Below the last line the
// answer is null, the end of the text.
TEXT_NODE* CTextBoxObject::SelectionNodeAt(int x, int y) {
  for (TEXT_NODE* p = m_pHead; p != nullptr; p = p->next) {
    if (p->IsHidden()) continue;
    if (InLineRange(p, y)) {
      if (x >= p->x && x < p->x + p->width / 2) return p;
      if (x >= p->x + p->width / 2 && x < NodeRight(p)) return p->next;
    }
    TEXT_NODE* pNext = NextVisibleNode(p);
    if (pNext != nullptr && y < pNext->line && pNext->line != p->line) return pNext;
    // Left of a line's first node the selection ends at that node.
    if (pNext != nullptr && pNext->line == p->line && InLineRange(p, y) && x < p->x) return p;
  }
  return nullptr;
}

// Compares addresses and never reads through pNode, so a pointer to a deleted node can be passed.
// Null answers false.
bool CTextBoxObject::Contains(const TEXT_NODE* pNode) const {
  for (const TEXT_NODE* p = m_pHead; p != nullptr; p = p->next) {
    if (p == pNode) return pNode != nullptr;
  }
  return false;
}

TEXT_NODE* CTextBoxObject::NodeBefore(TEXT_NODE* pNode) {
  // A null caret means the end of the text, and the node before that is the last one.
  if (pNode == nullptr) return m_pLast;
  return FindPrevNode(pNode);
}

// Mouse.

void CTextBoxObject::LeaveHover() {
  // The hovered link is remembered by id and not by pointer; if the object has gone, the lookup
  // finds nothing and the id is still reset.
  if (m_nHoverLinkId == 0) return;
  if (auto* pLink = dynamic_cast<CLinkObject*>(FindObjectById(m_nHoverLinkId))) pLink->OnMouseLeave(0, 0);
  m_nHoverLinkId = 0;
}

void CTextBoxObject::OnMouseMove(int x, int y) {
  const TEXT_POINT pt = ScreenToContent(x, y);
  TEXT_NODE* pNode = NodeAt(pt.x, pt.y);
  if (pNode != nullptr && (pNode->flags & TN_LINK) != 0) {
    auto* pLink = dynamic_cast<CLinkObject*>(FindLinkObject(pNode));
    if (pLink == nullptr) return;
    // Enter and leave run just when the link changes, the old link being left before the new one
    // is entered. The cursor is set on each move.
    if (pLink->GetId() != m_nHoverLinkId) {
      LeaveHover();
      pLink->OnMouseEnter(x, y);
    }
    pLink->ShowHandCursor(x, y);
    m_nHoverLinkId = pLink->GetId();
    return;
  }
  if (pNode != nullptr && (pNode->flags & TN_PLAIN_LINK) != 0) {
    ShowHandCursor();
  } else {
    ShowArrowCursor();
  }
  LeaveHover();
}

void CTextBoxObject::OnButtonDown(int x, int y) {
  SetKeyFocus(GetId());
  const TEXT_POINT pt = ScreenToContent(x, y);
  // Links are handled before the selectable test below, so they work in boxes that take no
  // selection.
  if (TEXT_NODE* pNode = NodeAt(pt.x, pt.y)) {
    if ((pNode->flags & TN_PLAIN_LINK) != 0) {
      OpenLinkText(pNode);
    } else if ((pNode->flags & TN_LINK) != 0) {
      if (auto* pLink = dynamic_cast<CLinkObject*>(FindLinkObject(pNode))) pLink->OnClick(x, y);
    }
  }
  if ((m_dwBoxFlags & TB_SELECTABLE) == 0) return;
  // Must come before the drag flag is raised, because ClearSelection lowers it and the drag would
  // end at once.
  if (m_bSelection) ClearSelection();
  UpdateImeWindow(CaretNodeAt(pt.x, pt.y));
  m_bDragging = true;
  // Both points are kept in content coordinates, so the anchor stays on its text while the drag
  // scrolls the view.
  m_ptAnchor = m_ptDrag = pt;
}

void CTextBoxObject::OnButtonUp(int, int) { m_bDragging = false; }

RECT CTextBoxObject::GetTextAreaRect() {
  RECT rc{};
  if (m_pTextBoard == nullptr) return rc;
  rc.left = static_cast<LONG>(m_pTextBoard->GetLeft());
  rc.top = static_cast<LONG>(m_pTextBoard->GetTop());
  rc.right = rc.left + m_nViewWidth;
  rc.bottom = rc.top + m_nViewHeight;
  return rc;
}

void CTextBoxObject::OnDragSelect(int x, int y) {
  // A view smaller than 1 would give the clamp below an upper bound under its lower one, which
  // std::clamp does not allow.
  if ((m_dwBoxFlags & TB_SELECTABLE) == 0 || !m_bDragging || m_nViewWidth < 1 || m_nViewHeight < 1) return;
  const RECT rc = GetTextAreaRect();
  // Above the area the drag goes to the first visible corner, below it to the last pixel, so the
  // edge tests further down see it and scroll.
  if (y < rc.top) {
    x = rc.left;
    y = rc.top;
  } else if (y >= rc.bottom) {
    x = rc.right - 1;
    y = rc.bottom - 1;
  }
  x = std::clamp<int>(x, rc.left, rc.right - 1);
  TEXT_POINT pt = ScreenToContent(x, y);
  // On an edge row the view scrolls and the point follows. With a view height of 100 and a scroll
  // of 40 the bottom row is 139; after a scroll to 60 it is 159.
  if (pt.y == m_nScrollY) {
    ScrollLinesUp();
    pt.y = m_nScrollY;
  } else if (pt.y + 1 == m_nScrollY + m_nViewHeight) {
    ScrollLinesDown();
    pt.y = m_nScrollY + m_nViewHeight - 1;
  }
  const int nHalf = m_nFontSize / 2;
  // Sideways scrolling goes by half a font size per event, held between 0 and the content width
  // less the view width.
  if (pt.x == m_nScrollX && m_nScrollX > 0) {
    m_nScrollX = std::max(0, m_nScrollX - nHalf);
    RequestRedraw();
  } else if (pt.x + 1 == m_nScrollX + m_nViewWidth && m_nContentWidth > m_nViewWidth) {
    m_nScrollX = std::min(m_nContentWidth - m_nViewWidth, m_nScrollX + nHalf);
    RequestRedraw();
  }
  m_ptDrag = pt;
  UpdateSelection();
}

void CTextBoxObject::OnDoubleClick(int x, int y) {
  if ((m_dwBoxFlags & TB_SELECTABLE) == 0) return;
  const TEXT_POINT pt = ScreenToContent(x, y);
  if (m_bDragging) ClearSelection();
  TEXT_NODE* pNode = NodeAt(pt.x, pt.y);
  if (pNode == nullptr) return;
  // UpdateSelection does nothing without a drag, so the flag is raised for this call and lowered
  // again at the end.
  m_bDragging = true;
  // A two-byte character is selected by itself, from its left edge to that of the next visible
  // node. Other characters select the whole run between breaks.
  if ((pNode->flags & TN_DOUBLE) != 0) {
    m_ptAnchor = TEXT_POINT{pNode->x, pNode->line};
    TEXT_NODE* pNext = NextVisibleNode(pNode);
    m_ptDrag = pNext != nullptr ? TEXT_POINT{pNext->x, pNext->line} : TEXT_POINT{pNode->x + pNode->width, pNode->line};
    UpdateSelection();
  } else {
    SelectRunAt(pt.x, pt.y);
  }
  m_bDragging = false;
}

// Selects the characters between two breaks, a break being a space or a newline node. In "go to
// town" a hit on the "o" of "to" starts at the "t" after the first space and ends before the
// second space.
void CTextBoxObject::SelectRunAt(int x, int y) {
  TEXT_NODE* pHit = NodeAt(x, y);
  if (pHit == nullptr) return;
  auto breaks = [](const TEXT_NODE* p) { return p->code == SPACE || (p->flags & TN_NEWLINE) != 0; };
  // The run's first node: after the last break before the hit node.
  TEXT_NODE* pFirst = m_pHead;
  for (TEXT_NODE* p = m_pHead; p != nullptr && p != pHit; p = p->next) {
    if (!p->IsHidden() && breaks(p)) pFirst = p->next;
  }
  // When the hit node is a break, start and end become the same node and the method leaves without
  // selecting.
  if (breaks(pHit)) pFirst = pHit;
  TEXT_NODE* pEnd = pHit;
  while (pEnd != nullptr && !breaks(pEnd)) pEnd = pEnd->next;
  if (pEnd == pFirst) return;  // the hit node is itself a break
  DrawSelection(pFirst, pEnd);
  m_ptAnchor = TEXT_POINT{pFirst->x, pFirst->line};
  // With no break after the hit, pEnd is null and NodeBefore answers the last node of the text.
  TEXT_NODE* pLast = NodeBefore(pEnd);
  if (pLast != nullptr) m_ptDrag = TEXT_POINT{NodeRight(pLast), pLast->line};
}

void CTextBoxObject::SelectAll() {
  if (m_pHead == nullptr) return;
  DrawSelection(m_pHead, nullptr);
}

void CTextBoxObject::ShowHandCursor() { ShowControlHandCursor(this); }
void CTextBoxObject::ShowArrowCursor() { ShowControlArrowCursor(this); }

// Links.

CEngineObject* CTextBoxObject::GetLinkObject(TEXT_NODE* pFirst) {
  const int nId = GetLinkId(pFirst);
  return nId != 0 ? FindObjectById(nId) : nullptr;
}

// The object hangs on the link's first node, so the walk remembers the latest first node, passes
// pNode and stops at the link's last node. A link without a last node gives null.
CEngineObject* CTextBoxObject::FindLinkObject(TEXT_NODE* pNode) {
  TEXT_NODE* pStart = nullptr;
  bool bReached = false;
  for (TEXT_NODE* p = m_pHead; p != nullptr; p = p->next) {
    if ((p->flags & TN_LINK_FIRST) != 0) pStart = p;
    if (p == pNode) bReached = true;
    if (bReached && (p->flags & TN_LINK_LAST) != 0) return pStart != nullptr ? GetLinkObject(pStart) : nullptr;
  }
  return nullptr;
}

void CTextBoxObject::OpenLinkText(TEXT_NODE* pNode) {
  std::string run;
  bool bHasNode = false;
  for (TEXT_NODE* p = m_pHead; p != nullptr; p = p->next) {
    if ((p->flags & TN_PLAIN_LINK) == 0) {
      if (bHasNode) break;
      // Until the wanted node turns up, each gap between links empties the run; afterwards the
      // first gap ends it. What remains is the address around pNode alone.
      run.clear();
      continue;
    }
    // Double nodes hold two bytes in one code, low byte first: 0xB0A1 gives A1 and then B0.
    // GetSelectionText unpacks them the same way.
    run.push_back(static_cast<char>(p->code & 0xFF));
    if ((p->flags & TN_DOUBLE) != 0) run.push_back(static_cast<char>(p->code >> 8));
    if (p == pNode) bHasNode = true;
  }
  if (bHasNode) OpenUrl(run.c_str());
}

void CTextBoxObject::OpenUrl(const char* pszUrl) {
  if (pszUrl == nullptr) return;
  // Checked before the desktop sees the string, since the text may name any scheme. The log prints
  // at most 200 characters of it.
  if (!platform::IsWebAddress(pszUrl)) {
    GameLog("text box: not opening %.200s (only http and https addresses open)", pszUrl);
    return;
  }
  if (!platform::Desktop().OpenUrl(pszUrl)) GameLog("text box: the browser did not start for %.200s", pszUrl);
}

// Selection and clipboard.

void CTextBoxObject::UpdateSelection() {
  if (!m_bDragging) return;
  TEXT_NODE* pAnchor = CaretNodeAt(m_ptAnchor.x, m_ptAnchor.y);
  TEXT_NODE* pEnd = SelectionNodeAt(m_ptDrag.x, m_ptDrag.y);
  // Null is the end of the text: it comes last.
  bool bAnchorFirst = true;
  // A null anchor is the end of the text, so the drag end comes first and the two are swapped for
  // DrawSelection.
  if (pAnchor == nullptr) {
    bAnchorFirst = false;
  } else if (pEnd != nullptr) {
    // List order decides the direction: the node met first is the start. If both are the same
    // node, the anchor counts as first and the selection is empty.
    for (TEXT_NODE* p = m_pHead; p != nullptr; p = p->next) {
      if (p == pAnchor) break;
      if (p == pEnd) {
        bAnchorFirst = false;
        break;
      }
    }
  }
  if (bAnchorFirst) {
    DrawSelection(pAnchor, pEnd);
  } else {
    DrawSelection(pEnd, pAnchor);
  }
}

// The range is half open: pFrom is included, pTo is not, and a null pTo runs to the end of the
// text. The range is recorded even without a selection board, so copying does not depend on the
// drawing.
void CTextBoxObject::DrawSelection(TEXT_NODE* pFrom, TEXT_NODE* pTo) {
  HideCaret();
  m_pSelFrom = pFrom;
  m_pSelTo = pTo;
  m_bSelection = pFrom != nullptr && pFrom != pTo;
  if (m_pSelBoard == nullptr) return;
  m_pSelBoard->Show();
  m_pSelBoard->Clear();
  for (TEXT_NODE* p = pFrom; p != nullptr && p != pTo; p = p->next) {
    if (p->IsHidden()) continue;
    // Gap and line spacing are included so that neighbouring rectangles meet; the scroll is taken
    // off because the board shows just the view.
    m_pSelBoard->DrawRect(p->x - m_nScrollX, p->line - m_nScrollY, NodeRight(p) - m_nScrollX,
                          p->Bottom() + SpacingBelow(p) - m_nScrollY, 1, 0);
  }
  m_pSelBoard->Invalidate();
}

// Also ends a running drag and forgets both range ends. Callers that still need the ends copy them
// first, as CaretLeft, CaretRight and DeleteForward do.
void CTextBoxObject::ClearSelection() {
  if (m_pSelBoard != nullptr) {
    m_pSelBoard->Hide();
    m_pSelBoard->Clear();
    m_pSelBoard->Invalidate();
  }
  m_bSelection = false;
  m_pSelFrom = m_pSelTo = nullptr;
  m_bDragging = false;
}

std::string CTextBoxObject::GetSelectionText() {
  std::string text;
  if (!m_bSelection) return text;
  for (TEXT_NODE* p = m_pSelFrom; p != nullptr && p != m_pSelTo; p = p->next) {
    if (p->IsHidden()) continue;
    if ((p->flags & TN_OBJECT) != 0) {
      // An embedded object has no character of its own, its code being an object id, so its label
      // stands in for it.
      if (auto* pObject = dynamic_cast<CGeneralObject*>(FindObjectById(p->code))) text += pObject->GetLabel();
      continue;
    }
    text.push_back(static_cast<char>(p->code & 0xFF));
    if ((p->flags & TN_DOUBLE) != 0) text.push_back(static_cast<char>(p->code >> 8));
  }
  return text;
}

void CTextBoxObject::CopySelection() {
  // A password box gives nothing to the clipboard, and an unfinished drag is not copied either.
  if ((m_dwBoxFlags & TB_PASSWORD) != 0 || m_bDragging || !m_bSelection) return;
  platform::Desktop().SetClipboardText(GetSelectionText());
}

void CTextBoxObject::PasteClipboard() {
  std::string text;
  if (!platform::Desktop().GetClipboardText(&text)) return;
  AppendText(text.c_str());
}

// Caret.

void CTextBoxObject::CreateCaret() {
  if (m_pCaretBoard != nullptr || m_pTextBoard == nullptr) return;
  // The size is a placeholder; UpdateImeWindow rebuilds the board at the height of the line the
  // caret stands in.
  m_pCaretBoard = dynamic_cast<CBoardObject*>(CreateBoard(1, 10, m_crCaret));
  if (m_pCaretBoard == nullptr) return;
  m_pCaretBoard->SetZ(m_pTextBoard->GetZ() + 0.01);
  m_pCaretBoard->SetScreenRect(GetTextAreaRect());
  m_pTextBoard->AddChild(m_pCaretBoard, LINK_CARET_BOARD);
}

void CTextBoxObject::SetCaretColor(COLORREF crColor) {
  m_crCaret = crColor;
  if (m_pCaretBoard == nullptr) return;
  m_pCaretBoard->SetBackColor(crColor);
  m_pCaretBoard->Clear();
  m_pCaretBoard->Invalidate();
}

// Puts the caret before pNode, or after the last node when it is null, restarts the blink and
// tells the desktop where typed text will appear.
void CTextBoxObject::UpdateImeWindow(TEXT_NODE* pNode) {
  m_pCaret = pNode;
  if (m_pCaretBoard == nullptr || m_pTextBoard == nullptr) return;
  const int nLeft = static_cast<int>(m_pTextBoard->GetLeft());
  const int nTop = static_cast<int>(m_pTextBoard->GetTop());
  int h = m_dSpacing > 0 ? static_cast<int>(m_nFontSize * (1 + m_dSpacing)) : static_cast<int>(m_nFontSize - m_dSpacing);
  int x = nLeft + 1;
  int y = nTop;
  if (pNode != nullptr) {
    x = nLeft + pNode->x - m_nScrollX;
    y = nTop + pNode->line - m_nScrollY;
    h = pNode->Bottom() - pNode->line;
  } else if (m_pLast != nullptr) {
    const TEXT_NODE* pLast = m_pLast;
    // After a final line break the caret belongs at the start of the empty line below, not to the
    // right of the break.
    if ((pLast->flags & TN_NEWLINE) != 0 && (m_dwBoxFlags & TB_SINGLE_LINE) == 0) {
      x = nLeft + 1;
      y = nTop + pLast->Bottom() - m_nScrollY;
    } else {
      x = nLeft + pLast->x + pLast->width - m_nScrollX;
      y = nTop + pLast->line - m_nScrollY;
    }
    h = pLast->Bottom() - pLast->line;
  } else {
    h = (m_dwBoxFlags & TB_SINGLE_LINE) != 0 ? m_nViewHeight : m_nFontSize;
  }
  h = std::max(1, h);
  m_pCaretBoard->Recreate(1, h);
  m_pCaretBoard->SetSize(1, h);
  m_pCaretBoard->Clear();
  m_pCaretBoard->Show();
  // The board is placed by its centre: a line top of 50 and a height of 20 give 60.
  m_pCaretBoard->MoveTo(x + 1, y + h - h / 2.0);
  m_pCaretBoard->SetScreenRect(GetTextAreaRect());
  m_pCaretBoard->Invalidate();
  m_bCaretShown = true;
  // The running blink is cancelled and the alpha put back to full first, so pulses do not pile up
  // and the caret is visible right after a move.
  CancelObjectActions(m_pCaretBoard->GetId());
  m_pCaretBoard->SetAlpha(1.0);
  PulseAlpha(m_pCaretBoard, CARET_BLINK_STEP, -1, CARET_BLINK_MS, 1.0, 0.0, nullptr);
  RECT rcView{};
  GetViewRect(&rcView);
  // The desktop wants window coordinates, so the view's corner that OnEvent added is taken off
  // again.
  platform::Desktop().SetTextInputPoint(static_cast<int>(m_pCaretBoard->GetLeft()) - rcView.left,
                                        static_cast<int>(m_pCaretBoard->GetTop()) - rcView.top, h);
}

void CTextBoxObject::HideCaret() {
  m_bCaretShown = false;
  if (m_pCaretBoard == nullptr) return;
  CancelObjectActions(m_pCaretBoard->GetId());
  m_pCaretBoard->Hide();
  m_pCaretBoard->Invalidate();
}

void CTextBoxObject::OnFocusLost() {
  m_pCaret = nullptr;
  HideCaret();
  if ((m_dwBoxFlags & TB_HIDE_ON_FOCUS_LOST) != 0) {
    Hide();
    Invalidate();
  }
}

void CTextBoxObject::OnKeyDown(int nKey) {
  if (m_bDragging) return;
  // The high bit of GetKeyState says that the key is held down.
  if (nKey == KEY_C && (GetKeyState(VK_CONTROL) & 0x8000) != 0) CopySelection();
}

// Caret moves.

void CTextBoxObject::CaretLeft() {
  if (m_bDragging) return;
  // With a selection the key does not step: the caret goes to the start of the range, and in
  // CaretRight to its end.
  if (m_bSelection) {
    TEXT_NODE* pStart = m_pSelFrom;
    ClearSelection();
    UpdateImeWindow(pStart);
    return;
  }
  if (!m_bCaretShown || m_pHead == nullptr || m_pCaret == m_pHead) return;
  TEXT_NODE* pNode = NodeBefore(m_pCaret);
  if (pNode == nullptr) return;
  m_pCaret = pNode;
  // Scrolls just far enough for the node's left edge to meet the left edge of the view.
  if (pNode->x < m_nScrollX) {
    m_nScrollX = pNode->x;
    RequestRedraw();
  }
  if (pNode->y < m_nScrollY) ScrollLinesUp();
  PlaceCaret();
}

void CTextBoxObject::CaretRight() {
  if (m_bDragging) return;
  if (m_bSelection) {
    // May be null when the selection runs to the end, which UpdateImeWindow takes as the place
    // after the last node.
    TEXT_NODE* pEnd = m_pSelTo;
    ClearSelection();
    UpdateImeWindow(pEnd);
    return;
  }
  if (!m_bCaretShown || m_pCaret == nullptr) return;
  TEXT_NODE* pNode = m_pCaret->next;
  m_pCaret = pNode;
  if (pNode == nullptr) {
    ScrollToEnd();
    PlaceCaret();
    return;
  }
  if ((m_dwBoxFlags & TB_SINGLE_LINE) != 0) {
    if (pNode->x + pNode->width + 2 > m_nScrollX + m_nViewWidth) {
      m_nScrollX = std::max(0, pNode->x + pNode->width - m_nViewWidth - 1);
      RequestRedraw();
    }
  } else if (pNode->Bottom() > m_nScrollY + m_nViewHeight) {
    ScrollLinesDown();
  }
  PlaceCaret();
}

void CTextBoxObject::CaretUp() {
  if (m_bDragging) return;
  if (m_bSelection) {
    CaretLeft();
    return;
  }
  if (m_pLast == nullptr) return;
  int nLine;
  int nX;
  if (m_pCaret != nullptr) {
    nLine = m_pCaret->line;
    nX = m_pCaret->x;
  } else {
    nLine = m_pLast->line;
    nX = NodeRight(m_pLast);
    if ((m_pLast->flags & TN_NEWLINE) != 0 && (m_dwBoxFlags & TB_SINGLE_LINE) == 0) {
      nLine = m_pLast->Bottom();  // the empty line after a final break
      nX = 0;
    }
  }
  // Step up until another line's node is met.
  TEXT_NODE* pAbove = nullptr;
  // Goes up pixel by pixel because lines differ in height, and stops at the kept top. The line
  // test passes over hits that still belong to the caret's own line.
  for (int y = nLine - 1; y >= m_nKeptTop; --y) {
    TEXT_NODE* p = FindNodeAtY(y);
    if (p != nullptr && p->line < nLine) {
      pAbove = p;
      break;
    }
  }
  if (pAbove == nullptr) return;
  TEXT_NODE* pNode = CaretNodeAt(nX, pAbove->line);
  // If the line above is shorter than the caret's x, the hit test can answer null or a node of
  // another line; the caret then takes the line's last node.
  if (pNode == nullptr || pNode->line != pAbove->line) pNode = LastNodeOfLine(pAbove);
  m_pCaret = pNode;
  if (pNode->line < m_nScrollY) ScrollLinesUp();
  PlaceCaret();
}

void CTextBoxObject::CaretDown() {
  if (m_bDragging) return;
  if (m_bSelection) {
    CaretRight();
    return;
  }
  if (m_pCaret == nullptr) return;
  TEXT_NODE* pNext = m_pCaret->next;
  while (pNext != nullptr && (pNext->IsHidden() || pNext->line == m_pCaret->line)) pNext = pNext->next;
  // No further line exists, so the caret goes to the end of the text, which null stands for.
  if (pNext == nullptr) {
    m_pCaret = nullptr;
    ScrollToEnd();
    PlaceCaret();
    return;
  }
  TEXT_NODE* pNode = CaretNodeAt(m_pCaret->x, pNext->line);
  if (pNode == nullptr || pNode->line != pNext->line) pNode = LastNodeOfLine(pNext);
  m_pCaret = pNode;
  if (pNode->Bottom() > m_nScrollY + m_nViewHeight) ScrollLinesDown();
  PlaceCaret();
}

// Deletion.

void CTextBoxObject::DeleteForward() {
  if (m_pHead == nullptr) return;
  if (m_bSelection) {
    TEXT_NODE* pFrom = m_pSelFrom;
    TEXT_NODE* pTo = m_pSelTo;
    ClearSelection();
    DeleteRange(pFrom, pTo);
    PlaceCaret();
  } else if (m_bCaretShown && m_pCaret != nullptr) {
    // The range is half open, so this removes the single node right of the caret.
    DeleteRange(m_pCaret, m_pCaret->next);
    PlaceCaret();
  }
  RecountLines();
  RequestRedraw();
}

void CTextBoxObject::DeleteBackward() {
  if (m_pHead == nullptr) return;
  if (m_bSelection) {
    DeleteForward();
    return;
  }
  // A null caret passes this test: it stands at the end, and NodeBefore then gives the last node.
  if (m_bCaretShown && m_pCaret != m_pHead) {
    TEXT_NODE* pNode = NodeBefore(m_pCaret);
    if (pNode != nullptr) {
      TEXT_NODE* pCaret = m_pCaret;
      // The view moves back by the width removed, but not past the start: a scroll of 8 and a
      // width of 12 give 0.
      if (m_nScrollX > 0) m_nScrollX = std::max(0, m_nScrollX - pNode->width);
      DeleteRange(pNode, pCaret);
      // The caret keeps its place before the same node, which the range leaves out: in "abc" with
      // the caret before "c", "b" goes and the caret is still before "c".
      m_pCaret = pCaret;
      PlaceCaret();
    }
  }
  RecountLines();
  RequestRedraw();
}
