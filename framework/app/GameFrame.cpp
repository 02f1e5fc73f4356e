#include "framework/app/GameFrame.h"

#include "framework/app/GameWinApp.h"

void CGameFrame::SetMainGame(CRectObject* pMainGame) {
  m_pMainGame = pMainGame;
  if (pMainGame == nullptr) return;
  pMainGame->SetName("MainGame");
  RegisterObject(pMainGame);
}

void CGameFrame::SetSubSystem(CRectObject* pSubSystem) {
  m_pSubSystem = pSubSystem;
  if (pSubSystem == nullptr) return;
  pSubSystem->SetName("SubSystem");
  RegisterObject(pSubSystem);
}

void CGameFrame::SendStraight(CEngineObject* pChild, int32_t nCode, void* p) {
  if (pChild == nullptr) return;
  ENGINE_EVENT event(0, nCode, p, 0);
  pChild->OnEvent(&event);
}

void CGameFrame::RelayEnterReplyA() {
  SendStraight(m_pMainGame, EV_ENTER_REPLY_A, nullptr);
  SendStraight(m_pSubSystem, EV_ENTER_REPLY_A, nullptr);
}

void CGameFrame::RelayEnterReplyB() {
  SendStraight(m_pMainGame, EV_ENTER_REPLY_B, nullptr);
  SendStraight(m_pSubSystem, EV_ENTER_REPLY_B, nullptr);
}

void CGameFrame::RelayEnterReplyC() {
  SendStraight(m_pMainGame, EV_ENTER_REPLY_C, nullptr);
  SendStraight(m_pSubSystem, EV_ENTER_REPLY_C, nullptr);
}

void CGameFrame::RelayToMainGameArg(void* p) {
  SendStraight(m_pMainGame, EV_CHAIR_VALUE, p);
  SendStraight(m_pSubSystem, EV_CHAIR_VALUE, p);
}

void CGameFrame::RelayToMainGame62(void* p) {
  SendStraight(m_pSubSystem, EV_PLAYER_NAMES, p);
  SendStraight(m_pMainGame, EV_PLAYER_NAMES, p);
}

void CGameFrame::RelayToBoth(int32_t nCode, void* p) {
  SendStraight(m_pMainGame, nCode, p);
  SendStraight(m_pSubSystem, nCode, p);
  SendStraight(m_pSubSystem, EV_TABLE_USERS_CHANGED, nullptr);
}

void CGameFrame::RelayToMainGame14(void* p) { RelayToBoth(EV_PLAYER_ENTER, p); }

void CGameFrame::RelayToMainGame16(void* p) { RelayToBoth(EV_PLAYER_LEAVE, p); }

void CGameFrame::RelayToMainGame17(USER_RECORD* p) {
  SendStraight(m_pMainGame, EV_LOOKON_LEAVE, p);
  SendStraight(m_pSubSystem, EV_LOOKON_LEAVE, p);
  if (p != nullptr) *p = USER_RECORD{};
  SendStraight(m_pSubSystem, EV_TABLE_USERS_CHANGED, nullptr);
}

void CGameFrame::RelayToMainGame18() { RelayToBoth(EV_RANDOM_TABLE, nullptr); }

void CGameFrame::RelayToMainGame20() { RelayToBoth(EV_MOVED_TABLE, nullptr); }

BOOL CGameFrame::IsDetailShownFor(int32_t nUserId) {
  return m_pDetailBox != nullptr && m_pDetailBox->IsShown() && m_nDetailUserId >= 0 && m_nDetailUserId == nUserId
             ? TRUE
             : FALSE;
}

void CGameFrame::OnStartupDone() {
  if (CGameWinApp* pApp = CGameWinApp::Get()) pApp->EnterGame();
}
