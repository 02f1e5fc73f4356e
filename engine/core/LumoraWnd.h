// The engine window: the one native window the engine draws into, and the
// owner of the engine. It embeds the engine core, has the five standard
// modules made and loads them (resource, object, paint, music, input), lays
// the scene out to its client size, drives the whole engine from a 5 ms
// timer and turns its mouse, keyboard, focus, paint, size and copy-data
// messages into calls on the modules. It draws nothing and keeps no scene
// logic of its own; scene objects reach the core through the object
// registry, never through the window. The program's frame derives from it.
//
// Every handler looks its module up at each message and drops the message
// when the module is not loaded (before InitEngine, after WM_DESTROY).
//
// While its engine runs, the engine's message boxes (a faulting module, a
// failed system call) are shown through the window layer; the box is modal
// for the window's thread, which keeps dispatching its messages meanwhile,
// so the engine timer goes on ticking under the box.
//
// Owner thread only: the handlers and the timer procedure all run there.
#pragma once

#include "engine/core/EngineModuleFactory.h"
#include "engine/core/GameCore.h"
#include "platform/CWnd.h"

#include <memory>

class CRectObject;
class InputModule;
class ObjectModule;

// Ids of the engine timers: the first engine window takes this one, each
// further window the next.
inline constexpr UINT ENGINE_TIMER_ID_BASE = 19840323;
// Milliseconds between engine ticks.
inline constexpr UINT ENGINE_TICK_MS = 5;

class CLumoraWnd : public CWnd {
 public:
  // The factory makes the modules at InitEngine; it must outlive the window.
  explicit CLumoraWnd(IEngineModuleFactory& modules);
  // Destroys the window first, so that WM_DESTROY unloads the modules.
  ~CLumoraWnd() override;

  // Creates the window with a class of style 0 and no cursor, brush or icon.
  virtual BOOL Create(LPCSTR lpszTitle, DWORD dwStyle, DWORD dwExStyle, const RECT& rect, CWnd* pParent);
  // Makes and loads the modules (a resource module of the caller's when one
  // is passed), lays the root out when the object and paint modules are
  // there, and starts the engine timer. Answers SetTimer's result, 0 when
  // the timer could not be set.
  virtual UINT_PTR InitEngine(CRectObject* pRoot, std::unique_ptr<IModule> pResources);
  // Tells the paint and object modules the new client size and lays the
  // root out again.
  virtual void OnSizeChanged();
  // One engine tick.
  virtual void Tick();
  // The client size as WM_SIZE last reported it.
  virtual int GetWidth() { return m_nWidth; }
  virtual int GetHeight() { return m_nHeight; }

  GameCore& GetCore() { return m_core; }
  // Null before the layout and after WM_DESTROY.
  CRectObject* GetRootObject() { return m_pRoot; }
  UINT_PTR GetTimerId() const { return m_nTimerId; }

  // The engine timer's procedure: ticks the engine window of hWnd.
  static void EngineTimerProc(HWND hWnd, UINT nMsg, UINT_PTR nIdEvent, DWORD dwTime);

 protected:
  void OnPaint() override;
  void OnSize(UINT nType, int cx, int cy) override;
  void OnDestroy() override;
  BOOL OnEraseBkgnd(void* pDc) override;
  BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT nMessage) override;
  void OnMouseMove(UINT nFlags, POINT point) override;
  void OnLButtonDown(UINT nFlags, POINT point) override;
  void OnLButtonUp(UINT nFlags, POINT point) override;
  void OnLButtonDblClk(UINT nFlags, POINT point) override;
  void OnRButtonDown(UINT nFlags, POINT point) override;
  void OnRButtonUp(UINT nFlags, POINT point) override;
  void OnMButtonDown(UINT nFlags, POINT point) override;
  void OnMButtonUp(UINT nFlags, POINT point) override;
  BOOL OnMouseWheel(UINT nFlags, short zDelta, POINT point) override;
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  void OnKillFocus(CWnd* pNewWnd) override;
  BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyData) override;

 private:
  InputModule* GetInput();
  ObjectModule* GetScene();

  CRectObject* m_pRoot = nullptr;
  UINT_PTR m_nTimerId = 0;
  int m_nWidth = 0;
  int m_nHeight = 0;
  GameCore m_core;
  IEngineModuleFactory& m_modules;
  bool m_bBoxPresenter = false;  // this window installed the engine's message box
};
