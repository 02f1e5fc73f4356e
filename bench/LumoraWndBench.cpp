// One engine tick with nothing to redraw (goal: under 20 us; a tick comes
// every 5 ms): the engine window with its five real modules on the headless
// backend, a 1280 x 800 view and 200 still pictures of the check program's
// skin, the clock moving 5 ms per tick. Measured as the core's tick alone
// and as the whole road from the window's timer through the message pump.
#include "engine/core/LumoraWnd.h"

#include "engine/controls/ControlFactory.h"
#include "engine/core/ObjectModule.h"
#include "engine/core/RectObject.h"
#include "engine/render/ResourceModule.h"
#include "engine/render/StandardModuleFactory.h"
#include "platform/Clock.h"
#include "platform/WindowBackendHeadless.h"
#include "tools/enginecheck/CheckSkin.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int OBJECT_COUNT = 200;
constexpr int WIDTH = 1280;
constexpr int HEIGHT = 800;

// A root that fills the view with still pictures of the skin's images.
class StillScene : public CRectObject {
 public:
  void OnLayout() override {
    if (m_bMade) return;
    m_bMade = true;
    const char* names[] = {CHECK_IMAGE_CARD_BACK, CHECK_IMAGE_CARD_FACE, CHECK_IMAGE_BUTTON, CHECK_IMAGE_CHAT_FACE};
    for (int i = 0; i < OBJECT_COUNT; ++i) {
      IMAGE_INFO info{};
      GetImageInfo(&info, names[i % 4], 0);
      CEngineObject* p = CreatePicture(&info);
      if (p == nullptr) continue;
      p->MoveTo((i * 97) % WIDTH, (i * 61) % HEIGHT);
      p->Show();
      p->SetInputEnabled(1);
      p->Invalidate();
    }
  }

 private:
  bool m_bMade = false;
};

struct IdleEngine {
  IdleEngine() {
    std::string error;
    auto pResources = std::make_unique<ResourceModule>();
    if (!LoadCheckSkin(pResources.get(), KV_SKIN_DIR, &error)) std::fprintf(stderr, "bench: %s\n", error.c_str());
    wnd.Create("bench", WS_POPUP | WS_VISIBLE, 0, RECT{0, 0, WIDTH, HEIGHT}, nullptr);
    wnd.InitEngine(new StillScene(), std::move(pResources));
    // Let the first redraw and every module's first update pass.
    for (int i = 0; i < 100; ++i) Step();
  }
  void Step() {
    clock.Advance(ENGINE_TICK_MS);
    wnd.Tick();
  }

  platform::FakeClock clock{1000};
  platform::ScopedClock scopedClock{clock};
  CHeadlessWindowBackend backend;
  platform::ScopedWindowBackend scopedBackend{backend};
  CControlFactory controls;
  CStandardModuleFactory modules{&controls};
  CLumoraWnd wnd{modules};
};

void BM_IdleTick(benchmark::State& state) {
  IdleEngine engine;
  for (auto _ : state) engine.Step();
  ObjectModule* pScene = dynamic_cast<ObjectModule*>(engine.wnd.GetCore().GetModule(MODULE_ID_OBJECT));
  state.counters["objects"] = pScene ? static_cast<double>(pScene->GetObjectCount()) : 0;
}
BENCHMARK(BM_IdleTick);

// The timer message, its dispatch to the timer procedure and the tick.
void BM_IdleTickThroughThePump(benchmark::State& state) {
  IdleEngine engine;
  MSG msg{};
  int64_t nTicks = 0;
  for (auto _ : state) {
    engine.clock.Advance(ENGINE_TICK_MS);
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
      DispatchMessage(&msg);
      nTicks += msg.message == WM_TIMER ? 1 : 0;
    }
  }
  state.counters["ticks_per_iteration"] = static_cast<double>(nTicks) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_IdleTickThroughThePump);

}  // namespace

BENCHMARK_MAIN();
