// CHoverTip: a small white, framed text board that fades in just above and
// to the right of another object while the pointer is over it, and hides at
// once when the pointer leaves. Its body board is made when it is
// registered. The tip keeps the handle of its fade so that a new entry
// cancels the fade still running from the last one. UI thread only.
#pragma once

#include "engine/core/CompositeObject.h"

#include <cstdint>

class CBoardObject;

class CHoverTip : public CCompositeObject {
 public:
  CHoverTip() = default;
  ~CHoverTip() override = default;

  // Lays the text out at most nMaxWidth wide and draws it framed.
  virtual void SetText(const char* pszText, int nMaxWidth);
  // Sets the text and shows the tip while the pointer is over the target.
  virtual void AttachTo(CEngineObject* pTarget, const char* pszText, int nMaxWidth);
  // Fades in by dStep per action interval from the current alpha (from 0
  // when hidden); with bHide the tip hides when the fade is done.
  virtual void Popup(double dStep, int bHide);
  virtual void Dismiss();
  virtual void DrawFrame();
  // Left edge at the target's x, bottom edge on its top, kept on screen.
  virtual void PlaceNear(CEngineObject* pTarget);
  // Sizes the board to the wrapped text plus a 3-pixel margin all round;
  // answers the margin, 0 without a board.
  virtual int LayoutText(const char* pszText, int nMaxWidth);
  virtual CBoardObject* GetBoard() { return m_pBoard; }

  int OnAdded() override;
  int OnEvent(ENGINE_EVENT* pEvent) override;

 private:
  CBoardObject* m_pBoard = nullptr;
  uint64_t m_qwFade = 0;  // the group of the running fade
};
