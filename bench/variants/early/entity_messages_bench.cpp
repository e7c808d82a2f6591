// The oldest build's entity evolve with its message handlers, against the
// same evolve whose hand-over reaches an empty virtual.
//
//   OlderEvolveFrame  vs  EvolveFrameEmptyHandler
//     one frame of 1,000 plain entities: each one's updated flag cleared and
//     its evolve run, which hands the frame to its message handler; eleven
//     of them carry a talk script, one of which is in a talk (its step does
//     nothing, so the frame measures the hand-over, not a conversation) vs
//     the same frame over 1,000 entities whose handler's frame update is an
//     empty override: the evolve body is the same on both sides, so the
//     ratio is what the handlers and their scripts cost.
//   OlderEvolveFrame  vs  EvolveFrameNoScripts
//     the same frame against the same 1,000 entities with no script at all,
//     whose handlers' frame update then finds nothing to call.
//   OlderEvolveFrame  vs  EmptyVirtualLoop
//     the frame against a bare loop calling one empty virtual per entity
//     (their revolve): the whole of the evolve body, reported as a figure.
//
// Goal: the evolve frame at most 1.2 times the same frame with empty
// handlers (Goals.h); the other two ratios are reported beside it.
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

// A handler whose frame update is an empty virtual: the baseline's
// hand-over.
class EmptyEvolveHandler : public SceneEntityMessageHandler {
 public:
  void onEvolve(const GameTimer&) override {}
};

// A plain entity whose handler is the empty one.
class EmptyHandlerEntity : public SceneEntity {
 public:
  EmptyHandlerEntity() {
    delete m_pMessageHandler;
    m_pMessageHandler = new EmptyEvolveHandler();
    m_pMessageHandler->setSceneEntity(this);
    setProperties(SceneEntity::PROPERTY_ACTIVE);
  }
};

std::vector<std::unique_ptr<SceneEntity>>& emptyHandlers() {
  static std::vector<std::unique_ptr<SceneEntity>> entities = [] {
    std::vector<std::unique_ptr<SceneEntity>> made;
    for (int i = 0; i < kEntities; ++i) made.push_back(std::make_unique<EmptyHandlerEntity>());
    return made;
  }();
  return entities;
}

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

void BM_EvolveFrameEmptyHandler(benchmark::State& state) {
  std::vector<std::unique_ptr<SceneEntity>>& entities = emptyHandlers();
  GameTimer& timer = frame().timer;
  for (auto _ : state) {
    for (auto& e : entities) {
      e->setbUpdatedFlag(false);
      benchmark::DoNotOptimize(e->evolve(timer));
    }
  }
  state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_EvolveFrameEmptyHandler);

BENCH_GOAL("older evolve / the same with empty handlers",
           bench::timeRatio("BM_OlderEvolveFrame", "BM_EvolveFrameEmptyHandler"), bench::atMost(1.2));
BENCH_GOAL("older evolve / empty virtual", bench::timeRatio("BM_OlderEvolveFrame", "BM_EmptyVirtualLoop"),
           bench::figure());
BENCH_GOAL("older evolve / the same without scripts",
           bench::timeRatio("BM_OlderEvolveFrame", "BM_EvolveFrameNoScripts"), bench::figure());

}  // namespace

BENCH_GOALS_MAIN()
