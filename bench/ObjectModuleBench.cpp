// One engine update of a busy scene: 2,000 objects of which 50 move, so the
// object module collects and merges the dirty rectangles and builds the
// paint batch (handed to a paint module that only frees it); and the hit
// test over the same 2,000 objects.
#include "tests/engine/core/SceneKit.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int OBJECT_COUNT = 2000;
constexpr int MOVING_COUNT = 50;

class NullPaintModule : public FakePaintModule {
 public:
  int OnMessage(int nMsg, void* pParam1, intptr_t) override {
    if (nMsg == MM_PAINT_BATCH) {
      PAINT_BATCH* pBatch = static_cast<PAINT_BATCH*>(pParam1);
      for (DRAW_NODE* pNode = pBatch->pFirstNode; pNode; pNode = pNode->pNext) ++m_nNodes;
      m_nRects += pBatch->nRectCount;
      FreePaintBatch(pBatch);
    }
    return 0;
  }
  int64_t m_nNodes = 0;
  int64_t m_nRects = 0;
};

// The scene: 40 x 40 objects spread over the 800 x 600 view.
struct BusyScene : SceneKit {
  BusyScene() {
    m_core.UnloadModule(MODULE_ID_PAINT);
    auto pPaint = std::make_unique<NullPaintModule>();
    m_pNullPaint = pPaint.get();
    m_core.LoadModule(std::move(pPaint), TRUE, FALSE);
    for (int i = 0; i < OBJECT_COUNT; ++i) {
      Probe* p = Place((i * 37) % 800, (i * 53) % 600, 40, 40);
      p->SetInputEnabled(1);
      p->Invalidate();
      m_objects.push_back(p);
    }
    Tick();
    m_pNullPaint->m_nNodes = 0;
    m_pNullPaint->m_nRects = 0;
  }
  std::vector<Probe*> m_objects;
  NullPaintModule* m_pNullPaint = nullptr;
};

void BM_UpdateWithMovingObjects(benchmark::State& state) {
  BusyScene scene;
  double dStep = 3.0;
  for (auto _ : state) {
    for (int i = 0; i < MOVING_COUNT; ++i) {
      Probe* p = scene.m_objects[static_cast<size_t>(i) * (OBJECT_COUNT / MOVING_COUNT)];
      p->MoveBy(dStep, dStep / 2);
      p->Invalidate();
    }
    dStep = -dStep;
    scene.Tick();
  }
  state.SetItemsProcessed(state.iterations());
  const double dBatches = static_cast<double>(state.iterations());
  state.counters["nodes"] = static_cast<double>(scene.m_pNullPaint->m_nNodes) / dBatches;
  state.counters["rects"] = static_cast<double>(scene.m_pNullPaint->m_nRects) / dBatches;
}
BENCHMARK(BM_UpdateWithMovingObjects)->Unit(benchmark::kMicrosecond);

void BM_ObjectAt(benchmark::State& state) {
  BusyScene scene;
  int n = 0;
  for (auto _ : state) {
    n = (n + 7919) % (800 * 600);
    benchmark::DoNotOptimize(scene.m_pScene->ObjectAt(n % 800, n / 800));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ObjectAt)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
