// The engine check program's window: the engine window, which ends the
// program's message loop when it is destroyed and can save what the screen
// shows of it as a PNG file.
#pragma once

#include "engine/core/LumoraWnd.h"

#include <string>

class CCheckWnd : public CLumoraWnd {
 public:
  using CLumoraWnd::CLumoraWnd;
  ~CCheckWnd() override { DestroyWindow(); }

  // The presented client area, as the window system shows it, into a PNG
  // file. FALSE, with the reason, when nothing can be read or written.
  BOOL SaveScreenshot(const char* pszPath, std::string* pError);

 protected:
  void OnDestroy() override;
};
