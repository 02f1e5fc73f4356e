/*
 * Switches between a web page and a drawn score grid, and scrolls that grid sideways. OnAdded
 * builds the parts at provisional sizes and Layout gives them their real places. Tab events, arrow
 * steps, scroll positions and the delayed return all arrive as codes in OnEvent. The scroll
 * position lives both in the scroll bar's model and in the board's offset, so a change goes
 * through SetRange and then NotifyScroll, whose event makes OnScrollPos move the board to match.
 * Where the page stands alone, the score tab, board and scroll bar stay null, and the methods test
 * for that.
 */
#include "framework/panels/AdvertBar.h"

#include "engine/controls/BoardObject.h"
#include "engine/controls/ButtonObject.h"
#include "framework/app/AppUtil.h"
#include "framework/app/GameFrameWnd.h"
#include "framework/app/GameWinApp.h"
#include "framework/app/KeshIni.h"
#include "framework/panels/BarScrollBar.h"
#include "platform/Profile.h"

#include <algorithm>
#include <cstdio>

namespace {

// These are property numbers, not sizes: Layout and DrawScoreHistory look the pixel values up
// through GetIntProperty on each run.
constexpr int PROP_TITLE_HEIGHT = 50007;
constexpr int PROP_HEADER_STRIP_HEIGHT = 50008;
constexpr int PROP_ROW_HEIGHT = 50009;
constexpr int PROP_COLUMN_WIDTH = 50010;
constexpr int PROP_HSCROLL_HEIGHT = 50011;
// The string properties naming the horizontal scroll bar's images: track,
// thumb, thumb pattern, left arrow, right arrow.
constexpr int HSCROLL_IMAGES = 27;
constexpr DWORD SCORE_BOARD_KEY = 0xFF00FF;
constexpr DWORD SCROLL_BAR_LINK = 0x180021;
constexpr double PART_Z = 0.005;
// The grid: the name column's width and the hand columns shown at most.
constexpr int NAME_COLUMN = 110;
// One total column plus SHOWN_HANDS hand columns: 1 + 30 = 31. The two constants must change
// together, or the columns no longer match the text drawn into them.
constexpr int MAX_COLUMNS = 31;
// Also the modulus that picks a history slot in DrawScoreHistory, so it must agree with how
// GetScoreHistory numbers its slots.
constexpr int SHOWN_HANDS = 30;
// An arrow step does not stop between 0 and this many pixels, unless the grid's far end lies
// there.
constexpr int SNAP = 100;

int Trunc(double d) { return static_cast<int>(d); }

}  // namespace

// Gives at least 4, also without an application object. Layout and DrawScoreHistory both size the
// grid from this number; if one of them counted differently, the board would not fit the space
// laid out for it.
int CAdvertBar::ChairCount() {
  CGameWinApp* pApp = CGameWinApp::Get();
  return std::max(pApp != nullptr ? pApp->GetChairCount() : 0, 4);
}

// Mouse-enter sends the same nCode as the button's own event, so moving the pointer onto a tab is
// enough to switch to it.
CButtonObject* CAdvertBar::MakeTab(const char* pszImage, int nCode) {
  IMAGE_INFO image{};
  GetImageInfo(&image, pszImage, 0);
  auto* pButton = new CButtonObject();
  RegisterObject(pButton);
  const ENGINE_EVENT listener(GetId(), nCode, nullptr, 0);
  pButton->Create(&image, &listener, 0, 4);
  pButton->AddEventHandler(EV_MOUSE_ENTER, GetId(), nCode, nullptr, 0);
  pButton->SetZ(GetZ() + PART_Z);
  pButton->Show();
  pButton->SetLocked(0);
  return pButton;
}

