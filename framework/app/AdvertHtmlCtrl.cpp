/*
 * Splits page navigation into link commands, which are dispatched and kept from loading, and
 * ordinary addresses, which take the base class's route. A command comes back to this window as a
 * WM_URL_COMMAND message and is executed there. Load failures end in OnNavigateError with cancel
 * left FALSE.
 */
#include "framework/app/AdvertHtmlCtrl.h"

#include "platform/TextEncoding.h"

void CAdvertHtmlCtrl::ClickLinkByText(const char* pszText) {
  // Does not start a browser just to click: without a page there are no links.
  if (pszText == nullptr || !HasBrowser()) return;
  Browser()->ClickLinksByText(platform::GbkToUtf8(pszText));
}

void CAdvertHtmlCtrl::OnNavigateError(const char* /*pszAddress*/, const char* /*pszTargetFrame*/, int32_t /*nStatus*/,
                                      BOOL* pbCancel) {
  *pbCancel = FALSE;
}

void CAdvertHtmlCtrl::OnViewLoadFailed(const std::string& strAddress, int32_t nStatus) {
  BOOL bCancel = FALSE;
  OnNavigateError(strAddress.c_str(), "", nStatus, &bCancel);
}

void CAdvertHtmlCtrl::OnBeforeNavigate2(const char* pszAddress, DWORD dwFlags, const char* pszTargetFrame,
                                        const std::vector<BYTE>& postData, const char* pszHeaders, BOOL* pbCancel) {
  if (CWebUrlCmd::Dispatch(std::make_unique<CWebUrlCmd>(this, pszAddress, m_host))) {
    *pbCancel = TRUE;
    return;
  }
  CHtmlCtrl::OnBeforeNavigate2(pszAddress, dwFlags, pszTargetFrame, postData, pszHeaders, pbCancel);
}

LRESULT CAdvertHtmlCtrl::WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) {
  if (nMsg == WM_URL_COMMAND) {
    // wParam carries a heap pointer that this handler takes over; the command is deleted after
    // Execute, so the sender must no longer own it.
    const std::unique_ptr<CWebUrlCmd> pCmd(reinterpret_cast<CWebUrlCmd*>(wParam));
    if (pCmd != nullptr) pCmd->Execute();
    return 0;
  }
  return CHtmlCtrl::WindowProc(nMsg, wParam, lParam);
}
