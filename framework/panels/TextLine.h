// CTextLine: the framework dialogs' one-line input, the engine's edit box
// with a mode word: bit 1 lets digits (and only digits) and the editing keys
// through, bit 2 draws every appended text bold, bit 4 is kept without
// effect. The owner may always append; the maximum length holds for typed
// and appended text alike. Taking the focus does not bring the line to the
// front. UI thread only.
#pragma once

#include "engine/controls/EditBoxObject.h"

inline constexpr int TEXT_LINE_INPUT = 0x1;
inline constexpr int TEXT_LINE_BOLD = 0x2;
inline constexpr int TEXT_LINE_RESERVED = 0x4;

class CTextLine : public CEditBoxObject {
 public:
  CTextLine() = default;
  ~CTextLine() override = default;

  // Dropped when the line is full; the end of a text that does not fit is
  // cut off.
  int AppendText(const char* pszText) override;
  void OnTextInput(const INPUT_STATE& state) override;
  void OnKeyEvent(const INPUT_STATE& state) override;
  void TakeFocus() override;

  void SetMode(int nMode) { m_nMode = nMode; }
  int GetMode() const { return m_nMode; }
  // The text as a string.
  std::string GetString();

 private:
  int m_nMode = TEXT_LINE_INPUT | TEXT_LINE_BOLD | TEXT_LINE_RESERVED;
};
