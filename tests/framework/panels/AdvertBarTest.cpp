#include "framework/panels/AdvertBar.h"

#include "engine/controls/BoardObject.h"
#include "engine/controls/ButtonObject.h"
#include "framework/panels/BarScrollBar.h"
#include "tests/framework/panels/PanelKit.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

constexpr int COLUMN = 70;
constexpr int NAME = 110;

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
      m_pOwner->SetStringProperty(27 + i, names[i]);
    }
    const int props[][2] = {{50007, 28}, {50008, 22}, {50009, 26}, {50010, COLUMN}, {50011, 12}};
    for (const auto& p : props) m_pOwner->SetIntProperty(p[0], p[1]);
    m_app.SetMe(11, 0, 0);
    m_app.Seat(0, 11, "me");
    m_app.Seat(2, 13, "bob");
  }
  CAdvertBar* MakeBar(int nWidth) {
    auto* pBar = Make<CAdvertBar>();
    pBar->SetSize(nWidth, 240);
    pBar->MoveTo(100 + nWidth / 2.0, 200);
    pBar->Show();
    pBar->Layout();
    Settle();
    return pBar;
  }
  void AddHands(int nHands) {
    for (int i = 0; i < nHands; ++i) {
      const int32_t changes[8] = {i + 1, 0, -(i + 1), 0, 0, 0, 0, 0};
      m_app.AddScoreHistory(changes);
      m_nTotal += i + 1;
    }
  }
  void Send(CAdvertBar* pBar, int nCode) {
    ENGINE_EVENT ev(pBar->GetId(), nCode, nullptr, 0);
    pBar->OnEvent(&ev);
  }

  TempFolder m_folder;
  int32_t m_nTotal = 0;  // chair 0's running total
};

