// The text box's background, scroll bars and screen rectangle.
#include "engine/controls/BoardObject.h"
#include "engine/controls/GeneralObject.h"
#include "engine/controls/SliderObject.h"
#include "engine/controls/TextBoxObject.h"

#include <algorithm>

namespace {

// Paints the text box's back board, runs its scroll bars and passes the text area's rectangle to
// its boards and shown objects. CreateScrollBar builds one hidden bar, vertical or horizontal by
// the single-line flag. UpdateScrollBar then compares the content with the view, shows or hides
// the bar and reports the change through SetViewSize, while PlaceScrollBars takes a shown bar's
// thickness out of the size it is handed. The shown flags and the view and content sizes tie these
// steps together.
constexpr DWORD LINK_SCROLL_BAR = 0x190A3;
constexpr double SCROLL_BAR_Z_STEP = 0.2;

// The skin images of the bars: engine string properties 22 to 31.
struct BAR_IMAGE {
  int nProperty;
  const char* pszDefault;
};
// CreateScrollBar reads both tables by index, so the order is fixed: track, thumb, grip, then the
// button towards the start and the one towards the end.
constexpr BAR_IMAGE VERTICAL_BAR[] = {{22, "ScrollBar_VertBack"},    {23, "ScrollBar_VertBtn"},
                                      {24, "ScrollBar_VertPattern"}, {25, "ScrollBar_VertUpBtn"},
                                      {26, "ScrollBar_VertDownBtn"}};
constexpr BAR_IMAGE HORIZONTAL_BAR[] = {{27, "ScrollBar_HorzBack"},    {28, "ScrollBar_HorzBtn"},
                                        {29, "ScrollBar_HorzPattern"}, {30, "ScrollBar_HorzLeftBtn"},
                                        {31, "ScrollBar_HorzRightBtn"}};

}  // namespace

// A null or empty property falls back to the default name. The info starts zeroed, and
// CreateScrollBar relies on a width or height of 0 to notice a missing track image.
IMAGE_INFO CTextBoxObject::BarImage(int nProperty, const char* pszDefault) {
  const char* pszName = GetStringProperty(nProperty);
  if (pszName == nullptr || pszName[0] == '\0') pszName = pszDefault;
  IMAGE_INFO info{};
  GetImageInfo(&info, pszName, 0);
  return info;
}

// Background.

void CTextBoxObject::SetBackColor(COLORREF crColor) {
  if (m_pBackBoard == nullptr) return;
  m_pBackBoard->SetBackColor(crColor);
  // Colour and image exclude each other: setting one bit drops the other, and ClearBackground
  // draws an image only under the image bit.
  m_dwBoxFlags = (m_dwBoxFlags | TB_BACK_COLOR) & ~TB_BACK_IMAGE;
  ClearBackground();
}

void CTextBoxObject::SetBackImage(const char* pszName) {
  if (m_pBackBoard == nullptr) return;
  m_pBackBoard->SetBackColor(BOARD_KEY);
  m_dwBoxFlags = (m_dwBoxFlags | TB_BACK_IMAGE) & ~TB_BACK_COLOR;
  m_backImage = pszName != nullptr ? pszName : "";
  ClearBackground();
}

void CTextBoxObject::ClearBackground() {
  if (m_pBackBoard == nullptr) return;
  m_pBackBoard->Clear();
  if ((m_dwBoxFlags & TB_BACK_IMAGE) != 0 && !m_backImage.empty()) {
    IMAGE_INFO info{};
    GetImageInfo(&info, m_backImage.c_str(), 0);
    m_pBackBoard->DrawImage(&info, 0, 0, 0, 0, 0, 0, 1.0);
  }
  m_pBackBoard->Invalidate();
}

// Recreating the board calls for a fresh background, hence the final ClearBackground. A size below
// 1 leaves the old board as it is.
void CTextBoxObject::ResizeBoard(int nWidth, int nHeight) {
  if (m_pBackBoard == nullptr || nWidth < 1 || nHeight < 1) return;
  m_pBackBoard->Recreate(nWidth, nHeight);
  m_pBackBoard->SetSize(nWidth, nHeight);
  ClearBackground();
}

// Scroll bars.

