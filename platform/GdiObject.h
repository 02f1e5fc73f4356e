// A GDI handle owned by a class member: the member deletes its object when
// the owner is destroyed, so a handle is never leaked nor deleted twice.
#pragma once

#include "platform/Gdi.h"

#include <utility>

class CGdiObject {
 public:
  CGdiObject() = default;
  ~CGdiObject() { DeleteObject(); }
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  // Takes a handle over; one already attached is deleted first.
  void Attach(HGDIOBJ hObject) {
    DeleteObject();
    m_hObject = hObject;
  }
  // Gives the handle up without deleting it.
  HGDIOBJ Detach() { return std::exchange(m_hObject, HGDIOBJ{0}); }
  // Deletes the attached bitmap or memory DC and detaches it; TRUE when
  // there was one and it was deleted.
  BOOL DeleteObject() {
    if (m_hObject == 0) return FALSE;
    return ::DeleteObject(Detach());
  }
  HGDIOBJ GetSafeHandle() const { return m_hObject; }

 private:
  HGDIOBJ m_hObject = 0;
};

// Destroys a GDI object member when its owner is destroyed: the attached
// handle, if any, is deleted and detached.
inline void DestroyGdiObject(CGdiObject* pObject) {
  if (pObject) pObject->DeleteObject();
}
