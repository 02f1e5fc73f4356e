/*
 * Reads back the window's presented pixels and writes them as a PNG, at once or from a timer that
 * fires once. The timer route keeps the path in the window, turns a failed save into exit code 1
 * and destroys the window either way. Destruction posts the quit message that ends the program's
 * message loop.
 */
#include "tools/enginecheck/CheckWnd.h"

#include "platform/TextEncoding.h"
#include "platform/WindowBackend.h"
#include "tools/PngImage.h"

#include <cstdio>
#include <vector>

namespace {

constexpr UINT_PTR SCREENSHOT_TIMER = 1;

}  // namespace

BOOL CCheckWnd::SaveScreenshot(const char* pszPath, std::string* pError) {
  CWindowBackend* pBackend = platform::CurrentWindowBackend();
  std::vector<DWORD> pixels;
  int32_t nWidth = 0;
  int32_t nHeight = 0;
  // An 800 x 600 view needs at least 480000 pixels here; a shorter buffer counts as nothing shown.
  if (pBackend == nullptr || !pBackend->ReadPresentedPixels(GetSafeHwnd(), &pixels, &nWidth, &nHeight) ||
      nWidth <= 0 || nHeight <= 0 || pixels.size() < size_t(nWidth) * size_t(nHeight)) {
    *pError = "the window shows nothing yet";
    return FALSE;
  }
  IMAGE_DATA image{};
  image.wWidth = static_cast<WORD>(nWidth);
  image.wHeight = static_cast<WORD>(nHeight);
  image.wFrameCount = 1;
  image.nFramesPerRow = 1;
  // Points into the vector without copying, so the alpha loop below still changes what is written.
  image.pPixels = reinterpret_cast<BYTE*>(pixels.data());
  image.dwPixelBytes = static_cast<DWORD>(pixels.size() * sizeof(DWORD));
  // The screen is opaque whatever the alpha bytes of the buffer say.
  for (DWORD& p : pixels) p |= 0xFF000000u;
  return WritePngImage(pszPath, image, pError);
}

void CCheckWnd::ScreenshotLater(const std::string& path, UINT nAfterMs) {
  m_screenshot = path;
  SetTimer(SCREENSHOT_TIMER, nAfterMs, &CCheckWnd::ScreenshotTimerProc);
}

// A timer repeats until it is killed, so that comes first.
void CCheckWnd::ScreenshotTimerProc(HWND hWnd, UINT, UINT_PTR nIdEvent, DWORD) {
  ::KillTimer(hWnd, nIdEvent);
  CCheckWnd* pWnd = dynamic_cast<CCheckWnd*>(FromHandle(hWnd));
  if (pWnd == nullptr) return;
  std::string error;
  if (pWnd->SaveScreenshot(pWnd->m_screenshot.c_str(), &error)) {
    std::printf("enginecheck: saved %s\n", platform::GbkToUtf8(pWnd->m_screenshot).c_str());
  } else {
    std::fprintf(stderr, "enginecheck: no screenshot: %s\n", platform::GbkToUtf8(error).c_str());
    pWnd->m_nExitCode = 1;
  }
  pWnd->DestroyWindow();
}

void CCheckWnd::OnDestroy() {
  CLumoraWnd::OnDestroy();
  PostQuitMessage(0);
}
