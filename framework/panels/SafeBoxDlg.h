// CSafeBoxDlg, "SafeBoxDlg": shows the silver the server keeps in the
// player's safe box and opens the two transfers, from the box into the game
// (the take dialog) and from the game into the box (the save dialog). Made
// on the first successful opening and then only hidden and shown; the
// transfer buttons are off in rooms that allow no transfers. UI thread only.
#pragma once

#include "framework/panels/DialogPanel.h"

#include <cstdint>

class CBoardObject;
class CButtonObject;
class CSaveDepositDlg;
class CTakeDepositDlg;

inline constexpr int32_t EV_SAFEBOX_TAKE = 80000002;
inline constexpr int32_t EV_SAFEBOX_SAVE = 80000003;
inline constexpr int32_t EV_SAFEBOX_HIDE = 80000004;
inline constexpr int32_t EV_SAFEBOX_REFRESH = 80000005;

inline constexpr double SAFEBOX_Z = 89900;
inline constexpr double SAVE_DEPOSIT_Z = 89970;
inline constexpr double TAKE_DEPOSIT_Z = 89960;

// The silver in the box of a 200040 reply (bytes 4 to 7).
int32_t SafeBoxSilver(const BYTE* pState);

class CSafeBoxDlg : public CDialogPanel {
 public:
  using CDialogPanel::Create;
  // What the input bar's safe box button does: asks the server (with the
  // wait text), makes the dialog under pCreator on the first success,
  // takes a changed amount, centres, shows and plays "snd_msg". A failure
  // shows "保险箱打开失败。" and leaves an existing dialog as it was.
  // Answers the dialog (null until one was made).
  static CSafeBoxDlg* Open(CSceneObject* pCreator, CSafeBoxDlg* pExisting);

  int OnEvent(ENGINE_EVENT* pEvent) override;

  virtual void Create(int32_t nDeposit);
  virtual void CreateClientBoard();
  virtual void DrawContent();
  virtual void CreateButtons();
  virtual void OpenSaveDialog();
  virtual void OpenTakeDialog();

  // A negative amount is ignored.
  void SetDeposit(int32_t nDeposit);
  int32_t GetDeposit() const { return m_nDeposit; }
  void SetDialogSize(int32_t nWidth, int32_t nHeight);
  // Brings the shown save and take dialogs back to the middle of the screen
  // (after a resize), with what is typed in them.
  void CenterSubDialogs();
  // Asks the server again and redraws a changed amount (a negative one
  // too); a failure shows "保险箱打开失败。".
  void Refresh();
  // The advert's click: the pay page ([ADVERT] Pay of the game ini), when
  // set, opened by the hall.
  void OpenPayPage();

  CSaveDepositDlg* GetSaveDialog() { return m_pSaveDlg; }
  CTakeDepositDlg* GetTakeDialog() { return m_pTakeDlg; }
  CButtonObject* GetTakeButton() { return m_pTakeButton; }
  CButtonObject* GetSaveButton() { return m_pSaveButton; }

 private:
  int32_t m_nDeposit = 0;
  int32_t m_nWidth = 0;
  int32_t m_nHeight = 0;
  CSaveDepositDlg* m_pSaveDlg = nullptr;
  CTakeDepositDlg* m_pTakeDlg = nullptr;
  CBoardObject* m_pClient = nullptr;
  CEngineObject* m_pAdvert = nullptr;
  CBoardObject* m_pNote = nullptr;
  CButtonObject* m_pTakeButton = nullptr;
  CButtonObject* m_pSaveButton = nullptr;
};
