/*
 * Shows windows and gathers input through SDL2. m_windows leads from a handle to its SDL window
 * for the calls coming in, and m_byId leads from SDL's window id back to the handle for the events
 * going out; both change together. Open must succeed before windows can be created, and Close
 * releases everything made since. PumpEvents and WaitEvents pass each SDL event to Handle, which
 * translates it into a CWindowInput call. Both also advance an animated cursor, whose next frame
 * limits how long WaitEvents sleeps.
 */
#include "platform/WindowBackendSdl.h"

#include "platform/Clock.h"
#include "platform/CursorImage.h"
#include "platform/TextEncoding.h"
#include "platform/WindowInput.h"
#include "platform/WindowTable.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <string>

namespace {

// bExtended separates keys that share a scan code: Return and keypad Enter are both VK_RETURN with
// 0x1C, but only the keypad one is extended.
struct KEY_MAP {
  SDL_Scancode nSdl;
  UINT nVirtualKey;
  UINT nScanCode;  // set 1, as the platform reports it
  bool bExtended;
};

// Keys by position, so that a layout does not change the virtual key.
constexpr KEY_MAP KEYS[] = {
    {SDL_SCANCODE_A, 'A', 0x1E, false}, {SDL_SCANCODE_B, 'B', 0x30, false}, {SDL_SCANCODE_C, 'C', 0x2E, false},
    {SDL_SCANCODE_D, 'D', 0x20, false}, {SDL_SCANCODE_E, 'E', 0x12, false}, {SDL_SCANCODE_F, 'F', 0x21, false},
    {SDL_SCANCODE_G, 'G', 0x22, false}, {SDL_SCANCODE_H, 'H', 0x23, false}, {SDL_SCANCODE_I, 'I', 0x17, false},
    {SDL_SCANCODE_J, 'J', 0x24, false}, {SDL_SCANCODE_K, 'K', 0x25, false}, {SDL_SCANCODE_L, 'L', 0x26, false},
    {SDL_SCANCODE_M, 'M', 0x32, false}, {SDL_SCANCODE_N, 'N', 0x31, false}, {SDL_SCANCODE_O, 'O', 0x18, false},
    {SDL_SCANCODE_P, 'P', 0x19, false}, {SDL_SCANCODE_Q, 'Q', 0x10, false}, {SDL_SCANCODE_R, 'R', 0x13, false},
    {SDL_SCANCODE_S, 'S', 0x1F, false}, {SDL_SCANCODE_T, 'T', 0x14, false}, {SDL_SCANCODE_U, 'U', 0x16, false},
    {SDL_SCANCODE_V, 'V', 0x2F, false}, {SDL_SCANCODE_W, 'W', 0x11, false}, {SDL_SCANCODE_X, 'X', 0x2D, false},
    {SDL_SCANCODE_Y, 'Y', 0x15, false}, {SDL_SCANCODE_Z, 'Z', 0x2C, false}, {SDL_SCANCODE_1, '1', 0x02, false},
    {SDL_SCANCODE_2, '2', 0x03, false}, {SDL_SCANCODE_3, '3', 0x04, false}, {SDL_SCANCODE_4, '4', 0x05, false},
    {SDL_SCANCODE_5, '5', 0x06, false}, {SDL_SCANCODE_6, '6', 0x07, false}, {SDL_SCANCODE_7, '7', 0x08, false},
    {SDL_SCANCODE_8, '8', 0x09, false}, {SDL_SCANCODE_9, '9', 0x0A, false}, {SDL_SCANCODE_0, '0', 0x0B, false},
    {SDL_SCANCODE_RETURN, VK_RETURN, 0x1C, false}, {SDL_SCANCODE_ESCAPE, VK_ESCAPE, 0x01, false},
    {SDL_SCANCODE_BACKSPACE, VK_BACK, 0x0E, false}, {SDL_SCANCODE_TAB, VK_TAB, 0x0F, false},
    {SDL_SCANCODE_SPACE, VK_SPACE, 0x39, false}, {SDL_SCANCODE_MINUS, VK_OEM_MINUS, 0x0C, false},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS, 0x0D, false}, {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4, 0x1A, false},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6, 0x1B, false}, {SDL_SCANCODE_BACKSLASH, VK_OEM_5, 0x2B, false},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1, 0x27, false}, {SDL_SCANCODE_APOSTROPHE, VK_OEM_7, 0x28, false},
    {SDL_SCANCODE_GRAVE, VK_OEM_3, 0x29, false}, {SDL_SCANCODE_COMMA, VK_OEM_COMMA, 0x33, false},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD, 0x34, false}, {SDL_SCANCODE_SLASH, VK_OEM_2, 0x35, false},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL, 0x3A, false}, {SDL_SCANCODE_F1, VK_F1, 0x3B, false},
    {SDL_SCANCODE_F2, VK_F1 + 1, 0x3C, false}, {SDL_SCANCODE_F3, VK_F1 + 2, 0x3D, false},
    {SDL_SCANCODE_F4, VK_F1 + 3, 0x3E, false}, {SDL_SCANCODE_F5, VK_F1 + 4, 0x3F, false},
    {SDL_SCANCODE_F6, VK_F1 + 5, 0x40, false}, {SDL_SCANCODE_F7, VK_F1 + 6, 0x41, false},
    {SDL_SCANCODE_F8, VK_F1 + 7, 0x42, false}, {SDL_SCANCODE_F9, VK_F1 + 8, 0x43, false},
    {SDL_SCANCODE_F10, VK_F10, 0x44, false}, {SDL_SCANCODE_F11, VK_F1 + 10, 0x57, false},
    {SDL_SCANCODE_F12, VK_F12, 0x58, false}, {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT, 0x37, true},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL, 0x46, false}, {SDL_SCANCODE_PAUSE, VK_PAUSE, 0x45, false},
    {SDL_SCANCODE_INSERT, VK_INSERT, 0x52, true}, {SDL_SCANCODE_HOME, VK_HOME, 0x47, true},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR, 0x49, true}, {SDL_SCANCODE_DELETE, VK_DELETE, 0x53, true},
    {SDL_SCANCODE_END, VK_END, 0x4F, true}, {SDL_SCANCODE_PAGEDOWN, VK_NEXT, 0x51, true},
    {SDL_SCANCODE_RIGHT, VK_RIGHT, 0x4D, true}, {SDL_SCANCODE_LEFT, VK_LEFT, 0x4B, true},
    {SDL_SCANCODE_DOWN, VK_DOWN, 0x50, true}, {SDL_SCANCODE_UP, VK_UP, 0x48, true},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK, 0x45, true}, {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE, 0x35, true},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY, 0x37, false}, {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT, 0x4A, false},
    {SDL_SCANCODE_KP_PLUS, VK_ADD, 0x4E, false}, {SDL_SCANCODE_KP_ENTER, VK_RETURN, 0x1C, true},
    {SDL_SCANCODE_KP_1, VK_NUMPAD0 + 1, 0x4F, false}, {SDL_SCANCODE_KP_2, VK_NUMPAD0 + 2, 0x50, false},
    {SDL_SCANCODE_KP_3, VK_NUMPAD0 + 3, 0x51, false}, {SDL_SCANCODE_KP_4, VK_NUMPAD0 + 4, 0x4B, false},
    {SDL_SCANCODE_KP_5, VK_NUMPAD0 + 5, 0x4C, false}, {SDL_SCANCODE_KP_6, VK_NUMPAD0 + 6, 0x4D, false},
    {SDL_SCANCODE_KP_7, VK_NUMPAD0 + 7, 0x47, false}, {SDL_SCANCODE_KP_8, VK_NUMPAD0 + 8, 0x48, false},
    {SDL_SCANCODE_KP_9, VK_NUMPAD0 + 9, 0x49, false}, {SDL_SCANCODE_KP_0, VK_NUMPAD0, 0x52, false},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, 0x53, false}, {SDL_SCANCODE_APPLICATION, VK_APPS, 0x5D, true},
    {SDL_SCANCODE_LCTRL, VK_CONTROL, 0x1D, false}, {SDL_SCANCODE_RCTRL, VK_CONTROL, 0x1D, true},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT, 0x2A, false}, {SDL_SCANCODE_RSHIFT, VK_SHIFT, 0x36, false},
    {SDL_SCANCODE_LALT, VK_MENU, 0x38, false}, {SDL_SCANCODE_RALT, VK_MENU, 0x38, true},
    {SDL_SCANCODE_LGUI, VK_LWIN, 0x5B, true}, {SDL_SCANCODE_RGUI, VK_RWIN, 0x5C, true},
};

