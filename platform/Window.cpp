/*
 * Keeps each window as an entry in the process-wide window table and carries changes from there to
 * the window's procedure, its message queue and the native backend. Creation copies a registered
 * class into a new entry, the first show gives it a native window, and destruction undoes both.
 * Painting joins invalid areas into one rectangle, lets the owning thread draw into the entry's
 * pixel buffer, then presents the painted part. Work on an entry happens inside the table's With
 * callback, which copies out what is needed; procedures, queues and the backend are called only
 * after it returns. Showing, moving, destroying and drawing are refused to threads that don't own
 * the window.
 */
#include "platform/Window.h"

#include "platform/MessageQueue.h"
#include "platform/WindowBackend.h"
#include "platform/WindowInput.h"
#include "platform/WindowBus.h"
#include "platform/WindowTable.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <mutex>

namespace {

constexpr int32_t DEFAULT_WIDTH = 640;
constexpr int32_t DEFAULT_HEIGHT = 480;

// wc.lpszClassName points into strName of the same entry, so an entry must not be copied or moved
// once it is filled in.
struct CLASS_ENTRY {
  WNDCLASS wc;
  std::string strName;
};

// The lock covers both the map and the atom counter. Map nodes stay in place as other classes come
// and go, which keeps the name pointers inside the entries valid.
struct CLASS_REGISTRY {
  std::mutex lock;
  std::map<std::string, CLASS_ENTRY> classes;  // by lower-case name
  ATOM nNextAtom = 0xC000;
};

// The registry is allocated once and never freed, so threads still running while the process exits
// can go on using it.
CLASS_REGISTRY& Classes() {
  static CLASS_REGISTRY* s_pClasses = new CLASS_REGISTRY;
  return *s_pClasses;
}

// Class names compare without regard to case: "MainWnd" and "MAINWND" give one key.
std::string ClassKey(LPCSTR lpszName) {
  std::string key(lpszName == nullptr ? "" : lpszName);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char above 0x7F may have.
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

// Serves as the guard of the calls that only the owning thread may make; an unknown handle and
// another thread's window both answer false.
bool IsOwnWindow(HWND hWnd) { return CWindowTable::Instance().ProcForThread(hWnd, GetCurrentThreadId()) != nullptr; }

// A window has no frame of its own here, so the client area is the whole window moved to the
// origin: {100, 50, 740, 530} gives {0, 0, 640, 480}.
RECT ClientRectOf(const WINDOW_ENTRY& entry) {
  return RECT{0, 0, entry.rcWindow.right - entry.rcWindow.left, entry.rcWindow.bottom - entry.rcWindow.top};
}

// Marks the window native and answers the backend work that creates it,
// empty when it already is. The caller runs that work after it has let go
// of the window table: the UI thread takes the table's lock while its queue
// is locked, so no thread may reach a queue while holding the table.
std::function<void(CWindowBackend&)> MakeNative(WINDOW_ENTRY& entry) {
  if (entry.bNative) return {};
  // Set while the caller still holds the table, so a second show finds the mark and doesn't create
  // another native window.
  entry.bNative = true;
  const HWND hWnd = entry.hWnd;
  const std::string strTitle = entry.strTitle;
  const NATIVE_WINDOW native{nullptr, entry.rcWindow, entry.dwStyle, entry.dwExStyle};
  // The work captures copies, not the entry, because the entry may change or go away before it
  // runs.
  return [hWnd, strTitle, native](CWindowBackend& backend) {
    NATIVE_WINDOW window = native;
    // The title pointer is set only here, since it must point into the closure's own string,
    // wherever the closure has been moved by now.
    window.pszTitle = strTitle.c_str();
    backend.CreateNative(hWnd, window);
  };
}

}  // namespace

// Clears away what a thread leaves behind. The window procedures get no WM_DESTROY here, unlike in
// DestroyWindow; entry, input state and native window simply go.
void DropWindowsOfEndingThread(DWORD dwThreadId) {
  for (const HWND hWnd : CWindowTable::Instance().WindowsOfThread(dwThreadId)) {
    const std::unique_ptr<WINDOW_ENTRY> pEntry = CWindowTable::Instance().Remove(hWnd);
    CWindowInput::ForgetWindow(hWnd);
    if (pEntry != nullptr && pEntry->bNative) {
      platform::RunOnUiThread([hWnd](CWindowBackend& backend) { backend.DestroyNative(hWnd); });
    }
  }
}

// Answers the class's atom, or 0 for a missing procedure or name and for a name already registered
// in any case. The procedure check matters later: DestroyWindow takes a null procedure to mean
// that it found nothing to destroy.
ATOM RegisterClass(const WNDCLASS* pClass) {
  if (pClass == nullptr || pClass->lpfnWndProc == nullptr || pClass->lpszClassName == nullptr ||
      pClass->lpszClassName[0] == '\0') {
    return 0;
  }
  CLASS_REGISTRY& registry = Classes();
  std::lock_guard lock(registry.lock);
  const std::string key = ClassKey(pClass->lpszClassName);
  if (registry.classes.count(key) != 0) return 0;
  CLASS_ENTRY& entry = registry.classes[key];
  entry.strName = pClass->lpszClassName;
  entry.wc = *pClass;
  // Repointed after the copy, so the class doesn't depend on the caller's string staying alive.
  entry.wc.lpszClassName = entry.strName.c_str();
  const ATOM nAtom = registry.nNextAtom;
  // Atoms run from 0xC000 to 0xFFFF and then start over, so the counter never reaches 0, the
  // failure answer.
  registry.nNextAtom = static_cast<ATOM>(nAtom == 0xFFFF ? 0xC000 : nAtom + 1);
  return nAtom;
}

// Windows of the class live on, because CreateWindowEx copied the procedure, style and cursor into
// their entries.
BOOL UnregisterClass(LPCSTR lpszClassName) {
  std::lock_guard lock(Classes().lock);
  return Classes().classes.erase(ClassKey(lpszClassName)) != 0 ? TRUE : FALSE;
}

// Copies the class out so that callers don't hold the registry's lock. The copy's lpszClassName
// still points into the registry and is good only while the class stays registered.
BOOL GetClassInfo(LPCSTR lpszClassName, WNDCLASS* pClass) {
  std::lock_guard lock(Classes().lock);
  const auto it = Classes().classes.find(ClassKey(lpszClassName));
  if (it == Classes().classes.end()) return FALSE;
  *pClass = it->second.wc;
  return TRUE;
}

// Builds the entry, adds it to the table, then sends WM_CREATE, WM_SIZE and WM_MOVE in that order
// before any show. The new window belongs to the calling thread and its queue. Answers 0 when the
// class is unknown, no handle can be had or WM_CREATE refuses.
HWND CreateWindowEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int32_t x,
                    int32_t y, int32_t nWidth, int32_t nHeight, HWND hWndParent, void* lpParam) {
  WNDCLASS wc{};
  if (!GetClassInfo(lpszClassName, &wc)) return 0;
  // A default x overrides y as well, and a default width likewise overrides the height.
  if (x == CW_USEDEFAULT) x = y = 0;
  if (nWidth == CW_USEDEFAULT) {
    nWidth = DEFAULT_WIDTH;
    nHeight = DEFAULT_HEIGHT;
  }
  // Sizes travel in 16-bit halves of WM_SIZE's lParam; the 0x7FFF limit keeps them positive even
  // when read as signed.
  nWidth = std::clamp(nWidth, 0, 0x7FFF);
  nHeight = std::clamp(nHeight, 0, 0x7FFF);

  auto pEntry = std::make_unique<WINDOW_ENTRY>();
  pEntry->dwThreadId = GetCurrentThreadId();
  pEntry->pQueue = CMessageQueue::ForCurrentThread();
  pEntry->pfnWndProc = wc.lpfnWndProc;
  pEntry->nClassStyle = wc.style;
  pEntry->hClassCursor = wc.hCursor;
  // Visibility lives in bVisible alone. WS_VISIBLE is stripped here, acted on by ShowWindow at the
  // end and added back by GetWindowLongPtr.
  pEntry->dwStyle = dwStyle & ~WS_VISIBLE;
  pEntry->dwExStyle = dwExStyle;
  pEntry->hParent = hWndParent;
  pEntry->strTitle = lpszWindowName == nullptr ? "" : lpszWindowName;
  pEntry->strClass = lpszClassName;
  if ((dwExStyle & WS_EX_BUS) != 0) {
    // A bus window takes its handle from the bus, so this must come before the entry goes into the
    // table.
    pEntry->hWnd = platform::BusOpen(lpszClassName);
    if (pEntry->hWnd == 0) return 0;
  }
  // Read now because pEntry is empty once it has been moved into the table.
  const HWND hBus = pEntry->hWnd;
  pEntry->rcWindow = RECT{x, y, x + nWidth, y + nHeight};
  // The user data starts out as the creation parameter, so GWLP_USERDATA can already be read
  // during WM_CREATE.
  pEntry->nUserData = reinterpret_cast<LONG_PTR>(lpParam);
  const HWND hWnd = CWindowTable::Instance().Add(std::move(pEntry));
  if (hWnd == 0) {
    if (hBus != 0) platform::BusClose(hBus);
    return 0;
  }
  // Serving starts only after the table knows the handle, so a request from the bus can find its
  // window.
  if (hBus != 0) platform::BusServe(hBus);

  CREATESTRUCT cs{lpParam, hWndParent, nHeight, nWidth, y, x, dwStyle, lpszWindowName, lpszClassName, dwExStyle};
  // The procedure is called directly, with no lock held, and may use the new handle. An answer of
  // -1 refuses the window, which is then destroyed in the usual way.
  if (wc.lpfnWndProc(hWnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hWnd);
    return 0;
  }
  // The procedure may have destroyed its own window during WM_CREATE without answering -1.
  if (!IsWindow(hWnd)) return 0;
  SendMessage(hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(nWidth), static_cast<WORD>(nHeight)));
  // Negative positions survive the cast: x = -5 becomes 0xFFFB, which GET_X_LPARAM reads back as
  // -5.
  SendMessage(hWnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
  if ((dwStyle & WS_VISIBLE) != 0) ShowWindow(hWnd, SW_SHOW);
  return hWnd;
}

