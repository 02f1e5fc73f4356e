/*
 * Checks the functions that turn replay state into what the panel shows: which buttons are
 * enabled, the position text and the size of a button's tip. They take plain values, so no panel,
 * scene or file is needed.
 */
#include "framework/panels/ReplayPanelState.h"

#include <gtest/gtest.h>

namespace {

TEST(ReplayPanelState, ButtonsFollowTheStateTable) {
  struct Case {
    bool bLoaded;
    int nPlayed, nCount;
    bool bStepBackDisabled;
    REPLAY_VARIANT v;
    bool bPlay, bPre, bNext;
  };
  const Case cases[] = {
      {false, 0, 0, false, REPLAY_VARIANT_A, false, false, false},  // nothing loaded: open file only
      {true, 1, 3, false, REPLAY_VARIANT_A, true, true, true},      // after opening: first played
      {true, 0, 3, false, REPLAY_VARIANT_A, true, false, true},     // stepped back to the start
      {true, 3, 3, false, REPLAY_VARIANT_B, true, true, false},     // ended
      {true, 2, 3, true, REPLAY_VARIANT_A, true, false, true},      // step-back switched off (A)
      {true, 2, 3, true, REPLAY_VARIANT_B, true, true, true},       // B does not look at it
  };
  for (const Case& c : cases) {
    const REPLAY_BUTTON_STATE s = ReplayButtonState(c.bLoaded, c.nPlayed, c.nCount, c.bStepBackDisabled, c.v);
    EXPECT_EQ(c.bPlay, s.bPlay);
    // Reset has no column of its own in the table because it is enabled exactly when Play is.
    EXPECT_EQ(c.bPlay, s.bReset);
    EXPECT_EQ(c.bPre, s.bPreStep) << c.nPlayed << " " << c.v;
    EXPECT_EQ(c.bNext, s.bNextStep);
    EXPECT_TRUE(s.bOpenFile);
  }
}

TEST(ReplayPanelState, TimeTextAndTipSize) {
  // Half of 75000 ms is 37500 ms, and the fraction of a second is dropped: 00:37.
  EXPECT_EQ("00:37/01:15", ReplayTimeText(0.5, 75000));
  EXPECT_EQ("00:00/00:00", ReplayTimeText(0.0, 0));
  // Exactly one hour still reads as 60:00; the longer 3723000 ms below gets an hours field,
  // 01:02:03.
  EXPECT_EQ("30:00/60:00", ReplayTimeText(0.5, 3600000));
  EXPECT_EQ("00:01/01:02:03", ReplayTimeText(1000.0 / 3723000, 3723000));
  // The two-character text is 4 bytes in GBK, so 12 * 4 / 2 + 6 = 30.
  EXPECT_EQ(30, ReplayTipWidth(ReplayButtonTip(REPLAY_CODE_PLAY)));
  EXPECT_EQ(18, REPLAY_TIP_HEIGHT);
  EXPECT_EQ(nullptr, ReplayButtonTip(REPLAY_CODE_STEP_DUE));
}

}  // namespace
