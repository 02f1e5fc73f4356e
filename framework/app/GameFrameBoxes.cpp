// The frame's small popups: the player detail box and its placement, the
// system board, the skinned message boxes, the exit-request box and the
// auto-play animation.
#include "engine/controls/BoardObject.h"
#include "engine/controls/ButtonObject.h"
#include "engine/controls/SequencerObject.h"
#include "framework/app/AppUtil.h"
#include "framework/app/GameFrame.h"
#include "framework/app/GameFrameWnd.h"
#include "framework/app/GameWinApp.h"
#include "net/GameConnection.h"
#include "platform/Window.h"
#include "platform/WindowInput.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// All three boards built here, the detail box, the sure-quit board and the system board, pass this
// same value to CreateBoard.
constexpr COLORREF kBoardKey = 0xff00ff;
constexpr DWORD kChildLink = 0x1BC0EB;
constexpr COLORREF kNameColor = 3725542;
constexpr COLORREF kLineColor = 6023382;
constexpr COLORREF kSecondColor = 13495505;

}  // namespace

// The zero test comes before the division, and the caller picks the text for that case because no
// single default suits every rate. Multiplying by 100.0 first keeps the division in floating
// point, so 3 of 8 gives "37.50%" rather than 0.
std::string FormatRate(int nPart, int nSum, const char* pszWhenNone) {
  if (nSum == 0) return pszWhenNone;
  char sz[64];
  std::snprintf(sz, sizeof sz, "%.2f%%", 100.0 * nPart / nSum);
  return sz;
}

// Returns the centre of the box, not its corner, which is what MoveTo expects here. With an area
// of 1000 by 700 at the origin, a 300 by 400 box, margin 10 and the point (600, 100), the point is
// right of the middle and above it, so the result is (450, 300).
POINT PlaceBesidePoint(const RECT& rcArea, int x, int y, int nBoxWidth, int nBoxHeight, int nMargin) {
  const double dLeft = rcArea.left;
  const double dTop = rcArea.top;
  const double dWidth = rcArea.right - rcArea.left;
  const double dHeight = rcArea.bottom - rcArea.top;
  const double dHalfW = nBoxWidth / 2.0;
  const double dHalfH = nBoxHeight / 2.0;
  // A point past the middle puts the box on its left or upper side, otherwise on its right or
  // lower side, so the box opens towards the larger part of the area and one of its corners
  // touches the point.
  double cx = x > dLeft + dWidth / 2 ? x - dHalfW : x + dHalfW;
  double cy = y > dTop + dHeight / 2 ? y - dHalfH : y + dHalfH;
  // The bottom limit is applied before the top one, so when a box is too tall for both, its top
  // edge wins. In a 700 high area with a 400 high box and margin 10, y = 300 first gives 500 and
  // is pulled up to 490.
  cy = std::min(cy, std::trunc(dTop + dHeight - dHalfH - nMargin));
  cy = std::max(cy, std::trunc(dTop + dHalfH + nMargin));
  cx = std::max(cx, std::trunc(dLeft + dHalfW + nMargin));
  return POINT{static_cast<int32_t>(cx), static_cast<int32_t>(cy)};
}

