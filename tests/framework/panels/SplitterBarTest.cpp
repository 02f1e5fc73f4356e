/*
 * Checks the bar that folds the side panel away: its size, its arrow picture and its effect on the
 * frame. A test builds the bar, sends it arrow events and compares one pixel of the arrow before
 * and after. A press changes the frame's default width, the layout and the arrow, whereas
 * SetCollapsed changes only the bar's own state until the next arrow event redraws it.
 */
#include "framework/panels/SplitterBar.h"

#include "engine/controls/BoardObject.h"
#include "tests/framework/panels/PanelKit.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class SplitterBarTest : public ::testing::Test, public PanelKit {
 protected:
  CSplitterBar* MakeBar() {
    CSplitterBar* pBar = Make<CSplitterBar>();
    pBar->MoveTo(100, 200);
    pBar->Show();
    pBar->Resize(8, 300);
    Settle();
    return pBar;
  }
  void Send(CEngineObject* p, int nCode) {
    ENGINE_EVENT ev(p->GetId(), nCode, nullptr, 0);
    p->OnEvent(&ev);
  }
};

TEST_F(SplitterBarTest, WithoutTheArrowImageTheArrowIsSixByEightyFive) {
  CSplitterBar* pBar = MakeBar();
  EXPECT_EQ(pBar->GetArrowBoard()->GetBoardWidth(), 6);
  EXPECT_EQ(pBar->GetArrowBoard()->GetBoardHeight(), 85);
  EXPECT_DOUBLE_EQ(pBar->GetHeight(), 300);
  EXPECT_EQ(m_pOwner->FindObject("SplitterBar"), pBar);
}

TEST_F(SplitterBarTest, PressingTwiceRestoresTheSystemAreaAndTheRightArrow) {
  // Frames 0 and 1 of each arrow in their own shade, to tell them apart.
  AddImage("箭头右", 6, 40, 2, 0x10);
  AddImage("箭头左", 6, 40, 2, 0x90);
  m_pFrame->SetSubSystemWidth(240);
  // Folding sets the default width to 0 and unfolding takes it back from the sub-system width, so
  // that one keeps 240 throughout.
  m_pFrame->SetSubSystemDefaultWidth(240);
  CSplitterBar* pBar = MakeBar();
  CBoardObject* pArrow = pBar->GetArrowBoard();
  const COLORREF crRight = pArrow->GetPixel(3, 5);

  Send(pBar, SPLITTER_ARROW_DOWN);
  EXPECT_FALSE(pBar->IsExpanded());
  EXPECT_EQ(m_pFrame->GetSubSystemDefaultWidth(), 0);
  EXPECT_EQ(m_pFrame->m_nLayouts, 1);
  EXPECT_NE(pArrow->GetPixel(3, 5), crRight);

  Send(pBar, SPLITTER_ARROW_DOWN);
  EXPECT_TRUE(pBar->IsExpanded());
  EXPECT_EQ(m_pFrame->GetSubSystemDefaultWidth(), m_pFrame->GetSubSystemWidth());
  EXPECT_EQ(m_pFrame->m_nLayouts, 2);
  EXPECT_EQ(pArrow->GetPixel(3, 5), crRight);
  EXPECT_EQ(m_pSound->m_played, (std::vector<std::string>{"SndHitButton", "SndHitButton"}));

  // SetCollapsed touches neither the frame nor the picture.
  pBar->SetCollapsed(1);
  EXPECT_FALSE(pBar->IsExpanded());
  EXPECT_EQ(m_pFrame->m_nLayouts, 2);
}

TEST_F(SplitterBarTest, HoverShowsFrameOneOfTheArrowInForce) {
  AddImage("箭头右", 6, 40, 2, 0x10);
  AddImage("箭头左", 6, 40, 2, 0x90);
  for (OwnedImage* pImage : {m_owned[0].get(), m_owned[1].get()}) {  // frame 1 brighter
    // The frames lie one after the other in memory: frame 0 takes 6 x 40 pixels of 4 bytes, 960 in
    // all, so frame 1 starts at byte 960.
    std::memset(pImage->image.pPixels + 6 * 40 * 4, 0xF0, 6 * 40 * 4);
  }
  CSplitterBar* pBar = MakeBar();
  CBoardObject* pArrow = pBar->GetArrowBoard();
  const COLORREF crNormal = pArrow->GetPixel(3, 5);
  Send(pBar, SPLITTER_ARROW_ENTER);
  const COLORREF crHover = pArrow->GetPixel(3, 5);
  EXPECT_NE(crHover, crNormal);
  EXPECT_EQ(m_pSound->m_played, std::vector<std::string>{"SndTouchButton"});
  Send(pBar, SPLITTER_ARROW_LEAVE);
  EXPECT_EQ(pArrow->GetPixel(3, 5), crNormal);
  pBar->SetCollapsed(1);
  Send(pBar, SPLITTER_ARROW_ENTER);  // the left arrow's hover frame looks the same here
  EXPECT_EQ(pArrow->GetPixel(3, 5), crHover);
  Send(pBar, SPLITTER_ARROW_LEAVE);
  // SetCollapsed drew nothing, but leaving now draws frame 0 of the left arrow, shade 0x90 instead
  // of the right arrow's 0x10.
  EXPECT_NE(pArrow->GetPixel(3, 5), crNormal);
}

}  // namespace
