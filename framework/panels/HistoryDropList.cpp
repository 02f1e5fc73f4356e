/*
 * Takes an item out of the engine's singly linked list, keeping the preceding item at hand so that
 * the chain can be closed around the gap.
 */
#include "framework/panels/HistoryDropList.h"

#include "engine/controls/TextButtonEx.h"

void CHistoryDropList::RemoveItem(const char* pszText) {
  CTextButtonEx* pBefore = nullptr;
  CTextButtonEx* pItem = GetFirstItem();
  // A null text matches nothing, so the walk runs to the end and nothing is removed.
  while (pItem != nullptr && (pszText == nullptr || pItem->GetText() != pszText)) {
    pBefore = pItem;
    pItem = pItem->GetNext();
  }
  if (pItem != nullptr) {
    if (pBefore == nullptr) {
      SetFirstItem(pItem->GetNext());
    } else {
      pBefore->SetNext(pItem->GetNext());
    }
    // The item is out of the chain and detached from its parent before it is deleted, so neither
    // still refers to it.
    RemoveChild(pItem->GetId());
    DeleteObject(pItem, 1);
  }
  LayoutItems();
}
