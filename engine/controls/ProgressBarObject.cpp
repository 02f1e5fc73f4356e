/*
 * Builds a progress bar from a background picture, a board that holds the filled part and an
 * optional thumb, and keeps them in step with m_dPosition. Code, animation and user change that
 * one field by different ways, and UpdateThumb then redraws from it. An animation is a chain of
 * delayed events: Setup starts it, and a PROGRESS_STEP handled in OnEvent moves the position and
 * schedules the next. Create has to succeed first, because the other parts are placed relative to
 * the bar board.
 */
#include "engine/controls/ProgressBarObject.h"

#include "engine/controls/BoardObject.h"
#include "engine/core/InputState.h"
#include "engine/core/PictureObject.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr DWORD BODY_LINK = 0x1BC0EB;
constexpr double DEFAULT_STEP = 0.01;
// Engine int property: the default font size of board text.
constexpr int PROP_DEFAULT_FONT_SIZE = 5;

}  // namespace

void CProgressBarObject::Create(IMAGE_INFO background, IMAGE_INFO bar, double dPosition) {
  m_pBackground = CreatePicture(&background);
  if (m_pBackground == nullptr) return;
  SetBody(m_pBackground, BODY_LINK);
  m_barImage = bar;
  m_pBar = dynamic_cast<CBoardObject*>(CreateBoard(bar.nSrcWidth, bar.nSrcHeight, BOARD_KEY));
  if (m_pBar == nullptr) return;
  m_pBar->MoveTo(m_pBackground->GetX(), m_pBackground->GetY());
  m_pBar->SetZ(m_pBackground->GetZAbove());
  m_pBackground->AddChild(m_pBar, BODY_LINK);
  SetPos(dPosition);
}

void CProgressBarObject::SetThumbImage(IMAGE_INFO thumb, int nListenerId) {
  if (m_pBar == nullptr) return;
  // An existing thumb only changes its image, so the drag handlers attached to it stay.
  if (auto* pPicture = dynamic_cast<IPictureObject*>(m_pThumb)) {
    pPicture->SetImage(&thumb, 1);
  } else {
    m_pThumb = CreatePicture(&thumb);
    if (m_pThumb == nullptr) return;
  }
  m_pThumb->SetZ(m_pBar->GetZ() + 0.01);
  // The thumb's frames are started here only if the bar is shown; otherwise Show starts them.
  if (m_pBar->IsShown()) {
    m_pThumb->Show();
    PlayFrames(m_pThumb, 0, -1, 0, 0, nullptr);
  }
  m_pThumb->Invalidate();
  m_pBackground->AddChild(m_pThumb, BODY_LINK);
  m_nListenerId = nListenerId;
  UpdateThumb();
}

void CProgressBarObject::SetPos(double dPosition) {
  if (m_bDragging) return;
  m_dPosition = std::min(dPosition, 1.0);
  UpdateThumb();
  m_done = ENGINE_EVENT();
}

void CProgressBarObject::Setup(double dTarget, double dStep, int nInterval, const ENGINE_EVENT* pDone) {
  m_done = pDone != nullptr ? *pDone : ENGINE_EVENT();
  m_dStep = std::fabs(dStep);
  if (m_dStep == 0) m_dStep = DEFAULT_STEP;
  m_dTarget = dTarget;
  m_nInterval = nInterval;
  // A step still waiting from an earlier Setup carries a smaller number, for instance 5 against
  // 105 now, and is dropped in OnEvent.
  m_qwGeneration += 100;
  StartStep();
}

void CProgressBarObject::StartStep() {
  // The low 32 bits of the generation travel as the pointer parameter.
  ENGINE_EVENT step(GetId(), PROGRESS_STEP,
                    reinterpret_cast<void*>(static_cast<uintptr_t>(m_qwGeneration & 0xffffffffu)), 0);
  WaitAction(static_cast<DWORD>(std::max(m_nInterval, 0)), &step);
}

