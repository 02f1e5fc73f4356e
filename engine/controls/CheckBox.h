// CCheckBox, object kind 6: a picture showing frame 0 (cleared) or 1
// (ticked) that flips on the press of the left button and posts its ticked
// or cleared listener record for the next tick. Setting the state by
// program posts too. A record with no target or no code is not posted. UI
// thread only.
#pragma once

#include "engine/core/CompositeObject.h"
#include "engine/core/EngineEvent.h"
#include "engine/core/ImageData.h"

class IPictureObject;

class CCheckBox : public CCompositeObject {
 public:
  CCheckBox() = default;
  ~CCheckBox() override = default;

  // The body is a picture of the image showing the state; answers the state.
  virtual int Create(const IMAGE_INFO* pImage, int nState);
  virtual int IsChecked() { return m_nState; }
  virtual void SetChecked(int nState);
  virtual void SetCheckedListener(const ENGINE_EVENT* pListener);
  virtual void SetUncheckedListener(const ENGINE_EVENT* pListener);
  // 1 -> 0 and 0 -> 1, each with its record; any other state stays.
  virtual void Toggle();

  int GetKind() override { return OBJECT_KIND_CHECK_BOX; }
  int OnEvent(ENGINE_EVENT* pEvent) override;

 private:
  void ShowState(int nFrame, const ENGINE_EVENT& record);

  int m_nState = 0;
  ENGINE_EVENT m_checked;
  ENGINE_EVENT m_unchecked;
  CEngineObject* m_pBody = nullptr;
  IPictureObject* m_pPicture = nullptr;
};
