// The game object's per-update work against plain loops doing the same.
//
//   FadeClump     one fade step (RWObjectEntity::fadeClump) over the first
//                 atomic of a clump whose geometry has 65,536 prelit
//                 vertices, fading in and out by turns
//   FadePlain     the same clamped add over a plain RwRGBA array, last
//                 vertex first, with the same clamped/unclamped bookkeeping
//   Coins         a frame of 2,000 spinning coins: each object's evolve
//                 (the object step, the turn about X, Y and Z, the frame
//                 written with UpdateRWObject)
//   CoinsPlain    the same turns on bare ZMatrix4s, each copied into the
//                 rows of an RwMatrix with the position
//
// Goals: FadeClump at most 1.3 times FadePlain; Coins at most 3 times
// CoinsPlain (BENCH_GOAL below, on the medians of the repetitions; Goals.h).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "GameTimer.h"
#include "Goals.h"
#include "RWObjectEntity.h"
#include "ZMatrix4.h"
#include "eekernel.h"
#include "rwframe.h"
#include "rwkit.h"

namespace {

constexpr int kVertices = 65536;
constexpr int kCoins = 2000;
constexpr float kPi = 3.14159265f;

struct Kit {
  Kit() {
    RwEngineInit(nullptr, 0, 0);
    RpWorldPluginAttach();
    RwEngineOpen(nullptr);
    RwEngineStart();
  }
};
void startKit() { static Kit kit; }

// An object over a clump the benchmark makes.
class BenchObject : public RWObjectEntity {
 public:
  explicit BenchObject(RpClump* clump) {
    m_pClump = clump;
    m_bOwnGeometry = 1;
    setProperties(PROPERTY_ACTIVE);
  }
  void setFade(int fade) { m_fade = fade; }
};

RpClump* clumpOf(int vertices) {
  RpGeometry* g = RpGeometryCreate(vertices, 0, rpGEOMETRYPRELIT);
  RwRGBA* colours = RpGeometryGetPreLightColors(g);
  for (int i = 0; i < vertices; ++i) colours[i] = RwRGBA{200, 200, 200, static_cast<RwUInt8>(i & 255)};
  RpGeometryUnlock(g);
  RpClump* clump = RpClumpCreate();
  RwFrame* frame = RwFrameCreate();
  RpClumpSetFrame(clump, frame);
  RpAtomic* atomic = RpAtomicCreate();
  RpAtomicSetGeometry(atomic, g, 0);
  RpGeometryDestroy(g);
  RpAtomicSetFrame(atomic, frame);
  RpClumpAddAtomic(clump, atomic);
  return clump;
}

RpAtomic* firstAtomic(RpClump* clump) {
  RpAtomic* out = nullptr;
  RpClumpForAllAtomics(clump, [](RpAtomic* a, void* data) -> RpAtomic* {
    *static_cast<RpAtomic**>(data) = a;
    return nullptr;
  }, &out);
  return out;
}

void FadeClump(benchmark::State& state) {
  startKit();
  BenchObject object(clumpOf(kVertices));
  RpAtomic* atomic = firstAtomic(object.getClump());
  int turn = 0;
  for (auto _ : state) {
    object.setFade((turn++ & 1) ? -127 : 127);
    RWObjectEntity::fadeClump(atomic, &object);
    benchmark::ClobberMemory();
  }
  object.destroy();
}

void FadePlain(benchmark::State& state) {
  std::vector<RwRGBA> colours(kVertices);
  for (int i = 0; i < kVertices; ++i) colours[static_cast<size_t>(i)] = RwRGBA{200, 200, 200, static_cast<RwUInt8>(i & 255)};
  // The limits are the object's, known only at run time.
  int minFade = 0, maxFade = 255;
  benchmark::DoNotOptimize(minFade);
  benchmark::DoNotOptimize(maxFade);
  int turn = 0;
  for (auto _ : state) {
    int fade = (turn++ & 1) ? -127 : 127;
    bool unclamped = false, clamped = false;
    for (int i = kVertices - 1; i >= 0; --i) {
      const int alpha = colours[static_cast<size_t>(i)].alpha + fade;
      const bool inside = fade < 0 ? alpha > minFade : alpha < maxFade;
      const int stored = inside ? alpha : (fade < 0 ? minFade : maxFade);
      unclamped = unclamped || inside;
      clamped = clamped || !inside;
      colours[static_cast<size_t>(i)].alpha = static_cast<RwUInt8>(stored);
    }
    if (clamped && !unclamped) fade = 0;
    benchmark::DoNotOptimize(fade);
    benchmark::ClobberMemory();
  }
}

struct Clock {
  Clock() {
    eeKernelResetForTest();
    timer = std::make_unique<GameTimer>(0);
  }
  std::unique_ptr<GameTimer> timer;
};

void Coins(benchmark::State& state) {
  startKit();
  static Clock clock;
  RpClump* model = clumpOf(24);
  std::vector<std::unique_ptr<BenchObject>> coins;
  for (int i = 0; i < kCoins; ++i) {
    coins.emplace_back(new BenchObject(RpClumpClone(model)));
    coins.back()->setVelRot(ZVec3(0.0f, 8.0f, 0.0f));
    coins.back()->setPosition(ZVec3(static_cast<float>(i % 50) * 100.0f, 0.0f, static_cast<float>(i / 50) * 100.0f));
  }
  for (auto _ : state) {
    for (auto& coin : coins) {
      coin->setbUpdatedFlag(false);
      coin->evolve(*clock.timer);
    }
    benchmark::ClobberMemory();
  }
  for (auto& coin : coins) coin->destroy();
  RpClumpDestroy(model);
}

void CoinsPlain(benchmark::State& state) {
  std::vector<ZMatrix4> rotations(kCoins, ZMatrix4::Identity);
  std::vector<ZVec3> positions(kCoins);
  std::vector<RwMatrix> frames(kCoins);
  for (int i = 0; i < kCoins; ++i)
    positions[static_cast<size_t>(i)] = ZVec3(static_cast<float>(i % 50) * 100.0f, 0.0f, static_cast<float>(i / 50) * 100.0f);
  const float ax = 0.0f, ay = kPi * 8.0f / 180.0f, az = 0.0f;
  for (auto _ : state) {
    for (int i = 0; i < kCoins; ++i) {
      ZMatrix4& m = rotations[static_cast<size_t>(i)];
      ZMatrix4 turn;
      m.rotX(ax);
      turn.buildRotY(ay);
      turn *= m;
      m = turn;
      turn.buildRotZ(az);
      turn *= m;
      m = turn;
      RwMatrix& f = frames[static_cast<size_t>(i)];
      const ZVec3& side = m.getSideVec();
      const ZVec3& up = m.getUpVec();
      const ZVec3& at = m.getForwardVec();
      const ZVec3& p = positions[static_cast<size_t>(i)];
      f.right = {side.x, side.y, side.z};
      f.up = {up.x, up.y, up.z};
      f.at = {at.x, at.y, at.z};
      f.pos = {p.x, p.y, p.z};
    }
    benchmark::ClobberMemory();
  }
}

BENCHMARK(FadeClump)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(FadePlain)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(Coins)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(CoinsPlain)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCH_GOAL("fadeClump / plain array", bench::timeRatio("FadeClump", "FadePlain"), bench::atMost(1.3));
BENCH_GOAL("coins / plain matrices", bench::timeRatio("Coins", "CoinsPlain"), bench::atMost(3));

}  // namespace

BENCH_GOALS_MAIN()