void CProgressBarObject::UpdateThumb() {
  if (m_pBar == nullptr) return;
  // SetPos caps only the upper end, so a negative position becomes 0 here.
  m_dPosition = std::clamp(m_dPosition, 0.0, 1.0);
  m_pBar->Clear();
  const int w = static_cast<int>(m_barImage.nSrcWidth * m_dPosition);
  if (w > 0) {
    IMAGE_INFO filled = m_barImage;
    // Source and target get the same width, so the image is cut and not squeezed: a 200 pixel bar
    // at 0.25 draws 50 of them.
    filled.nSrcWidth = w;
    m_pBar->DrawImage(&filled, 0, 0, w, m_pBar->GetBoardHeight(), 0, 0, 1.0);
  }
  m_pBar->Invalidate();
  if (m_pThumb != nullptr) {
    m_pThumb->MoveTo(m_pBar->GetLeft() + w, m_pBar->GetY());
    m_pThumb->Invalidate();
  }
}

void CProgressBarObject::EnableDrag(int bEnable) {
  // A thumb is made only when a bar exists, so past this test the bar and background pointers are
  // set.
  if (m_pThumb == nullptr) return;
  if (bEnable) {
    m_pThumb->AddEventHandler(EV_DRAG, GetId(), PROGRESS_DRAG, nullptr, 0);
    m_pThumb->AddEventHandler(EV_LCLICK, GetId(), PROGRESS_DRAG_END, nullptr, 0);
    m_pBar->AddEventHandler(EV_LBUTTON_DOWN, GetId(), PROGRESS_PRESS, nullptr, 0);
    m_pBackground->AddEventHandler(EV_LBUTTON_DOWN, GetId(), PROGRESS_PRESS, nullptr, 0);
  } else {
    m_pThumb->RemoveHandlers(EV_DRAG);
    m_pThumb->RemoveHandlers(EV_LCLICK);
    m_pBar->RemoveHandlers(EV_LBUTTON_DOWN);
    m_pBackground->RemoveHandlers(EV_LBUTTON_DOWN);
  }
}

CBoardObject* CProgressBarObject::CreateTextBoard() {
  if (m_pBar == nullptr) return nullptr;
  auto* pBoard = dynamic_cast<CBoardObject*>(CreateBoard(m_pBar->GetBoardWidth(), m_pBar->GetBoardHeight(), BOARD_KEY));
  if (pBoard == nullptr) return nullptr;
  pBoard->SetSize(m_pBar->GetWidth(), m_pBar->GetHeight());
  pBoard->SetZ(m_pBar->GetZAbove());
  pBoard->MoveTo(m_pBar->GetX(), m_pBar->GetY());
  // The font takes the smaller of two thirds of the board's height and the default size. With a
  // default of 12, a height of 30 gives 12 and a height of 15 gives 10; a default of 0 or less
  // leaves the fitted size.
  const int nFitted = static_cast<int>(2 * pBoard->GetHeight() / 3);
  int nSize = GetIntProperty(PROP_DEFAULT_FONT_SIZE);
  if (nSize <= 0 || nFitted < nSize) nSize = nFitted;
  pBoard->SetFont(nSize, 400, "宋体");
  if (m_pBar->IsShown()) pBoard->Show();
  m_pBar->AddChild(pBoard, BODY_LINK);
  return pBoard;
}

CBoardObject* CProgressBarObject::GetTextBoard() {
  if (m_pText == nullptr) m_pText = CreateTextBoard();
  return m_pText;
}

void CProgressBarObject::SetBarText(const char* pszText, COLORREF crColour, int nSize) {
  CBoardObject* pBoard = GetTextBoard();
  if (pBoard == nullptr || pszText == nullptr) return;
  const TEXT_STYLE font = pBoard->GetFontBlock();
  if (nSize != 0) pBoard->SetFont(nSize, 400, "宋体");
  pBoard->SetTextColor(crColour, 1.0);
  pBoard->Clear();
  pBoard->DrawTextCentered(pBoard->GetBoardWidth() / 2, pBoard->GetBoardHeight() / 2, pszText);
  pBoard->SetFont(font.nSize, font.nWeight, font.szFace);
  pBoard->Invalidate();
}

