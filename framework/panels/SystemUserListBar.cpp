/*
 * Builds and runs a scrolling table of seated players and lookers-on. The columns come first,
 * because CreateList sizes the block and the header from their summed width before it makes the
 * scroll bars and corners and lays everything out. The scroll bars hold the offsets: a wheel step,
 * a layout or a refill writes a new range to a bar, and its notification comes back as
 * EV_SCROLL_POS, on which OnScrollPos moves the block and the header. Whatever changes the block's
 * size must therefore rescroll both bars afterwards.
 */
#include "framework/panels/SystemUserListBar.h"

#include "engine/controls/BoardObject.h"
#include "engine/controls/ButtonObject.h"
#include "engine/core/GameCore.h"
#include "framework/app/GameFrame.h"
#include "framework/app/GameWinApp.h"
#include "framework/panels/BarScrollBar.h"
#include "framework/panels/UserListBlock.h"

#include <algorithm>

namespace {

constexpr double PART_Z = 0.005;
constexpr double CORNER_Z = 0.001;
constexpr DWORD SCROLL_BAR_LINK = 0x180021;
constexpr const char* HEADER_IMAGE = "SystemUserListBar";
constexpr const char* ROW_IMAGE = "UserListBlock";
constexpr int HORIZONTAL_STEP = 10;
// The string properties naming the scroll bars' five images each: track,
// thumb, thumb pattern, first arrow, second arrow.
constexpr int VERTICAL_IMAGES = 22;
constexpr int HORIZONTAL_IMAGES = 27;
// The module message a list without its header image sends.
constexpr int MISSING_HEADER_MODULE = 1010;
constexpr int MISSING_HEADER_MESSAGE = 1002;

// Moves the object so that its top-left corner lies at (x, y).
void PlaceTopLeft(CEngineObject* p, double x, double y) { p->MoveTo(x + p->GetWidth() / 2, y + p->GetHeight() / 2); }

RECT Rect(double l, double t, double r, double b) {
  return RECT{static_cast<LONG>(l), static_cast<LONG>(t), static_cast<LONG>(r), static_cast<LONG>(b)};
}

}  // namespace

int CSystemUserListBar::OnAdded() {
  SetName("UserListBar");
  return CCompositeObject::OnAdded();
}

// Read from the image at each call instead of being stored, so that the clip, the layout and the
// scroll offset all work with the same height.
int CSystemUserListBar::HeaderHeight() {
  IMAGE_INFO info{};
  GetImageInfo(&info, HEADER_IMAGE, 0);
  return info.nSrcHeight;
}

int CSystemUserListBar::RowHeight() {
  IMAGE_INFO info{};
  GetImageInfo(&info, ROW_IMAGE, 0);
  return info.nSrcHeight;
}

// The running sum is the width CreateList gives to the block and the header, so the columns belong
// in before that call. Widths of 80, 60 and 40 make 180.
int CSystemUserListBar::AddColumnRecord(const USER_LIST_COLUMN& column) {
  m_columns.push_back(column);
  m_nTotalWidth += column.nWidth;
  return static_cast<int>(m_columns.size());
}

// The caption is kept as a pointer and read again at each DrawHeader, so the text must live as
// long as the list.
int CSystemUserListBar::AddColumn(int nKind, int nWidth, const char* pszCaption, int n1, int n2, int n3) {
  return AddColumnRecord(USER_LIST_COLUMN{nKind, nWidth, pszCaption, {n1, n2, n3}});
}

// Turns the wheel over a part into a scroll event for this bar, so that the header and the block
// both scroll the rows.
void CSystemUserListBar::AddWheelHandlers(CEngineObject* pObject) {
  pObject->AddEventHandler(EV_WHEEL_UP, GetId(), EV_SCROLL_UP, nullptr, 0);
  pObject->AddEventHandler(EV_WHEEL_DOWN, GetId(), EV_SCROLL_DOWN, nullptr, 0);
}

// Can answer null when no board comes back; LayoutList and DrawHeader test each corner for that
// before using it.
CBoardObject* CSystemUserListBar::MakeCornerBoard(int nWidth, int nHeight) {
  auto* pBoard = dynamic_cast<CBoardObject*>(CreateBoard(nWidth, nHeight, BOARD_KEY));
  if (pBoard == nullptr) return nullptr;
  pBoard->SetZ(GetZ() + CORNER_Z);
  pBoard->Show();
  return pBoard;
}

