// The engine check program's ready-made objects: pictures only. The scene
// API's picture creation asks the object module, which asks this factory.
#pragma once

#include "engine/core/ControlFactory.h"

class CCheckControls : public IControlFactory {
 public:
  // None: the check program draws no text.
  std::unique_ptr<ITextRenderer> NewTextRenderer() override { return nullptr; }
  CEngineObject* NewPicture(const IMAGE_INFO* pInfo) override;
  // None: the check program has no boards.
  CEngineObject* NewBoard(int, int, DWORD, ITextRenderer*) override { return nullptr; }
};
