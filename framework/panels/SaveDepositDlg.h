// CSaveDepositDlg, "SaveDepositDlg": moves silver from the current game
// into the safe box (request 200042) after a confirmation box. UI thread
// only.
#pragma once

#include "framework/panels/DepositDlg.h"

inline constexpr int32_t EV_SAVE_OK = 80000007;
inline constexpr int32_t EV_SAVE_CANCEL = 80000008;
inline constexpr int32_t EV_SAVE_CONFIRMED = 80000009;

class CSaveDepositDlg : public CDepositDlg {
 public:
  void DrawContent() override;
  void OnOK() override;
  virtual void DoSave();
  int OnEvent(ENGINE_EVENT* pEvent) override;

 protected:
  const SPEC& Spec() const override;
  POINT AmountBoxCentre(int w) const override { return POINT{80, 2 * w / 6 - 3}; }
};
