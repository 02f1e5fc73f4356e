#include "framework/panels/AdvertBar.h"

#include "engine/controls/BoardObject.h"
#include "engine/controls/ButtonObject.h"
#include "framework/app/AppUtil.h"
#include "framework/panels/BarScrollBar.h"
#include "tests/framework/panels/PanelKit.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The grid's measures, used to work out expected sizes and cell positions. COLUMN also goes into
// the owner's properties, while 22 and 26 are written out again there, so a change to HEADER or
// ROW has to be made in both places.
constexpr int COLUMN = 70;
constexpr int NAME = 110;
constexpr int HEADER = 22;
constexpr int ROW = 26;

class AdvertBarTest : public ::testing::Test, public PanelKit {
 protected:
  AdvertBarTest() {
    AddImage("btnAdvertTab", 60, 20, 3);
    AddImage("btnScoreTab", 60, 20, 3);
    AddImage("bitHistoryTitle", 50, 22);
    AddImage("jf_line", 2, 16);
    const char* names[] = {"htrack", "hthumb", "hpat", "hleft", "hright"};
    const int sizes[][2] = {{50, 12}, {20, 12}, {8, 8}, {12, 12}, {12, 12}};
    for (int i = 0; i < 5; ++i) {
      AddImage(names[i], sizes[i][0], sizes[i][1]);
      // The five names go into consecutive string properties, 27 to 31, so the order of the array
      // matters.
      m_pOwner->SetStringProperty(27 + i, names[i]);
    }
    const int props[][2] = {{50007, 28}, {50008, 22}, {50009, 26}, {50010, COLUMN}, {50011, 12}};
    for (const auto& p : props) m_pOwner->SetIntProperty(p[0], p[1]);
    m_app.SetMe(11, 0, 0);
    m_app.Seat(0, 11, "me");
    // Chairs 1, 3 and 4 stay empty, so bob in chair 2 appears in the grid's second row.
    m_app.Seat(2, 13, "bob");
  }
  CAdvertBar* MakeBar(int nWidth) {
    auto* pBar = Make<CAdvertBar>();
    pBar->SetSize(nWidth, 240);
    // The position is the bar's centre. Adding half the width keeps the left edge at 100 for every
    // width, and a height of 240 around y = 200 puts the top at 80; the page test relies on both.
    pBar->MoveTo(100 + nWidth / 2.0, 200);
    pBar->Show();
    pBar->Layout();
    Settle();
    return pBar;
  }
  void AddHands(int nHands) {
    for (int i = 0; i < nHands; ++i) {
      // The count and the total carry on over several calls in one test. After three hands chair 0
      // has 1 + 2 + 3 = 6 and chair 2 has -6.
      const int32_t nHand = ++m_nHands;  // chair 0 wins the hand's number, chair 2 loses it
      const int32_t changes[8] = {nHand, 0, -nHand, 0, 0, 0, 0, 0};
      m_app.AddScoreHistory(changes);
      m_nTotal += nHand;
    }
  }
  void Send(CAdvertBar* pBar, int nCode) {
    // The event carries the bar's own id and is handled before Send returns, so results can be
    // checked at once.
    ENGINE_EVENT ev(pBar->GetId(), nCode, nullptr, 0);
    pBar->OnEvent(&ev);
  }