// Reads five string properties in a row from nFirstProperty: 22 to 26 for the vertical bar, 27 to
// 31 for the horizontal one. The two ranges touch, so a sixth image would run into the next one.
// The track image sets the bar's thickness; the length of 100 only lasts until LayoutList sets the
// real one.
CBarScrollBar* CSystemUserListBar::MakeScrollBar(int nFirstProperty, int bVertical) {
  IMAGE_INFO images[5] = {};
  for (int i = 0; i < 5; ++i) {
    const char* pszName = GetStringProperty(nFirstProperty + i);
    GetImageInfo(&images[i], pszName != nullptr ? pszName : "", 0);
  }
  auto* pBar = new CBarScrollBar();
  RegisterObject(pBar);
  if (bVertical) {
    pBar->Create(GetId(), images[0].nSrcWidth, 100, 1, 0);
  } else {
    pBar->Create(GetId(), 100, images[0].nSrcHeight, 0, 0);
  }
  pBar->SetTrackImage(images[0]);
  pBar->SetThumbImage(images[1]);
  pBar->SetPatternImage(images[2]);
  if (bVertical) {
    pBar->CreateUpButton(images[3]);
    pBar->CreateDownButton(images[4]);
  } else {
    pBar->CreateLeftButton(images[3]);
    pBar->CreateRightButton(images[4]);
  }
  return pBar;
}

void CSystemUserListBar::CreateList() {
  IMAGE_INFO header{};
  GetImageInfo(&header, HEADER_IMAGE, 0);
  if (header.pImage == nullptr) {
    if (GameCore* pCore = GetCore()) pCore->SendModuleMessage(MISSING_HEADER_MODULE, MISSING_HEADER_MESSAGE, nullptr, 0);
    return;
  }
  // Only a starting height: LayoutList ends in RefreshUsers, which resizes the block to the rows
  // it really lists.
  const int nRows = GetRowCount();
  m_pBlock = new CUserListBlock();
  RegisterObject(m_pBlock);
  m_pBlock->Create(m_nTotalWidth, RowHeight() * nRows);
  m_pBlock->SetColumns(&m_columns);
  m_pBlock->CreatePopupMenu();
  m_pBlock->SetZ(GetZ() + PART_Z);
  m_pBlock->Show();
  m_pBlock->Invalidate();

  m_pHeader = dynamic_cast<CBoardObject*>(CreateBoard(m_nTotalWidth, header.nSrcHeight, BOARD_KEY));
  if (m_pHeader != nullptr) {
    m_pHeader->SetZ(GetZ() + PART_Z);
    m_pHeader->Show();
    m_pHeader->Invalidate();
    m_pHeader->SetFocusable(1);
    AddWheelHandlers(m_pHeader);
  }

  m_pHBar = MakeScrollBar(HORIZONTAL_IMAGES, 0);
  m_pVBar = MakeScrollBar(VERTICAL_IMAGES, 1);
  m_pBlock->AddChild(m_pHBar, SCROLL_BAR_LINK);
  m_pBlock->AddChild(m_pVBar, SCROLL_BAR_LINK);
  m_pBlock->Show();
  m_pBlock->Invalidate();

  const int nBarWidth = static_cast<int>(m_pVBar->GetWidth());
  IMAGE_INFO track{};
  const char* pszTrack = GetStringProperty(VERTICAL_IMAGES);
  GetImageInfo(&track, pszTrack != nullptr ? pszTrack : "", 0);
  // Both corners are as wide as the vertical bar, so they can be made only after the bars. One
  // closes the header's right end, the other fills the spot where the two bars meet.
  m_pHeaderCorner = MakeCornerBoard(nBarWidth, track.nSrcHeight);
  m_pScrollCorner = MakeCornerBoard(nBarWidth, static_cast<int>(m_pHBar->GetHeight()));
  AddWheelHandlers(m_pBlock);
  // Must stay last: it places all the parts made above, draws the header and does the first fill
  // of the rows.
  LayoutList();
}

// Clips the block to the area left by the header and the bars, and puts it at its unscrolled
// place. That drops the offset on both axes, so the callers follow it with a Rescroll of each bar.
// The block must exist.
void CSystemUserListBar::PlaceBlock() {
  const double h = HeaderHeight();
  const double dBarWidth = m_pVBar != nullptr ? m_pVBar->GetWidth() : 0;
  const double dBarHeight = m_pHBar != nullptr ? m_pHBar->GetHeight() : 0;
  m_pBlock->SetScreenRect(Rect(GetLeft(), GetTop() + h, GetRight() - dBarWidth, GetBottom() - dBarHeight));
  PlaceTopLeft(m_pBlock, GetLeft(), GetTop() + h);
}

