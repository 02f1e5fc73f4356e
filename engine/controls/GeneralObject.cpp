/*
 * Builds one of three kinds of body through a shared picture maker, and runs the button's look and
 * click from events. The picture's mouse events are routed back to this object, where each one
 * selects a frame. The picture pointer and the body refer to the same object: frames are set
 * through the first and redrawn through the second.
 */
#include "engine/controls/GeneralObject.h"

#include "engine/controls/ControlCursor.h"
#include "engine/core/PictureObject.h"

#include <cstring>

namespace {

constexpr DWORD BODY_LINK = 0x1BC0EB;

}  // namespace

// Both a failed creation and an object that is no picture end in a null cast, which leaves the
// earlier picture pointer and body as they were. The callers then answer 0 and keep the old label.
CEngineObject* CGeneralObject::MakeBody(const IMAGE_INFO& image, int nWidth, int nHeight) {
  CEngineObject* pBody = CreatePicture(&image);
  auto* pPicture = dynamic_cast<IPictureObject*>(pBody);
  if (pPicture == nullptr) return nullptr;
  m_pPicture = pPicture;
  pBody->SetSize(nWidth > 0 ? nWidth : image.nSrcWidth, nHeight > 0 ? nHeight : image.nSrcHeight);
  pBody->Invalidate();
  SetBody(pBody, BODY_LINK);
  return pBody;
}

int CGeneralObject::SetPicture(IMAGE_INFO image, int nWidth, int nHeight) {
  if (MakeBody(image, nWidth, nHeight) == nullptr) return 0;
  m_label = "[图片]";
  return GetId();
}

int CGeneralObject::SetAnimation(const char* pszImageName, int nWidth, int nHeight) {
  IMAGE_INFO image{};
  GetImageInfo(&image, pszImageName, 0);
  CEngineObject* pBody = MakeBody(image, nWidth, nHeight);
  if (pBody == nullptr) return 0;
  PlayFrames(pBody, 0, -1, 0, 0, nullptr);
  m_label = "[动画]";
  return GetId();
}

int CGeneralObject::SetButton(const char* pszImageName, int nListenerId, int nWidth, int nHeight) {
  m_nListenerId = nListenerId;
  IMAGE_INFO image{};
  GetImageInfo(&image, pszImageName, 0);
  CEngineObject* pBody = MakeBody(image, nWidth, nHeight);
  if (pBody == nullptr) return 0;
  for (int nEvent : {EV_MOUSE_ENTER, EV_MOUSE_LEAVE, EV_LBUTTON_DOWN, EV_LCLICK}) {
    // The body is what the pointer hits, so it forwards each event under the same code to this
    // object's id, where OnEvent handles it.
    pBody->AddEventHandler(nEvent, GetId(), nEvent, nullptr, 0);
  }
  m_label = "[按钮]";
  return GetId();
}

void CGeneralObject::SetRect(const RECT* pRect) {
  if (pRect == nullptr) return;
  SetScreenRect(*pRect);
  Invalidate();
}

void CGeneralObject::Show() {
  CCompositeObject::Show();
  Invalidate();
}

void CGeneralObject::Hide() {
  CCompositeObject::Hide();
  Invalidate();
}

// Pictures with fewer than two frames are left alone, so a button with a single still image works
// without changing its look. The event handler uses frame 0 for pointer away, 1 for hover, 2 for
// pressed and 3 for disabled.
void CGeneralObject::SetFrame(int nFrame) {
  if (m_pPicture == nullptr || m_pPicture->GetFrameCount() < 2) return;
  m_pPicture->SetFrame(nFrame);
  GetBody()->Invalidate();
}

int CGeneralObject::OnEvent(ENGINE_EVENT* pEvent) {
  switch (pEvent->nEvent) {
    case EV_MOUSE_ENTER:
      ShowControlHandCursor(this);
      SetFrame(1);
      return 1;
    case EV_MOUSE_LEAVE:
      ShowControlArrowCursor(this);
      SetFrame(0);
      return 1;
    case EV_LBUTTON_DOWN:
      SetFrame(2);
      return 1;
    case EV_LCLICK: {
      SetFrame(1);
      // A copy the receiver frees: the object may be gone by the next tick.
      char* pCopy = static_cast<char*>(AllocEventData(m_param.size() + 1));
      if (pCopy == nullptr) return 1;
      std::memcpy(pCopy, m_param.c_str(), m_param.size() + 1);
      ENGINE_EVENT click(m_nListenerId, GENERAL_OBJECT_CLICK, pCopy, 0);
      // With no listener, or once detached, the event is not posted and no receiver will free the
      // copy, so it is freed here.
      if (click.nTargetId == 0 || !IsAttached()) {
        FreeEventData(pCopy);
        return 1;
      }
      PostEvent(&click);
      return 1;
    }
    case EV_ENABLED:
      SetFrame(1);
      return 1;
    case EV_DISABLED:
      SetFrame(3);
      return 1;
    case EV_FIT_SIZE:
      OnFitSize(reinterpret_cast<intptr_t>(pEvent->pParam), pEvent->nParam);
      return 1;
    default:
      return CCompositeObject::OnEvent(pEvent);
  }
}
