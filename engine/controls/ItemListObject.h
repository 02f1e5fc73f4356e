// CItemListObject: a vertical list of text items on a bordered board, used
// as a drop-down or pop-up list. Its owner shows it and gives it the key
// focus; it hides itself when the focus moves elsewhere. Items are
// CTextButtonEx chained in the order they were added and are never removed
// one by one. UI thread only.
#pragma once

#include "engine/core/CompositeObject.h"
#include "engine/core/EngineEvent.h"

class CBoardObject;
class CTextButtonEx;

class CItemListObject : public CCompositeObject {
 public:
  CItemListObject() = default;
  ~CItemListObject() override = default;

  virtual void Create(int nItemWidth, int nItemHeight, int nFontSize, COLORREF crBack);
  // Appends an item that sends the listener when clicked; answers it.
  virtual CTextButtonEx* AddItem(const char* pszCaption, const ENGINE_EVENT* pListener, COLORREF crText);
  // Enables or disables every item whose listener has that target and code.
  virtual void EnableItems(int nTarget, int nCode, int bEnable);
  // Sizes the board to the items and stacks them; hides an empty list.
  virtual void LayoutItems();
  virtual CTextButtonEx* GetItemAt(int nIndex);
  // The first item with exactly that caption, or null.
  virtual CTextButtonEx* FindItem(const char* pszText);

  CBoardObject* GetBoard() { return m_pBoard; }

 protected:
  // The head of the item chain, for lists that take items out again.
  CTextButtonEx* GetFirstItem() const { return m_pFirst; }
  void SetFirstItem(CTextButtonEx* pFirst) { m_pFirst = pFirst; }

 private:
  int m_nItemWidth = 0;
  int m_nItemHeight = 0;
  int m_nFontSize = 12;
  int m_nMargin = 2;
  CTextButtonEx* m_pFirst = nullptr;
  CBoardObject* m_pBoard = nullptr;
};
