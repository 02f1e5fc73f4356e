// The scene API's cursor and input calls, forwarded to the input module.
#include "engine/core/EngineFile.h"
#include "engine/core/InputModule.h"
#include "engine/core/SceneObject.h"
#include "engine/render/CursorFile.h"
#include "platform/CursorImage.h"

#include <vector>

namespace {

// A still or animated cursor of a cursor file; 0 when it cannot be read.
HCURSOR LoadCursorFromFile(const char* pszPath) {
  if (!pszPath) return 0;
  size_t nLength = 0;
  const std::unique_ptr<BYTE[]> pData = LoadFileData(pszPath, &nLength);
  std::vector<CURSOR_FRAME> frames;
  if (!pData || !DecodeCursorFile(pData.get(), nLength, &frames)) return 0;
  if (frames.size() == 1 && frames[0].dwMs == 0) return CreateCursorFromImage(frames[0].image);
  return CreateAnimatedCursor(frames);
}

}  // namespace

void CSceneObject::AddInputHandler(int nEvent, const ENGINE_EVENT* pEvent) {
  if (InputModule* pInput = GetInputModule()) pInput->AddListenerHandler(nEvent, pEvent);
}

void CSceneObject::RemoveInputHandler(int nEvent) {
  if (InputModule* pInput = GetInputModule()) pInput->RemoveListenerHandler(nEvent);
}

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

BOOL CSceneObject::SetCursorFromFile(const char* pszPath) {
  InputModule* pInput = GetInputModule();
  if (!pInput) return FALSE;
  const HCURSOR hCursor = LoadCursorFromFile(pszPath);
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

INPUT_STATE* CSceneObject::GetInputState(INPUT_STATE* pOut) {
  if (!pOut) return pOut;
  InputModule* pInput = GetInputModule();
  if (!pInput) {
    *pOut = INPUT_STATE{};
    return pOut;
  }
  return pInput->CopyInputState(pOut);
}
