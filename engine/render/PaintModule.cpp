#include "engine/render/PaintModule.h"

#include "engine/core/GameCore.h"
#include "engine/core/ImageRef.h"
#include "engine/render/CursorFile.h"
#include "engine/render/FileKind.h"
#include "engine/render/ImageDecoder.h"
#include "engine/render/PpsCodec.h"
#include "engine/render/ResourceModule.h"
#include "platform/Gdi.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Records per pool chunk.
constexpr uint32_t IMAGE_POOL_BLOCKS = 64;
// Updates over which the frame rate is averaged.
constexpr DWORD FPS_WINDOW = 100;
// The rate counted for an update in the same millisecond as the one before.
constexpr double FPS_SAME_MS = 999.99;

// The key of name + ".imge"; false for a name too long to be an image name.
bool MakeImageKey(const char* pszName, NAME_KEY* pKey) {
  if (!pszName) return false;
  const size_t nLength = std::strlen(pszName);
  if (nLength > PAINT_MAX_IMAGE_NAME) return false;
  std::string full(pszName, nLength);
  full += KIND_IMAGE;
  MakeNameKey(pKey, full);
  return true;
}

// n modulo the count, never negative; 0 without frames.
int WrapFrame(int n, int nCount) {
  if (nCount <= 0) return 0;
  const int r = n % nCount;
  return r < 0 ? r + nCount : r;
}

// A coordinate limited to the range of an int.
int ToInt(int64_t n) { return int(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX)); }

}  // namespace

PaintModule::PaintModule() = default;

PaintModule::~PaintModule() {
  // Release frees the images; a module that never got there must not leak
  // them (FreeImageBuffers is the implementation's, gone by now).
  for (auto& entry : m_mapImages) FreeImageData(entry.second);
}

int PaintModule::Init() {
  HWND hWnd = GetCore() ? GetCore()->GetHwnd() : 0;
  if (HDC hdc = GetDC(hWnd)) {
    m_nBitsPerPixel = GetDeviceCaps(hdc, BITSPIXEL);
    ReleaseDC(hWnd, hdc);
  }
  m_pResources = static_cast<ResourceModule*>(GetModule(MODULE_ID_RESOURCE));
  if (!m_pResources) return 0;
  m_pImagePool = std::make_unique<CMemPool>(static_cast<uint32_t>(sizeof(IMAGE_DATA)), IMAGE_POOL_BLOCKS);
  return 1;
}

int PaintModule::Release() {
  for (auto& entry : m_mapImages) FreeImageBuffers(entry.second);
  m_mapImages.clear();
  if (m_pImagePool) m_pImagePool->Reset();
  m_pImagePool.reset();
  return 1;
}

int PaintModule::Update() {
  ProcessMessages();
  const DWORD dwNow = GetLastTick();
  const DWORD dwElapsed = dwNow - m_dwPrevUpdate;
  ++m_dwUpdateCount;
  const double dSample = dwElapsed == 0 ? FPS_SAME_MS : 1000.0 / dwElapsed;
  if (m_dwUpdateCount < FPS_WINDOW) {
    m_dFpsSum += dSample;
  } else {
    m_dFpsSum = m_dFpsSum - m_dFpsSum / FPS_WINDOW + dSample;
  }
  m_dwPrevUpdate = dwNow;
  return 1;
}

int PaintModule::OnMessage(int nMsg, void* pParam1, intptr_t /*nParam2*/) {
  switch (nMsg) {
    case MM_PAINT_BATCH:
      PresentDirtyRects(static_cast<PAINT_BATCH*>(pParam1));
      break;
    case MM_FREE_IMAGE: {
      IMAGE_DATA* pImage = static_cast<IMAGE_DATA*>(pParam1);
      FreeImageBuffers(pImage);
      delete pImage;
      break;
    }
    default:
      break;
  }
  return 0;
}

double PaintModule::GetFps() {
  if (m_dwUpdateCount == 0) return 0.0;
  return m_dwUpdateCount < FPS_WINDOW ? m_dFpsSum / m_dwUpdateCount : m_dFpsSum / FPS_WINDOW;
}

