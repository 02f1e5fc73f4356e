// CDepositDlg: what the save and take dialogs of the safe box share: an
// amount field, OK and Cancel, the close button, and the last six amounts
// that succeeded, kept per user in the per-user file. UI thread only.
#pragma once

#include "framework/panels/DepositValues.h"
#include "framework/panels/DialogPanel.h"

#include <string>

class CBoardObject;
class CHistoryCombo;

// The message box after a successful transfer closes the safe box.
inline constexpr int32_t EV_DEPOSIT_DONE = 80000006;

class CDepositDlg : public CDialogPanel {
 public:
  using CDialogPanel::Create;
  int OnEvent(ENGINE_EVENT* pEvent) override;

  virtual void Create(const char* pszGameName);
  virtual void CreateClientBoard();
  virtual void DrawContent() = 0;
  virtual void CreateAmountBox();
  virtual void CreateButtons();
  virtual void OnOK() = 0;
  virtual void Close() { HideAndRedraw(); }

  void SetGameName(const char* pszName) { m_strGameName = pszName != nullptr ? pszName : ""; }
  void FocusAmountBox();
  // Reads the remembered amounts once; FillHistoryBox offers them.
  void LoadHistory();
  void FillHistoryBox();
  // After a success: a new amount joins the history and the file.
  void AddToHistory();

  int32_t GetAmount() const { return m_nAmount; }
  CHistoryCombo* GetAmountBox() { return m_pAmountBox; }
  const CDepositHistory& GetHistory() const { return m_history; }

 protected:
  struct SPEC {
    const char* pszName;
    const char* pszCaption;
    const char* pszHistoryKey;
    int32_t nOkEvent;
    int32_t nCancelEvent;
  };
  virtual const SPEC& Spec() const = 0;
  // The amount box's centre on the client board.
  virtual POINT AmountBoxCentre(int w) const = 0;
  // The amount of the field, or the notice "请输入银子数额。" and false.
  bool ReadAmount();
  // The game name in its 20 px face at (x, y) of the client board.
  void DrawGameName(int x, int y);
  // Tells the safe box ("SafeBoxDlg") an event.
  void TellSafeBox(int32_t nEvent);
  // The wait text on (a text) or off (null).
  static void WaitText(const char* pszText);

  int32_t m_nAmount = 0;
  std::string m_strGameName;
  CHistoryCombo* m_pAmountBox = nullptr;
  CBoardObject* m_pClient = nullptr;
  CDepositHistory m_history;
};
