/*
 * Asks the scene's cursor object or the system for a pointer shape, and tests the pointer against
 * an object after shifting it from view to scene coordinates.
 */
#include "engine/controls/ControlCursor.h"

#include "engine/core/InputState.h"
#include "engine/core/SceneObject.h"
#include "platform/WinMessages.h"
#include "platform/WindowInput.h"

namespace {

void ShowCursor(CSceneObject* pObject, int nEvent, UINT nSystemCursor) {
  if (CEngineObject* pCursor = pObject->FindObject("object_cursor")) {
    ENGINE_EVENT ev(pCursor->GetId(), nEvent, nullptr, 0);
    pObject->SendEvent(&ev);
    return;
  }
  pObject->SetCursor(LoadCursor(nullptr, nSystemCursor));
}

}  // namespace

void ShowControlHandCursor(CSceneObject* pObject) { ShowCursor(pObject, EV_CURSOR_HAND, IDC_HAND); }
void ShowControlArrowCursor(CSceneObject* pObject) { ShowCursor(pObject, EV_CURSOR_ARROW, IDC_ARROW); }

bool ControlHitsPointer(CSceneObject* pObject, const INPUT_STATE& state) {
  // With the view's left edge at 300, a pointer at view x 20 is tested at scene x 320.
  RECT rcView{};
  pObject->GetViewRect(&rcView);
  return pObject->HitTest(state.nX + rcView.left, state.nY + rcView.top) != 0;
}
