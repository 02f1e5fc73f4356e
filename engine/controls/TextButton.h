// CTextButton: a button drawn on a board instead of an image: its caption,
// fitted to the board, in one look per state (0 normal, 1 hover, 2 pressed,
// 3 disabled) made of borders and tints. A click inside the board sends the
// listener record at once when its code is not 0. There is no keyboard
// click. The countdown's buttons are text buttons; CTextButtonEx, the item
// list's entry, paints the states its own way. UI thread only.
#pragma once

#include "engine/core/CompositeObject.h"
#include "engine/core/EngineEvent.h"
#include "engine/core/InputState.h"

#include <string>

class CBoardObject;

class CTextButton : public CCompositeObject {
 public:
  CTextButton() = default;
  ~CTextButton() override = default;

  // A width x height board in crBack with a 1-pixel crBorder frame becomes
  // the body; nSize 0 fits the caption to the board. Answers the board, or
  // null when none could be made.
  virtual CBoardObject* Create(const char* pszCaption, int nWidth, int nHeight, int nSize, COLORREF crBack,
                               COLORREF crBorder, const ENGINE_EVENT* pListener);
  virtual CBoardObject* GetBoard() { return m_pBoard; }
  virtual void OnMouseEnter();
  virtual void OnMouseLeave();
  virtual void OnMouseDown();
  virtual void OnClick();
  virtual void PaintState(int nState);
  virtual void SetListener(const ENGINE_EVENT* pListener);
  const ENGINE_EVENT& GetListener() const { return m_listener; }
  virtual void SetTextColor(COLORREF crColour);
  virtual std::string GetText() { return m_caption; }
  virtual void SetCaption(const char* pszText);
  virtual int GetHandCursor() { return m_bHandCursor; }
  virtual void SetHandCursor(int bHand) { m_bHandCursor = bHand; }
  virtual void ShowHandCursor();
  virtual void ShowArrowCursor();

  int HitTest(int x, int y) override;
  int OnEvent(ENGINE_EVENT* pEvent) override;

 protected:
  const std::string& Caption() const { return m_caption; }
  int FontSize() const { return m_nSize; }
  // Whether the pointer of the state lies on the board.
  bool HitsPointer(const INPUT_STATE& state);

 private:
  CBoardObject* m_pBoard = nullptr;
  ENGINE_EVENT m_listener;
  COLORREF m_crBack = 0;
  COLORREF m_crBorder = 0;
  std::string m_caption;
  int m_nSize = 0;
  int m_bHandCursor = 0;
};
