/*
 * Turns mouse events from the rows into a selection, a details request or a popup. Rows and popup
 * items both report to this object's id, and OnEvent sends them on. m_pSelectedBlock is the shared
 * state: a row click sets it, and the popup's commands read the player from it. CreatePopup has to
 * run before a right click can show anything.
 */
#include "framework/panels/MatchList.h"

#include "engine/controls/BoardObject.h"
#include "engine/controls/TextButtonEx.h"
#include "framework/app/GameWinApp.h"
#include "framework/panels/ChatTextView.h"
#include "framework/panels/MatchListBlock.h"
#include "framework/panels/PlayerActions.h"
#include "net/GameConnection.h"

namespace {

constexpr DWORD ITEM_LINK = 0x1BC0EB;
constexpr int POPUP_WIDTH = 102;
constexpr int POPUP_HEIGHT = 92;
constexpr int ITEM_WIDTH = 100;
constexpr int ITEM_HEIGHT = 30;

}  // namespace

void CMatchList::CreatePopup() {
  m_pPopupBoard = dynamic_cast<CBoardObject*>(CreateBoard(POPUP_WIDTH, POPUP_HEIGHT, 0xFFFFFF));
  if (m_pPopupBoard == nullptr) return;
  m_pPopupBoard->DrawBorder(0xE7BFC8, 1);
  m_pPopupBoard->SetZ(GetZ() + 100);
  const struct {
    const char* pszCaption;
    int nCode;
  } items[] = {{"查看详细", ML_DETAILS}, {"呼叫玩家", ML_CALL}, {"复制玩家名", ML_COPY_NAME}};
  // Positions are centres, so the items sit 16, 46 and 76 below the top. At 30 high they fill 1 to
  // 91 of the 92 pixels and leave the one-pixel border free.
  double y = m_pPopupBoard->GetTop() + ITEM_HEIGHT / 2 + 1;
  for (const auto& item : items) {
    auto* pItem = new CTextButtonEx();
    RegisterObject(pItem);
    const ENGINE_EVENT listener(GetId(), item.nCode, nullptr, 0);
    pItem->Create(item.pszCaption, ITEM_WIDTH, ITEM_HEIGHT, 12, 0xFFFFFF, 0, &listener);
    pItem->SetZ(m_pPopupBoard->GetZ() + 0.001);
    pItem->MoveTo(m_pPopupBoard->GetX(), y);
    m_pPopupBoard->AddChild(pItem, ITEM_LINK);
    if (item.nCode == ML_CALL) {
      pItem->SetName("BTN_MATCH_LIST_POPMENU_CALLPLAYER");
      // Kept because ShowPopup enables or disables this item for the row selected at the time.
      m_pCallItem = pItem;
    }
    y += ITEM_HEIGHT;
  }
  m_pSelectedBlock = nullptr;
}

void CMatchList::ResetStyle() { ResetTextStyle(*this); }

void CMatchList::SelectBlock(CMatchListBlock* pRow) {
  // A second click on the same row returns here, without redrawing or playing the sound again.
  if (pRow == m_pSelectedBlock) return;
  if (m_pSelectedBlock != nullptr) m_pSelectedBlock->SetHighlight(0);
  m_pSelectedBlock = pRow;
  if (pRow != nullptr) pRow->SetHighlight(1);
  PlaySoundFile("SndSelectBlock", 1, nullptr);
}

void CMatchList::HidePopup() {
  if (m_pPopupBoard == nullptr) return;
  m_pPopupBoard->Hide();
  m_pPopupBoard->Invalidate();
}

void CMatchList::ShowPopup(bool bShow) {
  if (m_pPopupBoard == nullptr) return;
  // Without a selected row there is no height to open at, so a request to show hides the popup
  // instead.
  if (!bShow || m_pSelectedBlock == nullptr) {
    HidePopup();
    return;
  }
  // Puts the popup's right edge 20 pixels inside the list's and centres it on the selected row.
  m_pPopupBoard->MoveTo(GetRight() - m_pPopupBoard->GetWidth() / 2 - 20, m_pSelectedBlock->GetY());
  m_pPopupBoard->Show();
  m_pPopupBoard->Invalidate();
  CGameWinApp* pApp = CGameWinApp::Get();
  if (m_pCallItem != nullptr) {
    // A chair number of -1 means the player has no seat here to be called at, so the item is
    // disabled.
    m_pCallItem->Enable(pApp != nullptr && pApp->GetUserChairNo(m_pSelectedBlock->GetUserId()) != -1);
  }
}

void CMatchList::ClearText() {
  CTextBoxObject::ClearText();
  // The pointer must not outlive the rows: the next SelectBlock would call SetHighlight on the old
  // one.
  m_pSelectedBlock = nullptr;
}

void CMatchList::RequestDetails() {
  CGameWinApp* pApp = CGameWinApp::Get();
  CGameConnection* pConnection = pApp != nullptr ? pApp->GetConnection() : nullptr;
  if (pConnection != nullptr && m_pSelectedBlock != nullptr) pConnection->Request201230(m_pSelectedBlock->GetUserId());
}

void CMatchList::CallSelected() {
  CGameWinApp* pApp = CGameWinApp::Get();
  if (pApp == nullptr || m_pSelectedBlock == nullptr) return;
  const int32_t nUserId = m_pSelectedBlock->GetUserId();
  // The seat is looked up again because the player may have left since the popup was opened.
  if (pApp->GetUserChairNo(nUserId) == -1 || pApp->IsTableNoHidden()) return;
  CallPlayerAtTable(*pApp, nUserId);
  HidePopup();
}

int CMatchList::OnEvent(ENGINE_EVENT* pEvent) {
  // This holds a row just for the MLB_ events, where the block passes itself; the popup items send
  // null, so their cases work from the selection.
  auto* pRow = static_cast<CMatchListBlock*>(pEvent->pParam);
  switch (pEvent->nEvent) {
    case MLB_LEFT_DOWN:
      if (pRow == nullptr) return 1;
      SelectBlock(pRow);
      // A popup left open from an earlier right click would belong to the previous row.
      HidePopup();
      RequestDetails();
      return 1;
    case MLB_RIGHT_DOWN:
      if (pRow == nullptr) return 1;
      SelectBlock(pRow);
      ShowPopup(true);
      return 1;
    case ML_COPY_NAME:
      if (m_pSelectedBlock != nullptr) CopyTextToClipboard(m_pSelectedBlock->GetName().c_str());
      HidePopup();
      return 1;
    case ML_HIDE_POPUP:
      HidePopup();
      return 1;
    case ML_DETAILS:
      HidePopup();
      RequestDetails();
      return 1;
    case ML_CALL:
      CallSelected();
      return 1;
    case MLB_ENTER:
      // Hovering changes the row's look but leaves the selection as it is.
      if (pRow != nullptr) pRow->SetHighlight(1);
      return 1;
    case MLB_LEAVE:
      if (pRow != nullptr) pRow->SetHighlight(0);
      return 1;
    default:
      return CTextBoxObject::OnEvent(pEvent);
  }
}
