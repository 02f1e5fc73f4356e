/*
 * Checks the user list panel of a game table: which users get a row, how rows scroll, what the
 * popup menu allows and how a row is painted. The fixture seats three players and two lookers-on
 * in a fake application, and MakeBar builds a bar whose block holds the rows. Tests then change
 * the fake application, send event codes straight to the bar or block, and read back scroll
 * positions, menu items, recorded connection calls or pixels. A list reflects the users present
 * when it was made or last refreshed, so data must be changed before MakeBar or followed by
 * EV_USER_LIST_REFRESH.
 */
#include "engine/controls/BoardObject.h"
#include "framework/panels/BarScrollBar.h"
#include "framework/panels/PopupMenu.h"
#include "framework/panels/PopupMenuList.h"
#include "framework/panels/SystemUserListBar.h"
#include "framework/panels/UserListBlock.h"
#include "tests/engine/controls/RecordingDesktop.h"
#include "tests/framework/panels/PanelKit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Positions for GetItemAt in the popup menu, not command codes: the commands behind these two
// items are sent as 1062 and 1057.
constexpr int MENU_PERMIT = 5;
constexpr int MENU_CALL = 6;

// A 300 x 200 list at (50, 100)-(350, 300): header 20, rows 30, scroll
// bars 12 thick, so 168 pixels of rows show.
class UserListTest : public ::testing::Test, public PanelKit {
 protected:
  UserListTest() {
    AddImage("SystemUserListBar", 200, 20);
    AddImage("UserListBlock", 100, 30, 3);
    AddImage("SystemDivide", 2, 16);
    const char* names[] = {"vtrack", "vthumb", "vpat", "vup", "vdown", "htrack", "hthumb", "hpat", "hleft", "hright"};
    const int sizes[][2] = {{12, 50}, {12, 20}, {8, 8}, {12, 12}, {12, 12},
                            {50, 12}, {20, 12}, {8, 8}, {12, 12}, {12, 12}};
    // Both tables are read with the same index, so their order must match. The names land in the
    // owner's string properties 22 to 31, vertical bar first.
    for (int i = 0; i < 10; ++i) {
      AddImage(names[i], sizes[i][0], sizes[i][1]);
      m_pOwner->SetStringProperty(22 + i, names[i]);
    }
    m_app.SetMe(11, 0, 0);
    m_app.Seat(0, 11, "me");
    m_app.Seat(1, 12, "bob");
    m_app.Seat(3, 14, "cat");
    m_app.Watch(0, 21, 0, "a<b>");
    m_app.Watch(5, 22, 1, "dan");
  }
  // Places the bar by its centre, so the left edge stays at 50 for any width: 300 wide gives
  // centre 200, 500 gives 300. The columns add up to 138 + 60 + 80 + 80 = 358, more than the 288
  // pixels left beside the scroll bar at the default width, which leaves room to scroll sideways.
  CSystemUserListBar* MakeBar(int nWidth = 300) {
    CSystemUserListBar* pBar = Make<CSystemUserListBar>();
    pBar->AddColumn(0, 138, "昵称", 0, 0, 0);
    pBar->AddColumn(1, 60, "积分", 0, 0, 0);
    pBar->AddColumn(2, 80, "银子", 0, 0, 0);
    pBar->AddColumn(5, 80, "旁观", 0, 0, 0);
    pBar->SetSize(nWidth, 200);
    pBar->MoveTo(50 + nWidth / 2.0, 200);
    pBar->Show();
    pBar->CreateList();
    Settle();
    return pBar;
  }
  // Filler rows come back as id 0, so the result shows the padding as well as the users.
  std::vector<int32_t> ListedIds(CUserListBlock* pBlock) {
    std::vector<int32_t> ids;
    for (int i = 0; i < pBlock->GetRowCount(); ++i) ids.push_back(pBlock->GetUserId(i));
    return ids;
  }
  int RowOf(CUserListBlock* pBlock, int32_t nUserId) {
    for (int i = 0; i < pBlock->GetRowCount(); ++i) {
      if (pBlock->GetUserId(i) == nUserId) return i;
    }
    return -1;
  }
  // The user must have a row, or SelectRow is handed -1. The row is selected first because the
  // menu's items and later commands refer to it.
  void OpenMenuOn(CUserListBlock* pBlock, int32_t nUserId) {
    pBlock->SelectRow(RowOf(pBlock, nUserId));
    pBlock->ShowPopup(1, -1, -1);
  }
  // Calls the handler directly with the receiver's own id as the source, so the effect can be
  // checked on the next line without Settle.
  int Send(CEngineObject* p, int nCode) {
    ENGINE_EVENT ev(p->GetId(), nCode, nullptr, 0);
    return p->OnEvent(&ev);
  }
};

