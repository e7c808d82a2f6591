// The in-game frame as the game session runs it (QuimblesGame::mainloop: the
// frame's steps walked one by one through runStep, with their conditions)
// against the same phase calls written out in a plain loop, and the frame
// rate a player gets from the session on the rasterising device.
//
//   SessionOverPlain   the demo level "dreskflr" in the headless level
//                      harness on the kit's recorder, under the HUD, faded
//                      in (fade mode 1), not paused. Every iteration runs
//                      one frame through mainloop and one through the plain
//                      loop on the same level, in turns (which comes first
//                      alternates), each timed on its own: "ratio" is the
//                      session's main-thread CPU time over the plain
//                      loop's (the recorder draws on the main thread, so
//                      that is all of the frame's work, and a machine
//                      shared with other work takes the thread off its
//                      processor without counting against either side;
//                      "wall_ratio" is the same in wall time, which that
//                      makes a few times noisier). The plain loop
//                      calls what a playing frame calls, in the frame's
//                      order and with the same profiler slots, without the
//                      step walk and without the pause, idle, rumble,
//                      end-game, fade and START checks. Both sit in the same
//                      surround, the application's loop body: the profiler
//                      reset, slot 0, the frame, the game sound's frame, the
//                      clock's tick, slot 0 stopped and the timers
//                      converted.
//   PlayerFrames       300 frames of play through the application's loop
//                      (the harness's runFrames: mainloop, the game sound,
//                      the tick) on the rasterising device with one drawing
//                      thread per processor, the level's own camera
//                      following the player, the HUD up. "fps" is frames
//                      over wall seconds.
//
// That both sides of the ratio do the same work is checked, loudly (the run
// fails with the reason on the error output):
//   - once per program, from two fresh loads of the level on the same seed:
//     a stretch of frames through mainloop and the same stretch through the
//     plain loop must give the same frame for frame: the draw list the
//     recorder kept (ops, counts, vertices, render states, texts), the
//     profiler's slots (how often each was started, the clock time in it),
//     the camera, the player's place, the AI's HUD values and the clock;
//   - around every frame of the run: fade mode 1, not paused, no end of the
//     game asked for, no speech box on screen, pad 0 plugged in and START
//     up, the HUD in play mode with the same AI values; each mainloop ran
//     exactly the steps of a playing frame, and each frame (either side)
//     showed one picture.
//
// The virtual clock: the raster swap waits for two vertical blanks, but a
// headless run is not paced, so each wait advances the clock at once and
// the wall time of a frame is the work of the frame. PlayerFrames checks
// that the clock is not paced and that 300 frames move it by 10 s (two blanks
// a frame at 60 Hz), and reports the clock's seconds over the wall's
// ("x_realtime": how many times faster than the console's 30 Hz the frames
// come) and the main thread's CPU time against the wall time.
//
// "session_ms" and "plain_ms" are the two sides' wall time per frame.
//
// Goals (Goals.h): the session's frame at most 1.05 times the plain loop's
// in CPU time (the wall time's ratio is a figure); at least 60 frames a
// second for the player (twice the console's 30).
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CAIManager.h"
#include "DebugMenu.h"
#include "DebugMenuMenu.h"
#include "GameSound.h"
#include "GameTimer.h"
#include "Goals.h"
#include "HUDManager.h"
#include "HUDSpeechSystem.h"
#include "HostClock.h"
#include "Level.h"
#include "QuimblesFE_GameInterface.h"
#include "QuimblesGame.h"
#include "QuimblesPlayerCharacterActorEntity.h"
#include "RWWrapper.h"
#include "Silenced.h"
#include "SorbelCameraManager.h"
#include "ZController.h"
#include "ZInputManager.h"
#include "eepad.h"
#include "rwcamera.h"
#include "rwdevice.h"
#include "rwframe.h"
#include "support/LevelHarness.h"

