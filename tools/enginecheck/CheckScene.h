// The engine check program's scene root: a card table with a few objects
// that exercise the engine end to end. Two still cards (the face card rises
// and drops back when clicked), a card that fades in and out, a card that
// slides to and fro, a card of each of the four size classes, a chat face
// that plays its frames without end, the control panel (CheckPanel.h),
// and a start button that lights up under the pointer, darkens
// while pressed and deals a card from itself to the table on every click,
// and a caption board with a marked-up GBK text (colours, sizes, bold) in
// the real fonts. Images come from the generated skin (CheckSkin.h) through the paint
// module's image cache.
#pragma once

#include "engine/core/RectObject.h"
#include "engine/core/ImageData.h"

#include <vector>

class CBoardObject;
class CCheckPanel;
class CEditBoxObject;
class CPictureObject;
class CTextBoxObject;

// The scene's own event codes, sent to the scene by its objects' handlers.
enum CHECK_EVENT : int {
  CHECK_EV_BUTTON_ENTER = 1001,
  CHECK_EV_BUTTON_LEAVE,
  CHECK_EV_BUTTON_DOWN,
  CHECK_EV_BUTTON_UP,
  CHECK_EV_BUTTON_CLICK,
  CHECK_EV_FACE_CLICK,
  CHECK_EV_SLIDE_DONE,
  CHECK_EV_CHAT_SUBMIT,  // the input line's text, to go into the chat box
};

// The chat box (marked-up lines, a scroll bar) and the input line below it,
// at the view's bottom left.
inline constexpr int CHECK_CHAT_LEFT = 16;
inline constexpr int CHECK_CHAT_WIDTH = 260;
inline constexpr int CHECK_CHAT_HEIGHT = 64;
inline constexpr int CHECK_CHAT_FROM_BOTTOM = 96;  // the chat box's top
inline constexpr int CHECK_INPUT_HEIGHT = 20;
inline constexpr int CHECK_CHAT_LINES = 12;

// Cards dealt before the table is cleared again.
inline constexpr int CHECK_MAX_DEALT = 10;

// The caption board: its size, its centre's place (from the view's centre
// across, from the view's bottom up: right of the start button) and its
// text: a large bold gold word (0x00RRGGBB below), a white one, a red one
// and small white text, all standing on one line bottom.
inline constexpr int CHECK_CAPTION_WIDTH = 240;
inline constexpr int CHECK_CAPTION_HEIGHT = 40;
inline constexpr int CHECK_CAPTION_DX = 170;
inline constexpr int CHECK_CAPTION_FROM_BOTTOM = 60;
inline constexpr const char* CHECK_CAPTION_TEXT =
    "<size=28><bold><rgb=255,215,0>皇帝</color></bold><size=20> 与 <rgb=255,80,80>反贼</color>"
    "<size=14> 五人对战";
inline constexpr DWORD CHECK_CAPTION_GOLD = 0xFFD700;

class CCheckScene : public CRectObject {
 public:
  // The first layout makes the objects; every layout places them for the
  // view.
  void OnLayout() override;
  int OnEvent(ENGINE_EVENT* pEvent) override;

  CPictureObject* GetTable() { return m_pTable; }
  CPictureObject* GetStillBack() { return m_pBack; }
  CPictureObject* GetStillFace() { return m_pFace; }
  CPictureObject* GetFader() { return m_pFader; }
  CPictureObject* GetSlider() { return m_pSlider; }
  CPictureObject* GetChatFace() { return m_pChatFace; }
  CPictureObject* GetButton() { return m_pButton; }
  CBoardObject* GetCaption() { return m_pCaption; }
  // Null when the skin lacks one of the panel's images.
  CCheckPanel* GetPanel() { return m_pPanel; }
  int GetDealtCount() const { return static_cast<int>(m_dealt.size()); }
  bool IsFaceRaised() const { return m_bFaceRaised; }
  CTextBoxObject* GetChatBox() { return m_pChat; }
  CEditBoxObject* GetInputLine() { return m_pInput; }

 private:
  IMAGE_INFO Image(const char* pszName);
  CPictureObject* AddPicture(const char* pszName);
  void CreateObjects();
  void Place();
  void Slide();
  void Deal();
  void CreateCaption();
  // The chat box filled with marked-up lines, and the input line.
  void CreateTextBoxes();
  void PlaceTextBoxes();
  void OnChatSubmit(ENGINE_EVENT* pEvent);
  // Shows the frame and has it drawn again when it changed.
  static void ShowFrame(CPictureObject* pPicture, int nFrame);
  // Sends nEvent to the scene when the picture gets nTrigger.
  void Forward(CPictureObject* pPicture, int nTrigger, int nEvent);

  CPictureObject* m_pTable = nullptr;
  CPictureObject* m_pBack = nullptr;
  CPictureObject* m_pFace = nullptr;
  CPictureObject* m_pFader = nullptr;
  CPictureObject* m_pSlider = nullptr;
  CPictureObject* m_pChatFace = nullptr;
  CPictureObject* m_apClassCards[4] = {};
  CCheckPanel* m_pPanel = nullptr;
  CPictureObject* m_pButton = nullptr;
  std::vector<CPictureObject*> m_dealt;
  CBoardObject* m_pCaption = nullptr;
  CTextBoxObject* m_pChat = nullptr;
  CEditBoxObject* m_pInput = nullptr;
  bool m_bFaceRaised = false;
  bool m_bSlideRight = true;
  bool m_bHover = false;
  RECT m_rcView{};
};
