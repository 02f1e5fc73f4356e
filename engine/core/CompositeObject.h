// An object drawn and hit through another object, its body: a control makes
// a picture or a board its body, and from then on the composite answers
// position, size, visibility and hit questions with the body's answers
// (as far as the body's link flags make them follow the composite), while
// its flag and child setters act on the body. Movers are not forwarded:
// they change the composite and reach the body through its link.
//
// Set the body before adding input handlers: handlers added earlier stay on
// the composite only.
#pragma once

#include "engine/core/SceneObject.h"

class CCompositeObject : public CSceneObject {
 public:
  CCompositeObject() = default;
  ~CCompositeObject() override = default;

  // Replaces the body (the old one leaves the child list, undeleted), links
  // the new one with the flags and LINK_HANDLERS, and marks the composite
  // OBJ_HAS_BODY so that the object module hits the body instead. A null
  // body leaves the composite bodiless, yet still marked.
  virtual void SetBody(CEngineObject* pBody, DWORD dwLinkFlags);
  // Enables or disables input and tells the object itself with EV_ENABLED
  // or EV_DISABLED; answers its OnEvent result.
  virtual int Enable(int bEnable);
  // The body, or the composite itself when it has none.
  virtual CEngineObject* GetBody() { return m_pBody ? m_pBody : this; }

  int GetKind() override { return OBJECT_KIND_COMPOSITE; }

  int AddChild(CEngineObject* pChild, DWORD dwLinkFlags) override;
  void SetLinkFlags(int nChildId, DWORD dwLinkFlags) override;
  void RemoveChild(int nChildId) override;
  void RemoveAllChildren() override;
  DWORD GetLinkFlags(int nChildId) override;

  void SetInputEnabled(int bEnable) override;
  void EnableDrag(int bEnable) override;
  void SetFlags(DWORD dwFlags) override;
  void AddFlags(DWORD dwFlags) override;
  void RemoveFlags(DWORD dwFlags) override;
  void SetLayer(DWORD nLayer) override;
  void SetTopmost() override;

  int IsInputEnabled() override;
  int HasKeyFocus() override;
  DWORD GetFlags() override;
  DWORD GetLayer() override;
  int HitTest(int x, int y) override;
  int IsShown() override;
  double GetX() override;
  double GetY() override;
  double GetZ() override;
  double GetZAbove() override;
  double GetWidth() override;
  double GetHeight() override;
  double GetAlpha() override;
  double GetAngle() override;
  RECT* GetScreenRect(RECT* pOut) override;
  double GetLeft() override;
  double GetTop() override;
  double GetRight() override;
  double GetBottom() override;

 private:
  // The body when its link (in the composite's own list) has every one of
  // the flags; null otherwise.
  CEngineObject* Follows(DWORD dwFlags);

  CEngineObject* m_pBody = nullptr;
};
