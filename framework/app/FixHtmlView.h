// A browser view laid over the client's window, as a child window of it: the
// page engine (platform/WebView.h) is made on first use, so a client that
// never shows a page starts none. While restricted, every navigation goes
// through IsUrlAllowed, which reads the enciphered host list anew each time.
#pragma once

#include "platform/CWnd.h"
#include "platform/WebView.h"

#include <array>
#include <string>
#include <vector>

// One navigation. Post data goes out as a form the view's page submits;
// nPostLength 0 takes the data as a NUL-terminated string.
struct HTML_NAVIGATE {
  std::string strAddress;
  int32_t nFlags = 0;
  const char* pszTargetFrame = nullptr;
  const char* pszHeaders = nullptr;
  const BYTE* pPostData = nullptr;
  int32_t nPostLength = 0;
};

// The host list: 64-byte blocks, each a host name enciphered with AES-128.
inline constexpr size_t ALLOW_LIST_BLOCK = 64;
inline constexpr size_t ALLOW_LIST_KEY_BYTES = 16;
using ALLOW_LIST_KEY = std::array<BYTE, ALLOW_LIST_KEY_BYTES>;
// The key when the settings name none: hex of 16 bytes.
inline constexpr const char* ALLOW_LIST_KEY_DEFAULT = "6b766164766572746c697374323030f1";
// Parses 32 hex digits; FALSE for anything else.
BOOL ParseAllowListKey(const char* pszHex, ALLOW_LIST_KEY* pKey);
// The bytes of a host list file naming the hosts (each under 64 bytes).
std::string BuildAllowList(const ALLOW_LIST_KEY& key, const std::vector<std::string>& hosts);

class CFixHtmlView : public CWnd, public CWebViewSink {
 public:
  CFixHtmlView();
  ~CFixHtmlView() override;

  // The maker of the page engine; without one the view shows nothing.
  void SetViewFactory(WEB_VIEW_FACTORY pfnFactory) { m_pfnFactory = pfnFactory; }
  // The child window (not yet the page engine), at rc of the parent's client.
  BOOL CreateControl(LPCSTR pszName, DWORD dwStyle, const RECT& rc, CWnd* pParent, UINT nId);

  BOOL Navigate(const HTML_NAVIGATE& navigate);
  void SetRestricted(BOOL bRestricted) { m_bRestricted = bRestricted; }
  BOOL IsRestricted() const { return m_bRestricted; }
  void SetAllowListFile(const char* pszPath) { m_strAllowListFile = pszPath == nullptr ? "" : pszPath; }
  void SetAllowListKey(const ALLOW_LIST_KEY& key) { m_key = key; }

  // Placement and visibility of the child window and the page over it.
  void PlaceBrowser(const RECT& rc);
  void ShowBrowser(BOOL bShow);
  // Reloads the page from the server (the full refresh).
  void Refresh();
  BOOL HasBrowser() const { return m_pView != nullptr; }

  virtual BOOL IsUrlAllowed(const char* pszAddress);
  // Fills the list (lower case) from the host list file; the entries read.
  virtual int LoadAllowList(std::vector<std::string>* pList);

 protected:
  // cancel := TRUE stops the navigation.
  virtual void OnBeforeNavigate2(const char* pszAddress, DWORD dwFlags, const char* pszTargetFrame,
                                 const std::vector<BYTE>& postData, const char* pszHeaders, BOOL* pbCancel);
  // The page engine, made now when it is not yet; null without a factory.
  CWebView* Browser();

  BOOL OnViewNavigating(const std::string& strAddress) override;
  void OnViewLoadFailed(const std::string& /*strAddress*/, int32_t /*nStatus*/) override {}

 private:
  WEB_VIEW_FACTORY m_pfnFactory = nullptr;
  std::unique_ptr<CWebView> m_pView;
  BOOL m_bRestricted = FALSE;
  std::string m_strAllowListFile;
  ALLOW_LIST_KEY m_key{};
  RECT m_rc{0, 0, 10, 10};
  BOOL m_bShown = FALSE;
};

// The view as a plain child control: its holder owns the object, which
// outlives its window.
class CHtmlCtrl : public CFixHtmlView {};
