/*
 * Paints a menu item onto its board according to a state number and holds the colours, caption
 * position and icon used for it. PaintState does all the drawing, in the order background,
 * caption, separator, icon. Some setters repaint at once and others just store their value, so
 * after those the caller has to call PaintState, as CPopupMenu does.
 */
#include "framework/panels/PopupMenuList.h"

#include "engine/controls/BoardObject.h"

namespace {

constexpr const char* MENU_FACE = "宋体";
constexpr int ICON_MAX = 24;

}  // namespace

void CPopupMenuList::SetTextColor(COLORREF crColour) {
  m_crText = crColour;
  if (CBoardObject* pBoard = GetBoard()) pBoard->SetTextColor(crColour, 1.0);
  PaintState(0);
}

void CPopupMenuList::SetSeparator(int bSeparator) {
  m_bSeparator = bSeparator;
  PaintState(0);
}

int CPopupMenuList::SetCaptionX(int x) {
  if (x > 0) m_nCaptionX = x;
  return m_nCaptionX;
}

void CPopupMenuList::SetColors(COLORREF crNormal, COLORREF crHover, COLORREF crPressed) {
  // Stored only; the colours show at the next PaintState.
  m_crNormal = crNormal;
  m_crHover = crHover;
  m_crPressed = crPressed;
}

void CPopupMenuList::SetSeparatorColors(COLORREF crDark, COLORREF crLight) {
  m_crDark = crDark;
  m_crLight = crLight;
}

int CPopupMenuList::GetIconSize() const {
  return m_icon.nSrcHeight >= 1 && m_icon.nSrcHeight < ICON_MAX ? m_icon.nSrcHeight : ICON_MAX;
}

void CPopupMenuList::PaintState(int nState) {
  CBoardObject* pBoard = GetBoard();
  if (pBoard == nullptr) return;
  const int nWidth = pBoard->GetBoardWidth();
  const int nHeight = pBoard->GetBoardHeight();
  // Centres the text by its font size: height 20 and size 12 give y = 4.
  const int yText = nHeight / 2 - FontSize() / 2;
  auto caption = [&] { pBoard->DrawText(m_nCaptionX, yText, Caption().c_str()); };
  switch (nState) {
    case 0:
      pBoard->SetBackColor(m_crNormal);
      pBoard->Clear();
      pBoard->SetTextColor(m_crText, 1.0);
      // Spacing and font are set here and not in states 1 and 2, which draw with what the board
      // already has.
      pBoard->SetSpacing(m_bBold ? 1 : 0, -1);
      pBoard->SetFont(FontSize(), m_bBold ? 600 : 400, MENU_FACE);
      caption();
      break;
    case 1:
      pBoard->SetBackColor(m_crHover);
      pBoard->Clear();
      pBoard->SetTextColor(m_crText, 1.0);
      caption();
      break;
    case 2:
      if (m_crPressed != 0) {
        pBoard->SetBackColor(m_crPressed);
        pBoard->Clear();
        pBoard->SetTextColor(0xFFFFFF, 1.0);
        caption();
      } else {
        pBoard->SetTextColor(m_crText, 1.0);
        // Inverts what is already on the board, so there is no clearing and no new caption.
        pBoard->InvertRect(0, 0, nWidth, nHeight);
      }
      break;
    case 3:
      pBoard->Clear();
      pBoard->SetFont(FontSize(), 400, MENU_FACE);
      pBoard->SetTextColor(m_crText, 0.3);
      caption();
      break;
    default:
      break;
  }
  if (m_bSeparator) {
    // Lines are drawn in the text colour, so the text style is saved and put back afterwards.
    const TEXT_STYLE before = pBoard->GetFontBlock();
    pBoard->SetTextColor(m_crDark, 1.0);
    pBoard->DrawLine(m_nInset, nHeight - 2, nWidth - m_nInset, nHeight - 2);
    pBoard->SetTextColor(m_crLight, 1.0);
    pBoard->DrawLine(m_nInset, nHeight - 1, nWidth - m_nInset, nHeight - 1);
    pBoard->SetFontBlock(&before);
  }
  if (m_icon.nSrcHeight > 0) {
    const int c = GetIconSize();
    // Centres the icon between the left edge and the caption: caption x 40 and side 24 give x = 8.
    pBoard->DrawImage(&m_icon, (m_nCaptionX - c) / 2, (nHeight - c) / 2, c, c, 0, 0, 1.0);
  }
  pBoard->Invalidate();
}
