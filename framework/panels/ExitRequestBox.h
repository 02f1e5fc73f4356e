// CExitRequestBox: another player asks to leave the running game and gives
// his reason; the player agrees or refuses within the time limit, and no
// answer counts as a refusal. UI thread only.
#pragma once

#include "framework/panels/RequestBox.h"

#include <string>

class CExitRequestBox : public CRequestBox {
 public:
  using CRequestBox::Show;  // the engine's Show beside the box's own
  virtual void Show(const char* pszName, const char* pszReason, const char* pszFace, const ENGINE_EVENT* pOk,
                    const ENGINE_EVENT* pCancel, int nSeconds);
  virtual CButtonObject* MakeAgreeButton() { return MakeCaptionButton("同意", EV_INFOBOX_OK); }
  virtual CButtonObject* MakeRefuseButton() { return MakeCaptionButton("拒绝", EV_INFOBOX_CANCEL); }

  // A timer without a number shown.
  void StartCountdown(int nSeconds) override;
  int MeasureText(CBoardObject* pBoard, const char* pszText, int nSize) override;
  void DrawText(CBoardObject* pBoard, const char* pszText) override;
  void OnTick() override;

  const std::string& GetReason() const { return m_strReason; }

 private:
  std::string m_strReason;  // escaped
};