// Takes down the window and those of its children that belong to this thread. Answers FALSE for an
// unknown handle, another thread's window or one already being destroyed.
BOOL DestroyWindow(HWND hWnd) {
  WNDPROC pfnProc = nullptr;
  std::shared_ptr<CMessageQueue> pQueue;
  const DWORD dwSelf = GetCurrentThreadId();
  CWindowTable::Instance().With(hWnd, [&](WINDOW_ENTRY& entry) {
    if (entry.dwThreadId != dwSelf || entry.bDestroying) return;
    // Marks the window before any procedure runs, so a DestroyWindow call from within WM_DESTROY
    // returns at once instead of recursing.
    entry.bDestroying = true;
    pfnProc = entry.pfnWndProc;
    pQueue = entry.pQueue;
  });
  if (pfnProc == nullptr) return FALSE;
  if (IsBusHandle(hWnd)) platform::BusClose(hWnd);

  // Children go first and recursively, so their procedures finish while the parent's entry still
  // exists. A listed window that went with an earlier one has no entry left, so GetParent answers
  // 0 and it is passed over.
  for (const HWND hChild : CWindowTable::Instance().WindowsOfThread(dwSelf)) {
    if (GetParent(hChild) == hWnd) DestroyWindow(hChild);
  }
  CWindowInput::ForgetWindow(hWnd);
  // The entry is still in the table during both messages, so the procedure can fetch its user data
  // and free what it points to.
  pfnProc(hWnd, WM_DESTROY, 0, 0);
  pfnProc(hWnd, WM_NCDESTROY, 0, 0);
  // Purged after the last two messages so that anything the procedure posted to its own window
  // while handling them goes too.
  pQueue->PurgeWindow(hWnd);
  const std::unique_ptr<WINDOW_ENTRY> pEntry = CWindowTable::Instance().Remove(hWnd);
  if (pEntry != nullptr && pEntry->bNative) {
    platform::RunOnUiThread([hWnd](CWindowBackend& backend) { backend.DestroyNative(hWnd); });
  }
  return TRUE;
}

