/*
 * Composes frames in memory and shows them through GDI. CreateBackBuffer makes the buffers and the
 * memory DC; PresentDirtyRects then runs a redraw from restoring and drawing to flushing and
 * invalidating, and a later MM_PAINT_WINDOW message has BlitToDC copy the result out. The band
 * fields tell DrawImageItem which rows it may write, and the frame counter stamps the draw caches.
 * DrawImageItem adds to the cached byte total, which TrimDrawCaches brings back under its limit
 * after the drawing.
 */
#include "engine/render/GdiPaintModule.h"

#include "engine/core/EngineLog.h"
#include "engine/core/GameCore.h"
#include "engine/core/ImageRef.h"
#include "engine/render/ResourceModule.h"
#include "platform/Window.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>

namespace {

// The engine's integer property that tells which paint module is loaded.
constexpr int PROPERTY_GDI_PAINT = 18;

// The first buffer row of the info's source rectangle: frames lie one below
// the other. False for a frame outside the image, which is not drawn.
bool FrameSourceY(const IMAGE_INFO& info, int* pY) {
  const IMAGE_DATA& image = *info.pImage;
  // A frame count of 0 is taken as a single frame, so frame 0 of such an image still draws.
  if (info.nFrame < 0 || info.nFrame >= std::max<int>(image.wFrameCount, 1)) return false;
  // Computed in 64 bits so that the range test sees the true row: source row 10, frame 3 and
  // height 100 give 310.
  const int64_t nY = int64_t(info.nSrcY) + int64_t(info.nFrame) * image.wHeight;
  if (nY < 0 || nY > INT32_MAX) return false;
  *pY = int(nY);
  return true;
}

}  // namespace

GdiPaintModule::GdiPaintModule() = default;

GdiPaintModule::~GdiPaintModule() {
  // The DC first: deleting it gives the bitmap free for deletion.
  DestroyGdiObject(&m_dcMemory);
  DestroyGdiObject(&m_bmpScreen);
  DestroyGdiObject(&m_bmpCompose);
}

int GdiPaintModule::Init() {
  const int nResult = PaintModule::Init();
  if (nResult) WriteRunLog("GDI PaintModule Load!");
  if (GetCore()) GetCore()->SetIntProperty(PROPERTY_GDI_PAINT, 1);
  return nResult;
}

void GdiPaintModule::FreeBuffers() {
  m_pSurface.reset();
  // On a 32-bit screen these point into the bitmaps deleted below, otherwise into m_frameStore, so
  // they cannot outlive this call.
  m_pCompose = m_pPresent = nullptr;
  m_frameStore.reset();
  m_pConvert.reset();
  // CreateBackBuffer reads a nonzero count as the sign that the screen needs conversion, so it
  // must be 0 again before the next attempt.
  m_nConvertBytes = 0;
  if (m_dcMemory.GetSafeHandle()) {
    // A bitmap cannot be deleted while a DC has it selected, so the DC gets its original one back
    // before the screen bitmap goes.
    SelectObject(m_dcMemory.GetSafeHandle(), m_hPrevBitmap);
    m_dcMemory.DeleteObject();
  }
  m_hPrevBitmap = 0;
  m_bmpScreen.DeleteObject();
  m_bmpCompose.DeleteObject();
}

int GdiPaintModule::Release() {
  FreeBuffers();
  m_drawCaches.clear();
  // The total has to match the map's contents, since TrimDrawCaches subtracts each dropped cache
  // from it.
  m_nDrawCacheBytes = 0;
  return PaintModule::Release();
}

int GdiPaintModule::OnMessage(int nMsg, void* pParam1, intptr_t nParam2) {
  if (nMsg == MM_PAINT_WINDOW) {
    // The DC handle travels in the pointer parameter; a null one makes BlitToDC pick the engine
    // window.
    BlitToDC(static_cast<HDC>(reinterpret_cast<uintptr_t>(pParam1)));
    return 0;
  }
  return PaintModule::OnMessage(nMsg, pParam1, nParam2);
}

