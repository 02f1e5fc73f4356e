/*
 * Draws and drives what a player sees around a match: the countdown and sign-up row before it, the
 * waiting and round pictures during it and the result box after it. Build makes the shared objects
 * once, Place puts them into the game area, and the show and hide methods reuse them as the state
 * changes. Timers and button presses come back as events to HandleEvent, which updates the screen
 * or sends a request on the connection. One wait picture serves many states, so LoopPicture
 * cancels its running actions before giving it another image.
 */
#include "framework/app/MatchScreens.h"

#include "engine/controls/BitmapFontText.h"
#include "engine/controls/BoardObject.h"
#include "engine/controls/ButtonObject.h"
#include "engine/controls/NumberObject.h"
#include "engine/controls/SequencerObject.h"
#include "engine/controls/TextBoxObject.h"
#include "engine/core/PictureObject.h"
#include "framework/app/GameFrame.h"
#include "framework/app/GameFrameWnd.h"
#include "framework/app/GameWinApp.h"
#include "framework/app/HallRecords.h"
#include "net/GameConnection.h"

#include <algorithm>
#include <cstring>

namespace {

int32_t ReadInt(const void* pData, size_t nOffset) {
  // memcpy reads the int at any offset without an alignment rule. The caller must know that four
  // bytes exist at nOffset.
  int32_t n = 0;
  std::memcpy(&n, static_cast<const BYTE*>(pData) + nOffset, sizeof n);
  return n;
}

// Shown and hidden objects change the screen only where something is
// redrawn: both invalidate.
void Reveal(CEngineObject* p) {
  p->Show();
  p->Invalidate();
}

void Conceal(CEngineObject* p) {
  // Null is accepted here but not in Reveal, so the hide methods can pass objects that were never
  // made.
  if (p == nullptr) return;
  p->Hide();
  p->Invalidate();
}

// Null until both the application object and its connection exist, so callers test it before
// sending.
CGameConnection* Connection() {
  CGameWinApp* pApp = CGameWinApp::Get();
  return pApp == nullptr ? nullptr : pApp->GetConnection();
}

}  // namespace

std::string FormatMatchCountdown(int32_t nSeconds) {
  // Each unit is cut from what the larger ones leave, and is shown once it or a larger one is
  // above zero: 90061 gives 1天1小时1分1秒, 3605 gives 1小时0分5秒 and 59 gives just 59秒.
  const int32_t d = nSeconds / 86400;
  const int32_t hr = nSeconds % 86400 / 3600;
  const int32_t m = nSeconds % 3600 / 60;
  std::string text = "比赛倒计时:";
  if (d > 0) text += FormatText("%d天", d);
  if (hr > 0 || d > 0) text += FormatText("%d小时", hr);
  if (m > 0 || d > 0 || hr > 0) text += FormatText("%d分", m);
  return text + FormatText("%d秒", nSeconds % 60);
}

std::string FormatMatchFee(int32_t nKind, int32_t nAmount) {
  // Another kind gives an empty text, so no amount appears without its unit.
  if (nKind == 1) return FormatText("报名费%d两\r\n", nAmount);
  if (nKind == 2) return FormatText("报名费%d通宝\r\n", nAmount);
  return {};
}

std::string MatchAwardClaimUrl(const std::string& strBase, int32_t nAwardId) {
  // The parts are joined with &, so strBase must already contain its question mark.
  return strBase + "&act=lj&awardid=" + std::to_string(nAwardId);
}

std::string MatchAwardExchangeUrl(const std::string& strBase) { return strBase + "&act=dj"; }

// --- Building and placing ---

CBitmapFontText* CMatchScreens::MakeText(const char* pszGlyphs, const char* pszImage) {
  auto* pText = new CBitmapFontText();
  m_frame.RegisterObject(pText);
  pText->Create(40, 42, 18);
  pText->LoadGlyphs(pszGlyphs, pszImage);
  // The digits come from one picture shared by these texts, the words from the caller's own.
  // pszGlyphs therefore has to cover the words that SetText will later put into the object.
  pText->LoadGlyphs("0123456789", "digit_waitmatchstart");
  return pText;
}

CButtonObject* CMatchScreens::MakeButton(const char* pszImage, int32_t nCode) {
  auto* pButton = new CButtonObject();
  m_frame.RegisterObject(pButton);
  IMAGE_INFO info{};
  m_frame.GetImageInfo(&info, pszImage, 0);
  // The press is addressed to the frame and carries nCode, which is how the match codes get to
  // HandleEvent.
  const ENGINE_EVENT listener(m_frame.GetId(), nCode, nullptr, 0);
  pButton->Create(&info, &listener, 0, 4);
  return pButton;
}

