// A recording window for the window, message and timer tests: every message
// that reaches it is logged with the thread that ran it; a test may answer
// messages itself through a hook. The fixture runs each test on a fake clock
// with the headless backend, and destroys what the test left behind.
#pragma once

#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/Message.h"
#include "platform/Timer.h"
#include "platform/Window.h"
#include "platform/WindowBackendHeadless.h"
#include "platform/WindowInput.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <vector>

namespace testwindow {

struct RECORDED {
  HWND hWnd;
  UINT nMsg;
  WPARAM wParam;
  LPARAM lParam;
  DWORD dwThread;
};

inline std::mutex g_lock;
inline std::vector<RECORDED> g_log;
// Answers a message instead of DefWindowProc when it returns true.
inline std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> g_hook;

inline LRESULT RecordingProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  {
    std::lock_guard lock(g_lock);
    g_log.push_back(RECORDED{hWnd, nMsg, wParam, lParam, GetCurrentThreadId()});
  }
  LRESULT lResult = 0;
  if (g_hook && g_hook(hWnd, nMsg, wParam, lParam, &lResult)) return lResult;
  return DefWindowProc(hWnd, nMsg, wParam, lParam);
}

inline constexpr const char* PLAIN_CLASS = "TestPlain";
inline constexpr const char* DBLCLK_CLASS = "TestDblClk";

inline void RegisterClasses() {
  WNDCLASS wc{0, RecordingProc, 0, PLAIN_CLASS};
  RegisterClass(&wc);
  wc = WNDCLASS{CS_DBLCLKS, RecordingProc, 0, DBLCLK_CLASS};
  RegisterClass(&wc);
}

// The log without the messages a test does not look at, and empties it.
inline std::vector<RECORDED> Take(std::initializer_list<UINT> ignored = {WM_SETCURSOR}) {
  std::lock_guard lock(g_lock);
  std::vector<RECORDED> log;
  for (const RECORDED& r : g_log) {
    if (std::find(ignored.begin(), ignored.end(), r.nMsg) == ignored.end()) log.push_back(r);
  }
  g_log.clear();
  return log;
}

inline std::vector<UINT> Messages(const std::vector<RECORDED>& log) {
  std::vector<UINT> messages;
  for (const RECORDED& r : log) messages.push_back(r.nMsg);
  return messages;
}

// Dispatches everything waiting; answers how many messages came.
inline int Pump() {
  int nCount = 0;
  MSG msg{};
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
    DispatchMessage(&msg);
    if (++nCount > 10000) break;  // a message that never goes away
  }
  return nCount;
}

class WindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterClasses();
    Take({});
  }
  void TearDown() override {
    g_hook = nullptr;
    for (const HWND hWnd : m_windows) DestroyWindow(hWnd);
    Pump();
    Take({});
  }
  HWND Create(const char* pszClass = PLAIN_CLASS, DWORD dwStyle = WS_POPUP | WS_VISIBLE, RECT rc = {100, 50, 300, 200},
              void* pParam = nullptr) {
    const HWND hWnd = CreateWindowEx(0, pszClass, "test", dwStyle, rc.left, rc.top, rc.right - rc.left,
                                     rc.bottom - rc.top, 0, pParam);
    m_windows.push_back(hWnd);
    return hWnd;
  }

  platform::FakeClock m_clock{1000};
  platform::ScopedClock m_scopedClock{m_clock};
  CHeadlessWindowBackend m_backend;
  platform::ScopedWindowBackend m_scopedBackend{m_backend};
  std::vector<HWND> m_windows;
};

}  // namespace testwindow