// Builds the box only while m_pDetailBox is null, so bMatch matters on the call that creates it
// and is ignored afterwards. Creation can fail, so callers must test m_pDetailBox again before
// drawing.
void CGameFrame::MakeDetailBox(int bMatch) {
  if (m_pDetailBox != nullptr) return;
  const IMAGE_SIZE size = ImageSize("bit_playerdetail");
  // The lower bound of 1 keeps the board from being created with a zero or negative side when the
  // image has no size.
  auto* pBox = static_cast<CBoardObject*>(CreateBoard(std::max(size.nWidth, 1), std::max(size.nHeight, 1), kBoardKey));
  if (pBox == nullptr) return;
  m_pDetailBox = pBox;
  pBox->SetTopmost();
  pBox->SetZ(FRAME_Z_DETAIL);
  pBox->EnableDrag(1);
  const int nId = GetId();
  // Only a box made for a match reports the pointer entering and leaving it to the frame.
  if (bMatch) {
    pBox->AddEventHandler(EV_MOUSE_ENTER, nId, EV_FRAME_DETAIL_ENTER, nullptr, 0);
    pBox->AddEventHandler(EV_MOUSE_LEAVE, nId, EV_FRAME_DETAIL_LEAVE, nullptr, 0);
  }
  pBox->AddEventHandler(EV_RCLICK, nId, EV_FRAME_DETAIL_CLOSE, nullptr, 0);
  // GetX and GetY give the centre, so half the size is taken off to reach the upper left corner.
  // The buttons are then placed in the same coordinates as the box, not relative to it.
  const double dLeft = pBox->GetX() - pBox->GetWidth() / 2;
  const double dTop = pBox->GetY() - pBox->GetHeight() / 2;
  // Makes a button that sends nCode to the frame and sits 0.1 above the box in Z. It is not yet
  // attached: the caller moves it first and then adds it as a child.
  const auto button = [&](const char* pszImage, int32_t nCode) {
    auto* pButton = new CButtonObject;
    RegisterObject(pButton);
    IMAGE_INFO info{};
    GetImageInfo(&info, pszImage, 0);
    const ENGINE_EVENT listener(nId, nCode, nullptr, 0);
    pButton->Create(&info, &listener, 0, 4);
    pButton->SetSound(1, "SndTouchButton");
    pButton->SetSound(2, "SndHitButton");
    pButton->SetZ(pBox->GetZ() + 0.1);
    return pButton;
  };
  // Sends the same event as a right click on the box, so both ways of closing run through one
  // handler.
  CButtonObject* pClose = button("btn_redcrossEx", EV_FRAME_DETAIL_CLOSE);
  pClose->MoveTo(dLeft + pBox->GetWidth() - pClose->GetWidth() / 2 - 10, dTop + 19);
  pBox->AddChild(pClose, kChildLink);
  CButtonObject* pBuy = button("btn_buycharacter", EV_FRAME_SHOP_CLOTHES);
  // The match layout puts this button 75 from the left edge, the ordinary one centres it on the
  // box.
  pBuy->MoveTo(bMatch ? dLeft + 75 : pBox->GetX(), dTop + 290);
  pBox->AddChild(pBuy, kChildLink);
}

// Fills the box but neither shows nor places it; ShowUserDetail follows up with
// ShowPlayerBoardSmall. The two remembered ids are set before the box is made, so they change even
// if creation fails.
void CGameFrame::ShowPlayerDetail(const USER_RECORD* pUser) {
  if (pUser == nullptr) return;
  m_nDetailUserId = pUser->nUserID;
  m_nDetailClothesId = pUser->nWire32;
  MakeDetailBox(0);
  auto* pBox = static_cast<CBoardObject*>(m_pDetailBox);
  if (pBox == nullptr) return;
  // The same box serves one player after another, so the previous drawing has to go first.
  pBox->Clear();
  IMAGE_INFO info{};
  GetImageInfo(&info, "bit_playerdetail", 0);
  if (info.pImage != nullptr) pBox->DrawImage(&info, 0, 0, 0, 0, 0, 0, 1.0);

  // The record's text fields may be filled to the last byte without a terminator. The copies are
  // one byte longer and zeroed, so they always end.
  char szName[sizeof pUser->szUserName + 1] = {};
  std::memcpy(szName, pUser->szUserName, sizeof pUser->szUserName);
  char szLevel[sizeof pUser->szLevelName + 1] = {};
  std::memcpy(szLevel, pUser->szLevelName, sizeof pUser->szLevelName);
  pBox->SetFont(14, 700, "宋体");
  pBox->SetTextColor(kNameColor, 1.0);
  // Board text can carry style tags such as <c=...>, so a name is escaped before drawing to keep
  // its own characters from being taken as tags.
  pBox->DrawTextCentered(195, 46, EscapeStyleTags(szName).c_str());

  pBox->SetFont(12, 400, "宋体");
  pBox->SetTextColor(kLineColor, 1.0);
  int y = 70;
  // Captures y by reference and moves it down 18 after each row, so the order of the calls is the
  // layout. The eleven rows run from 70 to 250.
  const auto line = [&](const std::string& strText) {
    pBox->DrawText(145, y, strText.c_str());
    y += 18;
  };
  const auto wealth = [&] {
    line(FormatText("   银 子 ： %d 两", pUser->nSilver));
    line(FormatText("财富等级 ： %s", GetWealthTitle(pUser->nSilver)));
  };
  const auto rank = [&] {
    line(FormatText("   积 分 ： %d", pUser->nScore));
    line(FormatText("   级 别 ： %s", szLevel));
  };
  CGameWinApp* pApp = CGameWinApp::Get();
  // A silver room lists wealth before score and level, other rooms the reverse. The leading pair
  // is drawn in kLineColor, the other pair and everything after it in kSecondColor.
  const bool bSilver = pApp != nullptr && pApp->IsSilverRoom();
  if (bSilver) {
    wealth();
  } else {
    rank();
  }
  pBox->SetTextColor(kSecondColor, 1.0);
  if (bSilver) {
    rank();
  } else {
    wealth();
  }
  // Draws count as games, and this sum is the divisor for both rates below. A player with no games
  // shows "0.00%" for the first rate but "100%" for the win rate.
  const int nGames = pUser->nWin + pUser->nLoss + pUser->nDraw;
  line(FormatText("   经 验 ： %d", pUser->nPlayMinutes));
  line(FormatText("断 线 率 ： %s", FormatRate(pUser->nWire96, nGames, "0.00%").c_str()));
  line(FormatText("   网 速 ： %d", pUser->nWire28));
  line(FormatText("   赢 局 ： %d", pUser->nWin));
  line(FormatText("   输 局 ： %d", pUser->nLoss));
  line(FormatText("   和 局 ： %d", pUser->nDraw));
  line(FormatText("   胜 率 ： %s", FormatRate(pUser->nWin, nGames, "100%").c_str()));

  const std::string strPicture = GetCharacterImagePath(pUser->nWire32, 3);
  if (!strPicture.empty() && GetImageInfo(&info, strPicture.c_str(), 0) != nullptr && info.pImage != nullptr) {
    // The source is cut to at most 135 by 270 from the upper left corner, so a 200 by 300 picture
    // loses its right and lower parts, while a smaller one keeps its own source size.
    info.nSrcX = 0;
    info.nSrcY = 0;
    info.nSrcWidth = std::min(info.nSrcWidth, 135);
    info.nSrcHeight = std::min(info.nSrcHeight, 270);
    pBox->DrawImage(&info, 10, 10, 135, 270, 0, 0, 1.0);
  }
  pBox->Invalidate();
}