// A window being destroyed no longer counts, though its entry still exists. The bus is asked only
// about bus handles that the local table doesn't have.
BOOL IsWindow(HWND hWnd) {
  bool bLive = false;
  const bool bLocal = CWindowTable::Instance().With(hWnd, [&](WINDOW_ENTRY& entry) { bLive = !entry.bDestroying; });
  if (!bLocal && IsBusHandle(hWnd)) return platform::BusIsWindow(hWnd);
  return bLive ? TRUE : FALSE;
}

// Climbs from the focus window to its topmost ancestor; with no focus the answer is 0.
HWND GetForegroundWindow() {
  HWND hWnd = GetFocus();
  for (HWND hParent = GetParent(hWnd); hParent != 0; hParent = GetParent(hWnd)) hWnd = hParent;
  return hWnd;
}

// A window that was never shown has no native window to flash and answers FALSE.
BOOL FlashWindow(HWND hWnd, BOOL /*bInvert*/) {
  bool bNative = false;
  CWindowTable::Instance().With(hWnd, [&](WINDOW_ENTRY& entry) { bNative = entry.bNative && !entry.bDestroying; });
  if (!bNative) return FALSE;
  platform::RunOnUiThread([hWnd](CWindowBackend& backend) { backend.FlashNative(hWnd); });
  return TRUE;
}