// Five users plus three fillers make 8 rows, and 8 x 30 gives the block height of 240. Option 0x8
// drops players 12 and 14 from a seated player's list but keeps the lookers-on; someone looking on
// still sees everybody. Stripes alternate 1, 2, 1, 2 through the fillers too.
TEST_F(UserListTest, RowsArePaddedToTheChairsPlusThreeAndTheHiddenTableShowsASeatedPlayerOnlyHimself) {
  struct CASE {
    const char* pszName;
    DWORD dwOptions;
    int32_t nMe;
    int bLookOn;
    std::vector<int32_t> ids;
  } const cases[] = {
      {"open table", 0, 11, 0, {11, 12, 14, 21, 22, 0, 0, 0}},
      {"hidden table, seated", 0x8, 11, 0, {11, 21, 22, 0, 0, 0, 0, 0}},
      {"hidden table, looking on", 0x8, 21, 1, {11, 12, 14, 21, 22, 0, 0, 0}},
  };
  for (const CASE& c : cases) {
    m_app.SetMe(c.nMe, 0, c.bLookOn);
    m_app.Hall().Room().dwOptions = c.dwOptions;
    CSystemUserListBar* pBar = MakeBar();
    CUserListBlock* pBlock = pBar->GetUserListBlock();
    EXPECT_EQ(ListedIds(pBlock), c.ids) << c.pszName;
    for (int i = 0; i < pBlock->GetRowCount(); ++i) EXPECT_EQ(pBlock->GetRow(i)->nStripe, i % 2 + 1);
    EXPECT_EQ(pBlock->GetHeight(), 240) << c.pszName;
  }
}

TEST_F(UserListTest, ARefillKeepsTheScrollOffset) {
  CSystemUserListBar* pBar = MakeBar();
  CUserListBlock* pBlock = pBar->GetUserListBlock();
  EXPECT_DOUBLE_EQ(pBlock->GetTop(), 120);
  Send(pBar, EV_SCROLL_DOWN);
  Send(pBar, EV_SCROLL_DOWN);
  EXPECT_EQ(pBar->GetVerticalBar()->GetPosition(), 60);
  EXPECT_DOUBLE_EQ(pBlock->GetTop(), 60);
  Send(pBar, EV_SCROLL_DOWN);
  Send(pBar, EV_SCROLL_DOWN);  // 240 - 168: at most 72
  EXPECT_EQ(pBar->GetVerticalBar()->GetPosition(), 72);
  Send(pBar, EV_SCROLL_UP);

  // Four more lookers-on make 9 users and 9 rows, so no filler is left. The furthest offset
  // becomes 270 - 168 = 102, and the 42 reached by 72 - 30 stays valid through the refill.
  for (int i = 10; i < 14; ++i) m_app.Watch(i, 30 + i, 3, "x");
  EXPECT_EQ(Send(pBar, EV_USER_LIST_REFRESH), 1);
  EXPECT_EQ(pBlock->GetRowCount(), 9);
  EXPECT_EQ(pBar->GetVerticalBar()->GetPosition(), 42);
  EXPECT_DOUBLE_EQ(pBlock->GetTop(), 120 - 42);
  // Ten pixels a step sideways, never before the start.
  Send(pBar, EV_SCROLL_RIGHT);
  EXPECT_EQ(pBar->GetHorizontalBar()->GetPosition(), 10);
  EXPECT_DOUBLE_EQ(pBlock->GetLeft(), 40);
  Send(pBar, EV_SCROLL_LEFT);
  Send(pBar, EV_SCROLL_LEFT);
  EXPECT_EQ(pBar->GetHorizontalBar()->GetPosition(), 0);
}

