// GdiPaintModule, the paint module the engine creates. It draws in software
// into three 32-bit buffers of the client area's size and hands each
// finished frame to a screen bitmap in a memory device context, which it
// copies to the engine window when the window paints:
//
//   surface  what lies behind every object: ClearSurface and DrawPixels
//   compose  per redraw, the dirty rectangles are restored from the surface
//            and the batch's objects are drawn on top (whole, also where
//            they reach past a rectangle); where the first object is an
//            opaque copy (a table's background) it covers the rectangle
//            anyway and the restore leaves that part out. The frame is
//            composed in bands of PAINT_BAND_ROWS rows, each restored and
//            drawn whole before the next, so that a band stays in the cache
//            while every object over it blends onto it; each pixel sees the
//            same draws in the same order as without bands.
//   present  the finished frame: only the dirty rectangles of compose pass
//            into it, so elsewhere it keeps the last frame
//
// Pixels are 0xAARRGGBB words (blue, green, red, alpha in memory), rows top
// down without padding. On a 32-bit screen the compose and present buffers
// are the pixels of two DIB sections: a finished frame needs no copy into
// the screen bitmap, and a redraw of the whole surface makes the composed
// frame the screen bitmap instead of copying it. A screen of 16 or 24 bits
// gets the frame converted
// (ConvertPixelsTo16, ConvertPixelsTo24) into a bitmap of its depth.
//
// Each image reference drawn keeps a CDrawCache of its scaled copy and
// rotated samples. Every PAINT_CACHE_FRAMES redraws the caches not drawn
// since the last such sweep are dropped, and after every redraw the least
// recently drawn ones while the caches hold more than PAINT_CACHE_BYTES.
//
// Engine thread only.
#pragma once

#include "engine/render/PaintModule.h"
#include "platform/GdiObject.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

// The window's WM_PAINT asks for the frame through MM_PAINT_WINDOW.

// The draw caches of the objects drawn are trimmed to this many bytes.
inline constexpr size_t PAINT_CACHE_BYTES = size_t(64) << 20;
// Rows of the compose buffer composed at a time.
inline constexpr int PAINT_BAND_ROWS = 64;
// Draw caches not used are swept out every this many redraws.
inline constexpr uint64_t PAINT_CACHE_FRAMES = 1024;

class GdiPaintModule : public PaintModule {
 public:
  GdiPaintModule();
  ~GdiPaintModule() override;

  // PaintModule's, then "GDI PaintModule Load!" in the run log on success;
  // the engine's integer property 18 becomes 1 in every case.
  int Init() override;
  // Frees the buffers, the memory DC and the screen bitmap, then the cache.
  int Release() override;
  // MM_PAINT_WINDOW: BlitToDC; everything else goes to PaintModule.
  int OnMessage(int nMsg, void* pParam1, intptr_t nParam2) override;

  // Remakes the buffers (zero-filled), the screen bitmap and the memory DC
  // for a new size; the same size changes nothing. A size below 1 leaves no
  // buffers.
  void CreateBackBuffer(int nWidth, int nHeight) override;
  // One redraw: restore the batch's rectangles (clipped to the surface)
  // from the surface, draw its nodes in order, promote the rectangles to
  // the present buffer, flush it to the bitmap and invalidate the
  // rectangles on the engine window. Frees the batch; null is allowed.
  void PresentDirtyRects(PAINT_BATCH* pBatch) override;
  // Nothing without an image; a stale reference is relinked first and
  // skipped when that fails.
  void DrawObject(DRAW_NODE* pNode, CImageRef* pImage) override;
  int LoadImage(const NAME_KEY* pKey) override;
  void DrawPixels(const IMAGE_INFO* pInfo, int x, int y, int nWidth, int nHeight, double dAngle) override;
  void ClearSurface(DWORD dwColour) override;
  // 4 bytes per pixel, key 0xff00ff.
  RASTER_SURFACE GetSurface() override;
  void CopyImage(IMAGE_DATA* pDestination, const IMAGE_DATA* pSource) override;
  void FreeImageBuffers(IMAGE_DATA* pImage) override;

