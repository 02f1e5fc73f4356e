/*
 * Shows a match's state from data that CGameWinApp holds: the player's picture, rank digits,
 * standings, match name and a running clock. OnAdded makes the parts, and without the bar's
 * picture it makes none. The Show and Refresh methods read the app's data afresh and redraw their
 * part. StartClock and ResumeClock set m_nElapsed and arm a repeating event, which OnEvent turns
 * into OnClockTick. The clock and the sign-up count share the status board, each clearing it
 * before drawing.
 */
#include "framework/panels/SystemMatchListBar.h"

#include "engine/controls/BoardObject.h"
#include "engine/controls/NumberObject.h"
#include "engine/core/ChildLink.h"
#include "engine/core/GameCore.h"
#include "framework/app/GameFrame.h"
#include "framework/app/GameWinApp.h"
#include "framework/panels/MatchList.h"
#include "framework/panels/MatchListBlock.h"
#include "framework/panels/SubSystem.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int MISSING_IMAGE_MODULE = 1010;
constexpr int MISSING_IMAGE_MESSAGE = 1002;
constexpr DWORD BOARD_KEY_COLOR = 0xFF00FF;
constexpr DWORD STATUS_LINK = 0x1980A2;
constexpr int STATE_OUT_A = -4, STATE_OUT_B = -2, STATE_OUT_C = -1;

}  // namespace

// 3725 seconds give 01, 02 and 05. Hours are not wrapped at 24. A hand number of 0 or less selects
// the text without it, padded with spaces instead.
std::string MatchClockText(int nElapsed, int nHand) {
  const int h = nElapsed / 3600, m = nElapsed % 3600 / 60, s = nElapsed % 60;
  char szText[256];
  if (nHand > 0) {
    std::snprintf(szText, sizeof szText,
                  " <rgb=115,226,149>总第<rgb=198,255,10> %02d <rgb=115,226,149>局   比赛进行:<rgb=198,255,10>%02d小时%02d分%02d秒",
                  nHand, h, m, s);
  } else {
    std::snprintf(szText, sizeof szText,
                  "           <rgb=115,226,149>比赛进行:<rgb=198,255,10>%02d小时%02d分%02d秒", h, m, s);
  }
  return szText;
}

int MatchNameByteWidth(int nBoardWidth, size_t nNameBytes) {
  const int nRoom = nBoardWidth - 30;
  // The test for zero bytes guards the division below, since a board narrower than 30 makes nRoom
  // negative and the second test would then fail for an empty name. On a 250-pixel board nRoom is
  // 220: 12 bytes need 192 and get 16, while 20 bytes would need 320 and get 11.
  if (nNameBytes == 0 || 16 * static_cast<int>(nNameBytes) <= nRoom) return 16;
  return nRoom / static_cast<int>(nNameBytes);
}

