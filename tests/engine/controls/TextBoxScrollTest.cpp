// The text box's deferred redraw, scrolling, scroll bar and growing, in the
// controls' scene. Characters are 14 px high and lines advance 16 px.
#include "engine/controls/BoardObject.h"
#include "engine/controls/SliderObject.h"
#include "engine/controls/TextBoxObject.h"

#include "tests/engine/controls/ControlKit.h"
#include "tests/engine/controls/TextBoxProbe.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Counts the redraws that really run and then lets the base class draw, so a test can tell a
// request that was only noted from one that drew.
class CountingBox : public CTextBoxObject {
 public:
  void Redraw(int bUseCache) override {
    ++m_nRedraws;
    CTextBoxObject::Redraw(bUseCache);
  }
  int m_nRedraws = 0;
};

// Each line ends in a newline, the last one too: Lines(2) gives "line0\nline1\n".
std::string Lines(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += "line" + std::to_string(i) + "\n";
  return text;
}

class TextBoxScrollTest : public ::testing::Test, public ControlKit {
 protected:
  TextBoxScrollTest() {
    // All five parts of the bar share the one 12 px wide image, which is where the narrower view
    // of a box with a shown bar comes from: 200 - 12 = 188.
    for (const char* pszName : {"ScrollBar_VertBack", "ScrollBar_VertBtn", "ScrollBar_VertPattern", "ScrollBar_VertUpBtn",
                                "ScrollBar_VertDownBtn"}) {
      m_pPaint->m_images[pszName] = m_bar.Info();
    }
  }
  // MoveTo places the centre, so adding half the size puts the top left corner at (100, 100) for
  // any size. The counter is cleared last, after showing and settling, so that a test sees only
  // the redraws it causes itself.
  CountingBox* MakeBox(int w, int h, DWORD dwFlags) {
    auto* pBox = Make<CountingBox>();
    EXPECT_EQ(pBox->Create(w, h, dwFlags, 0), 1);
    pBox->MoveTo(100 + w / 2.0, 100 + h / 2.0);
    pBox->Show();
    Settle();
    pBox->m_nRedraws = 0;
    return pBox;
  }

  OwnedImage m_bar{12, 12, 1};
};

TEST_F(TextBoxScrollTest, RequestsBeforeTheDelayGiveOneRedrawUnlessAtOnceIsAsked) {
  CountingBox* pBox = MakeBox(200, 60, 0x202);
  pBox->RequestRedraw();
  pBox->RequestRedraw();
  EXPECT_EQ(pBox->m_nRedraws, 0);
  EXPECT_TRUE(pBox->IsRedrawPending());
  // The second Settle would bring out a further redraw if the two requests had not been merged
  // into one.
  Settle();
  Settle();
  EXPECT_EQ(pBox->m_nRedraws, 1);
  EXPECT_FALSE(pBox->IsRedrawPending());

  CountingBox* pAtOnce = MakeBox(200, 60, 0x202 | TB_REDRAW_AT_ONCE);
  pAtOnce->RequestRedraw();
  pAtOnce->RequestRedraw();
  EXPECT_EQ(pAtOnce->m_nRedraws, 2);
}

TEST_F(TextBoxScrollTest, ScrollingStopsAtTheKeptTopAndTheEndEvenAfterOldLinesWent) {
  CountingBox* pBox = MakeBox(200, 48, 0x202 | TB_REDRAW_AT_ONCE);
  pBox->SetMaxLines(6);
  pBox->AppendText(Lines(10).c_str());
  ASSERT_GT(pBox->GetKeptTop(), 0);
  // Scroll positions keep counting from the top of the text as it was before old lines were
  // dropped. The range therefore starts at the kept top, not at 0, and ends one view height, 48,
  // before the end of the content.
  const int nEnd = pBox->GetKeptTop() + pBox->GetContentHeight() - 48;
  EXPECT_EQ(pBox->GetScrollY(), nEnd) << "keeping the end in view";
  const TEXT_NODE* pLast = pBox->GetLastNode();
  EXPECT_LE(pLast->Bottom(), pBox->GetScrollY() + 48);
  // A target outside the range is clamped, not refused. 0 counts as outside here, since it lies
  // above the kept top.
  pBox->ScrollTo(nEnd + 500);
  EXPECT_EQ(pBox->GetScrollY(), nEnd);
  pBox->ScrollTo(0);
  EXPECT_EQ(pBox->GetScrollY(), pBox->GetKeptTop());
  pBox->ScrollToEnd();
  EXPECT_EQ(pBox->GetScrollY(), nEnd);
  pBox->ScrollToTop();
  EXPECT_EQ(pBox->GetScrollY(), pBox->GetKeptTop());
}

TEST_F(TextBoxScrollTest, TheWheelScrollsThreeHeightsOfTheFirstVisibleLine) {
  CountingBox* pBox = MakeBox(200, 48, 0x202 | TB_REDRAW_AT_ONCE);
  pBox->AppendText(Lines(20).c_str());
  pBox->ScrollToTop();
  Click(150, 110);  // the box takes the key focus
  // One notch down moves 3 x 14 = 42. The step uses the line's own height, not the 16 px advance,
  // which would give 48.
  m_pInput->OnMouseWheel(150, 110, -120, 0);
  Settle();
  EXPECT_EQ(pBox->GetScrollY(), 42);
  m_pInput->OnMouseWheel(150, 110, 120, 0);
  Settle();
  EXPECT_EQ(pBox->GetScrollY(), 0);
}

