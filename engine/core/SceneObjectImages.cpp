// The scene API's screen and image calls, on the paint module.
#include "engine/core/EngineLog.h"
#include "engine/core/GameCore.h"
#include "engine/core/SceneObject.h"
#include "engine/render/PaintModule.h"
#include "engine/render/PpsCodec.h"
#include "engine/render/ResourceModule.h"

#include <cstring>

PaintModule* CSceneObject::GetPaintModule() {
  return m_pCore ? dynamic_cast<PaintModule*>(m_pCore->GetModule(MODULE_ID_PAINT)) : nullptr;
}

int CSceneObject::GetScreenWidth() {
  PaintModule* pPaint = GetPaintModule();
  return pPaint ? pPaint->GetScreenWidth() : 0;
}

int CSceneObject::GetScreenHeight() {
  PaintModule* pPaint = GetPaintModule();
  return pPaint ? pPaint->GetScreenHeight() : 0;
}

IMAGE_INFO* CSceneObject::GetImageInfo(IMAGE_INFO* pOut, const char* pszName, int nFrame) {
  PaintModule* pPaint = GetPaintModule();
  const IMAGE_INFO info = pPaint && pszName ? pPaint->GetImageInfo(pszName, nFrame) : IMAGE_INFO{};
  if (!info.pImage) WriteRunLog("res \"%s\" does not exists!", pszName ? pszName : "");
  if (pOut) *pOut = info;
  return pOut;
}

void CSceneObject::UnloadImage(const char* pszName, int bReleaseResource) {
  PaintModule* pPaint = GetPaintModule();
  if (!pPaint || !pszName) return;
  if (bReleaseResource) {
    const IMAGE_INFO info = pPaint->GetImageInfo(pszName, 0);
    ResourceModule* pResources = GetResourceModule();
    if (info.pImage && pResources) pResources->RemoveEntry(info.keyName);
  }
  pPaint->UnloadImage(pszName);
}

int CSceneObject::SaveImageAsPps(const char* pszName, const char* pszPath) {
  if (!pszPath || std::strlen(pszPath) >= static_cast<size_t>(MAX_PATH)) return 0;
  IMAGE_INFO info{};
  GetImageInfo(&info, pszName, 0);
  if (!info.pImage) return 0;
  // The option block is written as the palette of a 32-entry palette image.
  const BYTE options[32] = {};
  const std::vector<BYTE> bytes = PpsEncode(*info.pImage, options, PPS_METHOD_BEST);
  if (bytes.empty()) return 0;
  return PpsSaveFile(bytes.data(), bytes.size(), pszPath) ? 1 : 0;
}

void CSceneObject::DrawPixels(const IMAGE_INFO* pInfo, int x, int y, int nWidth, int nHeight, double dAngle) {
  PaintModule* pPaint = GetPaintModule();
  if (!pPaint) return;
  if (nWidth < 1) nWidth = pPaint->GetScreenWidth();
  if (nHeight < 1) nHeight = pPaint->GetScreenHeight();
  pPaint->DrawPixels(pInfo, x, y, nWidth, nHeight, dAngle);
}

void CSceneObject::ClearScreen(COLORREF dwColour) {
  if (PaintModule* pPaint = GetPaintModule()) pPaint->ClearSurface(dwColour);
}