// Only a window that is native and visible can be raised; a hidden one is refused, not shown.
BOOL SetForegroundWindow(HWND hWnd) {
  bool bShown = false;
  CWindowTable::Instance().With(hWnd, [&](WINDOW_ENTRY& entry) {
    bShown = entry.bNative && entry.bVisible && !entry.bDestroying;
  });
  if (!bShown) return FALSE;
  platform::RunOnUiThread([hWnd](CWindowBackend& backend) { backend.RaiseNative(hWnd); });
  return TRUE;
}

// Only the work area can be queried. Without a backend the default area is answered, so callers
// still get a usable rectangle.
BOOL SystemParametersInfo(UINT uiAction, UINT /*uiParam*/, void* pvParam, UINT /*fWinIni*/) {
  if (uiAction != SPI_GETWORKAREA || pvParam == nullptr) return FALSE;
  CWindowBackend* pBackend = platform::CurrentWindowBackend();
  *static_cast<RECT*>(pvParam) = pBackend != nullptr ? pBackend->GetWorkArea() : DEFAULT_WORK_AREA;
  return TRUE;
}

// Searches by class only: a call that gives a title finds nothing. This process's windows win over
// those on the bus.
HWND FindWindow(LPCSTR lpszClassName, LPCSTR lpszWindowName) {
  if (lpszClassName == nullptr || lpszWindowName != nullptr) return 0;
  const HWND hLocal = CWindowTable::Instance().FindByClass(lpszClassName);
  return hLocal != 0 ? hLocal : platform::BusFindWindow(lpszClassName);
}

// Unhandled messages answer 0, which accepts WM_CREATE and, for WM_ERASEBKGND, tells BeginPaint
// that the background was not erased.
LRESULT DefWindowProc(HWND hWnd, UINT nMsg, WPARAM /*wParam*/, LPARAM lParam) {
  switch (nMsg) {
    case WM_CLOSE:
      DestroyWindow(hWnd);
      return 0;
    // An empty paint still clears the update area; otherwise the window would stay invalid and be
    // asked to paint again.
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      BeginPaint(hWnd, &ps);
      EndPaint(hWnd, &ps);
      return 0;
    }
    case WM_SETCURSOR: {
      HCURSOR hCursor = 0;
      CWindowTable::Instance().With(hWnd, [&](WINDOW_ENTRY& entry) { hCursor = entry.hClassCursor; });
      // The class cursor applies only inside the client area. FALSE says that no cursor was set.
      if (LOWORD(static_cast<DWORD>(lParam)) != HTCLIENT || hCursor == 0) return FALSE;
      SetCursor(hCursor);
      return TRUE;
    }
    default:
      return 0;
  }
}

// A window missing from the local table answers 0 and leaves pProcessId's target unchanged.
DWORD GetWindowThreadProcessId(HWND hWnd, DWORD* pProcessId) {
  DWORD dwThread = 0;
  CWindowTable::Instance().With(hWnd, [&](WINDOW_ENTRY& entry) { dwThread = entry.dwThreadId; });
  if (pProcessId != nullptr && dwThread != 0) *pProcessId = static_cast<DWORD>(getpid());
  return dwThread;
}

HWND GetParent(HWND hWnd) {
  HWND hParent = 0;
  CWindowTable::Instance().With(hWnd, [&](WINDOW_ENTRY& entry) { hParent = entry.hParent; });
  return hParent;
}

