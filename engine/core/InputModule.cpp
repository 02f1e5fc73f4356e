/*
 * Turns the window's mouse, keyboard and focus calls into engine events and posts them to the
 * object module. As a rule a handler updates the one shared input state first and then delivers to
 * the listener and to the hovered or focused object, so the copies sent along show the state after
 * the input. Event records and state copies come from two pools that Init must have made;
 * MM_FREE_INPUT_EVENT brings them back. Update covers what no window call reports: long presses,
 * objects changing under a still pointer, and the cursor crossing the window's edge.
 */
#include "engine/core/InputModule.h"

#include "engine/core/EngineObject.h"
#include "engine/core/GameCore.h"
#include "engine/core/ObjectModule.h"
#include "platform/Window.h"
#include "platform/WindowInput.h"

#include <cstring>

// A stock system cursor is shared, so it needs no destroying.
InputModule::InputModule() : m_hCursor(LoadCursor(nullptr, IDC_ARROW)) {}

InputModule::~InputModule() = default;

int InputModule::Init() {
  m_pStatePool = std::make_unique<CMemPool>(static_cast<uint32_t>(sizeof(INPUT_STATE)), INPUT_POOL_BLOCKS);
  m_pEventPool = std::make_unique<CMemPool>(static_cast<uint32_t>(sizeof(ENGINE_EVENT)), INPUT_POOL_BLOCKS);
  m_state.pStatePool = m_pStatePool.get();
  SetInterval(INPUT_UPDATE_INTERVAL_MS);
  return 1;
}

int InputModule::Release() {
  if (m_pStatePool) m_pStatePool->Reset();
  if (m_pEventPool) m_pEventPool->Reset();
  m_state.pStatePool = nullptr;
  m_pStatePool.reset();
  m_pEventPool.reset();
  return 1;
}

int InputModule::OnMessage(int nMsg, void* pParam1, intptr_t) {
  switch (nMsg) {
    case MM_FREE_INPUT_EVENT:
      FreeEventCopy(static_cast<ENGINE_EVENT*>(pParam1));
      break;
    case MM_INPUT_ON:
      m_bInputOn = TRUE;
      break;
    case MM_INPUT_OFF:
      m_bInputOn = FALSE;
      break;
    default:
      break;
  }
  return 1;
}

// Looked up anew on each call; null without a core or when the module is of another type, so
// callers test it.
ObjectModule* InputModule::Scene() { return dynamic_cast<ObjectModule*>(GetModule(MODULE_ID_OBJECT)); }

// Delivery.

bool InputModule::DeliverEvent(int nEvent, int nId) {
  ObjectModule* pScene = Scene();
  if (nId == 0 || !pScene || !m_pEventPool || !m_pStatePool) return false;
  CEngineObject* pObject = pScene->FindById(nId);
  if (!pObject) return false;
  // Events outside the input group go out as one bare record, without a handler lookup here and
  // without a state copy.
  if (!IsInputEvent(nEvent)) {
    void* pBlock = m_pEventPool->Alloc(sizeof(ENGINE_EVENT));
    if (!pBlock) return false;
    PostModuleMessage(MODULE_ID_OBJECT, MM_DISPATCH_INPUT_EVENT, new (pBlock) ENGINE_EVENT(nId, nEvent, nullptr, 0),
                      0);
    return true;
  }
  int nCursor = 0;
  ENGINE_EVENT* pHandler = pObject->FindHandler(nEvent, &nCursor);
  // The false answer matters to OnLButtonDown, which then sends a plain press in place of the
  // double click.
  if (!pHandler) return false;
  for (; pHandler; pHandler = pObject->FindHandler(nEvent, &nCursor)) {
    void* pBlock = m_pEventPool->Alloc(sizeof(ENGINE_EVENT));
    void* pCopy = m_pStatePool->Alloc(sizeof(INPUT_STATE));
    // When a pool runs out, the half-made pair goes back, but records already posted for earlier
    // handlers stay posted although the answer is false.
    if (!pBlock || !pCopy) {
      m_pEventPool->Free(pBlock);
      m_pStatePool->Free(pCopy);
      return false;
    }
    // Each handler gets its own snapshot, because the posted record may be handled after m_state
    // has moved on.
    std::memcpy(pCopy, &m_state, sizeof(INPUT_STATE));
    ENGINE_EVENT* pRecord = new (pBlock) ENGINE_EVENT(*pHandler);
    // Zero leaves the parameter free to carry the state copy; a handler registered with its own
    // value keeps that value, and the copy is returned.
    if (pRecord->nParam == 0) {
      pRecord->nParam = reinterpret_cast<intptr_t>(pCopy);
    } else {
      m_pStatePool->Free(pCopy);
    }
    PostModuleMessage(MODULE_ID_OBJECT, MM_DISPATCH_INPUT_EVENT, pRecord, 0);
  }
  return true;
}