// A linear search, fast enough at the pace of key presses. Null means the key has no entry, and
// Handle then drops the event.
const KEY_MAP* FindKey(SDL_Scancode nScan) {
  for (const KEY_MAP& key : KEYS) {
    if (key.nSdl == nScan) return &key;
  }
  return nullptr;
}

// A cursor without a case here is shown as the arrow, so there is a shape for any handle.
SDL_SystemCursor SystemCursorOf(HCURSOR hCursor) {
  switch (hCursor) {
    case IDC_IBEAM: return SDL_SYSTEM_CURSOR_IBEAM;
    case IDC_WAIT: return SDL_SYSTEM_CURSOR_WAIT;
    case IDC_CROSS: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case IDC_SIZENWSE: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case IDC_SIZENESW: return SDL_SYSTEM_CURSOR_SIZENESW;
    case IDC_SIZEWE: return SDL_SYSTEM_CURSOR_SIZEWE;
    case IDC_SIZENS: return SDL_SYSTEM_CURSOR_SIZENS;
    case IDC_SIZEALL: return SDL_SYSTEM_CURSOR_SIZEALL;
    case IDC_NO: return SDL_SYSTEM_CURSOR_NO;
    case IDC_HAND: return SDL_SYSTEM_CURSOR_HAND;
    case IDC_APPSTARTING: return SDL_SYSTEM_CURSOR_WAITARROW;
    default: return SDL_SYSTEM_CURSOR_ARROW;
  }
}

