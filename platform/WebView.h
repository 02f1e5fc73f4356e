// A web page shown over one of our windows by a real browser engine. The
// window code sees only this interface; the engine's own sources
// (platform/webview) make it, and tests use a recording one. Every call runs
// on the UI thread; the sink's calls come on it too, from the pump.
#pragma once

#include "platform/WinTypes.h"

#include <memory>
#include <string>

class CWebViewSink {
 public:
  virtual ~CWebViewSink() = default;
  // The page is about to go to the address (a link, a script, a form, a
  // Navigate). FALSE cancels the navigation.
  virtual BOOL OnViewNavigating(const std::string& strAddress) = 0;
  // A navigation that was not cancelled failed; the engine then shows its
  // own error page.
  virtual void OnViewLoadFailed(const std::string& strAddress, int32_t nStatus) = 0;
};

class CWebView {
 public:
  virtual ~CWebView() = default;

  // Not owned; null stops the reports.
  virtual void SetSink(CWebViewSink* pSink) = 0;
  // Addresses are UTF-8.
  virtual void Navigate(const std::string& strAddress) = 0;
  // Shows a document of our own; strBase is the address its links and forms
  // resolve against.
  virtual void LoadHtml(const std::string& strHtml, const std::string& strBase) = 0;
  // Reloads the page from the server, bypassing the cache.
  virtual void Reload() = 0;
  virtual void Show(BOOL bShow) = 0;
  // The rectangle in the client coordinates of the window it lies over.
  virtual void Move(const RECT& rc) = 0;
  // Clicks, in document order, every link of the page whose inner text is
  // the UTF-8 text exactly.
  virtual void ClickLinksByText(const std::string& strText) = 0;
  // The address shown (UTF-8), "" before the first navigation.
  virtual std::string GetAddress() const = 0;
};

// Makes the view of a window; null when no browser can be shown there.
using WEB_VIEW_FACTORY = std::unique_ptr<CWebView> (*)(HWND hParent);