// The match counterpart of ShowPlayerDetail, with labels and values in two fixed columns at x =
// 155 and 205. It too only draws, leaving visibility and position as they are.
void CGameFrame::ShowMatchPlayerDetail(const MATCH_USER_DETAIL* pDetail) {
  if (pDetail == nullptr) return;
  m_nDetailUserId = pDetail->nUserID;
  m_nDetailClothesId = pDetail->nCharacter;
  MakeDetailBox(1);
  auto* pBox = static_cast<CBoardObject*>(m_pDetailBox);
  if (pBox == nullptr) return;
  pBox->Clear();
  IMAGE_INFO info{};
  GetImageInfo(&info, "bit_playerdetail", 0);
  if (info.pImage != nullptr) pBox->DrawImage(&info, 0, 0, 0, 0, 0, 0, 1.0);
  const std::string strPicture = GetCharacterImagePath(pDetail->nCharacter, 3);
  if (!strPicture.empty() && GetImageInfo(&info, strPicture.c_str(), 0) != nullptr && info.pImage != nullptr) {
    info.nSrcX = 0;
    info.nSrcY = 0;
    info.nSrcWidth = std::min(info.nSrcWidth, 135);
    info.nSrcHeight = std::min(info.nSrcHeight, 270);
    pBox->DrawImage(&info, 10, 10, 135, 270, 0, 0, 1.0);
  }
  char szName[sizeof pDetail->szUserName + 1] = {};
  std::memcpy(szName, pDetail->szUserName, sizeof pDetail->szUserName);
  pBox->SetFont(14, 700, "宋体");
  pBox->SetTextColor(kNameColor, 1.0);
  pBox->DrawTextCentered(190, 45, EscapeStyleTags(szName).c_str());

  pBox->SetFont(12, 400, "宋体");
  pBox->SetTextColor(kSecondColor, 1.0);
  pBox->DrawText(155, 70, "段位");
  IMAGE_INFO duan{};
  // The division number selects the frame of the emblem image. When there is no such image the
  // label stays without an emblem.
  if (GetImageInfo(&duan, "bit_Duan", pDetail->nDivision) != nullptr && duan.pImage != nullptr) {
    pBox->DrawImage(&duan, 205, 65, -1, -1, 0, 0, 1.0);
  }
  char szValue[160];
  std::snprintf(szValue, sizeof szValue, "%d/%d", static_cast<int>(pDetail->nDivisionPoints),
                static_cast<int>(pDetail->nNextDivisionPoints));
  const int nGames = pDetail->nWin + pDetail->nLoss + pDetail->nDraw;
  const std::string strRate = FormatRate(pDetail->nWin, nGames, "100%");
  // Each row owns its value as a std::string, so szValue can be overwritten further down without
  // changing the first row.
  const struct {
    int y;
    const char* pszLabel;
    std::string strValue;
  } rows[] = {{100, "段位分", szValue},
              {130, "赢", FormatText("%d", pDetail->nWin)},
              {150, "输", FormatText("%d", pDetail->nLoss)},
              {170, "和", FormatText("%d", pDetail->nDraw)},
              {190, "胜率", strRate}};
  for (const auto& row : rows) {
    pBox->DrawText(155, row.y, row.pszLabel);
    pBox->DrawText(205, row.y, row.strValue.c_str());
  }
  // These are the counts of the current match, unlike the totals in the rows above. A colour tag
  // precedes each count, which lets one DrawText call draw all three in different colours; 2, 1
  // and 0 read 2胜1负0平.
  std::snprintf(szValue, sizeof szValue, "<c=%d>%d胜<c=%d>%d负<c=%d>%d平", 255, static_cast<int>(pDetail->nMatchWin),
                65280, static_cast<int>(pDetail->nMatchLoss), 1892862, static_cast<int>(pDetail->nMatchDraw));
  pBox->DrawText(155, 220, "本场");
  pBox->DrawText(205, 220, szValue);
  pBox->Invalidate();
}

