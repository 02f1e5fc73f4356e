/*
 * Asks for the amount to take, finds out whether a protection code is needed and sends the request
 * that moves the silver. OnOK queries the password state first; its answer leads straight to
 * DoTake, to the keypad, or to a notice with the server's text. On the keypad path control comes
 * back later through OnEvent, which fetches the code and calls DoTake.
 */
#include "framework/panels/TakeDepositDlg.h"

#include "engine/controls/BoardObject.h"
#include "framework/app/GameWinApp.h"
#include "framework/panels/NumKeyPadDlg.h"
#include "framework/panels/SafeBoxDlg.h"
#include "net/GameConnection.h"
#include "net/GameRequestRecords.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr COLORREF RULE_COLOUR = 0x64A08C;

}  // namespace

const CDepositDlg::SPEC& CTakeDepositDlg::Spec() const {
  static const SPEC spec{"TakeDepositDlg", "划拨到游戏", "Take", EV_TAKE_OK, EV_TAKE_CANCEL};
  return spec;
}

void CTakeDepositDlg::DrawContent() {
  if (m_pClient == nullptr) return;
  const int w = m_pClient->GetBoardWidth();
  const int h = m_pClient->GetBoardHeight();
  m_pClient->Clear();
  m_pClient->DrawText(0, h / 7, "从保险箱中取出");
  m_pClient->DrawText(w - 26, h / 7, "两");
  m_pClient->DrawText(0, 2 * h / 5 + 5, "到");
  DrawGameName(30, 2 * h / 5 - 1);
  m_pClient->SetTextColor(RULE_COLOUR, 1.0);
  m_pClient->DrawLine(0, 4 * h / 6 + 15, w, 4 * h / 6 + 15);
  m_pClient->SetTextColor(0, 1.0);
  m_pClient->Invalidate();
}

void CTakeDepositDlg::OnOK() {
  // DoTake sends m_nAmount as it stands, so a refused amount must stop here, before anything goes
  // to the server.
  if (!ReadAmount()) return;
  CGameConnection* pConnection = Connection();
  if (pConnection == nullptr) return;
  std::string text;
  BYTE state[PROTECT_PWD_STATE_SIZE] = {};
  int32_t nCode = 0;
  WaitText("正在查询保护密码，请稍等......");
  const BOOL bOk = pConnection->QueryProtectPwdState(text, state, &nCode);
  WaitText(nullptr);
  if (bOk && nCode == RC_PROTECT_PWD_SET) {
    int32_t nChallenge = 0;
    // The challenge is bytes 4 to 7 of the state; copying them avoids a misaligned read.
    std::memcpy(&nChallenge, state + 4, sizeof nChallenge);
    CNumKeyPadDlg::ShowFor(this, nChallenge, 0);
    Close();
  } else if (nCode == RC_NO_PROTECT_PWD) {
    // DoTake still uses this dialog's members, so the object has to outlive Close.
    Close();
    DoTake(0);
  } else {
    ShowNotice(text.c_str());
  }
}

void CTakeDepositDlg::DoTake(int32_t nCode) {
  CGameConnection* pConnection = Connection();
  if (pConnection == nullptr) return;
  std::string text;
  WaitText("正在取银子，请您稍等......");
  const BOOL bOk = pConnection->TakeSilverFromBox(text, m_nAmount, nCode);
  WaitText(nullptr);
  if (!bOk) {
    ShowNotice(text.c_str());
    return;
  }
  AddToHistory();
  char szText[256];
  std::snprintf(szText, sizeof szText, "银子已经成功划入 %s", m_strGameName.c_str());
  TellSafeBox(EV_SAFEBOX_REFRESH);
  const ENGINE_EVENT done(GetId(), EV_DEPOSIT_DONE, nullptr, 0);
  ShowNotice(szText, &done);
}

int CTakeDepositDlg::OnEvent(ENGINE_EVENT* pEvent) {
  // The base class gets this event as well.
  if (pEvent->nEvent == EV_TAKE_CODE_READY) DoTake(CNumKeyPadDlg::FindPasswordCode(this));
  return CDepositDlg::OnEvent(pEvent);
}
