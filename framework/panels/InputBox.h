// CInputBox: one CTextLine framed in the skin's "InputBoxBkg" picture,
// stretched to any size by cutting the picture into nine pieces. The
// quick-silver dialog and the protection keypad use it. The parts are made
// when the box is added to the scene; a width or height of 0 stands for the
// picture's own. Everything that reaches the text line does nothing before
// it exists. UI thread only.
#pragma once

#include "engine/core/CompositeObject.h"

#include <string>

class CBoardObject;
class CTextLine;

class CInputBox : public CCompositeObject {
 public:
  CInputBox() = default;
  ~CInputBox() override = default;

  // Sizes of 0 and more are stored and laid out; a negative one is ignored.
  void SetSize(double dWidth, double dHeight) override;
  virtual void SetWidth(int nWidth);
  virtual void SetHeight(int nHeight);
  virtual void Layout();
  virtual void TakeFocus();
  virtual void ClearText();
  // Appends and gives the line the focus.
  virtual void AppendText(const char* pszText);
  virtual std::string GetText();
  // Sets the background board's pixels x0 <= x < x1, y0 <= y < y1, unless
  // the colour is the colour key.
  virtual void FillInside(int x0, int y0, int x1, int y1, COLORREF crColour);

  int OnAdded() override;

  void SetMaxLength(int nBytes);
  void SetMode(int nMode);
  int GetMode();
  CTextLine* GetTextLine() { return m_pLine; }
  CBoardObject* GetBackground() { return m_pBackground; }

 private:
  void FillInsideFrame();

  int m_nWidth = 0;
  int m_nHeight = 0;
  CTextLine* m_pLine = nullptr;
  CBoardObject* m_pBody = nullptr;
  CBoardObject* m_pBackground = nullptr;
};
