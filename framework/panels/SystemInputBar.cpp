/*
 * Builds the bar's boards, edit box and two chat buttons once, then places them for the current
 * size whenever Layout runs. The body board comes first, because the background, the edit box and
 * the chat buttons hang on it as children. Clicks and typed lines go out as events to the object
 * named "SubSystem", whose id is looked up while each part is made. The quick-silver menu sends
 * its picks back to OnEvent, which passes them to m_silver and then closes the menu.
 * ShowQuickSilverMenu does nothing until BuildQuickSilverMenu has run.
 */
#include "framework/panels/SystemInputBar.h"

#include "engine/controls/BoardObject.h"
#include "engine/controls/ButtonObject.h"
#include "engine/controls/ControlCursor.h"
#include "engine/controls/EditBoxObject.h"
#include "engine/controls/ItemListObject.h"
#include "engine/core/ChildLink.h"
#include "framework/app/GameWinApp.h"
#include "framework/panels/PopupMenu.h"
#include "framework/panels/PopupMenuList.h"
#include "framework/panels/SubSystem.h"
#include "net/GameConnection.h"

#include <algorithm>

namespace {

constexpr DWORD BAR_KEY = 0xFF00FF;
constexpr DWORD EDIT_FLAGS = TB_SINGLE_LINE | TB_HISTORY;
constexpr COLORREF EDIT_TEXT_COLOR = 0x414A28;
constexpr DWORD PART_LINK = 0x180A2;
constexpr int MARGIN = 10;
constexpr int ROW_TOP = 32;

// The struct starts zeroed, and WidthOf and HeightOf read a null pImage as size 0, so the layout
// sums can go on without a picture.
IMAGE_INFO Image(CSceneObject* pScene, const char* pszName) {
  IMAGE_INFO info{};
  pScene->GetImageInfo(&info, pszName, 0);
  return info;
}

// A size truncated to whole pixels; one that scaling left a hair under a
// whole number counts as that number.
int WholePixels(double dSize) { return static_cast<int>(dSize + 1e-6); }

int WidthOf(const IMAGE_INFO& info) { return info.pImage != nullptr ? info.nSrcWidth : 0; }
int HeightOf(const IMAGE_INFO& info) { return info.pImage != nullptr ? info.nSrcHeight : 0; }

// The columns [x, x + w) of the picture.
IMAGE_INFO Columns(IMAGE_INFO info, int x, int w) {
  // Counted from the picture's own source column, since the picture may itself be a part of a
  // larger image. The caller keeps x + w within its width.
  info.nSrcX += x;
  info.nSrcWidth = w;
  return info;
}

// The picture over the board: whole and stretched when the board is not
// wider, else its left half, a two-pixel strip from its middle stretched
// across, and its right half.
void DrawStretched(CBoardObject* pBoard, const IMAGE_INFO& picture, int nWidth, int nHeight) {
  const int pw = WidthOf(picture);
  if (nWidth <= pw) {
    pBoard->DrawImage(&picture, 0, 0, nWidth, nHeight, 0, 0, 1.0);
    return;
  }
  // With a 300-pixel picture on a 500-pixel board, half is 150: the ends keep their width at 0 and
  // 350, and columns 150 and 151 are stretched over the 200 pixels between.
  const int half = pw / 2;
  const IMAGE_INFO left = Columns(picture, 0, half), strip = Columns(picture, half, 2),
                   right = Columns(picture, pw - half, half);
  pBoard->DrawImage(&left, 0, 0, half, nHeight, 0, 0, 1.0);
  pBoard->DrawImage(&strip, half, 0, nWidth - 2 * half, nHeight, 0, 0, 1.0);
  pBoard->DrawImage(&right, nWidth - half, 0, half, nHeight, 0, 0, 1.0);
}

}  // namespace

// The id goes into each listener as a plain number, so the SubSystem object has to exist before
// the bar's parts are made; 0 stands for none.
int CSystemInputBar::SubSystemId() {
  CEngineObject* pSubSystem = FindObject("SubSystem");
  return pSubSystem != nullptr ? pSubSystem->GetId() : 0;
}