// With 200 of 400 visible, a kept position of 300 becomes 200. With 200 visible of only 150, the
// inner max lifts the upper bound from -50 to 0; std::clamp must not get an upper bound below its
// lower one.
void CSystemUserListBar::Rescroll(CBarScrollBar* pBar, double dPosition, double dVisible, double dTotal) {
  // A list that shrank below the kept offset scrolls back to its end.
  dPosition = std::clamp(dPosition, 0.0, std::max(dTotal - dVisible, 0.0));
  pBar->SetRange(dPosition, dVisible, dTotal, -1);
  pBar->NotifyScroll();
}

void CSystemUserListBar::LayoutList() {
  if (GetWidth() < 0) return;
  const double h = HeaderHeight();
  if (m_pHeader != nullptr && m_pHeaderCorner != nullptr) {
    const int nRoom = static_cast<int>(GetWidth() - m_pHeaderCorner->GetWidth());
    // Columns narrower than the bar are stretched to fill it: a bar of 300 with a corner of 16
    // lifts a total of 200 to 284. The extra room lies right of the last column, and it is not
    // taken back when the bar narrows; the list then scrolls sideways.
    if (m_nTotalWidth < nRoom) {
      m_nTotalWidth = nRoom;
      m_pHeader->Recreate(m_nTotalWidth, static_cast<int>(h));
      m_pHeader->SetSize(m_nTotalWidth, h);
    }
    m_pHeader->SetScreenRect(Rect(GetLeft(), GetTop(), GetRight(), GetTop() + h));
    PlaceTopLeft(m_pHeader, GetLeft(), GetTop());
    PlaceTopLeft(m_pHeaderCorner, GetRight() - m_pHeaderCorner->GetWidth(), GetTop());
  }
  if (m_pBlock != nullptr && m_pHBar != nullptr && m_pVBar != nullptr) {
    PlaceBlock();
    const double dBarWidth = m_pVBar->GetWidth();
    const double dBarHeight = m_pHBar->GetHeight();
    const double dHLength = GetWidth() - dBarWidth;
    m_pHBar->SetSize(dHLength, dBarHeight);
    const double dLeftArrow = m_pHBar->GetFirstButton() != nullptr ? m_pHBar->GetFirstButton()->GetWidth() : 0;
    // The bar starts after its first arrow, and its width is read back here, so SetSize has to
    // come before this.
    m_pHBar->MoveTo(GetLeft() + dLeftArrow + m_pHBar->GetWidth() / 2, GetBottom() - dBarHeight / 2);
    Rescroll(m_pHBar, m_pHBar->GetModel().dPosition, dHLength, m_pBlock->GetWidth());
    // The visible height is what the header and the horizontal bar leave: 400 high with 20 and 16
    // taken gives 364.
    const double dVLength = GetHeight() - h - dBarHeight;
    m_pVBar->SetSize(dBarWidth, dVLength);
    const double dUpArrow = m_pVBar->GetFirstButton() != nullptr ? m_pVBar->GetFirstButton()->GetHeight() : 0;
    m_pVBar->MoveTo(GetRight() - dBarWidth / 2, GetTop() + h + dUpArrow + m_pVBar->GetHeight() / 2);
    Rescroll(m_pVBar, m_pVBar->GetModel().dPosition, dVLength, m_pBlock->GetHeight());
  }
  if (m_pScrollCorner != nullptr) {
    PlaceTopLeft(m_pScrollCorner, GetRight() - m_pScrollCorner->GetWidth(), GetBottom() - m_pScrollCorner->GetHeight());
  }
  DrawHeader();
  // Comes after the widening above, because the refill resizes the block to m_nTotalWidth and
  // rescrolls both bars against that final size.
  RefreshUsers();
}

// With 4 chairs, 3 players and 1 looker-on give the minimum of 7, while 4 players and 6 lookers-on
// give 10. It counts every occupied chair, also those RefreshUsers leaves out when the table is
// hidden. Without the application it is 0.
int CSystemUserListBar::GetRowCount() {
  CGameWinApp* pApp = CGameWinApp::Get();
  if (pApp == nullptr) return 0;
  int n = 0;
  for (int nChair = 0; nChair < HALL_MAX_PLAYERS; ++nChair) n += pApp->IsChairOccupied(nChair) ? 1 : 0;
  for (int i = 0; i < HALL_MAX_LOOKERS; ++i) n += pApp->Looker(i)->nUserID != 0 ? 1 : 0;
  return std::max(n, pApp->GetChairCount() + 3);
}