// A colour cursor of an image cursor frame's pixels (0xAARRGGBB words); null
// when SDL cannot make one.
SDL_Cursor* CreateImageCursor(HCURSOR hCursor, int nFrame) {
  CURSOR_IMAGE image;
  if (!platform::GetCursorImage(hCursor, &image, nFrame)) return nullptr;
  // The surface borrows image.pixels instead of copying them, so image must outlive it. The pitch
  // is in bytes: a 32-pixel-wide cursor has rows of 128.
  SDL_Surface* pSurface = SDL_CreateRGBSurfaceWithFormatFrom(image.pixels.data(), image.nWidth, image.nHeight, 32,
                                                             image.nWidth * 4, SDL_PIXELFORMAT_ARGB8888);
  if (pSurface == nullptr) return nullptr;
  SDL_Cursor* pCursor = SDL_CreateColorCursor(pSurface, image.nHotX, image.nHotY);
  // SDL_CreateColorCursor has made its own copy of the picture, so the surface can go whether or
  // not it succeeded.
  SDL_FreeSurface(pSurface);
  return pCursor;
}

}  // namespace

CSdlWindowBackend::~CSdlWindowBackend() { Close(); }

// May be called again while open. The hints come before the video start and before the first
// window, so they are in force for both.
BOOL CSdlWindowBackend::Open() {
  if (m_bOpen) return TRUE;
  // Framebuffer surfaces in memory, never an OpenGL context.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // A click that activates a window also reaches it, as the windows expect.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // On failure m_bOpen stays false, and CreateNative, PumpEvents and WaitEvents then decline to
  // work.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return FALSE;
  // An event type of our own, so that Wake can end a wait without looking like input.
  m_nWakeEvent = SDL_RegisterEvents(1);
  // Makes SDL send typed characters as SDL_TEXTINPUT besides the key events; Handle forwards the
  // two separately.
  SDL_StartTextInput();
  m_bOpen = true;
  return TRUE;
}

