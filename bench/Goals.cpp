// The goal lines: the runs are gathered as the library reports them to its
// display reporter, and the goals are judged once every benchmark has run.
// See Goals.h for the form of a goal and of its line.
#include "Goals.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

namespace bench {

namespace {

using Run = benchmark::BenchmarkReporter::Run;

// Where the goal lines go: after the table, or to the error stream when the
// table is JSON or CSV that a reader parses whole.
std::FILE* g_goalStream = stdout;

std::vector<Goal>& registered() {
  static std::vector<Goal> all;
  return all;
}

// What the runs of one benchmark (its repetitions) gave.
struct Samples {
  std::vector<double> realSeconds;  // per iteration
  std::vector<double> cpuSeconds;
  bool realTime = false;  // the benchmark measures real or manual time
  std::map<std::string, std::vector<double>> counters;
  std::string error;  // the first error a run reported
  long medianOf = 0;  // reported only as the median of this many repetitions
};

// A run's name without the library's option suffixes.
std::string runKey(const Run& run) {
  return run.run_name.args.empty() ? run.run_name.function_name
                                   : run.run_name.function_name + "/" + run.run_name.args;
}

// The runs by name: each repetition's, or, when the library reported
// aggregates only, their median.
class RunTable {
 public:
  explicit RunTable(const std::vector<Run>& runs) {
    for (const Run& run : runs) add(run);
  }

  // The samples of a run; null when it never ran.
  const Samples* find(const std::string& key) const {
    auto it = m_iterations.find(key);
    if (it != m_iterations.end() && !it->second.realSeconds.empty()) return &it->second;
    auto median = m_medians.find(key);
    if (median != m_medians.end() && !median->second.realSeconds.empty()) return &median->second;
    if (it != m_iterations.end()) return &it->second;  // an error and no time
    return nullptr;
  }

 private:
  void add(const Run& run) {
    const bool aggregate = run.run_type == Run::RT_Aggregate;
    if (aggregate && run.aggregate_name != "median") return;
    Samples& s = (aggregate ? m_medians : m_iterations)[runKey(run)];
    if (run.error_occurred) {
      if (s.error.empty()) s.error = run.error_message.empty() ? "skipped" : run.error_message;
      return;
    }
    if (run.iterations <= 0) return;
    const double n = static_cast<double>(run.iterations);
    s.realTime = !run.run_name.time_type.empty();  // "real_time" or "manual_time"
    if (aggregate) s.medianOf = static_cast<long>(run.repetitions);
    s.realSeconds.push_back(run.real_accumulated_time / n);
    s.cpuSeconds.push_back(run.cpu_accumulated_time / n);
    for (const auto& [name, counter] : run.counters) s.counters[name].push_back(counter.value);
  }

  std::map<std::string, Samples> m_iterations;
  std::map<std::string, Samples> m_medians;
};

// Collects every run for the goals and hands the reports on to the display
// reporter.
class Collector : public benchmark::BenchmarkReporter {
 public:
  explicit Collector(benchmark::BenchmarkReporter* display) : m_display(display) {}

  bool ReportContext(const Context& context) override { return m_display->ReportContext(context); }
  void ReportRuns(const std::vector<Run>& runs) override {
    m_runs.insert(m_runs.end(), runs.begin(), runs.end());
    m_display->ReportRuns(runs);
  }
  void Finalize() override { m_display->Finalize(); }

  const std::vector<Run>& runs() const { return m_runs; }