void CMatchScreens::Build() {
  CGameWinApp* pApp = CGameWinApp::Get();
  // Once the wait picture exists a second call returns here, which avoids a duplicate set of
  // objects.
  if (pApp == nullptr || m_pWaitPicture != nullptr) return;
  IMAGE_INFO info{};
  m_frame.GetImageInfo(&info, "animation_WaitArrangeTable", 0);
  m_pWaitPicture = m_frame.CreatePicture(&info);
  if (m_pWaitPicture != nullptr) m_pWaitPicture->SetTopmost();
  m_pSequencer = new CSequencerObject();
  m_frame.RegisterObject(m_pSequencer);
  // The countdown and fee texts are made only before the start. When the screens are built during
  // a running match both stay null, and the methods that use them test for that.
  const bool bBefore = !pApp->IsMatchStarted();
  if (bBefore) m_pCountdownText = MakeText("比赛倒计时:天时分秒小", "word_waitmatchstart");
  m_pBtnSignUp = MakeButton("btn_signup", EV_MATCH_SIGN_UP);
  m_pBtnGiveUp = MakeButton("btn_giveup", EV_MATCH_GIVE_UP);
  if (bBefore) {
    m_pFeeText = MakeText("比赛倒计时:天时分秒小报名费银两通宝", "word_waitmatchstart");
    m_pBtnSignUp->AddChild(m_pFeeText, 0x180A3);
  }
  m_pWashoutText = MakeText("定局淘汰第轮", "word_washturn");
  m_pRestTableText = MakeText("还有桌游戏中前名晋级，", "word_resttable");
  if (m_pWaitPicture != nullptr) {
    m_pRestTableText->MoveTo(m_pWaitPicture->GetX(), m_pWaitPicture->GetY() - m_pWaitPicture->GetHeight() / 2 -
                                                         m_pRestTableText->GetHeight() / 2 - 10);
  }
}

// Coordinates are object centres. In an area from 0,0 to 800,600 a give-up button of 80 by 30 goes
// to 40,585, flush with the lower left corner, and the sign-up button to 400,400.
void CMatchScreens::Place() {
  const RECT rc = m_frame.MainGameRect();
  const double l = rc.left;
  const double t = rc.top;
  const double w = rc.right - rc.left;
  const double h = rc.bottom - rc.top;
  auto place = [](CEngineObject* p, double x, double y) {
    if (p == nullptr) return;
    p->MoveTo(x, y);
    p->Invalidate();
  };
  place(m_pCenterAnim, l + w / 2, t + h / 3);
  place(m_pWaitPicture, l + w / 2, t + h / 2);
  // Placed after the wait picture because it reads that picture's new position; the text's lower
  // edge ends 5 above the picture's upper edge.
  if (m_pWaitPicture != nullptr && m_pRestTableText != nullptr) {
    place(m_pRestTableText, m_pWaitPicture->GetX(),
          m_pWaitPicture->GetY() - m_pWaitPicture->GetHeight() / 2 - m_pRestTableText->GetHeight() / 2 - 5);
  }
  place(m_pResultBox, l + w / 2, t + 3 * h / 5);
  place(m_pCountdownText, l + w / 2, t + h / 2);
  place(m_pWashoutText, l + w / 2, t + h / 2);
  if (m_pBtnGiveUp != nullptr) {
    place(m_pBtnGiveUp, l + m_pBtnGiveUp->GetWidth() / 2, t + h - m_pBtnGiveUp->GetHeight() / 2);
  }
  place(m_pBtnSignUp, l + w / 2, t + 2 * h / 3);
}

// --- Events ---

BOOL CMatchScreens::HandleEvent(const ENGINE_EVENT& event) {
  switch (event.nEvent) {
    case EV_MATCH_WASHOUT_TIMER:
      // Tested when the timer fires rather than when it is set, since play may have ended in the
      // meantime.
      if (CGameWinApp* pApp = CGameWinApp::Get(); pApp != nullptr && pApp->IsPlaying()) {
        if (CGameConnection* pConnection = Connection()) pConnection->Request201161();
      }
      return TRUE;
    case EV_FRAME_MATCH_END:
    case EV_FRAME_MATCH_RESULT:
      if (m_pSequencer != nullptr) m_pSequencer->SendNext();
      if (event.nEvent == EV_FRAME_MATCH_END) {
        PlayEndAnimation();
      } else if (event.pParam != nullptr && event.nParam >= static_cast<intptr_t>(sizeof(MATCH_RESULT))) {
        // Reached only when nParam says the data is at least as large as MATCH_RESULT. ShowResult
        // copies what is needed later, because the data is freed right after this call.
        ShowResult(static_cast<const MATCH_RESULT*>(event.pParam));
      }
      FreeEventData(event.pParam);
      return TRUE;
    case EV_MATCH_SIGN_UP: SignUp(); return TRUE;
    case EV_MATCH_GIVE_UP: GiveUp(); return TRUE;
    case EV_MATCH_COUNTDOWN: UpdateCountdown(); return TRUE;
    case EV_MATCH_AWARD:
      if (CGameWinApp* pApp = CGameWinApp::Get()) {
        // The id comes from the kept copy, since the event's own data is gone by the time the
        // button is pressed.
        OpenInHall(MatchAwardClaimUrl(pApp->GetMatchAwardUrl(), m_lastResult.nAwardID));
      }
      return TRUE;
    case EV_MATCH_EXCHANGE:
      if (CGameWinApp* pApp = CGameWinApp::Get()) OpenInHall(MatchAwardExchangeUrl(pApp->GetMatchAwardUrl()));
      return TRUE;
    case EV_MATCH_BEGIN_FADED:
      if (CGameConnection* pConnection = Connection()) pConnection->NotifyEnterDone();
      return TRUE;
    default: return FALSE;
  }
}