// Needs the body in place, since the button becomes its child. Its Z of 0.3 keeps it above the
// background (0.1) and the edit box (0.2), which it overlaps or adjoins.
CButtonObject* CSystemInputBar::MakeButton(const char* pszImage, int nCode) {
  const IMAGE_INFO image = Image(this, pszImage);
  auto* pButton = new CButtonObject();
  RegisterObject(pButton);
  const ENGINE_EVENT listener(SubSystemId(), nCode, nullptr, 0);
  pButton->Create(&image, &listener, 0, 4);
  pButton->SetSound(BUTTON_SOUND_ENTER, "SndTouchButton");
  pButton->SetSound(BUTTON_SOUND_PRESS, "SndHitButton");
  pButton->SetZ(GetZ() + 0.3);
  pButton->Show();
  GetBody()->AddChild(pButton, PART_LINK);
  return pButton;
}

int CSystemInputBar::OnAdded() {
  SetName("InputBar");
  const IMAGE_INFO bar = Image(this, "SystemInputBar"), back = Image(this, "InputBoxBkg");
  m_pBody = dynamic_cast<CBoardObject*>(CreateBoard(std::max(WidthOf(bar), 1), std::max(HeightOf(bar), 1), BAR_KEY));
  // Without a body no other part is made; their pointers stay null, which is why the other methods
  // test them.
  if (m_pBody == nullptr) return CCompositeObject::OnAdded();
  m_pBody->DrawImage(&bar, 0, 0, 0, 0, 0, 0, 1.0);
  m_pBody->Show();
  SetBody(m_pBody, LINK_BODY_MASK);
  m_pInputBack =
      dynamic_cast<CBoardObject*>(CreateBoard(std::max(WidthOf(back), 1), std::max(HeightOf(back), 1), BAR_KEY));
  if (m_pInputBack != nullptr) {
    m_pInputBack->DrawImage(&back, 0, 0, 0, 0, 0, 0, 1.0);
    m_pInputBack->Show();
    m_pInputBack->SetZ(GetZ() + 0.1);
    m_pBody->AddChild(m_pInputBack, PART_LINK);
  }
  m_pEdit = new CEditBoxObject();
  RegisterObject(m_pEdit);
  // The width of 168 is provisional: Layout replaces it once it finds a positive one. The height
  // stays, because Layout reads it back and passes it on unchanged.
  m_pEdit->Create(168, std::max(HeightOf(back) - 4, 1), EDIT_FLAGS);
  m_pEdit->SetBackColor(BAR_KEY);
  m_pEdit->SetTextColor(EDIT_TEXT_COLOR);
  m_pEdit->SetZ(GetZ() + 0.2);
  m_pEdit->Show();
  m_pEdit->SetListener(SubSystemId(), SS_EV_INPUT_SUBMIT, 0);
  m_pBody->AddChild(m_pEdit, PART_LINK);
  m_pQuickButton = MakeButton("btnQuickChat", SS_EV_QUICK_CHAT_BUTTON);
  m_pQuickButton->SetNotifyOnDown();
  m_pSendButton = MakeButton("btnSendChat", SS_EV_SEND_BUTTON);
  // Runs last, as it positions the parts made above.
  Layout();
  return CCompositeObject::OnAdded();
}

int CSystemInputBar::OnEvent(ENGINE_EVENT* pEvent) {
  if (pEvent->nEvent == EV_QUICK_SILVER_MENU_LEFT) {
    OnQuickSilverMenuLeft();
    return 1;
  }
  // m_silver acts on a pick before the menu is closed. Other events it takes, such as transfers,
  // leave the menu as it is, and what it declines goes to the base class.
  if (!m_silver.HandleEvent(*pEvent)) return CCompositeObject::OnEvent(pEvent);
  switch (pEvent->nEvent) {
    case EV_QUICK_SILVER_PRESET:
    case EV_QUICK_SILVER_SAFEBOX:
    case EV_QUICK_SILVER_SETTINGS: ShowQuickSilverMenu(FALSE); break;
    default: break;
  }
  return 1;
}

// --- The quick-silver menu ---