// Accepts a raw block holding at least one whole MATCH_USER_DETAIL and ignores bytes beyond it.
// Copying into a local means pData needs no particular alignment. The box is filled first, then
// shown at the right edge and marked as pinned.
void CGameFrame::ShowPlayerDetailById(const void* pData, size_t cbData) {
  if (pData == nullptr || cbData < sizeof(MATCH_USER_DETAIL)) return;
  MATCH_USER_DETAIL detail;
  std::memcpy(&detail, pData, sizeof detail);
  ShowMatchPlayerDetail(&detail);
  PlacePlayerDetail(detail.nUserID, 1);
}

void CGameFrame::ShowMatchWelcome() {
  CGameWinApp* pApp = CGameWinApp::Get();
  if (pApp == nullptr) return;
  const MATCH_PLAYER* pMe = pApp->FindMatchPlayer(pApp->GetMyUserId());
  if (pMe == nullptr) return;
  // The points still missing for promotion: with 120 required and 95 held, the notice says 25.
  const int nNeeded = pApp->GetMatchState().nNextDivisionPoints - pMe->nDivisionPoints;
  char szLine[256];
  // The last number picks the emblem one division above the player's own, from the same bit_Duan
  // image that the match detail box uses.
  std::snprintf(szLine, sizeof szLine,
                " <z=kv系统通知><c=%d> 欢迎加入比赛,您还需要获得:\r\n<c=%d>%d段位分<c=%d>升入<z=bit_Duan,%d><m=jqf加油>\r\n",
                527845, 16711680, nNeeded, 527845, static_cast<int>(pMe->nDivision + 1));
  pApp->AddChatNotice(szLine);
}

// Passes the first 40 bytes of the block through the sequencer's queue back to the frame, instead
// of handling the match end at once.
void CGameFrame::SendMatchResultEvent(const void* pData, size_t cbData) {
  constexpr unsigned kHeadBytes = 40;
  // The cancel stands before the argument checks, so the begin group stops even when the block is
  // missing or too short. Zeroing the handle keeps a later call from cancelling it a second time.
  if (m_hBeginGroup != 0) CancelActionTree(m_hBeginGroup);
  m_hBeginGroup = 0;
  auto* pSequencer = static_cast<CSequencerObject*>(m_pSequencer);
  if (pSequencer == nullptr || pData == nullptr || cbData < kHeadBytes) return;
  pSequencer->SendQueued(GetId(), EV_FRAME_MATCH_END, pData, kHeadBytes);
}