// The listener comes first. An id of 0 gets nothing, and an object that is both listener and
// target gets the event twice.
void InputModule::DeliverPair(int nEvent, int nOther) {
  DeliverEvent(nEvent, m_nListenerId);
  DeliverEvent(nEvent, nOther);
}

void InputModule::FreeEventCopy(ENGINE_EVENT* pEvent) {
  if (!pEvent || !m_pEventPool || !m_pStatePool) return;
  // A handler's own nonzero nParam is no block of the pool; the pool
  // ignores such addresses.
  m_pStatePool->Free(reinterpret_cast<void*>(pEvent->nParam));
  // Freed last, because the address of the state copy is read from this record.
  m_pEventPool->Free(pEvent);
}

INPUT_STATE* InputModule::CopyInputState(INPUT_STATE* pOut) {
  if (pOut) *pOut = m_state;
  return pOut;
}

// Hover, focus and the modal object.

bool InputModule::HitTestObject(int x, int y, int nId) {
  ObjectModule* pScene = Scene();
  if (nId == 0 || !pScene) return false;
  CEngineObject* pObject = pScene->FindById(nId);
  if (!pObject) return false;
  // Objects hit-test in scene coordinates, as ObjectAt does.
  RECT rcView{};
  pScene->GetViewRect(&rcView);
  return pObject->HitTest(x + rcView.left, y + rcView.top) != 0;
}

bool InputModule::IsInputAllowed(int nId) {
  if (m_nModalId == 0) return true;
  ObjectModule* pScene = Scene();
  if (!pScene) return false;
  CEngineObject* pModal = pScene->FindById(m_nModalId);
  if (pModal && pModal->IsShown() && pModal->IsDrawable()) return pModal->IsSelfOrDescendant(nId) != 0;
  // A modal object that is gone, hidden or not drawable ends the modal state here, so a leftover
  // id cannot block input for good.
  m_nModalId = 0;
  return true;
}

void InputModule::UpdateHover(int x, int y) {
  ObjectModule* pScene = Scene();
  if (!pScene) return;
  CEngineObject* pObject = pScene->ObjectAt(x, y);
  if (!pObject) {
    if (m_state.nHoverId != 0) {
      // Sent before the id is cleared, so the state copy still names the object being left.
      DeliverEvent(EV_MOUSE_LEAVE, m_state.nHoverId);
      m_state.nHoverId = 0;
    }
    return;
  }
  const int nId = pObject->GetId();
  if (nId == m_state.nHoverId) {
    DeliverEvent(EV_MOUSE_MOVE, nId);
    return;
  }
  // While a button is held the hover stays on the pressed object.
  if (m_state.dwState & (INPUT_LBUTTON | INPUT_RBUTTON)) return;
  // A change of hover cancels the pending press, so a double click cannot span two objects.
  m_dwClickTime = 0;
  DeliverEvent(EV_MOUSE_LEAVE, m_state.nHoverId);
  // Cleared before the modal check: if the new object is shut out, nothing is hovered.
  m_state.nHoverId = 0;
  if (IsInputAllowed(nId)) {
    m_state.nHoverId = nId;
    DeliverEvent(EV_MOUSE_ENTER, nId);
    DeliverEvent(EV_MOUSE_MOVE, nId);
  }
}

void InputModule::RefreshHover() {
  // The stored pointer is view-relative; the move takes client coordinates.
  RECT rcView{};
  if (ObjectModule* pScene = Scene()) pScene->GetViewRect(&rcView);
  // The pointer is replayed where it stands, so both offsets come out 0 and no drag is sent. The
  // rest time starts over as well.
  OnMouseMove(m_state.nX + rcView.left, m_state.nY + rcView.top, 0);
}

void InputModule::LeaveHover() {
  DeliverEvent(EV_MOUSE_LEAVE, m_state.nHoverId);
  m_state.nHoverId = 0;
}

