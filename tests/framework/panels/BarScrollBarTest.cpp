#include "framework/panels/BarScrollBar.h"

#include "engine/controls/BoardObject.h"
#include "engine/controls/ButtonObject.h"
#include "tests/engine/controls/ControlKit.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class BarScrollBarTest : public ::testing::Test, public ControlKit {
 protected:
  BarScrollBarTest() {
    m_pOwner->m_onEvent = [this](ENGINE_EVENT* pEvent) {
      if (pEvent->nEvent != EV_SCROLL_POS) return;
      m_notified.push_back(*static_cast<SCROLL_MODEL*>(pEvent->pParam));
      m_vertical.push_back(static_cast<int>(pEvent->nParam));
    };
  }
  // A 16 x 200 track centred on (100, 200): it runs from 100 to 300 along
  // y, or from 0 to 200 along x for a horizontal bar.
  CBarScrollBar* MakeBar(int bVertical) {
    CBarScrollBar* p = Make<CBarScrollBar>();
    if (bVertical) {
      p->Create(m_pOwner->GetId(), 16, 200, 1, 0);
    } else {
      p->Create(m_pOwner->GetId(), 200, 16, 0, 0);
    }
    p->MoveTo(100, 200);
    p->Show();
    p->Invalidate();
    Settle();
    return p;
  }

  std::vector<SCROLL_MODEL> m_notified;
  std::vector<int> m_vertical;
};

TEST_F(BarScrollBarTest, SetRangeSizesAndPlacesTheThumbAlongEitherAxis) {
  struct CASE {
    double pos, visible, total;
    double length, centre;  // along the axis, vertical track 100..300
  } const cases[] = {
      {0, 50, 100, 100, 151},   // kept one pixel inside the track's start
      {50, 50, 100, 100, 250},  // at the end
      {25, 50, 100, 100, 200},
      {0, 1, 1000, 15, 108.5},  // never shorter than 15
      {0, 100, 100, 200, 200},  // all visible: the thumb fills the track
      {30, 300, 100, 200, 200}, // visible beyond the total fills it too
  };
  for (int bVertical : {1, 0}) {
    CBarScrollBar* pBar = MakeBar(bVertical);
    for (const CASE& c : cases) {
      pBar->SetRange(c.pos, c.visible, c.total, 5);
      CBoardObject* pThumb = pBar->GetThumb();
      if (bVertical) {
        EXPECT_DOUBLE_EQ(pThumb->GetHeight(), c.length) << c.pos << "/" << c.visible;
        EXPECT_DOUBLE_EQ(pThumb->GetY(), c.centre) << c.pos << "/" << c.visible;
        EXPECT_DOUBLE_EQ(pThumb->GetX(), 100);
      } else {
        EXPECT_DOUBLE_EQ(pThumb->GetWidth(), c.length) << c.pos << "/" << c.visible;
        EXPECT_DOUBLE_EQ(pThumb->GetX(), c.centre - 100) << c.pos << "/" << c.visible;
        EXPECT_DOUBLE_EQ(pThumb->GetY(), 200);
      }
    }
  }
}

TEST_F(BarScrollBarTest, NothingToScrollKeepsThePositionAtZero) {
  CBarScrollBar* pBar = MakeBar(1);
  pBar->SetRange(40, 120, 100, -1);
  EXPECT_EQ(pBar->GetPosition(), 0);
  pBar->NotifyScroll();
  ASSERT_EQ(m_notified.size(), 1u);
  EXPECT_EQ(m_notified[0].dPosition, 0);
  // A total of 0 stores the values and leaves the thumb alone.
  pBar->SetRange(7, 0, 0, -1);
  EXPECT_EQ(pBar->GetPosition(), 7);
  EXPECT_DOUBLE_EQ(pBar->GetThumbLength(), 200);
}

TEST_F(BarScrollBarTest, PressingTheTrackJumpsThereAndTellsTheOrientation) {
  CBarScrollBar* pVertical = MakeBar(1);
  pVertical->SetRange(0, 100, 400, -1);
  Press(100, 250);  // three quarters down: 300 of 400, at most 300
  ASSERT_EQ(m_notified.size(), 1u);
  EXPECT_DOUBLE_EQ(m_notified[0].dPosition, 300);
  EXPECT_EQ(m_vertical[0], 1);
  EXPECT_EQ(pVertical->GetMaxPosition(), 300);
  Release(100, 250);
  pVertical->Hide();
  Settle();

  CBarScrollBar* pHorizontal = MakeBar(0);
  pHorizontal->SetRange(0, 100, 400, -1);
  Press(120, 200);  // 120 of 200 along the track: 240
  ASSERT_EQ(m_notified.size(), 2u);
  EXPECT_DOUBLE_EQ(m_notified[1].dPosition, 240);
  EXPECT_EQ(m_vertical[1], 0);
  EXPECT_EQ(pHorizontal->GetPosition(), 240);
}

TEST_F(BarScrollBarTest, DraggingMovesByThePointerOnlyWhileItIsOverTheTrack) {
  struct CASE {
    int nFrom, nTo;
    double dPosition;  // -1: no notification
  } const cases[] = {
      {151, 171, 10.5},  // 20 of 100 free pixels over a range of 50
      {151, 120, 0},     // at most back to the start
      {151, 350, -1},    // the pointer has left the track
  };
  for (const CASE& c : cases) {
    CBarScrollBar* pBar = MakeBar(1);
    pBar->SetRange(0, 50, 100, -1);
    Settle();
    m_notified.clear();
    Press(100, c.nFrom);
    m_pInput->OnMouseMove(100, c.nTo, MK_LBUTTON);
    Settle();
    Release(100, c.nTo);
    if (c.dPosition < 0) {
      EXPECT_TRUE(m_notified.empty()) << c.nTo;
      EXPECT_EQ(pBar->GetPosition(), 0);
    } else {
      ASSERT_EQ(m_notified.size(), 1u) << c.nTo;
      EXPECT_DOUBLE_EQ(m_notified[0].dPosition, c.dPosition) << c.nTo;
    }
    pBar->Hide();
    Settle();
  }
}

TEST_F(BarScrollBarTest, ArrowsSitOutsideTheTrackAndSendTheirStep) {
  OwnedImage arrow(16, 10, 4);
  for (int f = 0; f < 4; ++f)
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 16; ++x) arrow.SetAlpha(f, x, y, 255);  // hit only where opaque
  CBarScrollBar* pBar = MakeBar(1);
  pBar->CreateLeftButton(arrow.Info());  // a vertical bar has no left arrow
  EXPECT_EQ(pBar->GetFirstButton(), nullptr);
  pBar->CreateUpButton(arrow.Info());
  pBar->CreateDownButton(arrow.Info());
  EXPECT_EQ(pBar->GetBarLength(), 220);
  EXPECT_DOUBLE_EQ(pBar->GetFirstButton()->GetY(), 95);
  EXPECT_DOUBLE_EQ(pBar->GetSecondButton()->GetY(), 305);
  pBar->SetSize(16, 220);  // the track shrinks by the arrows
  EXPECT_DOUBLE_EQ(pBar->GetTrack()->GetHeight(), 200);

  std::vector<int> codes;
  m_pOwner->m_onEvent = [&codes](ENGINE_EVENT* pEvent) { codes.push_back(pEvent->nEvent); };
  Click(100, 305);
  EXPECT_EQ(codes, std::vector<int>{EV_SCROLL_DOWN});
}

}  // namespace
