#include "engine/core/LumoraWnd.h"

#include "engine/core/EngineMessageBox.h"
#include "engine/core/IPaintModule.h"
#include "engine/core/InputModule.h"
#include "engine/core/ObjectModule.h"
#include "engine/core/RectObject.h"
#include "platform/WindowBackend.h"

#include <atomic>
#include <thread>

namespace {

// The next engine timer id; process-wide, so two engine windows never share
// an id.
std::atomic<UINT> g_nNextTimerId{ENGINE_TIMER_ID_BASE};

struct STANDARD_MODULE {
  int nId;
  BOOL bGuarded;
};
// Load order; the modules that run skin data or outside input are guarded.
constexpr STANDARD_MODULE STANDARD_MODULES[] = {
    {MODULE_ID_RESOURCE, TRUE}, {MODULE_ID_OBJECT, FALSE}, {MODULE_ID_PAINT, TRUE},
    {MODULE_ID_MUSIC, FALSE},   {MODULE_ID_INPUT, TRUE},
};

// Keyboard and mouse messages, which a modal box keeps from its owner.
bool IsInputMessage(UINT nMsg) {
  return (nMsg >= WM_KEYDOWN && nMsg <= WM_SYSKEYUP) || (nMsg >= WM_MOUSEMOVE && nMsg <= WM_MOUSEWHEEL);
}

// The engine's message box while an engine window runs. The box itself is
// the window layer's; on the UI thread it is shown from a helper thread
// while this thread keeps dispatching its messages, so timers (the engine
// tick) and painting go on under it, as under a modal box's own loop.
// Keyboard and mouse input is dropped meanwhile, as for a disabled owner.
int ShowEngineMessageBox(HWND hOwner, const char* pszText, const char* pszCaption, BOOL bErrorIcon) {
  char szTitle[256] = "";
  if (pszCaption == nullptr && hOwner != 0) GetWindowText(hOwner, szTitle, sizeof(szTitle));
  const char* pszShownCaption = pszCaption != nullptr ? pszCaption : szTitle;
  const UINT nType = MB_OK | (bErrorIcon ? MB_ICONERROR : 0);
  if (!platform::IsUiThread()) return MessageBox(hOwner, pszText, pszShownCaption, nType);

  std::atomic<bool> bDone{false};
  int nAnswer = 0;
  const DWORD dwUiThread = GetCurrentThreadId();
  std::thread box([&] {
    nAnswer = MessageBox(hOwner, pszText, pszShownCaption, nType);
    bDone = true;
    PostThreadMessage(dwUiThread, WM_NULL, 0, 0);
  });
  MSG msg{};
  bool bQuit = false;
  int nQuitCode = 0;
  while (!bDone) {
    const BOOL bGot = GetMessage(&msg, 0, 0, 0);
    if (bGot == -1) break;
    if (bGot == FALSE) {
      // The quit is the program's, not the box's: passed on once it closes.
      bQuit = true;
      nQuitCode = static_cast<int>(msg.wParam);
      continue;
    }
    if (!IsInputMessage(msg.message)) DispatchMessage(&msg);
  }
  box.join();
  if (bQuit) PostQuitMessage(nQuitCode);
  return nAnswer;
}

}  // namespace

CLumoraWnd::CLumoraWnd(IEngineModuleFactory& modules) : m_modules(modules) {}

CLumoraWnd::~CLumoraWnd() { DestroyWindow(); }

BOOL CLumoraWnd::Create(LPCSTR lpszTitle, DWORD dwStyle, DWORD dwExStyle, const RECT& rect, CWnd* pParent) {
  return CreateEx(dwExStyle, AfxRegisterWndClass(0), lpszTitle, dwStyle, rect, pParent, 0, nullptr);
}

UINT_PTR CLumoraWnd::InitEngine(CRectObject* pRoot, std::unique_ptr<IModule> pResources) {
  if (pResources == nullptr) pResources = m_modules.CreateModule(MODULE_ID_RESOURCE);
  std::unique_ptr<IModule> modules[] = {
      std::move(pResources),
      m_modules.CreateModule(MODULE_ID_OBJECT),
      m_modules.CreateModule(MODULE_ID_PAINT),
      m_modules.CreateModule(MODULE_ID_MUSIC),
      m_modules.CreateModule(MODULE_ID_INPUT),
  };
  m_core.InitCore(m_hWnd);
  // A module that fails to load is reported and deleted by the core.
  for (size_t i = 0; i < std::size(STANDARD_MODULES); ++i) {
    m_core.LoadModule(std::move(modules[i]), TRUE, STANDARD_MODULES[i].bGuarded);
  }
  if (!m_bBoxPresenter) {
    SetEngineMessageBoxPresenter(&ShowEngineMessageBox);
    m_bBoxPresenter = true;
  }

  if (ObjectModule* pScene = GetScene()) {
    const HWND hWnd = m_hWnd;
    pScene->SetMinimisedQuery([hWnd] { return ::IsIconic(hWnd); });
    if (IModule* pPaint = m_core.GetModule(MODULE_ID_PAINT)) {
      m_modules.CreateBackBuffer(pPaint, m_nWidth, m_nHeight);
      pScene->SetViewCentre(m_nWidth / 2, m_nHeight / 2);
      pScene->SetViewSize(m_nWidth, m_nHeight);
      m_pRoot = pRoot;
      if (m_pRoot != nullptr) {
        pScene->AddObject(m_pRoot, nullptr);
        m_pRoot->OnLayout();
      }
      pScene->RefreshView();
    }
  }

  m_nTimerId = g_nNextTimerId++;
  return SetTimer(m_nTimerId, ENGINE_TICK_MS, &CLumoraWnd::EngineTimerProc);
}

