// The window backend for tests: no display. Native windows are records,
// presented pixels are kept per window and can be read back, message boxes
// are recorded and answered at once, and input is injected by the test
// through the Inject functions, which report it as the SDL backend reports
// what the user does. Thread-safe; install it with ScopedWindowBackend.
#pragma once

#include "platform/WindowBackend.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

class CHeadlessWindowBackend final : public CWindowBackend {
 public:
  struct MESSAGE_BOX {
    HWND hWnd;
    std::string strText;     // GBK
    std::string strCaption;  // GBK
    UINT nType;
  };
  struct NATIVE_STATE {
    bool bVisible = false;
    int nLastShow = -1;  // the last SW_ command
    RECT rcWindow{};
    std::string strTitle;
    int nPresents = 0;
    int nFlashes = 0;
    int nRaises = 0;
    std::vector<RECT> presented;  // every presented rectangle, in order
    std::vector<DWORD> frame;     // what the screen shows, BGRA
    int32_t nWidth = 0;
    int32_t nHeight = 0;
  };

  // CWindowBackend
  BOOL CreateNative(HWND hWnd, const NATIVE_WINDOW& window) override;
  void DestroyNative(HWND hWnd) override;
  void ShowNative(HWND hWnd, int nCmdShow) override;
  void MoveNative(HWND hWnd, const RECT& rcWindow) override;
  void SetNativeTitle(HWND hWnd, const char* pszTitle) override;
  void FlashNative(HWND hWnd) override;
  // Counts the raise and reports the focus gained, as a window system does.
  void RaiseNative(HWND hWnd) override;
  void Present(HWND hWnd, const DWORD* pPixels, int32_t nWidth, int32_t nHeight, const RECT& rc) override;
  BOOL ReadPresentedPixels(HWND hWnd, std::vector<DWORD>* pPixels, int32_t* pWidth, int32_t* pHeight) override;
  void SetCursorShape(HCURSOR hCursor, BOOL bVisible) override;
  void CaptureMouse(BOOL bCapture) override;
  int ShowMessageBox(HWND hWnd, const char* pszText, const char* pszCaption, UINT nType) override;
  void PumpEvents() override {}
  BOOL WaitEvents(DWORD /*nMs*/) override { return FALSE; }
  void Wake() override {}

  // What the native side of a window is; false when it has none.
  bool GetNative(HWND hWnd, NATIVE_STATE* pState);
  HCURSOR ShownCursor();
  bool IsCursorVisible();
  bool IsMouseCaptured();
  std::vector<MESSAGE_BOX> MessageBoxes();
  // The answer of the next boxes; 0 (the default) answers the box's default
  // button.
  void SetMessageBoxAnswer(int nAnswer);

  // Input, as the user would give it; positions are client coordinates.
  void InjectMouseMove(HWND hWnd, int32_t x, int32_t y);
  void InjectMouseButton(HWND hWnd, int nButton, BOOL bDown, int32_t x, int32_t y);
  void InjectWheel(HWND hWnd, int nNotches, int32_t x, int32_t y);
  void InjectKey(HWND hWnd, UINT nVirtualKey, UINT nScanCode, BOOL bDown, UINT nRepeat = 1);
  void InjectText(HWND hWnd, const char* pszUtf8);
  void InjectFocus(HWND hWnd, BOOL bGained);
  void InjectResize(HWND hWnd, int32_t nWidth, int32_t nHeight);
  void InjectMinimize(HWND hWnd);
  void InjectRestore(HWND hWnd);
  void InjectClose(HWND hWnd);

 private:
  std::mutex m_lock;
  std::map<HWND, NATIVE_STATE> m_windows;
  std::vector<MESSAGE_BOX> m_boxes;
  int m_nAnswer = 0;
  HCURSOR m_hCursor = 0;
  bool m_bCursorVisible = true;
  bool m_bCaptured = false;
};
