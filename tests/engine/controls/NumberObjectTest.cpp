/*
 * Checks how a number is drawn from digit frames, anchored, extended by a suffix and counted up
 * over time. The digit image gives every frame its own red value, so Cells can read the drawn
 * digits back from the board's pixels. The animation tests advance the clock in small ticks and
 * compare the values shown on the way with the expected steps.
 */
#include "engine/controls/BoardObject.h"
#include "engine/controls/NumberObject.h"

#include "tests/engine/controls/ControlKit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr int DONE = 80000120;

class NumberObjectTest : public ::testing::Test, public ControlKit {
 protected:
  // Ten 8 x 12 digit frames; every pixel of frame i is opaque with red i + 1.
  NumberObjectTest() {
    for (int f = 0; f < 10; ++f) {
      for (int i = 0; i < 8 * 12; ++i) {
        const DWORD dwPixel = 0xFF000000u | static_cast<DWORD>(f + 1) << 16;
        // Frames lie one after another, 96 pixels of 4 bytes each, so frame 3 starts at byte 1152
        // and is filled with 0xFF040000.
        std::memcpy(m_digits.image.pPixels + (static_cast<size_t>(f) * 8 * 12 + i) * 4, &dwPixel, 4);
      }
    }
    m_pPaint->m_images["digits"] = m_digits.Info();
  }
  CNumberObject* MakeNumber(int nFlags) {
    CNumberObject* p = Make<CNumberObject>();
    p->SetDigitImage("digits", nFlags);
    p->MoveTo(100, 50);
    p->Show();
    return p;
  }
  // The digit drawn in each 8-pixel half cell of row 5 (0: none).
  static std::vector<int> Cells(CNumberObject* p) {
    std::vector<int> cells;
    CBoardObject* pBoard = p->GetBoard();
    for (int x = 4; x < pBoard->GetBoardWidth(); x += 8) {
      // GetPixel has red in its low byte, so a red of 4 reads back as digit 3. A transparent cell
      // gives -1, which keeps a gap apart from digit 0, whose red is 1.
      cells.push_back(pBoard->GetAlpha(x, 5) ? static_cast<int>(pBoard->GetPixel(x, 5) & 0xff) - 1 : -1);
    }
    return cells;
  }

  OwnedImage m_digits{8, 12, 10};
};

TEST_F(NumberObjectTest, ANegativeValueLeavesAHalfCellGapForTheMissingMinusGlyph) {
  CNumberObject* pNumber = MakeNumber(0);
  pNumber->SetValue(-25);
  // Three cells of 8 pixels: the blank one for the sign, then 2 and 5.
  EXPECT_EQ(pNumber->GetBoard()->GetBoardWidth(), 24);
  EXPECT_EQ(Cells(pNumber), (std::vector<int>{-1, 2, 5}));
}

TEST_F(NumberObjectTest, TheFlagsAnchorTheTextLeftRightOrCentre) {
  struct CASE {
    int nFlags;
    double dCentre;
  } const cases[] = {{BITMAP_TEXT_LEFT_AT_X, 108}, {BITMAP_TEXT_RIGHT_AT_X, 92}, {0, 100}, {BITMAP_TEXT_HALF_SHIFT, 100}};
  // The text 25 is 16 pixels wide, so with its left edge at 100 the centre is 108, and with its
  // right edge there 92. Moving the number must carry the board along by the same 10.
  for (const CASE& c : cases) {
    CNumberObject* pNumber = MakeNumber(c.nFlags);
    pNumber->SetValue(25);
    EXPECT_DOUBLE_EQ(pNumber->GetBoard()->GetX(), c.dCentre) << c.nFlags;
    pNumber->MoveBy(10, 0);
    EXPECT_DOUBLE_EQ(pNumber->GetBoard()->GetX(), c.dCentre + 10) << c.nFlags;
  }
}

TEST_F(NumberObjectTest, TheSuffixShowsFromTheNextRedrawAndAGlyphIsReplacedNotDuplicated) {
  CNumberObject* pNumber = MakeNumber(0);
  pNumber->SetValue(7);
  pNumber->SetSuffix("1");
  EXPECT_EQ(Cells(pNumber), (std::vector<int>{7}));
  pNumber->Redraw();
  EXPECT_EQ(Cells(pNumber), (std::vector<int>{7, 1}));
  // Unlike setting a suffix, clearing it redraws at once.
  pNumber->ClearSuffix();
  EXPECT_EQ(Cells(pNumber), (std::vector<int>{7}));
  IMAGE_INFO nine = m_digits.Info();
  // Same pixels, other frame: the 7 is now drawn with the picture of the 9.
  nine.nFrame = 9;
  pNumber->AddGlyph("7", &nine);
  pNumber->SetValue(77);
  EXPECT_EQ(Cells(pNumber), (std::vector<int>{9, 9}));
}

TEST_F(NumberObjectTest, CountingToAHundredBySevenStepsEveryThirtyMsThenLandsAndReports) {
  CNumberObject* pNumber = MakeNumber(0);
  pNumber->SetValue(0);
  ENGINE_EVENT done(m_pOwner->GetId(), DONE, nullptr, 0);
  // The step's sign does not matter: -7 still counts up towards 100. A delay of 0 is raised to 30
  // ms, as the times below show.
  EXPECT_NE(pNumber->AnimateValue(100, -7, 0, &done), 0u);
  std::vector<int> shown;
  std::vector<DWORD> times;
  // Ticks of 10 ms are finer than a step, so no value is missed; the limit ends the loop if the
  // report never comes.
  for (int i = 0; i < 100 && m_pOwner->Count(DONE) == 0; ++i) {
    Tick(10);
    if (shown.empty() ? pNumber->GetValue() != 0 : pNumber->GetValue() != shown.back()) {
      shown.push_back(pNumber->GetValue());
      times.push_back(Now());
    }
  }
  std::vector<int> expected;
  for (int v = 7; v <= 98; v += 7) expected.push_back(v);
  // After 98 a full step would reach 105, so the last one stops at the target.
  expected.push_back(100);
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(m_pOwner->Count(DONE), 1);
  for (size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], 30u);
  EXPECT_EQ(Cells(pNumber), (std::vector<int>{1, 0, 0}));
}

TEST_F(NumberObjectTest, StoppingTheAnimationLeavesTheValueWhereItIs) {
  CNumberObject* pNumber = MakeNumber(0);
  pNumber->SetValue(0);
  pNumber->AnimateValue(100, 10, 30, nullptr);
  Tick(30);
  Tick(30);
  pNumber->StopAnimation();
  const int nAt = pNumber->GetValue();
  EXPECT_GT(nAt, 0);
  // Two more delays pass, so a step still pending after the stop would show as a changed value.
  Tick(30);
  Tick(30);
  EXPECT_EQ(pNumber->GetValue(), nAt);
}

}  // namespace