// The advert tab is made before the early return, so a non-null score tab implies an advert tab;
// ShowAdvertTab relies on that. The early return also skips the closing ShowScoreTab, so no
// automatic return is scheduled for the advert alone.
int CAdvertBar::OnAdded() {
  SetName("AdvertBar");
  CGameWinApp* pApp = CGameWinApp::Get();
  CWnd* pMain = pApp != nullptr ? pApp->GetFrameWnd() : nullptr;
  if (pMain != nullptr && pMain->GetSafeHwnd() != 0) {
    m_browser.CreateControl("AdvertBar", WS_CLIPCHILDREN, RECT{0, 0, 10, 10}, pMain, 0);
  }
  m_browser.SetRestricted(TRUE);
  m_browser.SetAllowListFile(GetDomainDatPath().c_str());
  m_pAdvertTab = MakeTab("btnAdvertTab", EV_ADVERT_TAB);
  if (pApp != nullptr) {
    // The host list's key is a setting of the game ini.
    char szKey[64] = {};
    GetPrivateProfileString("GAMESET", "AdvertDomainKey", ALLOW_LIST_KEY_DEFAULT, szKey, sizeof szKey,
                            pApp->GetGameIniPath().c_str());
    ALLOW_LIST_KEY key{};
    // A missing entry already yields the default text; an entry that does not parse falls through
    // to the second call, which takes the default. If both fail, no key is set.
    if (ParseAllowListKey(szKey, &key) || ParseAllowListKey(ALLOW_LIST_KEY_DEFAULT, &key)) m_browser.SetAllowListKey(key);
    // A seated player of a room that hides the table gets the advert alone.
    if (pApp->IsTableNoHidden() && !pApp->IsLookOn()) return CCompositeObject::OnAdded();
  }
  m_pScoreTab = MakeTab(pApp != nullptr && pApp->IsSilverRoom() ? "btnDepositTab" : "btnScoreTab", EV_SCORE_TAB);

  IMAGE_INFO images[5] = {};
  for (int i = 0; i < 5; ++i) {
    const char* pszName = GetStringProperty(HSCROLL_IMAGES + i);
    GetImageInfo(&images[i], pszName != nullptr ? pszName : "", 0);
  }
  m_pScrollBar = new CBarScrollBar();
  RegisterObject(m_pScrollBar);
  // Create must come first, since the image and arrow calls do nothing until the track and thumb
  // exist. The length of 100 is provisional; the height is that of the track image.
  m_pScrollBar->Create(GetId(), 100, images[0].nSrcHeight, 0, 0);
  m_pScrollBar->SetTrackImage(images[0]);
  m_pScrollBar->SetThumbImage(images[1]);
  m_pScrollBar->SetPatternImage(images[2]);
  m_pScrollBar->CreateLeftButton(images[3]);
  m_pScrollBar->CreateRightButton(images[4]);

  m_pBoard = dynamic_cast<CBoardObject*>(CreateBoard(10, 10, SCORE_BOARD_KEY));
  if (m_pBoard != nullptr) {
    m_pBoard->SetZ(GetZ() + PART_Z);
    DrawScoreHistory();
    // The tab switches show and hide only the board, never the scroll bar itself.
    m_pBoard->AddChild(m_pScrollBar, SCROLL_BAR_LINK);
    m_pBoard->AddEventHandler(EV_LBUTTON_DOWN, GetId(), EV_SCORE_BOARD_DOWN, nullptr, 0);
  }
  if (pApp != nullptr) {
    const std::string ini = pApp->GetGameIniPath();
    // Both settings are read before ShowScoreTab, which spends a return at once: a count of 3 is
    // down to 2 when the bar first appears.
    m_nReturnSeconds = static_cast<int>(GetPrivateProfileInt("GAMESET", "AdvertACSencond", 10, ini.c_str()));
    m_nAutoReturns = static_cast<int>(GetPrivateProfileInt("GAMESET", "AdvertACMaxCount", 3, ini.c_str()));
  }
  ShowScoreTab();
  return CCompositeObject::OnAdded();
}

void CAdvertBar::NavigateAdvert() {
  CGameWinApp* pApp = CGameWinApp::Get();
  if (pApp == nullptr) return;
  if (pApp->IsLocalMode()) {
    NavigateTo(ADVERT_SHOP_ADDRESS);
    return;
  }
  // Holds 259 characters and the terminator; a longer address is cut there.
  char szAddress[260];
  std::snprintf(szAddress, sizeof szAddress, "%s", pApp->GetAdvertUrl().c_str());
  NavigateTo(szAddress);
}

void CAdvertBar::NavigateTo(const char* pszAddress) {
  HTML_NAVIGATE navigate;
  navigate.strAddress = pszAddress != nullptr ? pszAddress : "";
  m_browser.Navigate(navigate);
}

// Dropped when there is no browser window, as when OnAdded found no main frame window to create it
// in.
void CAdvertBar::ClickPageLink(const char* pszText) {
  if (m_browser.GetSafeHwnd() != 0) m_browser.ClickLinkByText(pszText);
}

void CAdvertBar::RefreshPage() {
  if (m_browser.GetSafeHwnd() != 0) m_browser.Refresh();
}

