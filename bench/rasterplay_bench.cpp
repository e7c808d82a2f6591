// A frame of play as the game draws it, through the rasterising device: the
// demo level "dreskflr" in the headless level harness (the game's frame
// order on the virtual clock) under the application's HUD (three lives,
// two coins, the pad buttons in), the camera standing by the fire: the hall's
// walls and floor (mipmapped and bilinear textures, fog), the fire's and the
// smoke's particles blended over them, the drizzle around the camera, a
// crate, the water and the HUD's widgets. Of the views the device's golden
// tests take of the level, this one costs the device the most to draw.
//
//   PlayFrame/threads:N   whole frames of play (the game's steps, the level
//                         drawn, the HUD, the raster shown), the device on
//                         N threads (0: one per processor)
//   PlayFrameRecorded     the same frames with the kit's recorder in place of
//                         the device: the game's own work without pixels
//
// "frame_ms" is the wall time of a frame, "cpu_ms" the process's CPU time
// per frame (every thread's) and "of_60hz" the frame's share of a 60 Hz
// frame (16.7 ms). No goal: these are the figures a window lives on,
// reported as figures (bench::figure(); Goals.h).
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <memory>

#include "Goals.h"
#include "HUDManager.h"
#include "Silenced.h"
#include "support/LevelHarness.h"

namespace {

using Clock = std::chrono::steady_clock;

double cpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The camera by the fire, looking past it along the hall's wall.
const ZVec3 kEye(-400.0f, 130.0f, 230.0f);
const ZVec3 kTarget(-560.0f, 110.0f, 420.0f);

// The level loaded under the HUD, the camera placed and 60 frames run, so
// that the particle systems are in their steady state.
struct Play {
  Play(bool rasterise, int threads) {
    if (!demo.available()) return;
    harness::Options options = harness::demoOptions(demo);
    options.rasterise = rasterise;
    options.rasterThreads = threads;
    options.hud = true;
    level = std::make_unique<harness::LevelHarness>(options);
    bench::silenced([&] {
      loaded = level->load();
      if (!loaded) return;
      if (HUDManager* hud = HUDManager::existingInstance()) {
        hud->Show(true);
        hud->updateLives(3);
        hud->updateCoins(2);
      }
      level->placeCamera(kEye, kTarget);
      level->runFrames(60);
    });
  }
  harness::DemoData demo;
  std::unique_ptr<harness::LevelHarness> level;
  bool loaded = false;
};

void frames(benchmark::State& state, bool rasterise, int threads) {
  Play play(rasterise, threads);
  if (!play.loaded) {
    state.SkipWithError(play.demo.available() ? "the demo level did not load" : play.demo.why().c_str());
    return;
  }
  double wall = 0.0, cpu = 0.0;
  bench::silenced([&] {
    for (auto _ : state) {
      const double c0 = cpuSeconds();
      const auto t0 = Clock::now();
      play.level->runFrames(1);
      wall += std::chrono::duration<double>(Clock::now() - t0).count();
      cpu += cpuSeconds() - c0;
    }
  });
  const double n = static_cast<double>(state.iterations());
  state.counters["frame_ms"] = wall / n * 1e3;
  state.counters["cpu_ms"] = cpu / n * 1e3;
  state.counters["of_60hz"] = wall / n * 60.0;
}

void BM_PlayFrame(benchmark::State& state) {
  const long processors = sysconf(_SC_NPROCESSORS_ONLN);
  const int threads = state.range(0) > 0 ? static_cast<int>(state.range(0)) : processors > 0 ? static_cast<int>(processors) : 1;
  frames(state, true, threads);
  state.counters["threads"] = threads;
}
BENCHMARK(BM_PlayFrame)->ArgName("threads")->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PlayFrameRecorded(benchmark::State& state) { frames(state, false, 1); }
BENCHMARK(BM_PlayFrameRecorded)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCH_GOAL("frame of play, one thread, ms", bench::counter("BM_PlayFrame/threads:1", "frame_ms"), bench::figure());
BENCH_GOAL("frame of play, all threads, ms", bench::counter("BM_PlayFrame/threads:0", "frame_ms"), bench::figure());
BENCH_GOAL("frame of play without pixels, ms", bench::counter("BM_PlayFrameRecorded", "frame_ms"), bench::figure());

}  // namespace

BENCH_GOALS_MAIN()