// Rebuilds all rows from the application's records: players by chair, then lookers-on, then blank
// records up to the chair count + 3. With 4 chairs and 5 people listed, two blank rows follow.
void CSystemUserListBar::RefreshUsers() {
  CGameWinApp* pApp = CGameWinApp::Get();
  if (m_pBlock == nullptr || pApp == nullptr) return;
  m_pBlock->ClearRows();
  int n = 0;
  auto add = [&](const USER_RECORD& user) {
    USER_LIST_ROW row{};
    row.user = user;
    // The stripe alternates 1, 2, 1, 2 over the rows as added, blank ones included, so a skipped
    // player leaves no break in the pattern.
    row.nStripe = n % 2 + 1;
    m_pBlock->AddUser(row);
    ++n;
  };
  // In a room that hides the table, a seated player sees only himself.
  const bool bAll = !pApp->IsTableNoHidden() || pApp->IsLookOn();
  for (int nChair = 0; nChair < HALL_MAX_PLAYERS; ++nChair) {
    if (!pApp->IsChairOccupied(nChair)) continue;
    const USER_RECORD& user = *pApp->Player(nChair);
    if (bAll || user.nUserID == pApp->GetMyUserId()) add(user);
  }
  // Lookers-on are listed whatever bAll says; a user ID of 0 marks a free place.
  for (int i = 0; i < HALL_MAX_LOOKERS; ++i) {
    if (pApp->Looker(i)->nUserID != 0) add(*pApp->Looker(i));
  }
  while (n < pApp->GetChairCount() + 3) add(USER_RECORD{});

  const double h = HeaderHeight();
  // Uses the rows really added, not GetRowCount, and comes before the rescrolling, which reads the
  // block's new size.
  m_pBlock->Resize(m_nTotalWidth, RowHeight() * n);
  if (m_pVBar != nullptr && m_pHBar != nullptr) {
    PlaceBlock();
    Rescroll(m_pVBar, m_pVBar->GetModel().dPosition, GetHeight() - h - m_pHBar->GetHeight(), m_pBlock->GetHeight());
    Rescroll(m_pHBar, m_pHBar->GetModel().dPosition, GetWidth() - m_pVBar->GetWidth(), m_pBlock->GetWidth());
  }
  m_pBlock->RedrawAll();
}

void CSystemUserListBar::DrawHeader() {
  IMAGE_INFO header{};
  GetImageInfo(&header, HEADER_IMAGE, 0);
  if (m_pHeader != nullptr) {
    m_pHeader->Clear();
    CGameWinApp* pApp = CGameWinApp::Get();
    m_pHeader->SetTextColor(pApp != nullptr ? pApp->GetPlayerViewHeaderColor() : 0, 1.0);
    m_pHeader->SetFont(12, 400, "宋体");
    m_pHeader->DrawImage(&header, 0, 0, -1, -1, 0, 0, 1.0);
    IMAGE_INFO divide{};
    GetImageInfo(&divide, "SystemDivide", 0);
    int x = 0;
    for (const USER_LIST_COLUMN& column : m_columns) {
      const char* pszCaption = column.pszCaption != nullptr ? column.pszCaption : "";
      // Every column but the first has a divider on its left edge, and its caption starts one
      // pixel further in. Widths of 80, 60 and 40 put the dividers at 80 and 140 and the captions
      // at 3, 84 and 144.
      if (x < 1) {
        m_pHeader->DrawText(x + 3, 3, pszCaption);
      } else {
        m_pHeader->DrawImage(&divide, x, 2, -1, -1, 0, 0, 1.0);
        m_pHeader->DrawText(x + 4, 3, pszCaption);
      }
      x += column.nWidth;
    }
    m_pHeader->Invalidate();
  }
  if (m_pHeaderCorner != nullptr) {
    const int w = m_pHeaderCorner->GetBoardWidth();
    m_pHeaderCorner->Clear();
    m_pHeaderCorner->DrawImage(&header, 0, 0, w, w, 0, 0, 1.0);
  }
  IMAGE_INFO corner{};
  GetImageInfo(&corner, "滚动角", 0);
  if (m_pScrollCorner != nullptr && corner.nSrcHeight > 0) {
    m_pScrollCorner->Clear();
    m_pScrollCorner->DrawImage(&corner, 0, 0, -1, -1, 0, 0, 1.0);
  }
}

