// The controls' test scene: the real object and input modules with the real
// control factory (FreeType text, real pictures and boards) in a core on a
// fake clock, a paint module that records and frees what boards hand it, and
// a sound module that records what is played. Input is injected through the
// input module as the window would report it.
#pragma once

#include "engine/controls/ControlFactory.h"
#include "engine/core/InputModule.h"
#include "tests/engine/core/SceneKit.h"

#include <memory>

// Frees the image records that boards hand over when they go.
class ControlPaintModule : public FakePaintModule {
 public:
  int OnMessage(int nMsg, void* pParam1, intptr_t nParam2) override {
    if (nMsg == MM_FREE_IMAGE) {
      auto* pImage = static_cast<IMAGE_DATA*>(pParam1);
      FreeImageData(pImage);
      delete pImage;
      return 0;
    }
    return FakePaintModule::OnMessage(nMsg, pParam1, nParam2);
  }
};

class ControlKit {
 public:
  ControlKit() : m_scoped(m_clock) {
    auto pScene = std::make_unique<ObjectModule>();
    m_pScene = pScene.get();
    m_core.LoadModule(std::move(pScene), TRUE, FALSE);
    auto pPaint = std::make_unique<ControlPaintModule>();
    m_pPaint = pPaint.get();
    m_core.LoadModule(std::move(pPaint), TRUE, FALSE);
    auto pInput = std::make_unique<InputModule>();
    m_pInput = pInput.get();
    m_core.LoadModule(std::move(pInput), TRUE, FALSE);
    auto pSound = std::make_unique<FakeSoundModule>();
    m_pSound = pSound.get();
    m_core.LoadModule(std::move(pSound), TRUE, FALSE);
    m_pScene->SetViewCentre(400, 300);
    m_pScene->SetViewSize(800, 600);
    m_pScene->SetControlFactory(&m_factory);
    m_pOwner = Make<Probe>();
    Tick(101);
  }
  ~ControlKit() { m_core.UnloadAllModules(); }

  template <typename T>
  T* Make() {
    T* p = new T();
    m_pScene->AddObject(p, nullptr);
    return p;
  }
  // Advances the clock and runs one engine tick.
  void Tick(DWORD dwMs = 11) {
    m_clock.Advance(dwMs);
    m_core.Run();
  }
  // Two ticks: what the input module posted, then what that posted.
  void Settle() {
    Tick();
    Tick();
  }
  void MoveMouse(int x, int y) {
    m_pInput->OnMouseMove(x, y, 0);
    Settle();
  }
  void Press(int x, int y) {
    m_pInput->OnMouseMove(x, y, 0);
    m_pInput->OnLButtonDown(x, y, MK_LBUTTON);
    Settle();
  }
  void Release(int x, int y) {
    m_pInput->OnMouseMove(x, y, MK_LBUTTON);
    m_pInput->OnLButtonUp(x, y, 0);
    Settle();
  }
  void Click(int x, int y) {
    Press(x, y);
    Release(x, y);
  }
  DWORD Now() { return m_core.GetTime(); }
  void Key(UINT nKey) {
    m_pInput->OnKeyDown(nKey, 1, 0);
    m_pInput->OnKeyUp(nKey, 1, 0);
    Settle();
  }

  CControlFactory m_factory;  // outlives the module
  platform::FakeClock m_clock{1000};
  platform::ScopedClock m_scoped;
  GameCore m_core;
  ObjectModule* m_pScene = nullptr;
  ControlPaintModule* m_pPaint = nullptr;
  InputModule* m_pInput = nullptr;
  FakeSoundModule* m_pSound = nullptr;
  Probe* m_pOwner = nullptr;  // receives the controls' listener records
};
