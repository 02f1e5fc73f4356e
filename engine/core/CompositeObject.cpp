/*
 * Passes calls on a composite to its body in two ways. Position, size, alpha, angle, visibility
 * and hit questions go through Follows, which gives the body only if its link carries the matching
 * changes; otherwise the composite's own value counts. Children, flags, layer, input and focus go
 * to the body whenever there is one. Calls written with CEngineObject:: reach the composite's own
 * state without being forwarded again.
 */
#include "engine/core/CompositeObject.h"

CEngineObject* CCompositeObject::Follows(DWORD dwFlags) {
  if (!m_pBody) return nullptr;
  // The base version is called because the body's link is in the composite's own list, while the
  // override would ask the body first. All the flags must be present: for LINK_SIZE | LINK_MOVE, a
  // link with LINK_MOVE alone gives null.
  return (CEngineObject::GetLinkFlags(m_pBody->GetId()) & dwFlags) == dwFlags ? m_pBody : nullptr;
}

void CCompositeObject::SetBody(CEngineObject* pBody, DWORD dwLinkFlags) {
  if (m_pBody) {
    CEngineObject* pOld = m_pBody;
    // Cleared before unlinking, so calls made meanwhile use the composite's own state, not the
    // leaving body's.
    m_pBody = nullptr;
    // By identity: an unregistered body has id 0 like other unregistered children.
    if (UnlinkChild(pOld)) pOld->ClearParent();
  }
  // LINK_BODY_MASK does not contain LINK_HANDLERS, so it is added here: 0x1bc0eb becomes 0x1fc0eb.
  CEngineObject::AddChild(pBody, dwLinkFlags | LINK_HANDLERS);
  // Written to the composite's own flags; once m_pBody is set, AddFlags would mark the body
  // instead.
  m_geometry.dwFlags |= OBJ_HAS_BODY;
  m_pBody = pBody;
  Invalidate();
}

int CCompositeObject::Enable(int bEnable) {
  // Input is switched on the body, yet the event below carries the composite's id and goes to the
  // composite's own OnEvent.
  SetInputEnabled(bEnable);
  Invalidate();
  ENGINE_EVENT event(GetId(), bEnable ? EV_ENABLED : EV_DISABLED, nullptr, 0);
  return OnEvent(&event);
}

int CCompositeObject::AddChild(CEngineObject* pChild, DWORD dwLinkFlags) {
  // A child added after SetBody hangs on the body, so its link flags name changes of the body; the
  // composite's changes reach it only as far as the body's link passes them on.
  return m_pBody ? m_pBody->AddChild(pChild, dwLinkFlags) : CEngineObject::AddChild(pChild, dwLinkFlags);
}

void CCompositeObject::SetLinkFlags(int nChildId, DWORD dwLinkFlags) {
  if (m_pBody) {
    m_pBody->SetLinkFlags(nChildId, dwLinkFlags);
  } else {
    CEngineObject::SetLinkFlags(nChildId, dwLinkFlags);
  }
}

void CCompositeObject::RemoveChild(int nChildId) {
  if (m_pBody) {
    // Only the body's list is searched, so the body itself cannot be removed by its id here;
    // SetBody replaces it.
    m_pBody->RemoveChild(nChildId);
  } else {
    CEngineObject::RemoveChild(nChildId);
  }
}

void CCompositeObject::RemoveAllChildren() {
  if (m_pBody) {
    m_pBody->RemoveAllChildren();
  } else {
    CEngineObject::RemoveAllChildren();
  }
}

DWORD CCompositeObject::GetLinkFlags(int nChildId) {
  // The body's children come first; the composite's own list then answers for the body itself and
  // for children added before it.
  if (m_pBody && m_pBody->HasChild(nChildId)) return m_pBody->GetLinkFlags(nChildId);
  return CEngineObject::GetLinkFlags(nChildId);
}

void CCompositeObject::SetInputEnabled(int bEnable) {
  if (m_pBody) {
    m_pBody->SetInputEnabled(bEnable);
  } else {
    CEngineObject::SetInputEnabled(bEnable);
  }
}

void CCompositeObject::EnableDrag(int bEnable) {
  if (m_pBody) {
    m_pBody->EnableDrag(bEnable);
  } else {
    CEngineObject::EnableDrag(bEnable);
  }
}

void CCompositeObject::SetFlags(DWORD dwFlags) {
  if (m_pBody) {
    // The composite's own flags stay as they are, so replacing the flags here does not clear its
    // OBJ_HAS_BODY.
    m_pBody->SetFlags(dwFlags);
  } else {
    CEngineObject::SetFlags(dwFlags);
  }
}

void CCompositeObject::AddFlags(DWORD dwFlags) {
  if (m_pBody) {
    m_pBody->AddFlags(dwFlags);
  } else {
    CEngineObject::AddFlags(dwFlags);
  }
}

