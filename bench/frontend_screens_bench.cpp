// A frame of the main front end's main menu against replaying the draw list
// that frame records, in the same run, on the kit's recorder.
//
//   MainMenuFrame       the front end over the demo data in the headless
//                       front-end harness (sound, HUD, cards, text base as
//                       the application starts them), its main menu open
//                       and settled: one frame is the game timer's tick, evolve
//                       and the 2-D pass (begin, the tree's RenderChildren,
//                       the wrapper's own 2-D list, end), recorded
//   ReplayDrawList      the same frame's draw list, recorded once, handed to
//                       the recorder record by record (the update's begin
//                       and end, every text and path with its colours,
//                       depth and texture, every immediate-mode primitive)
//
// The main menu's idle demo is switched off (autoStartTime 0): the frames
// would otherwise run into it after 15 s of virtual time. Each loop times its
// own frames (manual time: the recorder is emptied and the virtual clock
// advanced, with its listeners, outside them). Goal
// (BENCH_GOAL below; Goals.h): MainMenuFrame at most 1.3 times
// ReplayDrawList.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "FEMenuMenu.h"
#include "FrontEndHarness.h"
#include "GameTimer.h"
#include "Goals.h"
#include "HostClock.h"
#include "QuimblesFrontEnd.h"
#include "RWWrapper.h"
#include "SRBMemory.h"
#include "rwcamera.h"
#include "rwdevice.h"

