// CSystemInputBar: the bottom bar of the side panel, named "InputBar": up
// to twenty system buttons in a row, the one-line chat edit box on its
// skinned background, the quick chat button with its phrase list and the
// send button, and quick silver. What it sends goes to the SubSystem
// object. UI thread only.
#pragma once

#include "engine/core/CompositeObject.h"
#include "framework/panels/QuickSilver.h"

#include <memory>
#include <string>
#include <vector>

class CBoardObject;
class CButtonObject;
class CEditBoxObject;
class CItemListObject;

inline constexpr int INPUT_BAR_BUTTONS = 20;

class CSystemInputBar : public CCompositeObject {
 public:
  CSystemInputBar() = default;
  ~CSystemInputBar() override = default;

  int OnAdded() override;
  // Quick silver's events first (the room checks' transfers among them).
  int OnEvent(ENGINE_EVENT* pEvent) override;

  virtual void Layout();
  // FALSE when all twenty places are taken.
  virtual BOOL AddButton(CEngineObject* pButton);
  virtual void InsertText(const char* pszText);
  virtual void ClearInput();
  virtual void SubmitInput();
  virtual void AddQuickChatPhrase(const char* pszText);
  virtual void ToggleQuickChatMenu();
  // Nonzero while the edit box holds text.
  int HasInputText();

  CEditBoxObject* GetEditBox() { return m_pEdit; }
  CItemListObject* GetQuickChatList() { return m_pQuickList; }
  CButtonObject* GetQuickChatButton() { return m_pQuickButton; }
  CButtonObject* GetSendButton() { return m_pSendButton; }
  CBoardObject* GetInputBackground() { return m_pInputBack; }
  CBoardObject* GetBodyBoard() { return m_pBody; }
  CEngineObject* GetButton(int nIndex) { return m_pButtons[nIndex]; }
  CQuickSilver& GetQuickSilver() { return m_silver; }

 private:
  CButtonObject* MakeButton(const char* pszImage, int nCode);
  // The safe box (whose save and take dialogs close), the preset dialog and
  // the keypad, those shown, back to the middle of the screen.
  void CentreOpenDialogs();
  int SubSystemId();

  // Stable addresses: the list's items point at them.
  std::vector<std::unique_ptr<std::string>> m_phrases;
  CEngineObject* m_pButtons[INPUT_BAR_BUTTONS]{};
  CEditBoxObject* m_pEdit = nullptr;
  CButtonObject* m_pQuickButton = nullptr;
  CButtonObject* m_pSendButton = nullptr;
  CItemListObject* m_pQuickList = nullptr;
  CBoardObject* m_pInputBack = nullptr;
  CBoardObject* m_pBody = nullptr;
  CQuickSilver m_silver{this};
};
