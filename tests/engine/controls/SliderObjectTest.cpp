/*
 * Checks how a slider turns a position, page and total into a thumb on its track, and how the
 * mouse turns back into a position. SetRange goes one way and stays silent; drags and track
 * presses go the other way and post the new model to the owner, where the fixture collects it. The
 * remaining tests cover the plain look without images and the arrow buttons at the ends.
 */
#include "engine/controls/BoardObject.h"
#include "engine/controls/ButtonObject.h"
#include "engine/controls/SliderObject.h"

#include "tests/engine/controls/ControlKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class SliderObjectTest : public ::testing::Test, public ControlKit {
 protected:
  SliderObjectTest() {
    m_pOwner->m_onEvent = [this](ENGINE_EVENT* pEvent) {
      // Copies the whole model, so that its position can still be checked after the event is gone.
      if (pEvent->nEvent == EV_SCROLL_POS) m_notified.push_back(*static_cast<SCROLL_MODEL*>(pEvent->pParam));
    };
  }
  // A vertical 16 x 200 slider whose track runs from y 100 to 300 at x 100.
  CSliderObject* MakeSlider() {
    CSliderObject* p = Make<CSliderObject>();
    p->Create(m_pOwner->GetId(), 16, 200, 1, 0);
    p->MoveTo(100, 200);
    p->Show();
    p->Invalidate();
    Settle();
    return p;
  }
  void Drag(int y0, int y1) {
    Press(100, y0);
    m_pInput->OnMouseMove(100, y1, MK_LBUTTON);
    // The move must be handled while the button is still down, so it is settled before the
    // release.
    Settle();
    Release(100, y1);
  }

  std::vector<SCROLL_MODEL> m_notified;
};

TEST_F(SliderObjectTest, WithoutImagesTrackAndThumbArePlainBoardsWithABlackBorder) {
  CSliderObject* pSlider = MakeSlider();
  EXPECT_EQ(pSlider->GetTrack()->GetPixel(5, 5), 0x808040u);
  EXPECT_EQ(pSlider->GetTrack()->GetPixel(0, 0), 0x000000u);
  EXPECT_EQ(pSlider->GetThumb()->GetPixel(5, 5), 0x808080u);
  // The border's colour is 0, so the alpha is what shows that it was really painted.
  EXPECT_EQ(pSlider->GetThumb()->GetAlpha(0, 0), 255);
}

TEST_F(SliderObjectTest, TheRangeSizesAndPlacesTheThumbInsideTheTrack) {
  // The thumb takes page / total of the 200-pixel track, and the position moves it over what is
  // left. For 25, 50, 100 the length is 100; 25 is half of the range of 50, so the top moves 50 of
  // the 100 free pixels to 150 and the centre is 200.
  struct CASE {
    double pos, page, total;
    double length, centre;
  } const cases[] = {
      {0, 50, 100, 100, 151},    // kept one pixel below the track's top
      {50, 50, 100, 100, 250},   // at the end
      {25, 50, 100, 100, 200},
      {0, 1, 1000, 15, 108.5},   // never shorter than 15
      {0, 100, 100, 200, 200},   // everything visible: the thumb fills the track
      {0, 300, 100, 200, 200},   // a page beyond the total fills it too
  };
  CSliderObject* pSlider = MakeSlider();
  for (const CASE& c : cases) {
    pSlider->SetRange(c.pos, c.page, c.total, -1.0);
    EXPECT_DOUBLE_EQ(pSlider->GetThumbLength(), c.length) << c.pos << " " << c.page << " " << c.total;
    EXPECT_DOUBLE_EQ(pSlider->GetThumb()->GetY(), c.centre) << c.pos << " " << c.page << " " << c.total;
    EXPECT_DOUBLE_EQ(pSlider->GetThumb()->GetX(), 100);
  }
  const double dBefore = pSlider->GetThumb()->GetY();
  pSlider->SetRange(3, 4, 0, -1.0);
  EXPECT_DOUBLE_EQ(pSlider->GetModel().dPosition, 3) << "a total of 0 is stored";
  EXPECT_DOUBLE_EQ(pSlider->GetThumb()->GetY(), dBefore) << "and moves nothing";
  EXPECT_TRUE(m_notified.empty()) << "the owner's SetRange does not notify";
}