// Takes the same queued route as SendMatchResultEvent but needs 224 bytes and leaves the begin
// group alone. Shorter blocks are dropped whole.
void CGameFrame::SendMatchEvent29(const void* pData, size_t cbData) {
  constexpr unsigned kResultBytes = 224;
  auto* pSequencer = static_cast<CSequencerObject*>(m_pSequencer);
  if (pSequencer == nullptr || pData == nullptr || cbData < kResultBytes) return;
  pSequencer->SendQueued(GetId(), EV_FRAME_MATCH_RESULT, pData, kResultBytes);
}

// Builds the board on first use and keeps it; later calls only centre and show it again.
void CGameFrame::ShowSureQuitBoard() {
  if (m_pSureQuitBoard == nullptr) {
    IMAGE_INFO info{};
    GetImageInfo(&info, "bit_systemboard", 0);
    const IMAGE_SIZE size = ImageSize("bit_systemboard");
    m_pSureQuitBoard =
        static_cast<CBoardObject*>(CreateBoard(std::max(size.nWidth, 1), std::max(size.nHeight, 1), kBoardKey));
    if (m_pSureQuitBoard == nullptr) return;
    if (info.pImage != nullptr) m_pSureQuitBoard->DrawImage(&info, 0, 0, 0, 0, 0, 0, 1.0);
    IMAGE_INFO sure{};
    if (GetImageInfo(&sure, "bit_SureQuit", 0) != nullptr && sure.pImage != nullptr) {
      m_pSureQuitBoard->DrawImage(&sure, 23, 67, -1, -1, 0, 0, 1.0);
    }
    m_pSureQuitBoard->SetTopmost();
    m_pSureQuitBoard->EnableDrag(1);
    const double dLeft = m_pSureQuitBoard->GetX() - m_pSureQuitBoard->GetWidth() / 2;
    const double dTop = m_pSureQuitBoard->GetY() - m_pSureQuitBoard->GetHeight() / 2;
    // OK goes to the frame, while cancel is addressed to the board itself and just hides it. That
    // is why the events are made after the board, whose id the second one needs.
    const ENGINE_EVENT ok(GetId(), EV_FRAME_POST_CLOSE, nullptr, 0);
    const ENGINE_EVENT cancel(m_pSureQuitBoard->GetId(), EV_HIDE, nullptr, 0);
    const struct {
      const char* pszImage;
      const ENGINE_EVENT* pEvent;
      double dX;
    } buttons[] = {{"btn_gameset_ok", &ok, 145}, {"btn_gameset_cancel", &cancel, 200}};
    for (const auto& b : buttons) {
      auto* pButton = new CButtonObject;
      RegisterObject(pButton);
      IMAGE_INFO image{};
      GetImageInfo(&image, b.pszImage, 0);
      pButton->Create(&image, b.pEvent, 0, 4);
      pButton->MoveTo(dLeft + b.dX, dTop + 163);
      pButton->SetZ(m_pSureQuitBoard->GetZ() + 0.1);
      m_pSureQuitBoard->AddChild(pButton, kChildLink);
    }
  }
  // Repeated on every call, because the board can be dragged and may have been left off centre.
  const RECT rc = MainGameRect();
  m_pSureQuitBoard->MoveTo(rc.left + (rc.right - rc.left) / 2, rc.top + (rc.bottom - rc.top) / 2);
  m_pSureQuitBoard->Show();
  m_pSureQuitBoard->Invalidate();
}

// Shows the already filled detail box next to the given point; the user id is not used. The point
// must be in the same coordinates as MainGameRect. The height of the PlayerBoardSmall image serves
// as the margin to the edges.
void CGameFrame::ShowPlayerBoardSmall(int32_t, int x, int y) {
  if (m_pDetailBox == nullptr) return;
  const POINT pt = PlaceBesidePoint(MainGameRect(), x, y, static_cast<int>(m_pDetailBox->GetWidth()),
                                    static_cast<int>(m_pDetailBox->GetHeight()), ImageSize("PlayerBoardSmall").nHeight);
  m_pDetailBox->SetZ(FRAME_Z_DETAIL);
  m_pDetailBox->Show();
  // HidePlayerDetailOf fades the box down to 0.0, so without this a box shown again could stay
  // invisible.
  m_pDetailBox->SetAlpha(1.0);
  m_pDetailBox->MoveTo(pt.x, pt.y);
  m_pDetailBox->Invalidate();
}