void CMatchScreens::OpenInHall(const std::string& strUrl) {
  CGameWinApp* pApp = CGameWinApp::Get();
  if (pApp == nullptr) return;
  const CGameFrameWnd* pWnd = pApp->GetFrameWnd();
  // The address should stay within 255 bytes, the room that the hall record has for its text.
  pApp->HallLink().OpenUrlInHall(pWnd != nullptr ? pWnd->GetSafeHwnd() : 0, strUrl.c_str(), 1);
}

// --- Before the start ---

void CMatchScreens::SetText(CBitmapFontText* pText, const std::string& strText) {
  pText->SetText(strText.c_str());
  m_texts[pText] = strText;
}

// A text never set answers with one shared empty string. Otherwise the reference points into
// m_texts and changes with the next SetText on the same object, so a caller that wants the old
// value must copy it.
const std::string& CMatchScreens::GetLastText(const CBitmapFontText* pText) const {
  static const std::string kNone;
  const auto it = m_texts.find(pText);
  return it == m_texts.end() ? kNone : it->second;
}

void CMatchScreens::ShowPlayerInfo() {
  CGameWinApp* pApp = CGameWinApp::Get();
  if (pApp == nullptr) return;
  StartCountdown();
  CRectObject* pMain = m_frame.GetMainGame();
  CRectObject* pSide = m_frame.GetSubSystem();
  // The sign-up count rides in the match state record (+44).
  int32_t nSignedUp = 0;
  std::memcpy(&nSignedUp, reinterpret_cast<const BYTE*>(&pApp->GetMatchState()) + 44, sizeof nSignedUp);
  // Both parts of the game get the same two events by direct call, the player information first.
  // The count is a number carried in the pointer parameter, not an address, so a receiver must
  // neither follow nor free it.
  for (CRectObject* p : {pMain, pSide}) {
    if (p == nullptr) continue;
    ENGINE_EVENT info(0, EV_MATCH_PLAYER_INFO, nullptr, 0);
    p->OnEvent(&info);
    ENGINE_EVENT count(0, EV_MATCH_SIGNUP_COUNT, reinterpret_cast<void*>(static_cast<intptr_t>(nSignedUp)), 0);
    p->OnEvent(&count);
  }
  // Show comes before the clock test because it undoes any hiding by the countdown step that
  // StartCountdown may just have run. That step also takes a second off: a clock of 61 is 60 here,
  // and the button stays hidden.
  if (!pApp->IsMatchStarted() && m_pBtnGiveUp != nullptr) {
    m_pBtnGiveUp->Enable(1);
    m_pBtnGiveUp->Show();
    const RECT rc = m_frame.MainGameRect();
    m_pBtnGiveUp->MoveTo(rc.left + m_pBtnGiveUp->GetWidth() / 2, rc.bottom - m_pBtnGiveUp->GetHeight() / 2);
    if (pApp->GetMatchState().nClock <= 60) m_pBtnGiveUp->Hide();  // no withdrawing in the last minute
    m_pBtnGiveUp->Invalidate();
  }
  if (pSide != nullptr) {
    ENGINE_EVENT welcome(0, EV_MATCH_WELCOME, nullptr, 0);
    pSide->OnEvent(&welcome);
  }
  m_frame.ShowMatchWelcome();
}

void CMatchScreens::StartCountdown() {
  CGameWinApp* pApp = CGameWinApp::Get();
  if (pApp == nullptr || m_pCountdownText == nullptr) return;
  const int32_t nSeconds = pApp->GetMatchState().nClock;
  if (nSeconds > 0 && !pApp->IsMatchStarted()) {
    // The first step runs at once and subtracts before it shows, so a clock of 90 displays 89
    // straight away.
    UpdateCountdown();
    const ENGINE_EVENT tick(m_frame.GetId(), EV_MATCH_COUNTDOWN, nullptr, 0);
    // An earlier countdown is cancelled first; two running together would take two seconds off the
    // clock in each second.
    m_frame.CancelAction(m_hCountdown);
    m_hCountdown = m_frame.SendEventLater(1000, nSeconds, &tick);
  } else if (nSeconds < 1 && !pApp->IsMatchStarted()) {
    // With no time left but the match not yet started, the line stays up with zeros instead of
    // vanishing.
    SetText(m_pCountdownText, "比赛倒计时:0时0分0秒");
    Reveal(m_pCountdownText);
  }
}