// A drag counts from the thumb's place one pixel below the top: 1 + 20 pixels of 100 free ones,
// times 50, is 10.5. A track press maps the pointer onto the total instead: y 200 is halfway, so
// 50, and y 299 gives 99.5, cut to 100 - 10 = 90.
TEST_F(SliderObjectTest, DragsAndTrackPressesMoveThePositionAndNotify) {
  struct CASE {
    double page, total;
    int nFrom, nTo;  // pointer y of the press and of the drag
    bool bPressTrack;
    double dPosition;  // -1: no notification
  } const cases[] = {
      {50, 100, 151, 171, false, 10.5},  // 20 pixels of 100 free pixels over a range of 50
      {50, 100, 151, 120, false, 0},     // clamped at 0
      {50, 100, 151, 350, false, -1},    // the pointer has left the track's extent
      {100, 100, 200, 220, false, 0},    // thumb fills the track: 0, no division by zero
      {10, 100, 299, 0, true, 90},       // the track's last pixel: total - page, not total
      {10, 100, 200, 0, true, 50},
  };
  for (const CASE& c : cases) {
    CSliderObject* pSlider = MakeSlider();
    pSlider->SetRange(0, c.page, c.total, -1.0);
    Settle();
    // Drops whatever arrived during setup, so the count below belongs to this case's mouse action.
    m_notified.clear();
    if (c.bPressTrack) {
      Click(100, c.nFrom);
    } else {
      Drag(c.nFrom, c.nTo);
    }
    if (c.dPosition < 0) {
      EXPECT_TRUE(m_notified.empty()) << c.nFrom << " -> " << c.nTo;
    } else {
      ASSERT_EQ(m_notified.size(), 1u) << c.nFrom << " -> " << c.nTo;
      EXPECT_FALSE(std::isnan(m_notified[0].dPosition));
      EXPECT_DOUBLE_EQ(m_notified[0].dPosition, c.dPosition) << c.nFrom << " -> " << c.nTo;
      EXPECT_DOUBLE_EQ(pSlider->GetModel().dPosition, c.dPosition);
    }
    // The next case puts its slider at the same place; this one has to be out of the way so that
    // it does not take the input.
    pSlider->Hide();
    pSlider->Invalidate();
    Settle();
  }
}

TEST_F(SliderObjectTest, ArrowsSitOutsideTheTrackAndSendTheirScrollCodes) {
  CSliderObject* pSlider = MakeSlider();
  OwnedImage arrow(16, 10, 4);
  for (int f = 0; f < 4; ++f) {
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 16; ++x) arrow.SetAlpha(f, x, y, 255);
    }
  }
  pSlider->CreateUpButton(arrow.Info());
  pSlider->CreateDownButton(arrow.Info());
  pSlider->CreateLeftButton(arrow.Info());
  // Two arrows of 10 add 20 to the track's 200; the left arrow adds nothing to a vertical slider's
  // length.
  EXPECT_DOUBLE_EQ(pSlider->GetTotalLength(), 220);
  // Each arrow's centre is 5 pixels, half its height, beyond its end of the track at 100 or 300.
  EXPECT_DOUBLE_EQ(pSlider->GetFirstButton()->GetY(), 95);
  EXPECT_DOUBLE_EQ(pSlider->GetSecondButton()->GetY(), 305);
  pSlider->Invalidate();
  Settle();
  Click(100, 95);
  Click(100, 305);
  EXPECT_EQ(m_pOwner->Count(EV_SCROLL_UP), 1);
  EXPECT_EQ(m_pOwner->Count(EV_SCROLL_DOWN), 1);
  pSlider->SetSize(16, 120);
  // 120 minus the two arrows of 10 leaves 100.
  EXPECT_DOUBLE_EQ(pSlider->GetTrack()->GetHeight(), 100) << "the arrows' lengths come off the track";
}

}  // namespace
