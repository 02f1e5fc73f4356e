/*
 * Checks the size, placement and fade of a hover tip against probe targets on the control kit's
 * screen. A target is a shown 20 x 20 probe centred on the point asked for, so its top edge lies
 * 10 above its y. The fade is driven by hand, with mouse moves and clock ticks, and read back from
 * the tip's alpha.
 */
#include "engine/controls/BoardObject.h"
#include "engine/controls/HoverTip.h"

#include "tests/engine/controls/ControlKit.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class HoverTipTest : public ::testing::Test, public ControlKit {
 protected:
  HoverTipTest() { m_pTip = Make<CHoverTip>(); }
  Probe* Target(double x, double y) {
    Probe* p = Make<Probe>();
    p->SetSize(20, 20);
    p->MoveTo(x, y);
    p->Show();
    p->Invalidate();
    return p;
  }
  CHoverTip* m_pTip = nullptr;
};

TEST_F(HoverTipTest, AShortTextMakesTheTipAsWideAsItsBytesAtHalfTheSize) {
  m_pTip->SetText("abcd", 200);
  // Four bytes at half of size 12 make 24 pixels, plus 6 for the edges: 30.
  EXPECT_EQ(m_pTip->GetBoard()->GetBoardWidth(), 4 * 12 / 2 + 6);
  EXPECT_DOUBLE_EQ(m_pTip->GetWidth(), 4 * 12 / 2 + 6);
  EXPECT_EQ(m_pTip->GetBoard()->GetPixel(0, 0), 0xE7BFC8u);
  const char* pszLong = "a long text that is wrapped at the widest the tip may be";
  m_pTip->SetText(pszLong, 100);
  // Longer text wraps at the 100 passed in, and the same 6 comes on top.
  EXPECT_EQ(m_pTip->GetBoard()->GetBoardWidth(), 106);
  EXPECT_GT(m_pTip->GetBoard()->GetBoardHeight(), 2 * 12);
}

TEST_F(HoverTipTest, TheTipSitsAboveRightOfItsTargetAndStaysOnTheScreen) {
  m_pTip->SetText("abcd", 200);  // 30 x h
  const double hh = m_pTip->GetHeight() / 2;
  struct CASE {
    double x, y;
    double left, bottom;  // expected tip edges; bottom < 0: top at 0
  } const cases[] = {
      {100, 300, 100, 290},   // left edge at the target's x, bottom on its top
      {790, 300, 770, 290},   // pushed left: right edge on the screen edge
      {100, 5, 100, -1},      // pushed down: top at 0
  };
  // A target at y 300 has its top at 290, where the tip's bottom belongs. At x 790 a 30 wide tip
  // would reach 820, so it moves left to 770.
  for (const CASE& c : cases) {
    m_pTip->PlaceNear(Target(c.x, c.y));
    EXPECT_NEAR(m_pTip->GetLeft(), c.left, 1.0) << c.x << "," << c.y;
    if (c.bottom >= 0) {
      EXPECT_NEAR(m_pTip->GetBottom(), c.bottom, 1.0) << c.x << "," << c.y;
    } else {
      EXPECT_NEAR(m_pTip->GetTop(), 0, 1.0);
      EXPECT_NEAR(m_pTip->GetY(), hh, 1.0);
    }
  }
}

TEST_F(HoverTipTest, EnteringFadesTheTipInOnceAndLeavingHidesIt) {
  Probe* pTarget = Target(100, 300);
  m_pTip->AttachTo(pTarget, "tip", 200);
  Settle();
  MoveMouse(100, 300);
  EXPECT_TRUE(m_pTip->IsShown());
  // Re-entering restarts the fade from where it is: one fade, not two.
  MoveMouse(300, 100);
  EXPECT_FALSE(m_pTip->IsShown());
  MoveMouse(100, 300);
  m_pTip->Popup(0.2, 0);
  double dLast = m_pTip->GetAlpha();
  int nSteps = 0;
  for (int i = 0; i < 20 && m_pTip->GetAlpha() < 1.0; ++i) {
    Tick(30);
    const double dNow = m_pTip->GetAlpha();
    // One fade adds at most 0.2 per tick; a second one running beside it could add more.
    EXPECT_LE(dNow - dLast, 0.2 + 1e-9);
    nSteps += dNow > dLast ? 1 : 0;
    dLast = dNow;
  }
  EXPECT_DOUBLE_EQ(m_pTip->GetAlpha(), 1.0);
  EXPECT_GE(nSteps, 4);
  MoveMouse(300, 100);
  EXPECT_FALSE(m_pTip->IsShown());
}

}  // namespace