void CMatchScreens::UpdateCountdown() {
  CGameWinApp* pApp = CGameWinApp::Get();
  // The test comes before the subtraction, so this method does not take the clock below zero; the
  // step that finds it at zero hides the line.
  if (pApp == nullptr || m_pCountdownText == nullptr || pApp->IsMatchStarted() || pApp->GetMatchState().nClock <= 0) {
    StopCountdown();
    return;
  }
  // The clock inside the application's match state is itself counted down, so ShowPlayerInfo and
  // StartCountdown read the remaining time from the same field.
  const int32_t nSeconds = --pApp->GetMatchState().nClock;
  SetText(m_pCountdownText, FormatMatchCountdown(nSeconds));
  Reveal(m_pCountdownText);
  if (nSeconds <= 60) Conceal(m_pBtnGiveUp);
}

void CMatchScreens::StopCountdown() {
  // The handle is set to zero afterwards so that a second stop does not cancel an action that is
  // already gone.
  if (m_hCountdown != 0) m_frame.CancelAction(m_hCountdown);
  m_hCountdown = 0;
  Conceal(m_pCountdownText);
}

void CMatchScreens::PressOnce(CButtonObject* pButton, BOOL (*pSend)()) {
  if (pButton == nullptr || !pButton->IsInputEnabled()) return;  // pressed within the last 5 s
  // The result is not used, so the pause also follows a press made without a connection. The
  // button switches back on through an EV_ENABLED event sent to it after 5000 ms; until then the
  // test above turns presses away.
  pSend();
  pButton->Enable(0);
  const ENGINE_EVENT enable(pButton->GetId(), EV_ENABLED, nullptr, 0);
  m_frame.DelayAction(5000, &enable);
}

void CMatchScreens::SignUp() {
  // The lambda captures nothing, as it must to convert to the plain function pointer that
  // PressOnce takes, and so it looks up the connection at the time of the press.
  PressOnce(m_pBtnSignUp, [] {
    CGameConnection* pConnection = Connection();
    return pConnection != nullptr ? pConnection->SignUpMatch() : FALSE;
  });
}

void CMatchScreens::GiveUp() {
  PressOnce(m_pBtnGiveUp, [] {
    CGameConnection* pConnection = Connection();
    return pConnection != nullptr ? pConnection->GiveUpMatch() : FALSE;
  });
}

void CMatchScreens::HideWaitScreen() {
  // The sign-up button stands for Build having run; before that there is nothing to hide.
  if (m_pBtnSignUp == nullptr) return;
  Conceal(m_pBtnSignUp);
  Conceal(m_pBtnGiveUp);
  if (m_pWaitPicture != nullptr) {
    // The frame loop is cancelled before hiding, so it does not keep running on a picture nobody
    // sees.
    m_frame.CancelObjectActions(m_pWaitPicture->GetId());
    Conceal(m_pWaitPicture);
  }
  Conceal(m_pFeeText);
  Conceal(m_pRestTableText);
  StopCountdown();
}

void CMatchScreens::ShowSignUpDone(bool bSignedUp) {
  // Sign-up and withdrawal share this path: the old screen goes first, then the notice appears,
  // and EnterMatch is called in both cases.
  HideWaitScreen();
  m_frame.ShowSystemBoard(bSignedUp ? "恭喜您，报名成功！" : "您已退赛！", 0xFFFFFF, 16);
  if (CGameWinApp* pApp = CGameWinApp::Get()) pApp->EnterMatch();
}

// --- State pictures ---

void CMatchScreens::LoopPicture(CEngineObject* pPicture, const char* pszImage) {
  // Cancelling first keeps an earlier loop or delayed action from running on with the new image.
  m_frame.CancelObjectActions(pPicture->GetId());
  IMAGE_INFO info{};
  m_frame.GetImageInfo(&info, pszImage, 0);
  if (auto* p = dynamic_cast<IPictureObject*>(pPicture)) p->SetImage(&info, 1);
  Reveal(pPicture);
  m_frame.PlayFrames(pPicture, 0, -1, 0, 0, nullptr);
}

void CMatchScreens::ShowPicture(MATCH_PICTURE kind) {
  if (m_pWaitPicture == nullptr) return;
  struct ROW {
    const char* pszImage;
    int nFeeGap;  // 0: the client closes after the delay
  };
  static constexpr ROW kRows[] = {
      {"animation_NoSignUp", 10}, {"bit_Washout", 0},     {"bit_MatchEnd", 0},
      {"bit_MatchLate", 0},       {"bit_SystemCancel", 0}, {"bit_SelfCancel", 5},
      {"bit_WaitSignUpCheck", 0}, {"bit_SystemRejected", 0}, {"bit_MatchStarted", 0},
  };
  // kind is used as the index, so the rows must stand in the order of MATCH_PICTURE; a value added
  // there needs its row at the same place here.
  const ROW& row = kRows[static_cast<int>(kind)];
  // After a cancellation there is no start left to count down to.
  if (kind == MATCH_PICTURE::SYSTEM_CANCEL || kind == MATCH_PICTURE::SELF_CANCEL) StopCountdown();
  LoopPicture(m_pWaitPicture, row.pszImage);
  if (row.nFeeGap > 0) {
    ShowSignUpRow(row.nFeeGap);
  } else {
    const ENGINE_EVENT close(m_frame.GetId(), EV_FRAME_POST_CLOSE, nullptr, 0);
    // m_nCloseDelay is in seconds, so 5 becomes 5000 ms. Rows with a gap do not get here and leave
    // the client open, so that the player can still sign up.
    m_frame.DelayAction(static_cast<DWORD>(m_nCloseDelay) * 1000, &close);
  }
}

