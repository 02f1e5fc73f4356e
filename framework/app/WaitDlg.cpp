/*
 * Shows a status text above a running bar in a small popup painted by hand. Create makes the
 * hidden window first, then the text renderer, then loads the skin. From then on texts and timers
 * change the state and invalidate, and OnPaint builds the picture from m_back, m_strText and
 * m_bar. BAR_TIMER runs while the box shows, whereas the hide timer fires once and is then killed.
 * Separately, WindowProc passes WM_COPYDATA records to OnHallReply, which deciphers sign replies
 * for the sign requests.
 */
#include "framework/app/WaitDlg.h"

#include "engine/controls/FreeTypeGlyphSource.h"
#include "engine/render/ImageDecoderStb.h"
#include "engine/render/RasterScale.h"
#include "framework/app/AppUtil.h"
#include "net/BrxPath.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "platform/WindowBus.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr DWORD BUTTON_FACE = 0xFFF0F0F0;  // the system's button-face colour, as a pixel
constexpr int TEXT_SIZE = 12;              // 9 points at 96 dots per inch

}  // namespace

CWaitDlg::CWaitDlg() = default;

CWaitDlg::~CWaitDlg() {
  // The handlers must still see WM_DESTROY.
  if (m_hWnd != 0) DestroyWindow();
}

BOOL CWaitDlg::Create(CWnd* pParent, const std::string& strSkinIni, const WAIT_BOX_HALL& hall) {
  // Centred on a 1024 x 768 screen until the main window gives a place.
  const RECT rect{(1024 - WIDTH) / 2, (768 - HEIGHT) / 2, (1024 - WIDTH) / 2 + WIDTH, (768 - HEIGHT) / 2 + HEIGHT};
  // Stored before the window exists, because the choice of window style below already reads it.
  m_hall = hall;
  const DWORD dwExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  // WS_DISABLED keeps mouse and keyboard input away, and without WS_VISIBLE the box starts hidden.
  const DWORD dwStyle = WS_POPUP | WS_DISABLED;
  // Without the bus the box still shows texts; only the hall cannot reach it.
  if (!(m_hall.pSigns != nullptr &&
        CreateEx(dwExStyle | WS_EX_BUS, AfxRegisterWndClass(0), "", dwStyle, rect, pParent, 0)) &&
      !CreateEx(dwExStyle, AfxRegisterWndClass(0), "", dwStyle, rect, pParent, 0)) {
    return FALSE;
  }
  m_pRenderer = std::make_unique<CTextRenderer>(std::make_unique<CFreeTypeGlyphSource>());
  m_pRenderer->Init();  // a renderer that cannot draw leaves the box without its text
  LoadSkin(strSkinIni);
  return TRUE;
}

