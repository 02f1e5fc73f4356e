/*
 * Keeps a short double-byte text and redraws its board whenever that text changes. Make builds and
 * registers the field. After that, typed characters reach OnEvent, pass the digit filter and go
 * through AppendText, which applies the byte limit and repaints. SetText takes the same path after
 * wiping the old text, while Backspace cuts the string directly.
 */
#include "framework/panels/DialogTextField.h"

#include "engine/core/InputState.h"
#include "engine/core/ObjectModule.h"
#include "engine/core/SceneObject.h"

#include <cstring>
#include <string.h>

namespace {

// The bytes of the text's last character: 2 for a double-byte one.
size_t LastCharBytes(const std::string& text) {
  // The walk starts at the front because a trail byte can also be 0x81 or more, so the last byte
  // alone cannot tell. Bytes 41 B0 A1 step 1, then 2, giving 2; empty text gives 0.
  size_t i = 0;
  size_t nLast = 0;
  while (i < text.size()) {
    nLast = static_cast<unsigned char>(text[i]) >= 0x81 && i + 1 < text.size() ? 2 : 1;
    i += nLast;
  }
  return nLast;
}

}  // namespace

CDialogTextField* CDialogTextField::Make(CSceneObject* pCreator, int nWidth, int nHeight, COLORREF crBack,
                                         COLORREF crBorder, int nTextSize) {
  ObjectModule* pScene = pCreator->GetScene();
  if (pScene == nullptr) return nullptr;
  auto* pField = new CDialogTextField();
  pField->Create(nWidth, nHeight, crBack, dynamic_cast<CTextRenderer*>(pScene->GetTextRenderer()));
  pScene->AddObject(pField, pCreator);
  pField->m_crBorder = crBorder;
  pField->m_pCreator = pCreator;
  for (int nEvent : {EV_CHAR, EV_KEY_DOWN, EV_LBUTTON_DOWN}) pField->AddSelfHandler(nEvent);
  pField->SetFont(nTextSize, 400, "宋体");
  pField->SetTextColor(0, 1.0);
  pField->SetEditable(true);
  pField->Repaint();
  return pField;
}

CDialogTextField::~CDialogTextField() { Wipe(); }

void CDialogTextField::SetEditable(bool bEditable) {
  m_bEditable = bEditable;
  SetFocusable(bEditable ? 1 : 0);
  SetInputEnabled(bEditable ? 1 : 0);
}

void CDialogTextField::Wipe() {
  // Must come before clear(), after which the size is 0; explicit_bzero is not optimised away as a
  // plain memset could be.
  if (!m_strText.empty()) explicit_bzero(m_strText.data(), m_strText.size());
  m_strText.clear();
}

void CDialogTextField::SetText(const char* pszText) {
  // The old text goes first, so pszText must not point into this field's own text.
  Wipe();
  AppendText(pszText);
}

void CDialogTextField::AppendText(const char* pszText) {
  for (const char* p = pszText; p != nullptr && *p != '\0';) {
    const size_t n = static_cast<unsigned char>(*p) >= 0x81 && p[1] != '\0' ? 2 : 1;
    // Stops at the first character that does not fit: with limit 5 and 4 bytes held, a double-byte
    // one would make 6, and everything after it is dropped too.
    if (m_nMaxLength > 0 && m_strText.size() + n > static_cast<size_t>(m_nMaxLength)) break;
    m_strText.append(p, n);
    p += n;
  }
  Repaint();
}

void CDialogTextField::ClearText() {
  Wipe();
  Repaint();
}

void CDialogTextField::TakeFocus() {
  if (m_bEditable && m_pCreator != nullptr) m_pCreator->SetKeyFocus(GetId());
}

void CDialogTextField::Repaint() {
  Clear();
  const int w = GetBoardWidth();
  const int h = GetBoardHeight();
  if (w > 1 && h > 1) {
    // The border is drawn in the current text colour, so that colour is saved and put back before
    // the text.
    const COLORREF crText = GetTextColor();
    SetTextColor(m_crBorder, 1.0);
    DrawRect(0, 0, w - 1, h - 1, 0, 0);
    SetTextColor(crText, 1.0);
    DrawText(3, 3, m_strText.c_str());
  }
  Invalidate();
}

int CDialogTextField::OnEvent(ENGINE_EVENT* pEvent) {
  const auto* pState = reinterpret_cast<const INPUT_STATE*>(pEvent->nParam);
  if (m_bEditable && pState != nullptr) {
    if (pEvent->nEvent == EV_CHAR) {
      const char c = pState->szChar[0];
      // The filter covers typed input only; SetText and AppendText accept any characters from
      // code.
      if (!m_bDigitsOnly || (c >= '0' && c <= '9' && pState->szChar[1] == '\0')) AppendText(pState->szChar);
    } else if (pEvent->nEvent == EV_KEY_DOWN && pState->nKeyDown == static_cast<int32_t>(FIELD_KEY_BACK)) {
      if (!m_strText.empty()) {
        const size_t n = LastCharBytes(m_strText);
        explicit_bzero(m_strText.data() + m_strText.size() - n, n);
        m_strText.resize(m_strText.size() - n);
        Repaint();
      }
    } else if (pEvent->nEvent == EV_LBUTTON_DOWN) {
      TakeFocus();
    }
  }
  return CBoardObject::OnEvent(pEvent);
}
