/*
 * Edits the preset amounts in two copies: the array m_anFixValues and the text in the input boxes.
 * Create has to run before SetFixValues, because boxes that do not exist yet are skipped and only
 * the array is filled. OnOK then reads the boxes back over the array and saves it as a whole.
 */
#include "framework/panels/SetDepositDlg.h"

#include "engine/controls/BoardObject.h"
#include "framework/app/GameWinApp.h"
#include "framework/panels/InputBox.h"

#include <string>

namespace {

constexpr int PANEL_WIDTH = 260;
constexpr int PANEL_HEIGHT = 270;
constexpr int CLIENT_INSET = 15;
constexpr COLORREF RULE_COLOUR = 0x64A08C;

}  // namespace

void CSetDepositDlg::Create() {
  SetName("SetDepositDlg");
  BuildPanel("系统信息框模板", PANEL_WIDTH, PANEL_HEIGHT);
  SetCaption("快速设银");
  // The client board comes first because the text and the value boxes are placed on it, and both
  // steps do nothing without it.
  CreateClientBoard();
  DrawContent();
  CreateValueBoxes();
  CreateButtons();
}

void CSetDepositDlg::CreateClientBoard() { m_pClient = MakeClientBoard(CLIENT_INSET, 0); }

void CSetDepositDlg::DrawContent() {
  if (m_pClient == nullptr) return;
  const int w = m_pClient->GetBoardWidth();
  const int h = m_pClient->GetBoardHeight();
  m_pClient->Clear();
  m_pClient->DrawText(0, 0, "你可以直接把游戏当前银子设置为下面六个设定值中的一个。");
  m_pClient->SetTextColor(RULE_COLOUR, 1.0);
  m_pClient->DrawLine(0, 5 * h / 6 + 5, w, 5 * h / 6 + 5);
  m_pClient->SetTextColor(0, 1.0);
  m_pClient->Invalidate();
}

void CSetDepositDlg::CreateValueBoxes() {
  if (m_pClient == nullptr) return;
  for (int i = 0; i < QUICK_SILVER_COUNT; ++i) {
    // Rows are 25 pixels apart, so the labels run from y 40 for the first to 165 for the sixth.
    const int y = 40 + 25 * i;
    m_pClient->DrawText(40, y, (std::to_string(i + 1) + ".").c_str());
    m_pClient->DrawText(165, y, "两");
    auto* pBox = new CInputBox();
    m_apValueBoxes[i] = pBox;
    RegisterObject(pBox);
    pBox->SetZ(GetZ() + DIALOG_PART_DZ);
    // The largest amount eight digits can give is 99,999,999, which fits an int32_t.
    pBox->SetMaxLength(8);
    pBox->SetWidth(90);
    pBox->MoveTo(m_pClient->GetLeft() + 110, m_pClient->GetTop() + 47 + 25 * i);
    m_pClient->AddChild(pBox, DIALOG_LINK);
  }
  m_pClient->Invalidate();
}

void CSetDepositDlg::CreateButtons() {
  const RECT rc = GetClientRectInScene();
  MakeOkCancelButtons(rc.top + 9.0 * (rc.bottom - rc.top) / 10 + 2, EV_SET_DEPOSIT_OK, EV_SET_DEPOSIT_CLOSE);
}

void CSetDepositDlg::SetFixValues(const QUICK_SILVER_VALUES& values) {
  m_anFixValues = values;
  for (int i = 0; i < QUICK_SILVER_COUNT; ++i) {
    if (m_apValueBoxes[i] == nullptr) continue;
    m_apValueBoxes[i]->ClearText();
    m_apValueBoxes[i]->AppendText(std::to_string(values[i]).c_str());
  }
}

void CSetDepositDlg::OnOK() {
  for (int i = 0; i < QUICK_SILVER_COUNT; ++i) {
    if (m_apValueBoxes[i] == nullptr) continue;
    const int32_t nTyped = ParseLeadingInt(m_apValueBoxes[i]->GetText().c_str());
    // The array still holds the earlier value, so with 500 shown and -3 typed, 500 is saved again.
    if (nTyped >= 0) m_anFixValues[i] = nTyped;
  }
  // Without the application object there is no file to write to; the dialog still closes and the
  // array keeps the new values.
  if (CGameWinApp* pApp = CGameWinApp::Get()) SaveQuickSilverValues(pApp->GetUserDataFile(), m_anFixValues);
  Close();
}

int CSetDepositDlg::OnEvent(ENGINE_EVENT* pEvent) {
  if (pEvent->nEvent == EV_SET_DEPOSIT_OK) {
    OnOK();
  } else if (pEvent->nEvent == EV_SET_DEPOSIT_CLOSE) {
    Close();
  }
  return CDialogPanel::OnEvent(pEvent);
}
