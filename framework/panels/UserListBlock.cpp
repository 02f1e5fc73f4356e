/*
 * Keeps the user rows, paints them on one board and turns mouse events on that board into row
 * actions. The owner sets the columns, adds rows and calls RedrawAll; after that, hover changes
 * repaint single rows through DrawRow. Board events and menu choices both arrive in OnEvent under
 * the block's own codes. A click passes through RowOfEvent to SelectRow, which stores the popup
 * row that ShowPopup and the menu actions read later.
 */
#include "framework/panels/UserListBlock.h"

#include "engine/controls/BoardObject.h"
#include "framework/app/AppUtil.h"
#include "framework/app/GameWinApp.h"
#include "framework/panels/MarkupEscape.h"
#include "framework/panels/PlayerActions.h"
#include "framework/panels/PopupMenu.h"
#include "framework/panels/PopupMenuList.h"
#include "net/GameConnection.h"

#include <cstdio>

namespace {

constexpr DWORD BODY_LINK = 0x1BC0EB;
constexpr const char* ROW_IMAGE = "UserListBlock";
constexpr const char* LIST_FACE = "宋体";
constexpr COLORREF PERMIT_NOTICE_COLOUR = 2906200;

// The menu's items, top to bottom.
enum : int { ITEM_NAME, ITEM_DETAILS, ITEM_SILVER, ITEM_SCORE, ITEM_LEVEL, ITEM_PERMIT, ITEM_CALL, ITEM_COPY };
constexpr const char* PERMIT_ALLOW = "允许旁观看牌";
constexpr const char* PERMIT_FORBID = "禁止旁观看牌";

// The buffer has 64 bytes, so nBytes must stay within it; the cells ask for 10 or 12.
std::string Truncated(const std::string& strText, int nBytes) {
  char sz[64] = {};
  TruncateWithEllipsis(strText.c_str(), sz, nBytes);
  return sz;
}

}  // namespace

std::string CharacterImageName(int32_t nCharacter, int nSizeKind) {
  // Character 5 in size kind 1 gives "Character5Type1".
  return FormatText("Character%dType%d", nCharacter, nSizeKind);
}

void CUserListBlock::Create(int nWidth, int nHeight) {
  SetSize(nWidth, nHeight);
  m_pBoard = dynamic_cast<CBoardObject*>(CreateBoard(nWidth, nHeight, BOARD_KEY));
  // Without a board no handlers are attached; the drawing and hit-test methods check for this null
  // themselves.
  if (m_pBoard == nullptr) return;
  m_pBoard->SetTextColor(0, 1.0);
  SetBody(m_pBoard, BODY_LINK);
  const int handlers[][2] = {{EV_LBUTTON_DOWN, ULB_LEFT_DOWN},
                             {EV_RBUTTON_DOWN, ULB_RIGHT_DOWN},
                             {EV_MOUSE_MOVE, ULB_MOUSE_MOVE},
                             {EV_MOUSE_LEAVE, ULB_MOUSE_LEAVE}};
  // Routes the board's mouse events to this object's id under the ULB codes, where OnEvent handles
  // them.
  for (const auto& pair : handlers) m_pBoard->AddEventHandler(pair[0], GetId(), pair[1], nullptr, 0);
  SetFocusable(1);
}

void CUserListBlock::CreatePopupMenu() {
  m_pMenu = new CPopupMenu();
  RegisterObject(m_pMenu);
  m_pMenu->Create(162, 30, 12, 0xF0F0F0);
  m_pMenu->SetFocusable(1);
  m_pMenu->SetZ(GetZ() + 100);
  // The order must match the ITEM_ enum, because ShowPopup finds the items by those positions. The
  // empty captions are filled in for the chosen row each time the menu opens.
  const struct {
    const char* pszCaption;
    int nCode;
    int bBold;
    int bSeparator;
  } items[] = {{"", ULB_INFO_ITEM, 0, 1},          {"查看详细", ULB_DETAILS, 1, 1}, {"", ULB_INFO_ITEM, 0, 0},
               {"", ULB_INFO_ITEM, 0, 0},          {"", ULB_INFO_ITEM, 0, 1},       {PERMIT_ALLOW, ULB_PERMIT, 1, 0},
               {"呼叫玩家", ULB_CALL, 1, 0},       {"复制玩家名", ULB_COPY_NAME, 1, 0}};
  for (const auto& item : items) {
    // Each choice comes back to this block as an event with the item's code. It carries no row, so
    // the handlers rely on m_nPopupRow.
    const ENGINE_EVENT event(GetId(), item.nCode, nullptr, 0);
    m_pMenu->AddItem(item.pszCaption, &event, 0, 0, item.bBold);
    if (item.bSeparator) m_pMenu->AddSeparator();
  }
  m_nPopupRow = -1;
}

