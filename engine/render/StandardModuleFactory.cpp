/*
 * Maps a module id to a newly made module owned by the caller, with null for an id it does not
 * know, and passes back-buffer requests on to paint modules.
 */
#include "engine/render/StandardModuleFactory.h"

#include "engine/core/InputModule.h"
#include "engine/core/ObjectModule.h"
#include "engine/render/GdiPaintModule.h"
#include "engine/render/MusicModule.h"
#include "engine/render/ResourceModule.h"

std::unique_ptr<IModule> CStandardModuleFactory::CreateModule(int nModuleId) {
  switch (nModuleId) {
    case MODULE_ID_RESOURCE:
      return std::make_unique<ResourceModule>();
    case MODULE_ID_OBJECT: {
      auto pScene = std::make_unique<ObjectModule>();
      // Installed before the module is handed over, so its receiver never sees it without the
      // given factory.
      if (m_pControls != nullptr) pScene->SetControlFactory(m_pControls);
      return pScene;
    }
    case MODULE_ID_PAINT:
      return std::make_unique<GdiPaintModule>();
    case MODULE_ID_MUSIC:
      return std::make_unique<MusicModule>();
    case MODULE_ID_INPUT:
      return std::make_unique<InputModule>();
    default:
      return nullptr;
  }
}

void CStandardModuleFactory::CreateBackBuffer(IModule* pPaint, int nWidth, int nHeight) {
  // The cast gives null for a null pointer too, so that call does nothing.
  if (PaintModule* p = dynamic_cast<PaintModule*>(pPaint)) p->CreateBackBuffer(nWidth, nHeight);
}