void CWaitDlg::LoadSkin(const std::string& strSkinIni) {
  char szMain[258] = "";
  char szSecond[258] = "";
  if (!strSkinIni.empty()) {
    GetPrivateProfileString("CommColors", "WaitBarfg", "", szMain, sizeof szMain, strSkinIni.c_str());
    GetPrivateProfileString("CommColors", "WaitBarbg", "", szSecond, sizeof szSecond, strSkinIni.c_str());
  }
  m_bar.SetBarColors(ParseRGB(szMain, CWaitBar::DEFAULT_MAIN), ParseRGB(szSecond, CWaitBar::DEFAULT_SECOND));
  LoadBackground(strSkinIni);
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CWaitDlg::LoadBackground(const std::string& strSkinIni) {
  // Cleared first, so that each early return below leaves the plain button face and not the
  // previous skin's bitmap.
  m_back.clear();
  char szName[258] = "";
  if (strSkinIni.empty()) return;
  GetPrivateProfileString("BitmapResource", "CommDlgBK", "", szName, sizeof szName, strSkinIni.c_str());
  if (szName[0] == '\0') return;
  char szFolder[MAX_PATH];
  MakePathFromParts(strSkinIni.c_str(), BRX_PATH_DRIVE | BRX_PATH_DIR, szFolder);
  std::ifstream file(platform::NativePath(std::string(szFolder) + szName), std::ios::binary);
  // A file that cannot be opened yields no bytes and is caught by the empty test below.
  const std::vector<BYTE> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  IMAGE_DATA image{};
  if (bytes.empty() || !DecodeBmp(bytes.data(), bytes.size(), &image)) return;
  DWORD* pScaled = ScaleImage32(reinterpret_cast<const DWORD*>(image.pPixels), image.wWidth, image.wHeight, 0, 0,
                                image.wWidth, image.wHeight, WIDTH, HEIGHT);
  // Freed before pScaled is tested, so a failed scaling does not leak the decoded image.
  FreeImageData(&image);
  if (pScaled == nullptr) return;
  // The box is opaque: a mask in the file does not show through.
  m_back.assign(pScaled, pScaled + static_cast<size_t>(WIDTH) * HEIGHT);
  std::free(pScaled);
  for (DWORD& dwPixel : m_back) dwPixel |= 0xFF000000;
}

void CWaitDlg::CentreOn(HWND hWnd) {
  RECT rcOwner;
  if (m_hWnd == 0 || !::GetWindowRect(hWnd, &rcOwner)) return;
  // An owner from 0 to 1024 puts the box at x = (1024 - 311) / 2 = 356. An owner narrower than the
  // box gives a negative offset, and the box overhangs it on both sides.
  const int32_t x = rcOwner.left + (rcOwner.right - rcOwner.left - WIDTH) / 2;
  const int32_t y = rcOwner.top + (rcOwner.bottom - rcOwner.top - HEIGHT) / 2;
  MoveWindow(RECT{x, y, x + WIDTH, y + HEIGHT}, TRUE);
}

void CWaitDlg::ShowText(const char* pszText, UINT nSeconds) {
  m_strText = pszText == nullptr ? "" : pszText;
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
  Show(true);
  // The fixed id means that a new time replaces the running one. m_nHideTimer stays 0 when no
  // timer could be set, so OnTimer and OnDestroy know there is none to kill.
  if (nSeconds != 0) m_nHideTimer = SetTimer(HIDE_TIMER, nSeconds * 1000, nullptr) != 0 ? HIDE_TIMER : 0;
}

void CWaitDlg::HideText() { Show(false); }

void CWaitDlg::Show(bool bShow) {
  // The bar runs only while the box shows.
  if (bShow) {
    SetTimer(BAR_TIMER, CWaitBar::TICK_MS, nullptr);
  } else {
    KillTimer(BAR_TIMER);
  }
  ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

BOOL CWaitDlg::OnEraseBkgnd(void*) { return TRUE; }  // OnPaint draws every pixel

void CWaitDlg::OnPaint() {
  PAINTSTRUCT ps;
  if (!::BeginPaint(m_hWnd, &ps)) return;
  WINDOW_PIXELS pixels;
  if (platform::GetWindowPixels(m_hWnd, &pixels)) {
    const size_t nPixels = static_cast<size_t>(pixels.nWidth) * pixels.nHeight;
    // The size test guards the copy: m_back holds either 311 x 68 = 21148 pixels or none, and an
    // empty one takes the fill below.
    if (m_back.size() == nPixels) {
      std::copy(m_back.begin(), m_back.end(), pixels.pBits);
    } else {
      std::fill(pixels.pBits, pixels.pBits + nPixels, BUTTON_FACE);
    }
    if (!m_strText.empty() && m_pRenderer != nullptr) {
      TEXT_STYLE style{};
      CopyFaceName(style.szFace, "宋体");
      style.nSize = TEXT_SIZE;
      style.nWeight = 400;
      style.nLeftMargin = TEXT_RECT.left;
      // Turns the right edge into a distance from the window's right side, 311 - 287 = 24, and
      // never below 0 in a narrower window.
      style.nRightMargin = std::max(0, pixels.nWidth - TEXT_RECT.right);
      style.bWrap = 1;
      style.nAlpha = 255;
      m_pRenderer->SetStyle(&style);
      // The height passed ends at TEXT_RECT.bottom (45), which keeps wrapped text out of the bar
      // starting at 48.
      m_pRenderer->DrawText(reinterpret_cast<BYTE*>(pixels.pBits), pixels.nWidth,
                            std::min<int>(pixels.nHeight, TEXT_RECT.bottom), TEXT_RECT.left, TEXT_RECT.top,
                            m_strText.c_str());
    }
    m_bar.DrawBands(pixels, BAR_RECT);
  }
  ::EndPaint(m_hWnd, &ps);
}

void CWaitDlg::OnTimer(UINT_PTR nIdEvent) {
  if (nIdEvent == BAR_TIMER) {
    m_bar.Rotate();
    ::InvalidateRect(m_hWnd, &BAR_RECT, FALSE);
    return;
  }
  // Window timers repeat, so this one is killed at its first tick; otherwise it would go on to
  // hide later texts.
  if (nIdEvent == m_nHideTimer && m_nHideTimer != 0) {
    Show(false);
    KillTimer(m_nHideTimer);
    m_nHideTimer = 0;
  }
  CWnd::OnTimer(nIdEvent);
}

LRESULT CWaitDlg::WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) {
  // The sender comes as a raw handle: the hall is a window of another process.
  if (nMsg == WM_COPYDATA && lParam != 0 &&
      OnHallReply(static_cast<HWND>(wParam), *reinterpret_cast<const COPYDATASTRUCT*>(lParam))) {
    return TRUE;
  }
  // Records that OnHallReply refuses also go on to the base class.
  return CWnd::WindowProc(nMsg, wParam, lParam);
}

BOOL CWaitDlg::OnHallReply(HWND hFrom, const COPYDATASTRUCT& cds) {
  if (cds.dwData != HALL_KIND_SIGN_REPLY || m_hall.pSigns == nullptr || m_hall.pCipher == nullptr) return FALSE;
  // The test for 0 matters because hHallWnd defaults to 0, and a message without a sender would
  // otherwise match it. The size is checked before the more costly deciphering.
  if (hFrom == 0 || hFrom != m_hall.hHallWnd || cds.lpData == nullptr || cds.cbData < sizeof(HALL_SIGN_REPLY)) {
    return FALSE;
  }
  std::vector<BYTE> plain;
  if (!m_hall.pCipher->OpenRecord(cds.lpData, cds.cbData, &plain)) return FALSE;
  return m_hall.pSigns->OnReply(plain.data(), plain.size());
}

void CWaitDlg::OnDestroy() {
  // Both timers are killed here, while m_hWnd still names the window they belong to.
  KillTimer(BAR_TIMER);
  if (m_nHideTimer != 0) KillTimer(m_nHideTimer);
  m_nHideTimer = 0;
  CWnd::OnDestroy();
}