  // The grid's pixels over x0 <= x < x1, y0 <= y < y1.
  static std::vector<COLORREF> Pixels(CBoardObject* pBoard, int x0, int y0, int x1, int y1) {
    std::vector<COLORREF> pixels;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) pixels.push_back(pBoard->GetPixel(x, y));
    }
    return pixels;
  }
  // Whether a grid cell shows exactly pszText: its pixels against the text
  // drawn alone on the cell's background. Column -1 is the names, 0 the
  // totals, 1 on the hands; row -1 is the captions.
  bool CellShows(CAdvertBar* pBar, int nColumn, int nRow, const char* pszText) {
    // Font, colours and text offsets here have to match the way the bar draws its grid; if either
    // side changes alone, the comparison fails even for the right text.
    CBoardObject* pGrid = pBar->GetScoreBoard();
    const int w = pGrid->GetBoardWidth();
    auto* pRef = dynamic_cast<CBoardObject*>(m_pOwner->CreateBoard(w, pGrid->GetBoardHeight(), 0xFF00FF));
    // Row 1 starts at 22 + 26 = 48, and column 1 at 110 + 70 = 180.
    const int y0 = nRow < 0 ? 0 : HEADER + nRow * ROW;
    const int x0 = nColumn < 0 ? 0 : NAME + nColumn * COLUMN;
    pRef->SetBackColor(pGrid->GetPixel(x0 + 4, y0 + 2));  // a corner no text reaches
    pRef->Clear();
    pRef->SetFont(12, 400, "宋体");
    pRef->SetTextColor(nRow < 0 ? m_app.GetAdvHeaderColor() : m_app.GetAdvTextColor(), 1.0);
    const int x1 = nColumn < 0 ? NAME : x0 + COLUMN;
    // Captions are centred at y = 12, one pixel above half a row. Cells are centred in their row:
    // 48 + 13 = 61 for row 1.
    const int cy = nRow < 0 ? ROW / 2 - 1 : y0 + ROW / 2;
    if (nColumn < 0) {
      // Names are drawn from a fixed left edge, while every other cell is centred.
      pRef->DrawText(9, y0 + 7, pszText);
    } else {
      pRef->DrawTextCentered(x0 + COLUMN / 2, cy, pszText);
    }
    // Inside the grid lines, which blend into their neighbours.
    const int y1 = (nRow < 0 ? HEADER : y0 + ROW) - 2;
    // For column 1, row 0 this compares x from 184 to 246 and y from 24 to 45. Differences outside
    // that area go unnoticed.
    return Pixels(pGrid, x0 + 4, y0 + 2, x1 - 3, y1) == Pixels(pRef, x0 + 4, y0 + 2, x1 - 3, y1);
  }

  TempFolder m_folder;
  int32_t m_nHands = 0;
  int32_t m_nTotal = 0;  // chair 0's running total
};

TEST_F(AdvertBarTest, GridHasTwoColumnsBeforeAnyHandAndAtMostThirtyOneAfter) {
  // The columns after the names are the totals and one per hand, with at least one hand column
  // even when empty and at most 30: 5 hands give 6 columns, 45 give 31.
  const struct {
    int nHands;
    int nWidth;
  } CASES[] = {{0, NAME + 2 * COLUMN}, {1, NAME + 2 * COLUMN}, {5, NAME + 6 * COLUMN}, {30, NAME + 31 * COLUMN},
               {31, NAME + 31 * COLUMN}, {45, NAME + 31 * COLUMN}};
  int nAdded = 0;
  CAdvertBar* pBar = MakeBar(200);
  for (const auto& c : CASES) {
    // All cases share one bar and one history, so just the difference is added and the hand counts
    // must never decrease.
    AddHands(c.nHands - nAdded);
    nAdded = c.nHands;
    Send(pBar, EV_REFRESH_SCORES);
    EXPECT_EQ(pBar->GetScoreBoard()->GetBoardWidth(), c.nWidth) << c.nHands;
    EXPECT_EQ(pBar->GetScoreBoard()->GetBoardHeight(), 5 * 26 + 22) << c.nHands;  // a row per chair
  }
  // The totals keep every hand, also those no longer shown.
  EXPECT_EQ(m_app.GetScoreTotal(0), m_nTotal);
  EXPECT_EQ(m_app.GetScoreTotal(2), -m_nTotal);
}

TEST_F(AdvertBarTest, ABarWiderThanTheGridMakesTheBoardAsWideAndNeverScrolls) {
  CAdvertBar* pBar = MakeBar(400);
  // Without hands the grid needs 110 + 2 * 70 = 250 pixels, less than the bar's 400, so there is
  // nothing to scroll.
  EXPECT_EQ(pBar->GetScoreBoard()->GetBoardWidth(), 400);
  Send(pBar, EV_SCROLL_RIGHT);
  EXPECT_EQ(pBar->GetScrollPosition(), 0);
}

