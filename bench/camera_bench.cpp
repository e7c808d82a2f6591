// The follow camera's per-frame step in a generated zone: a floor of 4,096
// quads (64 x 64 cells of 50 units) with a pillar 100 square and 400 high,
// in an octree; the subject stands near the pillar (its origin at hip
// height, 90 above the floor) and the camera follows it at its distance
// band, clear of the pillar. Against it, in the same run, the camera's eight
// line-of-sight probe segments tested against every polygon of the zone in
// a plain loop:
//
//   CameraUpdate   one StandardCamera::update (stick, distance keeping,
//                  aim, the eight probes, the swept collision, the band)
//   ProbeLoop      the eight probe segments against every polygon of a
//                  std::vector
//   UpdateOverLoop both, alternating, each iteration; the counter "ratio"
//                  is the update's time over the loop's (goal: at most 0.3,
//                  BENCH_GOAL below; Goals.h)
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "CollisionRay.h"
#include "FloorFixture.h"
#include "Goals.h"
#include "SorbelCameraManager.h"
#include "StandardCamera.h"

namespace {

using Clock = std::chrono::steady_clock;
using bench::kCell;
using bench::kCells;
using bench::silenced;

collwriter::Zone pillarZone() {
  collwriter::Zone zone;
  bench::addFloor(zone);
  // The pillar from (1550, 1550) to (1650, 1650), its faces out.
  auto quad = [&zone](collwriter::Vec3 a, collwriter::Vec3 b, collwriter::Vec3 c, collwriter::Vec3 d) {
    const int base = static_cast<int>(zone.vertices.size());
    for (const collwriter::Vec3& v : {a, b, c, d}) zone.vertices.push_back(v);
    zone.polygons.push_back({{base, base + 1, base + 2, base + 3}, 2, 0.3f});
  };
  const float x0 = 1550.0f, x1 = 1650.0f, z0 = 1550.0f, z1 = 1650.0f, h = 400.0f;
  quad({x0, 0, z0}, {x0, 0, z1}, {x0, h, z1}, {x0, h, z0});  // west, -x
  quad({x1, 0, z0}, {x1, h, z0}, {x1, h, z1}, {x1, 0, z1});  // east, +x
  quad({x0, 0, z0}, {x0, h, z0}, {x1, h, z0}, {x1, 0, z0});  // south, -z
  quad({x1, 0, z1}, {x1, h, z1}, {x0, h, z1}, {x0, 0, z1});  // north, +z
  collwriter::buildOctree(zone, {0, -100, 0}, {kCells * kCell, 500.0f, kCells * kCell}, 32, 6);
  return zone;
}

struct Fixture {
  Zone* zone = nullptr;
  SceneEntity* subject = nullptr;
  StandardCamera* camera = nullptr;
  std::vector<PlanarCollisionPrimitive*> polygons;

  Fixture() {
    zone = bench::loadFloorZone(pillarZone, polygons);
    if (polygons.size() != kCells * kCells + 4) std::abort();

    // The subject west of the pillar, the camera south of it.
    subject = new SceneEntity();
    subject->setName("torvo");
    subject->setPosition(ZVec3(1400.0f, 90.0f, 1600.0f));
    subject->setZone(zone);
    silenced([&] {
      camera = new StandardCamera();
      camera->setGlobal(true);
      camera->setZone(zone);
      ZVec3 start(1400.0f, 230.0f, 1100.0f);
      camera->setPosition(start);
      camera->initialize();
      camera->setSubject(subject);
    });
    // Settled at its band, clear of the pillar.
    for (int i = 0; i < 60; ++i) camera->update();
    for (int i = 0; i < 8; ++i)
      if (!camera->ifSegmentVisible(i)) std::abort();
  }

  void update() { camera->update(); }

  size_t loop() {
    size_t hits = 0;
    const ZVec3 eye = camera->getPosition();
    const ZVec3 forward = camera->getForward();
    for (int i = 0; i < 8; ++i) {
      ZMatrix4 turned = camera->getCameraMatrix();
      turned.rotZ(static_cast<float>(i) * 141.37167f / 180.0f);
      const ZVec3 offset = turned.getUpVec() * view_coll_bound;
      const LineSegment3D probe(eye + forward * 20.0f + offset, subject->getPosition() + offset);
      ZVec3 hit;
      float t = 0.0f;
      for (PlanarCollisionPrimitive* p : polygons) hits += p->isIntersectingWithLineSegment(hit, t, probe) ? 1 : 0;
    }
    return hits;
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_CameraUpdate(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) f.update();
}
void BM_ProbeLoop(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) benchmark::DoNotOptimize(f.loop());
}
void BM_UpdateOverLoop(benchmark::State& state) {
  Fixture& f = fixture();
  double updateSeconds = 0, loopSeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    f.update();
    const auto t1 = Clock::now();
    benchmark::DoNotOptimize(f.loop());
    const auto t2 = Clock::now();
    updateSeconds += std::chrono::duration<double>(t1 - t0).count();
    loopSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["ratio"] = updateSeconds / loopSeconds;
}
BENCHMARK(BM_CameraUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProbeLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateOverLoop)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCH_GOAL("camera update / probe loop", bench::counter("BM_UpdateOverLoop"), bench::atMost(0.3));

}  // namespace

BENCH_GOALS_MAIN()
