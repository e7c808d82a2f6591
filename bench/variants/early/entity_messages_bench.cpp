// The oldest build's entity evolve with its message handlers, against a
// plain loop that calls an empty virtual per entity.
//
//   OlderEvolveFrame  vs  EmptyVirtualLoop
//     one frame of 1,000 plain entities: each one's updated flag cleared and
//     its evolve run, which hands the frame to its message handler; eleven
//     of them carry a talk script, one of which is in a talk (its step does
//     nothing, so the frame measures the hand-over, not a conversation) vs
//     a loop over the same 1,000 entities calling their empty virtual
//     revolve.
//   OlderEvolveFrame  vs  EvolveFrameNoScripts
//     the same frame against the same 1,000 entities with no script at all,
//     whose handlers' frame update is then an empty call: what the eleven
//     scripts and the talk add.
//
// Goal: the evolve frame at most 1.2 times the plain loop (Goals.h); the
// second ratio, the scripts' share, is reported beside it as a figure.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "GameTimer.h"
#include "Goals.h"
#include "InlineScript.h"
#include "SceneEntity.h"
#include "SceneEntityMessageHandler.h"

namespace {

constexpr int kEntities = 1000;
constexpr int kScripted = 11;

struct Frame {
  explicit Frame(bool withScripts = true) : timer(0) {
    for (int i = 0; i < kEntities; ++i) {
      entities.push_back(std::make_unique<SceneEntity>());
      entities.back()->setProperties(SceneEntity::PROPERTY_ACTIVE);
    }
    if (!withScripts) return;
    for (int i = 0; i < kScripted; ++i) {
      scripts.push_back(std::make_unique<InlineScript>());
      entities[static_cast<size_t>(i * 90)]->installInlineScript(scripts.back().get());
    }
    entities[0]->getMessageHandler()->onBeginTalk(entities[1].get());
  }
  GameTimer timer;
  std::vector<std::unique_ptr<SceneEntity>> entities;
  std::vector<std::unique_ptr<InlineScript>> scripts;
};

Frame& frame() {
  static Frame f;
  return f;
}

Frame& unscripted() {
  static Frame f(false);
  return f;
}

void BM_OlderEvolveFrame(benchmark::State& state) {
  Frame& f = frame();
  for (auto _ : state) {
    for (auto& e : f.entities) {
      e->setbUpdatedFlag(false);
      benchmark::DoNotOptimize(e->evolve(f.timer));
    }
  }
  state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_OlderEvolveFrame);

void BM_EmptyVirtualLoop(benchmark::State& state) {
  Frame& f = frame();
  for (auto _ : state) {
    for (auto& e : f.entities) benchmark::DoNotOptimize(e->revolve());
  }
  state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_EmptyVirtualLoop);

void BM_EvolveFrameNoScripts(benchmark::State& state) {
  Frame& f = unscripted();
  for (auto _ : state) {
    for (auto& e : f.entities) {
      e->setbUpdatedFlag(false);
      benchmark::DoNotOptimize(e->evolve(f.timer));
    }
  }
  state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_EvolveFrameNoScripts);

BENCH_GOAL("older evolve / empty virtual", bench::timeRatio("BM_OlderEvolveFrame", "BM_EmptyVirtualLoop"),
           bench::atMost(1.2));
BENCH_GOAL("older evolve / the same without scripts",
           bench::timeRatio("BM_OlderEvolveFrame", "BM_EvolveFrameNoScripts"), bench::figure());

}  // namespace

BENCH_GOALS_MAIN()