TEST_F(AdvertBarTest, ScrollingSnapsNearTheStartAndStopsAtTheEnd) {
  AddHands(40);
  CAdvertBar* pBar = MakeBar(300);
  // The full grid is 110 + 31 * 70 = 2280 pixels wide, so a bar of 300 can scroll by 1980.
  const int nMax = NAME + 31 * COLUMN - 300;
  EXPECT_EQ(pBar->GetScrollPosition(), 0);
  // Steps are 70 wide except near the start: moving right from 0 lands on 100 rather than 70, and
  // moving left from 100 lands on 0 rather than 30.
  const struct {
    int nEvent;
    int nPosition;
  } STEPS[] = {{EV_SCROLL_RIGHT, 100}, {EV_SCROLL_RIGHT, 170}, {EV_SCROLL_LEFT, 100},
               {EV_SCROLL_LEFT, 0},    {EV_SCROLL_LEFT, 0},    {EV_SCROLL_RIGHT, 100}};
  for (const auto& s : STEPS) {
    Send(pBar, s.nEvent);
    EXPECT_EQ(pBar->GetScrollPosition(), s.nPosition);
  }
  // The position is 100 here, and 40 steps of 70 would reach 2900, well past the end.
  for (int i = 0; i < 40; ++i) Send(pBar, EV_SCROLL_RIGHT);
  EXPECT_EQ(pBar->GetScrollPosition(), nMax);
  // Scrolling moves the whole board to the left under the bar.
  EXPECT_EQ(pBar->GetScoreBoard()->GetLeft(), pBar->GetLeft() - nMax);
  // New scores show the grid's start again.
  Send(pBar, EV_REFRESH_SCORES);
  EXPECT_EQ(pBar->GetScrollPosition(), 0);
}

TEST_F(AdvertBarTest, ScoresShowFirstAndReturnToTheAdvertAfterTheDelayAFewTimes) {
  m_folder.Write("panels.ini", "[GAMESET]\r\nAdvertACSencond=2\r\nAdvertACMaxCount=2\r\n");
  CAdvertBar* pBar = MakeBar(300);
  EXPECT_EQ(pBar->GetCurrentTab(), 1);
  EXPECT_TRUE(pBar->GetScoreTab()->IsLocked());
  EXPECT_TRUE(pBar->GetScoreBoard()->IsShown());
  // A limit of 2 leaves 1 here, because showing the scores at the start already counts. The count
  // drops when the scores appear, not when the advert comes back.
  EXPECT_EQ(pBar->GetAutoReturnsLeft(), 1);
  for (int i = 0; i < 10; ++i) Tick(100);
  EXPECT_EQ(pBar->GetCurrentTab(), 1);  // not yet: 2 s
  // The ticks now add up to 2.2 s, just past the delay.
  for (int i = 0; i < 12; ++i) Tick(100);
  EXPECT_EQ(pBar->GetCurrentTab(), 0);
  EXPECT_TRUE(pBar->GetAdvertTab()->IsLocked());
  EXPECT_FALSE(pBar->GetScoreBoard()->IsShown());
  EXPECT_TRUE(pBar->IsAdvertTabActive());
  // Pointing at the score tab shows the scores and uses the last return.
  Send(pBar, EV_SCORE_TAB);
  EXPECT_EQ(pBar->GetAutoReturnsLeft(), 0);
  // A count of 0 still lets this return happen, since it was paid for when the tab was switched.
  for (int i = 0; i < 25; ++i) Tick(100);
  EXPECT_EQ(pBar->GetCurrentTab(), 0);
  Send(pBar, EV_SCORE_TAB);
  // 5 s is far beyond the 2 s delay, so the scores stay because the count has run out and not for
  // lack of time.
  for (int i = 0; i < 50; ++i) Tick(100);
  EXPECT_EQ(pBar->GetCurrentTab(), 1);  // no returns left
}

