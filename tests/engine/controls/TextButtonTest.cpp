/*
 * Checks the look and the click event of two text button classes by moving a simulated mouse and
 * reading single pixels off the button's board. MakeButton builds, places and draws a button; the
 * corner pixel then stands for its border and an inner one for its fill. Clicks are counted on the
 * owner, which is named in the event given to Create. The mouse steps of a test depend on their
 * order, since pointer position and button state carry over from one to the next.
 */
#include "engine/controls/BoardObject.h"
#include "engine/controls/TextButton.h"
#include "engine/controls/TextButtonEx.h"

#include "tests/engine/controls/ControlKit.h"

#include <gtest/gtest.h>

namespace {

constexpr int CLICKED = 80000101;
constexpr COLORREF BACK = 0x808080;
constexpr COLORREF BORDER = 0x102030;

class TextButtonTest : public ::testing::Test, public ControlKit {
 protected:
  // A 60 x 24 button centred at (100, 100).
  template <typename T = CTextButton>
  T* MakeButton(int nCode = CLICKED) {
    // The button is invalidated and settled before it is returned, so Corner and Back read a board
    // that has been drawn.
    T* p = Make<T>();
    ENGINE_EVENT listener(m_pOwner->GetId(), nCode, nullptr, 0);
    EXPECT_NE(p->Create("OK", 60, 24, 12, BACK, BORDER, &listener), nullptr);
    p->MoveTo(100, 100);
    p->Show();
    p->Invalidate();
    Settle();
    return p;
  }
  // The corner (border) and a pixel of the back away from the caption.
  static COLORREF Corner(CTextButton* p) { return p->GetBoard()->GetPixel(0, 0); }
  static COLORREF Back(CTextButton* p) { return p->GetBoard()->GetPixel(2, 2); }
};

TEST_F(TextButtonTest, EachStateHasItsLookAndAClickInsideNotifies) {
  CTextButton* pButton = MakeButton();
  EXPECT_EQ(pButton->GetKind(), OBJECT_KIND_COMPOSITE);
  EXPECT_EQ(Corner(pButton), BORDER);
  EXPECT_EQ(Back(pButton), BACK);
  MoveMouse(100, 100);
  EXPECT_EQ(Corner(pButton), BORDER ^ 0xffffffu) << "hover inverts the border";
  Press(100, 100);
  EXPECT_EQ(Corner(pButton), BORDER ^ 0xffffffu);
  // Half of 0x80 is 0x40; the bound of 0x50 leaves room for rounding.
  EXPECT_LT(Back(pButton) & 0xff, 0x50u) << "pressed darkens by half";
  EXPECT_EQ(m_pOwner->Count(CLICKED), 0);
  // The event goes out on release; the press alone has sent nothing.
  Release(100, 100);
  EXPECT_EQ(m_pOwner->Count(CLICKED), 1);
  EXPECT_EQ(Back(pButton), BACK);
  MoveMouse(300, 300);
  EXPECT_EQ(Corner(pButton), BORDER);
}

TEST_F(TextButtonTest, ADisabledButtonIsDimmedAndDoesNotClickAndACodeOfZeroSendsNothing) {
  CTextButton* pButton = MakeButton();
  pButton->Enable(0);
  // The dimmed fill lies between the pressed one, under 0x50, and the normal 0x80.
  const COLORREF crDim = Back(pButton);
  EXPECT_LT(crDim & 0xff, 0x80u);
  EXPECT_GT(crDim & 0xff, 0x50u);
  Click(100, 100);
  EXPECT_EQ(m_pOwner->Count(CLICKED), 0);
  pButton->Enable(1);
  EXPECT_EQ(Corner(pButton), BORDER ^ 0xffffffu) << "enabled under the pointer: hover";
  // This one is created on top of the first and has to move away before the click, or the click
  // could land on either.
  CTextButton* pSilent = MakeButton(0);
  pSilent->MoveTo(300, 100);
  pSilent->Invalidate();
  Settle();
  Click(300, 100);
  EXPECT_EQ(m_pOwner->Count(CLICKED), 0);
  EXPECT_EQ(pButton->GetText(), "OK");
}

TEST_F(TextButtonTest, TheListEntryTintsOnHoverAndInvertsWhenPressed) {
  auto* pItem = MakeButton<CTextButtonEx>();
  EXPECT_EQ(pItem->GetNext(), nullptr);
  EXPECT_EQ(Corner(pItem), BACK) << "no border when normal";
  MoveMouse(100, 100);
  EXPECT_EQ(Corner(pItem), 0xBB5B6Cu);
  const COLORREF crHover = Back(pItem);
  // A COLORREF holds red in the low byte and blue in bits 16 to 23. The grey back has them equal,
  // so more blue than red means a tint.
  EXPECT_GT((crHover >> 16) & 0xff, crHover & 0xff) << "tinted blue";
  Press(100, 100);
  // Pressing inverts the hover fill, not the normal one.
  EXPECT_EQ(Back(pItem), crHover ^ 0xffffffu);
  Release(100, 100);
  EXPECT_EQ(m_pOwner->Count(CLICKED), 1);
}

}  // namespace