// MoveTo takes an object's centre, hence the halved widths and heights. With a board present, the
// closing DrawScoreHistory fits the grid to the new width and sets the range from 0, so a layout
// returns the grid to its start.
void CAdvertBar::Layout() {
  const int n = ChairCount();
  const int p7 = GetIntProperty(PROP_TITLE_HEIGHT);
  const int p8 = GetIntProperty(PROP_HEADER_STRIP_HEIGHT);
  const int p9 = GetIntProperty(PROP_ROW_HEIGHT);
  const int p11 = GetIntProperty(PROP_HSCROLL_HEIGHT);
  const double L = GetLeft();
  const double T = GetTop();
  const double W = GetWidth();
  const int H0 = p8 + p9 * n;
  const int H1 = H0 + p11;
  // An odd grid height puts the board's centre on a half pixel, and the tabs then move down by
  // one. A header of 21 and four rows of 25 give H0 = 121, a centre 60.5 below the title line and
  // d = 1.
  const int d = H0 % 2 != 0 ? 1 : 0;
  int x = Trunc(L);
  for (CButtonObject* pTab : {m_pAdvertTab, m_pScoreTab}) {
    if (pTab == nullptr) continue;
    pTab->MoveTo(x + pTab->GetWidth() / 2, T + p7 - pTab->GetHeight() / 2 + d);
    pTab->Invalidate();
    x = Trunc(x + pTab->GetWidth() + 1);
  }
  m_browser.PlaceBrowser(RECT{Trunc(L), Trunc(T + p7), Trunc(L) + Trunc(W), Trunc(T + p7) + H1});
  if (m_pBoard == nullptr) return;
  m_pBoard->SetScreenRect(RECT{Trunc(L), Trunc(T + p7), Trunc(GetRight()), Trunc(GetBottom())});
  m_pBoard->MoveTo(L + m_pBoard->GetWidth() / 2, T + H0 / 2.0 + p7);
  if (m_pScrollBar != nullptr) {
    // The size comes before the range: SetSize derives the track length from it, and SetRange
    // needs that length to size and place the thumb.
    m_pScrollBar->SetSize(W, m_pScrollBar->GetHeight());
    m_pScrollBar->MoveTo(GetX(), m_pBoard->GetBottom() + m_pScrollBar->GetHeight() / 2);
    m_pScrollBar->SetRange(m_pScrollBar->GetModel().dPosition, W, m_pBoard->GetWidth(), -1);
    m_pScrollBar->NotifyScroll();
  }
  DrawScoreHistory();
}

