/*
 * Runs a button as a small state machine over its body picture. Create routes the body's mouse
 * events to the button, OnEvent hands them to the handler methods, and those set the frame, play a
 * sound and, depending on the flag word, send the listener record. Enabling and disabling also
 * arrive as events and are passed on to the body. The body pointers are null until Create
 * succeeds, and frame changes before that are ignored. The caption is a separate board, made on
 * first request and linked to the body.
 */
#include "engine/controls/ButtonObject.h"

#include "engine/controls/BoardObject.h"
#include "engine/controls/ControlCursor.h"
#include "engine/core/InputState.h"
#include "engine/core/PictureObject.h"

namespace {

constexpr DWORD BODY_LINK = 0x1BC0EB;
// The caption sits just in front of the body.
constexpr double CAPTION_Z_STEP = 0.01;
constexpr int BUTTON_FRAME_DISABLED = 3;
constexpr int KEY_ENTER = 13;

}  // namespace

int CButtonObject::Create(const IMAGE_INFO* pImage, const ENGINE_EVENT* pListener, int nFlags, int nBodyFlags) {
  CEngineObject* pBody = CreatePicture(pImage);
  // The cast also answers null for a null body, so one check covers both failures, and the members
  // are set only after it.
  IPictureObject* pPicture = dynamic_cast<IPictureObject*>(pBody);
  if (pPicture == nullptr) return 0;
  m_pBody = pBody;
  m_pPicture = pPicture;
  m_pPicture->SetFrame(0);
  pBody->SetTopmost();
  pBody->AddFlags(static_cast<DWORD>(nBodyFlags));
  SetBody(pBody, BODY_LINK);
  for (int nEvent : {EV_MOUSE_ENTER, EV_MOUSE_LEAVE, EV_LBUTTON_DOWN, EV_LCLICK}) {
    // Each body event is directed to this button's id under its own number, which is what OnEvent
    // switches on.
    pBody->AddEventHandler(nEvent, GetId(), nEvent, nullptr, 0);
  }
  if (nFlags & BUTTON_ENTER_KEY) {
    SetFocusable(1);
    AddSelfHandler(EV_KEY_DOWN);
  }
  // OR-ed rather than assigned, so a flag set before Create, for instance by SetNotifyOnDown,
  // survives.
  m_nFlags |= nFlags;
  if (pListener != nullptr) m_listener = *pListener;
  return 1;
}

void CButtonObject::SetListener(const ENGINE_EVENT* pListener) {
  if (pListener != nullptr) m_listener = *pListener;
}

void CButtonObject::SetImage(const IMAGE_INFO* pImage, int bResize) {
  if (m_pPicture != nullptr) m_pPicture->SetImage(pImage, bResize);
}

CBoardObject* CButtonObject::GetCaptionBoard() {
  if (m_pCaption != nullptr || m_pBody == nullptr) return m_pCaption;
  auto* pBoard = dynamic_cast<CBoardObject*>(CreateBoard(static_cast<int>(m_pBody->GetWidth()),
                                                         static_cast<int>(m_pBody->GetHeight()), BOARD_KEY));
  if (pBoard == nullptr) return nullptr;
  m_pCaption = pBoard;
  pBoard->SetTopmost();
  // The board may be made long after the body was placed and shown, so it copies the body's
  // position, depth and visibility here.
  pBoard->MoveTo(m_pBody->GetX(), m_pBody->GetY());
  pBoard->SetZ(m_pBody->GetZ() + CAPTION_Z_STEP);
  if (m_pBody->IsShown()) pBoard->Show();
  m_pBody->AddChild(pBoard, BODY_LINK);
  return pBoard;
}

void CButtonObject::SetSound(int nIndex, const char* pszPath) {
  if (nIndex < 0 || nIndex >= BUTTON_SOUND_COUNT) return;
  m_sounds[nIndex] = pszPath != nullptr ? pszPath : "";
}

void CButtonObject::PlaySound(int nIndex) {
  if (!m_sounds[nIndex].empty()) PlaySoundFile(m_sounds[nIndex].c_str(), 1, nullptr);
}

void CButtonObject::OnMouseEnter() {
  // Ignoring the hover while locked is what keeps the pressed frame set by SetLocked on display.
  if (!IsInputEnabled() || IsLocked()) return;
  SetFrame(1);
  PlaySound(BUTTON_SOUND_ENTER);
  if (m_bHandCursor) ShowHandCursor();
}

void CButtonObject::OnMouseLeave() {
  if (!IsInputEnabled() || IsLocked()) return;
  SetFrame(0);
  PlaySound(BUTTON_SOUND_LEAVE);
  if (m_bHandCursor) ShowArrowCursor();
}

void CButtonObject::OnMouseDown() {
  if (!IsInputEnabled()) return;
  SetFrame(2);
  PlaySound(BUTTON_SOUND_PRESS);
  if (m_nFlags & BUTTON_NOTIFY_ON_DOWN) Notify();
}