// Docks the box against the right edge of the game area. The pinned flag is stored before the null
// test, so it changes even when there is no box yet.
void CGameFrame::PlacePlayerDetail(int32_t, int bPinned) {
  m_bDetailPinned = bPinned;
  if (m_pDetailBox == nullptr) return;
  const RECT rc = MainGameRect();
  const double dHalfH = m_pDetailBox->GetHeight() / 2;
  m_pDetailBox->SetZ(FRAME_Z_DETAIL);
  m_pDetailBox->Show();
  m_pDetailBox->SetAlpha(1.0);
  const double x = rc.right - m_pDetailBox->GetWidth() / 2;
  double y = rc.top + (rc.bottom - rc.top) / 3;
  // With a user list bar present, the top of the box is lined up with the top of the bar, then
  // raised if it would pass the bottom. A bar centred at 300 and 400 high has its top at 100; a
  // 300 high box gets y = 250, or 230 if the area ends at 380.
  if (CEngineObject* pBar = FindObject("UserListBar")) {
    y = pBar->GetY() - pBar->GetHeight() / 2 + dHalfH;
    if (y + dHalfH > rc.bottom) y = rc.bottom - dHalfH;
  }
  m_pDetailBox->MoveTo(x, y);
  m_pDetailBox->Invalidate();
}

// Does nothing when the box has meanwhile moved on to another player, so a late hide for one user
// cannot close another's details.
void CGameFrame::HidePlayerDetailOf(int32_t nUserId) {
  if (m_pDetailBox == nullptr || nUserId != m_nDetailUserId) return;
  // Running actions are cancelled first so that they do not compete with the new fade. The hide
  // event passed to the fade takes the box off the screen, since alpha alone leaves it shown.
  CancelObjectActions(m_pDetailBox->GetId());
  const ENGINE_EVENT hide(m_pDetailBox->GetId(), EV_HIDE, nullptr, 0);
  FadeStepTo(m_pDetailBox, -0.2, 0.0, 0, &hide);
}

void CGameFrame::RefreshPlayerDetail() {
  // A negative id means no player is selected. Passing 0 keeps the old contents visible while
  // fresh data is fetched, which avoids a flicker.
  if (m_pDetailBox != nullptr && m_pDetailBox->IsShown() && m_nDetailUserId >= 0) ShowUserDetail(m_nDetailUserId, 0);
}

// In local mode the record is at hand, so the box is filled and shown at the cursor at once.
// Otherwise the request is posted to the hall window and this returns without drawing anything.
void CGameFrame::ShowUserDetail(int32_t nUserId, int bHideFirst) {
  CGameWinApp* pApp = CGameWinApp::Get();
  if (pApp == nullptr) return;
  const HWND hMain = MainWindow();
  if (pApp->IsLocalMode()) {
    const USER_RECORD* pUser = pApp->FindUser(nUserId);
    if (pUser == nullptr) return;
    ShowPlayerDetail(pUser);
    POINT pt{};
    ::GetCursorPos(&pt);
    // The cursor position comes in screen coordinates and must be converted before it is compared
    // with the game area.
    if (hMain != 0) ::ScreenToClient(hMain, &pt);
    ShowPlayerBoardSmall(nUserId, pt.x, pt.y);
    return;
  }
  // Hides the previous player's details so that they are not mistaken for the new ones while the
  // hall's answer is pending.
  if (bHideFirst && m_pDetailBox != nullptr) {
    m_pDetailBox->Hide();
    m_pDetailBox->Invalidate();
  }
  ::PostMessage(pApp->GetHallWindow(), WM_HALL_SHOW_USER, static_cast<WPARAM>(hMain), static_cast<LPARAM>(nUserId));
}

void CGameFrame::OnPlayerBoardClick(int32_t nUserId, int, int) {
  CGameWinApp* pApp = CGameWinApp::Get();
  if (pApp == nullptr) return;
  // At such a table a seated player can open only their own details; onlookers are not restricted.
  if (pApp->IsTableNoHidden() && !pApp->IsLookOn() && nUserId != pApp->GetMyUserId()) return;
  if (!pApp->IsMatch()) {
    ShowUserDetail(nUserId, 1);
    return;
  }
  const MATCH_PLAYER* pPlayer = pApp->FindMatchPlayer(nUserId);
  if (pPlayer == nullptr) {
    // The player is no longer in the match list. Setting the id to -1 makes RefreshPlayerDetail
    // skip the box, and hiding it removes details that belong to someone else.
    m_nDetailUserId = -1;
    m_nDetailClothesId = -1;
    if (m_pDetailBox != nullptr) {
      m_pDetailBox->Hide();
      m_pDetailBox->Invalidate();
    }
    return;
  }
  const MATCH_USER_DETAIL detail = MatchDetailOf(*pPlayer);
  ShowMatchPlayerDetail(&detail);
}