namespace {

struct Scene {
  Scene() {
    std::fflush(stdout);
    const int saved = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    harness::Options options = harness::demoOptions(demo);
    options.sound = true;
    options.hud = true;
    options.seed = 1;
    run = std::make_unique<harness::FrontEndHarness>(options);
    // A later visit: the main menu opens without the profiles screen.
    QuimblesFrontEnd::m_bFirstLoad = false;
    frontEnd = SRB_NEW QuimblesFrontEnd;
    ok = frontEnd->initialize(0);
    if (ok) {
      frontEnd->get_MMenu()->set_autoStartTime(0);
      // Settled: faded in, the background's animations running.
      for (int i = 0; i < 600; ++i) {
        advance();
        frame();
      }
    }
    rwhost::recorder().reset();
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    close(null);
  }
  ~Scene() {
    if (ok) frontEnd->destroy();
    delete frontEnd;
  }
  // A frame's time on the virtual clock (the host's, outside the frame: it
  // runs the clock's listeners, the harness's vertical-blank hook).
  static void advance() { host::clockAdvance(16666667); }
  // One frame of the main menu: tick, evolve, the 2-D pass.
  void frame() {
    GameTimer& timer = run->level().timer();
    timer.tick();
    benchmark::DoNotOptimize(frontEnd->evolve(timer));
    RWWrapper* rw = RWWrapper::instance();
    rw->begin2dRenderUpdate(false);
    frontEnd->get_MMenu()->RenderChildren();
    rw->render2d();
    rw->end2dRenderUpdate();
  }
  harness::DemoData demo;
  std::unique_ptr<harness::FrontEndHarness> run;
  QuimblesFrontEnd* frontEnd = nullptr;
  bool ok = false;
};

Scene& scene() {
  static Scene s;
  return s;
}

// Counts the frame's records, texts and paths (both loops should record
// alike), then empties the recorder for the next frame.
struct Draws {
  double records = 0.0, texts = 0.0, paths = 0.0;
  void count() {
    const auto& frame = rwhost::recorder().current();
    records += static_cast<double>(frame.records.size());
    texts += static_cast<double>(frame.texts.size());
    paths += static_cast<double>(frame.paths.size());
    rwhost::recorder().reset();
  }
  void report(benchmark::State& state) const {
    state.counters["records"] = benchmark::Counter(records, benchmark::Counter::kAvgIterations);
    state.counters["texts"] = benchmark::Counter(texts, benchmark::Counter::kAvgIterations);
    state.counters["paths"] = benchmark::Counter(paths, benchmark::Counter::kAvgIterations);
  }
};

void BM_MainMenuFrame(benchmark::State& state) {
  Scene& s = scene();
  if (!s.ok) {
    state.SkipWithError("the front end could not be initialised");
    return;
  }
  Draws draws;
  for (auto _ : state) {
    Scene::advance();
    const auto start = std::chrono::steady_clock::now();
    s.frame();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    draws.count();
  }
  draws.report(state);
}
BENCHMARK(BM_MainMenuFrame)->UseManualTime();

// ---- the recorded list replayed ----

using Recorder = rwhost::RecorderDevice;

// Hands `list` to the recorder as the kit handed it over.
void replay(const Recorder::Frame& list, const rwhost::CameraView& base) {
  Recorder& out = rwhost::recorder();
  rwhost::CameraView view = base;
  for (const Recorder::Record& r : list.records) {
    view.camera = r.camera;
    const rwhost::RenderStates* states = list.states.empty() ? nullptr : &list.states[r.states];
    switch (r.op) {
      case Recorder::Op::BeginUpdate:
        out.beginUpdate(view);
        break;
      case Recorder::Op::EndUpdate:
        out.endUpdate(view);
        break;
      case Recorder::Op::Clear:
        out.clear(view, r.colour, r.clearMode);
        break;
      case Recorder::Op::Im3D: {
        rwhost::Im3DDraw d{};
        d.primType = r.primType;
        d.vertices = list.im3d.data() + r.first;
        d.numVertices = static_cast<RwInt32>(r.count);
        d.indices = r.numIndices ? list.indices.data() + r.firstIndex : nullptr;
        d.numIndices = static_cast<RwInt32>(r.numIndices);
        d.matrix = r.matrix == Recorder::kNoMatrix ? nullptr : &list.matrices[r.matrix];
        d.states = states;
        out.drawIm3D(view, d);
        break;
      }
      case Recorder::Op::Im2D: {
        rwhost::Im2DDraw d{};
        d.primType = r.primType;
        d.vertices = list.im2d.data() + r.first;
        d.numVertices = static_cast<RwInt32>(r.count);
        d.indices = r.numIndices ? list.indices.data() + r.firstIndex : nullptr;
        d.numIndices = static_cast<RwInt32>(r.numIndices);
        d.states = states;
        out.drawIm2D(view, d);
        break;
      }
      case Recorder::Op::Text2D: {
        const Recorder::TextRecord& t = list.texts[r.first];
        rwhost::Text2DDraw d{};
        d.font = t.font;
        d.text = list.chars.data() + t.textOffset;
        d.length = static_cast<RwInt32>(t.textLength);
        d.height = t.height;
        d.anchor = t.anchor;
        d.width = t.width;
        d.ctm = t.ctm;
        for (int i = 0; i < 4; ++i) d.colors[i] = t.colors[i];
        d.textureRaster = t.textureRaster;
        d.layerDepth = t.layerDepth;
        d.states = states;
        out.drawText2D(view, d);
        break;
      }
      case Recorder::Op::Path2D: {
        const Recorder::PathRecord& p = list.paths[r.first];
        const RwInt32 length = static_cast<RwInt32>(p.numPoints);
        const bool closed = true;
        rwhost::Path2DDraw d{};
        d.fill = p.fill;
        d.points = list.points.data() + p.firstPoint;
        d.numPoints = length;
        d.subPathLengths = &length;
        d.subPathClosed = &closed;
        d.numSubPaths = 1;
        d.ctm = p.ctm;
        for (int i = 0; i < 4; ++i) d.colors[i] = p.colors[i];
        d.textureRaster = p.textureRaster;
        d.width = p.width;
        d.layerDepth = p.layerDepth;
        d.states = states;
        out.drawPath2D(view, d);
        break;
      }
      case Recorder::Op::Charset: {
        const Recorder::CharsetRecord& c = list.charsets[r.first];
        rwhost::CharsetDraw d{};
        d.charset = c.charset;
        d.text = list.chars.data() + c.textOffset;
        d.length = static_cast<RwInt32>(c.textLength);
        d.x = c.x;
        d.y = c.y;
        d.states = states;
        out.drawCharset(view, d);
        break;
      }
      case Recorder::Op::Mesh:
        break;  // the 2-D pass draws no meshes
    }
  }
}

void BM_ReplayDrawList(benchmark::State& state) {
  Scene& s = scene();
  if (!s.ok) {
    state.SkipWithError("the front end could not be initialised");
    return;
  }
  // One frame recorded, its list copied.
  Scene::advance();
  s.frame();
  const Recorder::Frame list = rwhost::recorder().current();
  rwhost::recorder().reset();
  rwhost::CameraView base{};
  Draws draws;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    replay(list, base);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    draws.count();
  }
  draws.report(state);
}
BENCHMARK(BM_ReplayDrawList)->UseManualTime();
BENCH_GOAL("main-menu frame / replaying its recorded draw list",
           bench::timeRatio("BM_MainMenuFrame", "BM_ReplayDrawList"), bench::atMost(1.3));

}  // namespace

int main(int argc, char** argv) {
  scene();  // before the timings, so that both benchmarks run on a settled menu
  if (!bench::initialize(&argc, argv)) return 1;
  bench::run();
  return 0;
}
