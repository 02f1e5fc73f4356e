// The process-wide table of windows behind HWND. A handle is 32 bits: a slot
// number plus one in the low 16 bits and the slot's generation in the 14
// bits above, so a handle of a destroyed window never names the window that
// later reuses its slot. A window on the hall bus (WindowBus.h) keeps the
// handle the bus gave it instead, with bit 30 set, so the two kinds never
// meet. One lock guards every entry; no window procedure
// ever runs under it. Used by the window, message and input code of the
// platform layer only.
#pragma once

#include "platform/Message.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

class CMessageQueue;

struct WINDOW_ENTRY {
  HWND hWnd = 0;
  DWORD dwThreadId = 0;  // the owner: its queue gets the window's messages
  std::shared_ptr<CMessageQueue> pQueue;
  WNDPROC pfnWndProc = nullptr;
  UINT nClassStyle = 0;
  HCURSOR hClassCursor = 0;
  DWORD dwStyle = 0;
  DWORD dwExStyle = 0;
  HWND hParent = 0;
  std::string strTitle;  // GBK
  std::string strClass;
  // The window on the screen. Windows here have no frame of their own: the
  // window rectangle is the client area in screen coordinates.
  RECT rcWindow{};
  bool bVisible = false;
  bool bIconic = false;
  bool bMaximized = false;
  bool bNative = false;  // the backend made a native window for it
  bool bDestroying = false;
  RECT rcUpdate{};  // the invalid area, client coordinates; empty when valid
  bool bErase = false;
  LONG_PTR nUserData = 0;
  // The client-area buffer, 32-bit BGRA, made on the first request.
  std::vector<DWORD> pixels;
  int32_t nPixelWidth = 0;
  int32_t nPixelHeight = 0;
};

class CWindowTable {
 public:
  static CWindowTable& Instance();

  // An entry whose hWnd is already a bus handle keeps it.
  HWND Add(std::unique_ptr<WINDOW_ENTRY> pEntry);
  std::unique_ptr<WINDOW_ENTRY> Remove(HWND hWnd);
  // Runs fn on the entry under the table lock; false when there is none.
  bool With(HWND hWnd, const std::function<void(WINDOW_ENTRY&)>& fn);
  std::vector<HWND> WindowsOfThread(DWORD dwThreadId);
  // A visible, not minimised window of the thread whose area is invalid.
  HWND FindPaintPending(DWORD dwThreadId, HWND hFilter);
  // The procedure of a live window that the thread owns, else null.
  WNDPROC ProcForThread(HWND hWnd, DWORD dwThreadId);
  // A live window of that class (names compare without regard to case), or 0.
  HWND FindByClass(const std::string& strClass);

 private:
  WINDOW_ENTRY* Find(HWND hWnd);

  std::mutex m_lock;
  std::vector<std::unique_ptr<WINDOW_ENTRY>> m_slots;
  std::vector<uint16_t> m_generations;
  std::vector<uint32_t> m_free;
  std::unordered_map<HWND, uint32_t> m_busSlots;
};

bool IsRectEmptyValue(const RECT& rc);
RECT UnionRectValue(const RECT& a, const RECT& b);
RECT IntersectRectValue(const RECT& a, const RECT& b);

// The thread ends without destroying its windows: they leave the table
// without further messages, and their native windows go.
void DropWindowsOfEndingThread(DWORD dwThreadId);
