// The engine check program's picture: an engine object that shows one image
// reference, its frames switched by the scene or by the engine's frame
// actions. It stands in for the controls' picture kind, which the check
// program needs and nothing else yet provides.
#pragma once

#include "engine/core/ImageRef.h"
#include "engine/core/PictureObject.h"
#include "engine/core/SceneObject.h"

class CCheckPicture : public CSceneObject, public IPictureObject {
 public:
  int GetKind() override { return OBJECT_KIND_PICTURE; }
  CImageRef* GetImage() override { return m_image.GetImageData() != nullptr ? &m_image : nullptr; }
  IImageHitSource* GetHitImage() override { return GetImage(); }

  int SetImage(const IMAGE_INFO* pInfo, int bTakeSize) override;
  IMAGE_INFO* GetDrawSource(IMAGE_INFO* pOut) override { return m_image.GetImageInfo(pOut); }
  int GetFrameCount() override { return m_image.GetFrameCount(); }
  int GetCurrentFrame() override { return m_image.GetFrame(); }
  int GetTotalDuration() override { return m_image.GetTotalDelay(); }
  int GetFramesDuration(int nFrom, int nTo) override;
  int SetFrame(int nFrame) override { return m_image.SetFrame(nFrame); }
  int NextFrame() override { return m_image.NextFrame(); }
  void SetFrameAtTime(DWORD dwElapsed, int nStartFrame) override { m_image.SetFrameAtTime(dwElapsed, nStartFrame); }

  // Shows the frame and has it drawn again when it changed.
  void ShowFrame(int nFrame);

 private:
  CImageRef m_image;
};
