// The scene API's cursor and input calls, forwarded to the input module.
#include "engine/core/IPaintModule.h"
#include "engine/core/InputModule.h"
#include "engine/core/SceneObject.h"

// Without an input module the handler is dropped, not kept for later, so the module has to exist
// before handlers are added.
void CSceneObject::AddInputHandler(int nEvent, const ENGINE_EVENT* pEvent) {
  if (InputModule* pInput = GetInputModule()) pInput->AddListenerHandler(nEvent, pEvent);
}

void CSceneObject::RemoveInputHandler(int nEvent) {
  if (InputModule* pInput = GetInputModule()) pInput->RemoveListenerHandler(nEvent);
}

// Answers the module's own result, or 0 when there is no input module.
int CSceneObject::SetInputListener(int nId) {
  InputModule* pInput = GetInputModule();
  return pInput ? pInput->SetInputListener(nId) : 0;
}

void CSceneObject::SetModalObject(int nId) {
  if (InputModule* pInput = GetInputModule()) pInput->SetModalObject(nId);
}

void CSceneObject::RefreshHover() {
  if (InputModule* pInput = GetInputModule()) pInput->RefreshHover();
}

void CSceneObject::SetCursor(HCURSOR hCursor) {
  if (InputModule* pInput = GetInputModule()) pInput->SetCursor(hCursor);
}

// The paint module reads the file and the input module takes the cursor, so both must be present
// before the file is touched.
BOOL CSceneObject::SetCursorFromFile(const char* pszPath) {
  InputModule* pInput = GetInputModule();
  IPaintModule* pPaint = GetPaintModule();
  if (!pInput || !pPaint || !pszPath) return FALSE;
  const HCURSOR hCursor = pPaint->LoadCursorFile(pszPath);
  // A file that does not load leaves the cursor as it is.
  if (hCursor == 0) return FALSE;
  pInput->SetCursor(hCursor);
  return TRUE;
}

void CSceneObject::ShowCursor(BOOL bShow) {
  if (InputModule* pInput = GetInputModule()) pInput->ShowCursor(bShow);
}

int CSceneObject::SetKeyFocus(int nId) {
  InputModule* pInput = GetInputModule();
  return pInput ? pInput->SetKeyFocus(nId) : 0;
}

// Answers pOut itself when it is null; without an input module the state is cleared, so the caller
// does not read leftover values.
INPUT_STATE* CSceneObject::GetInputState(INPUT_STATE* pOut) {
  if (!pOut) return pOut;
  InputModule* pInput = GetInputModule();
  if (!pInput) {
    *pOut = INPUT_STATE{};
    return pOut;
  }
  return pInput->CopyInputState(pOut);
}
