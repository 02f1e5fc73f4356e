/*
 * Supplies the frame with the panels' own objects and adds their work to the base class's enter
 * reply, layout and start-up. The create functions register each new object before setting it up,
 * then hand it to the caller. The advert bar is looked up by name at each use, so its steps are
 * skipped when the side panel has none.
 */
#include "framework/panels/TableFrameBase.h"

#include "framework/panels/AdvertBar.h"
#include "framework/panels/ExitRequestBox.h"
#include "framework/panels/MainGame.h"
#include "framework/panels/ReasonBox.h"
#include "framework/panels/SplitterBar.h"
#include "framework/panels/SystemInfoBox.h"

namespace {

constexpr int kReasonLines = 3;
constexpr int kReasonMaxBytes = 60;  // 30 double-byte characters

}  // namespace

// The cast is unchecked: m_pSplitter must be null or hold a CSplitterBar, such as
// CreateSplitterBar makes.
CSplitterBar* CTableFrameBase::GetSplitterBar() const { return static_cast<CSplitterBar*>(m_pSplitter); }

void CTableFrameBase::RelayEnterReplyA() {
  // A main game of another type, or none, skips this step, and the reply is still relayed.
  if (auto* pMainGame = dynamic_cast<CMainGame*>(GetMainGame())) pMainGame->LoadIdleLimit();
  CGameFrame::RelayEnterReplyA();
}

CAdvertBar* CTableFrameBase::GetAdvertBar() {
  CRectObject* pPanel = GetSubSystem();
  return pPanel != nullptr ? dynamic_cast<CAdvertBar*>(pPanel->FindObject("AdvertBar")) : nullptr;
}

void CTableFrameBase::OnLayout() {
  // Without a positive screen size the bar counts as missing: the base class still lays out, but
  // the browser is left alone.
  CAdvertBar* pBar = GetScreenWidth() > 0 && GetScreenHeight() > 0 ? GetAdvertBar() : nullptr;
  if (pBar != nullptr && pBar->IsAdvertTabActive()) pBar->HideBrowser();
  CGameFrame::OnLayout();
  if (pBar != nullptr) pBar->RestoreBrowser();
}

void CTableFrameBase::OnStartupDone() {
  CGameFrame::OnStartupDone();
  // Looked up only after the base class has finished its own start-up.
  if (CAdvertBar* pBar = GetAdvertBar()) pBar->NavigateAdvert();
}

CEngineObject* CTableFrameBase::CreateSplitterBar() {
  auto* pBar = new CSplitterBar;
  RegisterObject(pBar);
  return pBar;
}

int CTableFrameBase::IsSplitterExpanded() {
  CSplitterBar* pBar = GetSplitterBar();
  // Without a splitter the panel counts as expanded.
  return pBar != nullptr ? pBar->IsExpanded() : 1;
}

void CTableFrameBase::CollapseSplitter() {
  if (CSplitterBar* pBar = GetSplitterBar()) {
    pBar->SetCollapsed(1);
    pBar->Redraw();
  }
}

void CTableFrameBase::LayoutSplitter(double dWidth, double dHeight) {
  if (CSplitterBar* pBar = GetSplitterBar()) pBar->Resize(dWidth, dHeight);
}

CEngineObject* CTableFrameBase::CreateInfoBox(const char* pszText, const ENGINE_EVENT* pFirst,
                                              const ENGINE_EVENT* pSecond, int nSeconds, int nFlags,
                                              const char* pszFace, const char* pszLink, int nLinkValue,
                                              const char* pszOkCaption, const char* pszCancelCaption) {
  auto* pBox = new CSystemInfoBox;
  RegisterObject(pBox);
  pBox->SetButtonCaptions(pszOkCaption, pszCancelCaption);
  pBox->Create(pszText != nullptr ? pszText : "", pFirst, pSecond, nSeconds, nFlags, pszFace, nullptr, nullptr);
  // The link is optional: a null pszLink leaves the box without one, and nLinkValue is then
  // ignored.
  if (pszLink != nullptr) pBox->SetLink(pszLink, nLinkValue);
  return pBox;
}

CEngineObject* CTableFrameBase::CreateReasonBox(const char* pszPrompt, const ENGINE_EVENT* pOk,
                                                const ENGINE_EVENT* pCancel) {
  auto* pBox = new CReasonBox;
  RegisterObject(pBox);
  pBox->Show(pszPrompt, pOk, pCancel, kReasonLines);
  // The limit counts bytes, so 20 double-byte and 20 single-byte characters fill it too.
  pBox->SetMaxLength(kReasonMaxBytes);
  pBox->SetCaption("请求强退");
  return pBox;
}

CEngineObject* CTableFrameBase::CreateExitRequestBox(const char* pszName, const char* pszReason, const char* pszFace,
                                                     const ENGINE_EVENT* pAgree, const ENGINE_EVENT* pRefuse,
                                                     int nSeconds) {
  auto* pBox = new CExitRequestBox;
  RegisterObject(pBox);
  pBox->Show(pszName, pszReason, pszFace, pAgree, pRefuse, nSeconds);
  return pBox;
}
