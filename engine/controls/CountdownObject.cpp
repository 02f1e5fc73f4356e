/*
 * Runs a box whose buttons, drags and timer all arrive as events in OnEvent. Create has to come
 * first: it builds the boards, keeps copies of the caller's records and starts the first tick, and
 * each tick then schedules the next. Button presses and the final tick meet in Answer, which posts
 * one record and calls Close; m_bClosing, set there, turns later ones away.
 */
#include "engine/controls/CountdownObject.h"

#include "engine/controls/BoardObject.h"
#include "engine/controls/TextButton.h"

#include <algorithm>
#include <string>

namespace {

constexpr DWORD BODY_LINK = 0x1BC0EB;
constexpr DWORD PART_LINK = 0x1BC0AB;
constexpr DWORD VALUE_ON_BUTTON_LINK = 0x180A2;
constexpr DWORD TICK_MS = 1000;
constexpr int VALUE_WIDTH = 40;
constexpr int VALUE_HEIGHT = 20;
constexpr int VALUE_GAP = 5;

}  // namespace

CTextButton* CCountdownObject::MakeButton(const char* pszCaption, int nEvent) {
  auto* pButton = new CTextButton();
  RegisterObject(pButton);
  // The button reports to this box and not to the owner, so a press passes the m_bClosing check
  // before the owner's record is posted.
  const ENGINE_EVENT listener(GetId(), nEvent, nullptr, 0);
  pButton->Create(pszCaption, 80, 30, 18, static_cast<COLORREF>(GetIntProperty(PROP_COUNTDOWN_BUTTON_BACK)), 0x000000,
                  &listener);
  pButton->SetZ(GetZ() + 0.001);
  AddChild(pButton, PART_LINK);
  return pButton;
}

CBoardObject* CCountdownObject::Create(int nWidth, int nHeight, const ENGINE_EVENT* pFirst,
                                       const ENGINE_EVENT* pSecond, int nSeconds) {
  m_pBoard = dynamic_cast<CBoardObject*>(CreateBoard(nWidth, nHeight, BOARD_KEY));
  if (m_pBoard == nullptr) return nullptr;
  SetBody(m_pBoard, BODY_LINK);
  if (pFirst != nullptr) {
    m_pFirst = MakeButton("确定", EV_COUNTDOWN_BUTTON1);
    m_first = *pFirst;
  }
  if (pSecond != nullptr) {
    m_pSecond = MakeButton("取消", EV_COUNTDOWN_BUTTON2);
    m_second = *pSecond;
  }
  m_pBoard->AddEventHandler(EV_DRAG, GetId(), EV_MOVE_TO, nullptr, 0);
  m_pBoard->SetInputEnabled(1);
  // With zero or fewer seconds no tick is started, so only a button can answer.
  if (nSeconds > 0) {
    m_nSeconds = std::min(nSeconds, COUNTDOWN_MAX_SECONDS);
    m_pValue = dynamic_cast<CBoardObject*>(CreateBoard(VALUE_WIDTH, VALUE_HEIGHT, BOARD_KEY));
    if (m_pValue != nullptr) {
      m_pValue->SetZ(GetZ() + 0.002);
      m_pValue->Show();
      m_pValue->Invalidate();
      if (m_pFirst != nullptr) {
        // Positions are centres: a button 80 wide at x 100 puts the counter at 100 + 40 + 5 + 20 =
        // 165.
        const double x = m_pFirst->GetX() + m_pFirst->GetBoard()->GetBoardWidth() / 2 + VALUE_GAP + VALUE_WIDTH / 2;
        m_pValue->MoveTo(x, m_pFirst->GetY());
        m_pFirst->AddChild(m_pValue, VALUE_ON_BUTTON_LINK);
      }
      AddChild(m_pValue, PART_LINK);
      DrawValue();
    }
    StartTick();
  }
  SetTopmost();
  BringToFront();
  Invalidate();
  return m_pBoard;
}

void CCountdownObject::StartTick() {
  const ENGINE_EVENT tick(GetId(), EV_COUNTDOWN_TICK, nullptr, 0);
  // The id is kept so that Close can cancel the pending tick.
  m_qwTick = DelayAction(TICK_MS, &tick);
}

void CCountdownObject::DrawValue() {
  if (m_pValue == nullptr) return;
  m_pValue->SetFont(20, 400, "宋体");
  m_pValue->SetTextColor(0xffffff, 1.0);
  m_pValue->Clear();
  m_pValue->DrawText(0, 0, std::to_string(m_nSeconds).c_str());
  m_pValue->Invalidate();
}

void CCountdownObject::Close() {
  if (m_bClosing) return;
  m_bClosing = true;
  // A tick during the fade would answer a second time.
  CancelAction(m_qwTick);
  m_qwTick = 0;
  // The deletion sits in the group after the fade, so the box stays alive until it has faded.
  BeginGroup();
  FadeStepTo(this, -0.1, 0.0, 0, nullptr);
  NextGroup();
  DeleteLater(this, nullptr);
  EndGroup();
}

void CCountdownObject::Answer(const ENGINE_EVENT& record) {
  // PostEvent takes a non-const pointer, so a copy is posted.
  ENGINE_EVENT ev = record;
  PostEvent(&ev);
  Close();
}

int CCountdownObject::OnEvent(ENGINE_EVENT* pEvent) {
  switch (pEvent->nEvent) {
    case EV_COUNTDOWN_BUTTON1:
      if (!m_bClosing) Answer(m_first);
      return 1;
    case EV_COUNTDOWN_BUTTON2:
      if (!m_bClosing) Answer(m_second);
      return 1;
    case EV_DRAG: {
      const auto* pState = reinterpret_cast<const INPUT_STATE*>(pEvent->nParam);
      if (pState != nullptr) MoveBy(pState->nDX, pState->nDY);
      Invalidate();
      return 1;
    }
    case EV_COUNTDOWN_TICK:
      if (m_bClosing) return 1;
      // Started with 2, the ticks show 1, then 0, and the third one answers, three seconds after
      // Create.
      if (m_nSeconds <= 0) {
        Answer(m_second);
        return 1;
      }
      --m_nSeconds;
      DrawValue();
      StartTick();
      return 1;
    default:
      return CCompositeObject::OnEvent(pEvent);
  }
}
