// The engine check program's scene root: a card table with a few objects
// that exercise the engine end to end. Two still cards (the face card rises
// and drops back when clicked), a card that fades in and out, a card that
// slides to and fro, a card of each of the four size classes, a chat face
// that plays its frames without end, a nine-slice dialog panel with two
// buttons, and a start button that lights up under the pointer, darkens
// while pressed and deals a card from itself to the table on every click.
// Images come from the generated skin (CheckSkin.h) through the paint
// module's image cache.
#pragma once

#include "engine/core/RectObject.h"
#include "engine/core/ImageData.h"

#include <vector>

class CCheckPicture;

// The scene's own event codes, sent to the scene by its objects' handlers.
enum CHECK_EVENT : int {
  CHECK_EV_BUTTON_ENTER = 1001,
  CHECK_EV_BUTTON_LEAVE,
  CHECK_EV_BUTTON_DOWN,
  CHECK_EV_BUTTON_UP,
  CHECK_EV_BUTTON_CLICK,
  CHECK_EV_FACE_CLICK,
  CHECK_EV_SLIDE_DONE,
};

// Cards dealt before the table is cleared again.
inline constexpr int CHECK_MAX_DEALT = 10;

class CCheckScene : public CRectObject {
 public:
  // The first layout makes the objects; every layout places them for the
  // view.
  void OnLayout() override;
  int OnEvent(ENGINE_EVENT* pEvent) override;

  CCheckPicture* GetTable() { return m_pTable; }
  CCheckPicture* GetStillBack() { return m_pBack; }
  CCheckPicture* GetStillFace() { return m_pFace; }
  CCheckPicture* GetFader() { return m_pFader; }
  CCheckPicture* GetSlider() { return m_pSlider; }
  CCheckPicture* GetChatFace() { return m_pChatFace; }
  CCheckPicture* GetButton() { return m_pButton; }
  int GetDealtCount() const { return static_cast<int>(m_dealt.size()); }
  bool IsFaceRaised() const { return m_bFaceRaised; }

 private:
  IMAGE_INFO Image(const char* pszName);
  CCheckPicture* AddPicture(const char* pszName);
  void CreateObjects();
  // The dialog panel: the skin's frame cut in nine by its alpha, the
  // corners kept, the edges and the centre stretched round the client.
  void CreatePanel();
  void PlacePanel(int cx, int cy);
  void Place();
  void Slide();
  void Deal();
  // Sends nEvent to the scene when the picture gets nTrigger.
  void Forward(CCheckPicture* pPicture, int nTrigger, int nEvent);

  CCheckPicture* m_pTable = nullptr;
  CCheckPicture* m_pBack = nullptr;
  CCheckPicture* m_pFace = nullptr;
  CCheckPicture* m_pFader = nullptr;
  CCheckPicture* m_pSlider = nullptr;
  CCheckPicture* m_pChatFace = nullptr;
  CCheckPicture* m_apClassCards[4] = {};
  CCheckPicture* m_apPanel[9] = {};  // slices in reading order, the centre fifth
  CCheckPicture* m_pPanelOk = nullptr;
  CCheckPicture* m_pPanelCancel = nullptr;
  RECT m_rcPanelSource{};  // the hole of the panel's frame image: left, top, right, bottom
  int m_nPanelImageWidth = 0;
  int m_nPanelImageHeight = 0;
  CCheckPicture* m_pButton = nullptr;
  std::vector<CCheckPicture*> m_dealt;
  bool m_bFaceRaised = false;
  bool m_bSlideRight = true;
  bool m_bHover = false;
  RECT m_rcView{};
};
