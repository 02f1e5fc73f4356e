// What the object model needs of the object module (module 1002) besides
// its messages: registering an object and the top z of a layer. The object
// module implements it; everything else reaches it as module messages.
#pragma once

#include "engine/core/IModule.h"

class CEngineObject;

class IObjectModule : public IModule {
 public:
  // Registers the object: gives it its id and z and the owner of its
  // creator; answers the object's OnAdded result.
  virtual int AddObject(CEngineObject* pObject, CEngineObject* pCreator) = 0;
  // The highest z among registered objects of the layer, never below 0.0.
  virtual double TopZ(DWORD nLayer) = 0;
};
