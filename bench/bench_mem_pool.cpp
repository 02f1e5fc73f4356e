// The engine's pools stand between its short-lived records (event copies,
// input states, draw nodes) and the heap: a burst of allocations that are
// all freed again, as one engine tick makes them.
#include "engine/core/EngineEvent.h"
#include "engine/core/MemPool.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_PoolBurst(benchmark::State& state) {
  CMemPool pool(sizeof(ENGINE_EVENT), 64);
  std::vector<void*> blocks(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    for (void*& p : blocks) p = pool.Alloc(sizeof(ENGINE_EVENT));
    for (void* p : blocks) pool.Free(p);
    benchmark::DoNotOptimize(blocks.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PoolBurst)->Arg(16)->Arg(64);

void BM_HeapBurst(benchmark::State& state) {
  std::vector<ENGINE_EVENT*> blocks(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    for (ENGINE_EVENT*& p : blocks) p = new ENGINE_EVENT();
    for (ENGINE_EVENT* p : blocks) delete p;
    benchmark::DoNotOptimize(blocks.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HeapBurst)->Arg(16)->Arg(64);

}  // namespace

BENCHMARK_MAIN();
