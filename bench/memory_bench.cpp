// The memory manager's hot paths against the C library's allocator.
//
//   StaticHeap/<size>, StaticHeapMixed  vs  Glibc/<size>, GlibcMixed
//     an allocate/free pair on the bucket heap vs malloc/free (which the
//     program does not replace); goal: at least 2.5 times glibc's
//     throughput for the single-size pair.
//   TrackedNewDelete/<size>  vs  Glibc/<size>
//     SRB_NEW char[n] / delete[] through the whole manager while blocks come
//     from the system heap (a development kit); goal: at most 1.5 times
//     glibc's cost.
//
// On shared machines the two sides are slowed by other work at different
// moments; compare them with repetitions run interleaved, e.g.
//   memory_bench --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true
// (as bench/ratios does). The goals are declared below (BENCH_GOAL;
// Goals.h), each judged on its worst size.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "Goals.h"
#include "SRBMemory.h"
#include "StaticHeap.h"

namespace {

StaticHeap g_heap;

// The heap prints its table when built; keep that out of the report.
StaticHeap& heap() {
  if (!g_heap.m_pMemChunk) {
    std::fflush(stdout);
    const int saved = dup(1);
    std::FILE* sink = std::freopen("/dev/null", "w", stdout);
    g_heap.initialize(heaplist);
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    if (sink) std::clearerr(stdout);
  }
  return g_heap;
}

// Sizes of the mixed pattern: one of each of several buckets.
constexpr unsigned kMixed[] = {4, 24, 40, 100, 256, 600, 1500, 4000};
constexpr int kMixedCount = sizeof kMixed / sizeof kMixed[0];

void BM_StaticHeap(benchmark::State& state) {
  StaticHeap& h = heap();
  const unsigned size = static_cast<unsigned>(state.range(0));
  for (auto _ : state) {
    void* p = h.allocate(size);
    benchmark::DoNotOptimize(p);
    h.free(p);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Glibc(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    void* p = std::malloc(size);
    benchmark::DoNotOptimize(p);
    std::free(p);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_StaticHeapMixed(benchmark::State& state) {
  StaticHeap& h = heap();
  void* held[kMixedCount];
  for (auto _ : state) {
    for (int i = 0; i < kMixedCount; ++i) held[i] = h.allocate(kMixed[i]);
    benchmark::DoNotOptimize(held);
    for (int i = 0; i < kMixedCount; ++i) h.free(held[i]);
  }
  state.SetItemsProcessed(state.iterations() * kMixedCount);
}

void BM_GlibcMixed(benchmark::State& state) {
  void* held[kMixedCount];
  for (auto _ : state) {
    for (int i = 0; i < kMixedCount; ++i) held[i] = std::malloc(kMixed[i]);
    benchmark::DoNotOptimize(held);
    for (int i = 0; i < kMixedCount; ++i) std::free(held[i]);
  }
  state.SetItemsProcessed(state.iterations() * kMixedCount);
}

void BM_TrackedNewDelete(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0));
  SRBMemory::consumer = false;  // a development kit: every block from the system heap
  for (auto _ : state) {
    char* p = SRB_NEW char[size];
    benchmark::DoNotOptimize(p);
    delete[] p;
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_StaticHeap)->Arg(4)->Arg(16)->Arg(40)->Arg(256)->Arg(4095);
BENCHMARK(BM_Glibc)->Arg(4)->Arg(16)->Arg(40)->Arg(256)->Arg(4095);
BENCHMARK(BM_StaticHeapMixed);
BENCHMARK(BM_GlibcMixed);
BENCHMARK(BM_TrackedNewDelete)->Arg(16)->Arg(256)->Arg(4095);

BENCH_GOAL("glibc / static heap pair, every size",
           bench::worstTimeRatio({{"BM_Glibc/4", "BM_StaticHeap/4"},
                                  {"BM_Glibc/16", "BM_StaticHeap/16"},
                                  {"BM_Glibc/40", "BM_StaticHeap/40"},
                                  {"BM_Glibc/256", "BM_StaticHeap/256"},
                                  {"BM_Glibc/4095", "BM_StaticHeap/4095"}}),
           bench::atLeast(2.5));
BENCH_GOAL("tracked new and delete / glibc, every size",
           bench::worstTimeRatio({{"BM_TrackedNewDelete/16", "BM_Glibc/16"},
                                  {"BM_TrackedNewDelete/256", "BM_Glibc/256"},
                                  {"BM_TrackedNewDelete/4095", "BM_Glibc/4095"}}),
           bench::atMost(1.5));

BENCH_GOALS_MAIN()
