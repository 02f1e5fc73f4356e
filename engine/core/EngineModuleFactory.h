// What the engine window needs of the modules that the engine core cannot
// name: the resource, paint and sound modules live in the renderer, above
// the core. The factory makes the five standard modules and sizes the paint
// module's back buffers; the renderer's CStandardModuleFactory is the one
// the program uses, tests hand the window modules of their own.
#pragma once

#include "engine/core/ModuleFactory.h"

class IEngineModuleFactory : public IModuleFactory {
 public:
  // (Re)creates the back buffers of a paint module this factory made for a
  // client area of nWidth x nHeight pixels.
  virtual void CreateBackBuffer(IModule* pPaint, int nWidth, int nHeight) = 0;
};