void CProgressBarObject::Show() {
  CCompositeObject::Show();
  if (m_pThumb != nullptr) PlayFrames(m_pThumb, 0, -1, 0, 0, nullptr);
}

void CProgressBarObject::Hide() {
  CCompositeObject::Hide();
  if (m_pThumb != nullptr) CancelObjectActions(m_pThumb->GetId());
}

void CProgressBarObject::SendToListener(int nEvent, void* pParam) {
  ENGINE_EVENT ev(m_nListenerId, nEvent, pParam, 0);
  SendEvent(&ev);
}

// Needs a bar, which the callers test. With its left edge at 100 and a width of 200, x 150 gives
// 0.25 and x 350 is held at 300, which gives 1.
void CProgressBarObject::SeekTo(double x) {
  const double dLeft = m_pBar->GetLeft();
  const double dWidth = m_pBar->GetWidth();
  x = std::clamp(x, dLeft, m_pBar->GetRight());
  m_dPosition = dWidth > 0 ? (x - dLeft) / dWidth : 0.0;
  UpdateThumb();
}

int CProgressBarObject::OnEvent(ENGINE_EVENT* pEvent) {
  const auto* pState = reinterpret_cast<const INPUT_STATE*>(pEvent->nParam);
  switch (pEvent->nEvent) {
    case PROGRESS_DRAG: {
      if (pState == nullptr || m_pThumb == nullptr || m_pBar == nullptr) return 1;
      m_bDragging = 1;
      SeekTo(m_pThumb->GetX() + pState->nDX);
      // Three doubles in the order of SCROLL_MODEL: the thumb's offset from the bar's left edge, a
      // page of 0 and the bar's width. SeekTo has already moved the thumb, so the offset is the
      // new one.
      double model[3] = {m_pThumb->GetX() - m_pBar->GetLeft(), 0.0, m_pBar->GetWidth()};
      SendToListener(EV_SCROLL_POS, model);
      return 1;
    }
    case PROGRESS_STEP: {
      // An older animation's step: its generation has been superseded.
      const auto nCarried = reinterpret_cast<uintptr_t>(pEvent->pParam);
      if ((m_qwGeneration >> 32) != 0 || nCarried != (m_qwGeneration & 0xffffffffu)) return 1;
      // From 0 to 0.25 by 0.1 the bar shows 0.1, 0.2 and then 0.25, since a remainder below one
      // step is closed at once.
      if (std::fabs(m_dPosition - m_dTarget) >= m_dStep) {
        m_dPosition += m_dPosition >= m_dTarget ? -m_dStep : m_dStep;
        UpdateThumb();
        ++m_qwGeneration;
        StartStep();
        return 1;
      }
      m_dPosition = m_dTarget;
      UpdateThumb();
      // Cleared before sending, so that a handler which calls Setup keeps its own new record.
      ENGINE_EVENT done = m_done;
      m_done = ENGINE_EVENT();
      SendEvent(&done);
      return 1;
    }
    case PROGRESS_DRAG_END: {
      // Must come before the notice, because SetPos does nothing for the listener while dragging
      // is on.
      m_bDragging = 0;
      double dPosition = m_dPosition;
      SendToListener(EV_PROGRESS_SEEK, &dPosition);
      return 1;
    }
    case PROGRESS_PRESS: {
      if (pState == nullptr || m_pBar == nullptr) return 1;
      RECT rcView{};
      GetViewRect(&rcView);
      SeekTo(pState->nX + rcView.left);
      double dPosition = m_dPosition;
      SendToListener(EV_PROGRESS_SEEK, &dPosition);
      return 1;
    }
    default:
      return CCompositeObject::OnEvent(pEvent);
  }
}
