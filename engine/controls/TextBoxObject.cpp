/*
 * Keeps a box's text as one linked list of nodes and works out where they stand. AppendChar turns
 * bytes into pooled nodes on a pending chain, and CommitPendingNodes has that chain laid out at
 * the end or before the caret. m_ptEnd and m_nLineHeight carry the open last line from one layout
 * to the next, so both must match the list's tail. Edits follow one order: DetachFrom cuts the
 * chain and rewinds that state, nodes are freed or added, and AttachAndLayout places the rest
 * again and recounts the lines.
 */
#include "engine/controls/TextBoxObject.h"

#include "engine/controls/BoardObject.h"
#include "engine/controls/TextStyle.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t NODE_POOL_FIRST_CHUNK = 1024;

// Leaves out everything below 0x40, so a stray lead byte never swallows a digit, a newline or a
// markup character.
bool IsTrailByte(unsigned char c) { return c >= 0x40 && c != 0x7F && c != 0xFF; }

}  // namespace

CTextBoxObject::CTextBoxObject() : m_pPool(std::make_unique<CMemPool>(sizeof(TEXT_NODE), NODE_POOL_FIRST_CHUNK)) {}

CTextBoxObject::~CTextBoxObject() = default;

int CTextBoxObject::AddFontFace(const char* pszFace) {
  if (m_nFaceCount >= TB_FACE_SLOTS) return m_nFaceCount;
  CopyFaceName(m_faces[m_nFaceCount], pszFace);
  return ++m_nFaceCount;
}

// Answers a pointer into the table, which nodes keep, so a slot in use must not be rewritten. The
// name is first put in its stored form to make the comparison match. With all slots taken a new
// face gives null.
const char* CTextBoxObject::FindOrAddFace(const char* pszFace) {
  char name[TB_FACE_BYTES];
  CopyFaceName(name, pszFace);
  for (int i = 0; i < m_nFaceCount; ++i) {
    if (std::strcmp(m_faces[i], name) == 0) return m_faces[i];
  }
  if (m_nFaceCount >= TB_FACE_SLOTS) return nullptr;
  std::memcpy(m_faces[m_nFaceCount], name, TB_FACE_BYTES);
  return m_faces[m_nFaceCount++];
}

void CTextBoxObject::SetFace(const char* pszFace) { CopyFaceName(m_szFace, pszFace); }

void CTextBoxObject::SetLineSpacing(int n) { m_dSpacing = -static_cast<double>(n < 0 ? -n : n); }

void CTextBoxObject::SetMaxLines(int nLimit) {
  m_nMaxLines = nLimit;
  ApplyLineLimit();
}

int CTextBoxObject::LineAdvance(int h) const {
  if (m_dSpacing >= 0) return static_cast<int>(h + h * m_dSpacing);
  return static_cast<int>(h - m_dSpacing);
}

TEXT_NODE* CTextBoxObject::NewNode() {
  auto* pNode = static_cast<TEXT_NODE*>(m_pPool->Alloc(sizeof(TEXT_NODE)));
  if (pNode != nullptr) *pNode = TEXT_NODE{};
  return pNode;
}

// Objects are freed while the list still stands, because FreeAllObjects walks it from m_pHead. The
// pool is reset only after the node pointers are cleared, since that takes back the nodes all at
// once. The style state stays.
void CTextBoxObject::ClearText() {
  HideShownObjects();
  FreeAllObjects();
  ClearSelection();
  m_ptEnd = TEXT_POINT{0, 0};
  m_nKeptTop = 0;
  m_nScrollX = 0;
  m_nScrollY = 0;
  m_nContentHeight = 0;
  m_nContentWidth = 0;
  m_nLineHeight = 0;
  m_nLineCount = 0;
  m_nNodeCount = 0;
  m_pCaret = nullptr;
  m_pHead = nullptr;
  m_pLast = nullptr;
  m_pPendingHead = m_pPendingTail = nullptr;
  m_nPendingCount = 0;
  m_nFaceCount = std::min(m_nFaceCount, 2);
  m_nFullRedrawTop = 0x7FFFFFFF;
  m_nCacheTop = 0xF000000;
  m_pPool->Reset();
  if (m_pTextBoard != nullptr) {
    m_pTextBoard->Clear();
    m_pTextBoard->Invalidate();
  }
  UpdateScrollBar();
  if (m_bCaretShown) PlaceCaret();
}