// Does nothing when not open, so an explicit Close followed by the destructor is fine. Windows and
// cursors are released while the video subsystem still runs, as they belong to it.
void CSdlWindowBackend::Close() {
  if (!m_bOpen) return;
  for (const auto& [hWnd, pWindow] : m_windows) SDL_DestroyWindow(pWindow);
  m_windows.clear();
  m_byId.clear();
  for (const auto& [key, pCursor] : m_cursors) SDL_FreeCursor(pCursor);
  m_cursors.clear();
  // The animated cursor's handle must not survive its freed SDL cursors; after a new Open,
  // SetCursorShape then starts it afresh.
  m_hCursor = 0;
  m_nCursorFrame = 0;
  SDL_StopTextInput();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  m_bOpen = false;
}

SDL_Window* CSdlWindowBackend::GetSdlWindow(HWND hWnd) const {
  const auto it = m_windows.find(hWnd);
  return it == m_windows.end() ? nullptr : it->second;
}

BOOL CSdlWindowBackend::CreateNative(HWND hWnd, const NATIVE_WINDOW& window) {
  // A handle has at most one native window. A second one would overwrite the first in m_windows
  // and leave it without an owner.
  if (!m_bOpen || GetSdlWindow(hWnd) != nullptr) return FALSE;
  // Starts hidden; ShowNative brings it to the screen.
  Uint32 nFlags = SDL_WINDOW_HIDDEN;
  // WS_CAPTION consists of two bits, one of which is WS_BORDER. Comparing with the whole mask
  // keeps a window with WS_BORDER alone borderless.
  if ((window.dwStyle & WS_CAPTION) != WS_CAPTION) nFlags |= SDL_WINDOW_BORDERLESS;
  if ((window.dwStyle & WS_THICKFRAME) != 0) nFlags |= SDL_WINDOW_RESIZABLE;
  if ((window.dwExStyle & WS_EX_TOPMOST) != 0) nFlags |= SDL_WINDOW_ALWAYS_ON_TOP;
  if ((window.dwExStyle & WS_EX_TOOLWINDOW) != 0) nFlags |= SDL_WINDOW_SKIP_TASKBAR;
  const RECT& rc = window.rcWindow;
  // An empty or inverted rectangle still gets a 1 x 1 window.
  SDL_Window* pWindow = SDL_CreateWindow(platform::GbkToUtf8(window.pszTitle).c_str(), rc.left, rc.top,
                                         std::max(1, rc.right - rc.left), std::max(1, rc.bottom - rc.top), nFlags);
  if (pWindow == nullptr) return FALSE;
  m_windows[hWnd] = pWindow;
  // SDL events name their window by this id, so without the entry the window would get no input.
  m_byId[SDL_GetWindowID(pWindow)] = hWnd;
  return TRUE;
}

void CSdlWindowBackend::DestroyNative(HWND hWnd) {
  SDL_Window* pWindow = GetSdlWindow(hWnd);
  if (pWindow == nullptr) return;
  // The id has to be read while the window still exists. Events for it that are already queued
  // then find no handle and are dropped by Handle.
  m_byId.erase(SDL_GetWindowID(pWindow));
  m_windows.erase(hWnd);
  SDL_DestroyWindow(pWindow);
}

void CSdlWindowBackend::ShowNative(HWND hWnd, int nCmdShow) {
  SDL_Window* pWindow = GetSdlWindow(hWnd);
  if (pWindow == nullptr) return;
  if (nCmdShow == SW_HIDE) {
    SDL_HideWindow(pWindow);
    return;
  }
  // Shown first, then brought into the wanted state. SW_SHOW matches none of the cases below and
  // so keeps the state the window had.
  SDL_ShowWindow(pWindow);
  if (nCmdShow == SW_MINIMIZE || nCmdShow == SW_SHOWMINIMIZED) SDL_MinimizeWindow(pWindow);
  if (nCmdShow == SW_SHOWMAXIMIZED) SDL_MaximizeWindow(pWindow);
  if (nCmdShow == SW_RESTORE || nCmdShow == SW_SHOWNORMAL) SDL_RestoreWindow(pWindow);
}

