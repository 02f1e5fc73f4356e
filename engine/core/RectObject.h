// An object with an integer rectangle and layout hooks: the framework's
// scene roots derive from it, and the engine window lays its root object
// out through it after every size change.
#pragma once

#include "engine/core/SceneObject.h"

struct COPYDATASTRUCT;

class CRectObject : public CSceneObject {
 public:
  CRectObject() = default;
  ~CRectObject() override = default;

  // Lays the object's parts out for its rectangle.
  virtual void OnLayout() {}
  // The framework's start-up has finished.
  virtual void OnStartupDone() {}
  // The engine window hands every WM_COPYDATA to its root object.
  virtual void OnCopyData(const COPYDATASTRUCT*) {}
  // Stores the rectangle, then lays out (also when it did not change).
  virtual void SetRect(const RECT* pRect);
  virtual RECT* GetRect(RECT* pOut);

 private:
  RECT m_rc{};
};