int InputModule::SetInputListener(int nId) {
  const int nPrevious = m_nListenerId;
  m_nListenerId = nId;
  return nPrevious;
}

int InputModule::SetKeyFocus(int nId) {
  ObjectModule* pScene = Scene();
  if (!pScene) return 0;
  const int nTarget = pScene->FindFocusable(nId);
  // An answer of 0 means either that nothing changed or, at the end, that nothing had the focus
  // before.
  if (nTarget == m_state.nFocusId) return 0;
  const int nOld = m_state.nFocusId;
  if (CEngineObject* pOld = pScene->FindById(nOld)) {
    pOld->RemoveFlags(OBJ_KEY_FOCUS);
    DeliverEvent(EV_FOCUS_LOST, nOld);
  }
  if (CEngineObject* pNew = nTarget ? pScene->FindById(nTarget) : nullptr) {
    pNew->AddFlags(OBJ_KEY_FOCUS);
    DeliverEvent(EV_FOCUS_GAINED, nTarget);
  }
  // Written last, so the state copies of both focus events still carry the old focus id.
  m_state.nFocusId = nTarget;
  return nOld;
}

void InputModule::AddListenerHandler(int nEvent, const ENGINE_EVENT* pEvent) {
  ObjectModule* pScene = Scene();
  CEngineObject* pListener = pScene ? pScene->FindById(m_nListenerId) : nullptr;
  if (pListener) pListener->AddHandler(nEvent, pEvent);
}

void InputModule::RemoveListenerHandler(int nEvent) {
  ObjectModule* pScene = Scene();
  CEngineObject* pListener = pScene ? pScene->FindById(m_nListenerId) : nullptr;
  if (pListener) pListener->RemoveHandlers(nEvent);
}

// Mouse.

void InputModule::SetPosition(POINT* pPoint) {
  if (ObjectModule* pScene = Scene()) {
    RECT rcView{};
    pScene->GetViewRect(&rcView);
    // With a view whose left edge is 100, an x of 130 is stored as 30; HitTestObject adds the 100
    // again for the objects.
    pPoint->x -= rcView.left;
    pPoint->y -= rcView.top;
  }
  // Each pointer call restarts the long-press clock, button calls included, even if the position
  // is unchanged.
  m_dwRestTime = 0;
  // The offsets need the old position, so they are taken before nX and nY are overwritten.
  m_state.nDX = pPoint->x - m_state.nX;
  m_state.nDY = pPoint->y - m_state.nY;
  m_state.nX = pPoint->x;
  m_state.nY = pPoint->y;
  // The first movement after a long press sends one event; clearing the flag lets Update report
  // another long press after the next rest.
  if ((m_state.nDX != 0 || m_state.nDY != 0) && (m_state.dwState & INPUT_LONG_PRESS_SENT)) {
    DeliverPair(EV_LONG_PRESS_MOVE, m_state.nHoverId);
    m_state.dwState &= ~INPUT_LONG_PRESS_SENT;
  }
}

void InputModule::SetPointer(int x, int y) {
  POINT pt{x, y};
  SetPosition(&pt);
}

void InputModule::OnMouseMove(int x, int y, UINT) {
  if (!m_bInputOn) return;
  SetPointer(x, y);
  const bool bMoved = m_state.nDX != 0 || m_state.nDY != 0;
  if (m_state.dwState & INPUT_LBUTTON) {
    if (bMoved) DeliverPair(EV_DRAG, m_state.nHoverId);
    // Returns even without movement: while the left button is held, neither EV_MOUSE_MOVE nor a
    // hover change gets through.
    return;
  }
  if ((m_state.dwState & INPUT_RBUTTON) && bMoved) {
    DeliverPair(EV_RDRAG, m_state.nHoverId);
    return;
  }
  DeliverEvent(EV_MOUSE_MOVE, m_nListenerId);
  UpdateHover(m_state.nX, m_state.nY);
}

