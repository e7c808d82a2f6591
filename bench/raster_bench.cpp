// The rasterising device's fill cost: eight full-screen layers of
// bilinear-textured, depth-tested, alpha-blended, fogged triangles into a
// 512 x 448 16-bit raster with its 32-bit z raster (the scene of
// tests/platform/raster/LayerScene.h), far to near, the z raster cleared at
// the start of every frame (inside the camera update, as a frame of the
// game clears it), so every layer passes the depth test and is shaded. The
// baseline is a memcpy of the colour (2 bytes) and z (4 bytes) of every
// pixel of every layer, measured in the same run.
//
//   LayersOverCopy/threads:1    a frame and the copy, alternating; "ratio"
//                               is the frame's time over the copy's
//                               (goal: at most 40)
//   LayersOverCopy/threads:8    the same on eight threads (no goal of its own)
//   LayersOverCopy/threads:0    the same on one thread per processor
//                               (goal: at most 5)
//   OneThreadOverEight          frames on one thread and frames on eight,
//                               alternating; "ratio" is the first's time over
//                               the second's (goal: at least 5.5)
//   OneThreadOverN/threads:N    the same on two and four threads (no goal):
//                               with cpu_one_ms and cpu_n_ms, how the time
//                               and the CPU time go with the threads
//   RejectedLayers/threads:N    the frame without its z clear: from the
//                               second frame on, layers 0-6 fail the depth
//                               test everywhere and are rejected before
//                               texturing, so one layer is shaded; "ratio"
//                               over the copy, no goal
//   MemcpyLayerBytes            the copy alone
//
// The copy beside a frame is made four times and the fastest taken: the
// first copies after a frame run slower (up to twice as long), and a slow
// baseline would flatter the ratio. Every timed benchmark first checks that each
// layer changes the picture (a frame of layers 0..L against one of layers
// 0..L-1, from cleared rasters) and fails when one changes fewer than 90 %
// of the pixels: the figures are then of eight layers really drawn.
// "cpu_ms" is the process's CPU time per frame (every thread's), which
// grows when threads get in each other's way even on a busy machine. The
// goals are declared below (BENCH_GOAL; Goals.h) on the "ratio" counters.
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Goals.h"
#include "LayerScene.h"
#include "RasterDevice.h"
#include "rwkit.h"

namespace {

using Clock = std::chrono::steady_clock;

using rastertest::LayerScene;
constexpr int kWidth = LayerScene::kWidth;
constexpr int kHeight = LayerScene::kHeight;
constexpr int kLayers = LayerScene::kLayers;
constexpr size_t kCopyBytes = static_cast<size_t>(kLayers) * kWidth * kHeight * (2 + 4);

int processors() {
  const long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<int>(n) : 1;
}

double cpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The kit started with the layer scene, and a device per thread count
// asked for (the one drawing is installed with use()).
struct Scene {
  Scene() {
    RwEngineInit(nullptr, 0, 0);
    RpWorldPluginAttach();
    RwEngineOpen(nullptr);
    RwEngineSetVideoMode(3);  // 512 x 448 x 16
    RwEngineStart();
    use(1);
    layers = std::make_unique<LayerScene>();
  }
  ~Scene() {
    layers.reset();
    for (auto& d : devices) d->finish();
    rwhost::reset();
    rwhost::setDevice(nullptr);
  }

  // Installs a device of `threads` threads (0: one per processor), made on
  // first use.
  rwraster::RasterDevice* use(int threads) {
    if (threads <= 0) threads = processors();
    if (current) current->finish();
    for (auto& d : devices)
      if (d->threads() == threads) {
        rwhost::setDevice(d.get());
        return current = d.get();
      }
    rwraster::RasterDeviceOptions options;
    options.threads = threads;
    devices.push_back(std::make_unique<rwraster::RasterDevice>(options));
    rwhost::setDevice(devices.back().get());
    return current = devices.back().get();
  }

  // One whole frame, drawn before this returns.
  void frame(bool keepZ = false) {
    layers->draw(kLayers, keepZ);
    current->finish();
  }

