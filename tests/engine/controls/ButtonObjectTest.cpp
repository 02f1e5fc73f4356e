/*
 * Drives a four-frame button with simulated mouse and keyboard input and checks what comes back:
 * the frame shown, the sounds played and the records sent to the owner probe. MakeButton puts a
 * shown button into the ControlKit scene, then Press, Release, MoveMouse and Key inject input and
 * tick until the resulting events have arrived. Across the tests frame 0 is idle, 1 hover, 2
 * pressed or locked and 3 disabled. Each test gets its own scene, so event counts start at zero.
 */
#include "engine/controls/ButtonObject.h"
#include "engine/controls/BoardObject.h"

#include "tests/engine/controls/ControlKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int CLICKED = 80000100;

class ButtonObjectTest : public ::testing::Test, public ControlKit {
 protected:
  // A 40 x 20 four-frame button centred at (100, 100).
  CButtonObject* MakeButton(int nFlags, int nCode = CLICKED) {
    CButtonObject* p = Make<CButtonObject>();
    IMAGE_INFO info = m_image.Info();
    // The owner probe is the target, so Clicks() can count what the button sends. With nCode 0 the
    // button still reacts on screen but has nothing to send.
    ENGINE_EVENT listener(m_pOwner->GetId(), nCode, nullptr, 7);
    EXPECT_EQ(p->Create(&info, &listener, nFlags, 0), 1);
    p->MoveTo(100, 100);
    p->Show();
    p->Invalidate();
    // Sound slots 0 to 2 run parallel to the frames entered: leaving, hovering, pressing.
    p->SetSound(0, "leave");
    p->SetSound(1, "enter");
    p->SetSound(2, "press");
    Settle();
    return p;
  }
  int Clicks() { return m_pOwner->Count(CLICKED); }

  OwnedImage m_image{40, 20, 4};
};

TEST_F(ButtonObjectTest, HoverPressAndClickShowTheirFramesPlayTheirSoundsAndNotifyOnce) {
  CButtonObject* pButton = MakeButton(0);
  EXPECT_EQ(pButton->GetKind(), OBJECT_KIND_BUTTON);
  EXPECT_EQ(pButton->GetFrame(), 0);
  MoveMouse(100, 100);
  EXPECT_EQ(pButton->GetFrame(), 1);
  Press(100, 100);
  EXPECT_EQ(pButton->GetFrame(), 2);
  EXPECT_EQ(Clicks(), 0) << "a plain button notifies on the click, not the press";
  Release(100, 100);
  EXPECT_EQ(pButton->GetFrame(), 1);
  EXPECT_EQ(Clicks(), 1);
  MoveMouse(300, 300);
  EXPECT_EQ(pButton->GetFrame(), 0);
  // Four input steps give three sounds, because the release inside the button returns to frame 1
  // without playing "enter" again.
  EXPECT_EQ(m_pSound->m_played, (std::vector<std::string>{"enter", "press", "leave"}));
}

TEST_F(ButtonObjectTest, ACodeOfZeroChangesFramesButSendsNothing) {
  CButtonObject* pButton = MakeButton(0, 0);
  Click(100, 100);
  EXPECT_EQ(pButton->GetFrame(), 1);
  EXPECT_TRUE(m_pOwner->m_events.empty());
}

TEST_F(ButtonObjectTest, NotifyOnPressSendsOnThePressAndNotOnTheClick) {
  MakeButton(BUTTON_NOTIFY_ON_DOWN);
  Press(100, 100);
  EXPECT_EQ(Clicks(), 1);
  Release(100, 100);
  EXPECT_EQ(Clicks(), 1);
}

TEST_F(ButtonObjectTest, EnterClicksAKeyboardButtonWithTheFocusAndOtherKeysDoNothing) {
  CButtonObject* pKeyboard = MakeButton(BUTTON_ENTER_KEY);
  pKeyboard->SetKeyFocus(pKeyboard->GetId());
  Key('A');
  EXPECT_EQ(Clicks(), 0);
  Key(13);
  EXPECT_EQ(Clicks(), 1);
  // The pointer never moved over this button; the key click alone leaves it on the hover frame.
  EXPECT_EQ(pKeyboard->GetFrame(), 1);
}