 private:
  benchmark::BenchmarkReporter* m_display;
  std::vector<Run> m_runs;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

std::string format(const char* f, double value) {
  char text[64];
  std::snprintf(text, sizeof text, f, value);
  return text;
}

// "5 reps 1.21-1.34" (the range over the repetitions), "median of 5 reps"
// or "1 run".
std::string spread(const std::vector<double>& values, long medianOf) {
  if (medianOf > 1) return "median of " + std::to_string(medianOf) + " reps";
  if (values.size() < 2) return "1 run";
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  return std::to_string(values.size()) + " reps " + format("%.3g", *low) + "-" + format("%.3g", *high);
}

struct Judged {
  double ratio = NAN;
  std::string how;  // how it was measured, or why it was not
};

// One time ratio: the medians' ratio, and the range of the repetitions'.
Judged timeRatioOf(const RunTable& runs, const std::string& measured, const std::string& baseline) {
  const Samples* a = runs.find(measured);
  const Samples* b = runs.find(baseline);
  for (const auto& [key, s] : {std::pair{measured, a}, std::pair{baseline, b}}) {
    if (!s) return {NAN, key + " did not run"};
    if (s->realSeconds.empty()) return {NAN, key + ": " + s->error};
  }
  const bool real = a->realTime || b->realTime;
  const std::vector<double>& ta = real ? a->realSeconds : a->cpuSeconds;
  const std::vector<double>& tb = real ? b->realSeconds : b->cpuSeconds;
  const double denominator = median(tb);
  if (!(denominator > 0)) return {NAN, baseline + " took no time"};
  std::vector<double> each;
  for (size_t i = 0; i < ta.size() && i < tb.size(); ++i)
    if (tb[i] > 0) each.push_back(ta[i] / tb[i]);
  return {median(ta) / denominator,
          std::string(real ? "real time, " : "CPU time, ") + spread(each, std::max(a->medianOf, b->medianOf))};
}

bool holds(double ratio, Bound bound) {
  return bound.relation == Relation::kAtMost ? ratio <= bound.value : ratio >= bound.value;
}

// One run's counter: its median over the repetitions. `named`: the line
// names the run already (the worst of several).
Judged counterOf(const RunTable& runs, const std::string& run, const std::string& counter, bool named) {
  const Samples* s = runs.find(run);
  if (!s) return {NAN, run + " did not run"};
  auto c = s->counters.find(counter);
  if (c == s->counters.end() || c->second.empty())
    return {NAN, run + (s->error.empty() ? " reported no counter " + counter : ": " + s->error)};
  // A benchmark that times both sides alternately reports "ratio"; any other
  // counter is named.
  const std::string source = counter == "ratio" ? (named ? "alternating" : "alternating in " + run)
                                                : (named ? counter : counter + " of " + run);
  return {median(c->second), source + ", " + spread(c->second, s->medianOf)};
}

Judged judge(const RunTable& runs, const Goal& goal) {
  // Several pairs or runs: the worst one speaks for the goal.
  const bool atMost = goal.bound.relation == Relation::kAtMost;
  const size_t parts = goal.ratio.runs.empty() ? goal.ratio.pairs.size() : goal.ratio.runs.size();
  if (parts == 0) return {NAN, "no runs named"};
  Judged worst;
  for (size_t i = 0; i < parts; ++i) {
    const std::string& measured = goal.ratio.runs.empty() ? goal.ratio.pairs[i].first : goal.ratio.runs[i];
    Judged j = goal.ratio.runs.empty() ? timeRatioOf(runs, measured, goal.ratio.pairs[i].second)
                                       : counterOf(runs, measured, goal.ratio.counter, parts > 1);
    if (std::isnan(j.ratio)) return j;
    if (std::isnan(worst.ratio) || (atMost ? j.ratio > worst.ratio : j.ratio < worst.ratio)) {
      worst = j;
      if (parts > 1) worst.how = "worst at " + measured + ": " + j.how;
    }
  }
  return worst;
}

// A run's name as a filter takes it literally.
std::string escaped(const std::string& name) {
  std::string out;
  for (char c : name) {
    if (std::strchr(".[]{}()*+?^$|\\", c)) out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

Ratio timeRatio(const std::string& measured, const std::string& baseline) {
  return worstTimeRatio({{measured, baseline}});
}

Ratio worstTimeRatio(std::vector<std::pair<std::string, std::string>> pairs) {
  Ratio r;
  r.pairs = std::move(pairs);
  return r;
}

Ratio counter(const std::string& run, const std::string& name) { return worstCounter({run}, name); }

Ratio worstCounter(std::vector<std::string> runs, const std::string& name) {
  Ratio r;
  r.runs = std::move(runs);
  r.counter = name;
  return r;
}

int addGoal(const std::string& name, Ratio ratio, Bound bound) {
  registered().push_back({name, std::move(ratio), bound});
  return static_cast<int>(registered().size());
}

const std::vector<Goal>& goals() { return registered(); }

std::vector<std::string> goalLines(const std::vector<Goal>& goals, const std::vector<Run>& runs) {
  const RunTable table(runs);
  std::vector<std::string> lines;
  for (const Goal& goal : goals) {
    const Judged j = judge(table, goal);
    const bool measured = !std::isnan(j.ratio);
    const bool bounded = goal.bound.relation != Relation::kNone;
    const std::string relation = !bounded ? "" : goal.bound.relation == Relation::kAtMost ? "<=" : ">=";
    const std::string bound = bounded ? format("%g", goal.bound.value) : "";
    const std::string result = !measured ? "unmeasured" : !bounded ? "figure" : holds(j.ratio, goal.bound) ? "within" : "missed";
    lines.push_back("@goal\t" + goal.name + "\t" + (measured ? format("%.3g", j.ratio) : "-") + "\t" + relation +
                    "\t" + bound + "\t" + result + "\t" + j.how);
  }
  return lines;
}

std::string goalFilter(const std::vector<Goal>& goals) {
  std::string alternatives;
  auto add = [&](const std::string& key) {
    if (!alternatives.empty()) alternatives += '|';
    alternatives += escaped(key);
  };
  for (const Goal& goal : goals) {
    for (const std::string& run : goal.ratio.runs) add(run);
    for (const auto& [measured, baseline] : goal.ratio.pairs) {
      add(measured);
      add(baseline);
    }
  }
  return "^(" + alternatives + ")(/|$)";
}

bool initialize(int* argc, char** argv) {
  bool goalsOnly = false;
  int kept = 1;
  for (int i = 1; i < *argc; ++i) {
    if (std::strcmp(argv[i], "--goals") == 0) {
      goalsOnly = true;
      continue;
    }
    if (std::strncmp(argv[i], "--benchmark_format=", 19) == 0)
      g_goalStream = std::strcmp(argv[i] + 19, "console") == 0 ? stdout : stderr;
    argv[kept++] = argv[i];
  }
  *argc = kept;
  benchmark::Initialize(argc, argv);
  if (benchmark::ReportUnrecognizedArguments(*argc, argv)) return false;
  const std::string chosen = benchmark::GetBenchmarkFilter();
  if (goalsOnly && (chosen.empty() || chosen == ".")) benchmark::SetBenchmarkFilter(goalFilter(goals()));
  return true;
}

void run() {
  Collector collector(benchmark::CreateDefaultDisplayReporter());
  benchmark::RunSpecifiedBenchmarks(&collector);
  std::fflush(stdout);
  for (const std::string& line : goalLines(goals(), collector.runs()))
    std::fprintf(g_goalStream, "%s\n", line.c_str());
  std::fflush(g_goalStream);
  benchmark::Shutdown();
}

}  // namespace bench
