// CPictureObject, object kind 2: shows one frame of an image out of a skin
// package through its image reference. The object module makes pictures
// (CreatePicture) at the image's natural size; the paint module draws them
// from the reference, and the engine's frame actions switch their frames
// through IPictureObject. An image of fewer than two frames ignores frame
// changes. UI thread only.
#pragma once

#include "engine/core/EngineObject.h"
#include "engine/core/ImageRef.h"
#include "engine/core/PictureObject.h"

class CPictureObject : public CEngineObject, public IPictureObject {
 public:
  CPictureObject() = default;
  ~CPictureObject() override = default;

  int GetKind() override { return OBJECT_KIND_PICTURE; }
  // Null until the picture has an image record.
  CImageRef* GetImage() override { return m_image.GetImageData() != nullptr ? &m_image : nullptr; }
  IImageHitSource* GetHitImage() override { return GetImage(); }

  // Copies the info (null: no image); with bResize the object takes the
  // info's size. Redraws.
  int SetImage(const IMAGE_INFO* pInfo, int bResize) override;
  virtual void SetImageTag(DWORD dwTag) { m_image.SetMatte(dwTag); }

  CImageRef* GetImageRef() { return &m_image; }
  IMAGE_INFO* GetDrawSource(IMAGE_INFO* pOut) override { return m_image.GetImageInfo(pOut); }
  int GetFrameCount() override { return m_image.GetFrameCount(); }
  int GetCurrentFrame() override { return m_image.GetFrame(); }
  // The delay of frame nFrame modulo the count, in ms.
  int GetFrameDelay(int nFrame) { return m_image.GetFrameDelay(nFrame); }
  int GetTotalDuration() override { return m_image.GetTotalDelay(); }
  int GetFramesDuration(int nFrom, int nTo) override;
  int SetFrame(int nFrame) override { return m_image.SetFrame(nFrame); }
  // A frame chosen by nRandom (any non-negative number) weighted by the
  // frames' delays; answers its delay. Nothing without delays.
  int SetRandomFrame(unsigned nRandom);
  int NextFrame() override { return m_image.NextFrame(); }
  void SetFrameAtTime(DWORD dwElapsed, int nStartFrame) override { m_image.SetFrameAtTime(dwElapsed, nStartFrame); }

 private:
  CImageRef m_image;
};