// Stores nRow unchecked; OnEvent passes only rows that RowOfEvent accepted.
void CUserListBlock::SelectRow(int nRow) {
  m_nPopupRow = nRow;
  PlaySoundFile("SndSelectBlock", 1, nullptr);
}

void CUserListBlock::HideMenu() {
  if (m_pMenu == nullptr) return;
  m_pMenu->Hide();
  m_pMenu->Invalidate();
}

// SelectRow must come first, since the texts and the enabled states are all read from m_nPopupRow.
void CUserListBlock::ShowPopup(int bShow, int x, int y) {
  if (m_pMenu == nullptr) return;
  if (!bShow) {
    HideMenu();
    return;
  }
  SetKeyFocus(m_pMenu->GetId());
  const double w = m_pMenu->GetWidth();
  const double h = m_pMenu->GetHeight();
  double cx = 0;
  double cy = 0;
  if (x < 0 || y < 0) {
    cx = GetRight() - 10;
    cy = GetTop() + h / 2;
  } else {
    // MoveTo is given the menu's centre, so half the size is added to put the top left corner just
    // beyond the pointer. With x = 100 and a width of 162, cx is 182 and the left edge lands at
    // 101.
    cx = static_cast<int>(x + 1 + (w + 1) / 2);
    cy = static_cast<int>(y + 1 + (h + 1) / 2);
    if (CEngineObject* pArea = FindObject("SubSystem")) {
      const double right = pArea->GetRight();
      const double bottom = pArea->GetBottom();
      // Pulls the menu back inside the area's right and bottom edges. With a right edge of 800 and
      // a width of 162, cx is at most 719. An edge that is not positive is ignored.
      if (right >= 1 && right - w / 2 < cx) cx = right - w / 2;
      if (bottom > 0 && bottom - h / 2 < cy) cy = bottom - h / 2;
    }
  }
  m_pMenu->MoveTo(cx, cy);
  m_pMenu->Show();
  m_pMenu->Invalidate();

  CPopupMenuList* pName = m_pMenu->GetItemAt(ITEM_NAME);
  IMAGE_INFO icon{};
  GetImageInfo(&icon, CharacterImageName(GetCharacterType(m_nPopupRow), 1).c_str(), 0);
  icon.nSrcHeight = 30;
  pName->SetIcon(icon);
  pName->SetCaption(GetName(m_nPopupRow).c_str());
  m_pMenu->GetItemAt(ITEM_SILVER)->SetCaption(FormatText("银子：%d两", GetSilver(m_nPopupRow)).c_str());
  m_pMenu->GetItemAt(ITEM_SCORE)->SetCaption(FormatText("积分：%d分", GetScore(m_nPopupRow)).c_str());
  m_pMenu->GetItemAt(ITEM_LEVEL)->SetCaption(FormatText("级别：%s", GetLevelName(m_nPopupRow).c_str()).c_str());

  CGameWinApp* pApp = CGameWinApp::Get();
  // Without the application the row's texts are set, but the call and permit items keep their
  // earlier state.
  if (pApp == nullptr) return;
  const int32_t u = GetUserId(m_nPopupRow);
  const int32_t nChair = pApp->GetUserChairNo(u);
  // A looker-on carries the chair number of the player he watches, so an equal chair alone does
  // not mean that the row is this player.
  const bool bMyself = nChair == pApp->GetMyChairNo() && !pApp->IsLookOnUser(u);
  m_pMenu->GetItemAt(ITEM_CALL)->Enable(!pApp->IsLookOn() && nChair != -1 && !bMyself);
  CPopupMenuList* pPermit = m_pMenu->GetItemAt(ITEM_PERMIT);
  // The permit can change only during play, by a seated player, and for a looker-on at his own
  // chair.
  const bool bPermitOpen =
      pApp->IsPlaying() && pApp->IsLookOnUser(u) && !pApp->IsLookOn() && nChair == pApp->GetMyChairNo();
  // The caption names what a click would do, so a user who already has the permit gets the
  // forbidding text.
  pPermit->SetCaption(bPermitOpen && IsLookCardPermitted(u) ? PERMIT_FORBID : PERMIT_ALLOW);
  pPermit->Enable(bPermitOpen);
  m_pMenu->GetItemAt(ITEM_COPY)->PaintState(0);
}