void CMatchScreens::ShowSignUpRow(int nFeeGap) {
  if (m_pBtnSignUp == nullptr) return;
  m_pBtnSignUp->Enable(1);
  m_pBtnSignUp->Show();
  // Half the picture plus a whole button height puts the button's centre so that half a button of
  // space is left between the two edges.
  m_pBtnSignUp->MoveTo(m_pWaitPicture->GetX(),
                       m_pWaitPicture->GetY() + m_pWaitPicture->GetHeight() / 2 + m_pBtnSignUp->GetHeight());
  m_pBtnSignUp->Invalidate();
  CGameWinApp* pApp = CGameWinApp::Get();
  if (m_pFeeText == nullptr || pApp == nullptr) return;
  const BYTE* pBlock = pApp->Hall().MatchBlock();
  const int32_t nAmount = ReadInt(pBlock, MATCH_BLOCK_FEE_OFFSET);
  if (nAmount == 0) return;
  SetText(m_pFeeText, FormatMatchFee(ReadInt(pBlock, MATCH_BLOCK_FEE_KIND_OFFSET), nAmount));
  // The text is set before this so that GetWidth measures the new words. nFeeGap is the space
  // between the button's right edge and the text's left edge.
  m_pFeeText->MoveTo(m_pBtnSignUp->GetX() + m_pBtnSignUp->GetWidth() / 2 + m_pFeeText->GetWidth() / 2 + nFeeGap,
                     m_pBtnSignUp->GetY());
  Reveal(m_pFeeText);
}

// --- While the match runs ---

void CMatchScreens::PlayCenterAnimation(const char* pszImage) {
  IMAGE_INFO info{};
  m_frame.GetImageInfo(&info, pszImage, 0);
  // Created on first use and then kept. On reuse alpha goes back to 1.0, because the fade in
  // ShowBegin takes the picture down to 0 and the next animation would play unseen.
  if (m_pCenterAnim == nullptr) {
    m_pCenterAnim = m_frame.CreatePicture(&info);
    if (m_pCenterAnim == nullptr) return;
    m_pCenterAnim->SetTopmost();
    m_pCenterAnim->SetZ(52000);
  } else {
    if (auto* p = dynamic_cast<IPictureObject*>(m_pCenterAnim)) p->SetImage(&info, 1);
    m_pCenterAnim->SetAlpha(1.0);
  }
  const RECT rc = m_frame.MainGameRect();
  m_pCenterAnim->MoveTo(rc.left + (rc.right - rc.left) / 2.0, rc.top + (rc.bottom - rc.top) / 3.0);
  Reveal(m_pCenterAnim);
  m_frame.PlayFrames(m_pCenterAnim, 0, 1, 0, 0, nullptr);
}

void CMatchScreens::HideCenterAnimation() {
  if (m_pCenterAnim == nullptr) return;
  // Drops frames or a fade still under way; with alpha restored the next use starts opaque.
  m_frame.CancelObjectActions(m_pCenterAnim->GetId());
  m_pCenterAnim->SetAlpha(1.0);
  Conceal(m_pCenterAnim);
}

// Unlike HideWaitScreen this does not stop the countdown, so it suits the states after the start.
void CMatchScreens::HideWaitAnimations() {
  if (m_pWaitPicture == nullptr) return;
  m_frame.CancelObjectActions(m_pWaitPicture->GetId());
  Conceal(m_pWaitPicture);
  Conceal(m_pRestTableText);
  Conceal(m_pBtnSignUp);
  Conceal(m_pBtnGiveUp);
}

void CMatchScreens::ShowWaitAnimation(int nKind) {
  if (m_pWaitPicture == nullptr) return;
  const char* pszImage = nKind == 1 ? "animation_WaitArrangeTable"
                         : nKind == 3 ? "animation_WaitCaclRank"
                         : nKind == 4 ? "animation_WaitFinal"
                                      : nullptr;
  // Kinds other than 1, 3 and 4 leave the screen as it is.
  if (pszImage == nullptr) return;
  LoopPicture(m_pWaitPicture, pszImage);
}

