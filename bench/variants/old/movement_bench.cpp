// The old build's move of torvo against the same tests and push-outs in a
// plain loop (bench/variants/older/OlderMoveBench.h).
#include "../older/OlderMoveBench.h"

namespace {
using namespace olderbench;
BENCHMARK(BM_Move)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveOverLoop)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
}  // namespace

BENCH_GOAL("old move of torvo / the same tests and push-outs in a plain loop", bench::counter("BM_MoveOverLoop"),
           bench::atMost(1.5));

BENCH_GOALS_MAIN()