LONG_PTR GetWindowLongPtr(HWND hWnd, int nIndex) {
  LONG_PTR nValue = 0;
  CWindowTable::Instance().With(hWnd, [&](WINDOW_ENTRY& entry) {
    if (nIndex == GWLP_USERDATA) nValue = entry.nUserData;
    // Puts back the WS_VISIBLE bit that CreateWindowEx removed, from the current state.
    if (nIndex == GWL_STYLE) nValue = static_cast<LONG_PTR>(entry.dwStyle | (entry.bVisible ? WS_VISIBLE : 0));
    if (nIndex == GWL_EXSTYLE) nValue = static_cast<LONG_PTR>(entry.dwExStyle);
  });
  return nValue;
}

// Only the user data can be changed. A result of 0 is ambiguous: it may be the earlier value, an
// unknown window or an index that isn't supported.
LONG_PTR SetWindowLongPtr(HWND hWnd, int nIndex, LONG_PTR nValue) {
  LONG_PTR nPrevious = 0;
  if (nIndex != GWLP_USERDATA) return 0;
  CWindowTable::Instance().With(hWnd, [&](WINDOW_ENTRY& entry) {
    nPrevious = entry.nUserData;
    entry.nUserData = nValue;
  });
  return nPrevious;
}

// Before the first show the title is only stored, and MakeNative hands it over later. The window's
// procedure gets no message about the change.
BOOL SetWindowText(HWND hWnd, LPCSTR lpszText) {
  std::string strTitle(lpszText == nullptr ? "" : lpszText);
  bool bNative = false;
  if (!CWindowTable::Instance().With(hWnd, [&](WINDOW_ENTRY& entry) {
        entry.strTitle = strTitle;
        bNative = entry.bNative;
      })) {
    return FALSE;
  }
  if (bNative) {
    platform::RunOnUiThread([hWnd, strTitle](CWindowBackend& backend) {
      backend.SetNativeTitle(hWnd, strTitle.c_str());
    });
  }
  return TRUE;
}

// nMaxCount includes the terminator: a title of 6 characters with nMaxCount 4 copies 3, adds the
// zero and answers 3. An unknown window gives an empty string.
int GetWindowText(HWND hWnd, LPSTR lpszBuffer, int nMaxCount) {
  if (lpszBuffer == nullptr || nMaxCount <= 0) return 0;
  std::string strTitle;
  CWindowTable::Instance().With(hWnd, [&](WINDOW_ENTRY& entry) { strTitle = entry.strTitle; });
  const size_t nCopy = std::min(strTitle.size(), static_cast<size_t>(nMaxCount - 1));
  std::memcpy(lpszBuffer, strTitle.data(), nCopy);
  lpszBuffer[nCopy] = '\0';
  return static_cast<int>(nCopy);
}

// The result is the earlier visibility, not success, so FALSE also comes back for a window that
// was hidden and is now shown.
BOOL ShowWindow(HWND hWnd, int nCmdShow) {
  if (!IsOwnWindow(hWnd)) return FALSE;
  bool bWasVisible = false;
  bool bWasIconic = false;
  std::function<void(CWindowBackend&)> createNative;
  RECT rcClient{};
  CWindowTable::Instance().With(hWnd, [&](WINDOW_ENTRY& entry) {
    bWasVisible = entry.bVisible;
    bWasIconic = entry.bIconic;
    rcClient = ClientRectOf(entry);
    if (nCmdShow == SW_HIDE) {
      // Hiding leaves the minimized and maximized marks alone, so a later show brings the window
      // back in the same state.
      entry.bVisible = false;
      return;
    }
    entry.bVisible = true;
    // A minimized window stays minimized under commands such as SW_SHOW; only restoring, showing
    // normally or maximizing lifts it.
    entry.bIconic = nCmdShow == SW_MINIMIZE || nCmdShow == SW_SHOWMINIMIZED ||
                    (entry.bIconic && nCmdShow != SW_RESTORE && nCmdShow != SW_SHOWNORMAL &&
                     nCmdShow != SW_SHOWMAXIMIZED);
    if (nCmdShow == SW_SHOWMAXIMIZED) entry.bMaximized = true;
    if (nCmdShow == SW_RESTORE || nCmdShow == SW_SHOWNORMAL) entry.bMaximized = false;
    createNative = MakeNative(entry);
  });
  // The native window must exist before WM_SHOWWINDOW is sent and before ShowNative acts on it.
  if (createNative) platform::RunOnUiThread(std::move(createNative));
  const bool bVisible = nCmdShow != SW_HIDE;
  if (bVisible != bWasVisible) SendMessage(hWnd, WM_SHOWWINDOW, bVisible ? TRUE : FALSE, 0);
  platform::RunOnUiThread([hWnd, nCmdShow](CWindowBackend& backend) { backend.ShowNative(hWnd, nCmdShow); });
  // Read afresh, because the WM_SHOWWINDOW handler may itself have minimized or restored the
  // window.
  const bool bIconic = IsIconic(hWnd) != FALSE;
  if (bIconic && !bWasIconic) SendMessage(hWnd, WM_SIZE, SIZE_MINIMIZED, 0);
  // Restoring a minimized 640 by 480 window sends those sizes again, then invalidates all of it
  // below, since it was not on view meanwhile.
  if (!bIconic && bWasIconic) {
    SendMessage(hWnd, WM_SIZE, SIZE_RESTORED,
                MAKELPARAM(static_cast<WORD>(rcClient.right), static_cast<WORD>(rcClient.bottom)));
  }
  if (bVisible && (!bWasVisible || bWasIconic) && !bIconic) InvalidateRect(hWnd, nullptr, TRUE);
  return bWasVisible ? TRUE : FALSE;
}