void CMatchScreens::ShowBegin() {
  if (m_pWaitPicture == nullptr) return;
  if (CRectObject* pSide = m_frame.GetSubSystem()) {
    ENGINE_EVENT clock(0, EV_MATCH_CLOCK_START, nullptr, 0);
    pSide->OnEvent(&clock);
  }
  HideWaitScreen();
  // Sets the table picture looping, then hides it again, because ShowWaitAnimation also reveals
  // what it starts. The last group below brings it back.
  ShowWaitAnimation(1);
  Conceal(m_pWaitPicture);
  Conceal(m_pRestTableText);
  m_frame.PlaySoundFile("Snd_GameStart", 1, nullptr);
  // The groups hold the begin animation, its fade and the return of the wait picture, in that
  // order. The fade carries EV_MATCH_BEGIN_FADED, on which HandleEvent calls NotifyEnterDone, so
  // that notice waits for the animation.
  m_hBeginGroup = m_frame.BeginGroup();
  PlayCenterAnimation("animation_MatchBegin");
  m_frame.NextGroup();
  const ENGINE_EVENT faded(m_frame.GetId(), EV_MATCH_BEGIN_FADED, nullptr, 0);
  if (m_pCenterAnim != nullptr) m_frame.FadeStepTo(m_pCenterAnim, -0.02, 0, 30, &faded);
  m_frame.NextGroup();
  m_frame.ShowLater(m_pWaitPicture, 1, nullptr);
  m_frame.EndGroup();
}

void CMatchScreens::ShowWashoutRound() {
  CGameWinApp* pApp = CGameWinApp::Get();
  if (pApp == nullptr) return;
  HideWaitAnimations();
  HideCenterAnimation();
  // The round number is the int at byte 224 of the match table info. At zero or below nothing is
  // announced, but the rearranging and the timer still go ahead.
  const int32_t nRound = ReadInt(&pApp->GetMatchTableInfo(), 224);
  if (m_pWashoutText != nullptr && nRound > 0) {
    SetText(m_pWashoutText, FormatText("定局淘汰第%d轮", nRound));
    Reveal(m_pWashoutText);
    const ENGINE_EVENT hide(m_pWashoutText->GetId(), EV_HIDE, nullptr, 0);
    m_frame.DelayAction(2000, &hide);
  }
  if (CRectObject* pMain = m_frame.GetMainGame()) {
    ENGINE_EVENT rearrange(0, EV_MATCH_WASHOUT_REARRANGE, nullptr, 0);
    pMain->OnEvent(&rearrange);
  }
  const ENGINE_EVENT timer(m_frame.GetId(), EV_MATCH_WASHOUT_TIMER, nullptr, 0);
  m_frame.DelayAction(15000, &timer);
}

void CMatchScreens::ShowTablesLeft(const void* pData, size_t cbData) {
  CGameWinApp* pApp = CGameWinApp::Get();
  // 32 bytes cover the ints read below, which end at byte 28, and leave at least 4 bytes for the
  // text.
  if (m_pWaitPicture == nullptr || pApp == nullptr || pApp->IsMatchOver() || pData == nullptr || cbData < 32) return;
  const auto* p = static_cast<const char*>(pData);
  // The search for the terminator is bounded by the record, so a 32-byte record gives at most 4
  // bytes of text even without a zero byte.
  const std::string text(p + 28, strnlen(p + 28, cbData - 28));
  // The int at 16 decides what the text is: when it is not zero the text names an image for the
  // wait picture, otherwise it is a line for the chat.
  if (ReadInt(pData, 16) != 0) {
    const RECT rc = m_frame.MainGameRect();
    m_pWaitPicture->MoveTo(rc.left + (rc.right - rc.left) / 2.0, rc.top + (rc.bottom - rc.top) / 2.0);
    LoopPicture(m_pWaitPicture, text.c_str());
  } else if (!text.empty()) {
    pApp->AddChatNotice(FormatText(" <z=kv系统通知><c=255> %s", text.c_str()).c_str());
  }
  const int32_t nTables = ReadInt(pData, 20);
  const int32_t nPlaces = ReadInt(pData, 24);
  if (m_pRestTableText == nullptr || nTables <= 0) return;
  // 3 tables and 8 places give 还有3桌游戏中，前8名晋级; without places just the tables are named.
  SetText(m_pRestTableText, nPlaces > 0 ? FormatText(" 还有%d桌游戏中，前%d名晋级", nTables, nPlaces)
                                         : FormatText("还有%d桌游戏中", nTables));
  Reveal(m_pRestTableText);
}

// --- The end ---

void CMatchScreens::PlayEndAnimation() {
  // Both pictures are cleared first, so that a begin fade still under way does not act on the
  // centre picture when it is reused for the end animation.
  HideWaitAnimations();
  HideCenterAnimation();
  m_frame.PlaySoundFile("Snd_GameWin", 1, nullptr);
  PlayCenterAnimation("animation_MatchEnd");
}

