// The benchmarks' goal lines: which runs a goal reads, how repetitions and
// several pairs are judged, and when a goal counts as unmeasured.
#include <gtest/gtest.h>

#include <regex.h>
#include <sstream>
#include <string>
#include <vector>

#include "Goals.h"

namespace {

using BenchRun = benchmark::BenchmarkReporter::Run;

// One repetition of a benchmark: seconds per iteration over 10 iterations.
BenchRun rep(const std::string& name, double cpuSeconds, double realSeconds = -1, const std::string& timeType = "") {
  BenchRun r;
  // Only the first slash splits: "P/poll:1" becomes function name "P" with args "poll:1". A name
  // without a slash, such as "B", is the function name whole and leaves args empty.
  const size_t slash = name.find('/');
  r.run_name.function_name = name.substr(0, slash);
  if (slash != std::string::npos) r.run_name.args = name.substr(slash + 1);
  r.run_name.time_type = timeType;
  // The library keeps accumulated totals, so the seconds are multiplied by the same 10 as the
  // iteration count; dividing one by the other gives the caller's seconds back. Change both
  // together.
  r.iterations = 10;
  r.cpu_accumulated_time = cpuSeconds * 10;
  // A negative real time means "the same as CPU time", which lets a case pass -1 to reach the time
  // type argument behind it.
  r.real_accumulated_time = (realSeconds < 0 ? cpuSeconds : realSeconds) * 10;
  return r;
}

// Works on its own copy of the run, so calls can wrap a fresh rep(). The counter has no flags: its
// value is taken as given, not as a rate or an average.
BenchRun withCounter(BenchRun r, const std::string& name, double value) {
  r.counters[name] = benchmark::Counter(value);
  return r;
}

// The fields of a goal line after "@goal".
std::vector<std::string> fields(const std::string& line) {
  // Splitting at tabs keeps an empty field between two tabs. A figure relies on this: its empty
  // relation and bound still take their places before the result.
  std::vector<std::string> out;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, '\t')) out.push_back(field);
  EXPECT_EQ("@goal", out.at(0));
  out.erase(out.begin());
  return out;
}

// One goal must give exactly one line. The count check does not stop the test, so at(0) is what
// ends it, by throwing, when no line came back.
std::vector<std::string> judge(const bench::Goal& goal, const std::vector<BenchRun>& runs) {
  const std::vector<std::string> lines = bench::goalLines({goal}, runs);
  EXPECT_EQ(1u, lines.size());
  return fields(lines.at(0));
}

