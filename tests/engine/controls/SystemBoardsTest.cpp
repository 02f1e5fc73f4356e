// The engine's system boards through the scene API, on the real controls.
#include "engine/controls/BoardObject.h"
#include "engine/controls/CountdownObject.h"
#include "engine/controls/TextButton.h"

#include "tests/engine/controls/ControlKit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int FIRST = 80000140;
constexpr int SECOND = 80000141;

// Shows boards through the owner's calls, finds the resulting objects in the scene, and moves the
// clock by hand to see fades, countdowns and refreshes. Sent answers are counted in the owner's
// recorded events.
class SystemBoardsTest : public ::testing::Test, public ControlKit {
 protected:
  SystemBoardsTest() { m_core.InitDefaults(); }

  // Shows a message box and answers it; the box is the first object
  // registered after the marker.
  CCountdownObject* ShowBox(const char* pszText, bool bFirst, bool bSecond, int nSeconds) {
    // Ids are given out in order, so the box gets the one after this probe's. Nothing else may be
    // registered between the two, or the lookup finds a different object.
    const int nMarker = Make<Probe>()->GetId();
    const ENGINE_EVENT first(m_pOwner->GetId(), FIRST, nullptr, 0);
    const ENGINE_EVENT second(m_pOwner->GetId(), SECOND, nullptr, 0);
    // A null record stands for a button that is not wanted, and for the second one it also means
    // that nobody is told when the countdown ends.
    EXPECT_NE(m_pOwner->ShowMessageBox(pszText, bFirst ? &first : nullptr, bSecond ? &second : nullptr, nSeconds), 0u);
    // Holds the latest box alone: after a second ShowBox, BoxGone no longer speaks of the first.
    m_nBox = nMarker + 1;
    return dynamic_cast<CCountdownObject*>(m_pScene->FindById(m_nBox));
  }
  void Run(DWORD dwMs) {
    // Small ticks let timed steps fall due one by one. A time that is no multiple of 10 is rounded
    // up.
    for (DWORD t = 0; t < dwMs; t += 10) Tick(10);
  }
  // Looks the box up by id, since a pointer to it may no longer be valid once it has closed.
  bool BoxGone() { return m_pScene->FindById(m_nBox) == nullptr; }
  int Answers() { return m_pOwner->Count(FIRST) + m_pOwner->Count(SECOND); }
  CBoardObject* SystemBoard() { return dynamic_cast<CBoardObject*>(m_pOwner->FindSystemBoard()); }
  // Whether text left ink on the board's rows y0 <= y < y1, inside the
  // 2-pixel border: the texts here have red in them, the backgrounds none.
  static bool HasRedInk(CBoardObject* pBoard, int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      for (int x = 2; x < pBoard->GetBoardWidth() - 2; ++x) {
        // Red is the low byte of a pixel. Transparent pixels are skipped, as their colour is not
        // visible, and the border is left out because it may be red itself.
        if (pBoard->GetAlpha(x, y) != 0 && (pBoard->GetPixel(x, y) & 0xff) >= 0x80) return true;
      }
    }
    return false;
  }

  int m_nBox = 0;
};