void InputModule::OnLButtonDown(int x, int y, UINT) {
  // Activation is announced before the input switch is tested, so it goes out even with input off.
  // OnKillFocus arms it again.
  if (!m_bActivated) {
    DeliverPair(EV_ACTIVATE, m_state.nHoverId);
    m_bActivated = TRUE;
  }
  if (!m_bInputOn) return;
  SetPointer(x, y);
  m_state.dwState &= ~INPUT_LONG_PRESS_SENT;
  m_state.dwState |= INPUT_LBUTTON;
  // The last tick stands for the time of the press, so click times are only as fine as the
  // updates.
  const DWORD dwNow = GetLastTick();
  // Click time 0 means no press is pending, so no double click can pair with it.
  if (m_dwClickTime != 0 && dwNow - m_dwClickTime < m_dwDblClickTime && m_state.nX == m_nClickX &&
      m_state.nY == m_nClickY) {
    // Cleared so that a third quick press starts a new pair instead of counting as another double
    // click.
    m_dwClickTime = 0;
    // Objects without a double-click handler see a second press instead.
    if (!DeliverEvent(EV_DBLCLICK, m_nListenerId)) DeliverEvent(EV_LBUTTON_DOWN, m_nListenerId);
    if (!DeliverEvent(EV_DBLCLICK, m_state.nHoverId)) DeliverEvent(EV_LBUTTON_DOWN, m_state.nHoverId);
  } else {
    m_dwClickTime = dwNow;
    m_nClickX = m_state.nX;
    m_nClickY = m_state.nY;
    DeliverPair(EV_LBUTTON_DOWN, m_state.nHoverId);
  }
  // Follows the press events, so their state copies still name the earlier focus.
  SetKeyFocus(m_state.nHoverId);
}

void InputModule::OnLButtonUp(int x, int y, UINT) {
  if (!m_bInputOn) return;
  SetPointer(x, y);
  m_state.dwState &= ~(INPUT_LONG_PRESS_SENT | INPUT_LBUTTON);
  DeliverEvent(EV_LBUTTON_UP, m_nListenerId);
  DeliverEvent(EV_CLICK, m_nListenerId);
  DeliverEvent(EV_LBUTTON_UP, m_state.nHoverId);
  // A click needs the release to hit the hovered object: pressing it, dragging off and letting go
  // sends it only EV_LBUTTON_UP. The listener gets EV_CLICK either way.
  if (HitTestObject(m_state.nX, m_state.nY, m_state.nHoverId)) {
    DeliverEvent(EV_LCLICK, m_state.nHoverId);
    DeliverEvent(EV_CLICK, m_state.nHoverId);
  }
  // With the button flag cleared above, the hover may leave the pressed object for the one now
  // under the pointer.
  UpdateHover(m_state.nX, m_state.nY);
}

void InputModule::OnLButtonDblClk(int x, int y, UINT) {
  if (!m_bInputOn) return;
  SetPointer(x, y);
  // The button counts as up after this call, so later moves update the hover instead of sending
  // EV_DRAG.
  m_state.dwState &= ~(INPUT_LONG_PRESS_SENT | INPUT_LBUTTON);
  DeliverEvent(EV_DBLCLICK, m_nListenerId);
  DeliverEvent(EV_LBUTTON_DOWN, m_nListenerId);
  DeliverEvent(EV_DBLCLICK, m_state.nHoverId);
  DeliverEvent(EV_LBUTTON_DOWN, m_state.nHoverId);
}

void InputModule::OnRButtonDown(int x, int y, UINT) {
  if (!m_bInputOn) return;
  SetPointer(x, y);
  m_state.dwState &= ~INPUT_LONG_PRESS_SENT;
  m_state.dwState |= INPUT_RBUTTON;
  DeliverPair(EV_RBUTTON_DOWN, m_state.nHoverId);
}

void InputModule::OnRButtonUp(int x, int y, UINT) {
  if (!m_bInputOn) return;
  SetPointer(x, y);
  m_state.dwState &= ~(INPUT_LONG_PRESS_SENT | INPUT_RBUTTON);
  DeliverEvent(EV_RBUTTON_UP, m_nListenerId);
  DeliverEvent(EV_CLICK, m_nListenerId);
  DeliverEvent(EV_RBUTTON_UP, m_state.nHoverId);
  // No hover update follows as it does for the left button; the next Update notices a different
  // object under the pointer.
  if (HitTestObject(m_state.nX, m_state.nY, m_state.nHoverId)) {
    DeliverEvent(EV_RCLICK, m_state.nHoverId);
    DeliverEvent(EV_CLICK, m_state.nHoverId);
  }
}

void InputModule::OnMButtonDown(int x, int y, UINT) {
  if (!m_bInputOn) return;
  SetPointer(x, y);
  m_state.dwState &= ~INPUT_LONG_PRESS_SENT;
  m_state.dwState |= INPUT_MBUTTON;
  // Press and release send the same event; a receiver tells them apart by INPUT_MBUTTON in the
  // state copy.
  DeliverPair(EV_MBUTTON, m_state.nHoverId);
}