TEST_F(TextBoxScrollTest, TheBarShowsWhenTheTextOutgrowsTheViewAndMovesIt) {
  CountingBox* pBox = MakeBox(200, 100, 0x202 | TB_SCROLLBAR | TB_REDRAW_AT_ONCE);
  CSliderObject* pBar = pBox->GetVerticalBar();
  ASSERT_NE(pBar, nullptr);
  EXPECT_FALSE(pBar->IsShown());
  EXPECT_EQ(pBox->GetViewWidth(), 200);
  // 27 characters of 7 px fit 200 px but not 188.
  const std::string wide(27, 'x');
  pBox->AppendText((wide + "\n" + Lines(8)).c_str());
  ASSERT_GT(pBox->GetContentHeight(), 100);
  EXPECT_TRUE(pBar->IsShown());
  EXPECT_EQ(pBox->GetViewWidth(), 188);
  // Index 26 is the 27th character. It would end at 27 x 7 = 189, one pixel past the narrowed
  // view, so it moves to the second line, at 16.
  EXPECT_EQ(NthNode(*pBox, 26)->line, 16) << "laid out again for the narrower view";
  EXPECT_EQ(pBar->GetLeft(), 100 + 188);
  // The bar's model is in text pixels, with the content height as total and the view height as
  // page, so a position from the bar needs no conversion before it becomes the scroll position.
  EXPECT_EQ(pBar->GetModel().dTotal, pBox->GetContentHeight());
  EXPECT_EQ(pBar->GetModel().dPage, 100);

  double dPosition = 30;
  // The position travels as a pointer to a double, so dPosition has to live until OnEvent returns.
  ENGINE_EVENT ev(pBox->GetId(), EV_SCROLL_POS, &dPosition, 0);
  pBox->OnEvent(&ev);
  EXPECT_EQ(pBox->GetScrollY(), 30);

  pBox->ClearText();
  EXPECT_FALSE(pBar->IsShown());
  EXPECT_EQ(pBox->GetViewWidth(), 200);
}

TEST_F(TextBoxScrollTest, AGrowingBoxTakesItsContentHeightAndKeepsItsTop) {
  // Growing from 40 to 62 has to move the centre from 120 to 131, because the box is placed by its
  // centre and the top is to stay at 100.
  CountingBox* pBox = MakeBox(200, 40, 0x202 | TB_GROW | TB_REDRAW_AT_ONCE);
  const double dTop = pBox->GetTop();
  pBox->AppendText("a\nb\nc\nd");  // 3 x 16 + 14 = 62
  EXPECT_EQ(pBox->GetViewHeight(), 62);
  EXPECT_EQ(pBox->GetHeight(), 62);
  EXPECT_EQ(pBox->GetTop(), dTop);
  EXPECT_EQ(pBox->GetScrollY(), 0);
}

TEST_F(TextBoxScrollTest, ScalingLaysTheTextOutForTheScaledView) {
  CountingBox* pBox = MakeBox(70, 40, 0x202 | TB_REDRAW_AT_ONCE);
  pBox->AppendText("abcdefghijklmn");  // two lines of ten in 70 px
  EXPECT_EQ(pBox->GetLineCount(), 2);
  // Scaling widens the view but not the characters: 14 x 7 = 98 px is too much for 70 and fits
  // 140.
  pBox->Scale(2.0, 1.0);
  EXPECT_EQ(pBox->GetViewWidth(), 140);
  EXPECT_EQ(pBox->GetLineCount(), 1);
  EXPECT_EQ(pBox->GetTextBoard()->GetBoardWidth(), 140);
}

TEST_F(TextBoxScrollTest, BackgroundColourAndImage) {
  CountingBox* pBox = MakeBox(50, 20, 0x202);
  // Colour and image exclude each other, so setting one clears the flag of the other. The board is
  // read with no Settle in between, so each setter has to repaint before it returns.
  pBox->SetBackColor(0x0000FF);
  EXPECT_EQ(pBox->GetBoxFlags() & (TB_BACK_COLOR | TB_BACK_IMAGE), TB_BACK_COLOR);
  EXPECT_EQ(pBox->GetBoard()->GetPixel(10, 10), 0x0000FFu);
  pBox->SetBackImage("ScrollBar_VertBack");
  EXPECT_EQ(pBox->GetBoxFlags() & (TB_BACK_COLOR | TB_BACK_IMAGE), TB_BACK_IMAGE);
  // The image is 12 x 12 and (30, 15) lies beyond it. An alpha of 0 there also shows that the
  // earlier colour was wiped.
  EXPECT_EQ(pBox->GetBoard()->GetAlpha(30, 15), 0) << "outside the image the board is transparent";
}

}  // namespace
