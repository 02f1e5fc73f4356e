/*
 * Builds a small dialog around one amount field and handles its buttons, leaving the subclass to
 * supply the names and event codes (Spec), the drawing, the field's place and the OK action.
 * Create runs its steps in a fixed order, since the later parts are placed on the panel and its
 * client board. OnEvent turns the OK and Cancel codes into OnOK and Close. ReadAmount leaves the
 * amount in m_nAmount, and AddToHistory stores whatever is there when it is called.
 */
#include "framework/panels/DepositDlg.h"

#include "engine/controls/BoardObject.h"
#include "framework/app/GameWinApp.h"
#include "framework/panels/HistoryCombo.h"
#include "framework/panels/SafeBoxDlg.h"

#include <string>

namespace {

constexpr int PANEL_WIDTH = 260;
constexpr int PANEL_HEIGHT = 190;
constexpr int CLIENT_INSET = 15;

}  // namespace

void CDepositDlg::Create(const char* pszGameName) {
  SetName(Spec().pszName);
  SetGameName(pszGameName);
  BuildPanel("系统信息框模板", PANEL_WIDTH, PANEL_HEIGHT);
  SetCaption(Spec().pszCaption);
  CreateClientBoard();
  DrawContent();
  CreateAmountBox();
  CreateButtons();
}

void CDepositDlg::CreateClientBoard() { m_pClient = MakeClientBoard(CLIENT_INSET, 0); }

// Leaves the board at 12 px and spacing (0, -1), not the (-1, 4) that MakeClientBoard set, so
// whatever is drawn next uses these.
void CDepositDlg::DrawGameName(int x, int y) {
  m_pClient->SetFont(20, 800, "宋体");
  m_pClient->SetSpacing(1, -1);
  m_pClient->DrawText(x, y, m_strGameName.c_str());
  m_pClient->SetFont(12, 400, "宋体");
  m_pClient->SetSpacing(0, -1);
}

void CDepositDlg::CreateAmountBox() {
  if (m_pClient == nullptr) return;
  m_pAmountBox = new CHistoryCombo();
  RegisterObject(m_pAmountBox);
  m_pAmountBox->SetZ(GetZ() + DIALOG_PART_DZ);
  m_pAmountBox->SetWidth(100);
  m_pAmountBox->SetMaxLength(8);
  const POINT centre = AmountBoxCentre(m_pClient->GetBoardWidth());
  m_pAmountBox->MoveTo(m_pClient->GetLeft() + centre.x, m_pClient->GetTop() + centre.y);
  m_pClient->AddChild(m_pAmountBox, DIALOG_LINK);
  LoadHistory();
  FillHistoryBox();
}

void CDepositDlg::CreateButtons() {
  const RECT rc = GetClientRectInScene();
  // For a client area 190 high this is 166.25 - 2 = 164.25 below its top.
  MakeOkCancelButtons(rc.top + 7.0 * (rc.bottom - rc.top) / 8 - 2, Spec().nOkEvent, Spec().nCancelEvent);
}

void CDepositDlg::FocusAmountBox() {
  if (m_pAmountBox != nullptr) m_pAmountBox->TakeFocus();
}

void CDepositDlg::LoadHistory() {
  CGameWinApp* pApp = CGameWinApp::Get();
  if (pApp != nullptr) m_history.Load(pApp->GetUserDataFile(), Spec().pszHistoryKey);
}

void CDepositDlg::FillHistoryBox() {
  if (m_pAmountBox == nullptr) return;
  for (int32_t n : m_history.Entries()) m_pAmountBox->AddHistory(std::to_string(n).c_str());
}

void CDepositDlg::AddToHistory() {
  // A known amount stops here, so neither the field's list nor the file gets it twice.
  if (!m_history.Add(m_nAmount)) return;
  if (m_pAmountBox != nullptr) m_pAmountBox->AddHistory(std::to_string(m_nAmount).c_str());
  if (CGameWinApp* pApp = CGameWinApp::Get()) m_history.Save(pApp->GetUserDataFile(), Spec().pszHistoryKey);
}

bool CDepositDlg::ReadAmount() {
  // No field, no number or a negative one all end in the notice; m_nAmount is overwritten even
  // then.
  m_nAmount = m_pAmountBox != nullptr ? ParseLeadingInt(m_pAmountBox->GetText().c_str()) : 0;
  if (m_nAmount > 0) return true;
  ShowNotice("请输入银子数额。");
  return false;
}

void CDepositDlg::TellSafeBox(int32_t nEvent) {
  CEngineObject* pSafeBox = FindObject("SafeBoxDlg");
  if (pSafeBox == nullptr) return;
  ENGINE_EVENT ev(pSafeBox->GetId(), nEvent, nullptr, 0);
  SendEvent(&ev);
}

void CDepositDlg::WaitText(const char* pszText) {
  if (CGameWinApp* pApp = CGameWinApp::Get()) pApp->ShowStatusText(pszText, pszText != nullptr ? TRUE : FALSE);
}

int CDepositDlg::OnEvent(ENGINE_EVENT* pEvent) {
  const int32_t nCode = pEvent->nEvent;
  if (nCode == EV_DEPOSIT_DONE) {
    TellSafeBox(EV_SAFEBOX_HIDE);
  } else if (nCode == Spec().nOkEvent) {
    OnOK();
  } else if (nCode == Spec().nCancelEvent) {
    Close();
  }
  // The base gets the event too, even when it was handled above.
  return CDialogPanel::OnEvent(pEvent);
}
