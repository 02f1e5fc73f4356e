/*
 * Shows the safe box balance in a panel that leads to the save and take dialogs and to the pay
 * page. Open queries the balance before it builds anything, then creates the panel or reuses the
 * one passed in. The amount is kept in m_nDeposit, from which DrawContent makes the text, and both
 * Open and Refresh redraw when it has changed. Buttons and the advert picture send events back to
 * the panel, where OnEvent passes them to the matching method.
 */
#include "framework/panels/SafeBoxDlg.h"

#include "engine/controls/BoardObject.h"
#include "engine/controls/ButtonObject.h"
#include "framework/app/GameWinApp.h"
#include "framework/panels/SaveDepositDlg.h"
#include "framework/panels/TakeDepositDlg.h"
#include "net/GameConnection.h"
#include "net/GameRequestRecords.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int PANEL_WIDTH = 366;
constexpr int PANEL_HEIGHT = 235;
constexpr int BUTTON_GAP = 24;
constexpr COLORREF LINE_COLOUR = 0x96AFA5;
constexpr char OPEN_FAILED[] = "保险箱打开失败。";

// 200040: the reply's state, or false.
bool QueryState(BYTE (&state)[SAFEBOX_STATE_SIZE]) {
  // A missing connection answers false just as a failed query does; the text the query fills in is
  // not passed on.
  CGameConnection* pConnection = CDialogPanel::Connection();
  std::string text;
  return pConnection != nullptr && pConnection->QuerySafeBox(text, state);
}

IMAGE_INFO ImageOf(CSceneObject* pObject, const char* pszName) {
  IMAGE_INFO info{};
  pObject->GetImageInfo(&info, pszName, 0);
  return info;
}

}  // namespace

int32_t SafeBoxSilver(const BYTE* pState) {
  int32_t n = 0;
  // The amount is the int at byte 4, so the state must hold at least 8 bytes. Copying it avoids
  // any demand on the buffer's alignment.
  std::memcpy(&n, pState + 4, sizeof n);
  return n;
}

CSafeBoxDlg* CSafeBoxDlg::Open(CSceneObject* pCreator, CSafeBoxDlg* pDlg) {
  CGameWinApp* pApp = CGameWinApp::Get();
  BYTE state[SAFEBOX_STATE_SIZE] = {};
  if (pApp != nullptr) pApp->ShowStatusText("正在打开保险箱，请稍等......", TRUE);
  const bool bOk = QueryState(state);
  // Done before the result is tested, so the waiting text is withdrawn on failure too.
  if (pApp != nullptr) pApp->ShowStatusText(nullptr, FALSE);
  if (!bOk) {
    ShowNotice(OPEN_FAILED);
    // The caller's pointer goes back unchanged: null when there was no panel yet, otherwise the
    // existing panel with its old amount.
    return pDlg;
  }
  const int32_t nSilver = SafeBoxSilver(state);
  // The caller has to keep the answered pointer and pass it in next time, or a second panel is
  // built.
  if (pDlg == nullptr) {
    pDlg = new CSafeBoxDlg();
    pCreator->RegisterObject(pDlg);
    pDlg->Create(nSilver);
    pDlg->EnableDrag(1);
    pDlg->SetZ(SAFEBOX_Z);
  }
  // Create has already drawn a new panel with its amount, so this serves a reused panel whose
  // balance has changed.
  if (nSilver != pDlg->GetDeposit()) {
    pDlg->SetDeposit(nSilver);
    pDlg->DrawContent();
  }
  pDlg->CentreOnScreen();
  pDlg->Show();
  pDlg->Invalidate();
  pDlg->PlaySoundFile("snd_msg", 1, nullptr);
  return pDlg;
}

// The order matters: BuildPanel takes the size set just before it, and DrawContent returns without
// drawing until the client board exists.
void CSafeBoxDlg::Create(int32_t nDeposit) {
  SetName("SafeBoxDlg");
  SetDeposit(nDeposit);
  SetDialogSize(PANEL_WIDTH, PANEL_HEIGHT);
  BuildPanel("系统信息框模板", m_nWidth, m_nHeight);
  SetCaption("保险箱");
  CreateClientBoard();
  DrawContent();
  CreateButtons();
}

void CSafeBoxDlg::SetDeposit(int32_t nDeposit) {
  // A negative amount is ignored and the previous one stays; zero is accepted.
  if (nDeposit >= 0) m_nDeposit = nDeposit;
}

void CSafeBoxDlg::SetDialogSize(int32_t nWidth, int32_t nHeight) {
  // Both sizes must be positive, otherwise neither changes.
  if (nWidth <= 0 || nHeight <= 0) return;
  m_nWidth = nWidth;
  m_nHeight = nHeight;
}

void CSafeBoxDlg::CreateClientBoard() { m_pClient = MakeClientBoard(0, 1); }

