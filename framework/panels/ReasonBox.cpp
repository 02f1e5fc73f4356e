#include "framework/panels/ReasonBox.h"

#include "framework/panels/DialogTextField.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr COLORREF REASON_BACK = 0xEAF2F2;
constexpr COLORREF REASON_BORDER = 0x5A5151;
constexpr double REASON_DZ = 0.01;

}  // namespace

void CReasonBox::Show(const char* pszText, const ENGINE_EVENT* pOk, const ENGINE_EVENT* pCancel, int nLines) {
  m_nLines = nLines;
  Create(pszText, pOk, pCancel, 0, INFOBOX_CANCEL | INFOBOX_TIMEOUT_CANCELS, nullptr, nullptr, nullptr);
}

void CReasonBox::SetMaxLength(int nBytes) {
  if (m_pReasonEdit != nullptr) m_pReasonEdit->SetMaxLength(nBytes);
}

int CReasonBox::MeasureText(CBoardObject* pBoard, const char* pszText, int nSize) {
  m_nTextWidth = nSize * 17;
  m_nTextHeight = std::max(nSize * 4, pBoard->MeasureText(pszText, m_nTextWidth)) + nSize * m_nLines + 6;
  return 1;
}

void CReasonBox::DrawText(CBoardObject* pBoard, const char* pszText) {
  pBoard->DrawText(0, 0, pszText);
  pBoard->Invalidate();
  const int s = GetFontSize();
  const int nFieldHeight = s * m_nLines + 6;
  m_pReasonEdit = CDialogTextField::Make(this, m_nTextWidth + 6, nFieldHeight, REASON_BACK, REASON_BORDER, s);
  if (m_pReasonEdit == nullptr) return;
  m_pReasonEdit->MoveTo(pBoard->GetX(), pBoard->GetBottom() - nFieldHeight / 2.0);
  m_pReasonEdit->SetZ(pBoard->GetZ() + REASON_DZ);
  AddChild(m_pReasonEdit, DIALOG_PART_LINK);
}

void CReasonBox::OnOK() {
  if (HasEnded()) return;
  ENGINE_EVENT ev = m_evOk;
  const std::string reason = m_pReasonEdit != nullptr ? m_pReasonEdit->GetText() : std::string();
  if (ev.nEvent != 0 && FindObjectById(ev.nTargetId) != nullptr) {
    char* pCopy = static_cast<char*>(AllocEventData(reason.size() + 1));
    std::memcpy(pCopy, reason.c_str(), reason.size() + 1);
    ev.pParam = pCopy;
  }
  End(&ev);
}
