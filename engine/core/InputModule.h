// The input module, engine module 1005. The engine window hands it every
// mouse, key and focus message; it keeps one INPUT_STATE and turns the
// messages into the input events EV_MOUSE_ENTER .. EV_FOCUS_LOST: it decides
// which object is hovered, which has the key focus and which may take input
// while a modal object is set, recognises clicks, double clicks, drags and a
// resting pointer ("long press"), and reports the pointer entering and
// leaving the window.
//
// Events reach objects only through the handlers registered on them: for
// each handler of the code the module posts a copy of the handler's event to
// the object module (MM_DISPATCH_INPUT_EVENT), with a snapshot of the
// INPUT_STATE in nParam when the handler left nParam 0. Both come from this
// module's pools and come back with MM_FREE_INPUT_EVENT; receivers must not
// keep the snapshot. Most events go to the input listener (L) and to the
// hovered object (H); wheel, key and character events to the listener and
// the key-focus object (F).
//
// Double clicks. The module pairs two left presses itself when their
// updates lie less than INPUT_DBLCLICK_MS apart (times are the module's own
// update times, which move in 100 ms steps) and the pointer has not moved by
// a single pixel. The window layer pairs presses too, for window classes
// with CS_DBLCLKS only: within its double-click time and a 4 x 4 box, and it
// then sends WM_LBUTTONDBLCLK in place of the second WM_LBUTTONDOWN, which
// OnLButtonDblClk turns into EV_DBLCLICK and EV_LBUTTON_DOWN for L and H
// (with no focus change and no pending click). So: without CS_DBLCLKS only
// the module's rule counts; with it, a second press inside the window's box
// is a double click even one pixel off, and a second press the window does
// not pair (later, or further off) can still be paired by the module. The
// window's pairing leaves the first press pending here, so a third press at
// the very same point within the time is a double click once more.
//
// Engine window thread only. The window messages arrive outside the core
// lock, Update inside it; events reach objects only through posts to the
// object module, except EV_CURSOR_SET, which ApplyCursor sends at once.
#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/core/IModule.h"
#include "engine/core/InputState.h"
#include "engine/core/MemPool.h"
#include "platform/WinMessages.h"
#include "platform/WinTypes.h"

#include <memory>

class ObjectModule;

inline constexpr DWORD INPUT_UPDATE_INTERVAL_MS = 100;
inline constexpr DWORD INPUT_LONG_PRESS_MS = 500;
inline constexpr DWORD INPUT_DBLCLICK_MS = 500;
inline constexpr unsigned INPUT_QUEUE_LIMIT = 1024;
inline constexpr uint32_t INPUT_POOL_BLOCKS = 64;
// The object that draws the cursor itself, when the skin has one.
inline constexpr const char* INPUT_CURSOR_OBJECT = "object_cursor";

class InputModule : public IModule {
 public:
  InputModule();
  ~InputModule() override;

  // Makes the two pools and sets the 100 ms update interval.
  int Init() override;
  // Resets and frees both pools.
  int Release() override;
  // Returned events, the resting pointer, hover and focus checks, and the
  // pointer entering or leaving the window.
  int Update() override;
  int GetId() override { return MODULE_ID_INPUT; }
  const char* GetName() override { return "InputModule"; }
  // MM_FREE_INPUT_EVENT, MM_INPUT_ON, MM_INPUT_OFF; answers 1 for every message.
  int OnMessage(int nMsg, void* pParam1, intptr_t nParam2) override;
  unsigned GetQueueLimit() override { return INPUT_QUEUE_LIMIT; }