void CSafeBoxDlg::DrawContent() {
  if (m_pClient == nullptr) return;
  const int w = m_pClient->GetBoardWidth();
  const int h = m_pClient->GetBoardHeight();
  // Lines and texts are drawn afresh each time, but the advert and the note are child objects,
  // made once and kept across redraws; hence the null checks on them below.
  m_pClient->Clear();

  IMAGE_INFO advert = ImageOf(this, "保险箱广告");
  if (m_pAdvert == nullptr && advert.pImage != nullptr) {
    m_pAdvert = CreatePicture(&advert);
    if (m_pAdvert != nullptr) {
      // MoveTo takes the centre. An advert 60 high is centred 31 below the top of the board, so it
      // spans 1 to 61, between the two horizontal rules.
      m_pAdvert->MoveTo(m_pClient->GetX(), m_pClient->GetTop() + 1 + advert.nSrcHeight / 2.0);
      m_pAdvert->SetZ(m_pClient->GetZ() + 0.01);
      m_pAdvert->SetInputEnabled(1);
      // A click on the picture reaches this panel's OnEvent as EV_LCLICK, which opens the pay
      // page.
      m_pAdvert->AddEventHandler(EV_LCLICK, GetId(), EV_LCLICK, nullptr, 0);
      m_pClient->AddChild(m_pAdvert, DIALOG_LINK);
    }
  }
  const int nAdvertHeight = advert.nSrcHeight;

  m_pClient->SetTextColor(LINE_COLOUR, 1.0);
  m_pClient->DrawLine(0, 0, w - 1, 0);
  m_pClient->DrawLine(0, nAdvertHeight + 1, w - 1, nAdvertHeight + 1);
  m_pClient->DrawLine(0, 0, 0, h - 1);
  m_pClient->DrawLine(w - 1, 0, w - 1, h - 1);

  int y = nAdvertHeight + 15;
  IMAGE_INFO frame = ImageOf(this, "保险箱框线");
  if (frame.pImage != nullptr) m_pClient->DrawImage(&frame, 5, y + 5, -1, -1, 0, 0, 1.0);
  m_pClient->SetTextColor(0, 1.0);
  m_pClient->SetFont(12, 400, "宋体");
  m_pClient->DrawText(13, y, "您在保险箱存有现银：");
  char szAmount[32];
  const int nChars = std::snprintf(szAmount, sizeof szAmount, "%d 两", m_nDeposit);
  m_pClient->SetFont(25, 1200, "宋体");
  m_pClient->SetSpacing(1, -1);
  // Centres the amount by allowing 13 units for each byte of the text, not each glyph: 8 bytes on
  // a board 300 wide start at (300 - 104) / 2 = 98.
  m_pClient->DrawText((w - 13 * nChars) / 2, y + 18, szAmount);
  m_pClient->SetFont(12, 400, "宋体");
  m_pClient->SetSpacing(0, -1);

  y += frame.nSrcHeight + 30;
  if (m_pNote == nullptr) {
    // The width is kept at 1 or more even when the board is narrower than the margins.
    m_pNote = dynamic_cast<CBoardObject*>(CreateBoard(std::max(w - 40, 1), 30, 0xff00ff));
    if (m_pNote != nullptr) {
      m_pNote->MoveTo(m_pClient->GetX(), m_pClient->GetTop() + y);
      m_pNote->SetZ(m_pClient->GetZ() + 0.01);
      m_pNote->SetTextColor(0, 1.0);
      m_pNote->SetFont(12, 400, "宋体");
      m_pNote->DrawText(0, 0, "您可以在游戏开始之前取出银子划拨到某个游戏，或者从游戏中划出银子存入到保险箱中，确保安全。");
      m_pClient->AddChild(m_pNote, DIALOG_LINK);
    }
  }
  m_pClient->Invalidate();
}

