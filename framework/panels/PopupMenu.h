// CPopupMenu: the framework's skinned popup menu, a vertical stack of
// CPopupMenuList items on a bordered board. The owner builds it once, then
// moves it, shows it and gives it the key focus; it hides itself when the
// focus goes elsewhere. A click on an item sends the item's event to whoever
// the caller named in it; the menu does not hide on a click, the receiver
// does. The user list and the input bar's quick-silver menu use it. UI
// thread only.
#pragma once

#include "engine/core/CompositeObject.h"
#include "engine/core/EngineEvent.h"

class CBoardObject;
class CPopupMenuList;

class CPopupMenu : public CCompositeObject {
 public:
  CPopupMenu() = default;
  ~CPopupMenu() override = default;

  // Item width and height, the captions' font size and the board's colour.
  virtual void Create(int nWidth, int nItemHeight, int nFontSize, COLORREF crBack);
  // Appends an item whose click sends *pEvent; nReserved is not used.
  virtual CPopupMenuList* AddItem(const char* pszCaption, const ENGINE_EVENT* pEvent, COLORREF crText, int nReserved,
                                  int bBold);
  // Marks the last item with a separator; 0 without items.
  virtual int AddSeparator();
  // Every item whose click goes to that target with that code.
  virtual void EnableItems(int nTarget, int nCode, int bEnable);
  // Sizes the board to the items and stacks them; hides a menu without any.
  virtual void Layout();
  virtual CPopupMenuList* GetItemAt(int nIndex);
  virtual CPopupMenuList* FindItem(const char* pszText);
  virtual void SetItemColors(COLORREF crNormal, COLORREF crHover, COLORREF crPressed);
  virtual void SetBorderColor(COLORREF crBorder);
  virtual void SetSeparatorColors(COLORREF crDark, COLORREF crLight);
  virtual void SetSeparatorInset(int nInset);
  // Each caption centred by its byte count (half a font size a byte); a
  // result of 0 or less leaves the caption where it was.
  virtual void CentreCaptions();

  CBoardObject* GetBoard() { return m_pBoard; }

 private:
  int m_nWidth = 0;
  int m_nItemHeight = 0;
  int m_nFontSize = 12;
  int m_nMargin = 2;
  CPopupMenuList* m_pFirst = nullptr;
  CBoardObject* m_pBoard = nullptr;
};
