/*
 * Builds a framed panel of engine controls, lays them out, and turns their events into changes of
 * one progress bar. Build creates and registers the controls, with the panel's own id as their
 * listener, so their events come back to OnEvent. The controls are scene objects of their own, so
 * Place moves the frame first and then puts each control at its client position converted to scene
 * coordinates. m_dTarget is the state the event handlers share: it holds where the bar is heading,
 * which may be ahead of what is drawn.
 */
#include "tools/enginecheck/CheckPanel.h"

#include "engine/controls/BoardObject.h"
#include "engine/controls/ButtonObject.h"
#include "engine/controls/CheckBox.h"
#include "engine/controls/FramePanelObject.h"
#include "engine/controls/ProgressBarObject.h"
#include "engine/controls/SliderObject.h"
#include "tools/enginecheck/CheckSkin.h"

#include <algorithm>

namespace {

// The slider's scroll model: positions 0 to 100 of the bar.
constexpr double SLIDER_PAGE = 10;
// The total includes one page, so the furthest position is 110 - 10 = 100; the EV_SCROLL_POS
// handler divides by that same difference.
constexpr double SLIDER_TOTAL = 110;
constexpr double SLIDER_STEP = 10;
constexpr int SLIDER_TRACK_WIDTH = 150;
constexpr int SLIDER_TRACK_HEIGHT = 14;
// The bar's animation: a twentieth every 30 ms.
constexpr double PROGRESS_STEP_SIZE = 0.05;
constexpr int PROGRESS_STEP_MS = 30;
constexpr int MESSAGE_BOX_SECONDS = 9;

}  // namespace

// The info starts zeroed, so callers can test pImage to learn whether the skin has the image.
IMAGE_INFO CCheckPanel::Image(const char* pszName, int nFrame) {
  IMAGE_INFO info{};
  GetImageInfo(&info, pszName, nFrame);
  return info;
}

// Returns null before making any object when the image is missing. The listener carries the
// panel's id and nEvent, so a press reaches OnEvent under that code.
CButtonObject* CCheckPanel::MakeButton(const char* pszImage, int nEvent) {
  const IMAGE_INFO image = Image(pszImage, 0);
  if (image.pImage == nullptr) return nullptr;
  auto* pButton = new CButtonObject();
  RegisterObject(pButton);
  const ENGINE_EVENT listener(GetId(), nEvent, nullptr, 0);
  pButton->Create(&image, &listener, 0, 0);
  pButton->Show();
  return pButton;
}

// The eight images fetched here are tested before the first object is made; the two button images
// are tested by MakeButton.
BOOL CCheckPanel::Build() {
  const IMAGE_INFO skin = Image(CHECK_IMAGE_PANEL, 0);
  const IMAGE_INFO centre = Image(CHECK_IMAGE_PANEL, 1);
  const IMAGE_INFO box = Image(CHECK_IMAGE_CHECK_BOX, 0);
  const IMAGE_INFO progressBack = Image(CHECK_IMAGE_PROGRESS, 0);
  const IMAGE_INFO progressBar = Image(CHECK_IMAGE_PROGRESS, 1);
  const IMAGE_INFO thumb = Image(CHECK_IMAGE_SLIDER_THUMB, 0);
  const IMAGE_INFO left = Image(CHECK_IMAGE_SLIDER_LEFT, 0);
  const IMAGE_INFO right = Image(CHECK_IMAGE_SLIDER_RIGHT, 0);
  for (const IMAGE_INFO* p : {&skin, &centre, &box, &progressBack, &progressBar, &thumb, &left, &right}) {
    if (p->pImage == nullptr) return FALSE;
  }

  m_pFrame = new CFramePanelObject();
  RegisterObject(m_pFrame);
  m_pFrame->Create(&skin, &centre, CHECK_PANEL_CLIENT_WIDTH, CHECK_PANEL_CLIENT_HEIGHT);
  m_pFrame->SetCaption("控件");
  m_pFrame->Show();

  m_pCheckBox = new CCheckBox();
  RegisterObject(m_pCheckBox);
  m_pCheckBox->Create(&box, 1);
  // Each state has its own event, so OnEvent can show or hide the bar without asking the check box
  // for its state.
  const ENGINE_EVENT checked(GetId(), CHECK_PANEL_EV_CHECKED, nullptr, 0);
  const ENGINE_EVENT cleared(GetId(), CHECK_PANEL_EV_CLEARED, nullptr, 0);
  m_pCheckBox->SetCheckedListener(&checked);
  m_pCheckBox->SetUncheckedListener(&cleared);

  m_pSlider = new CSliderObject();
  RegisterObject(m_pSlider);
  m_pSlider->Create(GetId(), SLIDER_TRACK_WIDTH, SLIDER_TRACK_HEIGHT, 0, 0);
  // The track stays a plain board: the skin's track image has no slice
  // value, so stretched it would leave its middle empty.
  m_pSlider->SetThumbImage(thumb);
  m_pSlider->CreateLeftButton(left);
  m_pSlider->CreateRightButton(right);
  m_pSlider->SetRange(0, SLIDER_PAGE, SLIDER_TOTAL, SLIDER_STEP);

  m_pProgress = new CProgressBarObject();
  RegisterObject(m_pProgress);
  // Starts empty, in step with m_dTarget's initial 0.0.
  m_pProgress->Create(progressBack, progressBar, 0.0);

  m_pOk = MakeButton(CHECK_IMAGE_PANEL_OK, CHECK_PANEL_EV_OK);
  m_pCancel = MakeButton(CHECK_IMAGE_PANEL_CANCEL, CHECK_PANEL_EV_CANCEL);
  if (m_pOk == nullptr || m_pCancel == nullptr) return FALSE;

  // Over the panel, which lies in the topmost layer.
  for (CEngineObject* p : std::initializer_list<CEngineObject*>{m_pCheckBox, m_pSlider, m_pProgress}) {
    p->SetTopmost();
    p->Show();
  }
  // The label is drawn on the frame's own board, so it moves with the frame and needs no entry in
  // Place. It starts at (30, 10), right of the check box centred on (16, 16).
  if (auto* pLabels = dynamic_cast<CBoardObject*>(m_pFrame->GetClientBoard())) {
    pLabels->SetFont(12, 400, "宋体");
    pLabels->SetTextColor(0x202020, 1.0);
    pLabels->DrawText(CHECK_PANEL_CHECK_BOX.x + 14, CHECK_PANEL_CHECK_BOX.y - 6, "显示进度条");
    pLabels->Invalidate();
  }
  return TRUE;
}

