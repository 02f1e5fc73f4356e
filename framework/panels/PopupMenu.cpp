/*
 * Builds a menu as a singly linked chain of items over one board and keeps the board's size in
 * step with the chain. Create must come first, since items take their width, height and font size
 * from it. Each AddItem appends to the chain and runs Layout, which redraws the board and places
 * the items from the top down. The colour, separator and centring calls walk the chain as it
 * stands, so they affect just the items added before them.
 */
#include "framework/panels/PopupMenu.h"

#include "engine/controls/BoardObject.h"
#include "framework/panels/PopupMenuList.h"

#include <cstring>

namespace {

constexpr DWORD BODY_LINK = 0x1BC0EB;
constexpr DWORD ITEM_LINK = 0x198020;

}  // namespace

void CPopupMenu::Create(int nWidth, int nItemHeight, int nFontSize, COLORREF crBack) {
  m_nWidth = nWidth;
  m_nItemHeight = nItemHeight;
  m_nFontSize = nFontSize;
  m_pBoard = dynamic_cast<CBoardObject*>(CreateBoard(nWidth, nItemHeight, crBack));
  if (m_pBoard != nullptr) SetBody(m_pBoard, BODY_LINK);
  SetFocusable(1);
  // The menu is its own target here: losing the focus sends it the hide event.
  AddEventHandler(EV_FOCUS_LOST, GetId(), EV_HIDE, nullptr, 0);
  SetTopmost();
}

CPopupMenuList* CPopupMenu::AddItem(const char* pszCaption, const ENGINE_EVENT* pEvent, COLORREF crText, int,
                                    int bBold) {
  auto* pItem = new CPopupMenuList();
  RegisterObject(pItem);
  pItem->Create(pszCaption, m_nWidth, m_nItemHeight, m_nFontSize, 0xFFFFFF, 0, pEvent);
  // Slightly above the menu's own z, so the item is not covered by the board.
  pItem->SetZ(GetZ() + 0.01);
  pItem->SetBold(bBold);
  pItem->SetTextColor(crText);
  AddChild(pItem, ITEM_LINK);
  // An item added to an open menu has to be shown here, as the menu's own Show has already run.
  if (IsShown()) pItem->Show();
  if (m_pFirst == nullptr) {
    m_pFirst = pItem;
  } else {
    CPopupMenuList* pLast = m_pFirst;
    while (pLast->GetNext() != nullptr) pLast = pLast->GetNext();
    pLast->SetNext(pItem);
  }
  Layout();
  return pItem;
}

// The line belongs to the item above it and takes no row, so call this between the two AddItem
// calls it should divide.
int CPopupMenu::AddSeparator() {
  if (m_pFirst == nullptr) return 0;
  CPopupMenuList* pLast = m_pFirst;
  while (pLast->GetNext() != nullptr) pLast = pLast->GetNext();
  pLast->SetSeparator(1);
  return 1;
}

void CPopupMenu::EnableItems(int nTarget, int nCode, int bEnable) {
  for (CPopupMenuList* p = m_pFirst; p != nullptr; p = p->GetNext()) {
    const ENGINE_EVENT& listener = p->GetListener();
    if (listener.nTargetId == nTarget && listener.nEvent == nCode) p->Enable(bEnable);
  }
}

void CPopupMenu::Layout() {
  if (m_pFirst == nullptr || m_pBoard == nullptr) {
    Hide();
    Invalidate();
    return;
  }
  int n = 0;
  for (CPopupMenuList* p = m_pFirst; p != nullptr; p = p->GetNext()) ++n;
  // Three items of 100 by 20 with the margin of 2 give a board of 104 by 64.
  const int nWidth = m_nWidth + 2 * m_nMargin;
  const int nHeight = n * m_nItemHeight + 2 * m_nMargin;
  m_pBoard->Recreate(nWidth, nHeight);
  m_pBoard->SetSize(nWidth, nHeight);
  m_pBoard->Clear();
  m_pBoard->DrawBorder(0x000000, 1);
  m_pBoard->Invalidate();
  // MoveTo takes centres, hence half an item plus the margin from the board's corner. The + 1
  // rounds odd sizes up: a height of 21 gives 11. Later items follow one item height apart.
  const int x = static_cast<int>(m_pBoard->GetLeft()) + (m_nWidth + 1) / 2 + m_nMargin;
  int y = static_cast<int>(m_pBoard->GetTop()) + (m_nItemHeight + 1) / 2 + m_nMargin;
  for (CPopupMenuList* p = m_pFirst; p != nullptr; p = p->GetNext(), y += m_nItemHeight) {
    p->MoveTo(x, y);
    p->Invalidate();
  }
}

CPopupMenuList* CPopupMenu::GetItemAt(int nIndex) {
  if (nIndex < 0) return nullptr;
  CPopupMenuList* p = m_pFirst;
  // An index past the end runs off the chain and gives null.
  for (int i = 0; p != nullptr && i < nIndex; ++i) p = p->GetNext();
  return p;
}

CPopupMenuList* CPopupMenu::FindItem(const char* pszText) {
  if (pszText == nullptr) return nullptr;
  for (CPopupMenuList* p = m_pFirst; p != nullptr; p = p->GetNext()) {
    if (p->GetCaption() == pszText) return p;
  }
  return nullptr;
}

void CPopupMenu::SetItemColors(COLORREF crNormal, COLORREF crHover, COLORREF crPressed) {
  for (CPopupMenuList* p = m_pFirst; p != nullptr; p = p->GetNext()) {
    p->SetColors(crNormal, crHover, crPressed);
    p->PaintState(0);
    p->Invalidate();
  }
}

void CPopupMenu::SetBorderColor(COLORREF crBorder) {
  if (m_pBoard == nullptr) return;
  // Layout draws the border black again, so set the colour after the last AddItem.
  m_pBoard->DrawBorder(crBorder, 1);
  m_pBoard->Invalidate();
}

void CPopupMenu::SetSeparatorColors(COLORREF crDark, COLORREF crLight) {
  for (CPopupMenuList* p = m_pFirst; p != nullptr; p = p->GetNext()) {
    p->SetSeparatorColors(crDark, crLight);
    p->PaintState(0);
  }
}

void CPopupMenu::SetSeparatorInset(int nInset) {
  for (CPopupMenuList* p = m_pFirst; p != nullptr; p = p->GetNext()) {
    p->SetSeparatorInset(nInset);
    p->PaintState(0);
  }
}

void CPopupMenu::CentreCaptions() {
  for (CPopupMenuList* p = m_pFirst; p != nullptr; p = p->GetNext()) {
    // A caption of 8 bytes at font size 12 counts as 48 wide; in a menu 100 wide it starts at x =
    // 26.
    const double dText = static_cast<double>(p->GetCaption().size()) / 2 * p->GetCaptionFontSize();
    p->SetCaptionX(static_cast<int>((m_nWidth - dText) / 2));
    p->PaintState(0);
  }
}
