// The frame's window operations (fitted over the work area, restored,
// dragged by the top bar, minimised), the shop pages, popup placement and
// character pictures.
#include "engine/controls/ButtonObject.h"
#include "engine/core/IPaintModule.h"
#include "framework/app/GameFrame.h"
#include "framework/app/GameFrameWnd.h"
#include "framework/app/GameWinApp.h"
#include "platform/Window.h"
#include "platform/WindowInput.h"

#include <cstdio>

namespace {

constexpr const char* kShopAddress = "http://shop.kvgame.net";

}  // namespace

// Gives 0 while there is no application or no frame window. The window operations below test for
// that and then do nothing.
HWND CGameFrame::MainWindow() {
  CGameWinApp* pApp = CGameWinApp::Get();
  CGameFrameWnd* pWnd = pApp != nullptr ? pApp->GetFrameWnd() : nullptr;
  return pWnd != nullptr ? pWnd->GetSafeHwnd() : 0;
}

RECT CGameFrame::GetWorkArea() {
  RECT rc{};
  ::SystemParametersInfo(SPI_GETWORKAREA, 0, &rc, 0);
  return rc;
}

// Screen coordinates, all zero without a window; DragWindow guards its divisions against that zero
// size.
RECT CGameFrame::GetMainWindowRect() {
  RECT rc{};
  if (HWND hWnd = MainWindow()) ::GetWindowRect(hWnd, &rc);
  return rc;
}

POINT CGameFrame::GetCursorScreenPos() {
  POINT pt{};
  ::GetCursorPos(&pt);
  return pt;
}

void CGameFrame::SetMainWindowRect(int x, int y, int nWidth, int nHeight) {
  if (HWND hWnd = MainWindow()) ::MoveWindow(hWnd, x, y, nWidth, nHeight, TRUE);
}

// Compares sizes only, not positions: a window as large as the work area counts as fitted wherever
// it stands. The flag is renewed from the real window, so a resize made elsewhere is noticed.
int CGameFrame::UpdateFitState() {
  const RECT rcWork = GetWorkArea();
  const RECT rcWnd = GetMainWindowRect();
  m_bWindowFitted = rcWnd.right - rcWnd.left == rcWork.right - rcWork.left &&
                            rcWnd.bottom - rcWnd.top == rcWork.bottom - rcWork.top
                        ? 1
                        : 0;
  return m_bWindowFitted;
}

int CGameFrame::GetMinMainWidth() {
  const RECT rcWork = GetWorkArea();
  return rcWork.right - rcWork.left < 1280 ? 800 : 1050;
}

// Switches between fitted and restored. The new state is stored before GetSubSystemWidth, which
// reads it: on a work area 1920 wide, fitting gives 282 and restoring 250.
void CGameFrame::ToggleFit() {
  const RECT rcWork = GetWorkArea();
  const bool bRestore = UpdateFitState() == 1;
  m_bWindowFitted = bRestore ? 0 : 1;
  m_nSubSystemWidth = m_nSubSystemDefaultWidth = GetSubSystemWidth();
  // The width the window is about to get, not the one it has. At 800 or less the SubSystem is
  // collapsed and its dock width set to 0, before the window is resized.
  const int nLimit = bRestore ? GetMinMainWidth() : rcWork.right - rcWork.left;
  if (nLimit <= 800 && IsSplitterExpanded()) {
    CollapseSplitter();
    m_nSubSystemDefaultWidth = 0;
  }
  if (bRestore) {
    // The restore position is whatever the last drag left in m_nRestoreX and m_nRestoreY;
    // DragWindow sets both before it calls this method.
    SetMainWindowRect(m_nRestoreX, m_nRestoreY, GetMinMainWidth(), GetMinMainHeight());
  } else {
    SetMainWindowRect(rcWork.left, rcWork.top, rcWork.right - rcWork.left, rcWork.bottom - rcWork.top);
  }
  m_bFitLayout = bRestore ? 0 : 1;
  if (m_pBtnFit != nullptr) {
    IMAGE_INFO info{};
    GetImageInfo(&info, bRestore ? "btnFrameMax" : "btnFrameFit", 0);
    m_pBtnFit->SetImage(&info, 1);
  }
}

void CGameFrame::MinimizeWindow() {
  if (HWND hWnd = MainWindow()) ::ShowWindow(hWnd, SW_SHOWMINIMIZED);
}

// Adds the window's origin to the given point, to get the screen coordinates in which DragWindow
// compares the pointer.
void CGameFrame::BeginWindowDrag(int x, int y) {
  const RECT rcWnd = GetMainWindowRect();
  m_nDragX = x + rcWnd.left;
  m_nDragY = y + rcWnd.top;
}

void CGameFrame::DragWindow() {
  // EndWindowDrag stores -1 in both, so pointer moves without a drag begun are ignored.
  if (m_nDragX == -1 || m_nDragY == -1) return;
  const POINT pt = GetCursorScreenPos();
  const RECT rcWnd = GetMainWindowRect();
  const int nWidth = rcWnd.right - rcWnd.left;
  const int nHeight = rcWnd.bottom - rcWnd.top;
  // Dragging a fitted window restores it first. With the pointer at 960 of 1920 and a restored
  // width of 1050, the left side becomes 960 * 870 / 1920 = 435, and the pointer is 525 into the
  // window, again half way.
  if (UpdateFitState()) {
    // Restored under the pointer: the same share of the window stays left of it.
    m_nRestoreX = nWidth > 0 ? pt.x * (nWidth - GetMinMainWidth()) / nWidth : 0;
    m_nRestoreY = nHeight > 0 ? pt.y * (nHeight - GetScreenHeight()) / nHeight : 0;
    ToggleFit();
    return;
  }
  // Moves by the step since the last call and then makes the present point the new start. If the
  // start stayed put, each call would add the whole distance again.
  m_nRestoreX += pt.x - m_nDragX;
  m_nRestoreY += pt.y - m_nDragY;
  SetMainWindowRect(m_nRestoreX, m_nRestoreY, nWidth, nHeight);
  m_nDragX = pt.x;
  m_nDragY = pt.y;
}

