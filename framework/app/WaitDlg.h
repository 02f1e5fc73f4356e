// The wait box: a small borderless always-on-top window that shows one status
// text (the connection's progress, a failure) while the UI thread is busy or
// has no window yet. It belongs to the communication thread
// (GameCommThread.h), which alone touches it; the platform shows and paints it
// through the UI thread's pump, also while the UI thread blocks in a request.
//
// It is hidden after creation, shown by every text, and hidden by HideText or
// by its auto-hide timer. It takes no input.
#pragma once

#include "platform/CWnd.h"

#include <string>

class CWaitDlg : public CWnd {
 public:
  // The box's size in pixels: 207 x 45 dialog units of a 9-point 宋体 box.
  static constexpr int32_t WIDTH = 311;
  static constexpr int32_t HEIGHT = 68;
  // Timer ids: the auto-hide timer.
  static constexpr UINT_PTR HIDE_TIMER = 100;

  CWaitDlg() = default;
  ~CWaitDlg() override;

  // Creates the hidden box, owned by pParent, centred on the screen.
  BOOL Create(CWnd* pParent);
  // Shows the text; with nSeconds not 0 the box hides itself that many
  // seconds from now, with 0 an earlier auto-hide time stays in force.
  void ShowText(const char* pszText, UINT nSeconds);
  // Hides the box; a running auto-hide timer keeps running.
  void HideText();
  const std::string& GetText() const { return m_strText; }

 protected:
  void OnTimer(UINT_PTR nIdEvent) override;
  void OnDestroy() override;

 private:
  UINT_PTR m_nHideTimer = 0;  // the auto-hide timer while one runs
  std::string m_strText;      // GBK
};