TEST_F(SystemBoardsTest, MessageBoxWithBothButtonsAndACountdownSitsCentredAndFadesIn) {
  // The colours have red in the low byte: yellow text, a dark blue background without red, and a
  // red outer border. This lets HasRedInk tell text from background.
  m_core.SetIntProperty(8, 0x00ffff);
  m_core.SetIntProperty(9, 0x400000);
  m_core.SetIntProperty(10, 0x0000ff);
  CCountdownObject* pBox = ShowBox("确定要离开吗？", true, true, 5);
  ASSERT_NE(pBox, nullptr);
  CBoardObject* pBoard = pBox->GetBoard();
  CTextButton* pOne = pBox->GetFirstButton();
  CTextButton* pTwo = pBox->GetSecondButton();
  CBoardObject* pValue = pBox->GetValueBoard();
  ASSERT_TRUE(pOne && pTwo && pValue);
  EXPECT_EQ(pOne->GetText(), "确定");
  EXPECT_EQ(pTwo->GetText(), "取消");

  // One short line: 200 wide, 70 plus the line tall, at the screen's centre.
  EXPECT_EQ(pBoard->GetBoardWidth(), 200);
  EXPECT_EQ(pBoard->GetWidth(), 200);
  const int h = pBoard->GetBoardHeight();
  // The text is measured at the full box width of 200; the other 70 pixels are fixed.
  EXPECT_EQ(h, 70 + pBoard->MeasureText("确定要离开吗？", 200));
  EXPECT_EQ(pBoard->GetX(), 400);
  EXPECT_EQ(pBoard->GetY(), 300);
  EXPECT_GE(pBox->GetZ(), 100000.0);

  // The buttons 20 pixels apart, centred under the text, 20 above the
  // bottom edge; the count above the first button at the right edge.
  const double yb = 300 + h / 2 - 20;
  EXPECT_EQ(pOne->GetY(), yb);
  EXPECT_EQ(pTwo->GetY(), yb);
  // From the right edge of the first button to the left edge of the second.
  EXPECT_EQ(pTwo->GetX() - pTwo->GetWidth() / 2 - (pOne->GetX() + pOne->GetWidth() / 2), 20);
  // The two centres lie equally far from the middle, so their sum is twice 400.
  EXPECT_EQ(pOne->GetX() + pTwo->GetX(), 2 * 400);
  // The box reaches from 300 to 500, and the count's centre stays 10 inside the right edge.
  EXPECT_EQ(pValue->GetX(), 400 + 100 - 10);
  EXPECT_EQ(pValue->GetY() + pValue->GetHeight() / 2, pOne->GetY() - pOne->GetHeight() / 2);

  // Colours from properties 10 (outer pixel), 9 (background) and 8 (text,
  // below the top margin), with black between the borders.
  EXPECT_EQ(pBoard->GetPixel(0, 0), 0x0000ffu);
  EXPECT_EQ(pBoard->GetPixel(1, 1), 0u);
  EXPECT_EQ(pBoard->GetPixel(100, 5), 0x400000u);
  // The rows above the margin of 10 must be free of text, which starts below them.
  EXPECT_FALSE(HasRedInk(pBoard, 2, 10));
  EXPECT_TRUE(HasRedInk(pBoard, 10, h - 40));

  // No tick has run yet, so the fade is still at its start; 400 ms are enough to finish it.
  EXPECT_EQ(pBox->GetAlpha(), 0.0);
  Run(400);
  EXPECT_DOUBLE_EQ(pBox->GetAlpha(), 1.0);
}

TEST_F(SystemBoardsTest, MessageBoxAnswersOnceForEitherButtonOrForTheCountdown) {
  struct CASE {
    const char* pszName;
    int nButton;  // 1 or 2; 0: let the countdown run out
    int nFirst;
    int nSecond;
  };
  // A countdown that runs out counts as the second answer, so the third case expects the same as
  // pressing the second button.
  for (const CASE& c : {CASE{"first", 1, 1, 0}, CASE{"second", 2, 0, 1}, CASE{"countdown", 0, 0, 1}}) {
    SCOPED_TRACE(c.pszName);
    // The counts are taken from this list, so answers from the previous case would be added to
    // this one.
    m_pOwner->m_events.clear();
    CCountdownObject* pBox = ShowBox("x", true, true, 2);
    ASSERT_NE(pBox, nullptr);
    Run(400);
    if (c.nButton != 0) {
      CTextButton* pButton = c.nButton == 1 ? pBox->GetFirstButton() : pBox->GetSecondButton();
      Click(static_cast<int>(pButton->GetX()), static_cast<int>(pButton->GetY()));
    }
    // Lasts well beyond the 2 second countdown, so a box that answered again after its click would
    // be caught.
    Run(5000);
    EXPECT_EQ(m_pOwner->Count(FIRST), c.nFirst);
    EXPECT_EQ(m_pOwner->Count(SECOND), c.nSecond);
    EXPECT_TRUE(BoxGone());
  }
}

