// The scene API's cursor and input calls, forwarded to the input module.
#include "engine/core/EngineFile.h"
#include "engine/core/InputModule.h"
#include "engine/core/SceneObject.h"
#include "engine/render/ImageDecoderIco.h"
#include "platform/CursorImage.h"

#include <cstring>

namespace {

// Cursor files are small; anything larger is not one.
constexpr size_t CURSOR_FILE_MAX_BYTES = 1024 * 1024;
constexpr WORD CURSOR_FILE_TYPE = 2;

// A cursor of a .cur file (its first image, as the icon decoder reads it,
// with the hot spot of its directory entry); 0 when it cannot be read.
HCURSOR LoadCursorFromFile(const char* pszPath) {
  if (!pszPath) return 0;
  size_t nLength = 0;
  const std::unique_ptr<BYTE[]> pData = LoadFileData(pszPath, &nLength);
  if (!pData || nLength < sizeof(ICON_DIR) + sizeof(ICON_DIR_ENTRY) || nLength > CURSOR_FILE_MAX_BYTES) return 0;
  ICON_DIR dir;
  std::memcpy(&dir, pData.get(), sizeof dir);
  if (dir.wType != CURSOR_FILE_TYPE) return 0;
  ICON_DIR_ENTRY entry;
  std::memcpy(&entry, pData.get() + sizeof dir, sizeof entry);
  IMAGE_DATA image{};
  if (!DecodeIco(pData.get(), nLength, &image)) return 0;
  CURSOR_IMAGE cursor;
  cursor.nWidth = image.wWidth;
  cursor.nHeight = image.wHeight;
  // In a cursor's entry the icon's planes and bit count are the hot spot.
  cursor.nHotX = entry.wPlanes;
  cursor.nHotY = entry.wBitCount;
  const size_t nPixels = size_t(image.wWidth) * image.wHeight;
  // A PNG with a palette stays indexed: a cursor needs 32-bit pixels.
  if (!image.pPalette && image.pPixels && image.dwPixelBytes == nPixels * 4) {
    cursor.pixels.resize(nPixels);
    std::memcpy(cursor.pixels.data(), image.pPixels, nPixels * 4);
  }
  FreeImageData(&image);
  return cursor.pixels.empty() ? 0 : CreateCursorFromImage(cursor);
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
