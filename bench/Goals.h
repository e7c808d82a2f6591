// Goals: how a benchmark program states the ratios it must keep, and how it
// reports them so that bench/ratios can gather every goal of the tree.
//
// A goal bounds one ratio measured in the same run against a baseline (the
// C library, a plain loop, a byte copy): either the time of one benchmark
// over the time of another, or a counter that a benchmark reports itself
// when it times both sides alternately in every iteration. A program
// declares its goals beside its benchmarks, at namespace scope:
//
//   BENCH_GOAL("Evolve / Vector", bench::timeRatio("Evolve", "Vector"), bench::atMost(2));
//   BENCH_GOAL("async / plain throughput", bench::counter("BM_AsyncOverPlain/poll:1"), bench::atLeast(0.7));
//
// and runs its benchmarks through bench::initialize and bench::run
// (BENCH_GOALS_MAIN() is both, for a program without set-up of its own).
// After the benchmark table the program prints one line per goal on its
// standard output (on its error output when the table is JSON or CSV), its
// fields separated by tabs:
//
//   @goal <name> <ratio> <relation: <= or >=> <bound> <within|missed|unmeasured> <how it was measured>
//
// A figure that the system's requirements give no bound (a frame's time, for
// the record) is declared the same way with bench::figure() in place of the
// bound: its line has no relation and no bound and reads "figure" (or
// "unmeasured") where a goal reads its verdict.
//
// A run is named as the table names it, without the suffixes the library
// adds for its options ("BM_StaticHeap/16", not "BM_StaticHeap/16/repeats:5").
// Times are per iteration: real time when either run of a pair uses real or
// manual time, CPU time otherwise. With repetitions (--benchmark_repetitions,
// best with --benchmark_enable_random_interleaving) a time ratio is the
// ratio of the two medians and a counter is its median; the line adds the
// range over the repetitions. A goal over several pairs (one per size, say),
// or over a counter of several runs, holds only if every one does and
// reports the worst. A goal whose runs did
// not run (filtered out, skipped with an error) reports "unmeasured", which
// bench/ratios counts as an error, as it does a program that reports no goal.
//
// The program's own flag --goals runs only the benchmarks its goals name
// (unless --benchmark_filter chooses).
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

namespace bench {

enum class Relation { kAtMost, kAtLeast, kNone };

struct Bound {
  Relation relation;
  double value;
};

constexpr Bound atMost(double value) { return {Relation::kAtMost, value}; }
constexpr Bound atLeast(double value) { return {Relation::kAtLeast, value}; }
// No bound: the value is reported as a figure.
constexpr Bound figure() { return {Relation::kNone, 0.0}; }

// What a goal's ratio is made of: time ratios of (measured, baseline) runs,
// or a counter of one or more runs.
struct Ratio {
  std::vector<std::pair<std::string, std::string>> pairs;
  std::vector<std::string> runs;
  std::string counter;
};

// The time per iteration of run measured over that of run baseline.
Ratio timeRatio(const std::string& measured, const std::string& baseline);
// Several such ratios (measured, baseline); the goal is judged on the worst.
Ratio worstTimeRatio(std::vector<std::pair<std::string, std::string>> pairs);
// A counter that run reports ("ratio" unless named).
Ratio counter(const std::string& run, const std::string& name = "ratio");
// The same counter of several runs (one per size, say); the goal is judged
// on the worst.
Ratio worstCounter(std::vector<std::string> runs, const std::string& name = "ratio");

struct Goal {
  std::string name;
  Ratio ratio;
  Bound bound;
};

// Registers a goal; returns its number (BENCH_GOAL keeps it in a static).
int addGoal(const std::string& name, Ratio ratio, Bound bound);
// The goals registered so far, in the order of registration.
const std::vector<Goal>& goals();

// Takes the program's flag --goals, then initialises the benchmark library
// with the rest. False when an argument is not understood (the library has
// said which).
bool initialize(int* argc, char** argv);
// Runs the benchmarks the command line selects through the library's
// display reporter, then prints the goal lines and shuts the library down.
void run();

// The goal lines (without their line ends) for the runs a program reported,
// iterations and aggregates as the library hands them to its reporters.
std::vector<std::string> goalLines(const std::vector<Goal>& goals,
                                   const std::vector<benchmark::BenchmarkReporter::Run>& runs);
// The filter (an extended regular expression over the library's benchmark
// names) that selects every run the goals name and nothing else.
std::string goalFilter(const std::vector<Goal>& goals);

}  // namespace bench

#define BENCH_GOAL_JOIN2(a, b) a##b
#define BENCH_GOAL_JOIN(a, b) BENCH_GOAL_JOIN2(a, b)
#define BENCH_GOAL(...) \
  [[maybe_unused]] static const int BENCH_GOAL_JOIN(benchGoal, __LINE__) = ::bench::addGoal(__VA_ARGS__)

#define BENCH_GOALS_MAIN()                         \
  int main(int argc, char** argv) {                \
    if (!::bench::initialize(&argc, argv)) return 1; \
    ::bench::run();                                \
    return 0;                                      \
  }