// Answers the bytes used, 1 or 2, even when the pool gives no node, so callers always advance. At
// size 14 a double-byte character is 14 wide and a single byte 7. The bytes B0 A1 are stored with
// the lead byte low, as 0xA1B0.
int CTextBoxObject::AppendChar(const char* pszText) {
  TEXT_NODE* pNode = NewNode();
  const auto c = static_cast<unsigned char>(pszText[0]);
  // A lead byte whose next byte is no trail byte (the terminator above all)
  // stands alone.
  const bool bDouble = c > 0x80 && IsTrailByte(static_cast<unsigned char>(pszText[1]));
  const int nUsed = bDouble ? 2 : 1;
  if (pNode == nullptr) return nUsed;
  if (bDouble) {
    pNode->width = pNode->height = static_cast<uint16_t>(m_nFontSize);
    pNode->gap = 2 * m_nPitch;
    pNode->flags = m_dwStyle | TN_DOUBLE;
    pNode->code = c | static_cast<unsigned char>(pszText[1]) << 8;
  } else {
    pNode->width = static_cast<uint16_t>(m_nFontSize / 2);
    pNode->height = static_cast<uint16_t>(m_nFontSize);
    pNode->gap = m_nPitch;
    pNode->flags = m_dwStyle | TN_SINGLE | (c == 0x0A ? TN_NEWLINE : 0);
    pNode->code = c;
  }
  pNode->colour = m_crColor;
  pNode->face = FindOrAddFace(m_szFace);
  AddPendingNode(pNode);
  return nUsed;
}

void CTextBoxObject::ResetPending() {
  m_pPendingHead = m_pPendingTail = nullptr;
  m_nPendingCount = 0;
}

void CTextBoxObject::AddPendingNode(TEXT_NODE* pNode) {
  pNode->next = nullptr;
  if (m_pPendingTail != nullptr) {
    m_pPendingTail->next = pNode;
  } else {
    m_pPendingHead = pNode;
  }
  m_pPendingTail = pNode;
  // In an empty box the head already points at the pending chain, so CommitPendingNodes compares
  // the two to tell whether there is earlier text.
  if (m_pHead == nullptr) m_pHead = m_pPendingHead;
  ++m_nPendingCount;
}

void CTextBoxObject::CommitPendingNodes() {
  if (m_pPendingHead == nullptr) return;
  TEXT_NODE* pPending = m_pPendingHead;
  const int nPending = m_nPendingCount;
  TEXT_NODE* pTail = m_pPendingTail;
  ResetPending();
  // Inserting cuts the list at the caret, lays out the new nodes and then places the caret's chain
  // again after them, so the caret ends up behind the new text.
  if (m_pCaret != nullptr && m_pHead != nullptr && m_pHead != pPending) {
    TEXT_NODE* pCaret = m_pCaret;
    DetachFrom(pCaret);
    AttachAndLayout(pPending);
    AttachAndLayout(pCaret);
    m_pCaret = pCaret;
    return;
  }
  if (m_pLast != nullptr) {
    m_pLast->next = pPending;
  } else {
    m_pHead = pPending;
  }
  m_ptEnd = LayoutNodes(m_ptEnd.x, m_ptEnd.y, pPending, nPending);
  m_pLast = pTail;
  m_nNodeCount += nPending;
  m_nContentHeight = pTail->Bottom() - m_nKeptTop;
  ApplyLineLimit();
}

