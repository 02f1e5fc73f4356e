/*
 * Works out what the panel shows from plain values passed in: which buttons take input, the time
 * text and the tip words. It keeps no state, so the same input gives the same answer.
 */
#include "framework/panels/ReplayPanelState.h"

#include "engine/core/TextUtil.h"

REPLAY_BUTTON_STATE ReplayButtonState(bool bLoaded, int nPlayed, int nMessageCount, bool bStepBackDisabled,
                                      REPLAY_VARIANT nVariant) {
  REPLAY_BUTTON_STATE s;
  if (!bLoaded) {
    return s;
  }
  s.bPlay = true;
  s.bReset = true;
  // With 3 records played and step-back disabled, variant A gives false here, while variant B
  // ignores the switch and gives true.
  s.bPreStep = nPlayed != 0 && !(nVariant == REPLAY_VARIANT_A && bStepBackDisabled);
  s.bNextStep = nPlayed < nMessageCount;
  return s;
}

std::string ReplayTimeText(double fPosition, int32_t nDuration) {
  const auto dwTotal = static_cast<DWORD>(nDuration);
  // Position 0.5 of 90001 ms is 45000.5, shown as 45000.
  const auto dwPlayed = static_cast<DWORD>(fPosition * dwTotal);
  return FormatDuration(dwPlayed) + "/" + FormatDuration(dwTotal);
}

const char* ReplayButtonTip(int32_t nCode) {
  switch (nCode) {
    case REPLAY_CODE_PLAY:
      return "播放";
    case REPLAY_CODE_RESET:
      return "停止";
    case REPLAY_CODE_PRE_STEP:
      return "上一步";
    case REPLAY_CODE_NEXT_STEP:
      return "下一步";
    case REPLAY_CODE_OPEN_FILE:
      return "选择录像";
    default:
      return nullptr;
  }
}
