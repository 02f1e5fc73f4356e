/*
 * Brings the player's silver to a chosen amount by moving the difference to or from the safe box.
 * QuickSilver compares the target with the current silver and either deposits at once or first
 * asks the server about the protection password. If one is needed, the work stops at the keypad
 * and goes on in TakeShortfall when the keypad's event comes back through HandleEvent. The pending
 * target links these two halves. The remaining methods open, place and close the dialogs under the
 * owner.
 */
#include "framework/panels/QuickSilver.h"

#include "framework/app/GameFrame.h"
#include "framework/app/GameWinApp.h"
#include "framework/panels/NumKeyPadDlg.h"
#include "framework/panels/SafeBoxDlg.h"
#include "framework/panels/SetDepositDlg.h"
#include "net/GameConnection.h"
#include "net/GameRequestRecords.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// 200043's answer when I have no protection password.
constexpr int32_t RC_NO_PROTECT_PASSWORD = 60000;

void ShowBox(CGameWinApp& app, const char* pszText) {
  app.ShowMessageBox(pszText, nullptr, nullptr, 10, 0x30, "jqf打牌");
}

// My chair's silver; FALSE without an application or a chair.
bool MySilver(CGameWinApp*& pApp, CGameConnection*& pConnection, int32_t* pnSilver) {
  pApp = CGameWinApp::Get();
  pConnection = pApp == nullptr ? nullptr : pApp->GetConnection();
  const USER_RECORD* pMe = pApp == nullptr ? nullptr : pApp->Player(pApp->GetMyChairNo());
  if (pConnection == nullptr || pMe == nullptr) return false;
  *pnSilver = pMe->nSilver;
  return true;
}

void ShowMoveResult(CGameWinApp& app, BOOL bOk, const std::string& text, const char* pszFormat, int32_t nMoved,
                    int32_t nTarget) {
  if (!bOk) {
    ShowBox(app, text.c_str());
    return;
  }
  // The format must take an int, a string and an int, in that order: amount moved, game name, new
  // silver.
  char szText[512];
  std::snprintf(szText, sizeof szText, pszFormat, nMoved, app.GetGameName(), nTarget);
  ShowBox(app, szText);
}

}  // namespace

BOOL CQuickSilver::HandleEvent(const ENGINE_EVENT& event) {
  switch (event.nEvent) {
    case EV_QUICK_SILVER_PRESET: {
      const intptr_t i = reinterpret_cast<intptr_t>(event.pParam);
      // An index out of range moves nothing, yet the event still counts as handled.
      if (i >= 0 && i < QUICK_SILVER_COUNT) QuickSilver(m_values[static_cast<size_t>(i)]);
      return TRUE;
    }
    case EV_SILVER_TRANSFER: QuickSilver(static_cast<int32_t>(reinterpret_cast<intptr_t>(event.pParam))); return TRUE;
    case EV_QUICK_SILVER_SAFEBOX: OpenSafeBox(); return TRUE;
    case EV_QUICK_SILVER_SETTINGS: OpenSettings(); return TRUE;
    // Target 0 stands for the pending one. The code is read here, during the event, because the
    // keypad wipes it when it closes right after.
    case EV_KEYPAD_TO_INPUT_BAR: TakeShortfall(0, GetKeyPadCode()); return TRUE;
    default: return FALSE;
  }
}

void CQuickSilver::LoadFixValues() {
  if (CGameWinApp* pApp = CGameWinApp::Get()) m_values = LoadQuickSilverValues(pApp->GetUserDataFile());
}