void CSdlWindowBackend::MoveNative(HWND hWnd, const RECT& rcWindow) {
  SDL_Window* pWindow = GetSdlWindow(hWnd);
  if (pWindow == nullptr) return;
  SDL_SetWindowPosition(pWindow, rcWindow.left, rcWindow.top);
  // SDL refuses sizes below 1, so a rectangle without area is raised to 1 x 1.
  SDL_SetWindowSize(pWindow, std::max(1, rcWindow.right - rcWindow.left), std::max(1, rcWindow.bottom - rcWindow.top));
}

void CSdlWindowBackend::SetNativeTitle(HWND hWnd, const char* pszTitle) {
  SDL_Window* pWindow = GetSdlWindow(hWnd);
  if (pWindow != nullptr) SDL_SetWindowTitle(pWindow, platform::GbkToUtf8(pszTitle).c_str());
}

RECT CSdlWindowBackend::GetWorkArea() {
  SDL_Rect rc{};
  // Asks for the first display only. When SDL has no answer or an empty one, the base class's
  // default area is used.
  if (SDL_GetDisplayUsableBounds(0, &rc) != 0 || rc.w <= 0 || rc.h <= 0) return CWindowBackend::GetWorkArea();
  // From position and size to edges: x 0, y 25, 1920 x 1055 becomes {0, 25, 1920, 1080}.
  return RECT{rc.x, rc.y, rc.x + rc.w, rc.y + rc.h};
}

void CSdlWindowBackend::FlashNative(HWND hWnd) {
  SDL_Window* pWindow = GetSdlWindow(hWnd);
  if (pWindow != nullptr) SDL_FlashWindow(pWindow, SDL_FLASH_BRIEFLY);
}

void CSdlWindowBackend::RaiseNative(HWND hWnd) {
  SDL_Window* pWindow = GetSdlWindow(hWnd);
  // Focus is not reported here: it arrives later as SDL_WINDOWEVENT_FOCUS_GAINED, if the window
  // system grants it.
  if (pWindow != nullptr) SDL_RaiseWindow(pWindow);
}

void CSdlWindowBackend::Present(HWND hWnd, const DWORD* pPixels, int32_t nWidth, int32_t nHeight, const RECT& rc) {
  SDL_Window* pWindow = GetSdlWindow(hWnd);
  if (pWindow == nullptr) return;
  // Fetched anew for each present, because a resize makes the earlier surface invalid.
  SDL_Surface* pTarget = SDL_GetWindowSurface(pWindow);
  if (pTarget == nullptr) return;
  // The window may have been resized since the buffer was drawn.
  const RECT rcShown = IntersectRectValue(rc, RECT{0, 0, std::min(nWidth, pTarget->w), std::min(nHeight, pTarget->h)});
  // Nothing is scaled: an 800 x 600 buffer on a 640 x 480 surface shows its top left part, and an
  // area wholly outside that is skipped.
  if (IsRectEmptyValue(rcShown)) return;
  // Wraps the caller's buffer without copying. The const_cast is for SDL's signature; the blit
  // only reads from it.
  SDL_Surface* pSource = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<DWORD*>(pPixels), nWidth, nHeight, 32,
                                                            nWidth * 4, SDL_PIXELFORMAT_ARGB8888);
  if (pSource == nullptr) return;
  // A surface with an alpha channel blends by default, and pixels with alpha 0 would then leave
  // the window unchanged. This copies them as they are.
  SDL_SetSurfaceBlendMode(pSource, SDL_BLENDMODE_NONE);
  SDL_Rect area{rcShown.left, rcShown.top, rcShown.right - rcShown.left, rcShown.bottom - rcShown.top};
  // SDL_BlitSurface writes the clipped result into its target rectangle, so it gets a copy and
  // area stays intact for the update below.
  SDL_Rect target = area;
  SDL_BlitSurface(pSource, &area, pTarget, &target);
  SDL_FreeSurface(pSource);
  // The blit only changed the surface in memory; this brings that one rectangle to the screen.
  SDL_UpdateWindowSurfaceRects(pWindow, &area, 1);
}