TEST_F(UserListTest, AListThatShrinksBelowTheOffsetScrollsBackToItsEnd) {
  for (int i = 10; i < 20; ++i) m_app.Watch(i, 30 + i, 3, "x");
  CSystemUserListBar* pBar = MakeBar();
  CUserListBlock* pBlock = pBar->GetUserListBlock();
  ASSERT_EQ(pBlock->GetRowCount(), 15);  // 450 pixels, 168 shown
  // Twelve steps ask for 360 pixels, but the offset stops at 450 - 168 = 282.
  for (int i = 0; i < 12; ++i) Send(pBar, EV_SCROLL_DOWN);
  EXPECT_EQ(pBar->GetVerticalBar()->GetPosition(), 282);
  // Clearing the records leaves five users, padded to 8 rows. The old offset of 282 lies past the
  // new limit of 72, so it must be pulled back, or the view would show space below the last row.
  for (int i = 10; i < 20; ++i) *m_app.Looker(i) = USER_RECORD{};
  Send(pBar, EV_USER_LIST_REFRESH);  // 8 rows: 240 pixels
  EXPECT_EQ(pBar->GetVerticalBar()->GetPosition(), 72);
  EXPECT_DOUBLE_EQ(pBlock->GetBottom(), 120 + 168);
}

TEST_F(UserListTest, TheWheelOverTheListScrollsByOneRow) {
  CSystemUserListBar* pBar = MakeBar();
  Click(100, 150);  // the wheel goes to the object with the key focus
  // One notch is 120 units, and a negative value scrolls down; it moves the list by a single 30
  // pixel row.
  m_pInput->OnMouseWheel(100, 150, -120, 0);
  Settle();
  EXPECT_EQ(pBar->GetVerticalBar()->GetPosition(), 30);
  m_pInput->OnMouseWheel(100, 150, 120, 0);
  Settle();
  EXPECT_EQ(pBar->GetVerticalBar()->GetPosition(), 0);
}

TEST_F(UserListTest, ABarWiderThanItsColumnsWidensTheHeaderLessTheCorner) {
  // The corner is the 12 pixels taken by the vertical scroll bar: 500 - 12 = 488, wider than the
  // 358 of the columns, so header and rows stretch to it.
  CSystemUserListBar* pBar = MakeBar(500);
  EXPECT_EQ(pBar->GetTotalWidth(), 488);
  EXPECT_EQ(pBar->GetHeader()->GetBoardWidth(), 488);
  EXPECT_DOUBLE_EQ(pBar->GetUserListBlock()->GetWidth(), 488);
  EXPECT_DOUBLE_EQ(pBar->GetHeader()->GetLeft(), 50);
}

TEST_F(UserListTest, WithoutTheHeaderImageNothingIsMade) {
  // Must be erased before MakeBar, because CreateList runs in there. The bar then has no block,
  // yet refresh and scroll events must still be survived.
  m_pPaint->m_images.erase("SystemUserListBar");
  CSystemUserListBar* pBar = MakeBar();
  EXPECT_EQ(pBar->GetUserListBlock(), nullptr);
  EXPECT_EQ(Send(pBar, EV_USER_LIST_REFRESH), 1);
  Send(pBar, EV_SCROLL_DOWN);
}

