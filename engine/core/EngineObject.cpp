/*
 * Holds the geometry, child links and event handlers of a scene object. Most setters change
 * m_geometry and then repeat the call on those children whose link carries the matching LINK_
 * flag, so the flags decide what a child follows. Absolute setters for position, Z and angle go
 * through their relative counterparts, which hands children a delta instead of the parent's value.
 * Adding, removing and redrawing objects and sending events go through the object module, which
 * Attach looks up, so Attach has to come first.
 */
#include "engine/core/EngineObject.h"

#include "engine/core/CursorClip.h"
#include "engine/core/GameCore.h"
#include "engine/core/Geometry.h"
#include "engine/core/IObjectModule.h"
#include "engine/core/ImageHitSource.h"
#include "engine/core/InputState.h"
#include "engine/core/ModuleMessage.h"

#include <cmath>

CEngineObject::CEngineObject() : m_geometry{} {
  m_geometry.dX = OBJ_START_POSITION;
  m_geometry.dY = OBJ_START_POSITION;
  m_geometry.dAlpha = 1.0;
}

// Leaves the parent's list first, then lets go of the children. Children linked with LINK_OWNED
// are also handed to the object module for removal; the others are only detached.
CEngineObject::~CEngineObject() {
  m_handlers.clear();
  m_name.clear();
  CEngineObject::SetParent(nullptr);
  while (!m_children.empty()) {
    const CHILD_LINK link = m_children.front();
    // The link goes before the child is touched, so whatever the removal message sets off finds a
    // list without it. The loop reads the front anew each time for the same reason.
    m_children.erase(m_children.begin());
    link.pChild->ClearParent();
    if ((link.dwLinkFlags & LINK_OWNED) && IsAttached()) {
      m_pObjectModule->OnMessage(MM_REMOVE_OBJECT, link.pChild, 0);
    }
  }
}

void CEngineObject::Attach(GameCore* pCore, int nId) {
  m_pCore = pCore;
  // Without a core, or when the module under that id is not an IObjectModule, the pointer is null.
  m_pObjectModule = pCore ? dynamic_cast<IObjectModule*>(pCore->GetModule(MODULE_ID_OBJECT)) : nullptr;
  m_nId = nId;
}

void CEngineObject::RegisterObject(CEngineObject* pObject) {
  if (m_pObjectModule && pObject) m_pObjectModule->AddObject(pObject, this);
}

// Passes on the distance, so children linked with LINK_MOVE keep their offset: a move from x 100
// to 130 takes a child at 110 to 140.
void CEngineObject::MoveTo(double x, double y) { MoveBy(x - m_geometry.dX, y - m_geometry.dY); }

void CEngineObject::MoveBy(double dx, double dy) {
  m_geometry.dX += dx;
  m_geometry.dY += dy;
  if ((m_geometry.dwFlags & OBJ_RECT_FOLLOWS) && (m_geometry.dwFlags & OBJ_SCREEN_RECT)) {
    RECT& rc = m_geometry.rcScreen;
    rc.left = static_cast<int32_t>(rc.left + dx);
    rc.right = static_cast<int32_t>(rc.right + dx);
    rc.top = static_cast<int32_t>(rc.top + dy);
    rc.bottom = static_cast<int32_t>(rc.bottom + dy);
  }
  // Index loops throughout: a child's handler may change this list.
  for (size_t i = 0; i < m_children.size(); ++i) {
    if (m_children[i].dwLinkFlags & LINK_MOVE) m_children[i].pChild->MoveBy(dx, dy);
  }
}

// Linked children take the very same width and height, whatever their size was; Scale and SetSize
// work by ratio instead.
void CEngineObject::SetDimensions(double w, double h) {
  m_geometry.dWidth = w;
  m_geometry.dHeight = h;
  for (size_t i = 0; i < m_children.size(); ++i) {
    if (m_children[i].dwLinkFlags & LINK_SIZE) m_children[i].pChild->SetDimensions(w, h);
  }
}

void CEngineObject::SetZ(double z) { MoveZ(z - m_geometry.dZ); }

void CEngineObject::MoveZ(double dz) {
  m_geometry.dZ += dz;
  if (m_geometry.dZ > OBJ_Z_MAX) m_geometry.dZ = OBJ_Z_MAX;
  // Children move by the same delta, so their distance to the parent stays.
  for (size_t i = 0; i < m_children.size(); ++i) {
    if (m_children[i].dwLinkFlags & LINK_Z) m_children[i].pChild->MoveZ(dz);
  }
}