TEST(BenchGoals, RatiosOfMediansAndTheirVerdicts) {
  // The strings after the runs are the expected fields in line order, compared as text, so number
  // formatting is checked too: "2", not "2.0".
  struct Case {
    const char* what;
    bench::Goal goal;
    std::vector<BenchRun> runs;
    std::string ratio, relation, bound, result, how;
  };
  // Repetitions come unsorted and interleaved on purpose. In the first case A's 3, 1, 2 have the
  // median 2, and 2 / 1 equals the bound, which still passes. In the second the middle two of 1,
  // 2, 3, 9 give 2.5. In the real-time case only A/8 carries the time type, yet both sides switch:
  // 6 / 2 = 3, where CPU time would give 1 / 3. In the last case A/10's 5 seconds must stay out of
  // A/1's 1 / 2 = 0.5.
  const Case cases[] = {
      {"CPU-time medians; the bound itself holds",
       {"a / b", bench::timeRatio("A", "B"), bench::atMost(2)},
       {rep("A", 3), rep("B", 1), rep("A", 1), rep("B", 1), rep("A", 2), rep("B", 1)},
       "2", "<=", "2", "within", "CPU time, 3 reps 1-3"},
      {"an even number of repetitions: the mean of the middle two",
       {"a / b", bench::timeRatio("A", "B"), bench::atMost(2)},
       {rep("A", 1), rep("A", 2), rep("A", 3), rep("A", 9), rep("B", 1), rep("B", 1), rep("B", 1), rep("B", 1)},
       "2.5", "<=", "2", "missed", "CPU time, 4 reps 1-9"},
      {"real time when either side measures it",
       {"a / b", bench::timeRatio("A/8", "B"), bench::atMost(5)},
       {rep("A/8", 1, 6, "real_time"), rep("B", 3, 2)},
       "3", "<=", "5", "within", "real time, 1 run"},
      {"several pairs at most: the largest ratio, named",
       {"sizes", bench::worstTimeRatio({{"A/1", "B/1"}, {"A/2", "B/2"}}), bench::atMost(2)},
       {rep("A/1", 3), rep("B/1", 1), rep("A/2", 1.5), rep("B/2", 1)},
       "3", "<=", "2", "missed", "worst at A/1: CPU time, 1 run"},
      {"several pairs at least: the smallest ratio, named",
       {"sizes", bench::worstTimeRatio({{"A/1", "B/1"}, {"A/2", "B/2"}}), bench::atLeast(2)},
       {rep("A/1", 3), rep("B/1", 1), rep("A/2", 1.5), rep("B/2", 1)},
       "1.5", ">=", "2", "missed", "worst at A/2: CPU time, 1 run"},
      {"a counter: its median over the repetitions",
       {"alternating", bench::counter("P/poll:1"), bench::atLeast(0.7)},
       {withCounter(rep("P/poll:1", 1), "ratio", 0.9), withCounter(rep("P/poll:1", 1), "ratio", 0.5),
        withCounter(rep("P/poll:1", 1), "ratio", 0.8), withCounter(rep("P/poll:0", 1), "ratio", 0.1)},
       "0.8", ">=", "0.7", "within", "alternating in P/poll:1, 3 reps 0.5-0.9"},
      {"a counter of several runs at most: the largest median, named",
       {"sizes", bench::worstCounter({"P/1", "P/2"}), bench::atMost(1.2)},
       {withCounter(rep("P/1", 1), "ratio", 1.1), withCounter(rep("P/2", 1), "ratio", 1.3),
        withCounter(rep("P/1", 1), "ratio", 0.9), withCounter(rep("P/2", 1), "ratio", 1.5),
        withCounter(rep("P/1", 1), "ratio", 1.0), withCounter(rep("P/2", 1), "ratio", 1.1)},
       "1.3", "<=", "1.2", "missed", "worst at P/2: alternating, 3 reps 1.1-1.5"},
      {"a counter of several runs at least: the smallest median, named",
       {"sizes", bench::worstCounter({"P/1", "P/2"}, "speed"), bench::atLeast(2)},
       {withCounter(rep("P/1", 1), "speed", 4), withCounter(rep("P/2", 1), "speed", 3)},
       "3", ">=", "2", "within", "worst at P/2: speed, 1 run"},
      {"a figure: its value, no bound, no verdict",
       {"frame ms", bench::counter("F/threads:1", "frame_ms"), bench::figure()},
       {withCounter(rep("F/threads:1", 1, -1, "real_time"), "frame_ms", 12.5)},
       "12.5", "", "", "figure", "frame_ms of F/threads:1, 1 run"},
      {"runs named by arguments: /1 is not /10, option suffixes do not count",
       {"a / b", bench::timeRatio("A/1", "B"), bench::atMost(1)},
       {rep("A/10", 5), rep("A/1", 1, -1, "real_time"), rep("B", 2, 2, "real_time")},
       "0.5", "<=", "1", "within", "real time, 1 run"},
  };
  for (const Case& c : cases) {
    // Names the case in failures raised inside judge() and fields() as well, which all cases
    // share.
    SCOPED_TRACE(c.what);
    // Whole vectors are compared, so a missing or extra field fails as well as a wrong one.
    EXPECT_EQ((std::vector<std::string>{c.goal.name, c.ratio, c.relation, c.bound, c.result, c.how}),
              judge(c.goal, c.runs));
  }
}

// Repetitions the library reported as aggregates only: their median.
TEST(BenchGoals, AggregatesOnlyGiveTheirMedian) {
  std::vector<BenchRun> runs;
  // The values are a for benchmark A and b for B. Each aggregate gives another ratio: mean 7 / 2 =
  // 3.5, median 3 / 2 = 1.5, stddev 1 / 0.5 = 2. Only the median leads to the expected 1.5.
  struct Aggregate {
    const char* name;
    double a, b;
  };
  for (const char* name : {"A", "B"}) {
    for (const Aggregate& aggregate :
         {Aggregate{"mean", 7, 2}, Aggregate{"median", 3, 2}, Aggregate{"stddev", 1, 0.5}}) {
      BenchRun r = rep(name, name[0] == 'A' ? aggregate.a : aggregate.b);
      r.run_type = BenchRun::RT_Aggregate;
      r.aggregate_name = aggregate.name;
      // Each benchmark has a single median run here, so the "5 reps" in the expected text cannot
      // come from counting runs.
      r.repetitions = 5;
      runs.push_back(r);
    }
  }
  EXPECT_EQ((std::vector<std::string>{"a / b", "1.5", "<=", "2", "within", "CPU time, median of 5 reps"}),
            judge({"a / b", bench::timeRatio("A", "B"), bench::atMost(2)}, runs));
}