// The notify flag is tested here the opposite way from OnMouseDown, so a press followed by its
// click notifies once. With the flag set, a click only changes the frame.
void CButtonObject::OnClick() {
  SetFrame(1);
  if (!(m_nFlags & BUTTON_NOTIFY_ON_DOWN)) Notify();
}

// Sets the frame without looking at the lock or the enabled state; callers that must respect them
// check first.
void CButtonObject::SetFrame(int nFrame) {
  if (m_pPicture == nullptr) return;
  m_pPicture->SetFrame(nFrame);
  m_pBody->Invalidate();
}

int CButtonObject::GetFrame() { return m_pPicture != nullptr ? m_pPicture->GetCurrentFrame() : 0; }

void CButtonObject::Notify() {
  // SendEvent takes a non-const pointer, so it gets a copy and the stored record stays intact for
  // the next notification.
  ENGINE_EVENT ev = m_listener;
  SendEvent(&ev);
}

void CButtonObject::SetCaption(const char* pszText, COLORREF crColour, int nSize) {
  CBoardObject* pBoard = GetCaptionBoard();
  if (pBoard == nullptr || pszText == nullptr) return;
  pBoard->SetTextColor(crColour, 1.0);
  pBoard->SetFont(nSize, 400, "宋体");
  pBoard->DrawTextCentered(pBoard->GetBoardWidth() / 2, pBoard->GetBoardHeight() / 2, pszText);
  pBoard->Invalidate();
}

void CButtonObject::SetLocked(int bLocked) {
  if (bLocked) {
    m_nFlags |= BUTTON_LOCKED;
    SetFrame(2);
    return;
  }
  m_nFlags &= ~BUTTON_LOCKED;
  // No enter event comes for a pointer that is already there, so the pointer is looked up to
  // choose between hover and normal.
  SetFrame(PointerIsOver() ? 1 : 0);
}

bool CButtonObject::PointerIsOver() {
  INPUT_STATE state{};
  GetInputState(&state);
  return HitsPointer(state);
}

bool CButtonObject::HitsPointer(const INPUT_STATE& state) { return ControlHitsPointer(this, state); }

void CButtonObject::ShowHandCursor() { ShowControlHandCursor(this); }
void CButtonObject::ShowArrowCursor() { ShowControlArrowCursor(this); }

// The button has no shape of its own: what counts as a hit is decided by the body, including its
// body flags.
int CButtonObject::HitTest(int x, int y) { return m_pBody != nullptr ? m_pBody->HitTest(x, y) : 0; }

// Meant for input events, whose nParam carries the address of an input state. The result may be
// null, so callers check it.
const INPUT_STATE* CButtonObject::StateOf(const ENGINE_EVENT* pEvent) {
  return reinterpret_cast<const INPUT_STATE*>(pEvent->nParam);
}

int CButtonObject::OnEvent(ENGINE_EVENT* pEvent) {
  switch (pEvent->nEvent) {
    case EV_MOUSE_ENTER:
      OnMouseEnter();
      return 1;
    case EV_MOUSE_LEAVE:
      OnMouseLeave();
      return 1;
    case EV_LBUTTON_DOWN:
      OnMouseDown();
      return 1;
    case EV_LCLICK: {
      const INPUT_STATE* pState = StateOf(pEvent);
      // The pointer is tested again with the state carried by the event, so a click counts only
      // while it is over the body.
      if (pState != nullptr && HitsPointer(*pState) && IsInputEnabled()) OnClick();
      return 1;
    }
    case EV_KEY_DOWN: {
      const INPUT_STATE* pState = StateOf(pEvent);
      if (pState != nullptr && pState->nKeyDown == KEY_ENTER && IsInputEnabled()) OnClick();
      return 1;
    }
    case EV_ENABLED: {
      if (m_pBody == nullptr) return 1;
      // A disabled body is never hovered, so the pointer may rest on it
      // while the input module hovers nothing: look at the pointer too, and
      // let the hover catch up so that leaving it is seen.
      INPUT_STATE state{};
      GetInputState(&state);
      // The body is enabled before RefreshHover, since a disabled one could not be picked up as
      // hovered.
      m_pBody->SetInputEnabled(1);
      SetFrame(state.nHoverId == m_pBody->GetId() || HitsPointer(state) ? 1 : 0);
      RefreshHover();
      return 1;
    }
    case EV_DISABLED:
      // The body stops taking input along with the button, and the hover handlers return early
      // while disabled, so frame 3 stays.
      if (m_pBody != nullptr) m_pBody->SetInputEnabled(0);
      SetFrame(BUTTON_FRAME_DISABLED);
      return 1;
    default:
      return CCompositeObject::OnEvent(pEvent);
  }
}
