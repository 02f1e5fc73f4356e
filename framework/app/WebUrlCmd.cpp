/*
 * Turns the program's own URL schemes into actions. Dispatch sorts a command: kvlold: and kvlnew:
 * are posted to the view as WM_URL_COMMAND, carrying the command object itself, while kvlapp:
 * addresses are handled at once through the hall frame. Execute does the work of the two posted
 * schemes, navigating the view or opening the address elsewhere. The commands reach the
 * application through CUrlCommandHost, whose implementation here forwards to CGameWinApp.
 */
#include "framework/app/WebUrlCmd.h"

#include "framework/app/FixHtmlView.h"
#include "framework/app/GameFrameWnd.h"
#include "framework/app/GameWinApp.h"
#include "platform/Message.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

bool StartsWith(const std::string& text, const char* pszPrefix) {
  const size_t n = std::strlen(pszPrefix);
  return text.size() >= n && strncasecmp(text.c_str(), pszPrefix, n) == 0;
}

std::string AppAddress(const char* pszWord) {
  char sz[64];
  std::snprintf(sz, sizeof sz, "%s//%s/", "kvlapp:", pszWord);
  return sz;
}

BOOL IsAddress(const std::string& text, const char* pszWord) {
  return strcasecmp(text.c_str(), AppAddress(pszWord).c_str()) == 0 ? TRUE : FALSE;
}

// Looks the application up on every call instead of storing it, so the single static host holds no
// stale pointer; without an application each method has a neutral answer.
class CAppUrlCommandHost final : public CUrlCommandHost {
 public:
  BOOL IsLocalMode() override {
    const CGameWinApp* pApp = CGameWinApp::Get();
    return pApp != nullptr && pApp->IsLocalMode();
  }
  int32_t GetMyUserId() override {
    const CGameWinApp* pApp = CGameWinApp::Get();
    return pApp == nullptr ? 0 : pApp->GetMyUserId();
  }
  BOOL PostToHallFrame(UINT nMsg, WPARAM wParam, LPARAM lParam) override {
    CGameWinApp* pApp = CGameWinApp::Get();
    return pApp != nullptr && pApp->HallLink().PostToHallFrame(nMsg, wParam, lParam);
  }
  std::string BuildSignedUrl(const std::string& strAddress, bool bSign) override {
    CGameWinApp* pApp = CGameWinApp::Get();
    return pApp == nullptr ? strAddress : pApp->HallLink().BuildSignedUrl(strAddress, bSign, 0);
  }
  BOOL OpenUrl(const std::string& strAddress, bool bSign) override {
    CGameWinApp* pApp = CGameWinApp::Get();
    if (pApp == nullptr) return FALSE;
    const HWND hMain = pApp->GetFrameWnd() == nullptr ? 0 : pApp->GetFrameWnd()->GetSafeHwnd();
    return pApp->HallLink().OpenUrl(strAddress, bSign, hMain, 0);
  }
};

}  // namespace

CUrlCommandHost& AppUrlCommandHost() {
  static CAppUrlCommandHost s_host;
  return s_host;
}

BOOL CWebUrlCmd::IsOldScheme() const { return StartsWith(m_strAddress, "kvlold:"); }
BOOL CWebUrlCmd::IsNewScheme() const { return StartsWith(m_strAddress, "kvlnew:"); }
BOOL CWebUrlCmd::IsBlank() const { return strcasecmp(m_strAddress.c_str(), "about:blank") == 0; }
// The colon belongs to the prefix, so https: does not match.
BOOL CWebUrlCmd::IsHttp() const { return StartsWith(m_strAddress, "http:"); }
BOOL CWebUrlCmd::IsAppScheme() const { return StartsWith(m_strAddress, "kvlapp:"); }
BOOL CWebUrlCmd::IsChangeClothing() const { return IsAddress(m_strAddress, "changeclothing"); }
BOOL CWebUrlCmd::IsBecomeMember() const { return IsAddress(m_strAddress, "becomemember"); }
BOOL CWebUrlCmd::IsMemberClose() const { return IsAddress(m_strAddress, "memberclose"); }

BOOL CWebUrlCmd::Dispatch(std::unique_ptr<CWebUrlCmd> pCmd) {
  if (pCmd->IsOldScheme() || pCmd->IsNewScheme()) {
    // Read in a statement of its own: release() below empties pCmd, and the evaluation order of
    // function arguments is not fixed.
    const HWND hView = pCmd->m_pView == nullptr ? 0 : pCmd->m_pView->GetSafeHwnd();
    // Ownership moves into the message here; the lambda is the deleter that goes with it.
    platform::PostOwnedMessage(hView, WM_URL_COMMAND, reinterpret_cast<WPARAM>(pCmd.release()), 0,
                               [](WPARAM wParam, LPARAM) { delete reinterpret_cast<CWebUrlCmd*>(wParam); });
    return TRUE;
  }
  if (!pCmd->IsAppScheme()) return FALSE;
  CUrlCommandHost& host = pCmd->m_host;
  if (pCmd->IsChangeClothing()) {
    host.PostToHallFrame(WM_HALL_CHANGE_CLOTHING, static_cast<WPARAM>(host.GetMyUserId()), 0);
    return TRUE;
  }
  if (pCmd->IsBecomeMember()) {
    host.PostToHallFrame(WM_HALL_BECOME_MEMBER, static_cast<WPARAM>(host.GetMyUserId()), 0);
    return TRUE;
  }
  // memberclose counts as handled without any message to the hall; other kvlapp: addresses return
  // FALSE.
  return pCmd->IsMemberClose();
}

BOOL CWebUrlCmd::Execute() {
  // Converted before the check, so the list is asked about the very address that would be opened.
  // A refusal still returns TRUE.
  const std::string address = ToHttpUrl();
  // Only a host of the list is signed or opened: a page may name any host.
  if (m_pView == nullptr || !m_pView->IsUrlAllowed(address.c_str())) return TRUE;
  const bool bSign = !m_host.IsLocalMode();
  // The scheme tests read m_strAddress, which keeps its own scheme after the conversion.
  if (IsNewScheme()) {
    m_host.OpenUrl(address, bSign);
  } else if (IsOldScheme()) {
    HTML_NAVIGATE navigate;
    navigate.strAddress = m_host.BuildSignedUrl(address, bSign);
    m_pView->Navigate(navigate);
  }
  return TRUE;
}

std::string CWebUrlCmd::ToHttpUrl() const {
  // Only the text before the first colon is replaced, so the colon of a port number survives.
  const size_t nColon = m_strAddress.find(':');
  return nColon == std::string::npos ? std::string("http") : "http" + m_strAddress.substr(nColon);
}

std::string CWebUrlCmd::AppendQuery(const std::string& strAddress, const std::string& strQuery) {
  if (strQuery.empty()) return strAddress;
  // Adding b=2 to page gives page?b=2, and to page?a=1 gives page?a=1&b=2. The parentheses are
  // needed because + binds tighter than the conditional operator.
  return strAddress + (strAddress.find('?') != std::string::npos ? "&" : "?") + strQuery;
}