void InputModule::OnMButtonUp(int x, int y, UINT) {
  if (!m_bInputOn) return;
  SetPointer(x, y);
  m_state.dwState &= ~(INPUT_LONG_PRESS_SENT | INPUT_MBUTTON);
  DeliverPair(EV_MBUTTON, m_state.nHoverId);
}

void InputModule::OnMouseWheel(int x, int y, int nDelta, UINT) {
  if (!m_bInputOn) return;
  SetPointer(x, y);
  // The wheel goes to the focused object, not the hovered one. Only the direction is passed on,
  // and a delta of 0 sends nothing.
  if (nDelta < 0) DeliverPair(EV_WHEEL_DOWN, m_state.nFocusId);
  if (nDelta > 0) DeliverPair(EV_WHEEL_UP, m_state.nFocusId);
}

// Keys.

void InputModule::OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags) {
  if (!m_bInputOn) return;
  m_state.dwState |= INPUT_KEY_DOWN;
  m_state.nKeyFlags = static_cast<int32_t>(nFlags);
  m_state.nKeyDown = static_cast<int32_t>(nKey);
  // Keeps one key from standing in both slots: pressing the key released last empties nKeyUp, and
  // OnKeyUp does the reverse.
  if (m_state.nKeyUp == m_state.nKeyDown) m_state.nKeyUp = 0;
  m_state.nKeyRepeat = static_cast<int32_t>(nRepeat);
  DeliverPair(EV_KEY_DOWN, m_state.nFocusId);
}

void InputModule::OnKeyUp(UINT nKey, UINT nRepeat, UINT nFlags) {
  if (!m_bInputOn) return;
  m_state.dwState &= ~INPUT_KEY_DOWN;
  m_state.nKeyFlags = static_cast<int32_t>(nFlags);
  m_state.nKeyUp = static_cast<int32_t>(nKey);
  if (m_state.nKeyDown == m_state.nKeyUp) m_state.nKeyDown = 0;
  m_state.nKeyRepeat = static_cast<int32_t>(nRepeat);
  DeliverPair(EV_KEY_UP, m_state.nFocusId);
}

void InputModule::OnChar(UINT nChar, UINT, UINT) {
  if (!m_bInputOn) return;
  // WM_CHAR carries one byte of the GBK text.
  // A lead byte and a dropped control character leave the last character
  // as it was.
  const BYTE byChar = static_cast<BYTE>(nChar);
  // This test must come first, because a GBK trail byte can lie below 127 and look like plain
  // text. For 0xC4 0xE3 the first byte is only stored, and the second sends one EV_CHAR with both.
  if (m_nLeadByte != 0) {
    std::memset(m_state.szChar, 0, sizeof(m_state.szChar));
    m_state.szChar[0] = static_cast<char>(m_nLeadByte);
    m_state.szChar[1] = static_cast<char>(byChar);
    m_nLeadByte = 0;
  } else if (byChar >= 127) {
    m_nLeadByte = byChar;
    return;
  } else if (byChar >= 32) {
    std::memset(m_state.szChar, 0, sizeof(m_state.szChar));
    m_state.szChar[0] = static_cast<char>(byChar);
  } else {
    // Control characters such as Enter (13) send no EV_CHAR; they show up only as key events.
    return;
  }
  DeliverPair(EV_CHAR, m_state.nFocusId);
}

int InputModule::OnKillFocus() {
  DeliverPair(EV_DEACTIVATE, m_state.nHoverId);
  // A button still held gets its release now, since the real one may go to another window.
  if (m_state.dwState & INPUT_LBUTTON) DeliverEvent(EV_LBUTTON_UP, m_state.nHoverId);
  if (m_state.dwState & INPUT_RBUTTON) DeliverEvent(EV_RBUTTON_UP, m_state.nHoverId);
  DeliverEvent(EV_MOUSE_LEAVE, m_state.nHoverId);
  LeaveHover();
  SetKeyFocus(0);
  // Windows shows the cursor while its display count is 0 or more, so a negative count is raised
  // until it gets there.
  while (::ShowCursor(TRUE) < 0) {
  }
  // Wiped only after the events above, which take their target ids, button flags and state copies
  // from it.
  m_state = INPUT_STATE{};
  m_nLeadByte = 0;
  m_bActivated = FALSE;
  return 0;
}