TEST_F(AdvertBarTest, NoAutomaticReturnWithMaxCountZeroOrAfterAClickOnTheScores) {
  m_folder.Write("panels.ini", "[GAMESET]\r\nAdvertACSencond=1\r\nAdvertACMaxCount=0\r\n");
  CAdvertBar* pBar = MakeBar(300);
  // 3 s passes the 1 s delay several times over, so the zero limit alone holds the scores.
  for (int i = 0; i < 30; ++i) Tick(100);
  EXPECT_EQ(pBar->GetCurrentTab(), 1);

  m_folder.Write("panels.ini", "[GAMESET]\r\nAdvertACSencond=1\r\n");
  CAdvertBar* pOther = MakeBar(300);
  // With no AdvertACMaxCount in the file, 2 returns are left once the bar is made.
  EXPECT_EQ(pOther->GetAutoReturnsLeft(), 2);
  Send(pOther, EV_SCORE_BOARD_DOWN);
  EXPECT_EQ(pOther->GetAutoReturnsLeft(), 0);
}

TEST_F(AdvertBarTest, KeepingThePointerOnTheBarPutsTheReturnOff) {
  m_folder.Write("panels.ini", "[GAMESET]\r\nAdvertACSencond=1\r\n");
  CAdvertBar* pBar = MakeBar(300);
  // The bar's centre is certainly inside it. The pointer stays there for 2.5 s, more than twice
  // the delay.
  MoveMouse(static_cast<int>(pBar->GetX()), static_cast<int>(pBar->GetY()));
  for (int i = 0; i < 25; ++i) Tick(100);
  EXPECT_EQ(pBar->GetCurrentTab(), 1);
  EXPECT_EQ(pBar->GetAutoReturnsLeft(), 2);  // a delay is no return
  // (5,5) is outside the bar, whose corner is at (100,80), so the delay can now run out.
  MoveMouse(5, 5);
  for (int i = 0; i < 12; ++i) Tick(100);
  EXPECT_EQ(pBar->GetCurrentTab(), 0);
}

TEST_F(AdvertBarTest, InARoomThatHidesTheTableASeatedPlayerGetsTheAdvertTabAlone) {
  m_app.Hall().Room().dwOptions |= ROOM_OPTION_HIDE_TABLE_NO;
  CAdvertBar* pBar = MakeBar(300);
  EXPECT_NE(pBar->GetAdvertTab(), nullptr);
  // The score tab and its board are never created in this case, so callers have to expect null
  // from both getters.
  EXPECT_EQ(pBar->GetScoreTab(), nullptr);
  EXPECT_EQ(pBar->GetScoreBoard(), nullptr);
  Send(pBar, EV_ADVERT_TAB);
  EXPECT_FALSE(pBar->IsAdvertTabActive());  // nothing to switch, no page
  m_app.SetMe(11, 0, 1);                    // looking on: both tabs
  // The tabs are chosen when a bar is made, hence a new bar after the change of role.
  EXPECT_NE(MakeBar(300)->GetScoreTab(), nullptr);
}

TEST_F(AdvertBarTest, TabsSitSideBySideOnTheTitleRow) {
  CAdvertBar* pBar = MakeBar(300);
  EXPECT_EQ(pBar->GetAdvertTab()->GetLeft(), pBar->GetLeft());
  // The first tab is 60 pixels wide, with a gap of 1 after it.
  EXPECT_EQ(pBar->GetScoreTab()->GetLeft(), pBar->GetLeft() + 61);
  // Header 22 + 5 rows of 26 = 152, even: the tabs' bottoms meet the title row's.
  EXPECT_EQ(pBar->GetAdvertTab()->GetBottom(), pBar->GetTop() + 28);
  EXPECT_EQ(pBar->GetScoreBoard()->GetTop(), pBar->GetTop() + 28);
}

