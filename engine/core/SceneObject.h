// An engine object that reaches the engine through its own engine core: the
// base of composite and rect objects and of every scene object the
// application makes. The scene API (modules, screen, properties, resources,
// object creation, sounds, timed actions) lives here.
#pragma once

#include "engine/core/EngineObject.h"

class CSceneObject : public CEngineObject {
 public:
  CSceneObject() = default;
  ~CSceneObject() override = default;

  // Enter and leave the engine core's lock, for code on the UI thread that
  // touches the scene outside a tick (the tick holds the same lock). The
  // object must be registered; otherwise nothing happens.
  void LockEngine();
  void UnlockEngine();
};