// The board image is needed on each call, because the background is redrawn under every new text;
// without it nothing is created or shown. The board and its OK button are made once and reused.
void CGameFrame::ShowSystemBoard(const char* pszText, COLORREF crText, int nFontSize) {
  IMAGE_INFO info{};
  if (GetImageInfo(&info, "bit_systemboard", 0) == nullptr || info.pImage == nullptr) return;
  if (m_pSystemBoard == nullptr) {
    m_pSystemBoard = static_cast<CBoardObject*>(CreateBoard(info.nSrcWidth, info.nSrcHeight, kBoardKey));
    if (m_pSystemBoard == nullptr) return;
    m_pSystemBoard->SetTopmost();
    m_pSystemBoard->EnableDrag(1);
    m_pSystemBoard->SetMargins(20, 20);
    auto* pOk = new CButtonObject;
    RegisterObject(pOk);
    IMAGE_INFO ok{};
    GetImageInfo(&ok, "btn_gameset_ok", 0);
    const ENGINE_EVENT hide(m_pSystemBoard->GetId(), EV_HIDE, nullptr, 0);
    pOk->Create(&ok, &hide, 0, 4);
    pOk->MoveTo(m_pSystemBoard->GetX() - m_pSystemBoard->GetWidth() / 2 + 135,
                m_pSystemBoard->GetY() - m_pSystemBoard->GetHeight() / 2 + 163);
    pOk->SetZ(m_pSystemBoard->GetZ() + 0.1);
    pOk->Invalidate();
    m_pSystemBoard->AddChild(pOk, kChildLink);
  }
  m_pSystemBoard->SetFont(nFontSize, 400, "宋体");
  m_pSystemBoard->SetTextColor(crText, 1.0);
  // Line spacing follows the font by integer division, so size 14 gives 3.
  m_pSystemBoard->SetSpacing(0, nFontSize / 4);
  // The order matters: clear the old text, lay down the background, then write, since the image
  // would cover text drawn before it.
  m_pSystemBoard->Clear();
  m_pSystemBoard->DrawImage(&info, 0, 0, 0, 0, 0, 0, 1.0);
  m_pSystemBoard->DrawTextMultiLine(pszText != nullptr ? pszText : "", 50);
  const RECT rc = MainGameRect();
  m_pSystemBoard->MoveTo(rc.left + (rc.right - rc.left) / 2, rc.top + (rc.bottom - rc.top) / 3);
  m_pSystemBoard->Show();
  m_pSystemBoard->Invalidate();
  PlaySoundFile("snd_dang", 1, nullptr);
}

// Either event may be null, as several callers pass none. Returns 1 when the box was shown and 0
// when it could not be created.
int CGameFrame::ShowMessageBox(const char* pszText, const ENGINE_EVENT* pFirst, const ENGINE_EVENT* pSecond,
                               int nSeconds, int nFlags, const char* pszFace) {
  const double dZ = NextPopupZ(2);
  return PresentMessageBox(
      CreateInfoBox(pszText, pFirst, pSecond, nSeconds, nFlags, pszFace, nullptr, 0, nullptr, nullptr), dZ);
}

// Common last step for message boxes, which accepts a null box so callers can pass a creation
// result straight in. It centres on the whole screen size, not on MainGameRect as the boards do.
int CGameFrame::PresentMessageBox(CEngineObject* pBox, double dZ) {
  if (pBox == nullptr) return 0;
  pBox->Show();
  pBox->EnableDrag(1);
  pBox->MoveTo(GetScreenWidth() / 2, GetScreenHeight() / 2);
  PlaceAtZ(pBox, dZ);
  pBox->Invalidate();
  PlaySoundFile("Snd_msg", 1, nullptr);
  return 1;
}

// The first choice sends the frame's exit event, the second posts a close.
void CGameFrame::ShowQuitMessageBox(const char* pszText, int nSeconds, int nFlags, const char* pszFace) {
  const ENGINE_EVENT exit(GetId(), EV_FRAME_EXIT_GAME, nullptr, 0);
  const ENGINE_EVENT close(GetId(), EV_FRAME_POST_CLOSE, nullptr, 0);
  ShowMessageBox(pszText, &exit, &close, nSeconds, nFlags, pszFace);
}

