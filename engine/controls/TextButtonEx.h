// CTextButtonEx: the item list's entry, a text button with a centred caption
// that turns bold and tinted under the pointer and inverted when pressed,
// and a link to the next entry of its list. UI thread only.
#pragma once

#include "engine/controls/TextButton.h"

class CTextButtonEx : public CTextButton {
 public:
  CTextButtonEx() = default;
  ~CTextButtonEx() override = default;

  void PaintState(int nState) override;

  CTextButtonEx* GetNext() { return m_pNext; }
  void SetNext(CTextButtonEx* pNext) { m_pNext = pNext; }

 private:
  CTextButtonEx* m_pNext = nullptr;
};