void CSystemInputBar::BuildQuickSilverMenu(int nWidth, int nItemHeight) {
  // The sizes count on the first call only. Item order matters: the presets are items 0 to
  // QUICK_SILVER_COUNT - 1, then the settings, then the safe box, with separators left out of the
  // numbering that GetItemAt gets here and in RefreshQuickSilverMenu.
  if (m_pSilverMenu != nullptr) {
    RefreshQuickSilverMenu();
    return;
  }
  m_pSilverMenu = new CPopupMenu();
  RegisterObject(m_pSilverMenu);
  m_pSilverMenu->Create(nWidth + 2, nItemHeight, 12, 0xBEDCD2);
  m_pSilverMenu->SetZ(GetZ() + 100);
  const QUICK_SILVER_VALUES& values = m_silver.GetFixValues();
  for (int i = 0; i < QUICK_SILVER_COUNT; ++i) {
    // The event carries the preset's index, not its amount, so a changed preset needs a new
    // caption but no new item.
    const ENGINE_EVENT pick(GetId(), EV_QUICK_SILVER_PRESET, reinterpret_cast<void*>(intptr_t{i}), 0);
    m_pSilverMenu->AddItem(FormatText("%d 两", values[i]).c_str(), &pick, 0, 0, 0);
    m_pSilverMenu->AddSeparator();
  }
  const ENGINE_EVENT settings(GetId(), EV_QUICK_SILVER_SETTINGS, nullptr, 0);
  m_pSilverMenu->AddItem("快速设银", &settings, 0, 0, 0);
  m_pSilverMenu->AddSeparator();
  const ENGINE_EVENT safeBox(GetId(), EV_QUICK_SILVER_SAFEBOX, nullptr, 0);
  m_pSilverMenu->AddItem("保 险 箱", &safeBox, 0, 0, 0);
  m_pSilverMenu->SetBorderColor(0x0A503C);
  m_pSilverMenu->SetItemColors(0xBEDCD2, 0x55C8E1, 0x6000);
  m_pSilverMenu->CentreCaptions();
  m_pSilverMenu->SetSeparatorColors(0xAFC8BE, 0xC8E6DC);
  m_pSilverMenu->SetSeparatorInset(1);
  m_pSilverMenu->AddEventHandler(EV_FOCUS_LOST, GetId(), EV_QUICK_SILVER_MENU_LEFT, nullptr, 0);
  const struct {
    int nItem;
    const char* pszIcon;
  } icons[] = {{QUICK_SILVER_COUNT, "快速设银图标"}, {QUICK_SILVER_COUNT + 1, "保险箱图标"}};
  for (const auto& icon : icons) {
    CPopupMenuList* pItem = m_pSilverMenu->GetItemAt(icon.nItem);
    pItem->SetIcon(Image(this, icon.pszIcon));
    pItem->PaintState(0);
  }
  m_pSilverMenu->Hide();
}

void CSystemInputBar::RefreshQuickSilverMenu() {
  if (m_pSilverMenu == nullptr) return;
  const QUICK_SILVER_VALUES& values = m_silver.GetFixValues();
  for (int i = 0; i < QUICK_SILVER_COUNT; ++i) {
    if (CPopupMenuList* pItem = m_pSilverMenu->GetItemAt(i)) pItem->SetCaption(FormatText("%d 两", values[i]).c_str());
  }
  m_pSilverMenu->CentreCaptions();
  CGameWinApp* pApp = CGameWinApp::Get();
  // The presets share one event code, so this one call switches them together and leaves the
  // settings and the safe box alone. Without an app they are switched off.
  m_pSilverMenu->EnableItems(GetId(), EV_QUICK_SILVER_PRESET, pApp != nullptr && pApp->IsOption1000000Room());
}