// Update and cursor.

int InputModule::Update() {
  // Messages come first, so blocks handed back are free again for the events sent below.
  ProcessMessages();
  // Tick has already stamped the current time, so the time of the update before is kept in this
  // class's own m_dwLastUpdate, where 0 means there was none.
  const DWORD dwNow = GetLastTick();
  if (m_dwLastUpdate != 0) m_dwRestTime += dwNow - m_dwLastUpdate;
  // Rest alone triggers this, with or without a button held; the flag limits it to one event until
  // the pointer moves or a button call clears it.
  if (m_dwRestTime >= m_dwLongPressTime && !(m_state.dwState & INPUT_LONG_PRESS_SENT)) {
    DeliverPair(EV_LONG_PRESS, m_state.nHoverId);
    m_state.dwState |= INPUT_LONG_PRESS_SENT;
  }
  m_dwLastUpdate = dwNow;

  if (ObjectModule* pScene = Scene()) {
    // Objects can appear, hide or move under a still pointer, so the hover is checked without a
    // mouse call, except during a left-button drag.
    if (!(m_state.dwState & INPUT_LBUTTON)) {
      CEngineObject* pObject = pScene->ObjectAt(m_state.nX, m_state.nY);
      const bool bLive =
          pObject && pObject->IsShown() && pObject->IsDrawable() && pObject->IsInputEnabled();
      if (m_state.nHoverId != 0) {
        // bLive is tested first because it also proves that pObject is not null.
        if (!bLive || pObject->GetId() != m_state.nHoverId) RefreshHover();
      } else if (bLive) {
        RefreshHover();
      }
    }
    if (m_state.nFocusId != 0) {
      CEngineObject* pFocus = pScene->FindById(m_state.nFocusId);
      // The focus does not outlive its object or stay on a hidden one.
      if (!pFocus || !pFocus->IsShown() || !pFocus->IsDrawable()) SetKeyFocus(0);
    }
  }

  GameCore* pCore = GetCore();
  POINT ptCursor{};
  RECT rcWindow{};
  if (pCore && pCore->GetHwnd() != 0 && GetCursorPos(&ptCursor) && GetWindowRect(pCore->GetHwnd(), &rcWindow)) {
    // Both positions are screen coordinates, so they compare directly; the right and bottom edges
    // count as outside.
    const bool bInside = ptCursor.x >= rcWindow.left && ptCursor.x < rcWindow.right && ptCursor.y >= rcWindow.top &&
                         ptCursor.y < rcWindow.bottom;
    if (bInside && !m_bInWindow) {
      if (m_bCursorShown) ApplyCursor();
      DeliverEvent(EV_CURSOR_IN_WINDOW, m_nListenerId);
      m_bInWindow = TRUE;
    } else if (!bInside && m_bInWindow) {
      DeliverPair(EV_CURSOR_OUT_WINDOW, m_state.nHoverId);
      m_bInWindow = FALSE;
    }
  }
  return 1;
}

void InputModule::ApplyCursor() {
  if (!m_bCursorShown) return;
  ObjectModule* pScene = Scene();
  if (CEngineObject* pCursor = pScene ? pScene->FindByName(INPUT_CURSOR_OBJECT) : nullptr) {
    // The event lives on the stack, so it goes straight to the object instead of being posted.
    ENGINE_EVENT ev(pCursor->GetId(), EV_CURSOR_SET, nullptr, 0);
    pCursor->OnEvent(&ev);
    return;
  }
  ::SetCursor(m_hCursor);
}

void InputModule::SetCursor(HCURSOR hCursor) {
  if (hCursor != m_hCursor) {
    m_hCursor = hCursor;
    // A new cursor also ends hiding; passing the current one again leaves a hidden cursor hidden.
    ShowCursor(TRUE);
  }
  ApplyCursor();
}

void InputModule::ShowCursor(BOOL bShow) {
  // Any non-zero value becomes TRUE, so the comparison with the stored flag cannot take 5 for a
  // change.
  bShow = bShow ? TRUE : FALSE;
  if (bShow == m_bCursorShown) return;
  m_bCursorShown = bShow;
  if (bShow) {
    while (::ShowCursor(TRUE) < 0) {
    }
  } else {
    // The count must drop below 0 to hide the cursor: from 1 that takes two calls.
    while (::ShowCursor(FALSE) >= 0) {
    }
  }
}
