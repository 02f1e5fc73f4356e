/*
 * Plays the window system in memory: each native window is a record in m_windows, which the
 * CWindowBackend calls update and the getters copy out for a test. Present copies pixels into the
 * record's frame, and message boxes are logged and answered without waiting. The Inject functions
 * go the other way and pass input straight to CWindowInput. One lock, m_lock, guards the records
 * and the cursor, capture and box state, and it is not held while CWindowInput is called.
 */
#include "platform/WindowBackendHeadless.h"

#include "platform/WindowInput.h"
#include "platform/WindowTable.h"


BOOL CHeadlessWindowBackend::CreateNative(HWND hWnd, const NATIVE_WINDOW& window) {
  std::lock_guard lock(m_lock);
  // A second create for the same handle reuses the record: only the rectangle and title are
  // replaced, while counts and frame stay.
  NATIVE_STATE& state = m_windows[hWnd];
  state.rcWindow = window.rcWindow;
  state.strTitle = window.pszTitle;
  return TRUE;
}

void CHeadlessWindowBackend::DestroyNative(HWND hWnd) {
  std::lock_guard lock(m_lock);
  m_windows.erase(hWnd);
}

void CHeadlessWindowBackend::ShowNative(HWND hWnd, int nCmdShow) {
  std::lock_guard lock(m_lock);
  const auto it = m_windows.find(hWnd);
  if (it == m_windows.end()) return;
  // Anything but SW_HIDE counts as visible, SW_MINIMIZE included; nLastShow tells them apart.
  it->second.bVisible = nCmdShow != SW_HIDE;
  it->second.nLastShow = nCmdShow;
}

void CHeadlessWindowBackend::MoveNative(HWND hWnd, const RECT& rcWindow) {
  std::lock_guard lock(m_lock);
  const auto it = m_windows.find(hWnd);
  if (it != m_windows.end()) it->second.rcWindow = rcWindow;
}

void CHeadlessWindowBackend::FlashNative(HWND hWnd) {
  std::lock_guard lock(m_lock);
  const auto it = m_windows.find(hWnd);
  if (it != m_windows.end()) ++it->second.nFlashes;
}

void CHeadlessWindowBackend::RaiseNative(HWND hWnd) {
  {
    // The block ends the lock before the focus report. If that report led back into this backend,
    // the non-recursive m_lock would deadlock.
    std::lock_guard lock(m_lock);
    const auto it = m_windows.find(hWnd);
    if (it == m_windows.end()) return;
    ++it->second.nRaises;
  }
  CWindowInput::FocusChanged(hWnd, TRUE);
}

void CHeadlessWindowBackend::SetNativeTitle(HWND hWnd, const char* pszTitle) {
  std::lock_guard lock(m_lock);
  const auto it = m_windows.find(hWnd);
  if (it != m_windows.end()) it->second.strTitle = pszTitle;
}

void CHeadlessWindowBackend::Present(HWND hWnd, const DWORD* pPixels, int32_t nWidth, int32_t nHeight,
                                     const RECT& rc) {
  std::lock_guard lock(m_lock);
  const auto it = m_windows.find(hWnd);
  if (it == m_windows.end()) return;
  NATIVE_STATE& state = it->second;
  // A new size discards the old frame, so areas not presented since then read back as 0.
  if (state.nWidth != nWidth || state.nHeight != nHeight) {
    state.frame.assign(static_cast<size_t>(nWidth) * nHeight, 0);
    state.nWidth = nWidth;
    state.nHeight = nHeight;
  }
  // Clipping keeps the copy inside both buffers: {-5, 0, 50, 20} on a 40 x 30 buffer becomes {0,
  // 0, 40, 20}.
  const RECT rcShown = IntersectRectValue(rc, RECT{0, 0, nWidth, nHeight});
  for (int32_t y = rcShown.top; y < rcShown.bottom; ++y) {
    // Rows have no padding, so row 2 of a 40-pixel-wide buffer starts at pixel 80.
    const size_t nRow = static_cast<size_t>(y) * nWidth;
    std::copy(pPixels + nRow + rcShown.left, pPixels + nRow + rcShown.right, state.frame.begin() + nRow + rcShown.left);
  }
  // A rectangle clipped to nothing is still counted and recorded.
  ++state.nPresents;
  state.presented.push_back(rcShown);
}