  // Draws the node with its reference's image into the compose buffer
  // (within a redraw, into the rows of the band being composed).
  virtual void DrawImageItem(DRAW_NODE* pNode, CImageRef* pImage);
  // Copies the screen bitmap to the DC, or with 0 to the engine window.
  virtual void BlitToDC(HDC hdc);
  // Converts the present buffer to the screen's depth into the bitmap; a
  // depth other than 16, 24 or 32 sends MM_NOTICE_SCREEN_DEPTH instead.
  virtual void FlushBackBuffer();

  // Clips the rectangle to the surface in place (an empty one ends up with
  // left = right or top = bottom) and copies it from one buffer to another
  // (with null buffers it only clips).
  void CopyDirtyRect(RECT* pRect, const DWORD* pSource, DWORD* pTarget) const;
  // The part of the compose buffer that drawing the node overwrites whole
  // (see GetOpaqueCover); empty unless its reference is valid as it stands.
  RECT GetOpaqueCover(DRAW_NODE* pNode);
  // The bytes the draw caches hold, and how many there are.
  size_t GetDrawCacheBytes() const { return m_nDrawCacheBytes; }
  size_t GetDrawCacheCount() const { return m_drawCaches.size(); }

  const DWORD* GetComposeBuffer() const { return m_pCompose; }
  const DWORD* GetPresentBuffer() const { return m_pPresent; }
  HDC GetMemoryDC() const { return m_dcMemory.GetSafeHandle(); }
  HBITMAP GetScreenBitmap() const { return m_bmpScreen.GetSafeHandle(); }

  // The frame packed for a 16-bit (5-6-5) bitmap, rows of nStride bytes.
  static void ConvertPixelsTo16(const DWORD* pPixels, int nWidth, int nHeight, BYTE* pOut, int nStride);
  // The frame packed for a 24-bit bitmap (blue, green, red), rows of
  // nStride bytes; the pad bytes of a row are left as they are.
  static void ConvertPixelsTo24(const DWORD* pPixels, int nWidth, int nHeight, BYTE* pOut, int nStride);

 private:
  void FreeBuffers();
  // Makes the composed frame the presented one; the old one is composed
  // over next.
  void SwapFrames();
  RASTER_SURFACE SurfaceOf(DWORD* pBits) const;
  // The image's source and frame row, the draw item and the reference's
  // cache; false when the node's image cannot be drawn.
  bool PrepareDraw(DRAW_NODE* pNode, CImageRef* pImage, IMAGE_INFO* pInfo, int* pSourceY, DRAW_ITEM* pItem);
  // Drops the caches of references not drawn lately, then the least
  // recently drawn ones while the caches hold too much.
  void TrimDrawCaches();

  struct KEPT_DRAW {
    CDrawCache cache;
    uint64_t qwLastFrame = 0;
  };
  std::unordered_map<const CImageRef*, KEPT_DRAW> m_drawCaches;
  size_t m_nDrawCacheBytes = 0;
  uint64_t m_qwFrame = 0;
  // The rows of the compose buffer a draw writes: the band being composed.
  int m_nBandTop = 0;
  int m_nBandRows = INT32_MAX;
  std::vector<RECT> m_nodeBounds;  // per redraw, each node's draw bounds

  std::unique_ptr<DWORD[]> m_pSurface;
  // On a 32-bit screen the pixels of m_bmpCompose and m_bmpScreen, else of
  // m_frameStore; a redraw of the whole surface swaps the two.
  DWORD* m_pCompose = nullptr;
  DWORD* m_pPresent = nullptr;
  std::unique_ptr<DWORD[]> m_frameStore;
  std::unique_ptr<BYTE[]> m_pConvert;  // 16- and 24-bit screens only
  size_t m_nConvertBytes = 0;
  CGdiObject m_bmpScreen;
  CGdiObject m_bmpCompose;  // 32-bit screens: the frame being composed
  HGDIOBJ m_hPrevBitmap = 0;
  CGdiObject m_dcMemory;
};