void GdiPaintModule::CreateBackBuffer(int nWidth, int nHeight) {
  if (nWidth == m_nScreenWidth && nHeight == m_nScreenHeight) return;
  FreeBuffers();
  // The size stays 0 until everything has been made, so after a failure a call with the same size
  // tries again instead of returning early.
  m_nScreenWidth = m_nScreenHeight = 0;
  if (nWidth < 1 || nHeight < 1) return;
  const size_t nPixels = size_t(nWidth) * size_t(nHeight);
  // A failed allocation yields null here and is caught by the common test below, after the window
  // DC has been released.
  m_pSurface.reset(new (std::nothrow) DWORD[nPixels]());

  const HWND hWnd = GetCore() ? GetCore()->GetHwnd() : 0;
  const HDC hdcWindow = GetDC(hWnd);
  m_dcMemory.Attach(CreateCompatibleDC(hdcWindow));
  SetGraphicsMode(m_dcMemory.GetSafeHandle(), GM_ADVANCED);
  if (m_nBitsPerPixel == 32) {
    // Top-down 32-bit rows without padding, as the buffers have them.
    BITMAPINFO info{};
    // The negative height asks for top-down rows, so pixel (x, y) lies at y * nWidth + x as in the
    // other buffers.
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), nWidth, -nHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* pBits = nullptr;
    m_bmpScreen.Attach(CreateDIBSection(hdcWindow, &info, DIB_RGB_COLORS, &pBits, nullptr, 0));
    // Stored before the next call reuses pBits for the second section.
    m_pPresent = static_cast<DWORD*>(pBits);
    m_bmpCompose.Attach(CreateDIBSection(hdcWindow, &info, DIB_RGB_COLORS, &pBits, nullptr, 0));
    m_pCompose = static_cast<DWORD*>(pBits);
  } else {
    // A bitmap of the screen's depth that the frames are converted for.
    m_frameStore.reset(new (std::nothrow) DWORD[2 * nPixels]());
    if (m_frameStore) {
      m_pCompose = m_frameStore.get();
      m_pPresent = m_frameStore.get() + nPixels;
    }
    if (m_nBitsPerPixel == 16 || m_nBitsPerPixel == 24) {
      m_nConvertBytes = size_t(GetBitmapStride(nWidth, m_nBitsPerPixel)) * size_t(nHeight);
      m_pConvert.reset(new (std::nothrow) BYTE[m_nConvertBytes]());
      m_bmpScreen.Attach(CreateBitmap(nWidth, nHeight, 1, static_cast<UINT>(m_nBitsPerPixel), nullptr));
    }
  }
  m_hPrevBitmap = SelectObject(m_dcMemory.GetSafeHandle(), m_bmpScreen.GetSafeHandle());
  SetBkMode(m_dcMemory.GetSafeHandle(), TRANSPARENT);
  ReleaseDC(hWnd, hdcWindow);

  // A depth other than 16, 24 or 32 leaves m_nConvertBytes at 0 and passes this test;
  // FlushBackBuffer then reports the depth.
  if (!m_pSurface || !m_pCompose || !m_pPresent || (m_nConvertBytes && (!m_pConvert || !m_bmpScreen.GetSafeHandle()))) {
    GameLog("GdiPaintModule::CreateBackBuffer---->no memory for %d x %d", nWidth, nHeight);
    FreeBuffers();
    return;
  }
  m_nScreenWidth = nWidth;
  m_nScreenHeight = nHeight;
}

