// CDialogTextField: a text field on one board, the keypad's display. It
// shows its text on a coloured board with a one-pixel border, takes typed
// characters while it has the key focus (digits only when asked) up to a
// byte limit, removes the last character on Backspace and takes the focus
// when clicked. The keypad's display takes no input at all, so no typed
// digit ever shows there. Its text is wiped before it is let go. UI thread
// only.
#pragma once

#include "engine/controls/BoardObject.h"

class CSceneObject;

#include <string>

inline constexpr UINT FIELD_KEY_BACK = 8;

class CDialogTextField : public CBoardObject {
 public:
  // Registers the field with the creator (its dialog, which must outlive
  // it) and builds a w x h board; the text wraps at the width.
  static CDialogTextField* Make(CSceneObject* pCreator, int nWidth, int nHeight, COLORREF crBack,
                                COLORREF crBorder, int nTextSize);
  ~CDialogTextField() override;

  void SetMaxLength(int nBytes) { m_nMaxLength = nBytes; }
  void SetDigitsOnly(bool bDigits) { m_bDigitsOnly = bDigits; }
  // A field that takes no input shows only what the code sets.
  void SetEditable(bool bEditable);
  const std::string& GetText() const { return m_strText; }
  // The text is cut to the limit without splitting a character.
  void SetText(const char* pszText);
  void AppendText(const char* pszText);
  void ClearText();
  void TakeFocus();

  int OnEvent(ENGINE_EVENT* pEvent) override;

 private:
  void Repaint();
  // Overwrites the text's bytes before they are let go.
  void Wipe();

  std::string m_strText;
  int m_nMaxLength = 0;  // 0: no limit
  bool m_bDigitsOnly = false;
  bool m_bEditable = true;
  COLORREF m_crBorder = 0;
  CSceneObject* m_pCreator = nullptr;  // its dialog, which outlives it and hands out the key focus
};
