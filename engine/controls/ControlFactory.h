// CControlFactory, the controls' side of IControlFactory: the object module
// makes its pictures, boards and shared text renderer through it. The
// renderer draws with FreeType glyphs; boards are cleared to their
// background colour and draw their text with the renderer they are given.
#pragma once

#include "engine/core/ControlFactory.h"

class CControlFactory : public IControlFactory {
 public:
  std::unique_ptr<ITextRenderer> NewTextRenderer() override;
  CEngineObject* NewPicture(const IMAGE_INFO* pInfo) override;
  // A renderer that is not a CTextRenderer leaves the board without text.
  CEngineObject* NewBoard(int nWidth, int nHeight, DWORD crBack, ITextRenderer* pRenderer) override;
  CEngineObject* NewCountdown() override;
};
