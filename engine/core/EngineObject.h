// The base of everything in the scene: pictures, boards, controls, panels
// and the framework's scene roots. It keeps the object's geometry in doubles
// (so that repeated relative moves, scales and turns do not gather error),
// its flags, its id and place in the object module, its parent, owner and
// children, its event handlers and its name. A change of the parent passes
// to each child whose link flags ask for it.
//
// An object is inert until the object module registers it (Attach): until
// then it cannot send or post events and Invalidate reaches only its
// children. The object module owns every registered object; a parent owns
// a child only through LINK_OWNED.
//
// UI thread only; every operation may be re-entered from an event handler.
#pragma once

#include "engine/core/ChildLink.h"
#include "engine/core/EngineEvent.h"
#include "engine/core/ObjectGeometry.h"
#include "platform/WinTypes.h"

#include <string>
#include <vector>

class GameCore;
class IObjectModule;
class CImageRef;
class IImageHitSource;

enum OBJECT_KIND : int {
  OBJECT_KIND_OBJECT = 1,  // CEngineObject, CSceneObject, CRectObject
  OBJECT_KIND_PICTURE = 2,
  OBJECT_KIND_BOARD = 3,
  OBJECT_KIND_COMPOSITE = 4,
  OBJECT_KIND_CHECK_BOX = 6,
  OBJECT_KIND_BUTTON = 8,
};

class CEngineObject {
 public:
  CEngineObject();
  // Leaves the parent and lets go of the children; owned children of a
  // registered object are removed and deleted by the object module.
  virtual ~CEngineObject();
  CEngineObject(const CEngineObject&) = delete;
  CEngineObject& operator=(const CEngineObject&) = delete;

  // Called by the object module when it registers the object.
  virtual void Attach(GameCore* pCore, int nId);
  // Registers another object with this object as its creator.
  virtual void RegisterObject(CEngineObject* pObject);
  // Called last when the object module has registered the object.
  virtual int OnAdded() { return 1; }
  virtual int GetKind() { return OBJECT_KIND_OBJECT; }

  virtual void MoveTo(double x, double y);
  virtual void MoveBy(double dx, double dy);
  virtual void SetDimensions(double w, double h);
  virtual void SetZ(double z);
  virtual void MoveZ(double dz);
  virtual void BringToFront();
  virtual void Show();
  virtual void Hide();
  virtual void SetAlpha(double dAlpha);
  virtual void SetAngle(double dDegrees);
  virtual void Rotate(double dDegrees);
  virtual void RotateAbout(double cx, double cy, double dDegrees);
  virtual void Scale(double sx, double sy);
  virtual void SetSize(double w, double h);
  virtual void SetScreenRect(RECT rc);
  virtual void SetDrawable(int bDrawable);
  // Copies the block in; nothing passes to children, nothing is redrawn.
  virtual void SetGeometry(const OBJECT_GEOMETRY* pGeometry);
  virtual void SetOwner(CEngineObject* pOwner);

  // Answers the number of children, or 0 for a null child, the object
  // itself, or a child already in the list (whose flags are replaced).
  virtual int AddChild(CEngineObject* pChild, DWORD dwLinkFlags);
  virtual DWORD GetLinkFlags(int nChildId);
  virtual void SetLinkFlags(int nChildId, DWORD dwLinkFlags);
  // Unlinks the first child with that id; it is not deleted.
  virtual void RemoveChild(int nChildId);
  virtual int HasChild(int nId);
  virtual int IsSelfOrDescendant(int nId);
  virtual void RemoveAllChildren();
  // Forgets the parent without telling it.
  virtual void ClearParent() { m_pParent = nullptr; }
  // Leaves the current parent's list, then takes the new parent.
  virtual void SetParent(CEngineObject* pParent);
  virtual void ForwardEventToChildren(ENGINE_EVENT* pEvent);

  // A null or empty name leaves the old one.
  virtual void SetName(const char* pszName);
  virtual void SetInputEnabled(int bEnable);
  virtual void EnableDrag(int bEnable);
  virtual void SetFocusable(int bFocusable);
  virtual void SetFlags(DWORD dwFlags) { m_geometry.dwFlags = dwFlags; }
  virtual void AddFlags(DWORD dwFlags) { m_geometry.dwFlags |= dwFlags; }
  virtual void RemoveFlags(DWORD dwFlags) { m_geometry.dwFlags &= ~dwFlags; }
  virtual void SetLayer(DWORD nLayer);
  virtual void SetTopmost();
  // Tells the object module to refresh its copy and redraw the object.
  virtual void Invalidate();

  virtual int OnEvent(ENGINE_EVENT* pEvent);
  virtual int OnActionEnd(ENGINE_EVENT*) { return 1; }

