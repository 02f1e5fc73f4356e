/*
 * Gives the button its own look for each state and inherits the event handling, so the base class
 * decides when PaintState runs. The text colour lives on the board and is read back at each paint.
 */
#include "engine/controls/TextButtonEx.h"

#include "engine/controls/BoardObject.h"

namespace {

constexpr COLORREF HOVER_TINT = 0xff0000;
constexpr COLORREF HOVER_BORDER = 0xBB5B6C;
constexpr double DISABLED_ALPHA = 0.3;

}  // namespace

void CTextButtonEx::PaintState(int nState) {
  CBoardObject* pBoard = GetBoard();
  if (pBoard == nullptr) return;
  const int nWidth = pBoard->GetBoardWidth();
  const int nHeight = pBoard->GetBoardHeight();
  const COLORREF crText = pBoard->GetTextColor();
  auto drawCaption = [&](int nWeight) {
    pBoard->SetFont(FontSize(), nWeight, "宋体");
    pBoard->DrawTextCentered(nWidth / 2, nHeight / 2, Caption().c_str());
  };
  switch (nState) {
    case 0:
      pBoard->Clear();
      // Full opacity is set again because state 3 leaves the board's text at 0.3.
      pBoard->SetTextColor(crText, 1.0);
      drawCaption(400);
      break;
    case 1:
      pBoard->Clear();
      pBoard->SetTextColor(crText, 1.0);
      drawCaption(700);
      // Tinting after the caption colours the text as well; the border comes last and stays pure.
      pBoard->Tint(HOVER_TINT, 0.2);
      pBoard->DrawBorder(HOVER_BORDER, 1);
      break;
    case 2:
      // The hover look stays under the inversion: the board is not cleared.
      pBoard->SetTextColor(crText, 1.0);
      // Works on the picture already there, so what is inverted depends on the state painted
      // before.
      pBoard->InvertRect(0, 0, nWidth, nHeight);
      break;
    case 3:
      pBoard->Clear();
      pBoard->SetTextColor(crText, DISABLED_ALPHA);
      drawCaption(400);
      break;
    default:
      break;
  }
  pBoard->Invalidate();
}
