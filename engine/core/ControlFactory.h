// How the object module makes the ready-made objects it creates itself:
// pictures, boards, the countdown box of the system boards and the shared
// text renderer. The controls provide the factory; the engine window
// installs it on the object module. Objects come back unregistered; the
// object module registers them.
#pragma once

#include "engine/core/TextRenderer.h"
#include "engine/core/ImageData.h"
#include "platform/WinTypes.h"

#include <memory>

class CEngineObject;

class IControlFactory {
 public:
  virtual ~IControlFactory() = default;
  virtual std::unique_ptr<ITextRenderer> NewTextRenderer() = 0;
  // A picture (also an IPictureObject) that shows the image at its size.
  virtual CEngineObject* NewPicture(const IMAGE_INFO* pInfo) = 0;
  // A board of nWidth x nHeight 32-bit pixels cleared to the background
  // colour crBack (the colour key 0xff00ff: transparent), drawing its text
  // with the renderer; its GetImage names its surface.
  virtual CEngineObject* NewBoard(int nWidth, int nHeight, DWORD crBack, ITextRenderer* pRenderer) = 0;
  // A countdown box (also an ICountdownObject), not yet created; the caller
  // registers it and calls its Create.
  virtual CEngineObject* NewCountdown() = 0;
};