TEST_F(AdvertBarTest, TheNewestHandIsOnTheLeftAndOnlyTheLatestThirtyShow) {
  CAdvertBar* pBar = MakeBar(300);
  const struct {
    int nHands;
    int nColumn;
    const char* pszCaption;
    const char* pszMine;
    const char* pszBobs;
  } CASES[] = {{3, 1, "第3局", "3", "-3"},     {3, 3, "第1局", "1", "-1"},   {31, 1, "第31局", "31", "-31"},
               {31, 2, "第30局", "30", "-30"}, {31, 30, "第2局", "2", "-2"}, {45, 1, "第45局", "45", "-45"},
               {45, 30, "第16局", "16", "-16"}};
  int nAdded = 0;
  // Column n shows hand N - n + 1 of N: with 45 hands, column 30 shows hand 16. Cases with the
  // same number of hands add none.
  for (const auto& c : CASES) {
    AddHands(c.nHands - nAdded);
    nAdded = c.nHands;
    Send(pBar, EV_REFRESH_SCORES);
    EXPECT_TRUE(CellShows(pBar, c.nColumn, -1, c.pszCaption)) << c.pszCaption;
    EXPECT_TRUE(CellShows(pBar, c.nColumn, 0, c.pszMine)) << c.pszCaption;
    EXPECT_TRUE(CellShows(pBar, c.nColumn, 1, c.pszBobs)) << c.pszCaption;
    // The total counts the hands that have dropped out of view too: after 45 hands it is 45 * 46 /
    // 2 = 1035.
    EXPECT_TRUE(CellShows(pBar, 0, 0, std::to_string(m_nTotal).c_str())) << c.pszCaption;
  }
}

TEST_F(AdvertBarTest, RowsListTheOccupiedChairsInOrderWithZeroTotalsBeforeAnyHand) {
  m_app.Seat(4, 15, "cat");
  CAdvertBar* pBar = MakeBar(300);
  // Chairs 0, 2 and 4 are taken, so the row number is the place among the seated players, not the
  // chair number.
  const char* rows[] = {"me", "bob", "cat"};
  for (int r = 0; r < 3; ++r) {
    EXPECT_TRUE(CellShows(pBar, -1, r, rows[r])) << r;
    EXPECT_TRUE(CellShows(pBar, 0, r, "0")) << r;
  }
  EXPECT_TRUE(CellShows(pBar, -1, 3, ""));  // the empty chairs give no rows
  EXPECT_TRUE(CellShows(pBar, 0, 3, ""));
  EXPECT_TRUE(CellShows(pBar, 0, -1, "总积分"));
  EXPECT_TRUE(CellShows(pBar, 1, -1, ""));  // no hand yet: an empty column
  EXPECT_TRUE(CellShows(pBar, 1, 0, ""));
}

TEST_F(AdvertBarTest, ASilverRoomTotalsSilver) {
  AddImage("btnDepositTab", 60, 20, 3);
  m_app.Hall().Room().dwType = ROOM_TYPE_SILVER;
  CAdvertBar* pBar = MakeBar(300);
  EXPECT_TRUE(CellShows(pBar, 0, -1, "总银子"));
  // The same cell must not match the other caption, which also shows that CellShows can tell the
  // two texts apart.
  EXPECT_FALSE(CellShows(pBar, 0, -1, "总积分"));
}

// A peer's name draws as it stands, and only its own 32 bytes of it.
TEST_F(AdvertBarTest, APeersNameCannotStyleTheGridNorRunOnIntoTheNextField) {
  const char kStyled[] = "<c=255>WWWW";
  std::memcpy(m_app.Player(2)->szUserName, kStyled, sizeof kStyled);
  CAdvertBar* pBar = MakeBar(600);
  // The reference text is escaped so that the tag is drawn as plain characters there as well.
  EXPECT_TRUE(CellShows(pBar, -1, 1, EscapeStyleTags(kStyled).c_str()));

  USER_RECORD& bob = *m_app.Player(2);
  // Fills the name to its last byte without a terminator and puts a wide letter in the second
  // name, so reading past the end would be visible.
  std::memset(bob.szUserName, 'a', sizeof bob.szUserName);
  std::memset(bob.szSecondName, 'W', sizeof bob.szSecondName);
  Send(pBar, EV_REFRESH_SCORES);
  CBoardObject* pGrid = pBar->GetScoreBoard();
  // Takes bob's whole row, y from 49 to 73, over the full 600 pixels of the board. The pixels are
  // copied, so the redraw below cannot change them.
  const std::vector<COLORREF> unterminated = Pixels(pGrid, 0, HEADER + ROW + 1, 600, HEADER + 2 * ROW);
  std::memset(bob.szSecondName, 0, sizeof bob.szSecondName);
  Send(pBar, EV_REFRESH_SCORES);
  // Clearing the second name must not change the picture; if it did, the drawing would have read
  // beyond the first field.
  EXPECT_EQ(unterminated, Pixels(pGrid, 0, HEADER + ROW + 1, 600, HEADER + 2 * ROW));
}

