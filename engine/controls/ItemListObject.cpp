/*
 * Keeps the items as a chain from the first one and derives the board size and item positions from
 * it after each addition. Create has to run before items are added, since it sets the size and
 * font they are built with and makes the board they are stacked on.
 */
#include "engine/controls/ItemListObject.h"

#include "engine/controls/BoardObject.h"
#include "engine/controls/TextButtonEx.h"

namespace {

constexpr DWORD BODY_LINK = 0x1BC0EB;
// The items go with the list when it is deleted.
constexpr DWORD ITEM_LINK = 0x198020 | LINK_OWNED;

}  // namespace

void CItemListObject::Create(int nItemWidth, int nItemHeight, int nFontSize, COLORREF crBack) {
  m_nItemWidth = nItemWidth;
  m_nItemHeight = nItemHeight;
  m_nFontSize = nFontSize;
  m_pBoard = dynamic_cast<CBoardObject*>(CreateBoard(nItemWidth, nItemHeight, crBack));
  if (m_pBoard != nullptr) SetBody(m_pBoard, BODY_LINK);
  SetFocusable(1);
  // The list is its own listener: losing the focus comes back to it as a hide event.
  AddEventHandler(EV_FOCUS_LOST, GetId(), EV_HIDE, nullptr, 0);
  SetTopmost();
}

CTextButtonEx* CItemListObject::AddItem(const char* pszCaption, const ENGINE_EVENT* pListener, COLORREF crText) {
  auto* pItem = new CTextButtonEx();
  RegisterObject(pItem);
  pItem->Create(pszCaption, m_nItemWidth, m_nItemHeight, m_nFontSize, 0xffffff, 0x000000, pListener);
  // Slightly above the list in z order, so the item is not covered by the board.
  pItem->SetZ(GetZ() + 0.01);
  pItem->SetTextColor(crText);
  AddChild(pItem, ITEM_LINK);
  if (IsShown()) pItem->Show();
  if (m_pFirst == nullptr) {
    m_pFirst = pItem;
  } else {
    CTextButtonEx* pLast = m_pFirst;
    while (pLast->GetNext() != nullptr) pLast = pLast->GetNext();
    pLast->SetNext(pItem);
  }
  LayoutItems();
  return pItem;
}

void CItemListObject::EnableItems(int nTarget, int nCode, int bEnable) {
  for (CTextButtonEx* p = m_pFirst; p != nullptr; p = p->GetNext()) {
    const ENGINE_EVENT& listener = p->GetListener();
    if (listener.nTargetId == nTarget && listener.nEvent == nCode) p->Enable(bEnable);
  }
}

// Three items of 100 x 20 with margin 2 need a board of 104 x 64. With its left top at (50, 10),
// the item centres are at x 102 and y 22, 42 and 62. This never shows the list again after hiding
// it when empty; that is left to the owner.
void CItemListObject::LayoutItems() {
  if (m_pFirst == nullptr || m_pBoard == nullptr) {
    Hide();
    Invalidate();
    return;
  }
  int n = 0;
  for (CTextButtonEx* p = m_pFirst; p != nullptr; p = p->GetNext()) ++n;
  const int nWidth = m_nItemWidth + 2 * m_nMargin;
  const int nHeight = n * m_nItemHeight + 2 * m_nMargin;
  m_pBoard->Recreate(nWidth, nHeight);
  m_pBoard->SetSize(nWidth, nHeight);
  m_pBoard->Clear();
  m_pBoard->DrawBorder(0x000000, 1);
  m_pBoard->Invalidate();
  // Read after the resize, so the edges belong to the new board size.
  const int x = static_cast<int>(m_pBoard->GetLeft() + (m_nItemWidth + 1) / 2 + m_nMargin);
  int y = static_cast<int>(m_pBoard->GetTop() + (m_nItemHeight + 1) / 2 + m_nMargin);
  for (CTextButtonEx* p = m_pFirst; p != nullptr; p = p->GetNext(), y += m_nItemHeight) {
    p->MoveTo(x, y);
    p->Invalidate();
  }
}

// An index past the end walks off the chain and gives null. A negative one skips the loop with the
// first item in hand, hence the final check.
CTextButtonEx* CItemListObject::GetItemAt(int nIndex) {
  CTextButtonEx* p = m_pFirst;
  for (int i = 0; p != nullptr && i < nIndex; ++i) p = p->GetNext();
  return nIndex >= 0 ? p : nullptr;
}

CTextButtonEx* CItemListObject::FindItem(const char* pszText) {
  if (pszText == nullptr) return nullptr;
  for (CTextButtonEx* p = m_pFirst; p != nullptr; p = p->GetNext()) {
    if (p->GetText() == pszText) return p;
  }
  return nullptr;
}