  // Window messages: points in client coordinates, flags the MK_ key-state
  // bits; the wheel delta is signed, in WHEEL_DELTA units. While input is
  // off they do nothing, except that the first left press still activates.
  virtual void OnMouseMove(int x, int y, UINT nFlags);
  virtual void OnMouseWheel(int x, int y, int nDelta, UINT nFlags);
  virtual void OnLButtonDown(int x, int y, UINT nFlags);
  virtual void OnLButtonUp(int x, int y, UINT nFlags);
  virtual void OnLButtonDblClk(int x, int y, UINT nFlags);
  virtual void OnRButtonDown(int x, int y, UINT nFlags);
  virtual void OnRButtonUp(int x, int y, UINT nFlags);
  virtual void OnMButtonDown(int x, int y, UINT nFlags);
  virtual void OnMButtonUp(int x, int y, UINT nFlags);
  // Key flags are the high word of the key message's lParam.
  virtual void OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags);
  virtual void OnKeyUp(UINT nKey, UINT nRepeat, UINT nFlags);
  // One GBK byte per call, lead byte first.
  virtual void OnChar(UINT nChar, UINT nRepeat, UINT nFlags);
  virtual int OnKillFocus();

  // Whether the registered object hits the point (view coordinates, as
  // ObjectAt takes them); false for id 0.
  virtual bool HitTestObject(int x, int y, int nId);
  // True without a modal object; a modal object that is gone, hidden or
  // not drawable is forgotten.
  virtual bool IsInputAllowed(int nId);
  // (x, y) in view coordinates.
  virtual void UpdateHover(int x, int y);
  // Makes a client point view-relative in place and takes it as the pointer.
  virtual void SetPosition(POINT* pPoint);
  virtual void FreeEventCopy(ENGINE_EVENT* pEvent);
  // A mouse move to where the pointer is, so hover follows moved objects.
  virtual void RefreshHover();
  virtual void LeaveHover();
  virtual void ApplyCursor();
  virtual void SetLongPressTime(DWORD dwMs) { m_dwLongPressTime = dwMs; }
  virtual void SetModalObject(int nId) { m_nModalId = nId; }
  // Answers the previous listener.
  virtual int SetInputListener(int nId);
  // Answers the previous focus id, or 0 when the focus did not change.
  virtual int SetKeyFocus(int nId);
  virtual void SetCursor(HCURSOR hCursor);
  virtual void ShowCursor(BOOL bShow);
  // A handler on the input listener object.
  virtual void AddListenerHandler(int nEvent, const ENGINE_EVENT* pEvent);
  virtual void RemoveListenerHandler(int nEvent);
  // Posts the event to the object's handlers of that code (input codes) or
  // to the object itself (any other code). False when nothing was posted.
  virtual bool DeliverEvent(int nEvent, int nId);

  INPUT_STATE* CopyInputState(INPUT_STATE* pOut);
  const INPUT_STATE& GetState() const { return m_state; }
  int GetInputListener() const { return m_nListenerId; }
  int GetModalObject() const { return m_nModalId; }
  HCURSOR GetCursorHandle() const { return m_hCursor; }
  BOOL IsCursorShown() const { return m_bCursorShown; }
  BOOL IsInputOn() const { return m_bInputOn; }

 private:
  ObjectModule* Scene();
  // Delivers to the listener, then to the other object.
  void DeliverPair(int nEvent, int nOther);
  void SetPointer(int x, int y);

  INPUT_STATE m_state{};
  std::unique_ptr<CMemPool> m_pStatePool;
  std::unique_ptr<CMemPool> m_pEventPool;
  BYTE m_nLeadByte = 0;
  int m_nListenerId = 0;
  DWORD m_dwLongPressTime = INPUT_LONG_PRESS_MS;
  DWORD m_dwRestTime = 0;
  DWORD m_dwClickTime = 0;  // 0: no click pending
  int m_nClickX = 0;
  int m_nClickY = 0;
  DWORD m_dwDblClickTime = INPUT_DBLCLICK_MS;
  DWORD m_dwLastUpdate = 0;
  HCURSOR m_hCursor;
  BOOL m_bCursorShown = TRUE;
  BOOL m_bInWindow = FALSE;
  BOOL m_bActivated = FALSE;
  BOOL m_bInputOn = TRUE;
  int m_nModalId = 0;
};
