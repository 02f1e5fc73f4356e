/*
 * Turns key and character events into edits of the text box's node list and hands the resulting
 * bytes to a listener. OnEvent splits the two kinds: keys go through OnEditKey first and then to
 * the base class, characters go through AppendText, which enforces the byte limit. Enter, or each
 * input when TB_SUBMIT_EACH_INPUT is set, leads to SubmitText, which records history and passes
 * the text on. A shown hint is ordinary text in the same list, marked only by m_bHintShown.
 */
#include "engine/controls/EditBoxObject.h"

#include "engine/controls/BoardObject.h"
#include "platform/WinMessages.h"
#include "platform/WindowInput.h"

#include <cstring>

namespace {

constexpr DWORD EDIT_BOX_FLAGS = TB_REDRAW_AT_ONCE | TB_EDITING | TB_SELECTABLE | TB_KEEP_IN_VIEW;
constexpr int EDIT_BOX_RESERVED = 0x200;
constexpr const char* OBJECT_TEXT = "[控件]";
constexpr int OBJECT_LENGTH = 6;

enum : int {
  KEY_BACKSPACE = 8,
  KEY_TAB = 9,
  KEY_ENTER = 13,
  KEY_ESCAPE = 27,
  KEY_LEFT = 37,
  KEY_UP = 38,
  KEY_RIGHT = 39,
  KEY_DOWN = 40,
  KEY_DELETE = 46,
  KEY_V = 86,
};

bool ControlHeld() { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }

}  // namespace

int CEditBoxObject::Create(int nWidth, int nHeight, DWORD dwFlags) {
  m_bSingleLine = (dwFlags & TB_SINGLE_LINE) != 0;
  // These flags are added to the caller's, so a caller cannot leave them out.
  if (!CTextBoxObject::Create(nWidth, nHeight, dwFlags | EDIT_BOX_FLAGS, EDIT_BOX_RESERVED)) return 0;
  SetFontSize(nHeight - 2);
  SetFocusable(1);
  AddSelfHandler(EV_CHAR);
  RequestRedraw();
  return 1;
}

void CEditBoxObject::SetListener(int nListenerId, int nCode, int bHideAfterSubmit) {
  m_nListenerId = nListenerId;
  m_nListenerCode = nCode;
  m_bHideAfterSubmit = bHideAfterSubmit;
}

// The letter "a", one double-byte character and one object count 1 + 2 + 6 = 9.
int CEditBoxObject::GetTextLength() {
  int n = 0;
  for (const TEXT_NODE* p = m_pHead; p != nullptr; p = p->next) {
    if ((p->flags & TN_OBJECT) != 0) {
      n += OBJECT_LENGTH;
    } else {
      n += (p->flags & TN_DOUBLE) != 0 ? 2 : 1;
    }
  }
  return n;
}

char* CEditBoxObject::GetText() {
  const int nLength = GetTextLength();
  // The buffer is sized by GetTextLength plus the terminator, so the loop below must write exactly
  // the bytes counted there; change both together.
  auto* pszText = static_cast<char*>(AllocEventData(static_cast<size_t>(nLength) + 1));
  if (pszText == nullptr) return nullptr;
  char* pOut = pszText;
  for (const TEXT_NODE* p = m_pHead; p != nullptr; p = p->next) {
    if ((p->flags & TN_OBJECT) != 0) {
      std::memcpy(pOut, OBJECT_TEXT, OBJECT_LENGTH);
      pOut += OBJECT_LENGTH;
      continue;
    }
    *pOut++ = static_cast<char>(p->code & 0xFF);
    // The low byte goes out first: code 0xB0A1 gives the bytes A1 B0.
    if ((p->flags & TN_DOUBLE) != 0) *pOut++ = static_cast<char>(p->code >> 8);
  }
  *pOut = '\0';
  return pszText;
}

int CEditBoxObject::AppendText(const char* pszText) {
  if (HasLimit() && GetTextLength() >= m_nMaxLength) {
    OnFull();
    return 0;
  }
  const int nResult = CTextBoxObject::AppendText(pszText);
  if (!HasLimit()) return nResult;
  bool bCut = false;
  // Whole nodes are dropped from the end, so a double-byte character is never split. With a limit
  // of 5, "abcd" plus a double-byte character makes 6 and is cut back to 4.
  while (m_pLast != nullptr && GetTextLength() > m_nMaxLength) {
    DeleteNode(m_pLast);
    bCut = true;
  }
  if (bCut) {
    RecountLines();
    RequestRedraw();
  }
  return nResult;
}

int CEditBoxObject::OnEvent(ENGINE_EVENT* pEvent) {
  // nParam carries a pointer to the input state; an event without one goes to the base class.
  if ((pEvent->nEvent == EV_KEY_DOWN || pEvent->nEvent == EV_CHAR) && pEvent->nParam != 0) {
    const auto& state = *reinterpret_cast<const INPUT_STATE*>(pEvent->nParam);
    if (pEvent->nEvent == EV_KEY_DOWN) {
      OnKeyEvent(state);
    } else {
      OnTextInput(state);
    }
    return 1;
  }
  return CTextBoxObject::OnEvent(pEvent);
}

void CEditBoxObject::ClearHint() {
  if (!m_bHintShown) return;
  m_bHintShown = false;
  ClearText();
}

void CEditBoxObject::SubmitIfEachInput() {
  if ((m_dwBoxFlags & TB_SUBMIT_EACH_INPUT) != 0) SubmitText();
}

void CEditBoxObject::OnKeyEvent(const INPUT_STATE& state) {
  // The hint must go before the key is handled, or the key would edit the hint's text.
  ClearHint();
  if (!OnEditKey(state.nKeyDown)) CTextBoxObject::OnKeyDown(state.nKeyDown);
}

