// The table frame's match slots: each hands its part to the match screens,
// which exist only in match mode.
#include "framework/app/GameFrame.h"
#include "framework/app/GameWinApp.h"
#include "framework/app/MatchScreens.h"

#include "engine/controls/BoardObject.h"
#include "engine/controls/SequencerObject.h"
#include "platform/Window.h"

CGameFrame::CGameFrame() = default;
// Defined here, where MatchScreens.h is included, because deleting the match screens needs their
// complete type.
CGameFrame::~CGameFrame() = default;

// Does nothing outside a match or when the screens already exist, so OnAdded can call it freely.
// The sequencer is fetched after Build, when the screens have been set up.
void CGameFrame::BuildMatchScreens() {
  CGameWinApp* pApp = CGameWinApp::Get();
  if (pApp == nullptr || !pApp->IsMatch() || m_pMatchScreens != nullptr) return;
  m_pMatchScreens = std::make_unique<CMatchScreens>(*this);
  m_pMatchScreens->Build();
  m_pSequencer = m_pMatchScreens->GetSequencer();
}

void CGameFrame::HideMatchScreens() {
  if (m_pMatchScreens != nullptr) m_pMatchScreens->HideScreens();
}

void CGameFrame::ShowMatchPlayerInfo(const void*, size_t) {
  if (m_pMatchScreens != nullptr) m_pMatchScreens->ShowPlayerInfo();
}

// Defines one slot per picture. All have the same signature and ignore the data passed in; only
// the picture kind differs, and without match screens a slot does nothing.
#define KV_MATCH_PICTURE_SLOT(Slot, Kind)                                      \
  void CGameFrame::Slot(const void*, size_t) {                                 \
    if (m_pMatchScreens != nullptr) m_pMatchScreens->ShowPicture(MATCH_PICTURE::Kind); \
  }
KV_MATCH_PICTURE_SLOT(ShowMatchNoSignUp, NO_SIGN_UP)
KV_MATCH_PICTURE_SLOT(ShowMatchWashout, WASHOUT)
KV_MATCH_PICTURE_SLOT(ShowMatchEnd, END)
KV_MATCH_PICTURE_SLOT(ShowMatchLate, LATE)
KV_MATCH_PICTURE_SLOT(ShowMatchSystemCancel, SYSTEM_CANCEL)
KV_MATCH_PICTURE_SLOT(ShowMatchSelfCancel, SELF_CANCEL)
KV_MATCH_PICTURE_SLOT(ShowMatchWaitSignUpCheck, WAIT_SIGN_UP_CHECK)
KV_MATCH_PICTURE_SLOT(ShowMatchSystemRejected, SYSTEM_REJECTED)
KV_MATCH_PICTURE_SLOT(ShowMatchStarted, STARTED)
#undef KV_MATCH_PICTURE_SLOT

void CGameFrame::ShowMatchBegin(const void*, size_t) {
  // Without a wait picture there is nothing to turn into the begin screen, so the window is not
  // brought forward either.
  if (m_pMatchScreens == nullptr || m_pMatchScreens->GetWaitPicture() == nullptr) return;
  ::SetForegroundWindow(MainWindow());  // the match starts: the player may be elsewhere
  if (m_pSystemBoard != nullptr) {  // part of the wait screen
    m_pSystemBoard->Hide();
    m_pSystemBoard->Invalidate();
  }
  m_pMatchScreens->ShowBegin();
  // Read after ShowBegin, so that the frame holds the group belonging to this start.
  m_hBeginGroup = m_pMatchScreens->GetBeginGroup();  // the match end cancels it
}

void CGameFrame::ShowTablesLeft(const void* pData, size_t cbData) {
  if (m_pMatchScreens != nullptr) m_pMatchScreens->ShowTablesLeft(pData, cbData);
}

// Signing up and quitting share one method of the match screens; the flag tells them apart, true
// for signed up.
void CGameFrame::ShowSignUpSuccess() {
  if (m_pMatchScreens != nullptr) m_pMatchScreens->ShowSignUpDone(true);
}

void CGameFrame::ShowQuitMatchDone() {
  if (m_pMatchScreens != nullptr) m_pMatchScreens->ShowSignUpDone(false);
}

void CGameFrame::ShowWashoutRound() {
  if (m_pMatchScreens != nullptr) m_pMatchScreens->ShowWashoutRound();
}