void CQuickSilver::QuickSilver(int32_t nTarget) {
  // Kept before any check, because the keypad's answer brings a code but no target.
  m_nPending = nTarget;
  CGameWinApp* pApp = nullptr;
  CGameConnection* pConnection = nullptr;
  int32_t nSilver = 0;
  if (!MySilver(pApp, pConnection, &nSilver)) return;
  if (nTarget == nSilver) {
    ShowBox(*pApp, "当前银子等于设定值。");
    return;
  }
  std::string text;
  if (nTarget < nSilver) {
    // With 5000 silver and a target of 3000, 2000 go into the box. The call gets the amount by
    // pointer, so the message below works out the difference again and does not rely on this
    // variable.
    int32_t nAmount = nSilver - nTarget;
    int32_t nCode = 0;
    pApp->ShowStatusText("正在存银子，请您稍候......", TRUE);
    const BOOL bOk = pConnection->SaveSilverToBox(text, &nAmount, &nCode);
    pApp->ShowStatusText(nullptr, FALSE);
    ShowMoveResult(*pApp, bOk, text, "设定成功。\r\n\r\n(已经存入保险箱 %d 两，%s当前有银子 %d 两)",
                   nSilver - nTarget, nTarget);
  } else {
    BYTE state[PROTECT_PWD_STATE_SIZE] = {};
    const int32_t nUserId = pApp->GetMyUserId();
    // The request carries my user id in the first four bytes; after a successful query the
    // challenge is read from the next four. memcpy avoids reading an int through a byte buffer
    // that may not be aligned for it.
    std::memcpy(state, &nUserId, sizeof nUserId);
    int32_t nCode = 0;
    pApp->ShowStatusText("正在查询保护密码，请稍等......", TRUE);
    const BOOL bOk = pConnection->QueryProtectPwdState(text, state, &nCode);
    pApp->ShowStatusText(nullptr, FALSE);
    if (bOk) {
      int32_t nChallenge = 0;
      std::memcpy(&nChallenge, state + 4, sizeof nChallenge);
      // Nothing has been taken yet at this point: the keypad's OK event starts the withdrawal.
      ShowKeyPad(TRUE, nChallenge, KEYPAD_TARGET_INPUT_BAR);
    } else if (nCode == RC_NO_PROTECT_PASSWORD) {
      // Without a password there is nothing to type, so the withdrawal runs at once with code 0.
      TakeShortfall(nTarget, 0);
    } else {
      ShowBox(*pApp, text.c_str());
    }
  }
  if (m_pSafeBox != nullptr && m_pSafeBox->IsShown()) m_pSafeBox->Refresh();
}

void CQuickSilver::TakeShortfall(int32_t nTarget, int32_t nCode) {
  CGameWinApp* pApp = nullptr;
  CGameConnection* pConnection = nullptr;
  int32_t nSilver = 0;
  // The silver is read afresh, as it may have changed while the keypad was open. For a target of
  // 8000, silver that rose from 5000 to 6000 means taking 2000, not 3000.
  if (!MySilver(pApp, pConnection, &nSilver)) return;
  if (nTarget == 0) nTarget = m_nPending;
  // Already at or above the target: nothing is left to take, and no message appears.
  if (nTarget <= nSilver) return;
  std::string text;
  pApp->ShowStatusText("正在取银子，请您稍等......", TRUE);
  const BOOL bOk = pConnection->TakeSilverFromBox(text, nTarget - nSilver, nCode);
  pApp->ShowStatusText(nullptr, FALSE);
  ShowMoveResult(*pApp, bOk, text, "设定成功。\r\n\r\n(已经从保险箱中取出 %d 两，%s当前有银子 %d 两)",
                 nTarget - nSilver, nTarget);
}

// The dialog held so far is passed in and the returned one kept, for the refresh and centring
// elsewhere.
void CQuickSilver::OpenSafeBox() { m_pSafeBox = CSafeBoxDlg::Open(m_pOwner, m_pSafeBox); }

void CQuickSilver::OpenSettings() {
  if (m_pSettings == nullptr) {
    m_pSettings = new CSetDepositDlg();
    m_pOwner->RegisterObject(m_pSettings);
    m_pSettings->Create();
    m_pSettings->SetZ(SET_DEPOSIT_Z);
    m_pSettings->EnableDrag(1);
  }
  // Done at each opening, not just the first, so the dialog starts from the values now in force.
  m_pSettings->SetFixValues(m_values);
  m_pSettings->CentreOnScreen();
  m_pSettings->Show();
  m_pSettings->Invalidate();
}

void CQuickSilver::ShowKeyPad(BOOL bShow, int32_t nChallenge, int32_t nTarget) {
  if (bShow) {
    CNumKeyPadDlg::ShowFor(m_pOwner, nChallenge, nTarget);
    return;
  }
  // Close also wipes the typed digits and the code, which plain hiding would leave behind.
  if (auto* pKeypad = dynamic_cast<CNumKeyPadDlg*>(m_pOwner->FindObject("NumKeyPadDlg"))) pKeypad->Close();
}

int32_t CQuickSilver::GetKeyPadCode() const { return CNumKeyPadDlg::FindPasswordCode(m_pOwner); }

void CQuickSilver::CentreDialogs() {
  // The keypad is found by name because no member holds it; dialogs not made yet are null and
  // skipped below.
  CDialogPanel* dialogs[] = {m_pSafeBox, m_pSettings, dynamic_cast<CNumKeyPadDlg*>(m_pOwner->FindObject("NumKeyPadDlg"))};
  for (CDialogPanel* pDialog : dialogs) {
    if (pDialog == nullptr || !pDialog->IsShown()) continue;
    pDialog->CentreOnScreen();
    pDialog->Invalidate();
  }
  // The safe box places its own sub dialogs, so it is asked separately once it has moved itself.
  if (m_pSafeBox != nullptr && m_pSafeBox->IsShown()) m_pSafeBox->CenterSubDialogs();
}