TEST_F(SystemBoardsTest, OneButtonIsCentredNoSecondsMeansNoCountAndTheCountFindsItsPlace) {
  CCountdownObject* pBox = ShowBox("x", true, false, 0);
  ASSERT_NE(pBox, nullptr);
  // A missing record leaves out its button, and 0 seconds leaves out the count.
  EXPECT_EQ(pBox->GetSecondButton(), nullptr);
  EXPECT_EQ(pBox->GetValueBoard(), nullptr);
  // Alone, the button takes the middle of the box instead of the left half.
  EXPECT_EQ(pBox->GetFirstButton()->GetX(), 400);
  EXPECT_EQ(pBox->GetFirstButton()->GetY(), 300 + pBox->GetBoard()->GetBoardHeight() / 2 - 20);

  // With one button the count sits beside it at the right edge.
  pBox = ShowBox("x", true, false, 3);
  ASSERT_NE(pBox->GetValueBoard(), nullptr);
  EXPECT_EQ(pBox->GetValueBoard()->GetX(), 400 + 100 - 10);
  // The count shares the button's row here; with two buttons it had to go above them.
  EXPECT_EQ(pBox->GetValueBoard()->GetY(), pBox->GetFirstButton()->GetY());

  // Without buttons the count sits half its height right of the centre.
  pBox = ShowBox("x", false, false, 3);
  ASSERT_NE(pBox->GetValueBoard(), nullptr);
  EXPECT_EQ(pBox->GetFirstButton(), nullptr);
  EXPECT_EQ(pBox->GetValueBoard()->GetX(), 400 + pBox->GetValueBoard()->GetHeight() / 2);
  EXPECT_EQ(pBox->GetValueBoard()->GetY(), 300 + pBox->GetBoard()->GetBoardHeight() / 2 - 20);
  Run(5000);
  // The box before this one has run out as well, also without a second record, so neither may have
  // sent anything.
  EXPECT_EQ(Answers(), 0) << "no second record to deliver";
  EXPECT_TRUE(BoxGone());
}

// A box starts 200 wide and grows by 50 until it is at least as wide as it is tall, or reaches
// 500. The three texts have 12, 24 and 60 lines, and the last one also has lines long enough to
// wrap.
TEST_F(SystemBoardsTest, TallTextWidensTheBoxInStepsOfFiftyUpToFiveHundred) {
  std::string tall;
  for (int i = 0; i < 12; ++i) tall += "x\n";
  const std::string line = "字" + std::string(60, 'a');
  std::string huge;
  for (int i = 0; i < 60; ++i) huge += line + "\n";
  for (const std::string& text : {tall, tall + tall, huge}) {
    CBoardObject* pBoard = ShowBox(text.c_str(), true, false, 0)->GetBoard();
    const int w = pBoard->GetBoardWidth();
    const int h = pBoard->GetBoardHeight();
    EXPECT_GT(w, 200);
    EXPECT_EQ((w - 200) % 50, 0);
    // At the limit of 500 the box may stay taller than wide.
    EXPECT_TRUE(w >= h || w == 500) << w << " x " << h;
    EXPECT_LE(w, 500);
  }
  // The loop accepts any permitted width, so this pins the longest text to the limit itself.
  EXPECT_EQ(ShowBox(huge.c_str(), true, false, 0)->GetBoard()->GetBoardWidth(), 500);
}

