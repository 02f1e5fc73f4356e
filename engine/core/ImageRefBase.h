// The interface of what a drawable object holds in place of an image: its
// size, the alpha hit test and whether the reference still names the image
// it was made for. CImageRef is the one implementation.
#pragma once

#include "engine/core/ImageHitSource.h"

class CImageRefBase : public IImageHitSource {
 public:
  ~CImageRefBase() override = default;
  virtual void* GetReserved() = 0;
  virtual int IsValid() { return 1; }
};