int CSystemMatchListBar::OnAdded() {
  SetName("MatchListBar");
  IMAGE_INFO image{};
  GetImageInfo(&image, "SystemMatchListBar", 0);
  // Reports the missing picture and stops before any part is made. The null pointers then make
  // Layout and the drawing methods return early.
  if (image.pImage == nullptr) {
    if (GameCore* pCore = GetCore()) pCore->SendModuleMessage(MISSING_IMAGE_MODULE, MISSING_IMAGE_MESSAGE, nullptr, 0);
    return CCompositeObject::OnAdded();
  }
  SetBody(CreatePicture(&image), LINK_BODY_MASK);
  m_pRank = new CNumberObject();
  RegisterObject(m_pRank);
  m_pRank->SetDigitImage("digitUserRank", 4);
  m_pRest = new CNumberObject();
  RegisterObject(m_pRest);
  m_pRest->SetDigitImage("digitUserRest", 1);
  IMAGE_INFO division{};
  GetImageInfo(&division, "bitDivision", 0);
  m_pDivision = CreatePicture(&division);
  m_pCharacter = dynamic_cast<CBoardObject*>(CreateBoard(48, 48, BOARD_KEY_COLOR));
  CGameWinApp* pApp = CGameWinApp::Get();
  // The user id itself travels in the event's pointer argument; it is not an address and must not
  // be dereferenced. It is read once here, so the handlers keep this value.
  auto* pMe = reinterpret_cast<void*>(static_cast<intptr_t>(pApp != nullptr ? pApp->GetMyUserId() : 0));
  CEngineObject* pSubSystem = FindObject("SubSystem");
  const int nSubSystem = pSubSystem != nullptr ? pSubSystem->GetId() : 0;
  if (m_pCharacter != nullptr) {
    for (int nTrigger : {EV_LBUTTON_DOWN, EV_RBUTTON_DOWN, EV_LONG_PRESS}) {
      m_pCharacter->AddEventHandler(nTrigger, nSubSystem, SS_EV_USER_DETAIL, pMe, 0);
    }
  }
  m_pList = new CMatchList();
  RegisterObject(m_pList);
  m_pList->Create(100, 50, 0x409, 512);
  m_pList->SetBackColor(BOARD_KEY_COLOR);
  m_pList->Show();
  m_pList->m_nMaxTagSize = 30;
  m_pList->SetFontSize(12);
  m_pList->SetTextColor(0);
  m_pName = dynamic_cast<CBoardObject*>(CreateBoard(std::max(image.nSrcWidth, 1), 40, BOARD_KEY_COLOR));
  m_pStatus = dynamic_cast<CBoardObject*>(CreateBoard(230, 20, BOARD_KEY_COLOR));
  // The status board hangs on the name board as its child, a hair above it in Z, so neither is
  // shown unless both exist.
  if (m_pName != nullptr && m_pStatus != nullptr) {
    m_pName->Show();
    m_pStatus->SetFont(12, 400, "宋体");
    m_pStatus->SetTextColor(0xFFFF, 1.0);
    m_pStatus->SetZ(m_pName->GetZ() + 0.0001);
    m_pStatus->Show();
    m_pName->AddChild(m_pStatus, STATUS_LINK);
  }
  Layout();
  m_pList->CreatePopup();
  return CCompositeObject::OnAdded();
}

int CSystemMatchListBar::OnEvent(ENGINE_EVENT* pEvent) {
  if (pEvent->nEvent != MATCH_BAR_EV_TICK) return CCompositeObject::OnEvent(pEvent);
  OnClockTick();
  return 1;
}

void CSystemMatchListBar::Layout() {
  if (m_pList == nullptr) return;
  const double L = GetLeft(), T = GetTop(), B = GetBottom(), X = GetX();
  if (m_pName != nullptr) {
    m_pName->MoveTo(X, T + 30);
    m_pName->Invalidate();
  }
  if (m_pStatus != nullptr) {
    // Placed after its parent, the name board, so that this position stands even if moving the
    // parent carries the child along.
    m_pStatus->MoveTo(X, T + 67);
    m_pStatus->Invalidate();
  }
  if (m_pCharacter != nullptr) {
    m_pCharacter->Show();
    m_pCharacter->MoveTo(L + 36, T + 120);
    m_pCharacter->Invalidate();
  }
  PlaceRankDigits();
  const int w = static_cast<int>(GetWidth() - 12);
  if (w < 0) return;
  // The centre for a view 168 high: half of that is 84, so the list ends 6 pixels above the bar's
  // bottom. The width less 12 leaves 6 on either side.
  m_pList->MoveTo(X, B - 6 - 84);
  m_pList->SetViewSize(w, 168);
  m_pList->SetZ(GetZ() + 10);
  m_pList->SetLineSpacing(0);
  m_pList->Invalidate();
}

void CSystemMatchListBar::PlaceRankDigits() {
  CGameWinApp* pApp = CGameWinApp::Get();
  if (m_pRank == nullptr || m_pRest == nullptr || m_pDivision == nullptr || pApp == nullptr) return;
  const MATCH_STANDINGS& standings = pApp->GetMatchStandings();
  const int Lx = static_cast<int>(GetLeft());
  const double T = GetTop();
  // Has to come before entry 0 is read, which is meaningful only when there are standings.
  if (standings.nCount <= 0) {
    m_pRank->Hide();
    m_pDivision->Hide();
    m_pRest->Hide();
    return;
  }
  const int nState = standings.entries[0].nState;
  // In these three states the rank stands alone, moved to the middle of the space. Otherwise rank,
  // divider and players left step down to the right, like a fraction.
  if (nState == STATE_OUT_A || nState == STATE_OUT_B || nState == STATE_OUT_C) {
    m_pRank->MoveTo(Lx + 180, T + 125);
    m_pRank->Show();
    m_pDivision->Hide();
    m_pRest->Hide();
    return;
  }
  m_pRank->MoveTo(Lx + 170, T + 115);
  m_pDivision->MoveTo(Lx + 178, T + 125);
  m_pRest->MoveTo(Lx + 185, T + 127);
  m_pRank->Show();
  m_pDivision->Show();
  m_pRest->Show();
}

