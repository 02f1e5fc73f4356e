// What the desktop offers a text field beyond the window: the clipboard
// (GBK text here, UTF-8 on the desktop), the point where the input method
// shows its composition, and opening a web address in the user's browser.
//
// The system's desktop talks to SDL2 while its video is running; without it
// the clipboard cannot be opened and the input method point goes nowhere.
// Addresses open through xdg-open, started with posix_spawnp and the
// address as its one argument; only http and https addresses are opened.
// Tests install a recording desktop of their own. UI thread only.
#pragma once

#include "platform/WinTypes.h"

#include <string>
#include <string_view>

namespace platform {

class IDesktop {
 public:
  virtual ~IDesktop() = default;
  // FALSE when the clipboard cannot be opened.
  virtual BOOL SetClipboardText(std::string_view gbk) = 0;
  // FALSE when it cannot be opened or holds no text.
  virtual BOOL GetClipboardText(std::string* pGbk) = 0;
  // The composition point, in client coordinates of the engine window.
  virtual void SetTextInputPoint(int x, int y, int nHeight) = 0;
  // FALSE when the address was refused or the browser could not start.
  virtual BOOL OpenUrl(const std::string& url) = 0;
};

// The desktop in use: the system's unless a test installed another.
IDesktop& Desktop();
// Installs a desktop (null: the system's again); answers the one before.
IDesktop* SetDesktop(IDesktop* pDesktop);

// An address the browser may be given: http:// or https:// (either case)
// followed by at least one character and no control character.
bool IsWebAddress(std::string_view url);

}  // namespace platform
