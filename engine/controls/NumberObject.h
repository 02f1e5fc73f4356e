// CNumberObject: the digit display of scores, counts and silver amounts: a
// bitmap-font text whose glyphs 0 to 9 are the ten frames of one skin image,
// with an optional text after the number and a counting animation towards
// a new value, one step per interval. A digit image has no "-": a negative
// number shows a half-cell gap for its sign. UI thread only.
#pragma once

#include "engine/controls/BitmapFontText.h"
#include "engine/core/EngineEvent.h"

#include <cstdint>
#include <string>

class CNumberObject : public CBitmapFontText {
 public:
  CNumberObject() = default;
  ~CNumberObject() override = default;

  // Cells twice the image's width (a digit is single-byte: half a cell).
  virtual void SetDigitImage(const char* pszImageName, int nFlags);
  virtual int GetValue() { return m_nValue; }
  virtual void SetValue(int nValue);
  // Shown from the next redraw on.
  virtual void SetSuffix(const char* pszSuffix);
  virtual void ClearSuffix();
  virtual void AddValue(int nDelta);
  virtual void Redraw();
  // Counts towards nTarget by |nStep| (0 counts as 1) every nInterval ms (0:
  // the engine's least interval), starting at the next tick; pDone, when
  // given, is delivered when the target is shown. Answers the action's
  // handle, 0 when no action could be made.
  virtual uint64_t AnimateValue(int nTarget, int nStep, int nInterval, const ENGINE_EVENT* pDone);
  virtual void StopAnimation();

 private:
  int m_nValue = 0;
  std::string m_suffix;
};
