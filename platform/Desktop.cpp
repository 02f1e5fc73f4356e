/*
 * Puts the clipboard, the text input position and the opening of web pages behind one replaceable
 * object. Desktop answers the installed object, or the SDL one when there is none. Callers
 * exchange GBK text, converted to and from UTF-8 at the SDL calls, which are skipped while SDL
 * video is not running.
 */
#include "platform/Desktop.h"

#include "platform/Process.h"
#include "platform/TextEncoding.h"

#include <SDL.h>

#include <cctype>

namespace platform {

namespace {

bool VideoRunning() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

class CSystemDesktop : public IDesktop {
 public:
  BOOL SetClipboardText(std::string_view gbk) override {
    if (!VideoRunning()) return FALSE;
    return SDL_SetClipboardText(GbkToUtf8(gbk).c_str()) == 0 ? TRUE : FALSE;
  }
  BOOL GetClipboardText(std::string* pGbk) override {
    if (!VideoRunning() || !SDL_HasClipboardText()) return FALSE;
    char* pszUtf8 = SDL_GetClipboardText();
    if (pszUtf8 == nullptr) return FALSE;
    *pGbk = Utf8ToGbk(pszUtf8);
    // SDL allocated this text, so SDL must free it, and only after the conversion has read it.
    SDL_free(pszUtf8);
    return TRUE;
  }
  void SetTextInputPoint(int x, int y, int nHeight) override {
    if (!VideoRunning()) return;
    SDL_Rect rc{x, y, 1, nHeight > 0 ? nHeight : 1};
    SDL_SetTextInputRect(&rc);
  }
  BOOL OpenUrl(const std::string& url) override {
    if (!IsWebAddress(url)) return FALSE;
    return StartDetachedProcess("xdg-open", {url}, true);
  }
};

CSystemDesktop& SystemDesktop() {
  static CSystemDesktop s_desktop;
  return s_desktop;
}

IDesktop* g_pDesktop = nullptr;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    // Only the text is lowered, so the prefix must be given in lower case. The cast matters
    // because tolower is undefined for negative values.
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

IDesktop& Desktop() { return g_pDesktop != nullptr ? *g_pDesktop : SystemDesktop(); }

// Answers the previous pointer, null for the system desktop, so a caller can hand it back later.
IDesktop* SetDesktop(IDesktop* pDesktop) {
  IDesktop* pOld = g_pDesktop;
  g_pDesktop = pDesktop;
  return pOld;
}

bool IsWebAddress(std::string_view url) {
  size_t nScheme = 0;
  if (StartsWithNoCase(url, "http://")) {
    nScheme = 7;
  } else if (StartsWithNoCase(url, "https://")) {
    nScheme = 8;
  } else {
    return false;
  }
  if (url.size() == nScheme) return false;
  for (char c : url) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  }
  return true;
}

}  // namespace platform