void CEngineObject::BringToFront() {
  if (!IsAttached()) return;
  // One above the top Z of the object's own layer; MoveZ still caps the result at OBJ_Z_MAX.
  SetZ(m_pObjectModule->TopZ(m_geometry.nLayer) + 1.0);
}

// A LINK_SHOW child is always shown. A LINK_HIDE_IF_SHOWN child comes back only if Hide marked it,
// so one that was already hidden by itself stays hidden.
void CEngineObject::Show() {
  m_geometry.bShown = 1;
  for (size_t i = 0; i < m_children.size(); ++i) {
    CHILD_LINK& link = m_children[i];
    if (link.dwLinkFlags & LINK_SHOW) {
      link.pChild->Show();
    } else if ((link.dwLinkFlags & LINK_HIDE_IF_SHOWN) && (link.dwLinkFlags & LINK_HIDDEN_BY_PARENT)) {
      // Cleared before the call, because link refers into m_children and the child's Show may
      // change that list.
      link.dwLinkFlags &= ~LINK_HIDDEN_BY_PARENT;
      link.pChild->Show();
    }
  }
}

void CEngineObject::Hide() {
  m_geometry.bShown = 0;
  for (size_t i = 0; i < m_children.size(); ++i) {
    CHILD_LINK& link = m_children[i];
    if (link.dwLinkFlags & LINK_HIDE) {
      link.pChild->Hide();
    } else if ((link.dwLinkFlags & LINK_HIDE_IF_SHOWN) && link.pChild->IsShown()) {
      // Marks the child for the next Show. A second Hide finds the child no longer shown and
      // leaves the mark standing.
      m_children[i].dwLinkFlags |= LINK_HIDDEN_BY_PARENT;
      m_children[i].pChild->Hide();
    }
  }
}

void CEngineObject::SetAlpha(double dAlpha) {
  m_geometry.dAlpha = dAlpha;
  for (size_t i = 0; i < m_children.size(); ++i) {
    if (m_children[i].dwLinkFlags & LINK_ALPHA) m_children[i].pChild->SetAlpha(dAlpha);
  }
}

void CEngineObject::SetAngle(double dDegrees) { Rotate(dDegrees - m_geometry.dAngle); }

// The angle is a running sum and is not wrapped: 350 plus 20 gives 370. HitTest treats only
// exactly 0 as unturned, so 360 takes its longer path.
void CEngineObject::Rotate(double dDegrees) {
  m_geometry.dAngle += dDegrees;
  for (size_t i = 0; i < m_children.size(); ++i) {
    if (m_children[i].dwLinkFlags & LINK_ROTATE) {
      m_children[i].pChild->RotateAbout(m_geometry.dX, m_geometry.dY, dDegrees);
    }
  }
}

// Swings the object around (cx, cy) and turns it by the same angle. With b measured upwards,
// positive angles run counter-clockwise on a screen whose y grows downwards: around (100, 100), a
// quarter turn takes (110, 100) to about (100, 90).
void CEngineObject::RotateAbout(double cx, double cy, double dDegrees) {
  if (dDegrees != 0.0) {
    const double theta = dDegrees * ENGINE_DEGREE;
    const double a = m_geometry.dX - cx;
    const double b = cy - m_geometry.dY;  // measured upwards
    const double x = cx + a * std::cos(theta) - b * std::sin(theta);
    const double y = cy - (b * std::cos(theta) + a * std::sin(theta));
    MoveTo(x, y);
  }
  // Follows the move, so that children linked with LINK_ROTATE swing around this object's new
  // position.
  Rotate(dDegrees);
}

// Changes sizes only; the positions of the object and its children stay.
void CEngineObject::Scale(double sx, double sy) {
  m_geometry.dWidth *= sx;
  m_geometry.dHeight *= sy;
  for (size_t i = 0; i < m_children.size(); ++i) {
    if (m_children[i].dwLinkFlags & LINK_SCALE) m_children[i].pChild->Scale(sx, sy);
  }
}

