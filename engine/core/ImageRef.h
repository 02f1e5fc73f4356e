// An image reference: the draw source (IMAGE_INFO) that a picture or board
// keeps instead of the image. It points at an IMAGE_DATA that the paint
// module's cache (or the board) owns, names the source rectangle, the frame
// shown and the matte colour, reads single pixels for the alpha hit test and
// switches frames for the timed frame animations.
//
// The reference is stale when the cache has reused the record for another
// image (its nImageId no longer matches the image's); IsValid detects that
// and the paint module relinks it. The frame-changed flag lives on the
// shared image record, so every reference to one cached image sees it.
//
// Pixel readers check the point, the frame and the buffer length and answer
// 0 outside; frame operations on an image without frames or without delays
// change nothing. UI thread only.
#pragma once

#include "engine/core/ImageRefBase.h"
#include "engine/core/ImageData.h"
#include "platform/WinTypes.h"

#include <cstddef>

class CImageRef : public CImageRefBase {
 public:
  CImageRef() = default;
  ~CImageRef() override = default;

  void* GetReserved() override { return nullptr; }
  // (x, y) in the coordinates of the source rectangle; any non-zero alpha
  // (or, for indexed images without alpha, any index but the key) is a hit.
  int AlphaHitTest(int x, int y) override;
  int GetWidth() override { return m_info.nSrcWidth; }
  int GetHeight() override { return m_info.nSrcHeight; }
  // 1 when the reference still names the image its record holds.
  int IsValid() override;

  virtual void SetImageInfo(const IMAGE_INFO* pInfo);
  virtual IMAGE_DATA* GetImageData() { return m_info.pImage; }
  virtual void SetImageData(IMAGE_DATA* pImage) { m_info.pImage = pImage; }
  virtual void MarkFrameChanged();
  virtual void ClearFrameChanged();
  // The image's colour key; 0xff00ff without an image.
  virtual DWORD GetColourKey();
  virtual IMAGE_INFO* GetImageInfo(IMAGE_INFO* pOut);
  virtual int GetSrcX() { return m_info.nSrcX; }
  virtual int GetSrcY() { return m_info.nSrcY; }
  // The delay of frame nFrame modulo the frame count, in ms; 0 without
  // image or delays.
  virtual int GetFrameDelay(int nFrame);
  // The sum of all frame delays in ms; 0 without image or delays.
  virtual int GetTotalDelay();
  virtual int GetFrame() { return m_info.nFrame; }
  virtual DWORD GetMatte() { return m_info.dwMatte; }
  virtual int GetSliceWidth() { return m_info.pImage ? m_info.pImage->nSliceWidth : 0; }
  virtual int GetSliceHeight() { return m_info.pImage ? m_info.pImage->nSliceHeight : 0; }
  // (x, y) in frame coordinates (no source offset). 0x00BBGGRR; 0 outside
  // the frame or the buffer.
  virtual DWORD GetPixelColour(int x, int y);
  // (x, y) in frame coordinates; 0 outside the frame or the buffer.
  virtual int GetPixelAlpha(int x, int y);
  virtual int GetFrameCount() { return m_info.pImage ? m_info.pImage->wFrameCount : 0; }
  virtual NAME_KEY* GetKeyName(NAME_KEY* pOut);
  virtual int GetImageId() { return m_info.nImageId; }
  virtual void SetSrcSize(int nWidth, int nHeight);
  // Shows frame nFrame modulo the frame count and answers its delay; 0 and
  // no change for an image of fewer than two frames.
  virtual int SetFrame(int nFrame);
  // Shows the frame that belongs to dwElapsed ms after nStartFrame began,
  // the frames looping; answers the new frame's delay, or nStartFrame when
  // nothing changes.
  virtual int SetFrameAtTime(DWORD dwElapsed, int nStartFrame);
  // Shows the next frame, wrapping, and answers its delay; 0 for an image of
  // fewer than two frames. Does not mark the frame changed.
  virtual int NextFrame();
  virtual void SetMatte(DWORD dwMatte) { m_info.dwMatte = dwMatte; }

  // Engine time of the paint module's last relink, in ms.
  DWORD GetRelinkTime() const { return m_dwRelinkTime; }
  void SetRelinkTime(DWORD dwTime) { m_dwRelinkTime = dwTime; }

 private:
  // The first byte of pixel (x, y) of frame nFrame, or null when the point,
  // the frame or the pixel's bytes lie outside the image.
  const BYTE* PixelAt(int nFrame, int x, int y) const;

  DWORD m_dwRelinkTime = 0;
  IMAGE_INFO m_info{};
};