BOOL CSdlWindowBackend::ReadPresentedPixels(HWND hWnd, std::vector<DWORD>* pPixels, int32_t* pWidth,
                                            int32_t* pHeight) {
  SDL_Window* pWindow = GetSdlWindow(hWnd);
  SDL_Surface* pSurface = pWindow == nullptr ? nullptr : SDL_GetWindowSurface(pWindow);
  if (pSurface == nullptr) return FALSE;
  pPixels->assign(static_cast<size_t>(pSurface->w) * pSurface->h, 0);
  // The window surface may have another pixel format and padded rows, so it is converted to tight
  // rows of 4 bytes a pixel: 2560 bytes for a width of 640. When this fails, the width and height
  // outputs stay untouched.
  if (SDL_ConvertPixels(pSurface->w, pSurface->h, pSurface->format->format, pSurface->pixels, pSurface->pitch,
                        SDL_PIXELFORMAT_ARGB8888, pPixels->data(), pSurface->w * 4) != 0) {
    return FALSE;
  }
  *pWidth = pSurface->w;
  *pHeight = pSurface->h;
  return TRUE;
}

void CSdlWindowBackend::SetCursorShape(HCURSOR hCursor, BOOL bVisible) {
  if (!m_bOpen) return;
  // A null cursor shows none over our windows.
  if (hCursor == 0 || !bVisible) {
    // m_hCursor is kept while hidden, so showing the same animated cursor again does not restart
    // it.
    SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  if (platform::IsImageCursor(hCursor)) {
    // Every pointer move sets the cursor again: an animation goes on where
    // it is, and starts from its first frame only when it is new.
    if (hCursor != m_hCursor) {
      m_hCursor = hCursor;
      m_nCursorSetMs = platform::CurrentClock().Milliseconds();
      // No frame has this number, so AnimateCursor sets the cursor even when the first frame is
      // frame 0.
      m_nCursorFrame = -1;
    }
    AnimateCursor();
  } else {
    // Ends any animation; otherwise the next pump could put an image cursor over this system
    // cursor.
    m_hCursor = 0;
    m_nCursorFrame = 0;
    // Cached by handle and frame, with system cursors under frame 0, and freed in Close. The
    // reference fills the map's slot directly; a failed creation leaves it null and is tried again
    // on the next call.
    SDL_Cursor*& pCursor = m_cursors[{hCursor, 0}];
    if (pCursor == nullptr) pCursor = SDL_CreateSystemCursor(SystemCursorOf(hCursor));
    if (pCursor != nullptr) SDL_SetCursor(pCursor);
  }
  SDL_ShowCursor(SDL_ENABLE);
}

// Puts up the frame due at this moment and answers how many milliseconds it still has, or
// CURSOR_FOREVER when no image cursor is set. The frame follows from the time since
// m_nCursorSetMs, so irregular calls skip frames instead of slowing the animation.
DWORD CSdlWindowBackend::AnimateCursor() {
  if (m_hCursor == 0) return CURSOR_FOREVER;
  int nFrame = 0;
  DWORD dwLeft = CURSOR_FOREVER;
  const uint64_t nElapsed = platform::CurrentClock().Milliseconds() - m_nCursorSetMs;
  if (!platform::GetCursorFrame(m_hCursor, nElapsed, &nFrame, &dwLeft)) nFrame = 0;
  // SDL is called only on a change of frame, since this runs at every pump and pointer move.
  if (nFrame != m_nCursorFrame) {
    SDL_Cursor*& pCursor = m_cursors[{m_hCursor, nFrame}];
    if (pCursor == nullptr) pCursor = CreateImageCursor(m_hCursor, nFrame);
    if (pCursor != nullptr) SDL_SetCursor(pCursor);
    // Noted even if the cursor could not be made, so a failing frame is not retried at every pump.
    m_nCursorFrame = nFrame;
  }
  return dwLeft;
}

void CSdlWindowBackend::CaptureMouse(BOOL bCapture) {
  if (m_bOpen) SDL_CaptureMouse(bCapture ? SDL_TRUE : SDL_FALSE);
}

int CSdlWindowBackend::ShowMessageBox(HWND /*hWnd*/, const char* pszText, const char* pszCaption, UINT nType) {
  // Indexed by the answer itself, IDOK (1) to IDNO (7); the empty entry fills index 0.
  static constexpr const char* NAMES[] = {"", "OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No"};
  int anIds[3];
  const int nButtons = platform::MessageBoxButtons(nType, anIds);
  const int nDefault = platform::MessageBoxDefaultButton(nType);
  // Escape answers Cancel where there is one, else the last button (No).
  const int nEscape = anIds[nButtons - 1];
  SDL_MessageBoxButtonData buttons[3]{};
  for (int i = 0; i < nButtons; ++i) {
    Uint32 nFlags = 0;
    // One button can carry both flags: the single OK of MB_OK answers Return as well as Escape.
    if (anIds[i] == nDefault) nFlags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (anIds[i] == nEscape) nFlags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    buttons[i] = SDL_MessageBoxButtonData{nFlags, anIds[i], NAMES[anIds[i]]};
  }
  Uint32 nFlags = SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  const UINT nIcon = nType & MB_ICONMASK;
  // Boxes with a question icon or no icon are shown as information.
  nFlags |= nIcon == MB_ICONERROR          ? SDL_MESSAGEBOX_ERROR
            : nIcon == MB_ICONEXCLAMATION ? SDL_MESSAGEBOX_WARNING
                                          : SDL_MESSAGEBOX_INFORMATION;
  // The box data below holds bare pointers, so the converted strings need names to live through
  // the call.
  const std::string strText = platform::GbkToUtf8(pszText);
  const std::string strCaption = platform::GbkToUtf8(pszCaption);
  const SDL_MessageBoxData data{nFlags, nullptr, strCaption.c_str(), strText.c_str(), nButtons, buttons, nullptr};
  int nAnswer = 0;
  // 0 is no button's answer, so the caller can tell that the box could not be shown.
  if (SDL_ShowMessageBox(&data, &nAnswer) != 0) return 0;
  // Closing the box without a button answers as Escape would.
  if (nAnswer == -1) nAnswer = nEscape;
  return nAnswer;
}

void CSdlWindowBackend::Handle(const SDL_Event& event) {
  // Gives 0 for an id that is not ours or no longer ours, and each case then drops the event.
  const auto WindowOf = [this](Uint32 nId) -> HWND {
    const auto it = m_byId.find(nId);
    return it == m_byId.end() ? 0 : it->second;
  };
  switch (event.type) {
    case SDL_MOUSEMOTION:
      if (const HWND hWnd = WindowOf(event.motion.windowID)) CWindowInput::MouseMove(hWnd, event.motion.x, event.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const HWND hWnd = WindowOf(event.button.windowID);
      // Side buttons map to -1 and are ignored.
      const int nButton = event.button.button == SDL_BUTTON_LEFT    ? CWindowInput::BUTTON_LEFT
                          : event.button.button == SDL_BUTTON_RIGHT ? CWindowInput::BUTTON_RIGHT
                          : event.button.button == SDL_BUTTON_MIDDLE ? CWindowInput::BUTTON_MIDDLE
                                                                    : -1;
      if (hWnd != 0 && nButton >= 0) {
        CWindowInput::MouseButton(hWnd, nButton, event.type == SDL_MOUSEBUTTONDOWN, event.button.x, event.button.y);
      }
      break;
    }
    case SDL_MOUSEWHEEL:
      if (const HWND hWnd = WindowOf(event.wheel.windowID)) {
        // With a flipped wheel SDL reports the opposite sign, so y = -1 becomes 1 and is sent as
        // 120. A purely horizontal scroll has y = 0 and sends nothing.
        const int nNotches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        if (nNotches != 0) CWindowInput::MouseWheel(hWnd, nNotches * WHEEL_DELTA, event.wheel.mouseX, event.wheel.mouseY);
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (const HWND hWnd = WindowOf(event.key.windowID)) {
        if (const KEY_MAP* pKey = FindKey(event.key.keysym.scancode)) {
          // The count is 1 because SDL sends each automatic repeat of a held key as another
          // SDL_KEYDOWN.
          CWindowInput::Key(hWnd, pKey->nVirtualKey, pKey->nScanCode, pKey->bExtended, event.type == SDL_KEYDOWN, 1);
        }
      }
      break;
    case SDL_TEXTINPUT:
      if (const HWND hWnd = WindowOf(event.text.windowID)) CWindowInput::Text(hWnd, event.text.text);
      break;
    case SDL_WINDOWEVENT: {
      const HWND hWnd = WindowOf(event.window.windowID);
      if (hWnd == 0) break;
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: CWindowInput::FocusChanged(hWnd, TRUE); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: CWindowInput::FocusChanged(hWnd, FALSE); break;
        // This event follows size changes made by the program as well as by the user;
        // SDL_WINDOWEVENT_RESIZED would leave out the former. data1 and data2 are width and height
        // here, x and y for a move.
        case SDL_WINDOWEVENT_SIZE_CHANGED: CWindowInput::Resized(hWnd, event.window.data1, event.window.data2); break;
        case SDL_WINDOWEVENT_MOVED: CWindowInput::Moved(hWnd, event.window.data1, event.window.data2); break;
        case SDL_WINDOWEVENT_MINIMIZED: CWindowInput::Minimized(hWnd); break;
        // Maximizing shares Restored, with TRUE to mark it as maximized.
        case SDL_WINDOWEVENT_MAXIMIZED: CWindowInput::Restored(hWnd, TRUE); break;
        case SDL_WINDOWEVENT_RESTORED: CWindowInput::Restored(hWnd, FALSE); break;
        case SDL_WINDOWEVENT_EXPOSED: CWindowInput::Exposed(hWnd); break;
        case SDL_WINDOWEVENT_CLOSE: CWindowInput::CloseRequested(hWnd); break;
        default: break;
      }
      break;
    }
    default:
      break;  // the wake event and what we do not use
  }
}

void CSdlWindowBackend::PumpEvents() {
  if (!m_bOpen) return;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) Handle(event);
  int x = 0;
  int y = 0;
  // Motion events cover only our windows, so the pointer's screen position is read and reported at
  // every pump, wherever it is.
  SDL_GetGlobalMouseState(&x, &y);
  CWindowInput::CursorAt(POINT{x, y});
  AnimateCursor();
}

BOOL CSdlWindowBackend::WaitEvents(DWORD nMs) {
  if (!m_bOpen) return FALSE;
  // An animated cursor's next frame ends the wait.
  nMs = std::min(nMs, AnimateCursor());
  SDL_Event event;
  // SDL takes an int, where -1 waits without limit. UINT32_MAX and anything else from INT_MAX up
  // becomes -1; a plain cast of 3000000000 would turn negative.
  const int nWait = nMs >= static_cast<DWORD>(INT_MAX) ? -1 : static_cast<int>(nMs);
  // The wait takes the event off the queue, so it must be handled here; PumpEvents then delivers
  // the rest. After a timeout PumpEvents still runs, which moves the cursor animation on.
  if (SDL_WaitEventTimeout(&event, nWait) != 0) Handle(event);
  PumpEvents();
  // Also TRUE after a timeout: it says that the waiting was done here, not that something came.
  return TRUE;
}

void CSdlWindowBackend::Wake() {
  if (!m_bOpen) return;
  SDL_Event event{};
  event.type = m_nWakeEvent;
  // SDL's event queue may be filled from any thread. The event stays there until taken, so a Wake
  // just before WaitEvents still ends that wait.
  SDL_PushEvent(&event);
}