// Children linked with LINK_SCALE grow in proportion: going from 100x50 to 200x25 gives the
// factors 2 and 0.5, so a 40x40 child becomes 80x20. Negative sizes count as 0.
void CEngineObject::SetSize(double w, double h) {
  if (!(w >= 0)) w = 0;  // also catches NaN
  if (!(h >= 0)) h = 0;
  const double dOldWidth = m_geometry.dWidth;
  const double dOldHeight = m_geometry.dHeight;
  for (size_t i = 0; i < m_children.size(); ++i) {
    if (!(m_children[i].dwLinkFlags & LINK_SCALE)) continue;
    // A size of 0 has no ratio to scale by: the child takes the size itself.
    if (dOldWidth != 0 && dOldHeight != 0) {
      m_children[i].pChild->Scale(w / dOldWidth, h / dOldHeight);
    } else {
      m_children[i].pChild->SetSize(w, h);
    }
  }
  m_geometry.dWidth = w;
  m_geometry.dHeight = h;
}

// Setting the rectangle also switches it on, and from then on HitTest rejects points outside it.
// Linked children take the same rectangle, not a shifted one.
void CEngineObject::SetScreenRect(RECT rc) {
  m_geometry.rcScreen = rc;
  AddFlags(OBJ_SCREEN_RECT);
  for (size_t i = 0; i < m_children.size(); ++i) {
    if (m_children[i].dwLinkFlags & LINK_RECT) m_children[i].pChild->SetScreenRect(rc);
  }
}

void CEngineObject::SetDrawable(int bDrawable) {
  if (bDrawable) {
    m_geometry.dwFlags &= ~OBJ_NOT_DRAWN;
  } else {
    m_geometry.dwFlags |= OBJ_NOT_DRAWN;
  }
  Invalidate();
}

// Copies the whole record, flags, layer and Z included, without the limits of SetLayer and MoveZ.
// Children are not told and no redraw is asked for.
void CEngineObject::SetGeometry(const OBJECT_GEOMETRY* pGeometry) {
  if (pGeometry) m_geometry = *pGeometry;
}

void CEngineObject::SetOwner(CEngineObject* pOwner) {
  m_pOwner = pOwner;
  // The owner is told after the pointer is set; an object that owns itself gets no call.
  if (pOwner && pOwner != this) pOwner->OnOwned(this);
}

// The result points into m_children and holds only until that list changes.
CHILD_LINK* CEngineObject::FindLink(int nChildId) {
  for (CHILD_LINK& link : m_children) {
    if (link.pChild->GetId() == nChildId) return &link;
  }
  return nullptr;
}

// Answers the new number of children, or 0 when nothing was added. A child whose id is already
// linked only has its link flags replaced.
int CEngineObject::AddChild(CEngineObject* pChild, DWORD dwLinkFlags) {
  if (!pChild || pChild == this) return 0;
  if (CEngineObject::HasChild(pChild->GetId())) {
    CEngineObject::SetLinkFlags(pChild->GetId(), dwLinkFlags);
    return 0;
  }
  // Takes the child out of its former parent's list before the new link is made, so the two
  // parents do not both hold it.
  pChild->SetParent(this);
  if ((GetFlags() & OBJ_TOPMOST) && GetLayer() == OBJ_LAYER_TOPMOST) pChild->SetTopmost();
  m_children.push_back(CHILD_LINK{pChild, dwLinkFlags});
  return static_cast<int>(m_children.size());
}

DWORD CEngineObject::GetLinkFlags(int nChildId) {
  const CHILD_LINK* pLink = FindLink(nChildId);
  return pLink ? pLink->dwLinkFlags : 0;
}

// Replaces the whole set of flags, so a LINK_HIDDEN_BY_PARENT mark that is not passed in again is
// gone.
void CEngineObject::SetLinkFlags(int nChildId, DWORD dwLinkFlags) {
  if (CHILD_LINK* pLink = FindLink(nChildId)) pLink->dwLinkFlags = dwLinkFlags;
}

// Drops the link only; the child's own parent pointer is left to the caller, as in SetParent and
// RemoveChild.
bool CEngineObject::UnlinkChild(CEngineObject* pChild) {
  for (size_t i = 0; i < m_children.size(); ++i) {
    if (m_children[i].pChild == pChild) {
      m_children.erase(m_children.begin() + static_cast<ptrdiff_t>(i));
      return true;
    }
  }
  return false;
}

void CEngineObject::RemoveChild(int nChildId) {
  if (CHILD_LINK* pLink = FindLink(nChildId)) {
    // Copied out first, because UnlinkChild erases the element that pLink points to.
    CEngineObject* pChild = pLink->pChild;
    UnlinkChild(pChild);
    pChild->ClearParent();
  }
}

