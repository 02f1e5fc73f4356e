// What the engine core needs of the paint module (module 1003): its message
// ids, the screen's size, the image cache, drawing on the background
// surface, and the two image files the scene API reads or writes (a .pps
// file out, a cursor file in). The render library's PaintModule implements
// it; the core reaches it only through this interface and its messages.
#pragma once

#include "engine/core/IModule.h"
#include "engine/core/ImageData.h"
#include "platform/WinMessages.h"
#include "platform/WinTypes.h"

enum PAINT_MSG_ID : int32_t {
  // MM_PAINT_BATCH (1033, engine/core/PaintBatch.h): PAINT_BATCH*, handed
  // over; the batch is drawn, presented and freed within the call.
  MM_PAINT_WINDOW = 1034,  // an HDC or 0 (the window's own): copy the last frame to it
  MM_FREE_IMAGE = 1035,    // IMAGE_DATA*, handed over: its buffers and the record are freed
};

class IPaintModule : public IModule {
 public:
  // The background surface's size; 0 before the first back buffer.
  virtual int GetScreenWidth() = 0;
  virtual int GetScreenHeight() = 0;
  // The draw source of frame nFrame of the image pszName (without its kind
  // suffix), loaded on first use; all zeros (pImage null) when there is no
  // such image.
  virtual IMAGE_INFO GetImageInfo(const char* pszName, int nFrame) = 0;
  // Frees and forgets the cached image; nothing when it is not cached.
  virtual void UnloadImage(const char* pszName) = 0;
  // Draws the info's image scaled to (x, y, w, h) and rotated by dAngle
  // degrees onto the background surface.
  virtual void DrawPixels(const IMAGE_INFO* pInfo, int x, int y, int nWidth, int nHeight, double dAngle) = 0;
  // Fills the background surface with the colour 0x00BBGGRR, opaque.
  virtual void ClearSurface(DWORD dwColour) = 0;
  // Writes the image, all its frames, as a .pps file; FALSE when it cannot
  // be encoded or written.
  virtual BOOL SaveImageAsPps(const IMAGE_DATA& image, const char* pszPath) = 0;
  // A cursor made from a .cur file (its first image, with its hot spot); 0
  // when the file cannot be read as one.
  virtual HCURSOR LoadCursorFile(const char* pszPath) = 0;
  // Updates per second, averaged over the latest updates.
  virtual double GetFps() = 0;
};