TEST_F(AdvertBarTest, GridHasTwoColumnsBeforeAnyHandAndAtMostThirtyOneAfter) {
  const struct {
    int nHands;
    int nWidth;
  } CASES[] = {{0, NAME + 2 * COLUMN}, {1, NAME + 2 * COLUMN}, {5, NAME + 6 * COLUMN}, {30, NAME + 31 * COLUMN},
               {31, NAME + 31 * COLUMN}, {45, NAME + 31 * COLUMN}};
  int nAdded = 0;
  CAdvertBar* pBar = MakeBar(200);
  for (const auto& c : CASES) {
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
  EXPECT_EQ(pBar->GetScoreBoard()->GetBoardWidth(), 400);
  Send(pBar, EV_SCROLL_RIGHT);
  EXPECT_EQ(pBar->GetScrollPosition(), 0);
}

TEST_F(AdvertBarTest, ScrollingSnapsNearTheStartAndStopsAtTheEnd) {
  AddHands(40);
  CAdvertBar* pBar = MakeBar(300);
  const int nMax = NAME + 31 * COLUMN - 300;
  EXPECT_EQ(pBar->GetScrollPosition(), 0);
  const struct {
    int nEvent;
    int nPosition;
  } STEPS[] = {{EV_SCROLL_RIGHT, 100}, {EV_SCROLL_RIGHT, 170}, {EV_SCROLL_LEFT, 100},
               {EV_SCROLL_LEFT, 0},    {EV_SCROLL_LEFT, 0},    {EV_SCROLL_RIGHT, 100}};
  for (const auto& s : STEPS) {
    Send(pBar, s.nEvent);
    EXPECT_EQ(pBar->GetScrollPosition(), s.nPosition);
  }
  for (int i = 0; i < 40; ++i) Send(pBar, EV_SCROLL_RIGHT);
  EXPECT_EQ(pBar->GetScrollPosition(), nMax);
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
  EXPECT_EQ(pBar->GetAutoReturnsLeft(), 1);
  for (int i = 0; i < 10; ++i) Tick(100);
  EXPECT_EQ(pBar->GetCurrentTab(), 1);  // not yet: 2 s
  for (int i = 0; i < 12; ++i) Tick(100);
  EXPECT_EQ(pBar->GetCurrentTab(), 0);
  EXPECT_TRUE(pBar->GetAdvertTab()->IsLocked());
  EXPECT_FALSE(pBar->GetScoreBoard()->IsShown());
  EXPECT_TRUE(pBar->IsAdvertTabActive());
  // Pointing at the score tab shows the scores and uses the last return.
  Send(pBar, EV_SCORE_TAB);
  EXPECT_EQ(pBar->GetAutoReturnsLeft(), 0);
  for (int i = 0; i < 25; ++i) Tick(100);
  EXPECT_EQ(pBar->GetCurrentTab(), 0);
  Send(pBar, EV_SCORE_TAB);
  for (int i = 0; i < 50; ++i) Tick(100);
  EXPECT_EQ(pBar->GetCurrentTab(), 1);  // no returns left
}

TEST_F(AdvertBarTest, NoAutomaticReturnWithMaxCountZeroOrAfterAClickOnTheScores) {
  m_folder.Write("panels.ini", "[GAMESET]\r\nAdvertACSencond=1\r\nAdvertACMaxCount=0\r\n");
  CAdvertBar* pBar = MakeBar(300);
  for (int i = 0; i < 30; ++i) Tick(100);
  EXPECT_EQ(pBar->GetCurrentTab(), 1);

  m_folder.Write("panels.ini", "[GAMESET]\r\nAdvertACSencond=1\r\n");
  CAdvertBar* pOther = MakeBar(300);
  EXPECT_EQ(pOther->GetAutoReturnsLeft(), 2);
  Send(pOther, EV_SCORE_BOARD_DOWN);
  EXPECT_EQ(pOther->GetAutoReturnsLeft(), 0);
}

TEST_F(AdvertBarTest, KeepingThePointerOnTheBarPutsTheReturnOff) {
  m_folder.Write("panels.ini", "[GAMESET]\r\nAdvertACSencond=1\r\n");
  CAdvertBar* pBar = MakeBar(300);
  MoveMouse(static_cast<int>(pBar->GetX()), static_cast<int>(pBar->GetY()));
  for (int i = 0; i < 25; ++i) Tick(100);
  EXPECT_EQ(pBar->GetCurrentTab(), 1);
  EXPECT_EQ(pBar->GetAutoReturnsLeft(), 2);  // a delay is no return
  MoveMouse(5, 5);
  for (int i = 0; i < 12; ++i) Tick(100);
  EXPECT_EQ(pBar->GetCurrentTab(), 0);
}

TEST_F(AdvertBarTest, InARoomThatHidesTheTableASeatedPlayerGetsTheAdvertTabAlone) {
  m_app.Hall().Room().dwOptions |= ROOM_OPTION_HIDE_TABLE_NO;
  CAdvertBar* pBar = MakeBar(300);
  EXPECT_NE(pBar->GetAdvertTab(), nullptr);
  EXPECT_EQ(pBar->GetScoreTab(), nullptr);
  EXPECT_EQ(pBar->GetScoreBoard(), nullptr);
  Send(pBar, EV_ADVERT_TAB);
  EXPECT_FALSE(pBar->IsAdvertTabActive());  // nothing to switch, no page
  m_app.SetMe(11, 0, 1);                    // looking on: both tabs
  EXPECT_NE(MakeBar(300)->GetScoreTab(), nullptr);
}

TEST_F(AdvertBarTest, TabsSitSideBySideOnTheTitleRow) {
  CAdvertBar* pBar = MakeBar(300);
  EXPECT_EQ(pBar->GetAdvertTab()->GetLeft(), pBar->GetLeft());
  EXPECT_EQ(pBar->GetScoreTab()->GetLeft(), pBar->GetLeft() + 61);
  // Header 22 + 5 rows of 26 = 152, even: the tabs' bottoms meet the title row's.
  EXPECT_EQ(pBar->GetAdvertTab()->GetBottom(), pBar->GetTop() + 28);
  EXPECT_EQ(pBar->GetScoreBoard()->GetTop(), pBar->GetTop() + 28);
}

}  // namespace
