// What the engine core needs of a board object (an engine object with a
// pixel surface of its own, made by the controls): the text and fill
// operations its system boards draw with. The controls' board class
// implements it beside CEngineObject. Colours are COLORREF 0x00BBGGRR.
#pragma once

#include "platform/WinTypes.h"

class IBoardObject {
 public:
  virtual ~IBoardObject() = default;
  virtual void SetTextColor(COLORREF crColor, double dAlpha) = 0;
  virtual void SetFont(int nSize, int nWeight, const char* pszFace) = 0;
  virtual int GetFontSize() = 0;
  virtual void SetMargins(int nLeft, int nRight) = 0;
  virtual void SetBackColor(COLORREF crBack) = 0;
  // Every pixel becomes the background colour (transparent when it is the
  // colour key).
  virtual void Clear() = 0;
  // The outermost nThickness rows and columns on all four sides.
  virtual void DrawBorder(COLORREF crColor, int nThickness) = 0;
  // A new surface of that size with the old pixels scaled into it; nothing
  // when either side is below 1. The object's own size stays.
  virtual void Recreate(int nWidth, int nHeight) = 0;
  // The height in pixels of the text wrapped at nWidth with the board's font.
  virtual int MeasureText(const char* pszText, int nWidth) = 0;
  // The text, style tags allowed, with its top-left corner at (x, y).
  virtual void DrawText(int x, int y, const char* pszText) = 0;
  // The text wrapped at the board's width within the margins, from row y.
  virtual void DrawTextMultiLine(const char* pszText, int y) = 0;
};
