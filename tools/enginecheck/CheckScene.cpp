/*
 * Runs a demonstration scene: pictures, a caption, text boxes and a control panel, placed relative
 * to the view and answering the mouse. OnLayout stores the view's rectangle in m_rcView, creates
 * the objects while there is no table yet, and then has Place position them; Slide, Deal and the
 * face's click work out their targets from the same rectangle. Forward makes the pictures' mouse
 * input arrive in OnEvent under the scene's own codes. The sliding card keeps itself going, as the
 * end of each move sends an event that starts the next one the other way.
 */
#include "tools/enginecheck/CheckScene.h"

#include "engine/controls/BoardObject.h"
#include "engine/controls/PictureObject.h"
#include "engine/core/ObjectModule.h"
#include "tools/enginecheck/CheckPanel.h"
#include "tools/enginecheck/CheckSkin.h"

namespace {

// Where things sit, from the view's centre (cx, cy), in scene pixels.
constexpr int STILL_ROW_DY = -80;
constexpr int SLIDE_ROW_DY = 40;
constexpr int DEALT_ROW_DY = 150;
constexpr int CHAT_FACE_DY = -190;
constexpr int CLASS_ROW_DY = -200;  // the size-class cards, left of the chat face
// One card of each size class: the ace of diamonds, the king of clubs,
// the queen of hearts and the big joker.
constexpr int CLASS_CARD_FRAMES[4] = {12, 24, 36, 53};
// The gaps grow along the row, 65, 80 and 95, which leaves more room for the later cards.
constexpr int CLASS_CARD_X[4] = {-330, -265, -185, -90};
constexpr int BUTTON_FROM_BOTTOM = 60;
// Distance to either side of the centre, so one slide covers 440 pixels.
constexpr int SLIDE_REACH = 220;
constexpr int FACE_RISE = 24;
constexpr int DEALT_STEP = 50;

}  // namespace

IMAGE_INFO CCheckScene::Image(const char* pszName) {
  IMAGE_INFO info{};
  GetImageInfo(&info, pszName, 0);
  return info;
}

// Null covers both no picture and one of another kind, so callers need a single test.
CPictureObject* CCheckScene::AddPicture(const char* pszName) {
  const IMAGE_INFO info = Image(pszName);
  auto* pPicture = dynamic_cast<CPictureObject*>(CreatePicture(&info));
  if (pPicture != nullptr) pPicture->Show();
  return pPicture;
}

// Names the scene as the receiver: nTrigger on the picture arrives in OnEvent as nEvent.
void CCheckScene::Forward(CPictureObject* pPicture, int nTrigger, int nEvent) {
  // A non-zero parameter: the scene needs no copy of the input state.
  pPicture->AddEventHandler(nTrigger, GetId(), nEvent, nullptr, 1);
}

void CCheckScene::CreateObjects() {
  // In drawing order: each new object lies above the ones before it.
  m_pTable = AddPicture(CHECK_IMAGE_TABLE);
  m_pBack = AddPicture(CHECK_IMAGE_CARD_BACK);
  m_pFace = AddPicture(CHECK_IMAGE_CARD_FACE);
  m_pFader = AddPicture(CHECK_IMAGE_CARD_FACE);
  m_pSlider = AddPicture(CHECK_IMAGE_CARD_BACK);
  m_pChatFace = AddPicture(CHECK_IMAGE_CHAT_FACE);
  for (int i = 0; i < 4; ++i) {
    m_apClassCards[i] = AddPicture(CHECK_IMAGE_CARD_CLASSES[i]);
    // The class cards are optional: a missing one stays null and is skipped here and in Place.
    if (m_apClassCards[i] != nullptr) ShowFrame(m_apClassCards[i], CLASS_CARD_FRAMES[i]);
  }
  // The panel, right of the chat face, lies above the cards.
  auto* pPanel = new CCheckPanel();
  // Registered before Build, which hands the panel's id to its controls as their listener.
  RegisterObject(pPanel);
  // m_pPanel stays null when Build fails, and Place then leaves the panel out.
  if (pPanel->Build()) m_pPanel = pPanel;
  m_pButton = AddPicture(CHECK_IMAGE_BUTTON);
  CreateCaption();
  CreateTextBoxes();
  // The code below uses these pictures without further tests, so input and animations start only
  // when all seven exist.
  if (!m_pTable || !m_pBack || !m_pFace || !m_pFader || !m_pSlider || !m_pChatFace || !m_pButton) return;

  m_pFace->SetInputEnabled(1);
  Forward(m_pFace, EV_LCLICK, CHECK_EV_FACE_CLICK);
  m_pButton->SetInputEnabled(1);
  Forward(m_pButton, EV_MOUSE_ENTER, CHECK_EV_BUTTON_ENTER);
  Forward(m_pButton, EV_MOUSE_LEAVE, CHECK_EV_BUTTON_LEAVE);
  Forward(m_pButton, EV_LBUTTON_DOWN, CHECK_EV_BUTTON_DOWN);
  Forward(m_pButton, EV_LBUTTON_UP, CHECK_EV_BUTTON_UP);
  Forward(m_pButton, EV_LCLICK, CHECK_EV_BUTTON_CLICK);

  // Endless: the face plays by its frame delays, the fader breathes, the
  // music loops (silent without the audio library or a sound font).
  PlayFrames(m_pChatFace, 0, -1, 0, GetMinActionInterval(), nullptr);
  PulseAlpha(m_pFader, 0.04, -1, GetMinActionInterval(), 1.0, 0.15, nullptr);
  PlaySoundFile(CHECK_MUSIC, 0, nullptr);
}