IMAGE_DATA* PaintModule::LookupImage(const NAME_KEY& key) {
  const auto it = m_mapImages.find(key);
  return it == m_mapImages.end() ? nullptr : it->second;
}

IMAGE_INFO PaintModule::GetImageInfo(const char* pszName, int nFrame) {
  IMAGE_INFO info{};
  NAME_KEY key{};
  if (!MakeImageKey(pszName, &key)) return info;
  IMAGE_DATA* pImage = LookupImage(key);
  if (!pImage && LoadImage(&key)) pImage = LookupImage(key);
  if (!pImage) return info;
  info.nImageId = pImage->nImageId;
  info.pImage = pImage;
  info.nSrcWidth = pImage->wWidth;
  info.nSrcHeight = pImage->wHeight;
  info.dwMatte = 0xff00ff;
  info.nFrame = WrapFrame(nFrame, pImage->wFrameCount);
  info.keyName = key;
  return info;
}

IMAGE_DATA* PaintModule::FindImage(const char* pszFullName) {
  if (!pszFullName) return nullptr;
  NAME_KEY key{};
  MakeNameKey(&key, pszFullName);
  if (IMAGE_DATA* pImage = LookupImage(key)) return pImage;
  if (!LoadImage(&key)) return nullptr;
  return LookupImage(key);
}

int PaintModule::LoadImageByName(const char* pszFullName) {
  if (!pszFullName) return 0;
  NAME_KEY key{};
  MakeNameKey(&key, pszFullName);
  return LoadImage(&key);
}

void PaintModule::AddImageCopy(const IMAGE_INFO* pInfo, const char* pszName) {
  NAME_KEY key{};
  if (!pInfo || !pInfo->pImage || !MakeImageKey(pszName, &key)) return;
  IMAGE_DATA copy{};
  CopyImage(&copy, pInfo->pImage);
  AddImage(key, &copy);
}

int PaintModule::DecodeImageBytes(const BYTE* pData, size_t nLength, DWORD dwExtHash, IMAGE_DATA* pOut) {
  if (!pData || !pOut) return 0;
  const IMAGE_FORMAT nFormat = ImageFormatOfExtension(dwExtHash);
  if (nFormat == IMAGE_FORMAT_PPS) return DecodePps(pData, nLength, pOut);
  if (nFormat == IMAGE_FORMAT_NONE) return 0;
  return DecodeImage(pData, nLength, nFormat, pOut) ? 1 : 0;
}

int PaintModule::DecodePps(const BYTE* pData, size_t nLength, IMAGE_DATA* pOut) {
  if (!pData || !pOut) return 0;
  if (PpsDecode(pData, nLength, pOut) == 0) return 0;
  if (pOut->dwImageFlags & IMG_PALETTE32) {
    FreeImageData(pOut);
    return 0;
  }
  // A keyed true-colour frame without an alpha channel is stored without its
  // alpha bytes and decodes fully opaque; the blitters skip pixels by alpha,
  // so give the key colour alpha 0 as the other decoders do.
  const DWORD dwFlags = pOut->dwImageFlags;
  if ((dwFlags & IMG_KEY) && !(dwFlags & (IMG_ALPHA | IMG_INDEXED))) {
    const DWORD dwKey = pOut->dwKey & 0xffffff;
    const BYTE abKey[3] = {GetBValue(dwKey), GetGValue(dwKey), GetRValue(dwKey)};
    for (DWORD i = 0; i + 4 <= pOut->dwPixelBytes; i += 4) {
      BYTE* p = pOut->pPixels + i;
      if (p[0] == abKey[0] && p[1] == abKey[1] && p[2] == abKey[2]) p[3] = 0;
    }
  }
  return 1;
}

BOOL PaintModule::SaveImageAsPps(const IMAGE_DATA& image, const char* pszPath) {
  if (!pszPath) return FALSE;
  // The option block is written as the palette of a 32-entry palette image.
  const BYTE options[32] = {};
  const std::vector<BYTE> bytes = PpsEncode(image, options, PPS_METHOD_BEST);
  if (bytes.empty()) return FALSE;
  return PpsSaveFile(bytes.data(), bytes.size(), pszPath) ? TRUE : FALSE;
}

