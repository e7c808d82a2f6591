// A paused frame of the demo level "dreskflr" against the same level's frame
// in play, in the headless level harness (the game's frame order on the
// virtual clock) under the application's HUD, the same fixed camera, in the
// same run.
//
//   PausedFrame   paused with START on pad 0 and the pause menu fully in:
//                 the menu's step and pad reading, the HUD's paused
//                 widgets, the level drawn (standing), the HUD with the
//                 lives alone, the menu's panel, entries, icons and
//                 statistics (with the best scare time) drawn over it
//   PlayFrame     the same level playing: the HUD's update and the game's
//                 evolve (collision, AI, cameras, entities), the level and
//                 the HUD drawn
//
// Both on the rasterising device (one thread: the pixels a player sees)
// and on the kit's recorder (the game's own work without pixels).
//
// The goal: the paused frame at most 1.3 times the frame in play on the
// rasterising device (BENCH_GOAL below; Goals.h); the recorder's ratio is
// reported as a figure.
#include <benchmark/benchmark.h>

#include <memory>

#include "CAIManager.h"
#include "Goals.h"
#include "HUDManager.h"
#include "Silenced.h"
#include "ZInputManager.h"
#include "eepad.h"
#include "support/LevelHarness.h"

namespace {

// The level loaded under the HUD, faded in (40 frames) with the camera
// placed; paused with START and the menu run in (30 frames), or 30 more
// frames of play.
struct Level {
  Level(bool rasterise, bool paused) {
    if (!demo.available()) return;
    harness::Options options = harness::demoOptions(demo);
    options.rasterise = rasterise;
    options.rasterThreads = 1;
    options.hud = true;
    eePadPlug(0, EePadKind::DualShock);
    eePadSetButtons(0, 0);
    level = std::make_unique<harness::LevelHarness>(options);
    bench::silenced([&] {
      ZInputManager::instance()->update();
      loaded = level->load();
      if (!loaded) return;
      HUDManager* hud = HUDManager::existingInstance();
      hud->Show(true);
      hud->updateLives(3);
      hud->updateCoins(2);
      hud->updateBestMice(5, 12.0f);
      HUD_DATA& values = CAIManager::instance()->m_HUD;
      values.Screams = 42;
      values.Canisters = 2;
      level->placeCamera(ZVec3(-280.0f, 200.0f, -330.0f), ZVec3(-280.0f, 10.0f, -610.0f));
      level->runFrames(40);
      if (paused) {
        eePadSetButtons(0, EE_PAD_START);
        level->runFrames(1);
        eePadSetButtons(0, 0);
        loaded = level->paused();
      }
      level->runFrames(30);
    });
  }
  ~Level() { eePadSetButtons(0, 0); }
  harness::DemoData demo;
  std::unique_ptr<harness::LevelHarness> level;
  bool loaded = false;
};

void frames(benchmark::State& state, bool rasterise, bool paused) {
  Level play(rasterise, paused);
  if (!play.loaded) {
    state.SkipWithError(play.demo.available() ? "the demo level did not load or pause" : play.demo.why().c_str());
    return;
  }
  bench::silenced([&] {
    for (auto _ : state) play.level->runFrames(1);
  });
  if (play.level->paused() != paused) state.SkipWithError("the pause changed during the run");
}

void BM_PausedFrame(benchmark::State& state) { frames(state, true, true); }
BENCHMARK(BM_PausedFrame)->UseRealTime()->Unit(benchmark::kMillisecond);
void BM_PlayFrame(benchmark::State& state) { frames(state, true, false); }
BENCHMARK(BM_PlayFrame)->UseRealTime()->Unit(benchmark::kMillisecond);
void BM_PausedFrameRecorded(benchmark::State& state) { frames(state, false, true); }
BENCHMARK(BM_PausedFrameRecorded)->UseRealTime()->Unit(benchmark::kMillisecond);
void BM_PlayFrameRecorded(benchmark::State& state) { frames(state, false, false); }
BENCHMARK(BM_PlayFrameRecorded)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCH_GOAL("paused frame / frame in play", bench::timeRatio("BM_PausedFrame", "BM_PlayFrame"), bench::atMost(1.3));
BENCH_GOAL("paused frame / frame in play, without pixels",
           bench::timeRatio("BM_PausedFrameRecorded", "BM_PlayFrameRecorded"), bench::figure());

}  // namespace

BENCH_GOALS_MAIN()