void CCheckScene::CreateCaption() {
  // Transparent where there is no text: the table shows through.
  m_pCaption = dynamic_cast<CBoardObject*>(CreateBoard(CHECK_CAPTION_WIDTH, CHECK_CAPTION_HEIGHT, 0xff00ff));
  // The scene can do without its caption; Place tests for null as well.
  if (m_pCaption == nullptr) return;
  m_pCaption->SetFont(16, 400, "宋体");
  m_pCaption->SetTextColor(0xffffff, 1.0);
  m_pCaption->DrawText(12, 4, CHECK_CAPTION_TEXT);
  m_pCaption->Show();
}

// Setting the frame it already shows would cost a needless redraw, so repeated events end here.
void CCheckScene::ShowFrame(CPictureObject* pPicture, int nFrame) {
  if (pPicture->GetCurrentFrame() == nFrame) return;
  pPicture->SetFrame(nFrame);
  pPicture->Invalidate();
}

void CCheckScene::OnLayout() {
  // Read first, because Place and the moves it starts take their coordinates from m_rcView.
  GetViewRect(&m_rcView);
  if (m_pTable == nullptr) CreateObjects();
  if (m_pButton == nullptr) return;  // the skin is missing: nothing to show
  Place();
}

void CCheckScene::Place() {
  const int cx = (m_rcView.left + m_rcView.right) / 2;
  const int cy = (m_rcView.top + m_rcView.bottom) / 2;
  // The table takes the view's full size, and as MoveTo takes the centre, (cx, cy) makes it cover
  // the view exactly.
  m_pTable->SetSize(m_rcView.right - m_rcView.left, m_rcView.bottom - m_rcView.top);
  m_pTable->MoveTo(cx, cy);
  m_pBack->MoveTo(cx - 220, cy + STILL_ROW_DY);
  // A raised card stays raised through a new layout: its centre goes to cy - 104 instead of cy -
  // 80.
  m_pFace->MoveTo(cx - 120, cy + STILL_ROW_DY - (m_bFaceRaised ? FACE_RISE : 0));
  m_pFader->MoveTo(cx + 120, cy + STILL_ROW_DY);
  m_pChatFace->MoveTo(cx, cy + CHAT_FACE_DY);
  for (int i = 0; i < 4; ++i) {
    if (m_apClassCards[i] == nullptr) continue;
    m_apClassCards[i]->MoveTo(cx + CLASS_CARD_X[i], cy + CLASS_ROW_DY);
    m_apClassCards[i]->Invalidate();
  }
  if (m_pPanel != nullptr) m_pPanel->Place(cx + CHECK_PANEL_DX, cy + CHECK_PANEL_DY);
  m_pButton->MoveTo(cx, m_rcView.bottom - BUTTON_FROM_BOTTOM);
  if (m_pCaption != nullptr) {
    m_pCaption->MoveTo(cx + CHECK_CAPTION_DX, m_rcView.bottom - CHECK_CAPTION_FROM_BOTTOM);
    m_pCaption->Invalidate();
  }
  PlaceTextBoxes();
  for (size_t i = 0; i < m_dealt.size(); ++i) {
    // A card still in flight is heading for a place worked out from the old view, so its move is
    // dropped and it goes straight to its slot.
    CancelObjectActions(m_dealt[i]->GetId());
    m_dealt[i]->MoveTo(cx - 230 + static_cast<int>(i) * DEALT_STEP, cy + DEALT_ROW_DY);
  }
  // The old slide is stopped before a new one starts from the left end; otherwise both would move
  // the same card. The direction is reset to match that starting point.
  CancelObjectActions(m_pSlider->GetId());
  m_pSlider->MoveTo(cx - SLIDE_REACH, cy + SLIDE_ROW_DY);
  m_bSlideRight = true;
  Slide();
  for (CPictureObject* p : {m_pTable, m_pBack, m_pFace, m_pFader, m_pSlider, m_pChatFace, m_pButton}) p->Invalidate();
  for (CPictureObject* p : m_dealt) p->Invalidate();
}

