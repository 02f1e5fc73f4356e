// The engine's five standard modules as the engine window loads them:
// ResourceModule, ObjectModule (with the controls' factory installed when
// one is given), GdiPaintModule, MusicModule and InputModule.
#pragma once

#include "engine/core/EngineModuleFactory.h"

class IControlFactory;

class CStandardModuleFactory : public IEngineModuleFactory {
 public:
  // pControls (not owned) must outlive the object modules made here; null
  // leaves the object module without picture and board makers.
  explicit CStandardModuleFactory(IControlFactory* pControls = nullptr) : m_pControls(pControls) {}

  std::unique_ptr<IModule> CreateModule(int nModuleId) override;
  // Nothing for a module that is not a paint module.
  void CreateBackBuffer(IModule* pPaint, int nWidth, int nHeight) override;

 private:
  IControlFactory* m_pControls;
};