// Rebuilds the list from empty, so it can be called after each change of the standings. The digits
// are shown only when there are both players left and at least one entry.
void CSystemMatchListBar::RefreshList() {
  CGameWinApp* pApp = CGameWinApp::Get();
  if (m_pList == nullptr || pApp == nullptr) return;
  m_pList->ClearText();
  IMAGE_INFO row{};
  GetImageInfo(&row, "MatchListBlock", 0);
  const int nRowHeight = row.pImage != nullptr ? row.nSrcHeight : 0;
  const MATCH_STANDINGS& standings = pApp->GetMatchStandings();
  if (standings.nPlayersLeft > 0 && standings.nCount > 0) {
    const auto animate = [](CNumberObject* pDigits, int nTarget) {
      // The distance still to go, a fifth of which is passed to the animation: from 50 to 10 that
      // is 8, and a change of less than 5 gives 0.
      const int d = std::abs(nTarget - pDigits->GetValue());
      pDigits->StopAnimation();
      pDigits->AnimateValue(nTarget, d / 5, 0, nullptr);
    };
    animate(m_pRank, standings.entries[0].nValue);
    animate(m_pRest, standings.nPlayersLeft);
    // Also brings the digits back after a call that hid them, and applies a changed state of entry
    // 0.
    PlaceRankDigits();
  } else {
    m_pRank->Hide();
    m_pRest->Hide();
    m_pDivision->Hide();
  }
  const int nCount = std::min<int>(standings.nCount, MATCH_MAX_STANDINGS);
  for (int i = 0; i < nCount; ++i) {
    int nKind = MATCH_ROW_FIRST;
    // Alternates two kinds within each group. With the match flag set and 3 leaders, rows 1 and 2
    // get kinds 2 and 1, and rows 3 and 4 get 4 and 3. Without the flag every row after the first
    // gets 3 or 4.
    if (i != 0) nKind = standings.nMatchFlag != 0 && i < standings.nLeaders ? i % 2 + 1 : i % 2 + 3;
    MATCH_LIST_ROW entry{};
    // The entry is copied byte for byte between two types. The assertion catches a difference in
    // size only, so a change to the fields of one has to be made in the other too.
    static_assert(sizeof entry == sizeof standings.entries[i]);
    std::memcpy(&entry, &standings.entries[i], sizeof entry);
    auto* pBlock = new CMatchListBlock();
    RegisterObject(pBlock);
    RECT rcText = m_pList->GetTextAreaRect();
    pBlock->Create(m_pList->GetId(), rcText.right - rcText.left, nRowHeight, entry, nKind);
    m_pList->InsertObject(pBlock);
  }
  m_pList->ScrollToTop();
  m_pList->UpdateScrollBar();
  if (CBoardObject* pBoard = m_pList->GetTextBoard()) pBoard->DrawBorder(0, 5);
}

void CSystemMatchListBar::ShowMatchName() {
  CGameWinApp* pApp = CGameWinApp::Get();
  if (m_pName == nullptr || pApp == nullptr) return;
  const std::string strName = pApp->GetMatchName();
  const int nBoardWidth = m_pName->GetBoardWidth();
  m_pName->Clear();
  m_pName->SetTextColor(0x95E273, 1.0);
  const int nByte = MatchNameByteWidth(nBoardWidth, strName.size());
  // The font size is twice the width per byte: 32 for a name that fits, less for a longer one. An
  // empty name just leaves the board cleared.
  m_pName->SetFont(2 * nByte, 700, "宋体");
  if (!strName.empty()) m_pName->DrawTextCentered(nBoardWidth / 2, 15, strName.c_str());
  m_pName->Invalidate();
}

