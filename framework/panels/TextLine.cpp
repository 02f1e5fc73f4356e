#include "framework/panels/TextLine.h"

#include "engine/core/EngineEvent.h"

namespace {

// Digit keys of the main block and of the numeric pad.
bool IsDigitKey(int nKey) { return (nKey >= 48 && nKey <= 57) || (nKey >= 96 && nKey <= 105); }

}  // namespace

int CTextLine::AppendText(const char* pszText) {
  if (pszText == nullptr) return 0;
  if ((m_nMode & TEXT_LINE_BOLD) == 0) return CEditBoxObject::AppendText(pszText);
  const std::string bold = std::string("<e=b>") + pszText + "<>";
  return CEditBoxObject::AppendText(bold.c_str());
}

void CTextLine::OnTextInput(const INPUT_STATE& state) {
  // The key alone would let Shift + digit symbols through.
  const bool bDigit = state.szChar[0] >= '0' && state.szChar[0] <= '9' && state.szChar[1] == '\0';
  if ((m_nMode & TEXT_LINE_INPUT) != 0 && IsDigitKey(state.nKeyDown) && bDigit) CEditBoxObject::OnTextInput(state);
}

void CTextLine::OnKeyEvent(const INPUT_STATE& state) {
  if ((m_nMode & TEXT_LINE_INPUT) != 0) CEditBoxObject::OnKeyEvent(state);
}

void CTextLine::TakeFocus() {
  // A pending hint is cleared by the edit box's own version, which also
  // brings the line to the front; without one the line stays where it is.
  if (IsHintShown()) {
    CEditBoxObject::TakeFocus();
    return;
  }
  SetKeyFocus(GetId());
  UpdateImeWindow(GetCaretNode());
}

std::string CTextLine::GetString() {
  char* pszText = GetText();
  if (pszText == nullptr) return {};
  std::string text = pszText;
  FreeEventData(pszText);
  return text;
}
