// The replay panel's scene: its board, buttons and progress bar, the time
// text and the buttons' tip.
#include "engine/controls/BoardObject.h"
#include "engine/controls/ButtonObject.h"
#include "engine/controls/ProgressBarObject.h"
#include "framework/panels/ReplayPanel.h"
#include "framework/panels/ReplayPanelState.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr DWORD BODY_LINK = 0x1BC0EB;
constexpr DWORD PANEL_BOARD_FLAG = 4;
// Button centres and the bar's left edge, from the board's edges and from
// the previous part's right edge.
constexpr int EDGE_BUTTON_INSET = 30;
constexpr int BUTTON_GAP = 15;
constexpr int BAR_GAP = 10;
// Buttons and bar lie 0.01 above the board and the tip 0.1, so the tip's z is above theirs too.
constexpr double PART_Z_STEP = 0.01;
constexpr double TIP_Z_STEP = 0.1;
constexpr int TIME_FONT_SIZE = 10;
constexpr int TIP_FONT_SIZE = 12;
constexpr int TIP_TEXT_MARGIN = 3;
constexpr int TIP_ABOVE_PANEL = 10;

}  // namespace

// Needs m_pBoard, whose z it reads without a test, so OnAdded makes the board first. The listener
// carries nCode to the panel; the long-press handler carries the button's own id instead, which
// ShowButtonTip uses to find the button.
CButtonObject* CReplayPanel::MakeButton(const char* pszImage, int32_t nCode) {
  IMAGE_INFO image{};
  GetImageInfo(&image, pszImage, 0);
  auto* pButton = new CButtonObject();
  RegisterObject(pButton);
  const ENGINE_EVENT listener(GetId(), nCode, nullptr, 0);
  pButton->Create(&image, &listener, 0, 0);
  pButton->SetZ(m_pBoard->GetZ() + PART_Z_STEP);
  pButton->AddEventHandler(EV_LONG_PRESS, GetId(), REPLAY_CODE_TIP, nullptr, pButton->GetId());
  pButton->AddEventHandler(EV_LONG_PRESS_MOVE, GetId(), REPLAY_CODE_HIDE_TIP, nullptr, 0);
  AddChild(pButton, BODY_LINK);
  return pButton;
}

// Builds in a fixed order: board, buttons, bar, then positions, since each place is reckoned from
// the board or from the part before it. UpdateButtons and UpdateProgressText come last, when the
// parts they show exist.
int CReplayPanel::OnAdded() {
  IMAGE_INFO boardImage{};
  GetImageInfo(&boardImage, "Rep_bitBoard", 0);
  m_pBoard = dynamic_cast<CBoardObject*>(
      CreateBoard(std::max(boardImage.nSrcWidth, 1), std::max(boardImage.nSrcHeight, 1), BOARD_KEY));
  // Without a board the panel has no parts at all and their pointers stay null, which is why the
  // drawing methods below test them.
  if (m_pBoard == nullptr) return 1;
  m_pBoard->MoveTo(GetX(), GetY());
  SetBody(m_pBoard, BODY_LINK);
  EnableDrag(1);
  AddFlags(PANEL_BOARD_FLAG);

  m_pPlayButton = MakeButton("Rep_btnPlay", REPLAY_CODE_PLAY);
  m_pResetButton = MakeButton("Rep_btnReset", REPLAY_CODE_RESET);
  m_pPreStepButton = MakeButton("Rep_btnPreStep", REPLAY_CODE_PRE_STEP);
  m_pNextStepButton = MakeButton("Rep_btnNextStep", REPLAY_CODE_NEXT_STEP);
  m_pOpenFileButton = MakeButton("Rep_btnOpenFile", REPLAY_CODE_OPEN_FILE);

  IMAGE_INFO track{};
  IMAGE_INFO bar{};
  GetImageInfo(&track, "Rep_Rrogressbar", 0);
  GetImageInfo(&bar, "Rep_Rrogressbar", 1);
  m_pProgressBar = new CProgressBarObject();
  RegisterObject(m_pProgressBar);
  m_pProgressBar->Create(track, bar, 0.0);
  // The thumb that the user drags: a square of the filled bar's own image
  // at the end of the filled part.
  IMAGE_INFO thumb = bar;
  // A bar image 200 wide and 8 high gives a thumb 8 wide; one only 5 wide keeps 5. The inner max
  // keeps the width from becoming 0 through a height of 0.
  thumb.nSrcWidth = std::min(bar.nSrcWidth, std::max(bar.nSrcHeight, 1));
  m_pProgressBar->SetThumbImage(thumb, GetId());
  m_pProgressBar->SetZ(m_pBoard->GetZ() + PART_Z_STEP);
  AddChild(m_pProgressBar, BODY_LINK);

  // Left to right on the board's middle line; the open-file button at the
  // right end.
  const double y = m_pBoard->GetY();
  m_pPlayButton->MoveTo(m_pBoard->GetLeft() + EDGE_BUTTON_INSET, y);
  CEngineObject* pPrevious = m_pPlayButton;
  // MoveTo takes a centre, so the gap runs from one button's right edge to the next one's centre.
  // With buttons 20 wide, play is centred at 30 and ends at 40, and reset is centred at 55 and
  // begins at 45, which leaves 5 between them.
  for (CButtonObject* pButton : {m_pResetButton, m_pPreStepButton, m_pNextStepButton}) {
    pButton->MoveTo(pPrevious->GetRight() + BUTTON_GAP, y);
    pPrevious = pButton;
  }
  // Half the width is added to turn the wanted left edge into a centre.
  m_pProgressBar->MoveTo(pPrevious->GetRight() + BAR_GAP + m_pProgressBar->GetWidth() / 2, y);
  m_pProgressBar->UpdateThumb();
  m_pOpenFileButton->MoveTo(m_pBoard->GetRight() - EDGE_BUTTON_INSET, y);

  UpdateButtons();
  UpdateProgressText();
  return 1;
}