// Places nodes from x on the line whose top is y and answers where the next node would go. Each
// pass of the outer loop first gathers a line and then places it, since bottoms are aligned and
// the tallest node is known only after gathering. Single-line mode never wraps and puts the nodes
// on one row.
TEXT_POINT CTextBoxObject::LayoutNodes(int x, int y, TEXT_NODE* pFirst, int nCount) {
  if ((m_dwBoxFlags & TB_SINGLE_LINE) != 0) {
    m_nLineHeight = m_nViewHeight;
    for (TEXT_NODE* p = pFirst; p != nullptr && nCount > 0; p = p->next, --nCount) {
      p->x = x;
      p->y = std::max(0, p->line + m_nViewHeight - p->height - 1);
      p->line = y;
      if (!p->IsHidden()) x += p->width + p->gap;
      m_nContentWidth = std::max(m_nContentWidth, x);
    }
    return TEXT_POINT{x, y};
  }

  int top = y;
  int h = m_nLineHeight;
  // A line reaching this layout from an earlier one.
  bool bContinued = x > 0 || h > 0;
  // Where skipped (hidden) nodes are put: on the node before them.
  TEXT_POINT prev{x, top};
  int nPrevLine = top;
  TEXT_NODE* pNode = pFirst;
  while (pNode != nullptr && nCount > 0) {
    TEXT_NODE* pStart = pNode;
    int nTaken = 0;
    int lx = x;
    int lh = bContinued ? h : 0;
    int nVisible = 0;
    bool bEnded = false;
    bool bAlone = false;
    bool bNoFit = false;
    while (pNode != nullptr && nTaken < nCount) {
      if (!pNode->IsHidden()) {
        const int nRight = lx + pNode->width + pNode->gap;
        if (nRight > m_nViewWidth) {
          if (nVisible == 0 && lx == 0) {
            // Wider than the whole view: alone on a line of its own.
            bAlone = true;
            lh = pNode->height;
            ++nTaken;
            pNode = pNode->next;
          }
          bNoFit = !bAlone;
          bEnded = true;
          break;
        }
        lx = nRight;
        lh = std::max<int>(lh, pNode->height);
        ++nVisible;
      }
      ++nTaken;
      const bool bNewline = (pNode->flags & (TN_NEWLINE | TN_HIDDEN)) == TN_NEWLINE;
      pNode = pNode->next;
      if (bNewline) {
        bEnded = true;
        break;
      }
    }
    nCount -= nTaken;

    if (bNoFit && nVisible == 0) {
      // The first node does not fit after the earlier text: that line ends
      // (hidden nodes taken on the way stay on it).
      for (TEXT_NODE* p = pStart; nTaken-- > 0; p = p->next) {
        p->x = prev.x;
        p->y = prev.y;
        p->line = nPrevLine;
      }
      // With x back at 0 the next pass either fits the node or takes it alone, so the loop always
      // moves on.
      top += LineAdvance(h);
      x = 0;
      h = 0;
      bContinued = false;
      continue;
    }
    // Example: the line holds nodes 14 high and one 20 high joins them; the earlier ones move down
    // by 6, so the view must be drawn in full from this line.
    if (bContinued && lh > h && x > 0) {
      // The earlier part of this line must sit on the new, lower bottom.
      for (TEXT_NODE* p = m_pHead; p != nullptr && p != pStart; p = p->next) {
        if (p->line == top && !p->IsHidden()) p->y = top + lh - p->height;
      }
      m_nFullRedrawTop = std::min(m_nFullRedrawTop, top);
    }
    // A continued line was counted by the layout that began it.
    if (!bContinued && (nVisible > 0 || bAlone)) ++m_nLineCount;
    int px = bAlone ? 0 : x;
    TEXT_NODE* p = pStart;
    for (int i = 0; i < nTaken; ++i, p = p->next) {
      if (p->IsHidden()) {
        p->x = prev.x;
        p->y = prev.y;
        p->line = nPrevLine;
        continue;
      }
      p->x = px;
      p->y = top + lh - p->height;
      p->line = top;
      px += p->width + p->gap;
      prev = TEXT_POINT{p->x, p->y};
      nPrevLine = top;
    }
    if (bEnded) {
      top += bAlone ? lh : LineAdvance(lh);
      x = 0;
      h = 0;
      bContinued = false;
    } else {
      x = px;
      h = lh;
      bContinued = true;
    }
  }
  m_nLineHeight = h;
  return TEXT_POINT{x, top};
}

// Drops whole lines from the top but keeps the last one. Content taller than the view then gets
// spare room below, at least one line's advance while editing; shorter content is scrolled back to
// the kept top.
void CTextBoxObject::ApplyLineLimit() {
  while (m_nLineCount > m_nMaxLines && m_nLineCount >= 2) {
    const int nBefore = m_nLineCount;
    DropFirstLine();
    if (m_nLineCount == nBefore) break;
  }
  if (m_nContentHeight > m_nViewHeight) {
    if ((m_dwBoxFlags & TB_EDITING) != 0 && m_pLast != nullptr) {
      const int h = m_pLast->Bottom() - m_pLast->line;
      m_nContentHeight += std::max(LineAdvance(h), m_nSpareBottom);
    } else {
      m_nContentHeight += m_nSpareBottom;
    }
  } else if (m_nContentHeight < m_nViewHeight) {
    m_nScrollY = m_nKeptTop;
  }
}

// Remaining nodes keep their coordinates; the kept top moves instead. With kept top 0, a first
// line ending at 14 and content height 100, the result is kept top 14 and height 86.
void CTextBoxObject::DropFirstLine() {
  if (m_nLineCount < 2 || m_pHead == nullptr) return;
  const int nLine = m_pHead->line;
  const int nBottom = m_pHead->Bottom();
  TEXT_NODE* p = m_pHead;
  // A line's nodes share its top; hidden ones took their neighbour's.
  while (p != nullptr && p->line == nLine) {
    TEXT_NODE* pNext = p->next;
    // Must come before FreeNode, which would clear the caret, and a null caret means the end of
    // the text.
    if (p == m_pCaret) m_pCaret = pNext;
    FreeNode(p);
    --m_nNodeCount;
    p = pNext;
  }
  m_pHead = p;
  if (p == nullptr) m_pLast = nullptr;
  m_nContentHeight -= nBottom - m_nKeptTop;
  m_nKeptTop = nBottom;
  m_nScrollY = std::max(m_nScrollY, m_nKeptTop);
  --m_nLineCount;
}