void CCompositeObject::RemoveFlags(DWORD dwFlags) {
  if (m_pBody) {
    m_pBody->RemoveFlags(dwFlags);
  } else {
    CEngineObject::RemoveFlags(dwFlags);
  }
}

void CCompositeObject::SetLayer(DWORD nLayer) {
  if (m_pBody) {
    m_pBody->SetLayer(nLayer);
  } else {
    CEngineObject::SetLayer(nLayer);
  }
}

void CCompositeObject::SetTopmost() {
  if (m_pBody) {
    m_pBody->SetTopmost();
  } else {
    CEngineObject::SetTopmost();
  }
}

int CCompositeObject::IsInputEnabled() { return m_pBody ? m_pBody->IsInputEnabled() : CEngineObject::IsInputEnabled(); }
int CCompositeObject::HasKeyFocus() { return m_pBody ? m_pBody->HasKeyFocus() : CEngineObject::HasKeyFocus(); }
// With a body these are the body's flags, not the composite's own, where SetBody puts
// OBJ_HAS_BODY.
DWORD CCompositeObject::GetFlags() { return m_pBody ? m_pBody->GetFlags() : CEngineObject::GetFlags(); }
DWORD CCompositeObject::GetLayer() { return m_pBody ? m_pBody->GetLayer() : CEngineObject::GetLayer(); }

int CCompositeObject::HitTest(int x, int y) {
  // Both flags are needed, since a body that misses either moves or size changes no longer covers
  // the composite's area.
  CEngineObject* pBody = Follows(LINK_SIZE | LINK_MOVE);
  return pBody ? pBody->HitTest(x, y) : CEngineObject::HitTest(x, y);
}

int CCompositeObject::IsShown() {
  // A body that follows only one of showing and hiding can differ from the composite, so its
  // answer counts only with both.
  CEngineObject* pBody = Follows(LINK_SHOW | LINK_HIDE);
  return pBody ? pBody->IsShown() : CEngineObject::IsShown();
}

double CCompositeObject::GetX() {
  // A body without LINK_MOVE stays behind when the composite moves, so the composite's own
  // position is the right answer then.
  CEngineObject* pBody = Follows(LINK_MOVE);
  return pBody ? pBody->GetX() : CEngineObject::GetX();
}

double CCompositeObject::GetY() {
  CEngineObject* pBody = Follows(LINK_MOVE);
  return pBody ? pBody->GetY() : CEngineObject::GetY();
}

double CCompositeObject::GetZ() {
  CEngineObject* pBody = Follows(LINK_Z);
  return pBody ? pBody->GetZ() : CEngineObject::GetZ();
}

double CCompositeObject::GetZAbove() {
  CEngineObject* pBody = Follows(LINK_Z);
  return pBody ? pBody->GetZAbove() : CEngineObject::GetZAbove();
}

double CCompositeObject::GetWidth() {
  CEngineObject* pBody = Follows(LINK_SIZE);
  return pBody ? pBody->GetWidth() : CEngineObject::GetWidth();
}

double CCompositeObject::GetHeight() {
  CEngineObject* pBody = Follows(LINK_SIZE);
  return pBody ? pBody->GetHeight() : CEngineObject::GetHeight();
}

double CCompositeObject::GetAlpha() {
  CEngineObject* pBody = Follows(LINK_ALPHA);
  return pBody ? pBody->GetAlpha() : CEngineObject::GetAlpha();
}

double CCompositeObject::GetAngle() {
  CEngineObject* pBody = Follows(LINK_ROTATE);
  return pBody ? pBody->GetAngle() : CEngineObject::GetAngle();
}

RECT* CCompositeObject::GetScreenRect(RECT* pOut) {
  CEngineObject* pBody = Follows(LINK_RECT);
  return pBody ? pBody->GetScreenRect(pOut) : CEngineObject::GetScreenRect(pOut);
}

double CCompositeObject::GetLeft() {
  CEngineObject* pBody = Follows(LINK_SCALE | LINK_MOVE);
  return pBody ? pBody->GetLeft() : CEngineObject::GetLeft();
}

double CCompositeObject::GetTop() {
  CEngineObject* pBody = Follows(LINK_SCALE | LINK_MOVE);
  return pBody ? pBody->GetTop() : CEngineObject::GetTop();
}

double CCompositeObject::GetRight() {
  CEngineObject* pBody = Follows(LINK_SIZE | LINK_MOVE);
  return pBody ? pBody->GetRight() : CEngineObject::GetRight();
}

double CCompositeObject::GetBottom() {
  CEngineObject* pBody = Follows(LINK_SIZE | LINK_MOVE);
  return pBody ? pBody->GetBottom() : CEngineObject::GetBottom();
}