HCURSOR PaintModule::LoadCursorFile(const char* pszPath) { return ::LoadCursorFile(pszPath); }

BOOL PaintModule::AddImage(NAME_KEY key, IMAGE_DATA* pImage) {
  if (!pImage) return FALSE;
  // The id is spent even when the key turns out to be cached already.
  const int nId = ++m_nLastImageId;
  void* pBlock = m_pImagePool ? m_pImagePool->Alloc(sizeof(IMAGE_DATA)) : nullptr;
  if (!pBlock || m_mapImages.count(key) != 0) {
    // Refused: the cached image may be drawn by references, so it stays,
    // and the buffers handed over have no other owner.
    if (pBlock) m_pImagePool->Free(pBlock);
    FreeImageBuffers(pImage);
    return FALSE;
  }
  pImage->nImageId = nId;
  pImage->dwCacheTime = GetLastTick();
  IMAGE_DATA* pCached = new (pBlock) IMAGE_DATA(*pImage);
  m_mapImages.emplace(key, pCached);
  return TRUE;
}

void PaintModule::UnloadImage(const char* pszName) {
  NAME_KEY key{};
  if (!MakeImageKey(pszName, &key)) return;
  const auto it = m_mapImages.find(key);
  if (it == m_mapImages.end()) return;
  FreeImageBuffers(it->second);
  m_pImagePool->Free(it->second);
  m_mapImages.erase(it);
}

int PaintModule::RelinkImageRef(CImageRef* pImage) {
  if (!pImage) return 0;
  const int nId = pImage->GetImageId();
  if (nId == 0 || nId == 1) return 0;
  const DWORD dwNow = GetLastTick();
  if (dwNow - pImage->GetRelinkTime() < PAINT_RELINK_INTERVAL) return 0;
  pImage->SetRelinkTime(dwNow);
  NAME_KEY key{};
  pImage->GetKeyName(&key);
  IMAGE_DATA* pCached = LookupImage(key);
  if (!pCached && LoadImage(&key)) pCached = LookupImage(key);
  if (!pCached) return 0;
  IMAGE_INFO info{};
  pImage->GetImageInfo(&info);
  info.pImage = pCached;
  info.nImageId = pCached->nImageId;
  // The frame shown must exist in the new image.
  info.nFrame = WrapFrame(info.nFrame, pCached->wFrameCount);
  pImage->SetImageInfo(&info);
  return 1;
}

DRAW_ITEM PaintModule::BuildDrawItem(const DRAW_NODE* pNode) const {
  DRAW_ITEM item{};
  const OBJECT_GEOMETRY& g = pNode->geometry;
  item.dAngle = g.dAngle;
  item.nCenterX = static_cast<int>(g.dX);
  item.nCenterY = static_cast<int>(g.dY);
  // The clip rectangle arrives in view coordinates, so the dispatcher has
  // nothing left to move: the position is the centre.
  item.nPosX = item.nCenterX;
  item.nPosY = item.nCenterY;
  item.nWidth = static_cast<int>(g.dWidth);
  item.nHeight = static_cast<int>(g.dHeight);
  if (g.dWidth > 0 && g.dHeight > 0) {
    const double dHalfW = g.dWidth / 2, dHalfH = g.dHeight / 2;
    item.nRadius = static_cast<int>(std::sqrt(dHalfW * dHalfW + dHalfH * dHalfH));
  }
  item.dwFlags = g.dwFlags;
  // The view's left and top in scene coordinates, as the object module lays
  // the view out over a surface of the same size (odd sizes put the extra
  // pixel left and up).
  const int64_t nLeft = int64_t(m_nViewX) - (m_nScreenWidth + 1) / 2;
  const int64_t nTop = int64_t(m_nViewY) - (m_nScreenHeight + 1) / 2;
  item.rcClip = RECT{ToInt(g.rcScreen.left - nLeft), ToInt(g.rcScreen.top - nTop), ToInt(g.rcScreen.right - nLeft),
                     ToInt(g.rcScreen.bottom - nTop)};
  return item;
}