// Moves the card to the end that m_bSlideRight names. The finishing event is what keeps the motion
// alive, so each new slide must pass it.
void CCheckScene::Slide() {
  const int cx = (m_rcView.left + m_rcView.right) / 2;
  const int cy = (m_rcView.top + m_rcView.bottom) / 2;
  const ENGINE_EVENT done(GetId(), CHECK_EV_SLIDE_DONE, nullptr, 0);
  MoveToAtSpeed(m_pSlider, cx + (m_bSlideRight ? SLIDE_REACH : -SLIDE_REACH), cy + SLIDE_ROW_DY, 4, 0, 0, &done);
}

void CCheckScene::Deal() {
  // A full row is removed whole, and the new card then takes the first slot. The list is cleared
  // along with the objects, since Place goes through its pointers.
  if (static_cast<int>(m_dealt.size()) >= CHECK_MAX_DEALT) {
    for (CPictureObject* p : m_dealt) DeleteObject(p, 1);
    m_dealt.clear();
  }
  CPictureObject* pCard = AddPicture(CHECK_IMAGE_CARD_FACE);
  if (pCard == nullptr) return;
  const int cx = (m_rcView.left + m_rcView.right) / 2;
  const int cy = (m_rcView.top + m_rcView.bottom) / 2;
  // The card sets out from the button that dealt it.
  pCard->MoveTo(m_pButton->GetX(), m_pButton->GetY());
  pCard->Invalidate();
  // The count is read before the card is added: the first goes to cx - 230, the third to cx - 130.
  // Place uses the same formula by index, so a new layout keeps every card in its slot.
  const int x = cx - 230 + static_cast<int>(m_dealt.size()) * DEALT_STEP;
  m_dealt.push_back(pCard);
  // Starts slow and speeds up, as a card thrown across a table.
  MoveToAtSpeed(pCard, x, cy + DEALT_ROW_DY, 2, 1, 16, nullptr);
}

int CCheckScene::OnEvent(ENGINE_EVENT* pEvent) {
  switch (pEvent->nEvent) {
    case CHECK_EV_BUTTON_ENTER:
      m_bHover = true;
      ShowFrame(m_pButton, CHECK_BUTTON_HOVER);
      return 1;
    case CHECK_EV_BUTTON_LEAVE:
      m_bHover = false;
      ShowFrame(m_pButton, CHECK_BUTTON_NORMAL);
      return 1;
    case CHECK_EV_BUTTON_DOWN:
      ShowFrame(m_pButton, CHECK_BUTTON_PRESSED);
      return 1;
    case CHECK_EV_BUTTON_UP:
      // m_bHover tells where the pointer is on release: if it left the button while pressed, the
      // normal frame comes back and not the hover one.
      ShowFrame(m_pButton, m_bHover ? CHECK_BUTTON_HOVER : CHECK_BUTTON_NORMAL);
      return 1;
    case CHECK_EV_BUTTON_CLICK:
      Deal();
      return 1;
    case CHECK_EV_FACE_CLICK: {
      // Flipped first, so that the target below is that of the new state.
      m_bFaceRaised = !m_bFaceRaised;
      const int cx = (m_rcView.left + m_rcView.right) / 2;
      const int cy = (m_rcView.top + m_rcView.bottom) / 2;
      // Stops an unfinished rise or fall, so a quick second click turns the card round from where
      // it is.
      CancelObjectActions(m_pFace->GetId());
      MoveToAtSpeed(m_pFace, cx - 120, cy + STILL_ROW_DY - (m_bFaceRaised ? FACE_RISE : 0), 3, 0, 0, nullptr);
      return 1;
    }
    case CHECK_EV_CHAT_SUBMIT:
      OnChatSubmit(pEvent);
      return 1;
    case CHECK_EV_SLIDE_DONE:
      // The direction must change before Slide, or the card would be sent to the end it has just
      // reached.
      m_bSlideRight = !m_bSlideRight;
      Slide();
      return 1;
    default:
      return CRectObject::OnEvent(pEvent);
  }
}