// Reports the window's own mark only: parents aren't consulted, and a minimized window still
// counts as visible.
BOOL IsWindowVisible(HWND hWnd) {
  bool bVisible = false;
  CWindowTable::Instance().With(hWnd, [&](WINDOW_ENTRY& entry) { bVisible = entry.bVisible; });
  return bVisible ? TRUE : FALSE;
}

BOOL IsIconic(HWND hWnd) {
  bool bIconic = false;
  CWindowTable::Instance().With(hWnd, [&](WINDOW_ENTRY& entry) { bIconic = entry.bIconic; });
  return bIconic ? TRUE : FALSE;
}

// The table is updated first, so handlers of the messages below already see the new rectangle.
// Moving a window from (0, 0) to (10, 0) at the same size sends WM_MOVE alone. The pixel buffer
// follows later, when GetWindowPixels is next called.
BOOL MoveWindow(HWND hWnd, int32_t x, int32_t y, int32_t nWidth, int32_t nHeight, BOOL bRepaint) {
  if (!IsOwnWindow(hWnd)) return FALSE;
  nWidth = std::clamp(nWidth, 0, 0x7FFF);
  nHeight = std::clamp(nHeight, 0, 0x7FFF);
  const RECT rcNew{x, y, x + nWidth, y + nHeight};
  RECT rcOld{};
  bool bNative = false;
  CWindowTable::Instance().With(hWnd, [&](WINDOW_ENTRY& entry) {
    rcOld = entry.rcWindow;
    entry.rcWindow = rcNew;
    bNative = entry.bNative;
  });
  if (bNative) platform::RunOnUiThread([hWnd, rcNew](CWindowBackend& backend) { backend.MoveNative(hWnd, rcNew); });
  if (rcOld.left != x || rcOld.top != y) {
    SendMessage(hWnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
  }
  if (rcOld.right - rcOld.left != nWidth || rcOld.bottom - rcOld.top != nHeight) {
    SendMessage(hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(nWidth), static_cast<WORD>(nHeight)));
  }
  if (bRepaint) InvalidateRect(hWnd, nullptr, TRUE);
  return TRUE;
}

// For an unknown window pRect is left as it was.
BOOL GetWindowRect(HWND hWnd, RECT* pRect) {
  const bool bFound = CWindowTable::Instance().With(hWnd, [&](WINDOW_ENTRY& entry) { *pRect = entry.rcWindow; });
  return bFound ? TRUE : FALSE;
}

BOOL GetClientRect(HWND hWnd, RECT* pRect) {
  const bool bFound = CWindowTable::Instance().With(hWnd, [&](WINDOW_ENTRY& entry) { *pRect = ClientRectOf(entry); });
  return bFound ? TRUE : FALSE;
}

// Subtracts the window's corner, which is also the client area's: with the window at (100, 50),
// the point (130, 70) becomes (30, 20). ClientToScreen is the exact reverse.
BOOL ScreenToClient(HWND hWnd, POINT* pPoint) {
  RECT rc{};
  if (!GetWindowRect(hWnd, &rc)) return FALSE;
  pPoint->x -= rc.left;
  pPoint->y -= rc.top;
  return TRUE;
}