TEST_F(SystemBoardsTest, TwoNewlinesMakeAnEmptyLineOfEmptyTextsHeight) {
  CBoardObject* pTwo = ShowBox("a\nb", true, false, 0)->GetBoard();
  CBoardObject* pThree = ShowBox("a\n\nb", true, false, 0)->GetBoard();
  // The extra line is as tall as an empty text measures, which is why the height is asked for and
  // not written as a number.
  EXPECT_EQ(pThree->GetBoardHeight(), pTwo->GetBoardHeight() + pThree->MeasureText("", 200));
  EXPECT_EQ(ShowBox("a\n", true, false, 0)->GetBoard()->GetBoardHeight(),
            70 + pThree->MeasureText("a", 200)) << "a newline at the end opens no line";
}

TEST_F(SystemBoardsTest, DetailPanelIsAGreenSnapshotAtTheCentre) {
  const int nMarker = Make<Probe>()->GetId();
  m_pOwner->ShowSystemDetail();
  // Found in the same way as a message box: the panel is the next object registered after the
  // probe.
  auto* pPanel = dynamic_cast<CCountdownObject*>(m_pScene->FindById(nMarker + 1));
  ASSERT_NE(pPanel, nullptr);
  CBoardObject* pBoard = pPanel->GetBoard();
  EXPECT_EQ(pBoard->GetBoardWidth(), 300);
  EXPECT_EQ(pBoard->GetBoardHeight(), 200);
  // The panel is of the same class as the message box, but has no buttons and no count.
  EXPECT_EQ(pPanel->GetFirstButton(), nullptr);
  EXPECT_EQ(pPanel->GetValueBoard(), nullptr);
  EXPECT_EQ(pBoard->GetX(), 400);
  EXPECT_EQ(pBoard->GetY(), 300);
  EXPECT_EQ(pBoard->GetPixel(0, 0), 0u);
  // A point near the bottom edge, where the plain green background shows.
  EXPECT_EQ(pBoard->GetPixel(150, 190), 0x8000u);
  EXPECT_TRUE(HasRedInk(pBoard, 2, 20)) << "title";
  EXPECT_TRUE(HasRedInk(pBoard, 100, 120)) << "frames per second";
  Run(5000);
  EXPECT_NE(m_pScene->FindById(nMarker + 1), nullptr) << "nothing closes it";
  EXPECT_DOUBLE_EQ(pPanel->GetAlpha(), 1.0);
}

TEST_F(SystemBoardsTest, NoteRefreshesEverySecondWithOneRefreshAfterTwoShows) {
  m_pOwner->ShowSystemNote(1);
  Settle();
  // One showing's refresh is included in this number. Showing the note again must leave it
  // unchanged, otherwise two refreshes would run side by side.
  const size_t nOnce = m_pScene->GetLiveActionCount();
  m_pOwner->ShowSystemNote(1);
  Settle();
  EXPECT_EQ(m_pScene->GetLiveActionCount(), nOnce);
  auto* pNote = dynamic_cast<CBoardObject*>(m_pOwner->FindObject("object_systemnote"));
  ASSERT_NE(pNote, nullptr);
  EXPECT_TRUE(pNote->IsShown());
  EXPECT_EQ(pNote->GetX(), 50.0);
  // A little more than one second, so that at least one refresh has drawn the counters.
  Run(1100);
  EXPECT_TRUE(HasRedInk(pNote, 0, 60)) << "the counters in red";

  // Cleared and redrawn: wiping the board shows whether the next second draws.
  pNote->SetBackColor(BOARD_KEY);
  // Removes the ink already there; without this the check below would pass on the old drawing.
  pNote->Clear();
  Run(1000);
  EXPECT_TRUE(HasRedInk(pNote, 0, 60));

  m_pOwner->ShowSystemNote(0);
  Settle();
  EXPECT_FALSE(pNote->IsShown());
  // Hiding the note also ends its refresh, so one action fewer is alive.
  EXPECT_EQ(m_pScene->GetLiveActionCount(), nOnce - 1);
}

