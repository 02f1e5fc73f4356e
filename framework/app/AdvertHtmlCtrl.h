// The browser control of the advert bar: the page's link commands
// (WebUrlCmd.h) are carried out instead of loaded, the rest goes through the
// host filter; a page link can be clicked by its text.
#pragma once

#include "framework/app/FixHtmlView.h"
#include "framework/app/WebUrlCmd.h"

class CAdvertHtmlCtrl : public CHtmlCtrl {
 public:
  explicit CAdvertHtmlCtrl(CUrlCommandHost& host = AppUrlCommandHost()) : m_host(host) {}

  // Clicks, in page order, every link whose text is the GBK text exactly.
  virtual void ClickLinkByText(const char* pszText);
  // The browser shows its own error page (cancel stays FALSE).
  virtual void OnNavigateError(const char* pszAddress, const char* pszTargetFrame, int32_t nStatus, BOOL* pbCancel);

 protected:
  void OnBeforeNavigate2(const char* pszAddress, DWORD dwFlags, const char* pszTargetFrame,
                         const std::vector<BYTE>& postData, const char* pszHeaders, BOOL* pbCancel) override;
  void OnViewLoadFailed(const std::string& strAddress, int32_t nStatus) override;
  LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) override;

 private:
  CUrlCommandHost& m_host;
};
