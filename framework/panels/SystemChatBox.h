// CSystemChatBox: the side panel's chat, named "ChatBox": a CChatTextView
// over a skinned background that fills the box, and the face picker that
// the input bar's face button toggles. Lines come from the SubSystem. UI
// thread only.
#pragma once

#include "engine/core/CompositeObject.h"

#include <string>
#include <utility>
#include <vector>

class CChatTextView;
class CFacePanel;

// The face picker lost the key focus.
inline constexpr int CHAT_EV_PICKER_FOCUS_LOST = 80001000;
// The face button's object name.
inline constexpr const char* FACE_BUTTON_NAME = "系统栏表情按钮";

// The faces of the skin's face index ("name=number|..."): items without '='
// are skipped.
std::vector<std::pair<std::string, int>> ParseFaceIndex(const char* pszIndex);

class CSystemChatBox : public CCompositeObject {
 public:
  CSystemChatBox() = default;
  ~CSystemChatBox() override = default;

  int OnAdded() override;
  int OnEvent(ENGINE_EVENT* pEvent) override;

  virtual void Layout();
  virtual void ToggleFacePicker();
  virtual void LoadFaces();
  virtual void PlaceFacePicker();
  virtual void ClearText();
  virtual void AddText(const char* pszMarkup);
  // Links on for this text, whatever the view's setting.
  virtual void AddLinkedText(const char* pszMarkup);

  CChatTextView* GetView() { return m_pView; }
  CFacePanel* GetFacePicker() { return m_pPicker; }

 private:
  CChatTextView* m_pView = nullptr;
  CFacePanel* m_pPicker = nullptr;
};