void CTextBoxObject::CreateScrollBar() {
  if (m_pBackBoard == nullptr) return;
  const bool bVertical = (m_dwBoxFlags & TB_SINGLE_LINE) == 0;
  // A reference to the member itself, so the assignment at the end fills the right slot and a
  // second call finds the bar and returns.
  CSliderObject*& pBar = bVertical ? m_pVBar : m_pHBar;
  if (pBar != nullptr) return;
  auto* pMade = new CSliderObject;
  RegisterObject(pMade);
  // An id of 0 means the registration failed, so the bar is deleted directly and not through
  // DeleteObject.
  if (pMade->GetId() == 0) {
    delete pMade;
    return;
  }
  const BAR_IMAGE* pImages = bVertical ? VERTICAL_BAR : HORIZONTAL_BAR;
  const IMAGE_INFO track = BarImage(pImages[0].nProperty, pImages[0].pszDefault);
  if (bVertical) {
    // The track image sets the thickness, with 1 as the floor; the length of 100 is provisional
    // until PlaceScrollBars fits the bar to the text area.
    pMade->Create(GetId(), track.nSrcWidth > 0 ? track.nSrcWidth : 1, 100, 1, 0);
  } else {
    pMade->Create(GetId(), 100, track.nSrcHeight > 0 ? track.nSrcHeight : 1, 0, 0);
  }
  pMade->SetTrackImage(track);
  pMade->SetThumbImage(BarImage(pImages[1].nProperty, pImages[1].pszDefault));
  pMade->SetThumbGrip(BarImage(pImages[2].nProperty, pImages[2].pszDefault));
  if (bVertical) {
    pMade->CreateUpButton(BarImage(pImages[3].nProperty, pImages[3].pszDefault));
    pMade->CreateDownButton(BarImage(pImages[4].nProperty, pImages[4].pszDefault));
  } else {
    pMade->CreateLeftButton(BarImage(pImages[3].nProperty, pImages[3].pszDefault));
    pMade->CreateRightButton(BarImage(pImages[4].nProperty, pImages[4].pszDefault));
  }
  pMade->Hide();
  m_pBackBoard->AddChild(pMade, LINK_SCROLL_BAR);
  pBar = pMade;
}

void CTextBoxObject::DeleteScrollBars() {
  for (CSliderObject** ppBar : {&m_pVBar, &m_pHBar}) {
    if (*ppBar == nullptr) continue;
    // The board drops its child link first, while the bar still exists to give its id.
    if (m_pBackBoard != nullptr) m_pBackBoard->RemoveChild((*ppBar)->GetId());
    DeleteObject(*ppBar, TRUE);
    *ppBar = nullptr;
  }
  m_bVBarShown = m_bHBarShown = false;
}

int CTextBoxObject::GetLineStep() { return m_pTextBoard != nullptr ? m_pTextBoard->GetFontBlock().nSize : 0; }

// Answers true just when the visibility changes, so the caller adjusts the view once per change.
// Content that exactly fills the view needs no bar.
bool CTextBoxObject::ToggleBar(CSliderObject* pBar, bool* pShown, int nContent, int nView) {
  const bool bNeeded = nContent > nView;
  if (bNeeded == *pShown) return false;
  if (bNeeded) {
    pBar->SetZ(m_pBackBoard->GetZ() + SCROLL_BAR_Z_STEP);
    pBar->Show();
  } else {
    pBar->Hide();
  }
  pBar->Invalidate();
  *pShown = bNeeded;
  return true;
}

void CTextBoxObject::UpdateScrollBar() {
  // The flag turns away a call that arrives while the view is being resized below, which would
  // otherwise toggle the bars in mid-update.
  if ((m_dwBoxFlags & TB_SCROLLBAR) == 0 || m_bUpdatingBars) return;
  m_bUpdatingBars = true;
  // A bar shown takes its room from the view; a bar hidden gives it back.
  if (m_pVBar != nullptr) {
    const int nBar = static_cast<int>(m_pVBar->GetWidth());
    if (ToggleBar(m_pVBar, &m_bVBarShown, m_nContentHeight, m_nViewHeight)) {
      SetViewSize(m_nViewWidth + (m_bVBarShown ? 0 : nBar), m_nViewHeight);
    }
    // The bar counts from the kept top: scroll 130 with a kept top of 100 gives position 30, and
    // EV_SCROLL_POS adds the 100 back.
    m_pVBar->SetRange(m_nScrollY - m_nKeptTop, std::min(m_nViewHeight, m_nContentHeight), m_nContentHeight,
                      GetLineStep());
  }
  if (m_pHBar != nullptr) {
    const int nBar = static_cast<int>(m_pHBar->GetHeight());
    if (ToggleBar(m_pHBar, &m_bHBarShown, m_nContentWidth, m_nViewWidth)) {
      SetViewSize(m_nViewWidth, m_nViewHeight + (m_bHBarShown ? 0 : nBar));
    }
    m_pHBar->SetRange(m_nScrollX, std::min(m_nViewWidth, m_nContentWidth), m_nContentWidth, GetLineStep());
  }
  m_bUpdatingBars = false;
}

