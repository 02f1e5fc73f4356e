// Quick silver: bringing my table silver to a chosen amount through the
// safe box, and the safe box itself, for the side panel's input bar. The
// input bar keeps one CQuickSilver, calls LoadFixValues before it fills its
// menu from GetFixValues, and passes its events to HandleEvent first: the
// menu's amount items (80000080, pParam the preset's index), the room
// checks' transfers (80000081, pParam the target), the menu's safe box and
// settings items (80000078, 80000079) and the keypad's OK (80000021). The
// keypad and dialogs are made under the owner, which the keypad finds by
// the name "InputBar". UI thread; the requests block it with a wait text.
#pragma once

#include "framework/panels/DepositValues.h"
#include "platform/WinTypes.h"

#include <cstdint>

class CSafeBoxDlg;
class CSceneObject;
class CSetDepositDlg;
struct ENGINE_EVENT;

inline constexpr int32_t EV_QUICK_SILVER_SAFEBOX = 80000078;
inline constexpr int32_t EV_QUICK_SILVER_SETTINGS = 80000079;
inline constexpr int32_t EV_QUICK_SILVER_PRESET = 80000080;

// The keypad's target that means the input bar.
inline constexpr int32_t KEYPAD_TARGET_INPUT_BAR = 1;

class CQuickSilver {
 public:
  explicit CQuickSilver(CSceneObject* pOwner) : m_pOwner(pOwner) {}

  // TRUE when the event was one of quick silver's (it is then handled).
  BOOL HandleEvent(const ENGINE_EVENT& event);

  // The six presets of [FIXDEPOSIT] in my per-user file.
  void LoadFixValues();
  const QUICK_SILVER_VALUES& GetFixValues() const { return m_values; }

  // Makes my silver equal to the target: a surplus is saved into the safe
  // box, a shortfall is taken from it after the protection password (taken
  // without a code when I have no password); the outcome in a box.
  void QuickSilver(int32_t nTarget);
  // Takes target - my silver from the box with the code; target 0 is the
  // pending target. Nothing when I already have that much.
  void TakeShortfall(int32_t nTarget, int32_t nCode);
  void OpenSafeBox();
  void OpenSettings();
  void ShowKeyPad(BOOL bShow, int32_t nChallenge, int32_t nTarget);
  int32_t GetKeyPadCode() const;
  // The shown safe box, preset dialog and keypad go back to the centre of
  // the screen; the shown safe box's save and take dialogs are closed.
  void CentreDialogs();

  int32_t GetPendingTarget() const { return m_nPending; }
  CSafeBoxDlg* GetSafeBox() const { return m_pSafeBox; }
  CSetDepositDlg* GetSettings() const { return m_pSettings; }

 private:
  CSceneObject* m_pOwner;
  CSafeBoxDlg* m_pSafeBox = nullptr;
  CSetDepositDlg* m_pSettings = nullptr;
  int32_t m_nPending = 0;
  QUICK_SILVER_VALUES m_values = QUICK_SILVER_DEFAULTS;
};