void CSystemMatchListBar::ShowMyCharacter() {
  CGameWinApp* pApp = CGameWinApp::Get();
  CGameFrame* pFrame = pApp != nullptr ? pApp->GetGameFrame() : nullptr;
  if (m_pCharacter == nullptr || pFrame == nullptr) return;
  const USER_RECORD* pMe = pApp->Player(pApp->GetMyChairNo());
  // Without a player record at the user's chair, the picture of character 0 is used. Whatever its
  // size, it is drawn into the board's 48 by 48 pixels.
  const int nCharacter = pMe != nullptr ? pMe->nWire32 : 0;
  const std::string strPicture = pFrame->GetCharacterImagePath(nCharacter, 2);
  IMAGE_INFO picture{};
  GetImageInfo(&picture, strPicture.c_str(), 0);
  m_pCharacter->Clear();
  m_pCharacter->DrawImage(&picture, 0, 0, 48, 48, 0, 0, 1.0);
  m_pCharacter->Invalidate();
}

void CSystemMatchListBar::RunClock() {
  // One repeating tick at a time: a second start restarts the count instead
  // of adding a second tick that the stop would leave running.
  CancelAction(m_qwClock);
  const ENGINE_EVENT tick(GetId(), MATCH_BAR_EV_TICK, nullptr, 0);
  // Repeats until cancelled; the handle is kept because StopClock and the next RunClock need it.
  m_qwClock = SendEventLater(1000, -1, &tick);
}

// Nothing is drawn until the first tick a second later, which shows 1 second, as OnClockTick
// counts before it draws.
void CSystemMatchListBar::StartClock() {
  m_nElapsed = 0;
  RunClock();
}

// The elapsed time and the last text on the status board stay as they are.
void CSystemMatchListBar::StopClock() { CancelAction(m_qwClock); }

void CSystemMatchListBar::ResumeClock() {
  CGameWinApp* pApp = CGameWinApp::Get();
  // Only a negative nClock means a match under way, with the seconds so far as its size: -90 sets
  // 90, and the first tick shows 1 minute 31. For 0 or more nothing changes.
  if (pApp == nullptr || pApp->GetMatchState().nClock >= 0) return;
  m_nElapsed = -pApp->GetMatchState().nClock;
  RunClock();
}

void CSystemMatchListBar::OnClockTick() {
  // Counted before the checks, so the time stays right even when a tick cannot be drawn.
  ++m_nElapsed;
  CGameWinApp* pApp = CGameWinApp::Get();
  if (m_pStatus == nullptr || pApp == nullptr) return;
  const MATCH_PLAYER* pMe = pApp->FindMatchPlayer(pApp->GetMyUserId());
  m_pStatus->Clear();
  // nPlayed + 1 is the hand being played. Without a record for the user, 0 selects the text
  // without a hand number.
  m_pStatus->DrawText(0, 4, MatchClockText(m_nElapsed, pMe != nullptr ? pMe->nPlayed + 1 : 0).c_str());
  m_pStatus->SetTextColor(0x426E11, 1.0);
  m_pStatus->DrawLine(74, 0, 74, 20);
  m_pStatus->SetTextColor(0x2C4D09, 1.0);
  m_pStatus->DrawLine(75, 0, 75, 20);
  // The lines above are drawn in the text colour, so it has to be set back. ShowSignUpCount and
  // the next tick draw their text without setting it themselves.
  m_pStatus->SetTextColor(0xFFFF, 1.0);
  m_pStatus->Invalidate();
}

void CSystemMatchListBar::ShowSignUpCount(int nCount) {
  CGameWinApp* pApp = CGameWinApp::Get();
  // Once the match has started the status board belongs to the clock, and a late count must not
  // overwrite it.
  if (m_pStatus == nullptr || pApp == nullptr || !pApp->IsMatchBeforeStart()) return;
  char szText[256];
  std::snprintf(szText, sizeof szText,
                "    <rgb=115,226,149>本场比赛当前<rgb=255,255,255> %d <rgb=115,226,149>人报名。", nCount);
  m_pStatus->Clear();
  m_pStatus->DrawText(0, 4, szText);
  m_pStatus->Invalidate();
}
