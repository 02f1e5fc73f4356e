// Makes the engine's modules by id. The engine window asks it for the five
// standard modules; tests hand the core modules of their own instead.
#pragma once

#include "engine/core/IModule.h"

#include <memory>

class IModuleFactory {
 public:
  virtual ~IModuleFactory() = default;
  // A new module with that id, or null when this factory makes none.
  virtual std::unique_ptr<IModule> CreateModule(int nModuleId) = 0;
};