// Both indexes point into m_rows and must go with it. With popup row -1 the actions of a menu
// still open find no user and do nothing. Permits stay, as they are keyed by user id.
void CUserListBlock::ClearRows() {
  m_rows.clear();
  m_nPopupRow = -1;
  m_nHoverRow = -1;
}

// Only stores the row: nothing is painted until RedrawAll or DrawRow, and a user id already in the
// list is not looked for.
int CUserListBlock::AddUser(const USER_LIST_ROW& row) {
  m_rows.push_back(row);
  return GetRowCount();
}

void CUserListBlock::RedrawAll() {
  if (m_pBoard == nullptr) return;
  m_pBoard->Clear();
  for (unsigned int i = 0; i < m_rows.size(); ++i) DrawRow(i);
  m_pBoard->Invalidate();
}

// Read from the skin at each call, so painting and hit testing use the same height.
int CUserListBlock::RowHeight() {
  IMAGE_INFO info{};
  GetImageInfo(&info, ROW_IMAGE, 0);
  return info.nSrcHeight;
}

void CUserListBlock::DrawRow(unsigned int nRow) {
  if (m_pBoard == nullptr || nRow >= m_rows.size()) return;
  const USER_LIST_ROW& row = m_rows[nRow];
  const int h = RowHeight();
  const int nTop = static_cast<int>(nRow) * h;
  m_pBoard->FillRect(0, nTop, m_pBoard->GetBoardWidth(), nTop + h);
  CGameWinApp* pApp = CGameWinApp::Get();
  m_pBoard->SetTextColor(pApp != nullptr ? pApp->GetPlayerViewTextColor() : 0, 1.0);
  IMAGE_INFO back{};
  // Image 0 is the hover picture. Otherwise stripe 1 gives image 2 and stripe 2 gives image 1.
  GetImageInfo(&back, ROW_IMAGE, row.bHover ? 0 : row.nStripe % 2 + 1);
  m_pBoard->DrawImage(&back, 0, nTop, m_pBoard->GetBoardWidth(), h, 0, 0, 1.0);
  if (row.user.nUserID >= 1) DrawCells(row, nTop);
  m_pBoard->Invalidate();
}

// Walks the columns from left to right. The name cell draws itself and leaves text empty, so the
// shared DrawText below skips it; x advances for every column, even one without content.
void CUserListBlock::DrawCells(const USER_LIST_ROW& row, int nTop) {
  CGameWinApp* pApp = CGameWinApp::Get();
  const bool bMe = pApp != nullptr && row.user.nUserID == pApp->GetMyUserId();
  m_pBoard->SetFont(12, bMe ? 700 : 400, LIST_FACE);
  if (m_pColumns == nullptr) return;
  const bool bLooker = row.user.nIsLookOn != 0;
  int x = 0;
  for (const USER_LIST_COLUMN& column : *m_pColumns) {
    std::string text;
    switch (column.nKind) {
      case ULC_NAME: {
        IMAGE_INFO picture{};
        if (bLooker) {
          GetImageInfo(&picture, "bit_LookOn", 0);
          const int w = picture.nSrcWidth;
          const int h = picture.nSrcHeight;
          // Centres the mark in a 32 x 30 space: a 20 x 16 picture is drawn at x + 7, nTop + 10.
          m_pBoard->DrawImage(&picture, x + 1 + (32 - w) / 2, nTop + 3 + (30 - h) / 2, w, h, 0, 0, 1.0);
        } else {
          GetImageInfo(&picture, CharacterImageName(UserCharacter(row.user), 1).c_str(), 0);
          m_pBoard->DrawImage(&picture, x + 1, nTop + 1, 32, 30, 0, 0, 1.0);
        }
        // Escaped so that tag characters in a player's name are drawn as text and not taken as
        // styling.
        m_pBoard->DrawText(x + 34, nTop + 12, EscapeStyleTags(FieldText(row.user.szUserName)).c_str());
        break;
      }
      case ULC_SCORE: text = FormatText("%d", row.user.nScore); break;
      case ULC_SILVER: text = FormatText("%d", row.user.nSilver); break;
      case ULC_LEVEL: text = Truncated(FieldText(row.user.szLevelName), 10); break;
      case ULC_WEALTH: text = Truncated(GetWealthTitle(row.user.nSilver), 10); break;
      case ULC_WATCHED:
        if (bLooker && pApp != nullptr) {
          // The watched player is looked up by the looker-on's own chair number; if nobody is
          // found there, the cell stays empty.
          if (const USER_RECORD* pWatched = pApp->Player(row.user.nChairNO)) {
            text = Truncated(EscapeStyleTags(FieldText(pWatched->szUserName)), 10);
          }
        }
        break;
      case ULC_SECOND_NAME: text = Truncated(EscapeStyleTags(FieldText(row.user.szSecondName)), 12); break;
      // Values other than 0 and 1 leave the cell empty.
      case ULC_SEX: text = UserSex(row.user) == 1 ? "美女" : UserSex(row.user) == 0 ? "帅哥" : ""; break;
      default: break;
    }
    if (!text.empty()) m_pBoard->DrawText(x + 4, nTop + 12, text.c_str());
    x += column.nWidth;
  }
}