  std::unique_ptr<LayerScene> layers;
  std::vector<std::unique_ptr<rwraster::RasterDevice>> devices;
  rwraster::RasterDevice* current = nullptr;
};

Scene& scene() {
  static Scene s;
  return s;
}

// Fails the benchmark unless every layer of the frame is drawn.
bool everyLayerDrawn(benchmark::State& state) {
  const std::vector<int> changed = scene().layers->changedByEachLayer();
  int least = kWidth * kHeight;
  for (int n : changed) least = n < least ? n : least;
  state.counters["least_layer_changed"] = static_cast<double>(least) / (kWidth * kHeight);
  if (least < kWidth * kHeight * 9 / 10) {
    state.SkipWithError("a layer changes fewer than 90 % of the pixels: the frame does not draw eight layers");
    return false;
  }
  return true;
}

struct Copy {
  Copy() : from(kCopyBytes, 1), to(kCopyBytes, 0) {}
  void run() {
    std::memcpy(to.data(), from.data(), kCopyBytes);
    benchmark::ClobberMemory();
  }
  // The fastest of four copies one after the other, in seconds.
  double fastest() {
    double best = 0.0;
    for (int i = 0; i < 4; ++i) {
      const auto t0 = Clock::now();
      run();
      const double t = std::chrono::duration<double>(Clock::now() - t0).count();
      best = i == 0 || t < best ? t : best;
    }
    return best;
  }
  std::vector<unsigned char> from, to;
};

// A frame (with or without its z clear) and the copy, alternating.
void layersOverCopy(benchmark::State& state, bool keepZ) {
  Scene& s = scene();
  rwraster::RasterDevice* device = s.use(static_cast<int>(state.range(0)));
  if (!everyLayerDrawn(state)) return;
  Copy copy;
  s.frame(keepZ);
  double frameSeconds = 0.0, copySeconds = 0.0, cpu = 0.0;
  for (auto _ : state) {
    const double c0 = cpuSeconds();
    const auto t0 = Clock::now();
    s.frame(keepZ);
    const auto t1 = Clock::now();
    const double c1 = cpuSeconds();
    frameSeconds += std::chrono::duration<double>(t1 - t0).count();
    copySeconds += copy.fastest();
    cpu += c1 - c0;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["threads"] = device->threads();
  state.counters["frame_ms"] = frameSeconds / n * 1e3;
  state.counters["copy_ms"] = copySeconds / n * 1e3;
  state.counters["cpu_ms"] = cpu / n * 1e3;
  state.counters["ratio"] = frameSeconds / copySeconds;
}

void BM_LayersOverCopy(benchmark::State& state) { layersOverCopy(state, false); }
BENCHMARK(BM_LayersOverCopy)->ArgName("threads")->Arg(1)->Arg(8)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_RejectedLayers(benchmark::State& state) { layersOverCopy(state, true); }
BENCHMARK(BM_RejectedLayers)->ArgName("threads")->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

// Frames on one thread and frames on `threads`, alternating; the counters
// are named with `name` ("eight": eight_ms, cpu_eight_ms).
void oneThreadOver(benchmark::State& state, int threads, const std::string& name) {
  Scene& s = scene();
  s.use(1);
  if (!everyLayerDrawn(state)) return;
  s.frame();
  s.use(threads);
  s.frame();
  // Six frames timed after four untimed on each device, so that each is
  // timed as it runs frame after frame (its threads awake, its bands of
  // the picture back in their caches), not just after the other device.
  constexpr int kTimed = 6;
  auto block = [&](int n, double* wall, double* cpu) {
    s.use(n);
    for (int i = 0; i < 4; ++i) s.frame();
    const double c0 = cpuSeconds();
    const auto t0 = Clock::now();
    for (int i = 0; i < kTimed; ++i) s.frame();
    *wall += std::chrono::duration<double>(Clock::now() - t0).count();
    *cpu += cpuSeconds() - c0;
  };
  double one = 0.0, many = 0.0, cpuOne = 0.0, cpuMany = 0.0;
  for (auto _ : state) {
    block(1, &one, &cpuOne);
    block(threads, &many, &cpuMany);
  }
  const double n = static_cast<double>(state.iterations()) * kTimed;
  state.counters["one_ms"] = one / n * 1e3;
  state.counters[name + "_ms"] = many / n * 1e3;
  state.counters["cpu_one_ms"] = cpuOne / n * 1e3;
  state.counters["cpu_" + name + "_ms"] = cpuMany / n * 1e3;
  state.counters["ratio"] = one / many;
}

void BM_OneThreadOverEight(benchmark::State& state) { oneThreadOver(state, 8, "eight"); }
BENCHMARK(BM_OneThreadOverEight)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same at two and four threads: how the time, and the process's CPU
// time per frame, go with the number of threads.
void BM_OneThreadOverN(benchmark::State& state) {
  oneThreadOver(state, static_cast<int>(state.range(0)), "n");
}
BENCHMARK(BM_OneThreadOverN)->ArgName("threads")->Arg(2)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_MemcpyLayerBytes(benchmark::State& state) {
  Copy copy;
  for (auto _ : state) copy.run();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kCopyBytes));
}
BENCHMARK(BM_MemcpyLayerBytes)->UseRealTime()->Unit(benchmark::kMillisecond);

// Goals: the "ratio" counters above.
BENCH_GOAL("one thread / memcpy", bench::counter("BM_LayersOverCopy/threads:1"), bench::atMost(40));
BENCH_GOAL("all threads / memcpy", bench::counter("BM_LayersOverCopy/threads:0"), bench::atMost(5));
BENCH_GOAL("one thread / eight threads", bench::counter("BM_OneThreadOverEight"), bench::atLeast(5.5));
BENCH_GOAL("one thread / two threads", bench::counter("BM_OneThreadOverN/threads:2"), bench::figure());
BENCH_GOAL("one thread / four threads", bench::counter("BM_OneThreadOverN/threads:4"), bench::figure());

}  // namespace

BENCH_GOALS_MAIN()
