// CGeneralObject: an object whose body is set later as a still picture, a
// looping animation or an image button; the text box embeds such objects in
// its text. Only the button takes input: a click posts its listener code
// 80000007 with a heap copy of the parameter text, which the receiver frees
// with FreeEventData. UI thread only.
#pragma once

#include "engine/core/CompositeObject.h"
#include "engine/core/ImageData.h"

#include <string>

// The click code a general object's button posts.
inline constexpr int GENERAL_OBJECT_CLICK = 80000007;
inline constexpr int EV_FIT_SIZE = 1050;

class IPictureObject;

class CGeneralObject : public CCompositeObject {
 public:
  CGeneralObject() = default;
  ~CGeneralObject() override = default;

  // Width or height 0 takes the image's. Each answers the object's id, 0
  // when no picture could be made.
  virtual int SetPicture(IMAGE_INFO image, int nWidth, int nHeight);
  virtual int SetAnimation(const char* pszImageName, int nWidth, int nHeight);
  virtual int SetButton(const char* pszImageName, int nListenerId, int nWidth, int nHeight);
  virtual void OnFitSize(intptr_t, intptr_t) {}
  virtual void SetParam(const char* pszParam) { m_param = pszParam != nullptr ? pszParam : ""; }
  virtual void SetRect(const RECT* pRect);
  virtual void SetLabel(const char* pszLabel) { m_label = pszLabel != nullptr ? pszLabel : ""; }
  virtual const std::string& GetLabel() { return m_label; }
  virtual int GetBodyId() { return GetBody()->GetId(); }

  void Show() override;
  void Hide() override;
  int OnEvent(ENGINE_EVENT* pEvent) override;

 private:
  // A picture of the image at the size becomes the body; null on failure.
  CEngineObject* MakeBody(const IMAGE_INFO& image, int nWidth, int nHeight);
  void SetFrame(int nFrame);

  std::string m_label = "[未知物体]";
  std::string m_param;
  int m_nListenerId = 0;
  IPictureObject* m_pPicture = nullptr;
};