TEST_F(UserListTest, MenuItemsAreEnabledByWhoTheRowIsAndWhoIAm) {
  m_app.SetPlaying();
  struct CASE {
    int32_t nRow;
    int bLookOn;  // me: 11 seated, or 21 looking on
    bool bCall;
    bool bPermit;
  } const cases[] = {
      {11, 0, false, false},  // myself
      {12, 0, true, false},   // another player
      {21, 0, true, true},    // a looker-on watching me
      {22, 0, true, false},   // a looker-on watching someone else
      {12, 1, false, false},  // a looker-on calls no one
  };
  for (const CASE& c : cases) {
    // User 21 looks on from chair 0, so changing sides keeps the chair and alters the id and the
    // flag. The bar is made afterwards so that its list belongs to the new identity.
    m_app.SetMe(c.bLookOn ? 21 : 11, 0, c.bLookOn);
    CUserListBlock* pBlock = MakeBar()->GetUserListBlock();
    OpenMenuOn(pBlock, c.nRow);
    CPopupMenu* pMenu = pBlock->GetPopupMenu();
    EXPECT_TRUE(pMenu->IsShown());
    EXPECT_EQ(pMenu->GetItemAt(MENU_CALL)->IsInputEnabled() != 0, c.bCall) << c.nRow << " " << c.bLookOn;
    EXPECT_EQ(pMenu->GetItemAt(MENU_PERMIT)->IsInputEnabled() != 0, c.bPermit) << c.nRow << " " << c.bLookOn;
    EXPECT_EQ(pMenu->GetItemAt(0)->GetText(), pBlock->GetName(RowOf(pBlock, c.nRow)));
    Send(pBlock, 1055);
  }
  m_app.ClearPlaying();
  CUserListBlock* pBlock = MakeBar()->GetUserListBlock();
  OpenMenuOn(pBlock, 21);
  EXPECT_FALSE(pBlock->GetPopupMenu()->GetItemAt(MENU_PERMIT)->IsInputEnabled());
}

TEST_F(UserListTest, PermitsToggleAllowThenForbidAndARefusalChangesNothing) {
  m_app.SetPlaying();
  CUserListBlock* pBlock = MakeBar()->GetUserListBlock();
  OpenMenuOn(pBlock, 21);
  // The command toggles: the first request sends 1 and the second 0. The menu is opened again in
  // between, and its text by then offers to forbid.
  Send(pBlock, 1062);
  EXPECT_TRUE(pBlock->IsLookCardPermitted(21));
  OpenMenuOn(pBlock, 21);
  EXPECT_EQ(pBlock->GetPopupMenu()->GetItemAt(MENU_PERMIT)->GetText(), "禁止旁观看牌");
  Send(pBlock, 1062);
  EXPECT_FALSE(pBlock->IsLookCardPermitted(21));
  EXPECT_EQ(m_app.m_connection.m_calls, (std::vector<std::string>{"permit 21 1", "permit 21 0"}));
  ASSERT_EQ(m_pSubSystem->m_notices.size(), 2u);
  // The peer's name is escaped so that it sets no style.
  EXPECT_EQ(m_pSubSystem->m_notices[0], " <c=2906200>me允许a#<b#>看牌 \r\n");
  EXPECT_EQ(m_pSubSystem->m_notices[1], " <c=2906200>me禁止a#<b#>看牌 \r\n");

  // A refused request is still recorded by the connection, but neither the permit nor the notices
  // may change.
  m_app.m_connection.m_bAnswer = FALSE;
  OpenMenuOn(pBlock, 21);
  Send(pBlock, 1062);
  EXPECT_FALSE(pBlock->IsLookCardPermitted(21));
  EXPECT_EQ(m_pSubSystem->m_notices.size(), 2u);
  // A seated player cannot be given a permit.
  OpenMenuOn(pBlock, 12);
  Send(pBlock, 1062);
  // Two accepted requests and the refused one make three; the command on seated player 12 did not
  // reach the connection.
  EXPECT_EQ(m_app.m_connection.m_calls.size(), 3u);

  m_app.m_connection.m_bAnswer = TRUE;
  OpenMenuOn(pBlock, 21);
  Send(pBlock, 1062);
  EXPECT_TRUE(pBlock->IsLookCardPermitted(21));
  pBlock->RemoveLookCardPermit(*m_app.Looker(0));
  EXPECT_FALSE(pBlock->IsLookCardPermitted(21));
}