void CGameFrame::EndWindowDrag() {
  m_nDragX = -1;
  m_nDragY = -1;
}

std::string CGameFrame::GetShopAddress() { return kShopAddress; }

// A negative id opens nothing, while 0 is accepted. In local mode the page is opened by OpenUrl,
// otherwise the hall is asked to open it.
void CGameFrame::OpenShopUrl(int nClothesId) {
  if (nClothesId < 0) return;
  CGameWinApp* pApp = CGameWinApp::Get();
  if (pApp == nullptr) return;
  const std::string strUrl = GetShopAddress() + "/?clothesid=" + std::to_string(nClothesId);
  if (pApp->IsLocalMode()) {
    pApp->HallLink().OpenUrl(strUrl, false, MainWindow(), 0);
  } else {
    pApp->HallLink().OpenUrlInHall(MainWindow(), strUrl.c_str(), 1);
  }
}

void CGameFrame::OpenShopHome() {
  if (CGameWinApp* pApp = CGameWinApp::Get()) pApp->HallLink().OpenUrlInHall(MainWindow(), GetShopAddress().c_str(), 1);
}

void CGameFrame::SendMainGameEvent83() {
  if (m_pMainGame == nullptr) return;
  ENGINE_EVENT event(m_pMainGame->GetId(), 80000083, nullptr, 0);
  SendEvent(&event);
}

// Each popup gets a higher number, so with equal steps a later one lies above an earlier one: step
// 10 adds 20, then 30. Calls with different steps share the counter but are not ordered among
// themselves.
double CGameFrame::NextPopupZ(int nStep) {
  const int n = GetIntProperty(PROP_POPUP_COUNTER) + 1;
  SetIntProperty(PROP_POPUP_COUNTER, n);
  return FRAME_Z_POPUP + static_cast<double>(nStep) * n;
}

void CGameFrame::ShowPopupBox(CEngineObject* pBox) {
  if (pBox == nullptr) return;
  PlaceAtZ(pBox, NextPopupZ(10));
  const int nWidth = GetScreenWidth();
  const int nHeight = GetScreenHeight();
  const int nBoxWidth = static_cast<int>(pBox->GetWidth());
  const int nBoxHeight = static_cast<int>(pBox->GetHeight());
  // The box starts just below the view's lower edge and then slides up to its place, 4 pixels from
  // the right and bottom. The start must be set before Show, or the box would appear elsewhere
  // first.
  pBox->MoveTo(nWidth - nBoxWidth / 2 - 4, nHeight + nBoxHeight / 2);
  pBox->Show();
  MoveToAtSpeed(pBox, nWidth - nBoxWidth / 2 - 4, nHeight - nBoxHeight / 2 - 4, 15.0, 0.0, 15.0, nullptr);
  HWND hWnd = MainWindow();
  if (hWnd != 0 && ::GetForegroundWindow() != hWnd) ::FlashWindow(hWnd, TRUE);
}

// Returns the image's key, not a file path. It tries the wanted character and then character 0 as
// a stand-by, and gives an empty string if neither can be had. Size kinds other than 1 and 2 take
// the large picture.
std::string CGameFrame::GetCharacterImagePath(int nCharacter, int nSizeKind) {
  CGameWinApp* pApp = CGameWinApp::Get();
  const char* pszFile = nSizeKind == 1 ? "32x32.png" : nSizeKind == 2 ? "48x48.png" : "135x270.png";
  for (int nTry : {nCharacter, 0}) {
    char szKey[64];
    std::snprintf(szKey, sizeof szKey, "Character%dType%d", nTry, nSizeKind);
    // The paint module's own lookup: a name it does not know is no error.
    IPaintModule* pPaint = GetPaintModule();
    // An image already registered under this key is used as it is, so its file is added only once.
    if (pPaint != nullptr && pPaint->GetImageInfo(szKey, 0).pImage != nullptr) return szKey;
    if (pApp == nullptr) continue;
    const std::string strPath = pApp->GetCharacterDir(nTry) + pszFile;
    if (AddResourceFile(strPath.c_str(), szKey) != 0) return szKey;
  }
  return "";
}

namespace {

// The root object of the application's main window (the base class's
// answer, whatever a final class gives for GetGameFrame).
CGameFrame* MainWindowFrame() {
  CGameWinApp* pApp = CGameWinApp::Get();
  return pApp != nullptr ? pApp->CGameWinApp::GetGameFrame() : nullptr;
}

// The child getter is passed as a member pointer, so both functions below share this code. A
// missing child gives the frame's own rectangle, a missing frame an empty one.
RECT RectOfChild(CRectObject* (CGameFrame::*child)() const) {
  RECT rc{};
  CGameFrame* pFrame = MainWindowFrame();
  if (pFrame == nullptr) return rc;
  CRectObject* pChild = (pFrame->*child)();
  (pChild != nullptr ? pChild : pFrame)->GetRect(&rc);
  return rc;
}

}  // namespace

RECT GetMainGameRect() { return RectOfChild(&CGameFrame::GetMainGame); }

RECT GetSubSystemRect() { return RectOfChild(&CGameFrame::GetSubSystem); }

std::string GetCharacterImagePath(int nCharacter, int nSizeKind) {
  CGameFrame* pFrame = MainWindowFrame();
  return pFrame != nullptr ? pFrame->GetCharacterImagePath(nCharacter, nSizeKind) : std::string();
}