BOOL CHeadlessWindowBackend::ReadPresentedPixels(HWND hWnd, std::vector<DWORD>* pPixels, int32_t* pWidth,
                                                 int32_t* pHeight) {
  std::lock_guard lock(m_lock);
  const auto it = m_windows.find(hWnd);
  if (it == m_windows.end()) return FALSE;
  *pPixels = it->second.frame;
  *pWidth = it->second.nWidth;
  *pHeight = it->second.nHeight;
  return TRUE;
}

void CHeadlessWindowBackend::SetCursorShape(HCURSOR hCursor, BOOL bVisible) {
  std::lock_guard lock(m_lock);
  m_hCursor = hCursor;
  m_bCursorVisible = bVisible != FALSE;
}

void CHeadlessWindowBackend::CaptureMouse(BOOL bCapture) {
  std::lock_guard lock(m_lock);
  m_bCaptured = bCapture != FALSE;
}

int CHeadlessWindowBackend::ShowMessageBox(HWND hWnd, const char* pszText, const char* pszCaption, UINT nType) {
  std::lock_guard lock(m_lock);
  m_boxes.push_back(MESSAGE_BOX{hWnd, pszText, pszCaption, nType});
  // A preset answer is returned as it is, even when nType has no such button.
  return m_nAnswer != 0 ? m_nAnswer : platform::MessageBoxDefaultButton(nType);
}

// Hands out a copy, so the test can examine the state without the lock while other threads go on.
bool CHeadlessWindowBackend::GetNative(HWND hWnd, NATIVE_STATE* pState) {
  std::lock_guard lock(m_lock);
  const auto it = m_windows.find(hWnd);
  if (it == m_windows.end()) return false;
  *pState = it->second;
  return true;
}

HCURSOR CHeadlessWindowBackend::ShownCursor() {
  std::lock_guard lock(m_lock);
  return m_hCursor;
}

bool CHeadlessWindowBackend::IsCursorVisible() {
  std::lock_guard lock(m_lock);
  return m_bCursorVisible;
}

bool CHeadlessWindowBackend::IsMouseCaptured() {
  std::lock_guard lock(m_lock);
  return m_bCaptured;
}

std::vector<CHeadlessWindowBackend::MESSAGE_BOX> CHeadlessWindowBackend::MessageBoxes() {
  std::lock_guard lock(m_lock);
  return m_boxes;
}

void CHeadlessWindowBackend::SetMessageBoxAnswer(int nAnswer) {
  std::lock_guard lock(m_lock);
  m_nAnswer = nAnswer;
}

// Like the other Inject functions, it does not check that the handle has a native record.
void CHeadlessWindowBackend::InjectMouseMove(HWND hWnd, int32_t x, int32_t y) { CWindowInput::MouseMove(hWnd, x, y); }

void CHeadlessWindowBackend::InjectMouseButton(HWND hWnd, int nButton, BOOL bDown, int32_t x, int32_t y) {
  CWindowInput::MouseButton(hWnd, nButton, bDown, x, y);
}

void CHeadlessWindowBackend::InjectWheel(HWND hWnd, int nNotches, int32_t x, int32_t y) {
  // WHEEL_DELTA is 120, so 2 notches report 240 and -1 reports -120.
  CWindowInput::MouseWheel(hWnd, nNotches * WHEEL_DELTA, x, y);
}

void CHeadlessWindowBackend::InjectKey(HWND hWnd, UINT nVirtualKey, UINT nScanCode, BOOL bDown, UINT nRepeat) {
  // Injected keys are reported as not extended.
  CWindowInput::Key(hWnd, nVirtualKey, nScanCode, FALSE, bDown, nRepeat);
}

void CHeadlessWindowBackend::InjectText(HWND hWnd, const char* pszUtf8) { CWindowInput::Text(hWnd, pszUtf8); }

void CHeadlessWindowBackend::InjectFocus(HWND hWnd, BOOL bGained) { CWindowInput::FocusChanged(hWnd, bGained); }

// Only reports the new size; the record's rcWindow changes through MoveNative.
void CHeadlessWindowBackend::InjectResize(HWND hWnd, int32_t nWidth, int32_t nHeight) {
  CWindowInput::Resized(hWnd, nWidth, nHeight);
}

void CHeadlessWindowBackend::InjectMinimize(HWND hWnd) { CWindowInput::Minimized(hWnd); }

// FALSE means restored to normal size, not maximized.
void CHeadlessWindowBackend::InjectRestore(HWND hWnd) { CWindowInput::Restored(hWnd, FALSE); }

void CHeadlessWindowBackend::InjectClose(HWND hWnd) { CWindowInput::CloseRequested(hWnd); }
