/*
 * Keeps a text view over the box's drawn background and a face picker that is made on first use.
 * Text comes in through AddText or AddLinkedText, which wrap the view's append in a style reset
 * and a scroll to the end. The picker's open state is held in the lock of the face button, which
 * ToggleFacePicker and OnEvent both read or change, so the two have to agree on it. Layout has to
 * run again after the box's size or place changes, because the view does not follow by itself.
 */
#include "framework/panels/SystemChatBox.h"

#include "engine/controls/BoardObject.h"
#include "engine/controls/ButtonObject.h"
#include "engine/core/ChildLink.h"
#include "engine/core/InputState.h"
#include "framework/panels/ChatTextView.h"
#include "framework/panels/FacePanel.h"
#include "framework/panels/SubSystem.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr DWORD CHAT_VIEW_FLAGS = 0x40F;
// These three go into the view's m_nMaxTagSize: 30 from the start, 3000 while linked text is being
// appended, and 300 from then on. The first linked text thus raises the limit for later plain
// lines too.
constexpr int FONT_CAP = 30;
constexpr int LINKED_FONT_CAP = 3000;
constexpr int FONT_CAP_AFTER_LINKS = 300;
constexpr const char* FACE_INDEX = "表情索引.text";
// The view keeps its own size and place; it shows, hides and goes with the
// box.
constexpr DWORD VIEW_LINK = LINK_OWNED | LINK_INVALIDATE | LINK_SHOW | LINK_HIDE;

// The left and top edges belong to the object and the right and bottom ones do not, so a point on
// the border of two neighbours is in one of them.
bool Covers(CEngineObject* pObject, int x, int y) {
  return x >= pObject->GetLeft() && x < pObject->GetRight() && y >= pObject->GetTop() && y < pObject->GetBottom();
}

// The item is not zero-terminated, so the search is bounded by nLength and the number is copied
// out before atoi reads it. A value that is not a number becomes 0.
void AddFaceItem(std::vector<std::pair<std::string, int>>* pFaces, const char* pItem, size_t nLength) {
  const char* pEquals = static_cast<const char*>(std::memchr(pItem, '=', nLength));
  if (pEquals == nullptr) return;
  const std::string strNumber(pEquals + 1, pItem + nLength);
  pFaces->emplace_back(std::string(pItem, pEquals), std::atoi(strNumber.c_str()));
}

}  // namespace

// Splits at each bar: "a=1|b|c=3" gives a with 1 and c with 3, in that order. A null index gives
// an empty list, and a bar at the very end adds no item.
std::vector<std::pair<std::string, int>> ParseFaceIndex(const char* pszIndex) {
  std::vector<std::pair<std::string, int>> faces;
  if (pszIndex == nullptr) return faces;
  const char* p = pszIndex;
  while (const char* pBar = std::strchr(p, '|')) {
    AddFaceItem(&faces, p, static_cast<size_t>(pBar - p));
    p = pBar + 1;
  }
  if (*p != '\0') AddFaceItem(&faces, p, std::strlen(p));
  return faces;
}

int CSystemChatBox::OnAdded() {
  SetName("ChatBox");
  m_pView = new CChatTextView();
  RegisterObject(m_pView);
  AddChild(m_pView, VIEW_LINK);
  m_pView->Create(100, 50, CHAT_VIEW_FLAGS, 512);
  m_pView->SetBackColor(0xFF00FF);
  m_pView->Show();
  m_pView->m_nMaxTagSize = FONT_CAP;
  m_pView->SetFontSize(12);
  m_pView->SetTextColor(0);
  m_pView->SetLineSpacing(5);
  Layout();
  return CCompositeObject::OnAdded();
}

// Places the picker first, so it follows even when the view is missing or the box has no size yet.
// The view is then fitted to the box and its background redrawn.
void CSystemChatBox::Layout() {
  PlaceFacePicker();
  if (m_pView == nullptr) return;
  const int W = static_cast<int>(GetWidth()), H = static_cast<int>(GetHeight());
  if (W <= 0 || H <= 0) return;
  m_pView->MoveTo(GetX(), GetY());
  m_pView->ResizeBoard(W, H);
  IMAGE_INFO top{}, tile{};
  GetImageInfo(&top, "SystemChatBox1", 0);
  GetImageInfo(&tile, "SystemChatBox2", 0);
  const int h1 = top.pImage != nullptr ? top.nSrcHeight : 0;
  if (top.pImage != nullptr) m_pView->DrawBackImage(top, 0, 0, W, h1);
  const int h2 = tile.pImage != nullptr ? tile.nSrcHeight : 0;
  // Tiles fill the space below the top image: with H 100, a top of 30 and tiles of 40, they start
  // at 30 and 70, and the last runs past the edge. The test of h2 prevents an endless loop when
  // the tile image is missing.
  for (int y = h1; h2 > 0 && y < H; y += h2) m_pView->DrawBackImage(tile, 0, y, W, h2);
  m_pView->SetTextOffset(0, 3);
  m_pView->SetViewSize(W - 12, H - 7);
  m_pView->Invalidate();
}

