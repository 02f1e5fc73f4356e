// CEditBoxObject: the engine's text input, a text box in editing mode. It
// takes typed characters and the editing keys, keeps an optional history
// recalled with the arrow keys, holds its text to a byte limit, shows a
// hint until the first key or click, draws `*` in password mode, passes the
// focus on with Tab and gives its text to a listener on Enter.
//
// Text length counts a single-byte character 1, a double-byte character 2
// and an embedded object 6 (the length of "[控件]"). UI thread only.
#pragma once

#include "engine/controls/TextBoxObject.h"
#include "engine/core/InputState.h"

#include <string>
#include <vector>

class CEditBoxObject : public CTextBoxObject {
 public:
  CEditBoxObject() = default;
  ~CEditBoxObject() override = default;

  using CTextBoxObject::Create;
  // A box that always keeps its caret in view, is selectable, edits at the
  // caret and redraws at once; the font is two pixels below the height.
  virtual int Create(int nWidth, int nHeight, DWORD dwFlags);
  // Enter sends the listener nCode with a heap copy of the text (freed by
  // the receiver with FreeEventData) and the box in nParam.
  virtual void SetListener(int nListenerId, int nCode, int bHideAfterSubmit);
  // Keys of the edit box; 0 for a key it does not handle.
  virtual int OnEditKey(int nKey);
  virtual void OnEnter();
  virtual void SubmitText();
  virtual void AddHistoryLine(const char* pszText);
  virtual void OnTextInput(const INPUT_STATE& state);
  virtual void OnKeyEvent(const INPUT_STATE& state);
  virtual void Paste();
  virtual void ForwardFocus();
  virtual void ReleaseFocus();
  // Called instead of appending when the box is already full.
  virtual void OnFull() {}
  // A heap copy of the text (AllocEventData; free it with FreeEventData):
  // the characters' bytes, "[控件]" for each object.
  virtual char* GetText();
  virtual int GetTextLength();
  virtual void SetPasswordMode(int bOn);
  virtual void SetFocusTarget(CEditBoxObject* pTarget);
  virtual void TakeFocus();
  virtual void DisableInput();
  virtual void EnableInput();
  virtual void ShowHintText(const char* pszText, COLORREF crColor);
  // Bytes; -1 or 0: no limit.
  void SetMaxLength(int nBytes) { m_nMaxLength = nBytes; }
  int GetMaxLength() const { return m_nMaxLength; }
  bool IsHintShown() const { return m_bHintShown; }
  const std::vector<std::string>& GetHistory() const { return m_history; }

  int OnEvent(ENGINE_EVENT* pEvent) override;
  // Object tags stay text in an edit box.
  int ParseObjectTag(const char*) override { return 0; }
  int AppendText(const char* pszText) override;
  void OnButtonDown(int x, int y) override;

 private:
  bool HasLimit() const { return m_nMaxLength > 0; }
  void ClearHint();
  void SubmitIfEachInput();
  // Up (-1) or down (+1) through the history; false when there is none.
  bool RecallHistory(int nStep);

  bool m_bHintShown = false;
  int m_bHideAfterSubmit = 0;
  int m_nFocusTargetId = 0;
  bool m_bSingleLine = false;
  int m_nListenerId = 0;
  int m_nListenerCode = 0;
  std::vector<std::string> m_history;
  int m_nHistoryIndex = 0;
  int m_nMaxLength = -1;
};