// Redraws the whole grid, total first and then the newest hand. Without an application object the
// grid is drawn empty. It ends at scroll position 0, so a caller that wants another position must
// set it afterwards.
void CAdvertBar::DrawScoreHistory() {
  CGameWinApp* pApp = CGameWinApp::Get();
  if (m_pBoard == nullptr) return;
  const int n = ChairCount();
  const int p8 = GetIntProperty(PROP_HEADER_STRIP_HEIGHT);
  const int p9 = GetIntProperty(PROP_ROW_HEIGHT);
  const int p10 = GetIntProperty(PROP_COLUMN_WIDTH);
  const int c = pApp != nullptr ? pApp->GetScoreCount() : 0;
  // The total takes one column and each hand another; before the first hand there is one empty
  // hand column. Five hands give 6 columns, 40 hands give 31.
  const int k = c < 1 ? 2 : std::min(c + 1, MAX_COLUMNS);
  const int h = n * p9 + p8;
  // At least as wide as the bar, so a few hands leave no gap at the right.
  const int w = std::max(NAME_COLUMN + k * p10, Trunc(GetWidth()));
  const int nShown = std::min(c, SHOWN_HANDS);

  m_pBoard->Recreate(w, h);
  m_pBoard->SetSize(w, h);
  m_pBoard->SetBackColor(pApp != nullptr ? pApp->GetAdvBkColor() : 0);
  m_pBoard->Clear();
  IMAGE_INFO title{};
  GetImageInfo(&title, "bitHistoryTitle", 0);
  m_pBoard->DrawImage(&title, 0, 0, w, p8, 0, 0, 1.0);

  m_pBoard->SetTextColor(pApp != nullptr ? pApp->GetAdvGridColor() : 0, 1.0);
  m_pBoard->DrawLine(NAME_COLUMN, 0, NAME_COLUMN, h);
  for (int i = 0; i < k; ++i) m_pBoard->DrawLine(NAME_COLUMN + i * p10, 0, NAME_COLUMN + i * p10, h);
  m_pBoard->DrawLine(0, p8, w, p8);
  for (int e = 1; e <= n; ++e) m_pBoard->DrawLine(0, p8 + e * p9, w, p8 + e * p9);

  m_pBoard->SetTextColor(pApp != nullptr ? pApp->GetAdvHeaderColor() : 0, 1.0);
  m_pBoard->SetFont(12, 400, "宋体");
  m_pBoard->DrawText(9, 5, "用户名");
  IMAGE_INFO divide{};
  GetImageInfo(&divide, "jf_line", 0);
  const int nDivideY = std::max(0, (p8 - divide.nSrcHeight) / 2 + 1);
  for (int i = 0; i < k; ++i) m_pBoard->DrawImage(&divide, NAME_COLUMN + i * p10, nDivideY, -1, -1, 0, 0, 1.0);
  const bool bSilver = pApp != nullptr && pApp->IsSilverRoom();
  m_pBoard->DrawTextCentered(NAME_COLUMN + p10 / 2, p9 / 2 - 1, bSilver ? "总银子" : "总积分");
  char sz[32];
  for (int j = 1; j <= nShown; ++j) {
    // The newest hand stands at j = 1: after 40 hands the headings run from 40 down to 11.
    std::snprintf(sz, sizeof sz, "第%d局", c - j + 1);
    m_pBoard->DrawTextCentered(NAME_COLUMN + j * p10 + p10 / 2, p9 / 2 - 1, sz);
  }

  if (pApp != nullptr) {
    m_pBoard->SetTextColor(pApp->GetAdvTextColor(), 1.0);
    // Counts drawn rows, not chairs, so an empty chair leaves no gap: with chairs 0 and 2 taken,
    // chair 2 gets the second row.
    int r = 0;
    for (int nChair = 0; nChair < n; ++nChair) {
      if (!pApp->IsChairOccupied(nChair)) continue;
      const int y = p8 + r * p9;
      m_pBoard->DrawText(9, y + 7, EscapeStyleTags(pApp->GetChairUserName(nChair)).c_str());
      std::snprintf(sz, sizeof sz, "%d", pApp->GetScoreTotal(nChair));
      m_pBoard->DrawTextCentered(NAME_COLUMN + p10 / 2, y + p9 / 2, sz);
      for (int j = 1; j <= nShown; ++j) {
        // Hand m lies in slot (m - 1) % 30. After 40 hands the newest is in slot 39 % 30 = 9 and
        // the oldest shown, hand 11, in slot 10.
        std::snprintf(sz, sizeof sz, "%d", pApp->GetScoreHistory(nChair, (c - j) % SHOWN_HANDS));
        m_pBoard->DrawTextCentered(NAME_COLUMN + j * p10 + p10 / 2, y + p9 / 2, sz);
      }
      ++r;
    }
  }
  m_pBoard->Invalidate();
  if (m_pScrollBar != nullptr) {
    m_pScrollBar->SetRange(0, Trunc(GetWidth()), m_pBoard->GetWidth(), -1);
    m_pScrollBar->NotifyScroll();
  }
}

void CAdvertBar::RefreshScores() {
  DrawScoreHistory();
  if (m_pScrollBar != nullptr && m_pBoard != nullptr) {
    m_pScrollBar->SetRange(0, GetWidth(), m_pBoard->GetWidth(), -1);
    m_pScrollBar->NotifyScroll();
  }
}

// The inverse of OnScrollPos, read from the board's actual place rather than from the scroll bar's
// model.
int CAdvertBar::GetScrollPosition() { return m_pBoard != nullptr ? Trunc(GetLeft() - m_pBoard->GetLeft()) : 0; }

void CAdvertBar::OnScrollPos(const SCROLL_MODEL* pModel) {
  if (m_pBoard == nullptr || pModel == nullptr) return;
  // Puts the board's left edge dPosition to the left of the bar's. With the bar at 800, a board
  // 600 wide and position 80, the centre goes to 1020 and the left edge to 720.
  m_pBoard->MoveTo(GetLeft() - pModel->dPosition + m_pBoard->GetWidth() / 2, m_pBoard->GetY());
}

void CAdvertBar::SetScroll(int nPosition) {
  if (m_pScrollBar == nullptr || m_pBoard == nullptr) return;
  // The -1 keeps the scroll bar's step. SetRange moves only the thumb; the notification is what
  // moves the grid.
  m_pScrollBar->SetRange(nPosition, GetWidth(), m_pBoard->GetWidth(), -1);
  m_pScrollBar->NotifyScroll();
}

