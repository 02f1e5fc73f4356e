// The window backend of the real program: SDL2 windows on the desktop, drawn
// without a GPU (each window's framebuffer surface, filled from the window's
// 32-bit client buffer), with SDL's mouse, keyboard, text input (UTF-8,
// passed on as GBK WM_CHAR bytes), focus and window events reported to
// CWindowInput. Open, Close and every backend call run on the UI thread,
// except Wake (any thread) and ShowMessageBox, which shows a box of its own
// without a parent window and may be called from any thread.
#pragma once

#include "platform/WindowBackend.h"

#include <cstdint>
#include <map>
#include <utility>

struct SDL_Window;
struct SDL_Cursor;
union SDL_Event;

class CSdlWindowBackend final : public CWindowBackend {
 public:
  CSdlWindowBackend() = default;
  ~CSdlWindowBackend() override;
  CSdlWindowBackend(const CSdlWindowBackend&) = delete;
  CSdlWindowBackend& operator=(const CSdlWindowBackend&) = delete;

  // Starts SDL's video; FALSE when no display can be opened.
  BOOL Open();
  void Close();
  // The SDL window of a shown window, for what this layer does not wrap.
  SDL_Window* GetSdlWindow(HWND hWnd) const;

  BOOL CreateNative(HWND hWnd, const NATIVE_WINDOW& window) override;
  void DestroyNative(HWND hWnd) override;
  void ShowNative(HWND hWnd, int nCmdShow) override;
  void MoveNative(HWND hWnd, const RECT& rcWindow) override;
  void SetNativeTitle(HWND hWnd, const char* pszTitle) override;
  void FlashNative(HWND hWnd) override;
  void RaiseNative(HWND hWnd) override;
  RECT GetWorkArea() override;
  void Present(HWND hWnd, const DWORD* pPixels, int32_t nWidth, int32_t nHeight, const RECT& rc) override;
  BOOL ReadPresentedPixels(HWND hWnd, std::vector<DWORD>* pPixels, int32_t* pWidth, int32_t* pHeight) override;
  void SetCursorShape(HCURSOR hCursor, BOOL bVisible) override;
  void CaptureMouse(BOOL bCapture) override;
  int ShowMessageBox(HWND hWnd, const char* pszText, const char* pszCaption, UINT nType) override;
  void PumpEvents() override;
  BOOL WaitEvents(DWORD nMs) override;
  void Wake() override;

  // The frame of an animated cursor that is shown (0 for any other).
  int GetShownCursorFrame() const { return m_nCursorFrame; }

 private:
  void Handle(const SDL_Event& event);

  bool m_bOpen = false;
  uint32_t m_nWakeEvent = 0;
  std::map<HWND, SDL_Window*> m_windows;
  std::map<uint32_t, HWND> m_byId;  // SDL window id -> window
  // Shows the frame of the animated cursor that is due; the time until the
  // next one (CURSOR_FOREVER when nothing moves).
  DWORD AnimateCursor();

  std::map<std::pair<HCURSOR, int>, SDL_Cursor*> m_cursors;  // by handle and frame
  HCURSOR m_hCursor = 0;      // the image cursor shown, or 0
  uint64_t m_nCursorSetMs = 0;  // when it was set, on the clock
  int m_nCursorFrame = 0;     // its frame shown
};