TEST_F(ButtonObjectTest, AClickReleasedOutsideSendsNothingAndLeavesTheLeaveFrame) {
  CButtonObject* pButton = MakeButton(0);
  Press(100, 100);
  // Release moves the pointer to the new place before the button goes up, so the button has
  // already been left when the release arrives.
  Release(300, 300);
  EXPECT_EQ(Clicks(), 0);
  EXPECT_EQ(pButton->GetFrame(), 0);
}

TEST_F(ButtonObjectTest, ALockedButtonKeepsThePressedFrameAndUnlockingUnderThePointerShowsHover) {
  CButtonObject* pButton = MakeButton(0);
  pButton->SetLocked(1);
  MoveMouse(100, 100);
  EXPECT_EQ(pButton->GetFrame(), 2);
  MoveMouse(300, 300);
  EXPECT_EQ(pButton->GetFrame(), 2);
  // The pointer must be back over the button before unlocking, since unlocking picks the frame
  // from where the pointer is: 1 here, 0 at the end of the test where it is outside.
  MoveMouse(100, 100);
  pButton->SetLocked(0);
  EXPECT_EQ(pButton->GetFrame(), 1);
  Click(100, 100);
  EXPECT_EQ(Clicks(), 1) << "the lock does not block clicks";
  MoveMouse(300, 300);
  pButton->SetLocked(1);
  pButton->SetLocked(0);
  EXPECT_EQ(pButton->GetFrame(), 0);
}

TEST_F(ButtonObjectTest, DisablingShowsFrameThreeAndEnablingUnderThePointerShowsHoverAtOnce) {
  CButtonObject* pButton = MakeButton(0);
  MoveMouse(100, 100);
  pButton->Enable(0);
  EXPECT_EQ(pButton->GetFrame(), 3);
  Click(100, 100);
  EXPECT_EQ(Clicks(), 0);
  EXPECT_EQ(pButton->GetFrame(), 3);
  // No mouse move comes between this call and the check, so the hover frame has to come from
  // Enable itself.
  pButton->Enable(1);
  EXPECT_EQ(pButton->GetFrame(), 1);
  Click(100, 100);
  EXPECT_EQ(Clicks(), 1);
}

TEST_F(ButtonObjectTest, TheHandCursorIsAskedOfTheSceneCursorObjectWhenThereIsOne) {
  CButtonObject* pButton = MakeButton(0);
  pButton->SetHandCursor(1);
  // Added after the button and after SetHandCursor, so the button can find this object by its name
  // only later, once the pointer moves.
  Probe* pCursor = Make<Probe>();
  pCursor->SetName("object_cursor");
  MoveMouse(100, 100);
  MoveMouse(300, 300);
  EXPECT_EQ(pCursor->Count(EV_CURSOR_HAND), 1);
  EXPECT_EQ(pCursor->Count(EV_CURSOR_ARROW), 1);
}

TEST_F(ButtonObjectTest, TheCaptionBoardIsMadeOnceOverTheBodyAndDrawsItsText) {
  CButtonObject* pButton = MakeButton(0);
  CBoardObject* pBoard = pButton->GetCaptionBoard();
  ASSERT_NE(pBoard, nullptr);
  EXPECT_EQ(pButton->GetCaptionBoard(), pBoard);
  EXPECT_EQ(pBoard->GetBoardWidth(), 40);
  EXPECT_DOUBLE_EQ(pBoard->GetX(), 100);
  EXPECT_GT(pBoard->GetZ(), pButton->GetZ());
  // The centre pixel of the 40 x 20 board; the board starts transparent so that the body shows
  // through until text is drawn.
  EXPECT_EQ(pBoard->GetAlpha(20, 10), 0);
  pButton->SetCaption("OK", 0xffffff, 16);
  int nLit = 0;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 40; ++x) nLit += pBoard->GetAlpha(x, y) != 0;
  }
  EXPECT_GT(nLit, 10);
}

}  // namespace