// Adds the frame board's corner, the client area's offset in it and the point: a board at left 300
// with client.left 8 puts x = 16 at 324. The frame must exist already.
POINT CCheckPanel::ClientToScene(POINT pt) {
  RECT client{};
  m_pFrame->GetClientRect(&client);
  CEngineObject* pBoard = m_pFrame->GetFrameBoard();
  return POINT{static_cast<int32_t>(pBoard->GetLeft()) + client.left + pt.x,
               static_cast<int32_t>(pBoard->GetTop()) + client.top + pt.y};
}

void CCheckPanel::Place(int cx, int cy) {
  if (m_pFrame == nullptr) return;
  // The frame must move before the loop, because ClientToScene reads the frame board's current
  // position.
  m_pFrame->MoveTo(cx, cy);
  m_pFrame->Invalidate();
  const struct {
    CEngineObject* pObject;
    POINT at;
  } places[] = {{m_pCheckBox, CHECK_PANEL_CHECK_BOX},
                {m_pSlider, CHECK_PANEL_SLIDER},
                {m_pProgress, CHECK_PANEL_PROGRESS},
                {m_pOk, CHECK_PANEL_OK},
                {m_pCancel, CHECK_PANEL_CANCEL}};
  for (const auto& place : places) {
    if (place.pObject == nullptr) continue;
    const POINT pt = ClientToScene(place.at);
    place.pObject->MoveTo(pt.x, pt.y);
    place.pObject->Invalidate();
  }
  if (m_pProgress != nullptr) m_pProgress->UpdateThumb();
}

// The target is clamped and stored before the animation starts: from 0.9, a step of 0.25 gives
// 1.15 and becomes 1.0.
void CCheckPanel::MoveProgress(double dTarget) {
  m_dTarget = std::clamp(dTarget, 0.0, 1.0);
  m_pProgress->Setup(m_dTarget, PROGRESS_STEP_SIZE, PROGRESS_STEP_MS, nullptr);
}

int CCheckPanel::OnEvent(ENGINE_EVENT* pEvent) {
  switch (pEvent->nEvent) {
    // From 0.75 a press aims for 1.0; the next press empties the bar and aims for 0.25.
    case CHECK_PANEL_EV_OK:
      // Past full the bar starts again from empty.
      if (m_dTarget >= 1.0) {
        m_pProgress->SetPos(0.0);
        m_dTarget = 0.0;
      }
      // Counts from the target, not from the drawn position, so two quick presses on an empty bar
      // add up to 0.5.
      MoveProgress(m_dTarget + CHECK_PANEL_OK_STEP);
      return 1;
    case CHECK_PANEL_EV_CANCEL: {
      // The bar stays as it is until one of these two events brings the answer back to OnEvent.
      const ENGINE_EVENT ok(GetId(), CHECK_PANEL_EV_BOX_OK, nullptr, 0);
      const ENGINE_EVENT cancel(GetId(), CHECK_PANEL_EV_BOX_CANCEL, nullptr, 0);
      ShowMessageBox("引擎的信息框\n确定：清空进度条\n取消：不变", &ok, &cancel, MESSAGE_BOX_SECONDS);
      return 1;
    }
    case CHECK_PANEL_EV_BOX_OK:
      m_pProgress->SetPos(0.0);
      m_pProgress->Invalidate();
      // The target is reset with the bar, or the next press of the OK button would go on from the
      // old value.
      m_dTarget = 0.0;
      return 1;
    case CHECK_PANEL_EV_BOX_CANCEL:
      return 1;
    case CHECK_PANEL_EV_CHECKED:
      m_pProgress->Show();
      m_pProgress->Invalidate();
      return 1;
    case CHECK_PANEL_EV_CLEARED:
      m_pProgress->Hide();
      m_pProgress->Invalidate();
      return 1;
    case EV_SCROLL_POS: {
      const auto* pModel = static_cast<const SCROLL_MODEL*>(pEvent->pParam);
      // Without this test a model whose total equals its page would divide by zero below.
      if (pModel == nullptr || pModel->dTotal <= pModel->dPage) return 1;
      // Position 50 of the slider's model gives 50 / (110 - 10) = 0.5. The bar is set there at
      // once, without animation, and the next OK press counts from it.
      m_dTarget = pModel->dPosition / (pModel->dTotal - pModel->dPage);
      m_pProgress->SetPos(m_dTarget);
      m_pProgress->Invalidate();
      return 1;
    }
    default:
      return CSceneObject::OnEvent(pEvent);
  }
}