TEST(BenchGoals, AGoalWithoutItsRunsIsUnmeasured) {
  // Has a usable time of 1 second, which would put A / B at 1, within the bound of 2. The error
  // flag alone must keep it out.
  BenchRun skipped = rep("B", 1);
  skipped.error_occurred = true;
  skipped.error_message = "the package did not load";
  struct Case {
    bench::Goal goal;
    std::vector<BenchRun> runs;
    std::string how;
  };
  // One missing part makes the whole goal unmeasured, even if the rest would pass: A / B is
  // complete at 1 in the third case, but A/2 is absent. A run that exists without the counter is
  // told apart from a run that is absent.
  const Case cases[] = {
      {{"g", bench::timeRatio("A", "B"), bench::atMost(2)}, {rep("A", 1)}, "B did not run"},
      {{"g", bench::timeRatio("A", "B"), bench::atMost(2)}, {rep("A", 1), skipped}, "B: the package did not load"},
      {{"g", bench::worstTimeRatio({{"A", "B"}, {"A/2", "B"}}), bench::atMost(2)},
       {rep("A", 1), rep("B", 1)},
       "A/2 did not run"},
      {{"g", bench::counter("A"), bench::atMost(2)}, {rep("A", 1)}, "A reported no counter ratio"},
      {{"g", bench::counter("C"), bench::atMost(2)}, {rep("A", 1)}, "C did not run"},
      {{"g", bench::worstCounter({"A", "C"}), bench::atMost(2)},
       {withCounter(rep("A", 1), "ratio", 1)},
       "C did not run"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // The ratio becomes "-", while relation and bound are still printed.
    EXPECT_EQ((std::vector<std::string>{"g", "-", "<=", "2", "unmeasured", c.how}), judge(c.goal, c.runs));
  }
}

// --goals runs what the goals name, whatever suffixes the library adds, and
// nothing that only begins like it.
TEST(BenchGoals, TheFilterSelectsTheGoalsRunsOnly) {
  const std::string filter =
      bench::goalFilter({{"t", bench::worstTimeRatio({{"BM_A/1", "BM_B"}, {"M.x", "BM_B"}}), bench::atMost(1)},
                         {"c", bench::counter("BM_P/poll:1"), bench::atLeast(1)},
                         {"w", bench::worstCounter({"BM_Q/1", "BM_Q/3"}), bench::atMost(1)}});
  // The benchmark library matches its filter as a POSIX extended regular
  // expression.
  regex_t chosen;
  // An assertion, because a pattern that failed to compile must not reach regexec. REG_NOSUB asks
  // only for match or no match, hence the 0 and nullptr passed below.
  ASSERT_EQ(regcomp(&chosen, filter.c_str(), REG_EXTENDED | REG_NOSUB), 0) << filter;
  for (const char* name : {"BM_A/1", "BM_A/1/min_time:2.000/real_time", "BM_B", "BM_B/repeats:5", "M.x",
                           "BM_P/poll:1/min_time:2.000/real_time", "BM_Q/1", "BM_Q/3/manual_time"}) {
    EXPECT_EQ(regexec(&chosen, name, 0, nullptr, 0), 0) << name;
  }
  // regexec finds a match anywhere in the name, so the filter itself must fix both ends: XBM_B
  // tests the start, BM_A/10 and BM_BB the end. Mxx fails only if the dot in "M.x" is taken
  // literally.
  for (const char* name : {"BM_A/10", "BM_A", "BM_BB", "Mxx", "BM_P/poll:0", "XBM_B", "BM_Q/2", "BM_Q/10"}) {
    EXPECT_NE(regexec(&chosen, name, 0, nullptr, 0), 0) << name;
  }
  // Reached even after mismatches, since the EXPECT checks in the loops do not leave the test.
  regfree(&chosen);
}

}  // namespace