void CEditBoxObject::OnTextInput(const INPUT_STATE& state) {
  // For a single-byte character a zero second byte ends the string early.
  const char szText[3] = {state.szChar[0], state.szChar[1], '\0'};
  AppendText(szText);
  SubmitIfEachInput();
}

void CEditBoxObject::OnButtonDown(int x, int y) {
  CTextBoxObject::OnButtonDown(x, y);
  ClearHint();
}

int CEditBoxObject::OnEditKey(int nKey) {
  switch (nKey) {
    case KEY_BACKSPACE:
      DeleteBackward();
      SubmitIfEachInput();
      return 1;
    case KEY_TAB: ForwardFocus(); return 1;
    case KEY_ENTER: OnEnter(); return 1;
    case KEY_ESCAPE: ReleaseFocus(); return 1;
    case KEY_LEFT: CaretLeft(); return 1;
    case KEY_UP:
      if (!RecallHistory(-1)) CaretUp();
      return 1;
    case KEY_RIGHT: CaretRight(); return 1;
    case KEY_DOWN:
      if (!RecallHistory(1)) CaretDown();
      return 1;
    case KEY_DELETE:
      DeleteForward();
      SubmitIfEachInput();
      return 1;
    case KEY_V:
      // Without Ctrl the key is left to the base class, and the letter itself arrives as EV_CHAR.
      if (!ControlHeld()) return 0;
      Paste();
      return 1;
    default: return 0;
  }
}

bool CEditBoxObject::RecallHistory(int nStep) {
  if (!m_bSingleLine || (m_dwBoxFlags & TB_HISTORY) == 0 || m_history.empty()) return false;
  const int n = static_cast<int>(m_history.size());
  ClearText();
  // The second remainder wraps negative values, as % keeps the sign in C++: with 3 lines, index 0
  // and step -1 it gives (-1 + 3) % 3 = 2.
  m_nHistoryIndex = ((m_nHistoryIndex + nStep) % n + n) % n;
  AppendText(m_history[static_cast<size_t>(m_nHistoryIndex)].c_str());
  SelectAll();
  return true;
}

void CEditBoxObject::OnEnter() {
  // Both the id and the code must be set to submit; otherwise Enter goes into the text as a line
  // break.
  if (m_bSingleLine && m_nListenerId != 0 && m_nListenerCode != 0) {
    SubmitText();
    if (m_bHideAfterSubmit) {
      Hide();
      Invalidate();
    }
    return;
  }
  AppendText("\r\n");
}

void CEditBoxObject::SubmitText() {
  char* pszText = GetText();
  if (pszText == nullptr) return;
  // History is written before the listener is looked up, so a line is kept even when nobody
  // receives it.
  AddHistoryLine(pszText);
  if (m_nListenerId == 0 || FindObjectById(m_nListenerId) == nullptr) {
    FreeEventData(pszText);  // nobody to take it
    return;
  }
  // From here the buffer belongs to the receiver, so it must not be touched or freed after
  // sending.
  ENGINE_EVENT ev(m_nListenerId, m_nListenerCode, pszText, reinterpret_cast<intptr_t>(this));
  SendEvent(&ev);
}

void CEditBoxObject::AddHistoryLine(const char* pszText) {
  if ((m_dwBoxFlags & TB_HISTORY) == 0 || pszText == nullptr) return;
  m_history.emplace_back(pszText);
  m_nHistoryIndex = static_cast<int>(m_history.size()) - 1;
}

void CEditBoxObject::Paste() {
  PasteClipboard();
  SubmitIfEachInput();
}

void CEditBoxObject::ForwardFocus() {
  // The target is held by id and looked up on each Tab, so no pointer to another box is kept; no
  // match leaves the focus where it is.
  if (auto* pTarget = dynamic_cast<CEditBoxObject*>(FindObjectById(m_nFocusTargetId))) pTarget->TakeFocus();
}

void CEditBoxObject::ReleaseFocus() { SetKeyFocus(0); }

void CEditBoxObject::SetPasswordMode(int bOn) {
  if (bOn) {
    m_dwBoxFlags |= TB_PASSWORD;
  } else {
    m_dwBoxFlags &= ~TB_PASSWORD;
  }
}

void CEditBoxObject::SetFocusTarget(CEditBoxObject* pTarget) { m_nFocusTargetId = pTarget != nullptr ? pTarget->GetId() : 0; }

void CEditBoxObject::TakeFocus() {
  BringToFront();
  SetKeyFocus(GetId());
  UpdateImeWindow(m_pCaret);
  ClearHint();
}

void CEditBoxObject::DisableInput() {
  m_dwBoxFlags &= ~TB_SELECTABLE;
  for (int nEvent : {EV_CHAR, EV_KEY_DOWN}) {
    RemoveHandlers(nEvent);
    if (m_pBackBoard != nullptr) m_pBackBoard->RemoveHandlers(nEvent);
  }
}

void CEditBoxObject::EnableInput() {
  // Removing the handlers first keeps repeated calls from adding a second set, which would enter
  // each character twice.
  DisableInput();
  m_dwBoxFlags |= TB_SELECTABLE;
  AddSelfHandler(EV_CHAR);
  AddSelfHandler(EV_KEY_DOWN);
}

void CEditBoxObject::ShowHintText(const char* pszText, COLORREF crColor) {
  ClearText();
  // The hint is appended in its own colour and the saved one is put back, so text typed later has
  // the normal colour.
  const COLORREF crSaved = m_crColor;
  SetTextColor(crColor);
  AppendText(pszText);
  m_bHintShown = true;
  SetTextColor(crSaved);
}
