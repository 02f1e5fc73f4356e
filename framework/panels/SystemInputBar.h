// CSystemInputBar: the bottom bar of the side panel, named "InputBar": up
// to twenty system buttons in a row, the one-line chat edit box on its
// skinned background, the quick chat button with its phrase list and the
// send button, and quick silver with its menu: the six preset amounts, the
// preset settings and the safe box. What it sends goes to the SubSystem
// object; the menu's items come back to the bar. UI thread only.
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
class CPopupMenu;

inline constexpr int INPUT_BAR_BUTTONS = 20;
// The system button that opens the quick-silver menu; locked while it is open.
inline constexpr char QUICK_SILVER_BUTTON_NAME[] = "系统栏划银按钮";
// The quick-silver menu lost the key focus.
inline constexpr int32_t EV_QUICK_SILVER_MENU_LEFT = 80010000;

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
  // Made once, from the presets last loaded; a later call refreshes it.
  virtual void BuildQuickSilverMenu(int nWidth, int nItemHeight);
  // Showing while the button is locked closes the menu instead: the button
  // toggles it. Hiding also lets the button up.
  virtual void ShowQuickSilverMenu(BOOL bShow);
  virtual void LoadFixValues() { m_silver.LoadFixValues(); }
  // The amounts' captions from the presets; they are usable only in a room
  // that allows silver transfers.
  virtual void RefreshQuickSilverMenu();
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
  CPopupMenu* GetQuickSilverMenu() { return m_pSilverMenu; }

 private:
  CButtonObject* MakeButton(const char* pszImage, int nCode);
  int SubSystemId();
  // The menu's focus went elsewhere: the button comes up unless the pointer
  // is on it, whose own click then closes the menu.
  void OnQuickSilverMenuLeft();

  // Stable addresses: the list's items point at them.
  std::vector<std::unique_ptr<std::string>> m_phrases;
  CEngineObject* m_pButtons[INPUT_BAR_BUTTONS]{};
  CEditBoxObject* m_pEdit = nullptr;
  CButtonObject* m_pQuickButton = nullptr;
  CButtonObject* m_pSendButton = nullptr;
  CItemListObject* m_pQuickList = nullptr;
  CBoardObject* m_pInputBack = nullptr;
  CBoardObject* m_pBody = nullptr;
  CPopupMenu* m_pSilverMenu = nullptr;
  CQuickSilver m_silver{this};
};
