// The wait box: a small borderless always-on-top window that shows one status
// text (the connection's progress, a failure) above a moving bar (WaitBar.h)
// while the UI thread is busy or has no window yet. It belongs to the
// communication thread (GameCommThread.h), which alone touches it; the
// platform shows it through the UI thread's pump, also while the UI thread
// blocks in a request.
//
// It is hidden after creation, shown by every text, and hidden by HideText or
// by its auto-hide timer. It takes no input. The bar's colours come from the
// skin ini's [CommColors] WaitBarfg and WaitBarbg, the background from the
// BMP named by [BitmapResource] CommDlgBK (beside the skin ini, stretched
// over the box; the button-face colour without one); the text is drawn in
// 宋体 9 pt by a text renderer of the box's own.
#pragma once

#include "engine/controls/TextRenderer.h"
#include "framework/app/HallCipher.h"
#include "framework/app/HallSignRequests.h"
#include "framework/app/WaitBar.h"
#include "platform/CWnd.h"

#include <memory>
#include <string>
#include <vector>

// Where the hall's sign replies (kind 14) to the wait box go: they are taken
// only from the hall's window, deciphered and handed to the sign requests.
// The cipher and the requests outlive the box.
struct WAIT_BOX_HALL {
  HWND hHallWnd = 0;
  const CHallCipher* pCipher = nullptr;
  CHallSignRequests* pSigns = nullptr;
};

class CWaitDlg : public CWnd {
 public:
  // The box in pixels: 207 x 45 dialog units of a 9-point 宋体 box, with the
  // text at (17, 12) 174 x 18 and the bar at (5, 32) 197 x 9 units.
  static constexpr int32_t WIDTH = 311;
  static constexpr int32_t HEIGHT = 68;
  static constexpr RECT TEXT_RECT{26, 18, 287, 45};
  static constexpr RECT BAR_RECT{8, 48, 304, 62};
  static constexpr UINT_PTR BAR_TIMER = 1;
  static constexpr UINT_PTR HIDE_TIMER = 100;

  CWaitDlg();
  ~CWaitDlg() override;

  // Creates the hidden box, owned by pParent, centred on the screen, and
  // reads the bar's colours from the skin ini (an empty path: defaults).
  // With a hall the box is on the hall bus, so the hall can answer to it.
  BOOL Create(CWnd* pParent, const std::string& strSkinIni, const WAIT_BOX_HALL& hall = {});
  // Puts the box in the middle of that window (of any thread).
  void CentreOn(HWND hWnd);
  // Shows the text; with nSeconds not 0 the box hides itself that many
  // seconds from now, with 0 an earlier auto-hide time stays in force.
  void ShowText(const char* pszText, UINT nSeconds);
  // Hides the box; a running auto-hide timer keeps running.
  void HideText();
  const std::string& GetText() const { return m_strText; }
  const CWaitBar& GetBar() const { return m_bar; }
  bool HasBackground() const { return !m_back.empty(); }

 protected:
  LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(void* pDc) override;
  void OnTimer(UINT_PTR nIdEvent) override;
  void OnDestroy() override;

 private:
  void Show(bool bShow);
  void LoadSkin(const std::string& strSkinIni);
  // The skin's background bitmap stretched to the box; empty when the skin
  // names none or the file is no BMP.
  void LoadBackground(const std::string& strSkinIni);
  // TRUE when the record was a sign reply from the hall and was handed on.
  BOOL OnHallReply(HWND hFrom, const COPYDATASTRUCT& cds);

  WAIT_BOX_HALL m_hall;
  UINT_PTR m_nHideTimer = 0;  // the auto-hide timer while one runs
  CWaitBar m_bar;
  std::vector<DWORD> m_back;  // WIDTH x HEIGHT opaque pixels, or empty
  std::string m_strText;  // GBK
  std::unique_ptr<CTextRenderer> m_pRenderer;
};