int CEngineObject::HasChild(int nId) { return FindLink(nId) ? 1 : 0; }

// Searches depth first through all children, whatever their link flags.
int CEngineObject::IsSelfOrDescendant(int nId) {
  if (GetId() == nId) return 1;
  for (size_t i = 0; i < m_children.size(); ++i) {
    if (m_children[i].pChild->IsSelfOrDescendant(nId)) return 1;
  }
  return 0;
}

// Empties the list before any child is told, so the loop runs over a private copy. Unlike the
// destructor, it does not ask the module to remove owned children.
void CEngineObject::RemoveAllChildren() {
  std::vector<CHILD_LINK> children = std::move(m_children);
  m_children.clear();
  for (const CHILD_LINK& link : children) link.pChild->ClearParent();
}

// Does half of the linking: it leaves the old parent's list but does not enter the new one's.
// AddChild does both.
void CEngineObject::SetParent(CEngineObject* pParent) {
  if (m_pParent) m_pParent->UnlinkChild(this);
  m_pParent = pParent;
}

// All children get the same record, so a change by one is seen by the next: after an EV_FREE_DATA
// the pParam is already null.
void CEngineObject::ForwardEventToChildren(ENGINE_EVENT* pEvent) {
  for (size_t i = 0; i < m_children.size(); ++i) {
    if (m_children[i].dwLinkFlags & LINK_EVENTS) m_children[i].pChild->OnEvent(pEvent);
  }
}

void CEngineObject::SetName(const char* pszName) {
  // A null or empty name is ignored, so a name can be replaced but not cleared here.
  if (pszName && *pszName) m_name = pszName;
}

void CEngineObject::SetInputEnabled(int bEnable) {
  if (bEnable) {
    m_geometry.dwFlags |= OBJ_INPUT;
  } else {
    m_geometry.dwFlags &= ~OBJ_INPUT;
  }
  for (size_t i = 0; i < m_children.size(); ++i) {
    if (m_children[i].dwLinkFlags & LINK_INPUT) m_children[i].pChild->SetInputEnabled(bEnable);
  }
}

// Makes the object its own target. The two button events let OnEvent set and restore the cursor
// clip, and EV_DRAG arrives as EV_MOVE_TO. Enabling twice adds nothing, since AddHandler skips
// repeats.
void CEngineObject::EnableDrag(int bEnable) {
  if (!bEnable) {
    // The button handlers stay: only following the mouse stops.
    RemoveHandlers(EV_DRAG);
    return;
  }
  AddEventHandler(EV_LBUTTON_DOWN, GetId(), EV_LBUTTON_DOWN, nullptr, 0);
  AddEventHandler(EV_LBUTTON_UP, GetId(), EV_LBUTTON_UP, nullptr, 0);
  AddEventHandler(EV_DRAG, GetId(), EV_MOVE_TO, nullptr, 0);
}

void CEngineObject::SetFocusable(int bFocusable) {
  if (bFocusable) {
    m_geometry.dwFlags |= OBJ_FOCUSABLE;
  } else {
    m_geometry.dwFlags &= ~OBJ_FOCUSABLE;
  }
}

void CEngineObject::SetLayer(DWORD nLayer) { m_geometry.nLayer = nLayer < OBJ_LAYER_MAX ? nLayer : OBJ_LAYER_MAX; }

// Reaches every child regardless of link flags, and AddChild passes the state on to children
// linked later.
void CEngineObject::SetTopmost() {
  m_geometry.nLayer = OBJ_LAYER_TOPMOST;
  m_geometry.dwFlags |= OBJ_TOPMOST;
  for (size_t i = 0; i < m_children.size(); ++i) m_children[i].pChild->SetTopmost();
}

void CEngineObject::Invalidate() {
  if (IsAttached()) m_pObjectModule->OnMessage(MM_UPDATE_OBJECT, this, 0);
  for (size_t i = 0; i < m_children.size(); ++i) {
    if (m_children[i].dwLinkFlags & LINK_INVALIDATE) m_children[i].pChild->Invalidate();
  }
}