void CMatchScreens::BuildResultBox() {
  IMAGE_INFO info{};
  m_frame.GetImageInfo(&info, "MatchResultDlg", 0);
  // info starts zeroed, and max gives the board at least 1 by 1 when the image brings no size.
  auto* pBox = static_cast<CBoardObject*>(
      m_frame.CreateBoard(std::max(info.nSrcWidth, 1), std::max(info.nSrcHeight, 1), BOARD_KEY));
  pBox->SetTopmost();
  pBox->EnableDrag(1);
  m_pResultBox = pBox;
  m_pResultText = new CTextBoxObject();
  m_frame.RegisterObject(m_pResultText);
  m_pResultText->Create(220, 100, 0x409, 0x200);
  m_pResultText->SetBackColor(BOARD_KEY);
  m_pResultText->SetMaxLines(30);
  m_pResultText->SetFontSize(12);
  m_pResultText->SetTextColor(0xFFFFFF);
  // The text is 220 by 100 and placed by its centre, so it starts 30 to the right of and 90 below
  // the box's upper left corner.
  m_pResultText->MoveTo(pBox->GetX() - pBox->GetWidth() / 2 + 140, pBox->GetY() - pBox->GetHeight() / 2 + 140);
  // The fractions order the parts of the box: 60000 for the board, 60000.01 for the text and
  // 60000.02 for the buttons. The centre animation has 52000 and the veil 50000.
  m_pResultText->SetZ(60000.01);
  pBox->AddChild(m_pResultText, 0x1BC0EB);
  m_pNumRank = new CNumberObject();
  m_frame.RegisterObject(m_pNumRank);
  m_pNumRank->SetDigitImage("digit_MatchRank", BITMAP_TEXT_HALF_SHIFT);
  for (const char* pszChar : {"第", "名"}) {
    IMAGE_INFO glyph{};
    m_frame.GetImageInfo(&glyph, FormatText("char_%s", pszChar).c_str(), 0);
    m_pNumRank->AddGlyph(pszChar, &glyph);
  }
  // Stays hidden, because DrawResultBox uses it to draw the rank onto the board and not as an
  // object of its own.
  m_pNumRank->Hide();
}

void CMatchScreens::DrawResultBox(int32_t nRank) {
  auto* pBox = static_cast<CBoardObject*>(m_pResultBox);
  // A box shown again starts from its picture: the last rank goes.
  IMAGE_INFO info{};
  m_frame.GetImageInfo(&info, "MatchResultDlg", 0);
  pBox->Clear();
  pBox->DrawImage(&info, 0, 0, -1, -1, 0, 0, 1.0);
  CGameWinApp* pApp = CGameWinApp::Get();
  const USER_RECORD* pMe = pApp != nullptr ? pApp->Player(pApp->GetMyChairNo()) : nullptr;
  const std::string strPortrait = m_frame.GetCharacterImagePath(pMe != nullptr ? pMe->nWire32 : 0, 2);
  IMAGE_INFO portrait{};
  if (!strPortrait.empty() && m_frame.GetImageInfo(&portrait, strPortrait.c_str(), 0) != nullptr &&
      portrait.pImage != nullptr) {
    constexpr int kSide = 48;
    // Takes the middle 48 by 48 of the portrait: a source 64 wide starts 8 further right and is
    // cut to 48, while one 40 wide keeps its start and its width.
    portrait.nSrcX += std::max(portrait.nSrcWidth - kSide, 0) / 2;
    portrait.nSrcY += std::max(portrait.nSrcHeight - kSide, 0) / 2;
    portrait.nSrcWidth = std::min(portrait.nSrcWidth, kSide);
    portrait.nSrcHeight = std::min(portrait.nSrcHeight, kSide);
    pBox->DrawImage(&portrait, 15, 15, kSide, kSide, 0, 0, 1.0);
  }
  m_pNumRank->DrawText(pBox, 170.0, 30.0, FormatText("第%d名", nRank).c_str(), BITMAP_TEXT_HALF_SHIFT);
  pBox->Invalidate();
}

