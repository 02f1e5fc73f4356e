/*
 * Passes events through the scene's root object in both directions. What the application asks goes
 * down to the two children as direct OnEvent calls, so a relay returns after both have dealt with
 * it. What buttons, boxes and boards report arrives in OnEvent, where the match screens choose
 * first, then the switch, then the base class. The hover, click and close cases share the detail
 * box, its user id and its pinned flag.
 */
#include "framework/app/GameFrame.h"

#include "engine/core/InputState.h"
#include "framework/app/GameFrameWnd.h"
#include "framework/app/GameWinApp.h"
#include "framework/app/MatchScreens.h"
#include "net/GameConnection.h"
#include "platform/Window.h"

void CGameFrame::SetMainGame(CRectObject* pMainGame) {
  m_pMainGame = pMainGame;
  // Null forgets the child, so later relays skip it; nothing is unregistered here.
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
  // The event lives on this stack frame, so a child must not keep its address after OnEvent
  // returns.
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
  // Sent last, so the SubSystem has already handled nCode when it refreshes.
  SendStraight(m_pSubSystem, EV_TABLE_USERS_CHANGED, nullptr);
}

void CGameFrame::RelayToMainGame14(void* p) { RelayToBoth(EV_PLAYER_ENTER, p); }

void CGameFrame::RelayToMainGame15(void* p) { RelayToBoth(EV_LOOKON_ENTER, p); }

void CGameFrame::RelayToMainGame16(void* p) { RelayToBoth(EV_PLAYER_LEAVE, p); }

// Doesn't go through RelayToBoth, because the record has to be cleared between the second delivery
// and the refresh; otherwise the refresh would run with the leaver's record still filled in.
void CGameFrame::RelayToMainGame17(USER_RECORD* p) {
  SendStraight(m_pMainGame, EV_LOOKON_LEAVE, p);
  SendStraight(m_pSubSystem, EV_LOOKON_LEAVE, p);
  if (p != nullptr) *p = USER_RECORD{};
  SendStraight(m_pSubSystem, EV_TABLE_USERS_CHANGED, nullptr);
}

void CGameFrame::RearrangeMainGame() { SendStraight(m_pMainGame, EV_MAIN_REARRANGE, nullptr); }

void CGameFrame::RelayToMainGame18() { RelayToBoth(EV_RANDOM_TABLE, nullptr); }

void CGameFrame::RelayToMainGame20() { RelayToBoth(EV_MOVED_TABLE, nullptr); }

BOOL CGameFrame::IsDetailShownFor(int32_t nUserId) {
  // The id starts at -1, so without the test for >= 0 a query for user -1 would match a shown box
  // that has no user.
  return m_pDetailBox != nullptr && m_pDetailBox->IsShown() && m_nDetailUserId >= 0 && m_nDetailUserId == nUserId
             ? TRUE
             : FALSE;
}

void CGameFrame::OnStartupDone() {
  if (m_pMainGame != nullptr) m_pMainGame->OnStartupDone();
  if (m_pSubSystem != nullptr) m_pSubSystem->OnStartupDone();
  if (CGameWinApp* pApp = CGameWinApp::Get()) pApp->EnterGame();
}

namespace {

// Valid just for events whose nParam holds an INPUT_STATE address; EV_FRAME_EXIT_REPLY uses the
// same field as a yes/no flag. Zero becomes null, which the callers test.
const INPUT_STATE* InputOf(const ENGINE_EVENT* pEvent) { return reinterpret_cast<const INPUT_STATE*>(pEvent->nParam); }

}  // namespace

