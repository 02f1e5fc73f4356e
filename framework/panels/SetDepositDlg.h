// CSetDepositDlg, "SetDepositDlg" ("快速设银"): edits the six quick silver
// values of [FIXDEPOSIT] in the per-user file. It shows the values it is
// given when it opens; OK writes what is typed, except that a value below
// 0 keeps the value shown. UI thread only.
#pragma once

#include "framework/panels/DepositValues.h"
#include "framework/panels/DialogPanel.h"

class CBoardObject;
class CInputBox;

inline constexpr int32_t EV_SET_DEPOSIT_OK = 80000019;
inline constexpr int32_t EV_SET_DEPOSIT_CLOSE = 80000020;
inline constexpr double SET_DEPOSIT_Z = 89990;

class CSetDepositDlg : public CDialogPanel {
 public:
  using CDialogPanel::Create;
  int OnEvent(ENGINE_EVENT* pEvent) override;

  virtual void Create();
  virtual void CreateClientBoard();
  virtual void DrawContent();
  virtual void CreateValueBoxes();
  virtual void CreateButtons();
  virtual void OnOK();
  virtual void Close() { HideAndRedraw(); }

  void SetFixValues(const QUICK_SILVER_VALUES& values);
  const QUICK_SILVER_VALUES& GetFixValues() const { return m_anFixValues; }
  CInputBox* GetValueBox(int i) { return m_apValueBoxes[i]; }

 private:
  QUICK_SILVER_VALUES m_anFixValues{};
  CInputBox* m_apValueBoxes[QUICK_SILVER_COUNT] = {};
  CBoardObject* m_pClient = nullptr;
};
