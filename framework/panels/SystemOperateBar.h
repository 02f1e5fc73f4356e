// CSystemOperateBar: a skinned strip, named "OpereateBar", with room for
// three evenly spaced buttons that its owner or a subclass puts in. UI
// thread only.
#pragma once

#include "engine/core/CompositeObject.h"

class CSystemOperateBar : public CCompositeObject {
 public:
  CSystemOperateBar() = default;
  ~CSystemOperateBar() override = default;

  int OnAdded() override;
  virtual void Layout();

  CEngineObject* m_pButtons[3]{};
};
