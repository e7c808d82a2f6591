// The late build's leak tracker armed, against the C library's allocator.
//
//   ArmedPair/<size>  vs  MallocPair/<size>
//     a vmalloc/vfree pair while the tracker is armed (the allocation takes
//     the next slot, the free finds and clears it) vs malloc/free of the
//     same size; the slot numbers start again from 0 every 50,000 pairs, as
//     at the start of a tracked cycle, so no pair runs out of slots.
//   ArmedPairAmongLive/<size>  vs  MallocPairAmongLive/<size>
//     the same with 20,000 blocks of 32 bytes alive meanwhile (recorded in
//     slots on the tracker's side), so that each free looks its block up
//     among many filled slots, and both heaps hold the same population.
//
// Goal: an armed pair at most 3 times malloc/free, for every size (below;
// Goals.h). Compare with repetitions run interleaved, e.g.
//   leak_bench --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <mutex>
#include <vector>

#include "Goals.h"
#include "QuimblesLeakTracker.h"

namespace {

constexpr int kRestartEvery = 50000;
constexpr int kLiveBlocks = 20000;

void armFromZero() {
  std::lock_guard<TestMemoryLock> hold(testMemoryLock);
  doTestMemorySlots = true;
  cBlocksAllocatedTotal = 0;
}

void disarm() {
  std::lock_guard<TestMemoryLock> hold(testMemoryLock);
  doTestMemorySlots = false;
}

void armedPairs(benchmark::State& state, int live) {
  const size_t size = static_cast<size_t>(state.range(0));
  resetMemorySlots();
  armFromZero();
  // The live blocks take slots 0 to live - 1; the pairs use the slots above.
  std::vector<void*> held;
  for (int i = 0; i < live; ++i) held.push_back(vmalloc(32));
  int restart = kRestartEvery;
  for (auto _ : state) {
    if (--restart == 0) {
      restart = kRestartEvery;
      cBlocksAllocatedTotal = live;
    }
    void* p = vmalloc(size);
    benchmark::DoNotOptimize(p);
    vfree(p);
  }
  for (void* p : held) vfree(p);
  disarm();
  resetMemorySlots();
  state.SetItemsProcessed(state.iterations());
}

void BM_ArmedPair(benchmark::State& state) { armedPairs(state, 0); }
void BM_ArmedPairAmongLive(benchmark::State& state) { armedPairs(state, kLiveBlocks); }

void mallocPairs(benchmark::State& state, int live) {
  const size_t size = static_cast<size_t>(state.range(0));
  std::vector<void*> held;
  for (int i = 0; i < live; ++i) held.push_back(std::malloc(32));
  for (auto _ : state) {
    void* p = std::malloc(size);
    benchmark::DoNotOptimize(p);
    std::free(p);
  }
  for (void* p : held) std::free(p);
  state.SetItemsProcessed(state.iterations());
}

void BM_MallocPair(benchmark::State& state) { mallocPairs(state, 0); }
void BM_MallocPairAmongLive(benchmark::State& state) { mallocPairs(state, kLiveBlocks); }

BENCHMARK(BM_ArmedPair)->Arg(16)->Arg(256)->Arg(4095);
BENCHMARK(BM_ArmedPairAmongLive)->Arg(16)->Arg(256)->Arg(4095);
BENCHMARK(BM_MallocPair)->Arg(16)->Arg(256)->Arg(4095);
BENCHMARK(BM_MallocPairAmongLive)->Arg(16)->Arg(256)->Arg(4095);

}  // namespace

BENCH_GOAL("armed vmalloc/vfree pair / malloc/free, every size",
           bench::worstTimeRatio({{"BM_ArmedPair/16", "BM_MallocPair/16"},
                                  {"BM_ArmedPair/256", "BM_MallocPair/256"},
                                  {"BM_ArmedPair/4095", "BM_MallocPair/4095"},
                                  {"BM_ArmedPairAmongLive/16", "BM_MallocPairAmongLive/16"},
                                  {"BM_ArmedPairAmongLive/256", "BM_MallocPairAmongLive/256"},
                                  {"BM_ArmedPairAmongLive/4095", "BM_MallocPairAmongLive/4095"}}),
           bench::atMost(3));

BENCH_GOALS_MAIN()
