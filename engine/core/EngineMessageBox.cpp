/*
 * Routes message boxes through one atomic function pointer that starts out at a standard-error
 * printer, which turns the GBK text into UTF-8.
 */
#include "engine/core/EngineMessageBox.h"

#include "platform/TextEncoding.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace {

int PrintToStandardError(HWND, const char* pszText, const char* pszCaption, BOOL) {
  const std::string caption = platform::GbkToUtf8(pszCaption ? pszCaption : "");
  const std::string text = platform::GbkToUtf8(pszText ? pszText : "");
  std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
  return 1;
}

std::atomic<EngineMessageBoxPresenter> g_pPresenter{&PrintToStandardError};

}  // namespace

int EngineMessageBox(HWND hOwner, const char* pszText, const char* pszCaption, BOOL bErrorIcon) {
  return g_pPresenter.load()(hOwner, pszText, pszCaption, bErrorIcon);
}

EngineMessageBoxPresenter SetEngineMessageBoxPresenter(EngineMessageBoxPresenter pPresenter) {
  // Null is swapped for the printer, so the pointer is never null and EngineMessageBox can call it
  // unchecked.
  return g_pPresenter.exchange(pPresenter ? pPresenter : &PrintToStandardError);
}
