/*
 * Draws the bar from two boards, a body strip and an arrow lying over it, and lets the arrow fold
 * the side panel away. OnAdded makes the boards and routes the arrow's mouse events to the bar's
 * own id; Resize gives them their size and place and ends in Redraw. A click reaches Toggle, which
 * flips m_bCollapsed, tells the game frame the new panel width and makes it lay itself out again.
 */
#include "framework/panels/SplitterBar.h"

#include "engine/controls/BoardObject.h"
#include "framework/app/GameFrame.h"
#include "framework/app/GameWinApp.h"

namespace {

constexpr DWORD BODY_LINK = 0x1BC0EB;
constexpr int DEFAULT_ARROW_WIDTH = 6;
constexpr int DEFAULT_ARROW_HEIGHT = 85;
constexpr const char* ARROW_EXPANDED = "箭头右";
constexpr const char* ARROW_COLLAPSED = "箭头左";

}  // namespace

int CSplitterBar::OnAdded() {
  SetName("SplitterBar");
  IMAGE_INFO arrow{};
  GetImageInfo(&arrow, ARROW_EXPANDED, 0);
  // The arrow's picture sets the bar's width; when it reports no size, 6 x 85 stands in.
  const int w = arrow.nSrcWidth > 0 ? arrow.nSrcWidth : DEFAULT_ARROW_WIDTH;
  const int h = arrow.nSrcHeight > 0 ? arrow.nSrcHeight : DEFAULT_ARROW_HEIGHT;
  // The height of 10 is provisional, since Resize recreates the body at its real size.
  m_pBody = dynamic_cast<CBoardObject*>(CreateBoard(w, 10, BOARD_KEY));
  if (m_pBody != nullptr) {
    SetBody(m_pBody, BODY_LINK);
    m_pBody->Show();
    m_pBody->Invalidate();
  }
  m_pArrow = dynamic_cast<CBoardObject*>(CreateBoard(w, h, BOARD_KEY));
  if (m_pArrow != nullptr) {
    m_pArrow->AddEventHandler(EV_LBUTTON_DOWN, GetId(), SPLITTER_ARROW_DOWN, nullptr, 0);
    m_pArrow->AddEventHandler(EV_MOUSE_ENTER, GetId(), SPLITTER_ARROW_ENTER, nullptr, 0);
    m_pArrow->AddEventHandler(EV_MOUSE_LEAVE, GetId(), SPLITTER_ARROW_LEAVE, nullptr, 0);
    m_pArrow->Show();
    m_pArrow->Invalidate();
  }
  return CCompositeObject::OnAdded();
}

void CSplitterBar::Resize(double dWidth, double dHeight) {
  if (m_pBody != nullptr) {
    const int w = static_cast<int>(dWidth);
    const int h = static_cast<int>(dHeight);
    m_pBody->Recreate(w, h);
    m_pBody->SetSize(w, h);
    m_pBody->MoveTo(GetX(), GetY());
    m_pBody->Invalidate();
  }
  if (m_pArrow != nullptr) {
    // A hair above the bar's own Z keeps the arrow over the body, and is worked out anew in case
    // the bar's Z has changed.
    m_pArrow->SetZ(GetZ() + 0.001);
    m_pArrow->MoveTo(GetX(), GetY());
    m_pArrow->Invalidate();
  }
  Redraw();
}

void CSplitterBar::Redraw() {
  if (m_pBody != nullptr) {
    m_pBody->Clear();
    IMAGE_INFO back{};
    GetImageInfo(&back, "左右分隔条_bg", 0);
    m_pBody->DrawImage(&back, 0, 0, -1, -1, 0, 0, 1.0);
    m_pBody->Invalidate();
  }
  DrawArrow(0);
}

// The flag picks the picture and nFrame its state: 0 at rest, 1 with the mouse over it.
void CSplitterBar::DrawArrow(int nFrame) {
  if (m_pArrow == nullptr) return;
  IMAGE_INFO arrow{};
  GetImageInfo(&arrow, m_bCollapsed ? ARROW_COLLAPSED : ARROW_EXPANDED, nFrame);
  m_pArrow->Clear();
  m_pArrow->DrawImage(&arrow, 0, 0, -1, -1, 0, 0, 1.0);
  m_pArrow->Invalidate();
}

int CSplitterBar::SetCollapsed(int bCollapsed) {
  m_bCollapsed = bCollapsed;
  return m_bCollapsed;
}

void CSplitterBar::Toggle() {
  PlaySoundFile("SndHitButton", 1, nullptr);
  m_bCollapsed = m_bCollapsed ? 0 : 1;
  CGameWinApp* pApp = CGameWinApp::Get();
  if (CGameFrame* pFrame = pApp != nullptr ? pApp->GetGameFrame() : nullptr) {
    // The width has to be set before OnLayout, which would otherwise lay out with the old one.
    // Collapsing passes 0, and expanding passes the frame's own panel width, so the bar needs to
    // remember no width.
    pFrame->SetSubSystemDefaultWidth(m_bCollapsed ? 0 : pFrame->GetSubSystemWidth());
    pFrame->OnLayout();
  }
  // Frame 0 is drawn although the mouse is still on the arrow; the hover frame returns with the
  // next enter event.
  DrawArrow(0);
}

int CSplitterBar::OnEvent(ENGINE_EVENT* pEvent) {
  switch (pEvent->nEvent) {
    case SPLITTER_ARROW_ENTER:
      if (m_pArrow == nullptr) break;
      DrawArrow(1);
      PlaySoundFile("SndTouchButton", 1, nullptr);
      return 1;
    case SPLITTER_ARROW_LEAVE:
      if (m_pArrow == nullptr) break;
      DrawArrow(0);
      return 1;
    case SPLITTER_ARROW_DOWN:
      if (m_pArrow == nullptr) break;
      Toggle();
      return 1;
    default:
      break;
  }
  return CCompositeObject::OnEvent(pEvent);
}