void CSystemChatBox::ClearText() {
  if (m_pView != nullptr) m_pView->ClearText();
}

void CSystemChatBox::AddText(const char* pszMarkup) {
  if (m_pView == nullptr || pszMarkup == nullptr) return;
  m_pView->ResetStyle();
  m_pView->AppendText(pszMarkup);
  m_pView->ScrollToEnd();
}

// Links are switched off again only if they were off before, so a view that has them on keeps
// them.
void CSystemChatBox::AddLinkedText(const char* pszMarkup) {
  if (m_pView == nullptr || pszMarkup == nullptr) return;
  m_pView->ResetStyle();
  const bool bLinks = (m_pView->GetBoxFlags() & TB_LINKS) != 0;
  if (!bLinks) m_pView->EnableLinks(1);
  m_pView->m_nMaxTagSize = LINKED_FONT_CAP;
  m_pView->AppendText(pszMarkup);
  m_pView->ScrollToEnd();
  if (!bLinks) m_pView->EnableLinks(0);
  m_pView->m_nMaxTagSize = FONT_CAP_AFTER_LINKS;
}

// An index item "smile=5" becomes a face named "smile" with the text "#smile" and the value 5. The
// resource must end in a zero byte, since the parser stops there.
void CSystemChatBox::LoadFaces() {
  if (m_pPicker == nullptr) return;
  const auto* pIndex = reinterpret_cast<const char*>(GetResourceData(FACE_INDEX));
  for (const auto& [name, nValue] : ParseFaceIndex(pIndex)) {
    m_pPicker->AddFace(name.c_str(), ("#" + name).c_str(), nValue);
  }
  m_pPicker->DrawPage();
}

void CSystemChatBox::PlaceFacePicker() {
  if (m_pPicker == nullptr) return;
  auto* pSubSystem = dynamic_cast<CSubSystem*>(FindObject("SubSystem"));
  if (pSubSystem == nullptr) return;
  RECT rc{};
  pSubSystem->GetRect(&rc);
  // MoveTo takes the centre. With the panel's right edge at 1000 and a picker 320 wide, x is 790,
  // which leaves 50 between the picker and that edge.
  const int x = static_cast<int>(rc.right - m_pPicker->GetWidth() / 2 - 50);
  const int y = static_cast<int>(rc.bottom - pSubSystem->GetInputBarHeight() - m_pPicker->GetHeight() / 2);
  m_pPicker->SetZ(10000);
  m_pPicker->MoveTo(x, y);
  m_pPicker->Invalidate();
}

void CSystemChatBox::ToggleFacePicker() {
  auto* pButton = dynamic_cast<CButtonObject*>(FindObject(FACE_BUTTON_NAME));
  if (m_pPicker != nullptr) {
    if (pButton != nullptr && pButton->IsLocked()) {
      // Hidden before the focus is given up, so the focus-lost event finds the picker already
      // closed and just unlocks the button.
      m_pPicker->Hide();
      SetKeyFocus(0);
      pButton->SetLocked(0);
    } else {
      m_pPicker->Show();
      PlaceFacePicker();
      SetKeyFocus(m_pPicker->GetId());
      if (pButton != nullptr) pButton->SetLocked(1);
    }
    m_pPicker->Invalidate();
    return;
  }
  m_pPicker = new CFacePanel();
  RegisterObject(m_pPicker);
  m_pPicker->Create(10, 8, 32, 2);
  m_pPicker->Show();
  m_pPicker->SetFocusable(1);
  m_pPicker->Invalidate();
  m_pPicker->AddEventHandler(EV_FOCUS_LOST, GetId(), CHAT_EV_PICKER_FOCUS_LOST, nullptr, 0);
  PlaceFacePicker();
  LoadFaces();
  SetKeyFocus(m_pPicker->GetId());
  if (pButton != nullptr) pButton->SetLocked(1);
}

// Closes the picker when it loses the focus, unless the pointer is over the face button. In that
// case it stays open with the button locked, so that ToggleFacePicker sees it as open and closes
// it; closing it here would make the same click open it again.
int CSystemChatBox::OnEvent(ENGINE_EVENT* pEvent) {
  if (pEvent->nEvent != CHAT_EV_PICKER_FOCUS_LOST) return CCompositeObject::OnEvent(pEvent);
  auto* pButton = dynamic_cast<CButtonObject*>(FindObject(FACE_BUTTON_NAME));
  if (m_pPicker != nullptr && m_pPicker->IsShown()) {
    INPUT_STATE state{};
    GetInputState(&state);
    // A click on the face button toggles the picker itself.
    if (pButton != nullptr && Covers(pButton, state.nX, state.nY)) return 1;
    if (pButton != nullptr) pButton->SetLocked(0);
    m_pPicker->Hide();
    m_pPicker->Invalidate();
  } else if (pButton != nullptr) {
    pButton->SetLocked(0);
  }
  return 1;
}