TEST_F(UserListTest, ClicksOpenDetailsAndTheMenuButFillerRowsIgnoreTheMouse) {
  CSystemUserListBar* pBar = MakeBar();
  CUserListBlock* pBlock = pBar->GetUserListBlock();
  const int x = 100;
  // Screen y of the middle of a row while the list is unscrolled: row 1 gives 120 + 30 + 15 = 165.
  auto rowY = [](int nRow) { return 120 + 30 * nRow + 15; };
  Click(x, rowY(6));  // a filler row
  MoveMouse(x, rowY(7));
  EXPECT_TRUE(m_pFrame->m_details.empty());
  EXPECT_EQ(pBlock->GetPopupRow(), -1);
  EXPECT_EQ(pBlock->GetHoverRow(), -1);

  MoveMouse(x, rowY(1));
  EXPECT_EQ(pBlock->GetHoverRow(), 1);
  EXPECT_EQ(pBlock->GetRow(1)->bHover, 1);
  Click(x, rowY(1));
  ASSERT_EQ(m_pFrame->m_details.size(), 1u);
  EXPECT_EQ(m_pFrame->m_details[0], (std::pair<int32_t, int>{12, 1}));
  EXPECT_EQ(pBlock->GetPopupRow(), 1);
  EXPECT_FALSE(m_pSound->m_played.empty());

  // A refill forgets the row: the menu's commands then do nothing.
  Send(pBar, EV_USER_LIST_REFRESH);
  Send(pBlock, 1056);
  Send(pBlock, 1057);
  EXPECT_EQ(m_pFrame->m_details.size(), 1u);
  EXPECT_TRUE(m_app.m_connection.m_calls.empty());
}

TEST_F(UserListTest, CallingAPlayerSendsTheRequestAndShowsMyOwnCallLine) {
  CUserListBlock* pBlock = MakeBar()->GetUserListBlock();
  OpenMenuOn(pBlock, 12);
  Send(pBlock, 1057);
  EXPECT_FALSE(pBlock->GetPopupMenu()->IsShown());
  EXPECT_EQ(m_app.m_connection.m_calls, std::vector<std::string>{"call 12"});
  ASSERT_EQ(m_app.m_notify.m_pushes.size(), 1u);
  EXPECT_EQ(m_app.m_notify.m_pushes[0].first, 201200);
  // The pushed line carries my id 11 first and the called player's id 12 in the fifth place, so
  // caller and called must not be swapped.
  EXPECT_EQ(m_app.m_notify.m_pushes[0].second, (std::vector<int32_t>{11, 0, 3, 0, 12, 1, 0, 0, 0, 0}));

  // Not in a room that hides the table.
  m_app.Hall().Room().dwOptions = 0x8;
  OpenMenuOn(pBlock, 12);
  Send(pBlock, 1057);
  EXPECT_EQ(m_app.m_connection.m_calls.size(), 1u);
}

