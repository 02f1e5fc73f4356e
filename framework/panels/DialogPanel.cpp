/*
 * Builds skinned dialogs from shared parts: frame, caption, client board, buttons and notices.
 * BuildPanel must come before the boards and buttons, because they are placed from the panel's
 * rectangle and depth. MakeButton is the base of the other button makers and names the panel
 * itself as listener, so a click comes back to the panel with the event code given. Positions
 * passed to MoveTo are centres in scene coordinates.
 */
#include "framework/panels/DialogPanel.h"

#include "engine/controls/BoardObject.h"
#include "engine/controls/ButtonObject.h"
#include "framework/app/GameWinApp.h"

void CDialogPanel::SetCaption(const char* pszText) {
  // The text is stored even when there is no caption board; DrawCaption then draws nothing and has
  // to be called again once there is one.
  m_strCaption = pszText != nullptr ? pszText : "";
  DrawCaption();
}

void CDialogPanel::DrawCaption() {
  CBoardObject* pBoard = GetCaptionBoard();
  if (pBoard == nullptr) return;
  pBoard->Clear();
  pBoard->SetTextColor(0, 1.0);
  pBoard->SetFont(12, 400, "宋体");
  pBoard->DrawText(5, 6, m_strCaption.c_str());
  pBoard->Invalidate();
}

void CDialogPanel::BuildPanel(const char* pszTemplate, int nClientWidth, int nClientHeight) {
  IMAGE_INFO skin{};
  IMAGE_INFO centre{};
  GetImageInfo(&skin, pszTemplate, 0);
  GetImageInfo(&centre, pszTemplate, 1);
  Create(skin.pImage != nullptr ? &skin : nullptr, centre.pImage != nullptr ? &centre : nullptr, nClientWidth,
         nClientHeight);
}

RECT CDialogPanel::GetClientRectInScene() {
  RECT rc{};
  GetClientRect(&rc);
  const int nLeft = static_cast<int>(GetLeft());
  const int nTop = static_cast<int>(GetTop());
  return RECT{nLeft + rc.left, nTop + rc.top, nLeft + rc.right, nTop + rc.bottom};
}

CButtonObject* CDialogPanel::MakeButton(const char* pszSkin, int32_t nEvent, double x, double y, void* pParam) {
  IMAGE_INFO info{};
  GetImageInfo(&info, pszSkin, 0);
  auto* pButton = new CButtonObject();
  RegisterObject(pButton);
  const ENGINE_EVENT listener(GetId(), nEvent, pParam, 0);
  // When the button cannot be created its object is deleted again, so callers must expect null.
  if (!pButton->Create(&info, &listener, DIALOG_BUTTON_STYLE, 0)) {
    DeleteObject(pButton, 0);
    return nullptr;
  }
  pButton->SetSound(BUTTON_SOUND_ENTER, "SndTouchButton");
  pButton->SetSound(BUTTON_SOUND_PRESS, "SndHitButton");
  pButton->MoveTo(x, y);
  pButton->SetZ(GetZ() + DIALOG_PART_DZ);
  if (IsShown()) pButton->Show();
  AddChild(pButton, DIALOG_LINK);
  return pButton;
}

CButtonObject* CDialogPanel::MakeCloseButton(int32_t nEvent) {
  CButtonObject* pButton = MakeButton("系统信息框_关闭", nEvent, 0, 0);
  if (pButton == nullptr) return nullptr;
  // The button's size is known only after it is made, so it starts at 0, 0 and moves here: right
  // edge 7 inside the panel's, top edge 1 below the panel's.
  pButton->MoveTo(GetRight() - 7 - pButton->GetWidth() / 2, GetTop() + 1 + pButton->GetHeight() / 2);
  return pButton;
}

void CDialogPanel::HideAndRedraw() {
  Hide();
  Invalidate();
}

void CDialogPanel::CentreOnScreen() {
  RECT view{};
  GetViewRect(&view);
  MoveTo((view.left + view.right) / 2.0, (view.top + view.bottom) / 2.0);
}

CButtonObject* CDialogPanel::MakeTextButton(const char* pszCaption, int nSize, int32_t nEvent, double x, double y) {
  CButtonObject* pButton = MakeButton("系统通知框_按钮", nEvent, x, y);
  if (pButton != nullptr) pButton->SetCaption(pszCaption, DIALOG_BUTTON_TEXT, nSize);
  return pButton;
}

void CDialogPanel::MakeOkCancelButtons(double y, int32_t nOkEvent, int32_t nCancelEvent) {
  const RECT rc = GetClientRectInScene();
  CButtonObject* pOk = MakeTextButton("确定", 12, nOkEvent, GetX(), y);
  CButtonObject* pCancel = MakeTextButton("取消", 12, nCancelEvent, GetX(), y);
  if (pOk != nullptr && pCancel != nullptr) {
    // The pair is centred with 24 between: two buttons 60 wide around x = 200 total 144, start at
    // 128 and have centres 158 and 242. If one is missing, the other stays at the panel's x.
    const double dTotal = pOk->GetWidth() + 24 + pCancel->GetWidth();
    const double dLeft = (rc.left + rc.right) / 2.0 - dTotal / 2;
    pOk->MoveTo(dLeft + pOk->GetWidth() / 2, y);
    pCancel->MoveTo(dLeft + dTotal - pCancel->GetWidth() / 2, y);
  }
  MakeCloseButton(nCancelEvent);
}

CBoardObject* CDialogPanel::MakeClientBoard(int nInset, int nExtraWidth) {
  const RECT rc = GetClientRectInScene();
  // A 260 x 190 area with inset 15 and no extra width gives 230 x 160. The left edge stays at the
  // inset, so nExtraWidth moves the right edge only.
  const int w = rc.right - rc.left - 2 * nInset + nExtraWidth;
  const int h = rc.bottom - rc.top - 2 * nInset;
  auto* pBoard = dynamic_cast<CBoardObject*>(CreateBoard(w > 0 ? w : 1, h > 0 ? h : 1, 0xff00ff));
  if (pBoard == nullptr) return nullptr;
  pBoard->MoveTo(rc.left + nInset + w / 2.0, rc.top + nInset + h / 2.0);
  pBoard->SetZ(GetZ() + 0.01);
  pBoard->SetTextColor(0, 1.0);
  pBoard->SetFont(12, 400, "宋体");
  pBoard->SetSpacing(-1, 4);
  AddChild(pBoard, DIALOG_PART_LINK);
  return pBoard;
}

void CDialogPanel::ShowNotice(const char* pszText, const ENGINE_EVENT* pOk) {
  if (CGameWinApp* pApp = CGameWinApp::Get()) pApp->ShowMessageBox(pszText, pOk, nullptr, 10, 48, "jqf打牌");
}

CGameConnection* CDialogPanel::Connection() {
  CGameWinApp* pApp = CGameWinApp::Get();
  return pApp != nullptr ? pApp->GetConnection() : nullptr;
}