// Moves left: position 7 goes to 0, not -3, and at 0 it returns without a notification.
void CSystemUserListBar::ScrollPageUp() {
  if (m_pHBar == nullptr || m_pBlock == nullptr) return;
  const int p = std::max(m_pHBar->GetPosition() - HORIZONTAL_STEP, 0);
  if (p == m_pHBar->GetPosition()) return;
  m_pHBar->SetRange(p, m_pHBar->GetBarLength(), m_pBlock->GetWidth(), -1);
  m_pHBar->NotifyScroll();
}

void CSystemUserListBar::ScrollPageDown() {
  if (m_pHBar == nullptr || m_pBlock == nullptr) return;
  const int p = std::min(m_pHBar->GetPosition() + HORIZONTAL_STEP, m_pHBar->GetMaxPosition());
  m_pHBar->SetRange(p, m_pHBar->GetBarLength(), m_pBlock->GetWidth(), -1);
  m_pHBar->NotifyScroll();
}

// With rows of 24, position 30 goes to 6 and then to 0, where further steps do nothing.
void CSystemUserListBar::ScrollRowUp() {
  if (m_pVBar == nullptr || m_pBlock == nullptr) return;
  const int p = std::max(m_pVBar->GetPosition() - RowHeight(), 0);
  if (p == m_pVBar->GetPosition()) return;
  m_pVBar->SetRange(p, m_pVBar->GetBarLength(), m_pBlock->GetHeight(), -1);
  m_pVBar->NotifyScroll();
}

void CSystemUserListBar::ScrollRowDown() {
  if (m_pVBar == nullptr || m_pBlock == nullptr) return;
  // The maximum is raised to at least 0 so that the clamp's bounds stay in order; a list shorter
  // than its room stays at 0. With rows of 24 and a maximum of 100, position 90 goes to 100.
  const int p = std::clamp(m_pVBar->GetPosition() + RowHeight(), 0, std::max(m_pVBar->GetMaxPosition(), 0));
  m_pVBar->SetRange(p, m_pVBar->GetBarLength(), m_pBlock->GetHeight(), -1);
  m_pVBar->NotifyScroll();
}

void CSystemUserListBar::OnScrollPos(const SCROLL_MODEL* pModel, int bVertical) {
  if (pModel == nullptr || m_pBlock == nullptr) return;
  if (!bVertical) {
    // MoveTo takes the centre, hence half the total. With the left edge at 100, position 30 and
    // total 500, the centre is 320 and the block starts at 70, 30 pixels left of the panel. This
    // holds only while dTotal is the block's own width. The header gets the same x so that the
    // captions stay above their columns.
    const double x = GetLeft() - pModel->dPosition + pModel->dTotal / 2;
    m_pBlock->MoveTo(x, m_pBlock->GetY());
    if (m_pHeader != nullptr) {
      m_pHeader->MoveTo(x, m_pHeader->GetY());
      m_pHeader->Invalidate();
    }
  } else {
    // The header stays put here. Top 50, header 20, position 48 and total 480 give a centre of
    // 262, so the block's top is at 22, 48 above its resting place of 70.
    m_pBlock->MoveTo(m_pBlock->GetX(), GetTop() + HeaderHeight() - pModel->dPosition + pModel->dTotal / 2);
  }
  m_pBlock->Invalidate();
}

int CSystemUserListBar::OnEvent(ENGINE_EVENT* pEvent) {
  switch (pEvent->nEvent) {
    case EV_SCROLL_POS:
      OnScrollPos(static_cast<const SCROLL_MODEL*>(pEvent->pParam), static_cast<int>(pEvent->nParam));
      return 1;
    // The Page methods serve the horizontal bar: right raises its position, left lowers it.
    case EV_SCROLL_RIGHT:
      ScrollPageDown();
      return 1;
    case EV_SCROLL_LEFT:
      ScrollPageUp();
      return 1;
    case EV_SCROLL_UP:
      ScrollRowUp();
      return 1;
    case EV_SCROLL_DOWN:
      ScrollRowDown();
      return 1;
    case EV_USER_LIST_REFRESH:
      RefreshUsers();
      return 1;
    case EV_USER_LIST_RESET:
      // Breaks instead of returning 1, so the base class gets this event as well.
      if (m_pBlock != nullptr) m_pBlock->ClearLookCardPermits();
      break;
    default:
      break;
  }
  return CCompositeObject::OnEvent(pEvent);
}