TEST_F(SystemBoardsTest, SystemBoardHidesAfterItsSecondsUnlessHiddenOrShownAgain) {
  m_pOwner->ShowSystemBoard("系统维护中", 3);
  CBoardObject* pBoard = SystemBoard();
  ASSERT_NE(pBoard, nullptr);
  EXPECT_TRUE(pBoard->IsShown());
  EXPECT_EQ(pBoard->GetX(), 400);
  // The two checks enclose the hide: still shown at 2900 ms, gone by 3100 ms.
  Run(2900);
  EXPECT_TRUE(pBoard->IsShown());
  EXPECT_EQ(pBoard->GetAlpha(), 1.0);
  Run(200);
  EXPECT_FALSE(pBoard->IsShown()) << "hidden about 3000 ms after the call";

  // Hidden by hand before its time: the pending hide is gone with it.
  m_pOwner->ShowSystemBoard("a", 3);
  Run(1000);
  // At this point the old hide is still 2000 ms away. The next showing has no time limit and runs
  // for 4000 ms, so a hide left behind would close it.
  m_pOwner->HideSystemBoard();
  Settle();
  EXPECT_FALSE(pBoard->IsShown());
  m_pOwner->ShowSystemBoard(nullptr, 0);
  Run(4000);
  EXPECT_TRUE(pBoard->IsShown());

  // A new call replaces the pending hide of the one before.
  m_pOwner->ShowSystemBoard("b", 3);
  Run(2000);
  // The hide for b would come 1000 ms from now, the one for c 3000 ms from now. After 2000 ms the
  // board must still be there, and after 3200 ms it must be gone.
  m_pOwner->ShowSystemBoard("c", 3);
  Run(2000);
  EXPECT_TRUE(pBoard->IsShown());
  Run(1200);
  EXPECT_FALSE(pBoard->IsShown());
  // Every call after the first has worked on the same object, so the pointer taken at the start
  // stays good throughout.
  EXPECT_EQ(SystemBoard(), pBoard) << "one board, reused";
}

TEST_F(SystemBoardsTest, SystemBoardWidthFollowsTheTextUpToHalfTheScreen) {
  // Set before the board is shown, since both its width and its centre follow from the screen's
  // width.
  m_pPaint->m_nWidth = 1024;
  m_pOwner->ShowSystemBoard(std::string(2000, 'a').c_str(), 0);
  CBoardObject* pBoard = SystemBoard();
  ASSERT_NE(pBoard, nullptr);
  // The text is held to half of 1024, which is 512, and 10 on either side makes 532.
  EXPECT_EQ(pBoard->GetBoardWidth(), 532);
  EXPECT_EQ(pBoard->GetX(), 512);
  EXPECT_EQ(pBoard->GetPixel(0, 0), 0xffffffu);
  EXPECT_EQ(pBoard->GetPixel(1, 1), 0u);
  EXPECT_EQ(pBoard->GetPixel(50, pBoard->GetBoardHeight() - 5), 0x8000u);

  m_pOwner->ShowSystemBoard("三个字", 0);
  // Three characters count as 6 bytes, each half of size 15 wide: 45, plus 20 for the margins, is
  // 65.
  EXPECT_EQ(pBoard->GetBoardWidth(), 15 * 6 / 2 + 20);
  m_pOwner->ShowSystemBoard(nullptr, 0);
  EXPECT_EQ(pBoard->GetBoardWidth(), 65) << "no text keeps the board as it was";
  // Measured before the margins are set, at width 512.
  pBoard->SetMargins(0, 0);
  m_pOwner->ShowSystemBoard(std::string(2000, 'a').c_str(), 0);
  // Showing the board sets its margins again. They are cleared once more so that the text is
  // measured over the full 512, as it was for the board's height, to which 20 is added.
  pBoard->SetMargins(0, 0);
  EXPECT_EQ(pBoard->GetBoardHeight(), pBoard->MeasureText(std::string(2000, 'a').c_str(), 512) + 20);
}

}  // namespace