// Resizes the board without drawing the rows; that is RedrawAll's work.
void CUserListBlock::Resize(int nWidth, int nHeight) {
  SetSize(nWidth, nHeight);
  if (m_pBoard != nullptr) {
    m_pBoard->Recreate(nWidth, nHeight);
    m_pBoard->SetSize(nWidth, nHeight);
    m_pBoard->Invalidate();
  }
  Invalidate();
}

int CUserListBlock::RowAtPoint(int x, int y) {
  if (m_pBoard == nullptr) return -1;
  const double dx = x - m_pBoard->GetLeft();
  const double dy = y - m_pBoard->GetTop();
  if (dx < 0 || dx > m_pBoard->GetWidth() || dy < 0 || dy > m_pBoard->GetHeight()) return -1;
  const int h = RowHeight();
  // At a row height of 32, a point 70 pixels below the top gives row 2. The check keeps a height
  // of zero from being a divisor.
  return h > 0 ? static_cast<int>(dy) / h : -1;
}

// The pointer leads into m_rows, so it is valid only until the next AddUser or ClearRows.
const USER_LIST_ROW* CUserListBlock::GetRow(int nRow) const { return IsValidRow(nRow) ? &m_rows[nRow] : nullptr; }

std::string CUserListBlock::GetName(int nRow) { return IsValidRow(nRow) ? FieldText(m_rows[nRow].user.szUserName) : ""; }
int32_t CUserListBlock::GetUserId(int nRow) { return IsValidRow(nRow) ? m_rows[nRow].user.nUserID : 0; }
int32_t CUserListBlock::GetCharacterType(int nRow) { return IsValidRow(nRow) ? UserCharacter(m_rows[nRow].user) : 0; }
int32_t CUserListBlock::GetSilver(int nRow) { return IsValidRow(nRow) ? m_rows[nRow].user.nSilver : 0; }
int32_t CUserListBlock::GetScore(int nRow) { return IsValidRow(nRow) ? m_rows[nRow].user.nScore : 0; }
std::string CUserListBlock::GetLevelName(int nRow) { return IsValidRow(nRow) ? FieldText(m_rows[nRow].user.szLevelName) : ""; }

int CUserListBlock::RowOfEvent(const ENGINE_EVENT* pEvent) {
  const auto* pState = reinterpret_cast<const INPUT_STATE*>(pEvent->nParam);
  if (pState == nullptr) return -1;
  RECT rcView{};
  GetViewRect(&rcView);
  // The event's position is relative to the view, while RowAtPoint expects scene coordinates, so
  // the view's corner is added: nX = 40 in a view starting at 200 gives 240.
  const int nRow = RowAtPoint(pState->nX + rcView.left, pState->nY + rcView.top);
  return IsValidRow(nRow) && m_rows[nRow].user.nUserID > 0 ? nRow : -1;
}

void CUserListBlock::ShowDetails(int32_t nUserId) {
  if (CGameWinApp* pApp = CGameWinApp::Get()) ShowUserDetailOf(*pApp, nUserId);
}

void CUserListBlock::CallPlayer() {
  HideMenu();
  CGameWinApp* pApp = CGameWinApp::Get();
  const int32_t u = GetUserId(m_nPopupRow);
  // Checked again here because the seat may have changed since the menu was opened.
  if (pApp == nullptr || u <= 0 || pApp->GetUserChairNo(u) == -1 || pApp->IsTableNoHidden()) return;
  PlaySoundFile("SndFa", 1, nullptr);
  CallPlayerAtTable(*pApp, u);
}