// Same two choices as ShowQuitMessageBox, but it calls CreateInfoBox directly because
// ShowMessageBox has no parameters for the link and the two extra strings.
void CGameFrame::ShowMessageBoxEx(const char* pszText, const char* pszLink, int nLinkValue, int nSeconds, int nFlags,
                                  const char* pszFace, const char* pszA, const char* pszB) {
  const ENGINE_EVENT exit(GetId(), EV_FRAME_EXIT_GAME, nullptr, 0);
  const ENGINE_EVENT close(GetId(), EV_FRAME_POST_CLOSE, nullptr, 0);
  const double dZ = NextPopupZ(2);
  PresentMessageBox(CreateInfoBox(pszText, &exit, &close, nSeconds, nFlags, pszFace, pszLink, nLinkValue, pszA, pszB),
                    dZ);
}

// The block starts with the id of the player asking to leave, and the reason text begins at byte
// 20. Exactly 20 bytes is accepted and gives an empty reason; an unknown user shows no box.
void CGameFrame::ShowExitRequestBox(const void* pData, size_t cbData) {
  constexpr size_t kTextOffset = 20;
  CGameWinApp* pApp = CGameWinApp::Get();
  if (pApp == nullptr || pData == nullptr || cbData < kTextOffset) return;
  int32_t nUserId = 0;
  std::memcpy(&nUserId, pData, sizeof nUserId);
  const USER_RECORD* pUser = pApp->FindUser(nUserId);
  if (pUser == nullptr) return;
  const auto* pText = static_cast<const char*>(pData) + kTextOffset;
  // The text may lack a terminator, so the search stops at the end of the block: 50 bytes allow at
  // most 30 characters of text.
  const std::string strText(pText, strnlen(pText, cbData - kTextOffset));
  const std::string strName = FieldText(pUser->szUserName);
  const std::string strFace = GetCharacterImagePath(pUser->nWire32, 1);
  // Both answers use one event code and differ only in the last argument, 1 to agree and 0 to
  // refuse. The user id travels in the pointer field as a plain number, so the receiver must not
  // dereference or free it.
  const ENGINE_EVENT agree(GetId(), EV_FRAME_EXIT_REPLY, reinterpret_cast<void*>(static_cast<intptr_t>(nUserId)), 1);
  const ENGINE_EVENT refuse(GetId(), EV_FRAME_EXIT_REPLY, reinterpret_cast<void*>(static_cast<intptr_t>(nUserId)), 0);
  CEngineObject* pBox = CreateExitRequestBox(strName.c_str(), strText.c_str(), strFace.c_str(), &agree, &refuse, 30);
  if (pBox == nullptr) return;
  pBox->EnableDrag(1);
  PlaceAtZ(pBox, FRAME_Z_POPUP);
  pBox->Invalidate();
  PlaySoundFile("SndHi", 1, nullptr);
  ShowPopupBox(pBox);
}

void CGameFrame::CentreAutoPlayAnimation() {
  if (m_pAutoPlayAnim == nullptr) return;
  const RECT rc = MainGameRect();
  m_pAutoPlayAnim->MoveTo(rc.left + (rc.right - rc.left) / 2, rc.top + (rc.bottom - rc.top) / 2);
  m_pAutoPlayAnim->Invalidate();
}

void CGameFrame::ShowAutoPlayAnimation(BOOL bShow) {
  // The picture is created on the first call, even one that hides, and then kept. Creation failure
  // ends the call, and the next one tries again.
  if (m_pAutoPlayAnim == nullptr) {
    IMAGE_INFO info{};
    GetImageInfo(&info, "animation_autoplaying", 0);
    m_pAutoPlayAnim = CreatePicture(&info);
    if (m_pAutoPlayAnim == nullptr) return;
    m_pAutoPlayAnim->SetZ(FRAME_Z_AUTOPLAY);
    CentreAutoPlayAnimation();
  }
  if (bShow) {
    PlayFrames(m_pAutoPlayAnim, 0, -1, 0, 0, nullptr);
    m_pAutoPlayAnim->Show();
  } else {
    // Stops the frame playback before hiding, so the picture does not go on animating unseen.
    CancelObjectActions(m_pAutoPlayAnim->GetId());
    m_pAutoPlayAnim->Hide();
  }
  m_pAutoPlayAnim->Invalidate();
}