BOOL ClientToScreen(HWND hWnd, POINT* pPoint) {
  RECT rc{};
  if (!GetWindowRect(hWnd, &rc)) return FALSE;
  pPoint->x += rc.left;
  pPoint->y += rc.top;
  return TRUE;
}

// May be called from any thread. TRUE means that the window exists, even if the rectangle lay
// outside it and nothing was added.
BOOL InvalidateRect(HWND hWnd, const RECT* pRect, BOOL bErase) {
  bool bWake = false;
  std::shared_ptr<CMessageQueue> pQueue;
  const bool bFound = CWindowTable::Instance().With(hWnd, [&](WINDOW_ENTRY& entry) {
    const RECT rcClient = ClientRectOf(entry);
    const RECT rcAdd = pRect == nullptr ? rcClient : IntersectRectValue(*pRect, rcClient);
    if (IsRectEmptyValue(rcAdd)) return;
    // Only the first invalid area needs a wake-up, and only from another thread; while an area is
    // pending, the owner has been woken already.
    bWake = IsRectEmptyValue(entry.rcUpdate) && entry.dwThreadId != GetCurrentThreadId();
    // The union is the bounding rectangle: {0, 0, 10, 10} and {90, 90, 100, 100} give {0, 0, 100,
    // 100}, so more than asked may be repainted.
    entry.rcUpdate = UnionRectValue(entry.rcUpdate, rcAdd);
    // Once asked for, erasing stays pending until BeginPaint or ValidateRect clears it, even if
    // later calls don't want it.
    entry.bErase = entry.bErase || bErase != FALSE;
    pQueue = entry.pQueue;
  });
  // The queue is woken only after the table is released, as the lock order requires; the shared
  // pointer keeps it alive until then.
  if (bWake && pQueue != nullptr) pQueue->Wake();
  return bFound ? TRUE : FALSE;
}

BOOL ValidateRect(HWND hWnd, const RECT* pRect) {
  const bool bFound = CWindowTable::Instance().With(hWnd, [&](WINDOW_ENTRY& entry) {
    // The invalid area is one rectangle: only a rectangle that covers it
    // validates it.
    const RECT& rcUpdate = entry.rcUpdate;
    if (pRect == nullptr || IsRectEmptyValue(rcUpdate) ||
        (pRect->left <= rcUpdate.left && pRect->top <= rcUpdate.top && pRect->right >= rcUpdate.right &&
         pRect->bottom >= rcUpdate.bottom)) {
      entry.rcUpdate = RECT{};
      entry.bErase = false;
    }
  });
  return bFound ? TRUE : FALSE;
}

// Only looks: the area stays invalid until BeginPaint or ValidateRect clears it.
BOOL GetUpdateRect(HWND hWnd, RECT* pRect, BOOL /*bErase*/) {
  bool bInvalid = false;
  CWindowTable::Instance().With(hWnd, [&](WINDOW_ENTRY& entry) {
    if (pRect != nullptr) *pRect = entry.rcUpdate;
    bInvalid = !IsRectEmptyValue(entry.rcUpdate);
  });
  return bInvalid ? TRUE : FALSE;
}

// Moves the pending area into pPaint. When the calling thread doesn't own the window, pPaint is
// left zeroed, and EndPaint then does nothing with it.
BOOL BeginPaint(HWND hWnd, PAINTSTRUCT* pPaint) {
  *pPaint = PAINTSTRUCT{};
  if (!IsOwnWindow(hWnd)) return FALSE;
  bool bErase = false;
  CWindowTable::Instance().With(hWnd, [&](WINDOW_ENTRY& entry) {
    // Clipped again because the window may have shrunk since the area was invalidated.
    pPaint->rcPaint = IntersectRectValue(entry.rcUpdate, ClientRectOf(entry));
    bErase = entry.bErase;
    // Cleared before any drawing, so an InvalidateRect made during the paint counts as new and
    // leads to another one.
    entry.rcUpdate = RECT{};
    entry.bErase = false;
  });
  WINDOW_PIXELS pixels{};
  // Called for its effect: the buffer gets the current client size before the erase handler or the
  // painter draws into it.
  platform::GetWindowPixels(hWnd, &pixels);
  // A window that erases its own background answers non-zero.
  pPaint->fErase = bErase && SendMessage(hWnd, WM_ERASEBKGND, 0, 0) == 0 ? TRUE : FALSE;
  return TRUE;
}

BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* pPaint) {
  if (IsRectEmptyValue(pPaint->rcPaint)) return TRUE;
  return platform::PresentWindowPixels(hWnd, &pPaint->rcPaint);
}

// Without a backend the answer is 0, which matches none of the button answers.
int MessageBox(HWND hWnd, LPCSTR lpszText, LPCSTR lpszCaption, UINT nType) {
  CWindowBackend* pBackend = platform::CurrentWindowBackend();
  if (pBackend == nullptr) return 0;
  return pBackend->ShowMessageBox(hWnd, lpszText == nullptr ? "" : lpszText,
                                  lpszCaption == nullptr ? "" : lpszCaption, nType);
}

namespace platform {

// Hands the owning thread its pixel buffer, one DWORD per pixel with nWidth per row. The pointer
// holds until a later call finds a new size or the window goes away.
BOOL GetWindowPixels(HWND hWnd, WINDOW_PIXELS* pPixels) {
  *pPixels = WINDOW_PIXELS{};
  if (!IsOwnWindow(hWnd)) return FALSE;
  const bool bFound = CWindowTable::Instance().With(hWnd, [&](WINDOW_ENTRY& entry) {
    const RECT rc = ClientRectOf(entry);
    if (entry.nPixelWidth != rc.right || entry.nPixelHeight != rc.bottom) {
      // Keep what was drawn where the old and new sizes overlap.
      std::vector<DWORD> pixels(static_cast<size_t>(rc.right) * rc.bottom);
      const int32_t nRows = std::min(entry.nPixelHeight, rc.bottom);
      const int32_t nCols = std::min(entry.nPixelWidth, rc.right);
      for (int32_t y = 0; y < nRows; ++y) {
        // Rows are copied one by one because the row length changes: growing from 4 to 6 columns
        // moves row 1 from index 4 to index 6. Pixels not copied stay zero.
        std::copy_n(entry.pixels.begin() + static_cast<ptrdiff_t>(y) * entry.nPixelWidth, nCols,
                    pixels.begin() + static_cast<ptrdiff_t>(y) * rc.right);
      }
      entry.pixels.swap(pixels);
      entry.nPixelWidth = rc.right;
      entry.nPixelHeight = rc.bottom;
    }
    pPixels->pBits = entry.pixels.data();
    pPixels->nWidth = entry.nPixelWidth;
    pPixels->nHeight = entry.nPixelHeight;
  });
  return bFound ? TRUE : FALSE;
}

// A null pRect means the whole buffer. TRUE also comes back when nothing was shown because the
// window is hidden or the area is empty.
BOOL PresentWindowPixels(HWND hWnd, const RECT* pRect) {
  if (!IsOwnWindow(hWnd)) return FALSE;
  const DWORD* pBits = nullptr;
  int32_t nWidth = 0;
  int32_t nHeight = 0;
  RECT rc{};
  bool bShown = false;
  CWindowTable::Instance().With(hWnd, [&](WINDOW_ENTRY& entry) {
    bShown = entry.bVisible && entry.bNative;
    pBits = entry.pixels.data();
    nWidth = entry.nPixelWidth;
    nHeight = entry.nPixelHeight;
    const RECT rcAll{0, 0, nWidth, nHeight};
    // Clipped to the buffer's size, not the window's, since the two differ between a resize and
    // the next GetWindowPixels.
    rc = pRect == nullptr ? rcAll : IntersectRectValue(*pRect, rcAll);
  });
  if (!bShown || IsRectEmptyValue(rc)) return TRUE;
  if (IsUiThread()) {
    // Only this thread resizes the buffer, so it stays put during the call.
    CWindowBackend* pBackend = CurrentWindowBackend();
    if (pBackend != nullptr) pBackend->Present(hWnd, pBits, nWidth, nHeight, rc);
    return TRUE;
  }
  // Another thread needs a copy: the owner may draw into or resize its buffer again while the UI
  // thread presents this frame.
  std::vector<DWORD> copy(pBits, pBits + static_cast<size_t>(nWidth) * nHeight);
  RunOnUiThread([hWnd, copy = std::move(copy), nWidth, nHeight, rc](CWindowBackend& backend) {
    backend.Present(hWnd, copy.data(), nWidth, nHeight, rc);
  });
  return TRUE;
}

}  // namespace platform