void CLumoraWnd::OnSizeChanged() {
  if (IModule* pPaint = m_core.GetModule(MODULE_ID_PAINT)) m_modules.CreateBackBuffer(pPaint, m_nWidth, m_nHeight);
  ObjectModule* pScene = GetScene();
  if (pScene == nullptr) return;
  pScene->SetViewCentre(m_nWidth / 2, m_nHeight / 2);
  pScene->SetViewSize(m_nWidth, m_nHeight);
  if (m_pRoot != nullptr) m_pRoot->OnLayout();
  pScene->RefreshView();
}

void CLumoraWnd::Tick() { m_core.Run(); }

void CLumoraWnd::EngineTimerProc(HWND hWnd, UINT, UINT_PTR, DWORD) {
  if (CLumoraWnd* pWnd = dynamic_cast<CLumoraWnd*>(FromHandle(hWnd))) pWnd->Tick();
}

InputModule* CLumoraWnd::GetInput() { return dynamic_cast<InputModule*>(m_core.GetModule(MODULE_ID_INPUT)); }

ObjectModule* CLumoraWnd::GetScene() { return dynamic_cast<ObjectModule*>(m_core.GetModule(MODULE_ID_OBJECT)); }

void CLumoraWnd::OnPaint() {
  m_core.SendModuleMessage(MODULE_ID_PAINT, MM_PAINT_WINDOW, nullptr, 0);
  Default();
}

void CLumoraWnd::OnSize(UINT, int cx, int cy) {
  Default();
  // A minimised window reports 0 x 0: the scene keeps its size.
  if (cx == 0 || cy == 0 || (cx == m_nWidth && cy == m_nHeight)) return;
  m_nWidth = cx;
  m_nHeight = cy;
  OnSizeChanged();
}

void CLumoraWnd::OnDestroy() {
  m_core.UnloadAllModules();
  m_pRoot = nullptr;
  KillTimer(m_nTimerId);
  if (m_bBoxPresenter) {
    SetEngineMessageBoxPresenter(nullptr);
    m_bBoxPresenter = false;
  }
}

BOOL CLumoraWnd::OnEraseBkgnd(void*) { return TRUE; }

BOOL CLumoraWnd::OnSetCursor(CWnd*, UINT, UINT) {
  if (InputModule* pInput = GetInput()) pInput->ApplyCursor();
  return FALSE;
}

void CLumoraWnd::OnMouseMove(UINT nFlags, POINT point) {
  if (InputModule* pInput = GetInput()) pInput->OnMouseMove(point.x, point.y, nFlags);
}

void CLumoraWnd::OnLButtonDown(UINT nFlags, POINT point) {
  InputModule* pInput = GetInput();
  if (pInput == nullptr) return;
  SetFocus();
  SetCapture();
  pInput->OnLButtonDown(point.x, point.y, nFlags);
}

void CLumoraWnd::OnLButtonUp(UINT nFlags, POINT point) {
  InputModule* pInput = GetInput();
  if (pInput == nullptr) return;
  ::ReleaseCapture();
  pInput->OnLButtonUp(point.x, point.y, nFlags);
}

void CLumoraWnd::OnLButtonDblClk(UINT nFlags, POINT point) {
  if (InputModule* pInput = GetInput()) pInput->OnLButtonDblClk(point.x, point.y, nFlags);
}

void CLumoraWnd::OnRButtonDown(UINT nFlags, POINT point) {
  InputModule* pInput = GetInput();
  if (pInput == nullptr) return;
  SetCapture();
  pInput->OnRButtonDown(point.x, point.y, nFlags);
}

void CLumoraWnd::OnRButtonUp(UINT nFlags, POINT point) {
  InputModule* pInput = GetInput();
  if (pInput == nullptr) return;
  ::ReleaseCapture();
  pInput->OnRButtonUp(point.x, point.y, nFlags);
}

void CLumoraWnd::OnMButtonDown(UINT nFlags, POINT point) {
  if (InputModule* pInput = GetInput()) pInput->OnMButtonDown(point.x, point.y, nFlags);
}

void CLumoraWnd::OnMButtonUp(UINT nFlags, POINT point) {
  if (InputModule* pInput = GetInput()) pInput->OnMButtonUp(point.x, point.y, nFlags);
}

BOOL CLumoraWnd::OnMouseWheel(UINT nFlags, short zDelta, POINT point) {
  InputModule* pInput = GetInput();
  if (pInput == nullptr) return FALSE;
  // The wheel brings a screen point; every mouse call takes client ones.
  ScreenToClient(&point);
  pInput->OnMouseWheel(point.x, point.y, zDelta, nFlags);
  return TRUE;
}

void CLumoraWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (InputModule* pInput = GetInput()) pInput->OnKeyDown(nChar, nRepCnt, nFlags);
}

void CLumoraWnd::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (InputModule* pInput = GetInput()) pInput->OnKeyUp(nChar, nRepCnt, nFlags);
}

void CLumoraWnd::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (InputModule* pInput = GetInput()) pInput->OnChar(nChar, nRepCnt, nFlags);
}

void CLumoraWnd::OnKillFocus(CWnd*) {
  if (InputModule* pInput = GetInput()) pInput->OnKillFocus();
  Default();
}

BOOL CLumoraWnd::OnCopyData(CWnd*, COPYDATASTRUCT* pCopyData) {
  if (m_pRoot != nullptr) m_pRoot->OnCopyData(pCopyData);
  return static_cast<BOOL>(Default());
}