int CGameFrame::OnEvent(ENGINE_EVENT* pEvent) {
  if (m_pMatchScreens != nullptr && m_pMatchScreens->HandleEvent(*pEvent)) return 1;
  // The id travels in the pointer's own bits, so -1 comes back as -1. It means nothing for events
  // whose pParam is a real pointer, such as the typed reason.
  const int32_t nUserId = static_cast<int32_t>(reinterpret_cast<intptr_t>(pEvent->pParam));
  switch (pEvent->nEvent) {
    case EV_FRAME_FORCE_EXIT_OK:
      OnForceExitReason(pEvent->pParam);
      // Cleared so that code looking at the event after this call finds no reason text.
      pEvent->pParam = nullptr;
      return 1;
    case EV_FRAME_FORCE_EXIT_CANCEL:
      m_pForceExitBox = nullptr;
      return 1;
    case EV_FRAME_EXIT_REPLY:
      // Without an application or a connection the answer is dropped, yet the event still counts
      // as handled.
      if (CGameWinApp* pApp = CGameWinApp::Get()) {
        if (CGameConnection* pConnection = pApp->GetConnection()) {
          pConnection->SendExitReply(nUserId, pEvent->nParam != 0 ? TRUE : FALSE);
        }
      }
      return 1;
    case EV_FRAME_SHOP_CLOTHES:
      OpenShopUrl(m_nDetailClothesId);
      return 1;
    case EV_FRAME_BOARD_LCLICK: {
      const INPUT_STATE* pInput = InputOf(pEvent);
      OnPlayerBoardClick(nUserId, pInput != nullptr ? pInput->nX : 0, pInput != nullptr ? pInput->nY : 0);
      return 1;
    }
    case EV_FRAME_BOARD_RCLICK: {
      const INPUT_STATE* pInput = InputOf(pEvent);
      // A right click with the pointer over the detail box itself leaves the box open.
      if (m_pDetailBox != nullptr && pInput != nullptr && pInput->nHoverId == m_pDetailBox->GetId()) return 1;
      HidePlayerDetailOf(nUserId);
      return 1;
    }
    case EV_FRAME_DETAIL_ENTER:
      if (!m_bDetailPinned && m_pDetailBox != nullptr) {
        // Pending actions go first, so that none of them works against the fade to 1.0.
        CancelObjectActions(m_pDetailBox->GetId());
        FadeStepTo(m_pDetailBox, 0.2, 1.0, 0, nullptr);
      }
      return 1;
    case EV_FRAME_DETAIL_LEAVE: {
      const INPUT_STATE* pInput = InputOf(pEvent);
      if (m_bDetailPinned || m_pDetailBox == nullptr) return 1;
      // A leave whose point still hits the box is ignored; one without input data hides it.
      if (pInput != nullptr && m_pDetailBox->HitTest(pInput->nX, pInput->nY)) return 1;
      HidePlayerDetailOf(m_nDetailUserId);
      return 1;
    }
    case EV_FRAME_DETAIL_CLOSE:
      // Closing overrides the pin, and hover events act on the box again afterwards.
      m_bDetailPinned = 0;
      if (m_pDetailBox != nullptr) {
        m_pDetailBox->Hide();
        m_pDetailBox->Invalidate();
      }
      return 1;
    case EV_FRAME_SETTINGS:
      SendMainGameEvent83();
      return 1;
    case EV_FRAME_HELP:
      OnReserved200();
      return 1;
    case EV_FRAME_SHOP:
      OpenShopHome();
      return 1;
    case EV_FRAME_CLOSE:
    case EV_FRAME_POST_CLOSE:
      // Posted rather than sent, so this handler returns before the window starts to close.
      if (HWND hMain = MainWindow()) ::PostMessage(hMain, WM_CLOSE, 0, 0);
      return 1;
    case EV_FRAME_EXIT_GAME:
      ExitGame();
      return 1;
    case EV_FRAME_FIT:
      ToggleFit();
      return 1;
    case EV_FRAME_MIN:
      MinimizeWindow();
      return 1;
    case EV_FRAME_DRAG:
      DragWindow();
      return 1;
    case EV_FRAME_DRAG_BEGIN: {
      const INPUT_STATE* pInput = InputOf(pEvent);
      if (pInput != nullptr) BeginWindowDrag(pInput->nX, pInput->nY);
      return 1;
    }
    case EV_FRAME_DRAG_END:
      EndWindowDrag();
      return 1;
    default:
      return CRectObject::OnEvent(pEvent);
  }
}