  virtual CEngineObject* GetOwner() { return m_pOwner; }
  virtual OBJECT_GEOMETRY* GetGeometry(OBJECT_GEOMETRY* pOut);
  virtual int GetId() { return m_nId; }
  virtual CEngineObject* GetParent() { return m_pParent; }
  virtual int GetReserved(int) { return 0; }
  virtual int HitTest(int x, int y);
  virtual int IsShown() { return m_geometry.bShown; }
  virtual int IsDrawable() { return (m_geometry.dwFlags & OBJ_NOT_DRAWN) ? 0 : 1; }
  virtual int IsInputEnabled() { return (m_geometry.dwFlags & OBJ_INPUT) ? 1 : 0; }
  virtual int HasBody() { return (m_geometry.dwFlags & OBJ_HAS_BODY) ? 1 : 0; }
  virtual int HasKeyFocus();
  virtual int IsFocusable() { return (m_geometry.dwFlags & OBJ_FOCUSABLE) ? 1 : 0; }
  virtual double GetX() { return m_geometry.dX; }
  virtual double GetY() { return m_geometry.dY; }
  virtual double GetZ() { return m_geometry.dZ; }
  // A z just in front of this object.
  virtual double GetZAbove() { return m_geometry.dZ + 1e-7; }
  virtual double GetWidth() { return m_geometry.dWidth; }
  virtual double GetHeight() { return m_geometry.dHeight; }
  virtual double GetAlpha() { return m_geometry.dAlpha; }
  virtual double GetAngle() { return m_geometry.dAngle; }
  virtual RECT* GetScreenRect(RECT* pOut);
  virtual DWORD GetFlags() { return m_geometry.dwFlags; }
  virtual DWORD GetLayer() { return m_geometry.nLayer; }
  virtual double GetLeft() { return m_geometry.dX - m_geometry.dWidth / 2; }
  virtual double GetRight() { return m_geometry.dX + m_geometry.dWidth / 2; }
  virtual double GetTop() { return m_geometry.dY - m_geometry.dHeight / 2; }
  virtual double GetBottom() { return m_geometry.dY + m_geometry.dHeight / 2; }
  // The object's image reference; null here, pictures and boards return theirs.
  virtual CImageRef* GetImage() { return nullptr; }
  // The same image as the alpha hit test reads it; objects that override
  // GetImage override this too.
  virtual IImageHitSource* GetHitImage() { return nullptr; }
  // Called on an object when it becomes the owner of another.
  virtual void OnOwned(CEngineObject*) {}

  // Events and handlers.
  // Delivers at once; the target's OnEvent result, or 0 when this object is
  // not registered, the record has no target or code, or the target is gone.
  int SendEvent(ENGINE_EVENT* pEvent);
  // Queues a copy for the object module's next update.
  void PostEvent(ENGINE_EVENT* pEvent);
  // Appends a handler holding a copy of the record, unless one with the same
  // trigger, target and code exists. An input trigger also enables input,
  // redraws, and passes the handler to the children linked LINK_HANDLERS.
  void AddHandler(int nTrigger, const ENGINE_EVENT* pEvent);
  void AddEventHandler(int nTrigger, int nTargetId, int nEvent, void* pParam, intptr_t nParam);
  // The object receives the trigger as itself.
  void AddSelfHandler(int nEvent);
  // Removes every handler of the trigger, whatever its target; input stays
  // enabled.
  void RemoveHandlers(int nTrigger);
  ENGINE_EVENT* GetHandler(int nTrigger);
  // The next handler of the trigger at or after position *pCursor (counted
  // over the whole list); *pCursor moves behind it. Null when there is none.
  ENGINE_EVENT* FindHandler(int nTrigger, int* pCursor);
  size_t GetHandlerCount() const { return m_handlers.size(); }

  const char* GetName() const { return m_name.empty() ? nullptr : m_name.c_str(); }
  // Registered: has an object module and an id.
  BOOL IsAttached() const { return m_pObjectModule != nullptr && m_nId != 0; }
  GameCore* GetCore() { return m_pCore; }
  IObjectModule* GetObjectModule() { return m_pObjectModule; }
  size_t GetChildCount() const { return m_children.size(); }
  CEngineObject* GetChildAt(size_t nIndex) { return nIndex < m_children.size() ? m_children[nIndex].pChild : nullptr; }

 protected:
  // Removes a child's link by identity, not by id: unregistered children
  // all have id 0.
  bool UnlinkChild(CEngineObject* pChild);
  CHILD_LINK* FindLink(int nChildId);

  GameCore* m_pCore = nullptr;
  IObjectModule* m_pObjectModule = nullptr;
  OBJECT_GEOMETRY m_geometry;
  int m_nId = 0;
  CEngineObject* m_pParent = nullptr;
  CEngineObject* m_pOwner = nullptr;
  std::vector<CHILD_LINK> m_children;
  std::vector<EVENT_HANDLER> m_handlers;
  std::string m_name;
  RECT m_rcSavedClip{};  // the cursor's confinement before a press clipped it
};