class CAddressBar : public CAdvertBar {
 public:
  // Records the address instead of opening it, so the choice of page can be tested without a
  // browser.
  void NavigateTo(const char* pszAddress) override { m_addresses.push_back(pszAddress); }
  std::vector<std::string> m_addresses;
};

TEST_F(AdvertBarTest, TheAdvertIsTheRoomsPageOrItsSettingAndTheShopInLocalMode) {
  const char kHost[] = "ad.example";
  // sizeof includes the terminator, so the host ends properly in its field.
  std::memcpy(m_app.Hall().Room().szAdvertHost, kHost, sizeof kHost);
  const struct {
    BOOL bLocal;
    const char* pszIni;
    const char* pszAddress;  // null: the room's page
  } CASES[] = {{FALSE, "", nullptr},
               {FALSE, "[ADVERT]\r\nWWW3= http://other.example/a.htm \r\n", "http://other.example/a.htm"},
               {TRUE, "", ADVERT_SHOP_ADDRESS}};
  for (const auto& c : CASES) {
    m_app.SetLocalMode(c.bLocal);
    m_folder.Write("panels.ini", c.pszIni);
    // A new bar for each case starts with an empty list, so the comparison also fails if a bar
    // navigates twice.
    auto* pBar = Make<CAddressBar>();
    pBar->NavigateAdvert();
    // Used when the case names no address: the room's host and the game's id make up the path. An
    // address in the ini replaces it without the spaces around it.
    const std::string strPage = "http://ad.example/advert/window/" + std::to_string(m_app.GetGameId()) + "/jq.htm";
    EXPECT_EQ(pBar->m_addresses, std::vector<std::string>{c.pszAddress != nullptr ? c.pszAddress : strPage})
        << c.pszIni;
  }
}

// A page view that keeps the rectangle it was last given.
RECT g_rcView{};
class CPlacedView final : public CWebView {
 public:
  void SetSink(CWebViewSink*) override {}
  void Navigate(const std::string&) override {}
  void LoadHtml(const std::string&, const std::string&) override {}
  void Reload() override {}
  void Show(BOOL) override {}
  // The bar owns the view made by the factory, so the rectangle goes into a global that the test
  // can read.
  void Move(const RECT& rc) override { g_rcView = rc; }
  void ClickLinksByText(const std::string&) override {}
  std::string GetAddress() const override { return {}; }
};

// The page covers the grid's rows and its scroll bar under the title row:
// 22 + 26 per chair (at least four) + 12.
TEST_F(AdvertBarTest, ThePageCoversTheGridAndItsScrollBar) {
  CAdvertBar* pBar = MakeBar(300);
  // The factory has to be in place before CreateControl, so that the control gets this view and
  // not a real browser.
  pBar->SetBrowserFactory([](HWND) -> std::unique_ptr<CWebView> { return std::make_unique<CPlacedView>(); });
  ASSERT_TRUE(pBar->Browser().CreateControl("AdvertBar", WS_CLIPCHILDREN, RECT{0, 0, 10, 10}, nullptr, 0));
  pBar->ShowAdvertTab();
  const struct {
    int nChairs;
    LONG nBottom;
  } CASES[] = {{5, 108 + 22 + 5 * 26 + 12}, {3, 108 + 22 + 4 * 26 + 12}, {8, 108 + 22 + 8 * 26 + 12}};
  for (const auto& c : CASES) {
    m_app.m_nChairs = c.nChairs;
    // The new chair count reaches the page's rectangle through another layout. Three chairs are
    // measured as four: 108 + 22 + 104 + 12 = 246.
    pBar->Layout();
    EXPECT_EQ(g_rcView.left, 100);
    EXPECT_EQ(g_rcView.top, 80 + 28);
    EXPECT_EQ(g_rcView.right, 400);
    EXPECT_EQ(g_rcView.bottom, c.nBottom) << c.nChairs;
  }
}

}  // namespace
