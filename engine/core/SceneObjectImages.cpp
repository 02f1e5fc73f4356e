// The scene API's screen and image calls, on the paint module.
#include "engine/core/EngineLog.h"
#include "engine/core/GameCore.h"
#include "engine/core/IPaintModule.h"
#include "engine/core/IResourceModule.h"
#include "engine/core/SceneObject.h"

#include <cstring>

// Looks the module up anew on each call. Null without a core, or when the module under that id is
// not a paint module, so callers test the result.
IPaintModule* CSceneObject::GetPaintModule() {
  return m_pCore ? dynamic_cast<IPaintModule*>(m_pCore->GetModule(MODULE_ID_PAINT)) : nullptr;
}

int CSceneObject::GetScreenWidth() {
  IPaintModule* pPaint = GetPaintModule();
  return pPaint ? pPaint->GetScreenWidth() : 0;
}

int CSceneObject::GetScreenHeight() {
  IPaintModule* pPaint = GetPaintModule();
  return pPaint ? pPaint->GetScreenHeight() : 0;
}

// Without a paint module or a name the lookup is skipped and an empty info is used, which is
// logged like a missing image. The log is written even when pOut is null.
IMAGE_INFO* CSceneObject::GetImageInfo(IMAGE_INFO* pOut, const char* pszName, int nFrame) {
  IPaintModule* pPaint = GetPaintModule();
  const IMAGE_INFO info = pPaint && pszName ? pPaint->GetImageInfo(pszName, nFrame) : IMAGE_INFO{};
  if (!info.pImage) WriteRunLog("res \"%s\" does not exists!", pszName ? pszName : "");
  if (pOut) *pOut = info;
  return pOut;
}

void CSceneObject::UnloadImage(const char* pszName, int bReleaseResource) {
  IPaintModule* pPaint = GetPaintModule();
  if (!pPaint || !pszName) return;
  if (bReleaseResource) {
    // The resource key comes from the image's info, so it is read before the image is unloaded.
    const IMAGE_INFO info = pPaint->GetImageInfo(pszName, 0);
    IResourceModule* pResources = GetResourceModule();
    if (info.pImage && pResources) pResources->RemoveEntry(info.keyName);
  }
  pPaint->UnloadImage(pszName);
}

int CSceneObject::SaveImageAsPps(const char* pszName, const char* pszPath) {
  // The longest path let through is MAX_PATH - 1 characters, which leaves room for the terminating
  // zero.
  if (!pszPath || std::strlen(pszPath) >= static_cast<size_t>(MAX_PATH)) return 0;
  IMAGE_INFO info{};
  GetImageInfo(&info, pszName, 0);
  IPaintModule* pPaint = GetPaintModule();
  if (!info.pImage || !pPaint) return 0;
  return pPaint->SaveImageAsPps(*info.pImage, pszPath) ? 1 : 0;
}

void CSceneObject::DrawPixels(const IMAGE_INFO* pInfo, int x, int y, int nWidth, int nHeight, double dAngle) {
  IPaintModule* pPaint = GetPaintModule();
  if (!pPaint) return;
  // Each size below 1 is replaced on its own: 0 by 50 draws the screen's width and a height of 50.
  if (nWidth < 1) nWidth = pPaint->GetScreenWidth();
  if (nHeight < 1) nHeight = pPaint->GetScreenHeight();
  pPaint->DrawPixels(pInfo, x, y, nWidth, nHeight, dAngle);
}

void CSceneObject::ClearScreen(COLORREF dwColour) {
  if (IPaintModule* pPaint = GetPaintModule()) pPaint->ClearSurface(dwColour);
}