void CSafeBoxDlg::CreateButtons() {
  const RECT rc = GetClientRectInScene();
  // Repeats the heights used in DrawContent and must change with them: the note, 30 high, is
  // centred 30 below the frame's height, so it ends at 45. With images 60 and 50 high this gives
  // 60 + 15 + 50 + 45 = 170, and in a client area 200 high the buttons are centred at 185.
  const int nContent = ImageOf(this, "保险箱广告").nSrcHeight + 15 + ImageOf(this, "保险箱框线").nSrcHeight + 45;
  const double y = rc.top + nContent + (rc.bottom - rc.top - nContent) / 2.0;
  m_pTakeButton = MakeButton("保险箱按钮", EV_SAFEBOX_TAKE, GetX(), y);
  m_pSaveButton = MakeButton("保险箱按钮", EV_SAFEBOX_SAVE, GetX(), y);
  CButtonObject* pClose = MakeButton("系统通知框_按钮", EV_SAFEBOX_HIDE, GetX(), y);
  CButtonObject* buttons[] = {m_pTakeButton, m_pSaveButton, pClose};
  const char* captions[] = {"划拨到游戏", "存入保险箱", "关闭"};
  // Starting one gap below zero leaves gaps only between the buttons: three of width 80 give -24 +
  // 3 × 104 = 288, which is 240 plus two gaps.
  double dTotal = -BUTTON_GAP;
  for (CButtonObject* p : buttons) dTotal += (p != nullptr ? p->GetWidth() : 0) + BUTTON_GAP;
  double x = (rc.left + rc.right) / 2.0 - dTotal / 2;
  for (int i = 0; i < 3; ++i) {
    if (buttons[i] == nullptr) continue;
    // x runs along the left edges, so half the width is added to reach the centre.
    buttons[i]->MoveTo(x + buttons[i]->GetWidth() / 2, y);
    buttons[i]->SetCaption(captions[i], DIALOG_BUTTON_TEXT, 12);
    x += buttons[i]->GetWidth() + BUTTON_GAP;
  }
  MakeCloseButton(EV_SAFEBOX_HIDE);
  CGameWinApp* pApp = CGameWinApp::Get();
  // Without the application object or the room option both transfer buttons are disabled, while
  // the close buttons stay usable.
  if (pApp == nullptr || !pApp->IsOption1000000Room()) {
    if (m_pTakeButton != nullptr) m_pTakeButton->Enable(0);
    if (m_pSaveButton != nullptr) m_pSaveButton->Enable(0);
  }
}

namespace {

// Shared by both deposit dialogs. The first call creates the dialog and registers it with the safe
// box panel; later calls only centre, show and focus it again. The caller stores the answer so
// that the dialog is reused.
template <typename DIALOG>
DIALOG* OpenDeposit(CSafeBoxDlg* pSafeBox, DIALOG* pDialog, double dZ) {
  if (pDialog == nullptr) {
    pDialog = new DIALOG();
    pSafeBox->RegisterObject(pDialog);
    CGameWinApp* pApp = CGameWinApp::Get();
    pDialog->Create(pApp != nullptr ? pApp->GetGameName() : "");
    pDialog->SetZ(dZ);
    pDialog->EnableDrag(1);
  }
  pDialog->CentreOnScreen();
  pDialog->Show();
  pDialog->FocusAmountBox();
  pDialog->Invalidate();
  return pDialog;
}

}  // namespace

void CSafeBoxDlg::OpenSaveDialog() { m_pSaveDlg = OpenDeposit(this, m_pSaveDlg, SAVE_DEPOSIT_Z); }

void CSafeBoxDlg::OpenTakeDialog() { m_pTakeDlg = OpenDeposit(this, m_pTakeDlg, TAKE_DEPOSIT_Z); }

void CSafeBoxDlg::CenterSubDialogs() {
  // The casts give both pointers one type for the list. A dialog not yet created or currently
  // hidden is skipped.
  for (CDialogPanel* pDialog : {static_cast<CDialogPanel*>(m_pSaveDlg), static_cast<CDialogPanel*>(m_pTakeDlg)}) {
    if (pDialog == nullptr || !pDialog->IsShown()) continue;
    pDialog->CentreOnScreen();
    pDialog->Invalidate();
  }
}

void CSafeBoxDlg::Refresh() {
  BYTE state[SAFEBOX_STATE_SIZE] = {};
  if (!QueryState(state)) {
    // On failure the amount shown before stays on the panel.
    ShowNotice(OPEN_FAILED);
    return;
  }
  const int32_t nSilver = SafeBoxSilver(state);
  if (nSilver == m_nDeposit) return;
  m_nDeposit = nSilver;
  DrawContent();
}

void CSafeBoxDlg::OpenPayPage() {
  CGameWinApp* pApp = CGameWinApp::Get();
  if (pApp == nullptr) return;
  const std::string address = pApp->GetPayUrl();
  // Without an address the click has no effect.
  if (address.empty()) return;
  const HWND hMain = pApp->m_pMainWnd != nullptr ? pApp->m_pMainWnd->GetSafeHwnd() : 0;
  pApp->HallLink().OpenUrlInHall(hMain, address.c_str(), 1);
}

int CSafeBoxDlg::OnEvent(ENGINE_EVENT* pEvent) {
  switch (pEvent->nEvent) {
    case EV_SAFEBOX_TAKE:
      OpenTakeDialog();
      break;
    case EV_SAFEBOX_SAVE:
      OpenSaveDialog();
      break;
    case EV_SAFEBOX_HIDE:
      HideAndRedraw();
      break;
    case EV_SAFEBOX_REFRESH:
      Refresh();
      break;
    case EV_LCLICK:
      OpenPayPage();
      break;
    default:
      break;
  }
  // Handled or not, each event also goes on to the base class, whose answer is returned.
  return CDialogPanel::OnEvent(pEvent);
}
