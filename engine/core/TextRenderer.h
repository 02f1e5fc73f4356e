// What the object module needs of the text rasteriser that every board it
// makes shares: making it ready and freeing it. The controls implement it.
#pragma once

#include "platform/WinTypes.h"

class ITextRenderer {
 public:
  virtual ~ITextRenderer() = default;
  // FALSE when the renderer could not get its drawing surface.
  virtual BOOL Init() = 0;
  virtual void Release() = 0;
};