// Also null for a known code until OnAdded has built the buttons, so callers must test the answer.
CButtonObject* CReplayPanel::GetButton(int32_t nCode) {
  switch (nCode) {
    case REPLAY_CODE_PLAY:
      return m_pPlayButton;
    case REPLAY_CODE_RESET:
      return m_pResetButton;
    case REPLAY_CODE_PRE_STEP:
      return m_pPreStepButton;
    case REPLAY_CODE_NEXT_STEP:
      return m_pNextStepButton;
    case REPLAY_CODE_OPEN_FILE:
      return m_pOpenFileButton;
    default:
      return nullptr;
  }
}

void CReplayPanel::ShowPlayImage(const char* pszName) {
  if (m_pPlayButton == nullptr) return;
  IMAGE_INFO image{};
  GetImageInfo(&image, pszName, 0);
  m_pPlayButton->SetImage(&image, 0);
  m_pPlayButton->Invalidate();
}

// Repaints the whole board each time, because the text is drawn onto the same surface as the
// background and old digits would stay under the new ones. With nothing loaded it stops after the
// background, which removes the last time text.
void CReplayPanel::UpdateProgressText() {
  if (m_pBoard == nullptr) return;
  IMAGE_INFO image{};
  GetImageInfo(&image, "Rep_bitBoard", 0);
  m_pBoard->Clear();
  m_pBoard->DrawImage(&image, 0, 0, 0, 0, 0, 0, 1.0);
  m_pBoard->Invalidate();
  if (!m_player.IsLoaded() || m_pProgressBar == nullptr) return;
  const std::string text = ReplayTimeText(m_pProgressBar->GetPos(), m_player.GetDuration());
  m_pBoard->SetFont(TIME_FONT_SIZE, 400, "宋体");
  m_pBoard->SetTextColor(0xffffff, 1.0);
  // One line: a text that runs past the board is cut, not wrapped.
  TEXT_STYLE style = m_pBoard->GetFontBlock();
  style.bWrap = 0;
  m_pBoard->SetFontBlock(&style);
  // Placed by the byte-length estimate: it ends near the bar's right end,
  // just below the bar.
  const int x = static_cast<int>(m_pProgressBar->GetRight() - m_pBoard->GetLeft()) -
                TIME_FONT_SIZE * static_cast<int>(text.size()) / 2;
  // Subtracting the board's corner turns scene coordinates into board coordinates. In x above,
  // each byte counts as half the font size: a text of 20 bytes is taken as 100 wide and starts 100
  // left of the bar's right end.
  const int y = static_cast<int>(m_pProgressBar->GetBottom() - m_pBoard->GetTop());
  m_pBoard->DrawText(x, y, text.c_str());
}

// Takes an object id, not a click code, and compares it with the five buttons. An id that belongs
// to none of them changes nothing, so a tip already on screen stays.
void CReplayPanel::ShowButtonTip(int nObjectId) {
  const char* pszTip = nullptr;
  for (const int32_t nCode : {REPLAY_CODE_PLAY, REPLAY_CODE_RESET, REPLAY_CODE_PRE_STEP, REPLAY_CODE_NEXT_STEP,
                              REPLAY_CODE_OPEN_FILE}) {
    CButtonObject* pButton = GetButton(nCode);
    if (pButton != nullptr && pButton->GetId() == nObjectId) pszTip = ReplayButtonTip(nCode);
  }
  if (pszTip == nullptr || m_pBoard == nullptr) return;
  // The tip board is made at the first tip and reused afterwards; its z and font are set only
  // here.
  if (m_pTipBoard == nullptr) {
    m_pTipBoard = dynamic_cast<CBoardObject*>(CreateBoard(10, 10, 0xffffff));
    if (m_pTipBoard == nullptr) return;
    m_pTipBoard->SetZ(m_pBoard->GetZ() + TIP_Z_STEP);
    m_pTipBoard->SetFont(TIP_FONT_SIZE, 400, "宋体");
  }
  CEngineObject* pButton = FindObjectById(nObjectId);
  if (pButton == nullptr) return;
  const std::string text = pszTip;
  // A text of 4 bytes gives a board 30 wide, one of 8 bytes 54. At two bytes a character that is
  // the font size for each character plus the margin of 3 on both sides.
  m_pTipBoard->Recreate(ReplayTipWidth(text), REPLAY_TIP_HEIGHT);
  m_pTipBoard->SetSize(ReplayTipWidth(text), REPLAY_TIP_HEIGHT);
  m_pTipBoard->Clear();
  m_pTipBoard->SetTextColor(0x000000, 1.0);
  m_pTipBoard->DrawText(TIP_TEXT_MARGIN, TIP_TEXT_MARGIN, pszTip);
  m_pTipBoard->Show();
  // The tip is centred on the button's right edge. The 10 is added, so it moves the tip down: with
  // the panel's top at 200 the centre is 201, and the tip reaches from 192 to 210, over the
  // panel's upper edge.
  m_pTipBoard->MoveTo(pButton->GetRight(), GetTop() - REPLAY_TIP_HEIGHT / 2.0 + TIP_ABOVE_PANEL);
  m_pTipBoard->DrawBorder(0, 1);
  m_pTipBoard->Invalidate();
}
