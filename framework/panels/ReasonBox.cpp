/*
 * Adds an edit field for a reason to the system info box and sends the typed text along with the
 * OK event. The line count passed to Show is stored before Create, because MeasureText reserves
 * room for the field from it and DrawText sizes the field by the same count.
 */
#include "framework/panels/ReasonBox.h"

#include "engine/controls/BoardObject.h"
#include "engine/controls/EditBoxObject.h"

#include <algorithm>

namespace {

constexpr COLORREF REASON_BACK = 0xEAF2F2;
constexpr COLORREF REASON_BORDER = 0x5A5151;

}  // namespace

void CReasonBox::Show(const char* pszText, const ENGINE_EVENT* pOk, const ENGINE_EVENT* pCancel, int nLines) {
  m_nLines = nLines;
  Create(pszText, pOk, pCancel, 0, INFOBOX_CANCEL | INFOBOX_TIMEOUT_CANCELS, nullptr, nullptr, nullptr);
}

void CReasonBox::SetMaxLength(int nBytes) {
  if (m_pReasonEdit != nullptr) m_pReasonEdit->SetMaxLength(nBytes);
}

int CReasonBox::MeasureText(CBoardObject* pBoard, const char* pszText, int nSize) {
  // At font size 12 with three lines the width is 204, and the height is at least 48 for the text
  // plus 36 + 6 for the field, so 90 or more.
  m_nTextWidth = nSize * 17;
  m_nTextHeight = std::max(nSize * 4, pBoard->MeasureText(pszText, m_nTextWidth)) + nSize * m_nLines + 6;
  return 1;
}

void CReasonBox::DrawText(CBoardObject* pBoard, const char* pszText) {
  pBoard->DrawText(0, 0, pszText);
  pBoard->Invalidate();
  const int s = GetFontSize();
  const int nFieldWidth = m_nTextWidth + 6;
  const int nFieldHeight = s * m_nLines + 6;
  auto* pEdit = new CEditBoxObject();
  RegisterObject(pEdit);
  // When the field cannot be created the box stays usable without it: m_pReasonEdit is left as it
  // was and DrawText ends early.
  if (!pEdit->Create(nFieldWidth, nFieldHeight, 0)) {
    DeleteObject(pEdit, 0);
    return;
  }
  m_pReasonEdit = pEdit;
  pEdit->SetTextOffset(3, 3);
  pEdit->SetViewSize(m_nTextWidth, s * m_nLines);
  pEdit->SetBackColor(REASON_BACK);
  if (CBoardObject* pBack = pEdit->GetBoard()) {
    pBack->SetTextColor(REASON_BORDER, 1.0);
    pBack->DrawRect(0, 0, nFieldWidth - 1, nFieldHeight - 1, 0, 0);
    pBack->Invalidate();
  }
  pEdit->SetFontSize(s);
  pEdit->SetTextColor(0);
  pEdit->MoveTo(pBoard->GetX(), pBoard->GetBottom() - nFieldHeight / 2.0);
  pEdit->SetZ(pBoard->GetZ());
  if (IsShown()) pEdit->Show();
  AddChild(pEdit, DIALOG_PART_LINK);
}

void CReasonBox::OnOK() {
  if (HasEnded()) return;
  ENGINE_EVENT ev = m_evOk;
  // The text is fetched only while the target still exists, since the receiver is the one who
  // frees the buffer.
  if (ev.nEvent != 0 && FindObjectById(ev.nTargetId) != nullptr) {
    char* pszReason = m_pReasonEdit != nullptr ? m_pReasonEdit->GetText() : nullptr;
    if (pszReason == nullptr) {
      // Without a text the receiver gets an allocated empty string, which it can free like a typed
      // one; if this allocation fails too, the parameter is null.
      pszReason = static_cast<char*>(AllocEventData(1));
      if (pszReason != nullptr) pszReason[0] = '\0';
    }
    ev.pParam = pszReason;
  }
  End(&ev);
}
