// CTakeDepositDlg, "TakeDepositDlg": moves silver from the safe box into
// the current game (request 200041). When the player has a protection
// password (200043 answers 10) the keypad asks for it first and tells this
// dialog (80000012); without one (60000) the take goes at once with code 0.
// UI thread only.
#pragma once

#include "framework/panels/DepositDlg.h"

inline constexpr int32_t EV_TAKE_OK = 80000010;
inline constexpr int32_t EV_TAKE_CANCEL = 80000011;
inline constexpr int32_t EV_TAKE_CODE_READY = 80000012;

inline constexpr int32_t RC_PROTECT_PWD_SET = 10;
inline constexpr int32_t RC_NO_PROTECT_PWD = 60000;

class CTakeDepositDlg : public CDepositDlg {
 public:
  void DrawContent() override;
  void OnOK() override;
  // Takes the amount with that protection code.
  virtual void DoTake(int32_t nCode);
  int OnEvent(ENGINE_EVENT* pEvent) override;

 protected:
  const SPEC& Spec() const override;
  POINT AmountBoxCentre(int w) const override { return POINT{145, w / 7 - 5}; }
};