// Steps back one column and snaps to the start when less than SNAP remains: with columns of 50,
// position 140 becomes 90 and then 0.
void CAdvertBar::ScrollLeft() {
  int nPosition = GetScrollPosition() - GetIntProperty(PROP_COLUMN_WIDTH);
  if (nPosition < SNAP) nPosition = 0;
  SetScroll(nPosition);
}

// From 0 with columns of 50, the step to 50 is raised to 100. The limit is applied last, so a grid
// only 60 wider than the bar stops at 60.
void CAdvertBar::ScrollRight() {
  if (m_pBoard == nullptr) return;
  int nPosition = GetScrollPosition() + GetIntProperty(PROP_COLUMN_WIDTH);
  if (nPosition >= 1 && nPosition < SNAP) nPosition = SNAP;
  const double dMax = m_pBoard->GetWidth() - GetWidth();
  if (nPosition > dMax) nPosition = Trunc(dMax);
  SetScroll(nPosition);
}

// Does not cancel a pending return; OnAutoReturn finds tab 0 and does nothing.
void CAdvertBar::ShowAdvertTab() {
  if (m_pScoreTab == nullptr) return;  // the advert alone: nothing to switch
  m_pAdvertTab->Show();
  m_pAdvertTab->SetLocked(1);
  m_pScoreTab->Show();
  m_pScoreTab->SetLocked(0);
  m_browser.ShowBrowser(TRUE);
  if (m_pBoard != nullptr) m_pBoard->Hide();
  m_nCurrentTab = 0;
}

void CAdvertBar::ScheduleReturn() {
  const ENGINE_EVENT done(GetId(), EV_ADVERT_AUTO_RETURN, nullptr, 0);
  // A negative setting counts as 0. Cast to DWORD unclamped, -1 would wrap to a delay of about 49
  // days.
  DelayAction(static_cast<DWORD>(std::max(m_nReturnSeconds, 0)) * 1000, &done);
}

void CAdvertBar::ShowScoreTab() {
  if (m_pAdvertTab != nullptr) m_pAdvertTab->SetLocked(0);
  if (m_pScoreTab != nullptr) m_pScoreTab->SetLocked(1);
  HideBrowser();
  if (m_pBoard != nullptr) m_pBoard->Show();
  m_nCurrentTab = 1;
  // Each call spends one return while any are left; at 0 it schedules nothing.
  if (m_nAutoReturns >= 1) {
    --m_nAutoReturns;
    ScheduleReturn();
  }
}

// While the pointer is over the bar, edges included, the wait starts again without spending a
// return, so the scores do not vanish under it.
void CAdvertBar::OnAutoReturn() {
  if (m_nCurrentTab != 1) return;
  INPUT_STATE input{};
  GetInputState(&input);
  if (input.nX >= GetLeft() && input.nX <= GetRight() && input.nY >= GetTop() && input.nY <= GetBottom()) {
    ScheduleReturn();
    return;
  }
  ShowAdvertTab();
}

BOOL CAdvertBar::IsAdvertTabActive() {
  return m_pAdvertTab != nullptr && m_pAdvertTab->IsShown() && m_nCurrentTab == 0 ? TRUE : FALSE;
}

void CAdvertBar::HideBrowser() { m_browser.ShowBrowser(FALSE); }

// HideBrowser leaves m_nCurrentTab alone, so this can tell whether the page was the current tab
// and leaves the scores undisturbed otherwise.
void CAdvertBar::RestoreBrowser() {
  if (IsAdvertTabActive()) m_browser.ShowBrowser(TRUE);
}

int CAdvertBar::OnEvent(ENGINE_EVENT* pEvent) {
  switch (pEvent->nEvent) {
    case EV_SCROLL_POS: OnScrollPos(static_cast<const SCROLL_MODEL*>(pEvent->pParam)); break;
    case EV_SCROLL_RIGHT: ScrollRight(); break;
    case EV_SCROLL_LEFT: ScrollLeft(); break;
    case EV_ADVERT_TAB: ShowAdvertTab(); break;
    case EV_SCORE_TAB: ShowScoreTab(); break;
    case EV_ADVERT_AUTO_RETURN: OnAutoReturn(); break;
    // A press on the grid uses up the count, so ShowScoreTab schedules no further returns.
    case EV_SCORE_BOARD_DOWN: m_nAutoReturns = 0; break;
    case EV_REFRESH_SCORES: RefreshScores(); break;
    default: break;
  }
  // Handled events go on to the base class too.
  return CCompositeObject::OnEvent(pEvent);
}
