// CLinkObject stands behind one link run of a text box: it keeps the
// link's address, the id of the box that owns it and an optional hover
// picture. It is invisible; the box turns mouse events on the run's
// characters into calls of the link. The box deletes the link when the
// first node of the run is freed. UI thread only.
#pragma once

#include "engine/core/CompositeObject.h"

#include <string>

class CLinkObject : public CCompositeObject {
 public:
  CLinkObject() = default;
  ~CLinkObject() override;

  // Stores the address and the owner; a non-empty image name makes the
  // hover picture from frame 0 of that image. Answers the picture or null.
  virtual CEngineObject* Create(const char* pszUrl, const char* pszImage, int nOwnerId);
  // Posts the owner a heap copy of the address to open; nothing for an
  // empty address.
  virtual void OnClick(int x, int y);
  // Fades the hover picture in over the middle of the owner's text area.
  virtual void OnMouseEnter(int x, int y);
  virtual void OnMouseLeave(int x, int y);
  virtual void ShowHandCursor(int x, int y);

  const std::string& GetUrl() const { return m_url; }
  int GetOwnerId() const { return m_nOwnerId; }
  CEngineObject* GetHoverPicture() const { return m_pHover; }

 private:
  std::string m_url;
  CEngineObject* m_pHover = nullptr;
  int m_nOwnerId = 0;
};