// Default handling of an event; the answer is 1 in every case, also for null or unknown events.
int CEngineObject::OnEvent(ENGINE_EVENT* pEvent) {
  if (!pEvent) return 1;
  constexpr DWORD CLIP_FLAGS = OBJ_SCREEN_RECT | OBJ_CLIP_CURSOR;
  switch (pEvent->nEvent) {
    case EV_LBUTTON_DOWN:
      if ((GetFlags() & CLIP_FLAGS) == CLIP_FLAGS) {
        if (ICursorClip* pClip = GetCursorClip()) {
          // Kept for the button release, which puts this clip back; the press therefore has to
          // come first.
          m_rcSavedClip = pClip->GetClip();
          RECT rc{};
          GetScreenRect(&rc);
          const POINT origin = pClip->ClientOrigin(m_pCore ? m_pCore->GetHwnd() : 0);
          // The object's rectangle is relative to the client area but the clip is not, so the
          // origin is added: 10 to 60 with an origin of 200 becomes 210 to 260.
          rc.left += origin.x;
          rc.right += origin.x;
          rc.top += origin.y;
          rc.bottom += origin.y;
          pClip->SetClip(rc);
        }
      }
      break;
    case EV_LBUTTON_UP:
      if ((GetFlags() & CLIP_FLAGS) == CLIP_FLAGS) {
        if (ICursorClip* pClip = GetCursorClip()) pClip->SetClip(m_rcSavedClip);
      }
      break;
    case EV_DRAG:
    case EV_MOVE_TO:
      // nParam carries the address of an INPUT_STATE, and 0 means there is none. Both events move
      // by its deltas, EV_MOVE_TO included.
      if (pEvent->nParam != 0) {
        const INPUT_STATE* pState = reinterpret_cast<const INPUT_STATE*>(pEvent->nParam);
        MoveBy(pState->nDX, pState->nDY);
        Invalidate();
      }
      break;
    case EV_SHOW:
      Show();
      Invalidate();
      break;
    case EV_HIDE:
      Hide();
      Invalidate();
      break;
    case EV_FREE_DATA:
    case EV_FREE_DATA2:
      FreeEventData(pEvent->pParam);
      // Cleared in the sender's record, so nobody who gets the same event later sees the released
      // pointer.
      pEvent->pParam = nullptr;
      break;
    default:
      break;
  }
  return 1;
}

OBJECT_GEOMETRY* CEngineObject::GetGeometry(OBJECT_GEOMETRY* pOut) {
  if (pOut) *pOut = m_geometry;
  return pOut;
}

RECT* CEngineObject::GetScreenRect(RECT* pOut) {
  if (pOut) *pOut = m_geometry.rcScreen;
  return pOut;
}

// Tests from cheap to costly: the screen rectangle, then the bounds if unturned, then the object's
// own frame, and last the image's alpha.
int CEngineObject::HitTest(int x, int y) {
  const OBJECT_GEOMETRY& g = m_geometry;
  if ((g.dwFlags & OBJ_SCREEN_RECT) && !PointInRect(g.rcScreen, x, y)) return 0;

  const bool bAlpha = (g.dwFlags & OBJ_ALPHA_HIT) != 0;
  IImageHitSource* pImage = nullptr;
  if (bAlpha) {
    pImage = GetHitImage();
    // An object that asks for an alpha test but has no image cannot be hit.
    if (!pImage) return 0;
  }
  if (g.dAngle == 0.0) {
    const RECT bounds = GetGeometryBounds(&g);
    if (!PointInRect(bounds, x, y)) return 0;
    if (!bAlpha) return 1;
  }

  // The point in the object's own frame: turned back by the angle about the
  // integer centre, then measured from the top left corner.
  double px = x;
  double py = y;
  if (g.dAngle != 0.0) {
    const POINT back = RotatePoint(POINT{x, y}, static_cast<int>(g.dX), static_cast<int>(g.dY), g.dAngle, 0);
    px = back.x;
    py = back.y;
  }
  // The half size is taken from size + 1, which centres on pixels: with dX 100 and width 20, px 90
  // gives 0.5 and 109 gives 19.5, both inside, while 110 gives 20.5 and is outside.
  const double lx = px - g.dX + (g.dWidth + 1) / 2;
  const double ly = py - g.dY + (g.dHeight + 1) / 2;
  if (!bAlpha) {
    // The bottom edge counts, the right edge does not.
    return (lx >= 0 && lx < g.dWidth && ly >= 0 && ly <= g.dHeight) ? 1 : 0;
  }
  const int nImageWidth = pImage->GetWidth();
  const int nImageHeight = pImage->GetHeight();
  if (nImageWidth == 0 || nImageHeight == 0) return 0;
  // Drawn size per image pixel; dividing by it leads back into the image. A 20 pixel image drawn
  // 40 wide gives 2, so lx 25 reads column 12. The zero checks before and after keep both
  // divisions defined.
  const double sx = g.dWidth / nImageWidth;
  const double sy = g.dHeight / nImageHeight;
  if (sx == 0 || sy == 0) return 0;
  return pImage->AlphaHitTest(static_cast<int>(lx / sx), static_cast<int>(ly / sy)) ? 1 : 0;
}

