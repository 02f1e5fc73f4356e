// PaintModule, engine module 1003: the owner of every decoded image of the
// engine and the interface of the module that draws the scene. It turns an
// image name into a cached IMAGE_DATA (decoding the resource's bytes by file
// kind on the first request), hands out IMAGE_INFO draw sources, relinks
// image references whose image was unloaded, and measures how often it is
// updated. The drawing itself is left to the implementation
// (GdiPaintModule), which the engine creates.
//
// Images are cached under their name followed by ".imge", the kind under
// which the resource module files image resources, and numbered from 2 in
// the order they are cached; 0 and 1 never come from the cache (a board's
// own surface is 1). A cached record lives in a pool block; its buffers
// belong to the cache until UnloadImage or Release frees them.
//
// Engine thread only: the tick, the scene's redraw and the window's paint.
#pragma once

#include "engine/core/IPaintModule.h"
#include "engine/core/MemPool.h"
#include "engine/core/NameKey.h"
#include "engine/core/PaintBatch.h"
#include "engine/core/ImageData.h"
#include "engine/render/RasterDraw.h"
#include "engine/render/RasterSurface.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <map>
#include <memory>

class CImageRef;
class ResourceModule;

// Colour depth the module assumes until Init reads the screen's.
inline constexpr int PAINT_DEFAULT_BITS = 32;
// A stale image reference is relinked at most once in this many ms.
inline constexpr DWORD PAINT_RELINK_INTERVAL = 1000;
// Image names are at most this long (the ".imge" suffix makes 259 bytes).
inline constexpr size_t PAINT_MAX_IMAGE_NAME = 254;

class PaintModule : public IPaintModule {
 public:
  PaintModule();
  ~PaintModule() override;

  // Reads the screen's colour depth and finds the resource module; 0
  // without one (the engine then drops the module).
  int Init() override;
  // Frees every cached image and the pool.
  int Release() override;
  // Processes the queued messages, then one frame-rate step.
  int Update() override;
  int GetId() override { return MODULE_ID_PAINT; }
  const char* GetName() override { return "PaintModule"; }
  // MM_PAINT_BATCH and MM_FREE_IMAGE (see PAINT_MSG_ID); answers 0.
  int OnMessage(int nMsg, void* pParam1, intptr_t nParam2) override;
  unsigned GetQueueLimit() override { return 999999; }

  // Updates per second, averaged over the last 100 updates (over all of
  // them before the 100th); 0.0 before the first update.
  double GetFps() override;

  // (Re)makes the drawing buffers for a client area of that size.
  virtual void CreateBackBuffer(int nWidth, int nHeight) = 0;
  // Draws one redraw of the scene and presents it; takes the batch over.
  virtual void PresentDirtyRects(PAINT_BATCH* pBatch) = 0;
  // Draws one node with its image reference, relinking a stale reference.
  virtual void DrawObject(DRAW_NODE* pNode, CImageRef* pImage) = 0;

  // The draw source of frame nFrame of the image pszName (without its kind
  // suffix), loaded on first use. The frame wraps at the frame count (a
  // negative one counts back from the end); an image without frames gives
  // frame 0. An all-zero record (pImage null) when there is no such image.
  IMAGE_INFO GetImageInfo(const char* pszName, int nFrame) override;
  // The cached image of the full name (".imge" included), loaded on a
  // miss; null when it cannot be loaded.
  virtual IMAGE_DATA* FindImage(const char* pszFullName);
  // Loads, decodes and caches the resource of that key; 1 when the key is
  // cached afterwards, 0 when the resource is missing or does not decode
  // (nothing is cached then).
  virtual int LoadImage(const NAME_KEY* pKey) = 0;
  // LoadImage of the name's key, the name taken as it is.
  virtual int LoadImageByName(const char* pszFullName);
  // Caches a deep copy of the info's image under pszName + ".imge"; a name
  // that is cached already keeps its image.
  virtual void AddImageCopy(const IMAGE_INFO* pInfo, const char* pszName);

  // DrawPixels and ClearSurface stay with the implementation.
  // The background surface; pBits null before the first CreateBackBuffer.
  virtual RASTER_SURFACE GetSurface() = 0;
  int GetScreenWidth() override { return m_nScreenWidth; }
  int GetScreenHeight() override { return m_nScreenHeight; }

  // Decodes nLength bytes of a file of that extension (RsHash of the
  // lower-case extension with its dot) into *pOut, which should be empty.
  // 1 on success; 0, the record left empty, for an extension that is not an
  // image, a kind without a decoder, or bytes that do not decode.
  virtual int DecodeImageBytes(const BYTE* pData, size_t nLength, DWORD dwExtHash, IMAGE_DATA* pOut);
  // The .pps codec; an IMG_PALETTE32 image, which the engine cannot draw,
  // is refused, and the key colour of a keyed true-colour image without
  // alpha channel becomes transparent. 1 or 0 as DecodeImageBytes.
  virtual int DecodePps(const BYTE* pData, size_t nLength, IMAGE_DATA* pOut);
  // The .pps file of the image, with an all-zero option block; its own
  // write's result.
  BOOL SaveImageAsPps(const IMAGE_DATA& image, const char* pszPath) override;
  HCURSOR LoadCursorFile(const char* pszPath) override;
  // Deep copy, pixels included, of the source into the empty destination.
  virtual void CopyImage(IMAGE_DATA* pDestination, const IMAGE_DATA* pSource) = 0;
  virtual int GetLastImageId() { return m_nLastImageId; }
  // Caches the record under the key with the next image id and the time of
  // the current tick; the buffers it points to now belong to the cache.
  // A key that is cached already keeps its image: the record's buffers are
  // freed and the answer is FALSE (the id it would have had is used up).
  virtual BOOL AddImage(NAME_KEY key, IMAGE_DATA* pImage);
  // Frees and forgets the cached image pszName + ".imge"; nothing when it
  // is not cached.
  void UnloadImage(const char* pszName) override;
  // Attaches a stale reference to the image now cached under its key
  // (loading it when needed), and the reference takes over that image's id.
  // At most once per PAINT_RELINK_INTERVAL per reference, and never for
  // the ids 0 and 1. 1 when the reference was attached.
  virtual int RelinkImageRef(CImageRef* pImage);
  // Frees the record's buffers and zeroes it; null is allowed.
  virtual void FreeImageBuffers(IMAGE_DATA* pImage) = 0;

  // The draw request of a scene node. The node is in view coordinates
  // already; its screen rectangle (scene coordinates) becomes a clip
  // rectangle in view coordinates.
  DRAW_ITEM BuildDrawItem(const DRAW_NODE* pNode) const;

  int GetBitsPerPixel() const { return m_nBitsPerPixel; }
  size_t GetImageCount() const { return m_mapImages.size(); }
  ResourceModule* GetResourceModule() { return m_pResources; }

 protected:
  // The cached image of the key, or null.
  IMAGE_DATA* LookupImage(const NAME_KEY& key);

  int m_nBitsPerPixel = PAINT_DEFAULT_BITS;
  int m_nScreenWidth = 0;
  int m_nScreenHeight = 0;
  ResourceModule* m_pResources = nullptr;
  DWORD m_dwPrevUpdate = 0;  // engine ms
  double m_dFpsSum = 0.0;
  DWORD m_dwUpdateCount = 0;
  int m_nViewX = 0;  // view centre of the last batch, scene coordinates
  int m_nViewY = 0;
  int m_nLastImageId = 1;
  std::map<NAME_KEY, IMAGE_DATA*, NameKeyOrder> m_mapImages;
  std::unique_ptr<CMemPool> m_pImagePool;
};
