// CPopupMenuList: one item of the framework's popup menu, a text button that
// paints its own four states (normal, hover, pressed, disabled) with an
// optional icon left of the caption and an etched separator line along its
// bottom. A click sends the item's listener record. UI thread only.
#pragma once

#include "engine/controls/TextButton.h"
#include "engine/core/ImageData.h"

class CPopupMenuList : public CTextButton {
 public:
  CPopupMenuList() = default;
  ~CPopupMenuList() override = default;

  void PaintState(int nState) override;
  // Keeps the colour and repaints the normal state.
  void SetTextColor(COLORREF crColour) override;

  virtual void SetIcon(IMAGE_INFO icon) { m_icon = icon; }
  // Repaints the normal state.
  virtual void SetSeparator(int bSeparator);
  // Applied when above 0; answers the caption x in force.
  virtual int SetCaptionX(int x);
  virtual void SetBold(int bBold) { m_bBold = bBold; }
  virtual void SetColors(COLORREF crNormal, COLORREF crHover, COLORREF crPressed);
  virtual void SetSeparatorColors(COLORREF crDark, COLORREF crLight);
  virtual void SetSeparatorInset(int nInset) { m_nInset = nInset; }
  // The side of the square the icon is drawn in: its height when 1 to 23,
  // else 24.
  virtual int GetIconSize() const;

  CPopupMenuList* GetNext() const { return m_pNext; }
  void SetNext(CPopupMenuList* pNext) { m_pNext = pNext; }
  int HasSeparator() const { return m_bSeparator; }
  int GetCaptionX() const { return m_nCaptionX; }
  // The caption as drawn, for the menu's centring.
  const std::string& GetCaption() const { return Caption(); }
  int GetCaptionFontSize() const { return FontSize(); }

 private:
  CPopupMenuList* m_pNext = nullptr;
  int m_bSeparator = 0;
  IMAGE_INFO m_icon{};
  int m_nCaptionX = 40;
  int m_bBold = 0;
  int m_nInset = 4;
  COLORREF m_crText = 0;
  COLORREF m_crNormal = 0xF0F0F0;
  COLORREF m_crHover = 0xCBDADC;
  COLORREF m_crPressed = 0;  // 0: the pressed look inverts the item
  COLORREF m_crDark = 0xA0A0A0;
  COLORREF m_crLight = 0xFFFFFF;
};