// Also true when any descendant has the focus, whatever the link flags.
int CEngineObject::HasKeyFocus() {
  if (m_geometry.dwFlags & OBJ_KEY_FOCUS) return 1;
  for (size_t i = 0; i < m_children.size(); ++i) {
    if (m_children[i].pChild->HasKeyFocus()) return 1;
  }
  return 0;
}

// Hands the event to the module and returns its answer. A target or event number of 0 marks an
// empty record, which is not sent and gives 0.
int CEngineObject::SendEvent(ENGINE_EVENT* pEvent) {
  if (!IsAttached() || !pEvent || pEvent->nTargetId == 0 || pEvent->nEvent == 0) return 0;
  return m_pObjectModule->OnMessage(MM_SEND_EVENT, pEvent, 0);
}

void CEngineObject::PostEvent(ENGINE_EVENT* pEvent) {
  if (!IsAttached() || !pEvent || pEvent->nTargetId == 0 || pEvent->nEvent == 0) return;
  m_pObjectModule->OnMessage(MM_POST_EVENT, pEvent, 0);
}

// Stores a copy of the record unless the same trigger, target and event are already there; such a
// repeat ends before the children are reached.
void CEngineObject::AddHandler(int nTrigger, const ENGINE_EVENT* pEvent) {
  if (!pEvent) return;
  for (const EVENT_HANDLER& handler : m_handlers) {
    // The parameters are not compared: the first handler keeps its own.
    if (handler.nEvent == nTrigger && handler.evSend.nTargetId == pEvent->nTargetId &&
        handler.evSend.nEvent == pEvent->nEvent) {
      return;
    }
  }
  m_handlers.push_back(EVENT_HANDLER{nTrigger, *pEvent});
  // Other triggers need neither mouse nor keyboard, so input stays as it was and the children get
  // no copy.
  if (!IsInputEvent(nTrigger)) return;
  SetInputEnabled(1);
  Invalidate();
  // A composite's body is what the mouse hits: it fires the composite's
  // handlers with the composite's records.
  const ENGINE_EVENT copy = *pEvent;
  for (size_t i = 0; i < m_children.size(); ++i) {
    if (m_children[i].dwLinkFlags & LINK_HANDLERS) m_children[i].pChild->AddHandler(nTrigger, &copy);
  }
}

void CEngineObject::AddEventHandler(int nTrigger, int nTargetId, int nEvent, void* pParam, intptr_t nParam) {
  const ENGINE_EVENT record(nTargetId, nEvent, pParam, nParam);
  AddHandler(nTrigger, &record);
}

void CEngineObject::AddSelfHandler(int nEvent) { AddEventHandler(nEvent, GetId(), nEvent, nullptr, 0); }

// Removes every record for the trigger from this object alone; children keep theirs, and OBJ_INPUT
// stays set.
void CEngineObject::RemoveHandlers(int nTrigger) {
  std::erase_if(m_handlers, [nTrigger](const EVENT_HANDLER& handler) { return handler.nEvent == nTrigger; });
}

// Gives the first match only; the pointer holds until m_handlers changes. FindHandler walks
// through all matches.
ENGINE_EVENT* CEngineObject::GetHandler(int nTrigger) {
  for (EVENT_HANDLER& handler : m_handlers) {
    if (handler.nEvent == nTrigger) return &handler.evSend;
  }
  return nullptr;
}

// Start with the cursor at 0 and call until null. With triggers 5, 7, 5, a search for 5 finds
// index 0 and sets the cursor to 1, then finds index 2 and sets it to 3, then gives null and
// leaves it at 3.
ENGINE_EVENT* CEngineObject::FindHandler(int nTrigger, int* pCursor) {
  if (!pCursor) return nullptr;
  for (size_t i = 0; i < m_handlers.size(); ++i) {
    if (m_handlers[i].nEvent == nTrigger && static_cast<int>(i) >= *pCursor) {
      *pCursor = static_cast<int>(i) + 1;
      return &m_handlers[i].evSend;
    }
  }
  return nullptr;
}