void CSystemInputBar::ShowQuickSilverMenu(BOOL bShow) {
  if (m_pSilverMenu == nullptr) return;
  auto* pButton = dynamic_cast<CButtonObject*>(FindObject(QUICK_SILVER_BUTTON_NAME));
  // The button's lock is the record of whether the menu is open. A first press finds it up, locks
  // it and shows the menu; the next finds it locked and lands here. Without the button the menu
  // can be shown, but a second call does not toggle it.
  if (!bShow || (pButton != nullptr && pButton->IsLocked())) {
    if (pButton != nullptr) pButton->SetLocked(0);
    // Only the toggle gives up the key focus; a close with FALSE, as after a pick, leaves the
    // focus where it is.
    if (bShow) SetKeyFocus(0);
    m_pSilverMenu->Hide();
    m_pSilverMenu->Invalidate();
    return;
  }
  if (pButton != nullptr) pButton->SetLocked(1);
  SetKeyFocus(m_pSilverMenu->GetId());
  if (auto* pSubSystem = dynamic_cast<CSubSystem*>(FindObject("SubSystem"))) {
    RECT rc{};
    pSubSystem->GetRect(&rc);
    // MoveTo takes the centre: the menu's right edge lands 50 pixels inside the panel's right edge
    // and its bottom edge on the top of the input bar.
    m_pSilverMenu->MoveTo(static_cast<int>(rc.right - m_pSilverMenu->GetWidth() / 2 - 50),
                          static_cast<int>(rc.bottom - pSubSystem->GetInputBarHeight() - m_pSilverMenu->GetHeight() / 2));
  }
  m_pSilverMenu->Show();
  m_pSilverMenu->Invalidate();
}

void CSystemInputBar::OnQuickSilverMenuLeft() {
  auto* pButton = dynamic_cast<CButtonObject*>(FindObject(QUICK_SILVER_BUTTON_NAME));
  if (pButton == nullptr) return;
  INPUT_STATE state{};
  GetInputState(&state);
  // If the lock were cleared under the pointer, the click that took the focus would find the
  // button up, and ShowQuickSilverMenu(TRUE) would open the menu again instead of closing it.
  if (!ControlHitsPointer(pButton, state)) pButton->SetLocked(0);
}

// Takes the first free place, which also sets the order in the row. The bar keeps the pointer and
// positions the button, but does not register it or make it a child here.
BOOL CSystemInputBar::AddButton(CEngineObject* pButton) {
  for (CEngineObject*& pPlace : m_pButtons) {
    if (pPlace != nullptr) continue;
    pPlace = pButton;
    Layout();
    return TRUE;
  }
  return FALSE;
}

// Has to run again after a size change, as it recreates and repaints the boards as well as moving
// the parts. Positions given to MoveTo are centres. The system buttons and the silver dialogs are
// placed even when there is no body.
void CSystemInputBar::Layout() {
  const int W = WholePixels(GetWidth()), H = WholePixels(GetHeight());
  const double L = GetLeft(), T = GetTop(), R = GetRight();
  // The centre of the next button, from the bar's left edge. Two 40-pixel buttons get centres 20
  // and 70, which leaves 10 pixels between them.
  int x = 20;
  for (CEngineObject* pButton : m_pButtons) {
    if (pButton == nullptr) continue;
    pButton->MoveTo(L + x, T + 6 + pButton->GetHeight() / 2);
    pButton->Invalidate();
    x = static_cast<int>(x + pButton->GetWidth() + 10);
  }
  m_silver.CentreDialogs();
  if (m_pBody == nullptr || W <= 0 || H <= 0) return;
  m_pBody->Recreate(W, H);
  m_pBody->Clear();
  DrawStretched(m_pBody, Image(this, "SystemInputBar"), W, H);
  const IMAGE_INFO back = Image(this, "InputBoxBkg"), send = Image(this, "btnSendChat"),
                   quick = Image(this, "btnQuickChat");
  // The background's width: the bar less both margins, the send button and a gap of 8. For W = 300
  // and a 40-pixel send button c is 232, so the background covers 10 to 242 and the button 250 to
  // 290.
  const int c = W - 2 * MARGIN - 8 - WidthOf(send), bh = HeightOf(back);
  if (m_pInputBack != nullptr && c > 0 && bh > 0) {
    m_pInputBack->Recreate(c, bh);
    m_pInputBack->SetSize(c, bh);
    m_pInputBack->Clear();
    // DrawStretched would squeeze the whole picture into a narrower board; cutting out its middle
    // keeps the ends at their own width.
    if (c > WidthOf(back)) {
      DrawStretched(m_pInputBack, back, c, bh);
    } else {
      // The picture's two ends side by side: its first (c + 1) / 2
      // columns at 0, its last c - (c + 1) / 2 at x = c - (c + 1) / 2. For
      // an odd c the right end covers the left end's last column and the
      // board's last column stays clear.
      const int nLeft = (c + 1) / 2, nRight = c - nLeft;
      const IMAGE_INFO left = Columns(back, 0, nLeft), right = Columns(back, WidthOf(back) - nRight, nRight);
      m_pInputBack->DrawImage(&left, 0, 0, nLeft, bh, 0, 0, 1.0);
      m_pInputBack->DrawImage(&right, nRight, 0, nRight, bh, 0, 0, 1.0);
    }
    m_pInputBack->MoveTo(L + MARGIN + c / 2, T + ROW_TOP + bh / 2);
    m_pInputBack->Invalidate();
  }
  const double dRowY = T + ROW_TOP + bh / 2;
  if (m_pEdit != nullptr) {
    // Leaves room for the quick chat button inside the background. With c = 232 and a 20-pixel
    // button, ew is 204 and the centre below is 119 from the left, so the edit box covers 17 to
    // 221 and the button starts at 223.
    const int ew = c - WidthOf(quick) - 8;
    if (ew > 0) {
      const int eh = static_cast<int>(m_pEdit->GetHeight());
      m_pEdit->SetSize(ew, eh);
      m_pEdit->SetViewSize(ew, eh);
    }
    const double dBackX = m_pInputBack != nullptr ? m_pInputBack->GetX() : L + MARGIN + c / 2;
    m_pEdit->MoveTo(dBackX - WidthOf(quick) / 2 + 3, dRowY);
  }
  if (m_pQuickButton != nullptr && m_pInputBack != nullptr) {
    m_pQuickButton->MoveTo(m_pInputBack->GetRight() - m_pQuickButton->GetWidth() / 2 + 1, dRowY);
  }
  if (m_pSendButton != nullptr) m_pSendButton->MoveTo(R - m_pSendButton->GetWidth() / 2 - MARGIN, dRowY);
  Invalidate();
}

