// CMatchList: the match standings of the side panel, a text box whose lines
// are CMatchListBlock rows embedded as objects. A left click selects a row
// and asks the server for the player's details; a right click selects it and
// opens a popup (details, call the player, copy the name). The match list
// bar creates it and its popup and refills the rows on every standings
// push. The popup's items do nothing while no row is selected. UI thread
// only.
#pragma once

#include "engine/controls/TextBoxObject.h"

class CBoardObject;
class CMatchListBlock;
class CTextButtonEx;

// The popup items' events to the list.
inline constexpr int ML_COPY_NAME = 1054;
inline constexpr int ML_HIDE_POPUP = 1055;
inline constexpr int ML_DETAILS = 1056;
inline constexpr int ML_CALL = 1057;

class CMatchList : public CTextBoxObject {
 public:
  CMatchList() = default;
  ~CMatchList() override = default;

  int OnEvent(ENGINE_EVENT* pEvent) override;
  // Removes every row; no row is selected afterwards.
  void ClearText() override;

  virtual void CreatePopup();
  virtual void ResetStyle();
  virtual void SelectBlock(CMatchListBlock* pRow);
  virtual void ShowPopup(bool bShow);

  CMatchListBlock* GetSelectedBlock() { return m_pSelectedBlock; }
  CBoardObject* GetPopupBoard() { return m_pPopupBoard; }
  CTextButtonEx* GetCallItem() { return m_pCallItem; }

 private:
  void HidePopup();
  void RequestDetails();
  void CallSelected();

  CMatchListBlock* m_pSelectedBlock = nullptr;
  CBoardObject* m_pPopupBoard = nullptr;
  CTextButtonEx* m_pCallItem = nullptr;
};