void CMatchScreens::ShowResult(const MATCH_RESULT* pResult) {
  CGameWinApp* pApp = CGameWinApp::Get();
  if (pApp == nullptr || pResult == nullptr) return;
  // This copy outlives the event data: the award button later reads its id from here.
  std::memcpy(&m_lastResult, pResult, MATCH_RESULT_KEPT);
  // The terminator is forced because the name is formatted as a C string further down.
  m_lastResult.szAwardName[sizeof m_lastResult.szAwardName - 1] = '\0';
  HideWaitAnimations();
  if (CRectObject* pMain = m_frame.GetMainGame()) {
    ENGINE_EVENT came(0, EV_MATCH_RESULT_CAME, nullptr, 0);
    pMain->OnEvent(&came);
  }
  // A repeated result leaves a box that is already on screen alone; the kept copy and the
  // EV_MATCH_RESULT_CAME event are done by then.
  if (m_pResultBox != nullptr && m_pResultBox->IsShown()) return;
  // State and rank are written into the first standing before SortMatchScores runs below, so the
  // sort works on the new values.
  MATCH_STANDING& mine = pApp->GetMatchStandings().entries[0];
  mine.nState = pResult->nState;
  mine.nValue = pResult->nRank;
  if (MATCH_PLAYER* pPlayer = pApp->FindMatchPlayer(pResult->nUserID)) {
    pPlayer->nDivision = pResult->nDivision;
    pPlayer->nDivisionPoints = pResult->nNewDivisionPoints;
    std::memcpy(reinterpret_cast<BYTE*>(pPlayer) + 264, &pResult->nValue188, sizeof pResult->nValue188);
  }
  if (m_pResultBox == nullptr) BuildResultBox();
  auto* pBox = static_cast<CBoardObject*>(m_pResultBox);
  m_pResultText->ClearText();
  DrawResultBox(pResult->nRank);
  std::string text = "\r\n";
  // Each gain gets a line only when there is one to name, so a result without gains leaves just
  // the line breaks.
  if (pResult->nAwardID > 0) text += FormatText("  <c=%d>%s\r\n", 0xFFFF, m_lastResult.szAwardName);
  if (pResult->nSilver != 0) text += FormatText("  银两   +%d\r\n", pResult->nSilver);
  if (pResult->nTickets != 0) text += FormatText("  奖券   +%d\r\n", pResult->nTickets);
  text += "\r\n";
  if (pResult->nDivisionPoints > 0) text += FormatText("  <c=%d>段位分   +%d", 0xFFFF00, pResult->nDivisionPoints);
  m_pResultText->AppendText(text.c_str());
  const RECT rc = m_frame.MainGameRect();
  pBox->MoveTo(rc.left + (rc.right - rc.left) / 2.0, rc.top + 3.0 * (rc.bottom - rc.top) / 5);
  pBox->SetZ(60000);
  Reveal(pBox);
  // The edges are taken after MoveTo because the buttons are placed from the box's new position. A
  // box of 400 by 300 centred at 400,360 has its right edge at 600 and its top at 210, which puts
  // the cross at 580,230.
  const double dRight = pBox->GetX() + pBox->GetWidth() / 2;
  const double dTop = pBox->GetY() - pBox->GetHeight() / 2;
  const double dBottom = pBox->GetY() + pBox->GetHeight() / 2;
  if (m_pBtnClose == nullptr) {  // made once: the box keeps its cross
    m_pBtnClose = MakeButton("btn_redcrossEx", EV_FRAME_POST_CLOSE);
    m_pBtnClose->MoveTo(dRight - 20, dTop + 20);
    m_pBtnClose->SetZ(60000.02);
    pBox->AddChild(m_pBtnClose, 0x1BC0EB);
  }
  Reveal(m_pBtnClose);
  // The button is made anew for each result because its picture and its event depend on the award:
  // an id of 1 or more leads to the claim address, anything else to the exchange address.
  if (m_pBtnAward != nullptr) m_frame.DeleteObject(m_pBtnAward, 1);
  const bool bAward = pResult->nAwardID >= 1;
  m_pBtnAward = MakeButton(bAward ? "btn_Award" : "btn_ExChange", bAward ? EV_MATCH_AWARD : EV_MATCH_EXCHANGE);
  m_pBtnAward->MoveTo(pBox->GetX(), dBottom - m_pBtnAward->GetHeight() / 2 - 10);
  m_pBtnAward->SetZ(60000.02);
  pBox->AddChild(m_pBtnAward, 0x1BC0EB);
  Reveal(m_pBtnAward);
  // Made at the first result with the size and place the game area has then; later results just
  // show it again.
  if (m_pResultVeil == nullptr) {
    m_pResultVeil = m_frame.CreateBoard(std::max<int>(rc.right - rc.left, 1), std::max<int>(rc.bottom - rc.top, 1), 0);
    m_pResultVeil->SetAlpha(0.7);
    m_pResultVeil->SetTopmost();
    m_pResultVeil->SetInputEnabled(1);
    m_pResultVeil->MoveTo(rc.left + (rc.right - rc.left) / 2.0, rc.top + (rc.bottom - rc.top) / 2.0);
    m_pResultVeil->SetZ(50000);
  }
  Reveal(m_pResultVeil);
  pApp->SortMatchScores();
  // An open detail box shows figures from before the result, so its user is asked for again.
  if (CEngineObject* pDetail = m_frame.GetDetailBox(); pDetail != nullptr && pDetail->IsShown()) {
    if (CGameConnection* pConnection = Connection()) pConnection->Request201230(m_frame.GetDetailUserId());
  }
  if (CRectObject* pMain = m_frame.GetMainGame()) {
    ENGINE_EVENT shown(0, EV_MATCH_RESULT_SHOWN, nullptr, 0);
    pMain->OnEvent(&shown);
  }
}

// Box and veil are hidden but kept, so the next ShowResult fills and shows the same objects.
void CMatchScreens::HideScreens() {
  Conceal(m_pResultBox);
  Conceal(m_pResultVeil);
}