namespace {

using Clock = std::chrono::steady_clock;

double threadCpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double processCpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Frames from the load to the end of the fade-in (the fader's 100 to 0 in
// steps of 3) and some more, so that the particle systems run steadily.
constexpr int kSettleFrames = 60;

// The demo level loaded under the HUD (three lives, two coins), faded in.
struct Play {
  Play(bool rasterise, int threads) {
    if (!demo.available()) {
      why = demo.why();
      return;
    }
    harness::Options options = harness::demoOptions(demo);
    options.rasterise = rasterise;
    options.rasterThreads = threads;
    options.hud = true;
    eePadPlug(0, EePadKind::DualShock);
    eePadSetButtons(0, 0);
    level = std::make_unique<harness::LevelHarness>(options);
    bench::silenced([&] {
      if (!level->load()) return;
      HUDManager* hud = HUDManager::existingInstance();
      hud->Show(true);
      hud->updateLives(3);
      hud->updateCoins(2);
      level->runFrames(kSettleFrames);
      loaded = true;
    });
    if (!loaded) why = "the demo level did not load";
  }
  ~Play() { eePadSetButtons(0, 0); }
  QuimblesGame& game() const { return *level->game(); }
  harness::DemoData demo;
  std::unique_ptr<harness::LevelHarness> level;
  bool loaded = false;
  std::string why;
};

// ---- the two frames ----------------------------------------------------------------------------

// The application's loop body around one frame's mainloop (or the plain
// loop in its place).
template <class Body>
void applicationFrame(harness::LevelHarness& level, Body body) {
  VexResetTimers();
  VexStartTimer(0);
  body();
  GameSound::instance()->gameFrame();
  level.timer().tick();
  VexStopTimer(0);
  VexConvertTimers();
}

bool sessionFrame(harness::LevelHarness& level) {
  bool wentOn = false;
  applicationFrame(level, [&] { wentOn = level.game()->mainloop(level.timer()); });
  return wentOn;
}

// A playing frame (fade mode 1, not paused) written out: what mainloop calls
// in that frame, in its order, with the same profiler slots, and nothing
// else (the pause, idle, rumble, end-game, fade and START checks left out).
void plainPhases(const GameTimer& timer) {
  Level* level = Level::existingInstance();
  HUDManager* hud = HUDManager::existingInstance();
  RWWrapper* rw = RWWrapper::existingInstance();
  CAIManager* ai = CAIManager::instance();
  tps = timer.getTicksPerSecond();
  ZInputManager::existingInstance()->update();
  DebugMenu::instance()->get_pMenu()->Step();
  VexStartTimer(QuimblesGame::kSlotHUD);
  hud->update();
  VexStopTimer(QuimblesGame::kSlotHUD);
  VexStartTimer(QuimblesGame::kSlotEvolve);
  level->resetUpdated(timer);
  VexStartTimer(QuimblesGame::kSlotCollision);
  level->evolveCollision(timer);
  VexStopTimer(QuimblesGame::kSlotCollision);
  VexStartTimer(QuimblesGame::kSlotAI);
  ai->Evolve();
  VexStopTimer(QuimblesGame::kSlotAI);
  VexStartTimer(QuimblesGame::kSlotCamera);
  SorbelCameraManager::instance()->update(timer);
  VexStopTimer(QuimblesGame::kSlotCamera);
  VexStartTimer(QuimblesGame::kSlotLevel);
  level->evolve(timer);
  VexStopTimer(QuimblesGame::kSlotLevel);
  VexStopTimer(QuimblesGame::kSlotEvolve);
  VexStartTimer(QuimblesGame::kSlotRender);
  rw->beginRenderUpdate(true);
  VexStopTimer(QuimblesGame::kSlotRender);
  VexStartTimer(QuimblesGame::kSlotWorld);
  rw->renderEntireWorld();
  VexStopTimer(QuimblesGame::kSlotWorld);
  VexStartTimer(QuimblesGame::kSlotRender);
  level->tempRender();
  VexStopTimer(QuimblesGame::kSlotRender);
  rw->endRenderUpdate();
  VexStartTimer(QuimblesGame::kSlotParallel);
  rw->beginParallelRenderUpdate(false);
  rw->renderParallel();
  rw->endParallelRenderUpdate();
  VexStopTimer(QuimblesGame::kSlotParallel);
  VexStartTimer(QuimblesGame::kSlot2d);
  rw->begin2dRenderUpdate(false);
  rw->render2d();
  hud->Render();
  ai->RenderDebug();
  rw->end2dRenderUpdate();
  VexStopTimer(QuimblesGame::kSlot2d);
  VexStartTimer(QuimblesGame::kSlotSwap);
  rw->doRender();
  VexStopTimer(QuimblesGame::kSlotSwap);
}

void plainFrame(harness::LevelHarness& level) {
  applicationFrame(level, [&] { plainPhases(level.timer()); });
}

// The steps mainloop runs in a playing frame: those the plain loop calls,
// and the idle check (which finds pad 0 plugged in and not idle).
const std::vector<eFrameStep> kPlayingSteps = {
    eFrameStep::StoreFrameRate,    eFrameStep::InputUpdate,       eFrameStep::PauseChecks,
    eFrameStep::DebugMenuStep,     eFrameStep::HUDUpdate,         eFrameStep::LevelResetUpdated,
    eFrameStep::LevelEvolveCollision, eFrameStep::AIEvolve,       eFrameStep::CameraUpdate,
    eFrameStep::LevelEvolve,       eFrameStep::BeginRenderUpdate, eFrameStep::RenderEntireWorld,
    eFrameStep::LevelTempRender,   eFrameStep::EndRenderUpdate,   eFrameStep::ParallelRender,
    eFrameStep::Render2d,          eFrameStep::DoRender,
};

// ---- the checks --------------------------------------------------------------------------------

// The conditions under which mainloop runs exactly the playing frame's
// steps; empty when they hold, else what differs.
std::string notPlaying(const QuimblesGame& game, const HUD_DATA& aiValues) {
  if (game.getFadeMode() != 1) return "fade mode " + std::to_string(game.getFadeMode()) + ", not 1";
  if (game.isPaused()) return "the game paused";
  if (FE_GameInterface.getEndGameType() != eEndGameNone) return "an end of the game was asked for";
  HUDManager* hud = HUDManager::existingInstance();
  if (!hud || hud->get_iGameMode() != HUD_GAME_MODE_PLAY) return "the HUD is not in play mode";
  if (hud->get_HUDSpeech() && hud->get_HUDSpeech()->is_OnScreen()) return "the speech box is on screen";
  if (std::memcmp(&CAIManager::instance()->m_HUD, &aiValues, sizeof aiValues) != 0) return "the AI's HUD values changed";
  ZController* pad = ZInputManager::existingInstance()->getController(0);
  if (!pad || !pad->isAttached()) return "pad 0 is not plugged in";
  if (pad->getButton(BUTTON_START) != 0) return "START is down";
  return {};
}

std::string stepsDiffer(const QuimblesGame& game) {
  std::vector<eFrameStep> ran;
  for (int i = 0; i < game.lastFrameStepCount(); ++i) ran.push_back(game.lastFrameStep(i));
  if (ran == kPlayingSteps) return {};
  std::string list = "mainloop ran:";
  for (eFrameStep step : ran) list += std::string(" ") + frameStepName(step);
  return list;
}

// FNV-1a over what one frame drew and where the game stands after it.
struct Fingerprint {
  uint64_t h = 1469598103934665603ull;
  void bytes(const void* p, size_t n) {
    const unsigned char* c = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ c[i]) * 1099511628211ull;
  }
  template <class T>
  void value(const T& v) {
    bytes(&v, sizeof v);
  }
  template <class V>
  void array(const V& v) {
    value(v.size());
    if (!v.empty()) bytes(v.data(), v.size() * sizeof v[0]);
  }
};

void matrixInto(Fingerprint& f, const RwMatrix& m) {
  f.value(m.right);
  f.value(m.up);
  f.value(m.at);
  f.value(m.pos);
}

uint64_t frameFingerprint(harness::LevelHarness& level) {
  Fingerprint f;
  const rwhost::RecorderDevice::Frame& frame = rwhost::recorder().last();
  f.value(rwhost::recorder().framesShown());
  f.value(frame.records.size());
  for (const rwhost::RecorderDevice::Record& r : frame.records) {
    f.value(r.op);
    f.value(r.primType);
    f.value(r.count);
    f.value(r.numIndices);
    f.value(r.colour);
    f.value(r.clearMode);
    if (r.op != rwhost::RecorderDevice::Op::BeginUpdate && r.op != rwhost::RecorderDevice::Op::EndUpdate &&
        r.op != rwhost::RecorderDevice::Op::Clear && r.states < frame.states.size()) {
      const rwhost::RenderStates& s = frame.states[r.states];
      f.value(s.values);
      f.value(s.sky);
    }
  }
  f.array(frame.im3d);
  f.array(frame.im2d);
  f.array(frame.indices);
  for (const RwMatrix& m : frame.matrices) matrixInto(f, m);
  for (const rwhost::RecorderDevice::MeshRecord& m : frame.meshes) {
    matrixInto(f, m.ltm);
    f.value(m.numVertices);
    f.value(m.numTriangles);
  }
  f.array(frame.positions);
  f.array(frame.colors);
  f.array(frame.texCoords);
  f.array(frame.chars);
  f.array(frame.dmorphValues);
  if (RwCamera* camera = level.renderer()->getRWScene(0)->getCamera())
    if (RwFrame* cameraFrame = RwCameraGetFrame(camera)) matrixInto(f, *RwFrameGetMatrix(cameraFrame));
  // The profiler's slots of the frame: how often each was started (the
  // frame's phases, the AI's distance tests) and the clock time inside it.
  for (const s_VexTimer& slot : VexTimer) {
    f.value(slot.NumberItWasCalled);
    f.value(slot.GlobalTime);
  }
  QuimblesGame& game = *level.game();
  f.value(game.getPlayer()->getPosition());
  f.value(CAIManager::instance()->m_HUD);
  f.value(level.timer().getSeconds());
  f.value(tps);
  f.value(host::clockNow());
  return f.h;
}

constexpr int kCompareFrames = 60;

// The fingerprints of kCompareFrames frames after a fresh load, through
// mainloop or the plain loop; empty (with the reason) when the level did
// not load or a frame was not a playing one.
std::vector<uint64_t> fingerprints(bool plain, std::string* why) {
  Play play(false, 1);
  std::vector<uint64_t> prints;
  if (!play.loaded) {
    *why = play.why;
    return {};
  }
  const HUD_DATA aiValues = CAIManager::instance()->m_HUD;
  bench::silenced([&] {
    for (int i = 0; i < kCompareFrames && why->empty(); ++i) {
      *why = notPlaying(play.game(), aiValues);
      if (!why->empty()) break;
      if (plain)
        plainFrame(*play.level);
      else if (!sessionFrame(*play.level))
        *why = "mainloop answered false";
      else
        *why = stepsDiffer(play.game());
      prints.push_back(frameFingerprint(*play.level));
    }
  });
  if (!why->empty()) {
    *why = std::string(plain ? "plain loop" : "mainloop") + ", frame " + std::to_string(prints.size()) + ": " + *why;
    return {};
  }
  return prints;
}

// Empty when both loops gave the same frames, else why not (once per
// program).
const std::string& sameWork() {
  static const std::string verdict = [] {
    std::string why;
    const std::vector<uint64_t> session = fingerprints(false, &why);
    if (!why.empty()) return why;
    const std::vector<uint64_t> plain = fingerprints(true, &why);
    if (!why.empty()) return why;
    for (size_t i = 0; i < session.size(); ++i)
      if (session[i] != plain[i])
        return "frame " + std::to_string(i) + " after the fade-in differs between mainloop and the plain loop";
    return std::string();
  }();
  return verdict;
}

void fail(benchmark::State& state, const std::string& why) {
  std::fprintf(stderr, "session_bench: %s\n", why.c_str());
  state.SkipWithError(why.c_str());
}

// ---- the benchmarks ----------------------------------------------------------------------------

void BM_SessionOverPlain(benchmark::State& state) {
  if (!sameWork().empty()) {
    fail(state, "the plain loop does not do the session's work: " + sameWork());
    return;
  }
  Play play(false, 1);
  if (!play.loaded) {
    fail(state, play.why);
    return;
  }
  const HUD_DATA aiValues = CAIManager::instance()->m_HUD;
  double sessionSeconds = 0.0, plainSeconds = 0.0, sessionCpu = 0.0, plainCpu = 0.0;
  uint64_t shown = rwhost::recorder().framesShown();
  std::string why;
  bool sessionFirst = true;
  bench::silenced([&] {
    for (auto _ : state) {
      for (int side = 0; side < 2; ++side) {
        const bool session = (side == 0) == sessionFirst;
        why = notPlaying(play.game(), aiValues);
        if (!why.empty()) break;
        bool wentOn = true;
        const double c0 = threadCpuSeconds();
        const auto t0 = Clock::now();
        if (session)
          wentOn = sessionFrame(*play.level);
        else
          plainFrame(*play.level);
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        (session ? sessionSeconds : plainSeconds) += seconds;
        (session ? sessionCpu : plainCpu) += threadCpuSeconds() - c0;
        if (!wentOn) why = "mainloop answered false";
        if (why.empty() && session) why = stepsDiffer(play.game());
        if (why.empty() && rwhost::recorder().framesShown() != ++shown)
          why = std::string(session ? "mainloop" : "the plain loop") + " showed no picture";
        if (!why.empty()) break;
      }
      if (!why.empty()) break;
      sessionFirst = !sessionFirst;
    }
  });
  if (!why.empty()) {
    fail(state, why);
    return;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ratio"] = sessionCpu / plainCpu;
  state.counters["wall_ratio"] = sessionSeconds / plainSeconds;
  state.counters["session_ms"] = sessionSeconds / n * 1e3;
  state.counters["plain_ms"] = plainSeconds / n * 1e3;
}
// A fixed number of pairs: the level idles (no input) and the session pauses
// after 300 s of the clock without input, 9000 frames; 1500 pairs and the
// fade-in stay near a third of that whatever the minimum time asked for.
BENCHMARK(BM_SessionOverPlain)->Iterations(1500)->UseRealTime()->Unit(benchmark::kMillisecond);

constexpr int kPlayerFrames = 300;

void BM_PlayerFrames(benchmark::State& state) {
  const int threads = static_cast<int>(std::thread::hardware_concurrency());
  Play play(true, threads > 0 ? threads : 1);
  if (!play.loaded) {
    fail(state, play.why);
    return;
  }
  if (host::clockPaced()) {
    fail(state, "the virtual clock is paced: the frames would wait for the wall clock");
    return;
  }
  double wall = 0.0, mainCpu = 0.0, cpu = 0.0, virtualSeconds = 0.0;
  std::string why;
  bench::silenced([&] {
    for (auto _ : state) {
      const uint64_t clock0 = host::clockNow();
      const double main0 = threadCpuSeconds(), cpu0 = processCpuSeconds();
      const auto t0 = Clock::now();
      for (int i = 0; i < kPlayerFrames; ++i) {
        play.level->runFrames(1);
        if (!play.level->lastFrameWentOn() || play.game().getFadeMode() != 1 || play.game().isPaused()) {
          why = "frame " + std::to_string(i) + " was not a frame of play (fade mode " +
                std::to_string(play.game().getFadeMode()) + (play.game().isPaused() ? ", paused)" : ")");
          break;
        }
      }
      wall += std::chrono::duration<double>(Clock::now() - t0).count();
      mainCpu += threadCpuSeconds() - main0;
      cpu += processCpuSeconds() - cpu0;
      virtualSeconds += static_cast<double>(host::clockNow() - clock0) * 1e-9;
      if (!why.empty()) break;
    }
  });
  if (!why.empty()) {
    fail(state, why);
    return;
  }
  const double frames = static_cast<double>(state.iterations()) * kPlayerFrames;
  // Two vertical blanks a frame at 60 Hz: 1/30 s of the clock per frame.
  const double expected = frames / 30.0;
  if (virtualSeconds < expected - 0.05 || virtualSeconds > expected + 0.05) {
    fail(state, "the clock moved " + std::to_string(virtualSeconds) + " s in " + std::to_string(frames) +
                    " frames, not " + std::to_string(expected) + " s");
    return;
  }
  state.counters["fps"] = frames / wall;
  state.counters["frame_ms"] = wall / frames * 1e3;
  state.counters["main_cpu_ms"] = mainCpu / frames * 1e3;
  state.counters["cpu_ms"] = cpu / frames * 1e3;
  state.counters["x_realtime"] = virtualSeconds / wall;
  state.counters["threads"] = threads;
}
BENCHMARK(BM_PlayerFrames)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCH_GOAL("mainloop frame / the same phases in a plain loop", bench::counter("BM_SessionOverPlain"),
           bench::atMost(1.05));
BENCH_GOAL("mainloop frame / the same phases in a plain loop, wall time",
           bench::counter("BM_SessionOverPlain", "wall_ratio"), bench::figure());
BENCH_GOAL("frames a second of play, rasterised on all threads", bench::counter("BM_PlayerFrames", "fps"),
           bench::atLeast(60));
BENCH_GOAL("virtual seconds over wall seconds of play", bench::counter("BM_PlayerFrames", "x_realtime"),
           bench::figure());

}  // namespace

BENCH_GOALS_MAIN()
