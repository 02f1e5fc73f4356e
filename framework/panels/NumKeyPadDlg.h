// CNumKeyPadDlg, "NumKeyPadDlg": the keypad on which the player types his
// protection password. Its ten digit keys change places at every showing;
// OK turns the password (8 to 16 digits) and the server's challenge into
// the protection code and tells the receiver named by the target, which
// reads the code back at once. The typed digits and the code are wiped
// after that use and whenever the keypad closes; neither is ever logged,
// stored or shown. UI thread only.
#pragma once

#include "framework/panels/DialogPanel.h"

class CButtonObject;
class CDialogTextField;

inline constexpr int32_t EV_KEYPAD_OK = 80000015;
inline constexpr int32_t EV_KEYPAD_CLOSE = 80000016;
inline constexpr int32_t EV_KEYPAD_DIGIT = 80000017;
inline constexpr int32_t EV_KEYPAD_BACK = 80000018;
// What OK sends: to "TakeDepositDlg" (target 0) or "InputBar" (target 1).
inline constexpr int32_t EV_KEYPAD_TO_TAKE = 80000012;
inline constexpr int32_t EV_KEYPAD_TO_INPUT_BAR = 80000021;

inline constexpr int KEYPAD_MIN_DIGITS = 8;
inline constexpr int KEYPAD_MAX_DIGITS = 16;
inline constexpr int KEYPAD_DIGIT_KEYS = 10;
inline constexpr int KEYPAD_KEYS = 12;
inline constexpr double KEYPAD_Z = 89980;

class CNumKeyPadDlg : public CDialogPanel {
 public:
  using CDialogPanel::Create;
  ~CNumKeyPadDlg() override;

  // The digits in groups of four from the left (the last group holds the 1
  // to 4 that remain) plus the challenge's two halves (challenge / 10000
  // and challenge % 10000, truncated), in 32-bit arithmetic. The server
  // computes the same; it is a weak code that an onlooker can replay.
  static int32_t ComputeCode(const char* pszDigits, int32_t nChallenge);
  // A uniform shuffle of the array in place from the process's random
  // source; n below 2 leaves it.
  static void Shuffle(int32_t* pArray, int n);

  // What the input bar does to show its keypad: the scene's keypad
  // ("NumKeyPadDlg"), made under pCreator on first need (z 89980,
  // draggable); unless it is shown already it takes the challenge, a
  // cleared password and the target, and is centred and shown.
  static CNumKeyPadDlg* ShowFor(CSceneObject* pCreator, int32_t nChallenge, int32_t nTarget);
  // The code of the scene's keypad; 0 without one.
  static int32_t FindPasswordCode(CSceneObject* pAsker);

  void Show() override;
  int OnEvent(ENGINE_EVENT* pEvent) override;

  virtual void Create(int32_t nChallenge);
  virtual void CreateDisplay();
  virtual void CreateKeys();
  virtual void OnOK();
  // Hides the keypad and wipes the digits and the code.
  virtual void Close();
  virtual void PressKey(int nPosition);
  virtual void Backspace();
  virtual void ClearPassword();
  virtual void ShuffleKeys();

  // The code of the last OK; 0 once the keypad has closed since.
  int32_t GetPasswordCode() const { return m_nCode; }
  void SetTarget(int32_t nTarget) { m_nTarget = nTarget; }
  void SetChallenge(int32_t nChallenge) { m_nChallenge = nChallenge; }
  void DrawKeyLabels(const int32_t* pArray, int n);
  void RefreshDisplay();

  int GetTypedCount() const;
  const int32_t* GetKeys() const { return m_anKeys; }
  CButtonObject* GetKey(int nPosition) { return m_apKeys[nPosition]; }
  CDialogTextField* GetDisplay() { return m_pDisplay; }

 private:
  void Wipe();

  int32_t m_nTarget = 0;
  int32_t m_nChallenge = 0;
  int32_t m_nCode = 0;
  int32_t m_anKeys[KEYPAD_DIGIT_KEYS] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  char m_szPassword[20] = {};
  CButtonObject* m_apKeys[KEYPAD_KEYS] = {};
  CDialogTextField* m_pDisplay = nullptr;
};