// Places a shown bar beside the text area; answers the view size left.
void CTextBoxObject::PlaceScrollBars(int* pWidth, int* pHeight) {
  if ((m_dwBoxFlags & TB_SCROLLBAR) == 0 || m_pBackBoard == nullptr) return;
  const double dLeft = m_pBackBoard->GetLeft() + m_ptTextOffset.x;
  const double dTop = m_pBackBoard->GetTop() + m_ptTextOffset.y;
  if (m_pVBar != nullptr && m_bVBarShown) {
    const int nBar = static_cast<int>(m_pVBar->GetWidth());
    *pWidth -= nBar;
    m_pVBar->SetSize(nBar, *pHeight);
    // MoveTo takes the centre. With left 100, width 200 and a bar of 16, the width left is 184 and
    // the centre 292, so the bar covers 284 to 300.
    m_pVBar->MoveTo(dLeft + *pWidth + nBar / 2.0, dTop + *pHeight / 2.0);
  }
  if (m_pHBar != nullptr && m_bHBarShown) {
    const int nBar = static_cast<int>(m_pHBar->GetHeight());
    *pHeight -= nBar;
    m_pHBar->SetSize(*pWidth, nBar);
    m_pHBar->MoveTo(dLeft + *pWidth / 2.0, dTop + *pHeight + nBar / 2.0);
  }
}

// The screen rectangle.

void CTextBoxObject::UpdateScreenRect() {
  const RECT rc = GetTextAreaRect();
  if (m_pTextBoard != nullptr) m_pTextBoard->SetScreenRect(rc);
  if (m_pCaretBoard != nullptr) m_pCaretBoard->SetScreenRect(rc);
  for (int nId : m_shownObjects) {
    if (CEngineObject* pObject = FindObjectById(nId)) pObject->SetScreenRect(rc);
  }
}

void CTextBoxObject::MoveTo(double x, double y) {
  CCompositeObject::MoveTo(x, y);
  UpdateScreenRect();
}

void CTextBoxObject::MoveBy(double dx, double dy) {
  CCompositeObject::MoveBy(dx, dy);
  UpdateScreenRect();
}

void CTextBoxObject::Scale(double sx, double sy) {
  // The old size is read before the base class changes it. A view of 200 in a box going from 220
  // to 330 wide becomes 300; an old size of 0 would divide by zero.
  const double dOldWidth = GetWidth();
  const double dOldHeight = GetHeight();
  CCompositeObject::Scale(sx, sy);
  if (dOldWidth <= 0 || dOldHeight <= 0) return;
  SetViewSize(static_cast<int>(m_nViewWidth * GetWidth() / dOldWidth),
              static_cast<int>(m_nViewHeight * GetHeight() / dOldHeight));
}

double CTextBoxObject::GetObjectZ() { return m_pTextBoard != nullptr ? m_pTextBoard->GetZ() + 0.01 : GetZ(); }

void CTextBoxObject::SetTextOffset(int x, int y) {
  m_ptTextOffset = TEXT_POINT{x, y};
  SetViewSize(m_nViewWidth, m_nViewHeight);
}

void CTextBoxObject::ResizeObjects() {
  for (TEXT_NODE* p = m_pHead; p != nullptr; p = p->next) {
    if ((p->flags & TN_OBJECT) == 0) continue;
    CEngineObject* pObject = FindObjectById(p->code);
    if (pObject == nullptr) continue;
    FitToView(pObject);
    // The node fields hold 16 bits. Without the clamp a width of 70000 would wrap to 4464 instead
    // of stopping at 65535.
    p->width = static_cast<uint16_t>(std::clamp(static_cast<int>(pObject->GetWidth()), 0, 0xFFFF));
    p->height = static_cast<uint16_t>(std::clamp(static_cast<int>(pObject->GetHeight()), 0, 0xFFFF));
  }
}

void CTextBoxObject::FitToView(CEngineObject* pObject) {
  // The width travels in the pointer parameter as a plain number, so the receiver must not
  // dereference it.
  ENGINE_EVENT ev(pObject->GetId(), EV_FIT_SIZE, reinterpret_cast<void*>(static_cast<intptr_t>(m_nViewWidth)),
                  m_nViewHeight);
  SendEvent(&ev);
}