TEST_F(UserListTest, RowsPaintPicturesByKindAndTheWatchedPlayerOnlyForLookersOn) {
  AddImage("bit_LookOn", 20, 18, 1, 0xFF);
  AddImage("Character7Type1", 16, 16, 1, 0xFF);
  // The number selects the picture by name, here Character7Type1, so it must be set before the row
  // is painted.
  m_app.Player(1)->nWire32 = 7;  // bob's character
  CUserListBlock* pBlock = MakeBar()->GetUserListBlock();
  CBoardObject* pBoard = pBlock->GetBoard();
  const int bob = RowOf(pBlock, 12) * 30;
  const int looker = RowOf(pBlock, 21) * 30;
  // Tests the low byte alone, with some slack below 0xFF. The 16 x 16 character must fill its 32 x
  // 30 area, while the 20 x 18 mark keeps its size and leaves the cell's edges clear.
  auto white = [&](int x, int y) { return (pBoard->GetPixel(x, y) & 0xFF) > 0xF0; };
  EXPECT_TRUE(white(3, bob + 3));  // the character, stretched to 32 x 30
  EXPECT_TRUE(white(32, bob + 29));
  EXPECT_FALSE(white(3, looker + 3));  // the mark, centred in its cell
  EXPECT_TRUE(white(8, looker + 10));
  EXPECT_TRUE(white(26, looker + 26));
  EXPECT_FALSE(white(27, looker + 27));

  // The watched player's column (x 278 to 358) holds text on a looker-on's
  // row only.
  auto inked = [&](int nTop) {
    for (int y = nTop; y < nTop + 30; ++y) {
      for (int x = 278; x < 358; ++x) {
        if (pBoard->GetPixel(x, y) != 0x808080u) return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(inked(looker));
  EXPECT_FALSE(inked(bob));
  EXPECT_FALSE(inked(7 * 30));  // a filler row shows its stripe only

  // The board keeps the font of the last drawing, so a row is redrawn on its own right before the
  // weight is read.
  pBlock->DrawRow(RowOf(pBlock, 11));
  EXPECT_EQ(pBoard->GetFontBlock().nWeight, 700);  // my own row
  pBlock->DrawRow(RowOf(pBlock, 12));
  EXPECT_EQ(pBoard->GetFontBlock().nWeight, 400);
}

TEST_F(UserListTest, CopyPutsTheRowsNameOnTheClipboardAndClosesTheMenu) {
  RecordingDesktop desktop;
  CUserListBlock* pBlock = MakeBar()->GetUserListBlock();
  OpenMenuOn(pBlock, 12);
  Send(pBlock, 1054);
  EXPECT_EQ(desktop.m_clipboard, "bob");
  EXPECT_FALSE(pBlock->GetPopupMenu()->IsShown());

  desktop.m_bClipboardOpens = false;  // nothing copied, the menu closes all the same
  OpenMenuOn(pBlock, 14);
  Send(pBlock, 1054);
  EXPECT_EQ(desktop.m_nCopies, 1);
  EXPECT_FALSE(pBlock->GetPopupMenu()->IsShown());
}

// A peer's name draws as it stands, and only its own 32 bytes of it.
TEST_F(UserListTest, APeersNameCannotStyleItsRowNorRunOnIntoTheNextField) {
  // Builds a new bar on every call so that the current name is painted, then collects 300 x 30
  // pixels of bob's row for comparison.
  const auto rowPixels = [&] {
    CUserListBlock* pBlock = MakeBar()->GetUserListBlock();
    const int nTop = RowOf(pBlock, 12) * 30;
    std::vector<COLORREF> pixels;
    for (int y = nTop; y < nTop + 30; ++y) {
      for (int x = 0; x < 300; ++x) pixels.push_back(pBlock->GetBoard()->GetPixel(x, y));
    }
    return pixels;
  };
  // Colour 255 is pure red in a COLORREF, so an obeyed tag would paint the name red. The copy
  // includes the terminator.
  const char kStyled[] = "<c=255>WWWW";
  std::memcpy(m_app.Player(1)->szUserName, kStyled, sizeof kStyled);
  int nRed = 0;
  // Counts clearly red pixels: the red byte above 150 with green and blue below 90, which allows
  // for blended glyph edges.
  for (const COLORREF c : rowPixels()) nRed += (c & 0xff) > 150 && ((c >> 8) & 0xff) < 90 && ((c >> 16) & 0xff) < 90;
  EXPECT_EQ(nRed, 0);

  USER_RECORD& bob = *m_app.Player(1);
  // Fills the name to its last byte with no terminator, and the second name with wide letters that
  // would show if drawing ran on.
  std::memset(bob.szUserName, 'a', sizeof bob.szUserName);
  std::memset(bob.szSecondName, 'W', sizeof bob.szSecondName);
  const std::vector<COLORREF> unterminated = rowPixels();
  CUserListBlock* pBlock = MakeBar()->GetUserListBlock();
  EXPECT_EQ(pBlock->GetName(RowOf(pBlock, 12)), std::string(32, 'a'));
  std::memset(bob.szSecondName, 0, sizeof bob.szSecondName);
  // Painting again with the second name zeroed must give the same pixels; a difference would mean
  // that its bytes had reached the row.
  EXPECT_EQ(unterminated, rowPixels());
}

}  // namespace