// Adds to what is already typed and moves the key focus to the edit box, so the user can go on
// typing. An empty string still moves the focus.
void CSystemInputBar::InsertText(const char* pszText) {
  if (m_pEdit == nullptr || pszText == nullptr) return;
  m_pEdit->AppendText(pszText);
  SetKeyFocus(m_pEdit->GetId());
}

void CSystemInputBar::ClearInput() {
  if (m_pEdit != nullptr) m_pEdit->ClearText();
}

void CSystemInputBar::SubmitInput() {
  if (m_pEdit != nullptr) m_pEdit->OnEnter();
}

int CSystemInputBar::HasInputText() { return m_pEdit != nullptr ? m_pEdit->GetTextLength() : 0; }

void CSystemInputBar::AddQuickChatPhrase(const char* pszText) {
  if (pszText == nullptr) return;
  if (m_pQuickList == nullptr) {
    m_pQuickList = new CItemListObject();
    RegisterObject(m_pQuickList);
    m_pQuickList->Create(200, 20, 12, 0x2E7412);
    m_pQuickList->SetTopmost();
    m_pQuickList->SetFocusable(1);
    m_pQuickList->SetZ(10000);
    m_pQuickList->Hide();
  }
  // Each phrase has its own heap string, because the item's event holds a bare pointer to its
  // characters. In a plain vector of strings, growth could move short texts and leave the earlier
  // pointers dangling. A phrase must not be changed or removed while its item exists.
  m_phrases.push_back(std::make_unique<std::string>(pszText));
  // The receiver gets the phrase's characters as the data pointer and the list's address as the
  // last value.
  const ENGINE_EVENT listener(SubSystemId(), SS_EV_QUICK_CHAT_PHRASE, m_phrases.back()->data(),
                              reinterpret_cast<intptr_t>(m_pQuickList));
  m_pQuickList->AddItem(pszText, &listener, 0xA40755);
}

void CSystemInputBar::ToggleQuickChatMenu() {
  if (m_pQuickList == nullptr) return;
  if (m_pQuickList->IsShown()) {
    m_pQuickList->Hide();
    return;
  }
  SetKeyFocus(m_pQuickList->GetId());
  if (m_pQuickButton != nullptr) {
    // Worked out at each opening, so the list follows the button after a new layout: right edges
    // in line, the list's bottom on the button's top.
    m_pQuickList->MoveTo(m_pQuickButton->GetRight() - m_pQuickList->GetWidth() / 2,
                         m_pQuickButton->GetTop() - m_pQuickList->GetHeight() / 2);
  }
  m_pQuickList->Show();
}
