// The particle plug-in's simulation step: RpParticlesAtomicUpdate over two
// atomics of 2,000 particles each, all alive, against the same arithmetic
// (age, the flight-time test, force, damping, the move) over plain arrays
// in a loop. Goal: the plug-in's step costs at most 1.5 times the plain
// loop's.
#include <vector>

#include "Goals.h"
#include "rwkit.h"
#include "rwparticles.h"

namespace {

constexpr int kPerAtomic = 2000;
constexpr float kStep = 1.0f / 60.0f;
constexpr float kFlight = 1.0e6f;  // nobody dies or is born while measured

bool startKit() {
  RwEngineInit(nullptr, 0, 0);
  RpWorldPluginAttach();
  RwEngineOpen(nullptr);
  return RwEngineStart() != 0;
}

RpAtomic* fullAtomic() {
  RpMaterial* material = RpMaterialCreate();
  RpAtomic* a = RpParticlesAtomicCreate(kPerAtomic, material);
  RpMaterialDestroy(material);
  RpParticlesAtomicSetEmitterAngle(a, 20.0f);
  RpParticlesAtomicSetEmitterSize(a, 50.0f, 50.0f);
  RpParticlesAtomicSetSpeed(a, 100.0f, 200.0f, 0.1f);
  RpParticlesAtomicSetFlightTime(a, kFlight);
  const RwV3d force{0.0f, -98.0f, 0.0f};
  RpParticlesAtomicSetForce(a, &force);
  RpParticlesAtomicUpdate(a, kFlight);  // the pool emitted whole at once
  return a;
}

void BM_RpParticlesAtomicUpdate(benchmark::State& state) {
  static const bool started = startKit();
  if (!started) {
    state.SkipWithError("the kit did not start");
    return;
  }
  RpAtomic* atomics[2] = {fullAtomic(), fullAtomic()};
  if (RpParticlesAtomicGetNumLive(atomics[0]) + RpParticlesAtomicGetNumLive(atomics[1]) != 2 * kPerAtomic) {
    state.SkipWithError("the pools are not full");
    return;
  }
  for (auto _ : state) {
    RpParticlesAtomicUpdate(atomics[0], kStep);
    RpParticlesAtomicUpdate(atomics[1], kStep);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 2 * kPerAtomic);
  for (RpAtomic* a : atomics) {
    RwFrame* frame = RpAtomicGetFrame(a);
    RpAtomicDestroy(a);
    RwFrameDestroy(frame);
  }
}
BENCHMARK(BM_RpParticlesAtomicUpdate);

// The same step over plain arrays of 4,000 particles.
void BM_PlainArraysStep(benchmark::State& state) {
  const int n = 2 * kPerAtomic;
  std::vector<float> px(n, 0.0f), py(n, 0.0f), pz(n, 0.0f), vx(n, 10.0f), vy(n, 150.0f), vz(n, -10.0f), age(n, 0.0f);
  std::vector<unsigned char> alive(n, 1);
  const float damping = 0.1f, forceY = -98.0f;
  for (auto _ : state) {
    const float keep = 1.0f - damping * kStep > 0.0f ? 1.0f - damping * kStep : 0.0f;
    const float fx = 0.0f * kStep, fy = forceY * kStep, fz = 0.0f * kStep;
    for (int i = 0; i < n; ++i) {
      if (!alive[i]) continue;
      const float a = age[i] + kStep;
      if (a >= kFlight) {
        alive[i] = 0;
        continue;
      }
      age[i] = a;
      const float x = (vx[i] + fx) * keep, y = (vy[i] + fy) * keep, z = (vz[i] + fz) * keep;
      vx[i] = x;
      vy[i] = y;
      vz[i] = z;
      px[i] += x * kStep;
      py[i] += y * kStep;
      pz[i] += z * kStep;
    }
    benchmark::DoNotOptimize(py.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PlainArraysStep);
BENCH_GOAL("RpParticlesAtomicUpdate of 4,000 / plain arrays",
           bench::timeRatio("BM_RpParticlesAtomicUpdate", "BM_PlainArraysStep"), bench::atMost(1.5));

}  // namespace

BENCH_GOALS_MAIN()
