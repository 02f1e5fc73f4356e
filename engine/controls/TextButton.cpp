/*
 * Turns the mouse events of a board into painted states and a record sent to a listener. Create
 * makes the board and routes its events to this control; OnEvent hands them to the mouse handlers,
 * which repaint through PaintState. Each repaint starts from the stored caption and colours, so a
 * change to these shows at the next paint. Until Create has succeeded there is no board and
 * painting does nothing.
 */
#include "engine/controls/TextButton.h"

#include "engine/controls/BoardObject.h"
#include "engine/controls/ControlCursor.h"

namespace {

constexpr DWORD BODY_LINK = 0x1BC0EB;

// The border colour with each colour byte inverted.
COLORREF Inverted(COLORREF cr) { return cr ^ 0xffffff; }

}  // namespace

CBoardObject* CTextButton::Create(const char* pszCaption, int nWidth, int nHeight, int nSize, COLORREF crBack,
                                  COLORREF crBorder, const ENGINE_EVENT* pListener) {
  auto* pBoard = dynamic_cast<CBoardObject*>(CreateBoard(nWidth, nHeight, crBack));
  if (pBoard == nullptr) return nullptr;
  m_crBack = crBack;
  m_crBorder = crBorder;
  // A std::string must not be built from a null pointer, so null becomes an empty caption.
  m_caption = pszCaption != nullptr ? pszCaption : "";
  m_nSize = nSize;
  m_pBoard = pBoard;
  pBoard->DrawBorder(crBorder, 1);
  pBoard->SetTopmost();
  pBoard->SetInputEnabled(1);
  pBoard->Invalidate();
  SetBody(pBoard, BODY_LINK);
  for (int nEvent : {EV_MOUSE_ENTER, EV_MOUSE_LEAVE, EV_LBUTTON_DOWN, EV_LCLICK}) {
    // The board's event code is also used as the code sent here, so OnEvent can switch on the
    // plain mouse events.
    pBoard->AddEventHandler(nEvent, GetId(), nEvent, nullptr, 0);
  }
  if (pListener != nullptr) m_listener = *pListener;
  // The call is virtual, so a derived class paints its own look; board, caption and colours must
  // be set by now.
  PaintState(0);
  return pBoard;
}

void CTextButton::OnMouseEnter() {
  // Ignored while disabled, so the pointer cannot replace the disabled look.
  if (!IsInputEnabled()) return;
  PaintState(1);
  if (m_bHandCursor) ShowHandCursor();
}

void CTextButton::OnMouseLeave() {
  if (!IsInputEnabled()) return;
  PaintState(0);
  if (m_bHandCursor) ShowArrowCursor();
}

void CTextButton::OnMouseDown() {
  if (IsInputEnabled()) PaintState(2);
}

void CTextButton::OnClick() {
  // The pointer is still on the board after a click, so the button returns to hover and not to
  // normal.
  PaintState(1);
  if (m_listener.nEvent != 0) {
    // A copy is sent, which keeps the stored record unchanged for the next click.
    ENGINE_EVENT ev = m_listener;
    SendEvent(&ev);
  }
}

void CTextButton::PaintState(int nState) {
  CBoardObject* pBoard = m_pBoard;
  if (pBoard == nullptr) return;
  pBoard->Clear();
  switch (nState) {
    case 0:
      pBoard->DrawBorder(m_crBorder, 1);
      pBoard->DrawTextFit(m_caption.c_str(), m_nSize, 0, 0);
      break;
    case 1:
      pBoard->DrawBorder(Inverted(m_crBorder), 1);
      pBoard->DrawTextFit(m_caption.c_str(), m_nSize, 0, 0);
      break;
    case 2:
      pBoard->DrawTextFit(m_caption.c_str(), m_nSize, 0, 0);
      // The tint covers what is already drawn, so the order matters: here the border follows and
      // keeps its full colour, while in state 3 it is dimmed with the caption.
      pBoard->Tint(0x000000, 0.5);
      pBoard->DrawBorder(Inverted(m_crBorder), 1);
      break;
    case 3:
      pBoard->DrawTextFit(m_caption.c_str(), m_nSize, 0, 0);
      pBoard->DrawBorder(m_crBorder, 1);
      pBoard->Tint(0x000000, 0.2);
      break;
    default:
      break;
  }
  pBoard->Invalidate();
}

void CTextButton::SetListener(const ENGINE_EVENT* pListener) {
  if (pListener != nullptr) m_listener = *pListener;
}

void CTextButton::SetTextColor(COLORREF crColour) {
  if (m_pBoard == nullptr) return;
  m_pBoard->SetTextColor(crColour, 1.0);
  PaintState(0);
}

void CTextButton::SetCaption(const char* pszText) {
  m_caption = pszText != nullptr ? pszText : "";
  PaintState(0);
}

void CTextButton::ShowHandCursor() { ShowControlHandCursor(this); }
void CTextButton::ShowArrowCursor() { ShowControlArrowCursor(this); }

int CTextButton::HitTest(int x, int y) { return m_pBoard != nullptr ? m_pBoard->HitTest(x, y) : 0; }

bool CTextButton::HitsPointer(const INPUT_STATE& state) { return ControlHitsPointer(this, state); }

int CTextButton::OnEvent(ENGINE_EVENT* pEvent) {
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
      const auto* pState = reinterpret_cast<const INPUT_STATE*>(pEvent->nParam);
      // The release must still lie on the board: pressing, dragging off and letting go does not
      // click. The event counts as handled either way.
      if (pState != nullptr && HitsPointer(*pState) && IsInputEnabled()) OnClick();
      return 1;
    }
    case EV_ENABLED: {
      if (m_pBoard == nullptr) return 1;
      INPUT_STATE state{};
      GetInputState(&state);
      m_pBoard->SetInputEnabled(1);
      // The pointer may already rest on the board, where no new enter event would announce it, so
      // the look is chosen from the current input state.
      PaintState(state.nHoverId == m_pBoard->GetId() || HitsPointer(state) ? 1 : 0);
      RefreshHover();
      return 1;
    }
    case EV_DISABLED:
      if (m_pBoard == nullptr) return 1;
      m_pBoard->SetInputEnabled(0);
      PaintState(3);
      return 1;
    default:
      return CCompositeObject::OnEvent(pEvent);
  }
}
