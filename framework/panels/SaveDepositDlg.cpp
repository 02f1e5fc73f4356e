/*
 * Turns an amount typed by the player into a transfer in two stages. OnOK reads the amount and
 * puts up a question whose confirmation comes back as an event addressed to this dialog's id;
 * OnEvent then runs DoSave, which makes the server call. The amount waits in m_nAmount between the
 * stages, so the dialog object has to outlive its own closing.
 */
#include "framework/panels/SaveDepositDlg.h"

#include "engine/controls/BoardObject.h"
#include "framework/app/GameWinApp.h"
#include "framework/panels/HistoryCombo.h"
#include "framework/panels/SafeBoxDlg.h"
#include "net/GameConnection.h"

#include <cstdio>
#include <string>

namespace {

constexpr int32_t RC_GIFT_KEEP = 60092;
constexpr COLORREF RULE_COLOUR = 0x64A08C;

}  // namespace

const CDepositDlg::SPEC& CSaveDepositDlg::Spec() const {
  static const SPEC spec{"SaveDepositDlg", "存入保险箱", "Save", EV_SAVE_OK, EV_SAVE_CANCEL};
  return spec;
}

void CSaveDepositDlg::DrawContent() {
  if (m_pClient == nullptr) return;
  const int w = m_pClient->GetBoardWidth();
  const int h = m_pClient->GetBoardHeight();
  m_pClient->Clear();
  m_pClient->DrawText(0, h / 7, "从");
  DrawGameName(25, h / 7 - 6);
  m_pClient->DrawText(0, 2 * h / 5 + 5, "划出");
  m_pClient->DrawText(135, 2 * h / 5 + 5, "两存入保险箱");
  // The text colour also colours the line, so it is set back to 0 before the next text is drawn.
  m_pClient->SetTextColor(RULE_COLOUR, 1.0);
  m_pClient->DrawLine(0, 4 * h / 6 + 15, w, 4 * h / 6 + 15);
  m_pClient->SetTextColor(0, 1.0);
  m_pClient->Invalidate();
}

void CSaveDepositDlg::OnOK() {
  if (!ReadAmount()) return;
  char szText[256];
  std::snprintf(szText, sizeof szText, "确定要从【%s】划出【%d两】银子到保险箱?", m_strGameName.c_str(), m_nAmount);
  const ENGINE_EVENT confirmed(GetId(), EV_SAVE_CONFIRMED, nullptr, 0);
  if (CGameWinApp* pApp = CGameWinApp::Get()) pApp->ShowMessageBox(szText, &confirmed, nullptr, 10, 53, "jqf打牌");
  Close();
}

void CSaveDepositDlg::DoSave() {
  CGameConnection* pConnection = Connection();
  if (pConnection == nullptr) return;
  std::string text;
  int32_t nCode = 0;
  WaitText("正在存银子，请您稍候......");
  const BOOL bOk = pConnection->SaveSilverToBox(text, &m_nAmount, &nCode);
  // Cleared before the result is looked at, so neither outcome leaves the wait text standing.
  WaitText(nullptr);
  if (bOk) {
    TellSafeBox(EV_SAFEBOX_REFRESH);
    AddToHistory();
    const ENGINE_EVENT done(GetId(), EV_DEPOSIT_DONE, nullptr, 0);
    ShowNotice("银子已经存入保险箱！", &done);
    return;
  }
  ShowNotice(text.c_str());
  // The call received m_nAmount by address and may have changed it, so on this code the box is
  // refilled from it, ready for another try.
  if (nCode == RC_GIFT_KEEP && m_pAmountBox != nullptr) {
    m_pAmountBox->ClearText();
    m_pAmountBox->AppendText(std::to_string(m_nAmount).c_str());
  }
}

int CSaveDepositDlg::OnEvent(ENGINE_EVENT* pEvent) {
  if (pEvent->nEvent == EV_SAVE_CONFIRMED) DoSave();
  return CDepositDlg::OnEvent(pEvent);
}