void CUserListBlock::TogglePermit() {
  HideMenu();
  CGameWinApp* pApp = CGameWinApp::Get();
  const int32_t u = GetUserId(m_nPopupRow);
  if (pApp == nullptr || u <= 0 || !pApp->IsLookOnUser(u)) return;
  const bool bAllow = !IsLookCardPermitted(u);
  CGameConnection* pConnection = pApp->GetConnection();
  // The set changes only after the request has succeeded; on failure the old permit and caption
  // remain and no notice appears.
  if (pConnection == nullptr || !pConnection->SetCardViewPermit(u, bAllow ? TRUE : FALSE)) return;
  if (bAllow) {
    m_permits.insert(u);
  } else {
    m_permits.erase(u);
  }
  // Both names are escaped because the notice itself uses markup for its colour.
  const std::string notice = FormatText(" <c=%d>%s%s%s看牌 \r\n", static_cast<int>(PERMIT_NOTICE_COLOUR),
                                    EscapeMarkup(pApp->GetUserName(pApp->GetMyUserId())).c_str(),
                                    bAllow ? "允许" : "禁止", EscapeMarkup(pApp->GetUserName(u)).c_str());
  pApp->AddChatNotice(notice.c_str());
}

void CUserListBlock::CopyName() {
  if (IsValidRow(m_nPopupRow)) CopyTextToClipboard(GetName(m_nPopupRow).c_str());
  HideMenu();
}

// Answers 1 for the block's own codes, even when there was nothing to do, and passes other events
// to the base class.
int CUserListBlock::OnEvent(ENGINE_EVENT* pEvent) {
  switch (pEvent->nEvent) {
    case ULB_LEFT_DOWN: {
      const int nRow = RowOfEvent(pEvent);
      if (nRow < 0) return 1;
      SelectRow(nRow);
      HideMenu();
      ShowDetails(GetUserId(nRow));
      return 1;
    }
    case ULB_RIGHT_DOWN: {
      const int nRow = RowOfEvent(pEvent);
      if (nRow < 0) return 1;
      SelectRow(nRow);
      // Needs no null check: RowOfEvent has already answered -1 for an event without an input
      // state.
      const auto* pState = reinterpret_cast<const INPUT_STATE*>(pEvent->nParam);
      RECT rcView{};
      GetViewRect(&rcView);
      ShowPopup(1, pState->nX + rcView.left, pState->nY + rcView.top);
      return 1;
    }
    case ULB_COPY_NAME:
      CopyName();
      return 1;
    case ULB_HIDE_MENU:
      HideMenu();
      return 1;
    case ULB_DETAILS:
      HideMenu();
      // Hiding the menu leaves m_nPopupRow alone, so the row is still known here.
      if (IsValidRow(m_nPopupRow)) ShowDetails(GetUserId(m_nPopupRow));
      return 1;
    case ULB_CALL:
      CallPlayer();
      return 1;
    case ULB_NOTHING:
      return 1;
    case ULB_MOUSE_LEAVE:
      if (IsValidRow(m_nHoverRow)) {
        m_rows[m_nHoverRow].bHover = 0;
        DrawRow(m_nHoverRow);
      }
      m_nHoverRow = -1;
      return 1;
    // The name, silver, score and level lines only inform; choosing one just closes the menu.
    case ULB_INFO_ITEM:
      if (m_pMenu != nullptr && m_pMenu->IsShown()) HideMenu();
      return 1;
    case ULB_MOUSE_MOVE: {
      const int nRow = RowOfEvent(pEvent);
      // Moves within the highlighted row end here, which avoids repainting at every mouse step.
      if (nRow < 0 || nRow == m_nHoverRow) return 1;
      // The old row loses its highlight before the new one gets it, so at most one row is marked
      // and two are repainted.
      if (IsValidRow(m_nHoverRow)) {
        m_rows[m_nHoverRow].bHover = 0;
        DrawRow(m_nHoverRow);
      }
      m_nHoverRow = nRow;
      m_rows[nRow].bHover = 1;
      DrawRow(nRow);
      return 1;
    }
    case ULB_PERMIT:
      TogglePermit();
      return 1;
    default:
      return CCompositeObject::OnEvent(pEvent);
  }
}
