// What the replay control panel shows, apart from drawing it: the codes
// its buttons and timed playback send it, which buttons take input in
// which state, the played/total time text and the size of a button's tip.
#pragma once

#include "framework/panels/ReplayRecords.h"

#include <string>

// Event codes the panel's children and its delayed wake-up send it.
inline constexpr int32_t REPLAY_CODE_PLAY = 80000001;
inline constexpr int32_t REPLAY_CODE_STEP_DUE = 80000002;
inline constexpr int32_t REPLAY_CODE_RESET = 80000003;
inline constexpr int32_t REPLAY_CODE_PRE_STEP = 80000004;
inline constexpr int32_t REPLAY_CODE_NEXT_STEP = 80000005;
inline constexpr int32_t REPLAY_CODE_OPEN_FILE = 80000006;
inline constexpr int32_t REPLAY_CODE_TIP = 80000007;
inline constexpr int32_t REPLAY_CODE_HIDE_TIP = 80000008;

struct REPLAY_BUTTON_STATE {
  bool bPlay = false;
  bool bReset = false;
  bool bPreStep = false;
  bool bNextStep = false;
  bool bOpenFile = true;  // never disabled
};

// With a replay loaded: play and reset; the previous step when something
// was played (in variant A not while step-back is switched off); the next
// step while records remain. With nothing loaded only the open-file button.
REPLAY_BUTTON_STATE ReplayButtonState(bool bLoaded, int nPlayed, int nMessageCount, bool bStepBackDisabled,
                                      REPLAY_VARIANT nVariant);

// "played/total": the total is the duration, the played time the progress
// position (0 to 1) times it, truncated to whole milliseconds; both as
// FormatDuration words them.
std::string ReplayTimeText(double fPosition, int32_t nDuration);

// The tip texts of the buttons, by their click codes; null for others.
const char* ReplayButtonTip(int32_t nCode);
// The tip board for a text: 12 × bytes ÷ 2 + 6 wide, 18 high.
inline int ReplayTipWidth(const std::string& text) { return 12 * static_cast<int>(text.size()) / 2 + 6; }
inline constexpr int REPLAY_TIP_HEIGHT = 18;
