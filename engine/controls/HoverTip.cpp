/*
 * Draws a text onto a board sized for it, then places and fades that board in when a target
 * reports the pointer entering. Registration must come first, because the board is made there and
 * text set without one is dropped. Targets reach the tip only through the show and hide events,
 * and the show event carries the target to place it by.
 */
#include "engine/controls/HoverTip.h"

#include "engine/controls/BoardObject.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr DWORD BODY_LINK = 0x1BC0EB;
constexpr COLORREF TIP_BACK = 0xffffff;
constexpr COLORREF TIP_BORDER = 0xE7BFC8;
constexpr int TIP_FONT_SIZE = 12;
constexpr int TIP_MARGIN = 3;
constexpr double TIP_FADE_STEP = 0.2;

}  // namespace

int CHoverTip::OnAdded() {
  auto* pBoard = dynamic_cast<CBoardObject*>(CreateBoard(10, 10, TIP_BACK));
  if (pBoard == nullptr) return 1;
  m_pBoard = pBoard;
  pBoard->SetTopmost();
  pBoard->SetFont(TIP_FONT_SIZE, 400, "宋体");
  pBoard->SetTextColor(0x000000, 1.0);
  pBoard->Invalidate();
  SetBody(pBoard, BODY_LINK);
  return 1;
}

// The target is handed over as the event parameter, and OnEvent casts it back for PlaceNear. The
// tip holds one text, so attaching it to a second target replaces the text for both.
void CHoverTip::AttachTo(CEngineObject* pTarget, const char* pszText, int nMaxWidth) {
  if (pTarget == nullptr) return;
  SetText(pszText, nMaxWidth);
  pTarget->AddEventHandler(EV_MOUSE_ENTER, GetId(), EV_SHOW, pTarget, 0);
  pTarget->AddEventHandler(EV_MOUSE_LEAVE, GetId(), EV_HIDE, nullptr, 0);
}

// The order matters: layout recreates the board and the frame step clears it, so the text has to
// be drawn last.
void CHoverTip::SetText(const char* pszText, int nMaxWidth) {
  if (m_pBoard == nullptr || pszText == nullptr) return;
  const int nMargin = LayoutText(pszText, nMaxWidth);
  DrawFrame();
  m_pBoard->DrawText(nMargin, nMargin, pszText);
  m_pBoard->Invalidate();
}

int CHoverTip::LayoutText(const char* pszText, int nMaxWidth) {
  if (m_pBoard == nullptr || pszText == nullptr) return 0;
  // Each byte counts as half the font size, so a two-byte GBK character is one full square. At
  // size 12, ten bytes give 60 pixels, and the board becomes 66 wide with its margins.
  const int nTextWidth = static_cast<int>(std::strlen(pszText)) * m_pBoard->GetFontBlock().nSize / 2;
  const int nWidth = std::min(nMaxWidth, nTextWidth);
  const int nHeight = m_pBoard->MeasureText(pszText, nWidth);
  m_pBoard->Recreate(nWidth + 2 * TIP_MARGIN, nHeight + 2 * TIP_MARGIN);
  m_pBoard->SetSize(nWidth + 2 * TIP_MARGIN, nHeight + 2 * TIP_MARGIN);
  m_pBoard->SetMargins(TIP_MARGIN, TIP_MARGIN);
  return TIP_MARGIN;
}

void CHoverTip::DrawFrame() {
  if (m_pBoard == nullptr) return;
  m_pBoard->Clear();
  m_pBoard->DrawBorder(TIP_BORDER, 1);
}

// Positions are centres. A 66 x 18 tip for a target at x 100 with its top at 50 goes to (133, 41),
// so it spans 100 to 166 and ends at 50. The left check follows the right one, so a tip wider than
// the screen keeps its left edge visible.
void CHoverTip::PlaceNear(CEngineObject* pTarget) {
  if (pTarget == nullptr) return;
  const double hw = GetWidth() / 2;
  const double hh = GetHeight() / 2;
  int x = static_cast<int>(pTarget->GetX() + hw);
  int y = static_cast<int>(pTarget->GetTop() - hh);
  if (x + hw > GetScreenWidth()) x = static_cast<int>(GetScreenWidth() - hw);
  if (x - hw < 0) x = static_cast<int>(hw);
  if (y - hh < 0) y = static_cast<int>(hh);
  BringToFront();
  MoveTo(x, y);
  Invalidate();
}

void CHoverTip::Popup(double dStep, int bHide) {
  // A fade still running from the last entry would step the alpha twice.
  CancelActionTree(m_qwFade);
  // A tip that is already visible keeps its current alpha and fades on from there, which avoids a
  // flash back to transparent.
  if (!IsShown()) {
    SetAlpha(0.0);
    Show();
  }
  m_qwFade = BeginGroup();
  FadeStepTo(this, dStep, 1.0, 0, nullptr);
  // The hide goes in a following group, so it waits for the fade to finish.
  if (bHide) {
    NextGroup();
    ShowLater(this, 0, nullptr);
  }
  EndGroup();
}

void CHoverTip::Dismiss() {
  CancelObjectActions(GetId());
  m_qwFade = 0;
  Hide();
  Invalidate();
}

int CHoverTip::OnEvent(ENGINE_EVENT* pEvent) {
  switch (pEvent->nEvent) {
    case EV_SHOW:
      PlaceNear(static_cast<CEngineObject*>(pEvent->pParam));
      Popup(TIP_FADE_STEP, 0);
      return 1;
    case EV_HIDE:
      Dismiss();
      return 1;
    default:
      return CCompositeObject::OnEvent(pEvent);
  }
}