void GdiPaintModule::CopyDirtyRect(RECT* pRect, const DWORD* pSource, DWORD* pTarget) const {
  RECT& rc = *pRect;
  rc.left = std::max(rc.left, 0);
  rc.right = std::min(rc.right, m_nScreenWidth);
  rc.top = std::max(rc.top, 0);
  rc.bottom = std::min(rc.bottom, m_nScreenHeight);
  // Keeps a rectangle outside the surface from having negative width: on 800 columns, 900 to 950
  // is first cut to 900 to 800 and ends as 800 to 800.
  rc.left = std::min(rc.left, rc.right);
  rc.top = std::min(rc.top, rc.bottom);
  if (!pSource || !pTarget) return;
  const size_t nWidth = size_t(rc.right - rc.left);
  // An empty rectangle can still have negative edges, as -50 to -10 ends at -10 to -10, so it must
  // not reach the offset below.
  if (nWidth == 0) return;
  for (int y = rc.top; y < rc.bottom; ++y) {
    // One offset serves both buffers because they have the same size and row layout.
    const size_t nOffset = size_t(y) * size_t(m_nScreenWidth) + size_t(rc.left);
    std::memcpy(pTarget + nOffset, pSource + nOffset, nWidth * sizeof(DWORD));
  }
}

namespace {

// Rectangles that do not meet give one with left beyond right or top beyond bottom, so the result
// must be tested or clipped before use.
RECT Intersection(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

// Calls fnPiece(rectangle) for the at most four pieces of rc outside
// rcCover: the strips above and below it, then the parts left and right of
// it between them. Nothing for an empty rc.
template <typename PieceFn>
void ForEachPieceOutside(const RECT& rc, const RECT& rcCover, PieceFn fnPiece) {
  if (rc.left >= rc.right || rc.top >= rc.bottom) return;
  const RECT in = Intersection(rc, rcCover);
  if (in.left >= in.right || in.top >= in.bottom) {
    fnPiece(rc);
    return;
  }
  // The pieces never overlap. For rc (0, 0, 100, 100) and a cover of (20, 30, 60, 80), the
  // full-width strips are rows 0 to 30 and 80 to 100, and rows 30 to 80 give columns 0 to 20 and
  // 60 to 100.
  if (rc.top < in.top) fnPiece(RECT{rc.left, rc.top, rc.right, in.top});
  if (in.bottom < rc.bottom) fnPiece(RECT{rc.left, in.bottom, rc.right, rc.bottom});
  if (rc.left < in.left) fnPiece(RECT{rc.left, in.top, in.left, in.bottom});
  if (in.right < rc.right) fnPiece(RECT{in.right, in.top, rc.right, in.bottom});
}

}  // namespace

void GdiPaintModule::PresentDirtyRects(PAINT_BATCH* pBatch) {
  if (!pBatch) return;
  m_nViewX = pBatch->nViewX;
  m_nViewY = pBatch->nViewY;
  const int nRects = pBatch->pRects ? pBatch->nRectCount : 0;
  if (m_pSurface) {
    // Advanced once before any drawing, so all bands of this redraw stamp their caches with the
    // same frame.
    ++m_qwFrame;
    // What the first object overwrites anyway needs no restore.
    const RECT rcCover = pBatch->pFirstNode ? GetOpaqueCover(pBatch->pFirstNode) : RECT{};
    bool bWhole = false;
    for (int i = 0; i < nRects; ++i) {
      RECT& rc = pBatch->pRects[i];
      // Clips the batch's own rectangles in place; the bands, the copy to the present buffer and
      // the invalidation below all use the clipped values.
      CopyDirtyRect(&rc, nullptr, nullptr);
      // One rectangle must cover the surface by itself; two halves that cover it together still
      // take the copying path.
      bWhole = bWhole || (rc.left == 0 && rc.top == 0 && rc.right == m_nScreenWidth && rc.bottom == m_nScreenHeight);
    }
    m_nodeBounds.clear();
    for (DRAW_NODE* pNode = pBatch->pFirstNode; pNode; pNode = pNode->pNext) {
      DRAW_ITEM item = BuildDrawItem(pNode);
      m_nodeBounds.push_back(GetDrawBounds(item));
    }
    for (m_nBandTop = 0; m_nBandTop < m_nScreenHeight; m_nBandTop += PAINT_BAND_ROWS) {
      // The last band may be shorter: 600 rows make nine bands of 64 and one of 24.
      m_nBandRows = std::min(PAINT_BAND_ROWS, m_nScreenHeight - m_nBandTop);
      const RECT rcBand{0, m_nBandTop, m_nScreenWidth, m_nBandTop + m_nBandRows};
      for (int i = 0; i < nRects; ++i) {
        RECT rc = Intersection(pBatch->pRects[i], rcBand);
        // The piece is taken by value because CopyDirtyRect clips its argument in place. All
        // restores of a band come before its draws, or an overlapping rectangle would wipe out
        // objects already drawn.
        ForEachPieceOutside(rc, rcCover, [&](RECT piece) { CopyDirtyRect(&piece, m_pSurface.get(), m_pCompose); });
      }
      size_t n = 0;
      // The index advances with the list even past nodes that are skipped, since m_nodeBounds has
      // one entry per node in list order.
      for (DRAW_NODE* pNode = pBatch->pFirstNode; pNode; pNode = pNode->pNext, ++n) {
        // Bottom edges are exclusive: a node ending at row 64 is not drawn in the band that starts
        // at row 64.
        if (m_nodeBounds[n].bottom > rcBand.top && m_nodeBounds[n].top < rcBand.bottom) DrawObject(pNode, pNode->pImage);
      }
    }
    // Outside a redraw the band is the whole buffer again, so a direct DrawObject call is limited
    // only by the surface.
    m_nBandTop = 0;
    m_nBandRows = INT32_MAX;
    if (bWhole) {
      SwapFrames();
    } else {
      // Objects are drawn whole and may spill past the rectangles in the compose buffer; copying
      // only the rectangles keeps that spill off the screen.
      for (int i = 0; i < nRects; ++i) CopyDirtyRect(&pBatch->pRects[i], m_pCompose, m_pPresent);
    }
    FlushBackBuffer();
    const HWND hWnd = GetCore() ? GetCore()->GetHwnd() : 0;
    for (int i = 0; i < nRects && hWnd; ++i) {
      const RECT& rc = pBatch->pRects[i];
      // This only marks the area for a later paint, so the flush above has to come first. FALSE
      // leaves out erasing the background, which the frame covers anyway.
      if (rc.left < rc.right && rc.top < rc.bottom) InvalidateRect(hWnd, &rc, FALSE);
    }
    TrimDrawCaches();
  }
  // Reached without buffers too, so the batch is freed even when nothing could be drawn.
  FreePaintBatch(pBatch);
}

void GdiPaintModule::TrimDrawCaches() {
  const auto Drop = [&](auto it) {
    // Read before the erase destroys the cache it asks.
    m_nDrawCacheBytes -= it->second.cache.GetBytes();
    return m_drawCaches.erase(it);
  };
  // The counter is raised before this runs, so the first sweep is at frame 1024 and the
  // subtraction below cannot wrap. At frame 2048, caches last drawn at frame 1024 or earlier go.
  if (m_qwFrame % PAINT_CACHE_FRAMES == 0) {
    // Not drawn since the sweep before.
    for (auto it = m_drawCaches.begin(); it != m_drawCaches.end();)
      it = it->second.qwLastFrame <= m_qwFrame - PAINT_CACHE_FRAMES ? Drop(it) : std::next(it);
  }
  // Caches drawn in this very redraw can go as well when they alone exceed the limit.
  while (m_nDrawCacheBytes > PAINT_CACHE_BYTES && !m_drawCaches.empty()) {
    auto oldest = m_drawCaches.begin();
    for (auto it = m_drawCaches.begin(); it != m_drawCaches.end(); ++it)
      if (it->second.qwLastFrame < oldest->second.qwLastFrame) oldest = it;
    Drop(oldest);
  }
}

void GdiPaintModule::SwapFrames() {
  // The compose buffer now holds an older frame. Its old pixels do not reach the screen, because a
  // redraw copies out only areas it has restored or drawn over.
  std::swap(m_pCompose, m_pPresent);
  if (!m_bmpCompose.GetSafeHandle()) return;
  // The bitmap handles cross over as the pointers did, so m_bmpScreen still owns the pixels
  // m_pPresent points to.
  const HGDIOBJ hComposed = m_bmpCompose.Detach();
  m_bmpCompose.Attach(m_bmpScreen.Detach());
  m_bmpScreen.Attach(hComposed);
  // The bitmap this replaces is one of the module's own, so m_hPrevBitmap keeps the DC's original
  // for FreeBuffers.
  SelectObject(m_dcMemory.GetSafeHandle(), hComposed);
}

void GdiPaintModule::DrawObject(DRAW_NODE* pNode, CImageRef* pImage) {
  if (!pNode || !pImage || !pImage->GetImageData()) return;
  if (!pImage->IsValid() && !RelinkImageRef(pImage)) return;
  if (pImage->GetReserved()) return;
  DrawImageItem(pNode, pImage);
}

RASTER_SURFACE GdiPaintModule::SurfaceOf(DWORD* pBits) const {
  return RASTER_SURFACE{pBits, m_nScreenWidth, m_nScreenHeight, 4, 0xff00ff};
}

bool GdiPaintModule::PrepareDraw(DRAW_NODE* pNode, CImageRef* pImage, IMAGE_INFO* pInfo, int* pSourceY,
                                 DRAW_ITEM* pItem) {
  if (!m_pCompose) return false;
  *pInfo = IMAGE_INFO{};
  pImage->GetImageInfo(pInfo);
  if (!pInfo->pImage || !FrameSourceY(*pInfo, pSourceY)) return false;
  *pItem = BuildDrawItem(pNode);
  return true;
}

RECT GdiPaintModule::GetOpaqueCover(DRAW_NODE* pNode) {
  CImageRef* pImage = pNode->pImage;
  if (!pImage || !pImage->GetImageData() || !pImage->IsValid() || pImage->GetReserved()) return RECT{};
  IMAGE_INFO info;
  int nSourceY = 0;
  DRAW_ITEM item;
  if (!PrepareDraw(pNode, pImage, &info, &nSourceY, &item)) return RECT{};
  // Looks up without inserting, so asking for the cover adds no empty cache to the map.
  const auto it = m_drawCaches.find(pImage);
  return ::GetOpaqueCover(SurfaceOf(m_pCompose), item, *info.pImage, info.nSrcX, nSourceY, info.nSrcWidth,
                          info.nSrcHeight, pNode->geometry.dAlpha, it == m_drawCaches.end() ? nullptr : &it->second.cache);
}

void GdiPaintModule::DrawImageItem(DRAW_NODE* pNode, CImageRef* pImage) {
  IMAGE_INFO info;
  int nSourceY = 0;
  DRAW_ITEM item;
  if (!PrepareDraw(pNode, pImage, &info, &nSourceY, &item)) return;
  // The band's rows as a surface of their own, the item moved up with them:
  // a draw's pixels do not depend on where its target lies.
  const int nTop = std::clamp(m_nBandTop, 0, m_nScreenHeight);
  RASTER_SURFACE target = SurfaceOf(m_pCompose + size_t(nTop) * size_t(m_nScreenWidth));
  target.nHeight = std::min(m_nBandRows, m_nScreenHeight - nTop);
  // With a band starting at row 64, a centre at row 100 becomes 36. The 64-bit subtraction and the
  // lower bound keep a coordinate near INT32_MIN from wrapping to a large positive one.
  const auto Up = [nTop](int& n) { n = int(std::max<int64_t>(int64_t(n) - nTop, INT32_MIN)); };
  Up(item.nCenterY);
  Up(item.nPosY);
  Up(item.rcClip.top);
  Up(item.rcClip.bottom);
  if (!CDrawCache::IsKept(info.pImage->nImageId)) {
    RasterDrawImage(target, item, *info.pImage, info.nSrcX, nSourceY, info.nSrcWidth, info.nSrcHeight,
                    pNode->geometry.dAlpha, info.dwMatte);
    return;
  }
  KEPT_DRAW& kept = m_drawCaches[pImage];
  kept.qwLastFrame = m_qwFrame;
  kept.cache.SetFrame(m_qwFrame);
  const size_t nBefore = kept.cache.GetBytes();
  RasterDrawImage(target, item, *info.pImage, info.nSrcX, nSourceY, info.nSrcWidth, info.nSrcHeight,
                  pNode->geometry.dAlpha, info.dwMatte, &kept.cache);
  // Only this cache's change enters the total: if it shrinks from 100 to 40 bytes, a total of 500
  // becomes 440.
  m_nDrawCacheBytes = m_nDrawCacheBytes - nBefore + kept.cache.GetBytes();
}

void GdiPaintModule::DrawPixels(const IMAGE_INFO* pInfo, int x, int y, int nWidth, int nHeight, double dAngle) {
  int nSourceY = 0;
  if (!pInfo || !pInfo->pImage || !m_pSurface || !FrameSourceY(*pInfo, &nSourceY)) return;
  // Draws into the surface, so the pixels show only once a redraw restores a rectangle over them.
  RASTER_SURFACE target = SurfaceOf(m_pSurface.get());
  DRAW_ITEM item{};
  item.dAngle = dAngle;
  // The item is placed by its centre, and halving rounds down: x = 10 with width 5 gives 12.
  item.nCenterX = x + nWidth / 2;
  item.nCenterY = y + nHeight / 2;
  item.nWidth = nWidth;
  item.nHeight = nHeight;
  RasterDrawImage(target, item, *pInfo->pImage, pInfo->nSrcX, nSourceY, pInfo->nSrcWidth, pInfo->nSrcHeight, 1.0,
                  pInfo->dwMatte);
}

void GdiPaintModule::ClearSurface(DWORD dwColour) {
  if (!m_pSurface) return;
  // The colour has red in its low byte while pixels have blue there, so the two swap: 0x112233
  // becomes 0xFF332211, fully opaque.
  const DWORD dwPixel = 0xFF000000u | (dwColour & 0xFF) << 16 | (dwColour & 0xFF00) | (dwColour >> 16 & 0xFF);
  std::fill_n(m_pSurface.get(), size_t(m_nScreenWidth) * size_t(m_nScreenHeight), dwPixel);
}

RASTER_SURFACE GdiPaintModule::GetSurface() { return SurfaceOf(m_pSurface.get()); }

void GdiPaintModule::CopyImage(IMAGE_DATA* pDestination, const IMAGE_DATA* pSource) {
  // CopyImageData takes the source first, the reverse of this method's order.
  CopyImageData(pSource, pDestination, TRUE);
}

void GdiPaintModule::FreeImageBuffers(IMAGE_DATA* pImage) {
  FreeImageData(pImage);
}

void GdiPaintModule::ConvertPixelsTo16(const DWORD* pPixels, int nWidth, int nHeight, BYTE* pOut, int nStride) {
  for (int y = 0; y < nHeight; ++y) {
    const DWORD* pRow = pPixels + size_t(y) * size_t(nWidth);
    BYTE* pDst = pOut + size_t(y) * size_t(nStride);
    for (int x = 0; x < nWidth; ++x) {
      const WORD w = platform::PackPixel565(pRow[x]);
      // Copied as bytes, so the output rows need no alignment for WORD access.
      std::memcpy(pDst + 2 * x, &w, 2);
    }
  }
}

void GdiPaintModule::ConvertPixelsTo24(const DWORD* pPixels, int nWidth, int nHeight, BYTE* pOut, int nStride) {
  for (int y = 0; y < nHeight; ++y) {
    const DWORD* pRow = pPixels + size_t(y) * size_t(nWidth);
    BYTE* pDst = pOut + size_t(y) * size_t(nStride);
    for (int x = 0; x < nWidth; ++x) {
      const DWORD p = pRow[x];
      // The low byte goes first and alpha is dropped: 0xFF332211 is stored as 11, 22, 33.
      pDst[3 * x] = BYTE(p);
      pDst[3 * x + 1] = BYTE(p >> 8);
      pDst[3 * x + 2] = BYTE(p >> 16);
    }
  }
}

void GdiPaintModule::FlushBackBuffer() {
  if (!m_pPresent) return;
  const HBITMAP hBitmap = m_bmpScreen.GetSafeHandle();
  switch (m_nBitsPerPixel) {
    case 32:
      // The bitmap's pixels are the present buffer: nothing to store.
      break;
    case 24:
      // Converts the whole frame each time, however small the dirty rectangles were.
      ConvertPixelsTo24(m_pPresent, m_nScreenWidth, m_nScreenHeight, m_pConvert.get(),
                        GetBitmapStride(m_nScreenWidth, 24));
      SetBitmapBits(hBitmap, DWORD(m_nConvertBytes), m_pConvert.get());
      break;
    case 16:
      ConvertPixelsTo16(m_pPresent, m_nScreenWidth, m_nScreenHeight, m_pConvert.get(),
                        GetBitmapStride(m_nScreenWidth, 16));
      SetBitmapBits(hBitmap, DWORD(m_nConvertBytes), m_pConvert.get());
      break;
    default:
      SendModuleMessage(MODULE_ID_ERROR, MM_NOTICE_SCREEN_DEPTH, nullptr, 0);
      break;
  }
}

void GdiPaintModule::BlitToDC(HDC hdc) {
  const HDC hdcMemory = m_dcMemory.GetSafeHandle();
  // There is no memory DC before CreateBackBuffer has made one or after FreeBuffers.
  if (!hdcMemory) return;
  if (hdc) {
    BitBlt(hdc, 0, 0, m_nScreenWidth, m_nScreenHeight, hdcMemory, 0, 0, SRCCOPY);
    return;
  }
  const HWND hWnd = GetCore() ? GetCore()->GetHwnd() : 0;
  if (!hWnd) return;
  const HDC hdcWindow = GetDC(hWnd);
  BitBlt(hdcWindow, 0, 0, m_nScreenWidth, m_nScreenHeight, hdcMemory, 0, 0, SRCCOPY);
  ReleaseDC(hWnd, hdcWindow);
}

int GdiPaintModule::LoadImage(const NAME_KEY* pKey) {
  if (!pKey || !m_pResources || !m_pResources->HasResource(*pKey)) return 0;
  RES_ENTRY* pEntry = m_pResources->GetResourceData(*pKey);
  if (!pEntry || !pEntry->pData) return 0;
  IMAGE_DATA decoded{};
  // Has to come before ReleaseData, since it reads the raw bytes through pEntry.
  const int nDecoded = DecodeImageBytes(pEntry->pData, pEntry->dwLength, pEntry->dwExtHash, &decoded);
  // The raw bytes are not kept once decoded, whatever the outcome.
  m_pResources->ReleaseData(*pKey);
  if (!nDecoded) return 0;
  // These fields start from fixed values whatever the decoder left in them, and must be set before
  // AddImage receives the image.
  decoded.nImageId = 0;
  decoded.nFramesPerRow = 1;
  decoded.dwCacheTime = 0;
  decoded.dwReserved = 0;
  AddImage(*pKey, &decoded);
  // A key cached meanwhile keeps its image, which serves as well.
  return LookupImage(*pKey) ? 1 : 0;
}
