// The engine check program's window: the engine window, which ends the
// program's message loop when it is destroyed and can save what the screen
// shows of it as a PNG file, at once or a while after it is shown.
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
  // Saves the screenshot nAfterMs from now, then closes the window.
  void ScreenshotLater(const std::string& path, UINT nAfterMs);
  // 0, or 1 when a screenshot that was asked for could not be saved.
  int GetExitCode() const { return m_nExitCode; }

 protected:
  void OnDestroy() override;

 private:
  static void ScreenshotTimerProc(HWND hWnd, UINT nMsg, UINT_PTR nIdEvent, DWORD dwTime);

  std::string m_screenshot;
  int m_nExitCode = 0;
};