void CTextBoxObject::RecountLines() {
  m_nLineCount = 0;
  m_nNodeCount = 0;
  m_nContentWidth = 0;
  bool bFirst = true;
  int nLine = 0;
  for (TEXT_NODE* p = m_pHead; p != nullptr; p = p->next) {
    ++m_nNodeCount;
    if (p->IsHidden()) continue;
    if (bFirst || p->line != nLine) {
      ++m_nLineCount;
      nLine = p->line;
      bFirst = false;
    }
    m_nContentHeight = std::max(0, p->Bottom() - m_nKeptTop);
    m_nContentWidth = std::max(m_nContentWidth, p->x + p->width + p->gap);
  }
  if (bFirst) m_nContentHeight = 0;
}

// Cuts the list before pNode and leaves pNode's chain linked for the caller to free or attach
// again. Layout will resume at the place pNode had. After a cut in mid-list the line count is
// stale until AttachAndLayout recounts.
void CTextBoxObject::DetachFrom(TEXT_NODE* pNode) {
  if (pNode == nullptr) return;
  if (pNode == m_pHead) {
    m_ptEnd = TEXT_POINT{0, m_nKeptTop};
    m_nLineHeight = 0;
    m_pHead = nullptr;
    m_pLast = nullptr;
    m_nNodeCount = 0;
    m_nLineCount = 0;
    return;
  }
  TEXT_NODE* pPrev = FindPrevNode(pNode);
  if (pPrev == nullptr) return;
  pPrev->next = nullptr;
  m_pLast = pPrev;
  m_ptEnd = TEXT_POINT{pNode->x, pNode->line};
  // Bottoms on a line are aligned, so the previous node tells the line's height; 0 means pNode
  // started a line.
  m_nLineHeight = pPrev->line == pNode->line ? pPrev->Bottom() - pPrev->line : 0;
  int nDetached = 0;
  for (TEXT_NODE* p = pNode; p != nullptr; p = p->next) ++nDetached;
  m_nNodeCount -= nDetached;
}

TEXT_NODE* CTextBoxObject::FreeNodesUntil(TEXT_NODE* pFrom, TEXT_NODE* pTo) {
  TEXT_NODE* p = pFrom;
  while (p != nullptr && p != pTo) {
    TEXT_NODE* pNext = p->next;
    FreeNode(p);
    p = pNext;
  }
  return pTo;
}

// An empty chain still recounts, which a deletion at the end of the text needs.
void CTextBoxObject::AttachAndLayout(TEXT_NODE* pChain) {
  if (pChain == nullptr) {
    RecountLines();
    return;
  }
  int nCount = 0;
  TEXT_NODE* pTail = pChain;
  for (TEXT_NODE* p = pChain; p != nullptr; p = p->next) {
    ++nCount;
    pTail = p;
  }
  if (m_pLast != nullptr) {
    m_pLast->next = pChain;
  } else {
    m_pHead = pChain;
  }
  m_pLast = pTail;
  m_ptEnd = LayoutNodes(m_ptEnd.x, m_ptEnd.y, pChain, nCount);
  RecountLines();
}

// Removes pFrom up to but not including pTo; equal arguments mean one node, and a null pTo means
// to the end. Detaching comes first because it reads pFrom's position and neighbours. The caret
// lands on the first node after the gap, or null at the end.
void CTextBoxObject::DeleteRange(TEXT_NODE* pFrom, TEXT_NODE* pTo) {
  if (pFrom == nullptr) return;
  if (pTo == pFrom) pTo = pFrom->next;
  const bool bAtHead = pFrom == m_pHead;
  DetachFrom(pFrom);
  TEXT_NODE* pRest = FreeNodesUntil(pFrom, pTo);
  AttachAndLayout(pRest);
  m_pCaret = bAtHead ? m_pHead : pRest;
}

void CTextBoxObject::DeleteNode(TEXT_NODE* pNode) {
  if (pNode != nullptr) DeleteRange(pNode, pNode->next);
}

void CTextBoxObject::DeleteNodeAt(int nIndex) {
  if (nIndex < 0 || nIndex >= m_nNodeCount) return;
  TEXT_NODE* p = m_pHead;
  for (int i = 0; i < nIndex && p != nullptr; ++i) p = p->next;
  DeleteNode(p);
}

