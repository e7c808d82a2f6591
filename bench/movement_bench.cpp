// The movement resolver's collision pass: 50 physical crates (spheres of
// radius 40) resting on a generated floor of 4,096 quads (64 x 64 cells of
// 50 units, in an octree), each pressed into the floor by a velocity of
// (0, -0.3, 0) per step of 1/30 s, against the same crates' sweep spheres
// tested against every polygon of the zone in a plain loop, in the same run:
//
//   CollisionPass  the frame's reset of the crates, then one move each
//   SweepLoop      per crate, the move's sweep sphere (radius twice the
//                  crate's size plus the step) against every polygon of a
//                  std::vector
//   PassOverLoop   both, alternating, each iteration; the counter "ratio"
//                  is the pass's time over the loop's (goal: at most 0.25,
//                  BENCH_GOAL below; Goals.h)
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "CollisionSphere.h"
#include "FloorFixture.h"
#include "Goals.h"
#include "MovementResolver.h"
#include "SceneEntity.h"

namespace {

using Clock = std::chrono::steady_clock;
using bench::kCell;
using bench::kCells;
constexpr int kCrates = 50;
constexpr float kRadius = 40.0f;
constexpr float kStep = 1.0f / 30.0f;

collwriter::Zone floorZone() {
  collwriter::Zone zone;
  bench::addFloor(zone);
  collwriter::buildOctree(zone, {0, -100, 0}, {kCells * kCell, 100.0f, kCells * kCell}, 32, 6);
  return zone;
}

// A physical crate as the game's objects step it.
class Crate : public SceneEntity {
 public:
  Crate(const ZVec3& at) {
    setName("crate");
    setPosition(at);
    setProperties((getProperties() & ~PROPERTY_STATIC) | PROPERTY_PHYSICAL);
    m_pSphere = new CollisionSphere();
    m_pSphere->setRadius(kRadius);
    m_pSphere->setPosition(ZVec3(0.0f, 0.0f, 0.0f));
    setBoundingVolume(m_pSphere, false);
    m_pMovementResolver = new MovementResolver();
    m_pMovementResolver->setSubject(this);
  }
  void step() {
    m_Vel = ZVec3(0.0f, -0.3f, 0.0f);
    m_pSphere->setpParentPosition(&m_Position);
    m_pSphere->setpParentRotation(&m_Rotation);
    m_pSphere->setpParentScale(&m_Scale);
    m_pMovementResolver->move(m_Vel, kStep, false);
    m_pSphere->setpParentPosition(nullptr);
    m_pSphere->setpParentRotation(nullptr);
    m_pSphere->setpParentScale(nullptr);
  }
  void reset() {
    setbCollisionEvolvedFlag(false);
    m_pMovementResolver->ClearColliders();
  }
  CollisionSphere& sphere() { return *m_pSphere; }

 private:
  CollisionSphere* m_pSphere;
};

struct Fixture {
  Zone* zone = nullptr;
  std::vector<Crate*> crates;
  std::vector<PlanarCollisionPrimitive*> polygons;

  Fixture() {
    zone = bench::loadFloorZone(floorZone, polygons);
    if (polygons.size() != kCells * kCells) std::abort();
    // Ten rows of five, well apart, resting 1 unit into the floor.
    for (int k = 0; k < kCrates; ++k) {
      Crate* crate = new Crate(ZVec3(150.0f + (k % 10) * 300.0f, kRadius - 1.0f, 150.0f + (k / 10) * 600.0f));
      crate->setZone(zone);
      crates.push_back(crate);
    }
    // Settle them; resting, every crate touches the floor in every pass.
    for (int i = 0; i < 30; ++i) pass();
    if (pass() < static_cast<size_t>(kCrates)) std::abort();
    for (Crate* crate : crates)
      if (!crate->getbCollisionResult()) std::abort();
  }

  size_t pass() {
    for (Crate* crate : crates) crate->reset();
    size_t contacts = 0;
    for (Crate* crate : crates) {
      crate->step();
      contacts += static_cast<size_t>(crate->getMovementResolver()->getNumPlanarColliders());
    }
    return contacts;
  }

  size_t loop() {
    size_t hits = 0;
    CollisionSphere sweep;
    const float travel = 0.3f * 100.0f * kStep;
    sweep.setRadius(2.0f * (kRadius + travel));
    for (Crate* crate : crates) {
      sweep.setPosition(crate->getPosition());
      for (PlanarCollisionPrimitive* p : polygons) hits += sweep.IsIntersecting(*p, false) ? 1 : 0;
    }
    return hits;
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_CollisionPass(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) benchmark::DoNotOptimize(f.pass());
}
void BM_SweepLoop(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) benchmark::DoNotOptimize(f.loop());
}
void BM_PassOverLoop(benchmark::State& state) {
  Fixture& f = fixture();
  double passSeconds = 0, loopSeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(f.pass());
    const auto t1 = Clock::now();
    benchmark::DoNotOptimize(f.loop());
    const auto t2 = Clock::now();
    passSeconds += std::chrono::duration<double>(t1 - t0).count();
    loopSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["ratio"] = passSeconds / loopSeconds;
}
BENCHMARK(BM_CollisionPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SweepLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PassOverLoop)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCH_GOAL("collision pass / sweep loop", bench::counter("BM_PassOverLoop"), bench::atMost(0.25));

}  // namespace

BENCH_GOALS_MAIN()
