/*
 * Keeps a check state and shows it as the frame of a body picture. A press on the body arrives in
 * OnEvent and toggles the state; SetChecked sets it from code. Both go through ShowState, which
 * redraws and posts the listener record for the new state. Create must succeed before anything is
 * shown or posted.
 */
#include "engine/controls/CheckBox.h"

#include "engine/core/PictureObject.h"

namespace {

constexpr DWORD BODY_LINK = 0x1BC0EB;

}  // namespace

int CCheckBox::Create(const IMAGE_INFO* pImage, int nState) {
  CEngineObject* pBody = CreatePicture(pImage);
  auto* pPicture = dynamic_cast<IPictureObject*>(pBody);
  if (pPicture == nullptr) return 0;
  m_pBody = pBody;
  m_pPicture = pPicture;
  pBody->SetTopmost();
  pBody->SetInputEnabled(1);
  pBody->Invalidate();
  SetBody(pBody, BODY_LINK);
  pBody->AddEventHandler(EV_LBUTTON_DOWN, GetId(), EV_LBUTTON_DOWN, nullptr, 0);
  // The initial state is shown without ShowState, so no listener is told of it.
  m_nState = nState;
  m_pPicture->SetFrame(nState);
  return nState;
}

void CCheckBox::ShowState(int nFrame, const ENGINE_EVENT& record) {
  m_pPicture->SetFrame(nFrame);
  m_pBody->Invalidate();
  // A record with no target or no event number counts as unset and posts nothing.
  if (record.nTargetId != 0 && record.nEvent != 0) {
    ENGINE_EVENT ev = record;
    PostEvent(&ev);
  }
}

void CCheckBox::SetChecked(int nState) {
  // Any nonzero state shows frame 1, but the value itself is kept. The record is posted even when
  // the state did not change.
  m_nState = nState;
  if (m_pPicture == nullptr) return;
  if (nState != 0) {
    ShowState(1, m_checked);
  } else {
    ShowState(0, m_unchecked);
  }
}

void CCheckBox::SetCheckedListener(const ENGINE_EVENT* pListener) {
  if (pListener != nullptr) m_checked = *pListener;
}

void CCheckBox::SetUncheckedListener(const ENGINE_EVENT* pListener) {
  if (pListener != nullptr) m_unchecked = *pListener;
}

void CCheckBox::Toggle() {
  if (m_pPicture == nullptr) return;
  // Only 0 and 1 swap; with a state such as 2 a press changes nothing and posts nothing.
  if (m_nState == 1) {
    m_nState = 0;
    ShowState(0, m_unchecked);
  } else if (m_nState == 0) {
    m_nState = 1;
    ShowState(1, m_checked);
  }
}

int CCheckBox::OnEvent(ENGINE_EVENT* pEvent) {
  if (pEvent->nEvent == EV_LBUTTON_DOWN) {
    Toggle();
    return 1;
  }
  return CCompositeObject::OnEvent(pEvent);
}