void CTextBoxObject::RemoveObjectNodes(int nObjectId, int bKeep) {
  for (TEXT_NODE* p = m_pHead; p != nullptr; p = p->next) {
    if ((p->flags & TN_OBJECT) == 0 || p->code != nObjectId) continue;
    // With keep clear the node forgets its object, so freeing the node
    // leaves the object alive.
    if (!bKeep) {
      p->code = 0;
      m_links.erase(p);
    }
    // Frees p, so the walk has to stop here; only the first node with this id goes.
    DeleteRange(p, p->next);
    return;
  }
}

void CTextBoxObject::HideNodeAt(int nIndex) {
  if (nIndex < 0 || nIndex >= m_nNodeCount) return;
  TEXT_NODE* p = m_pHead;
  for (int i = 0; i < nIndex && p != nullptr; ++i) p = p->next;
  if (p == nullptr) return;
  p->flags |= TN_HIDDEN;
  if ((p->flags & TN_OBJECT) != 0) {
    if (CEngineObject* pObject = FindObjectById(p->code)) pObject->Hide();
  }
}

void CTextBoxObject::ShowNodeAt(int nIndex) {
  if (nIndex < 0 || nIndex >= m_nNodeCount) return;
  TEXT_NODE* p = m_pHead;
  for (int i = 0; i < nIndex && p != nullptr; ++i) p = p->next;
  if (p != nullptr) p->flags &= ~TN_HIDDEN;
}

void CTextBoxObject::ShowAllNodes() {
  for (TEXT_NODE* p = m_pHead; p != nullptr; p = p->next) p->flags &= ~TN_HIDDEN;
}

// An object node deletes the object named by its code. A link run has one object for all its
// nodes, so only the first node, the one with an entry in m_links, deletes it.
void CTextBoxObject::FreeNodeObjects(TEXT_NODE* pNode) {
  if ((pNode->flags & TN_OBJECT) != 0) {
    if (pNode->code != 0) {
      if (CEngineObject* pObject = FindObjectById(pNode->code)) DeleteObject(pObject, TRUE);
    }
    m_links.erase(pNode);
  } else if ((pNode->flags & (TN_LINK | TN_LINK_FIRST)) == (TN_LINK | TN_LINK_FIRST)) {
    auto it = m_links.find(pNode);
    if (it != m_links.end()) {
      if (CEngineObject* pLink = FindObjectById(it->second)) DeleteObject(pLink, TRUE);
      m_links.erase(it);
    }
  }
}

// The pool can hand this memory out again, so caret and selection must let go of the node first.
void CTextBoxObject::FreeNode(TEXT_NODE* pNode) {
  if (pNode == nullptr) return;
  FreeNodeObjects(pNode);
  if (pNode == m_pCaret) m_pCaret = nullptr;
  if (m_bSelection && (pNode == m_pSelFrom || pNode == m_pSelTo)) ClearSelection();
  m_pPool->Free(pNode);
}

void CTextBoxObject::FreeAllObjects() {
  for (TEXT_NODE* p = m_pHead; p != nullptr; p = p->next) FreeNodeObjects(p);
  m_links.clear();
}

TEXT_NODE* CTextBoxObject::FindNodeAtY(int y) {
  for (TEXT_NODE* p = m_pHead; p != nullptr; p = p->next) {
    if (!p->IsHidden() && p->Bottom() > y) return p;
  }
  return nullptr;
}

TEXT_NODE* CTextBoxObject::NextVisibleNode(TEXT_NODE* pNode) {
  TEXT_NODE* p = pNode != nullptr ? pNode->next : nullptr;
  while (p != nullptr && p->IsHidden()) p = p->next;
  return p;
}

// For null this finds the last node, whose next is null. It walks from the head, as the list is
// linked forwards only.
TEXT_NODE* CTextBoxObject::FindPrevNode(TEXT_NODE* pNode) {
  for (TEXT_NODE* p = m_pHead; p != nullptr; p = p->next) {
    if (p->next == pNode) return p;
  }
  return nullptr;
}

TEXT_NODE* CTextBoxObject::LastNodeOfLine(TEXT_NODE* pNode) {
  if (pNode == nullptr) return nullptr;
  TEXT_NODE* p = pNode;
  while (p->next != nullptr && p->next->line == pNode->line) p = p->next;
  return p;
}

// Only the first node of a link run has an entry, so its other nodes give 0.
int CTextBoxObject::GetLinkId(TEXT_NODE* pNode) const {
  auto it = m_links.find(pNode);
  return it != m_links.end() ? it->second : 0;
}
