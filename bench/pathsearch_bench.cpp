// The path control's search (PathControl::findPath) in a generated zone of
// 4,096 quads (a 62 x 62 floor of 50-unit quads, 49 pillars of four faces,
// four walls of 14 quads each, all walls 200 high), against the same level
// queries sent straight to the octree in a plain loop, in the same run:
//
//   FindPath   eight searches, each from 150 before a pillar to 150 behind
//              it (the direct way blocked, so the ray fan runs), the ray
//              length 1.5 d / depth as a chase sets it, no entity; each
//              makes its path, smooths it and drops it to the floor
//   Queries    every segment, ray and marker-sphere test those eight
//              searches made, recorded once and replayed in a loop
//   *Over*     both, alternating, each iteration; the counter "ratio" is
//              FindPath's time over Queries' (goal: at most 1.5,
//              BENCH_GOAL below; Goals.h)
//
// The recording wraps the three collision calls at link time
// (-Wl,--wrap, see bench/CMakeLists.txt); the wrapper is used by both
// sides' calls into the collision library, the replay calls the real
// functions directly.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "CollisionOctree.h"
#include "CollisionRay.h"
#include "CollisionSphere.h"
#include "CollisionWriter.h"
#include "Goals.h"
#include "PathControl.h"
#include "Silenced.h"

// ---- the recording wrappers ------------------------------------------------------------------------

namespace {

struct Recording {
  bool on = false;
  std::vector<std::pair<ZVec3, ZVec3>> segments;  // start, end
  std::vector<std::pair<ZVec3, ZVec3>> rays;  // origin, direction
  struct Pair {
    ZVec3 a, b;
    float ra, rb;
  };
  std::vector<Pair> spheres;
};

Recording& recording() {
  static Recording r;
  return r;
}

}  // namespace

extern "C" {
PlanarCollisionPrimitive* __real__ZN15CollisionOctree31getFirstLineSegmentIntersectionER5ZVec3RfRK13LineSegment3D(
    CollisionOctree* self, ZVec3& result, float& t, const LineSegment3D& segment);
PlanarCollisionPrimitive* __real__ZN15CollisionOctree23getFirstRayIntersectionER5ZVec3RfRK12CollisionRay(
    CollisionOctree* self, ZVec3& result, float& t, const CollisionRay& ray);
bool __real__ZN15CollisionSphere14IsIntersectingERS_b(CollisionSphere* self, CollisionSphere& other, bool fill);

PlanarCollisionPrimitive* __wrap__ZN15CollisionOctree31getFirstLineSegmentIntersectionER5ZVec3RfRK13LineSegment3D(
    CollisionOctree* self, ZVec3& result, float& t, const LineSegment3D& segment) {
  if (recording().on) recording().segments.push_back({segment.getStart(), segment.getEnd()});
  return __real__ZN15CollisionOctree31getFirstLineSegmentIntersectionER5ZVec3RfRK13LineSegment3D(self, result, t,
                                                                                                 segment);
}
PlanarCollisionPrimitive* __wrap__ZN15CollisionOctree23getFirstRayIntersectionER5ZVec3RfRK12CollisionRay(
    CollisionOctree* self, ZVec3& result, float& t, const CollisionRay& ray) {
  if (recording().on) recording().rays.push_back({ray.getOrigin(), ray.getDirection()});
  return __real__ZN15CollisionOctree23getFirstRayIntersectionER5ZVec3RfRK12CollisionRay(self, result, t, ray);
}
bool __wrap__ZN15CollisionSphere14IsIntersectingERS_b(CollisionSphere* self, CollisionSphere& other, bool fill) {
  if (recording().on)
    recording().spheres.push_back({self->getPosition(), other.getPosition(), self->getRadius(), other.getRadius()});
  return __real__ZN15CollisionSphere14IsIntersectingERS_b(self, other, fill);
}
}

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCells = 62;
constexpr float kCell = 50.0f;
constexpr float kSide = kCells * kCell;  // 3100
constexpr float kHigh = 200.0f;

collwriter::Zone pillarZone() {
  collwriter::Zone zone;
  for (int i = 0; i <= kCells; ++i) {
    for (int j = 0; j <= kCells; ++j) zone.vertices.push_back({i * kCell, 0.0f, j * kCell});
  }
  auto grid = [](int i, int j) { return i * (kCells + 1) + j; };
  for (int i = 0; i < kCells; ++i) {
    for (int j = 0; j < kCells; ++j)
      zone.polygons.push_back({{grid(i, j), grid(i, j + 1), grid(i + 1, j + 1), grid(i + 1, j)}, 1, 0.5f});
  }
  auto quad = [&zone](collwriter::Vec3 a, collwriter::Vec3 b, collwriter::Vec3 c, collwriter::Vec3 d) {
    const int v = static_cast<int>(zone.vertices.size());
    for (const collwriter::Vec3& p : {a, b, c, d}) zone.vertices.push_back(p);
    zone.polygons.push_back({{v, v + 1, v + 2, v + 3}, 2, 0.3f});
  };
  // Pillars 60 square, centres 350 + 400 k on both axes.
  for (int i = 0; i < 7; ++i) {
    for (int j = 0; j < 7; ++j) {
      const float x0 = 320.0f + 400.0f * i, x1 = x0 + 60.0f, z0 = 320.0f + 400.0f * j, z1 = z0 + 60.0f;
      quad({x0, 0, z0}, {x0, kHigh, z0}, {x0, kHigh, z1}, {x0, 0, z1});  // west face
      quad({x1, 0, z1}, {x1, kHigh, z1}, {x1, kHigh, z0}, {x1, 0, z0});  // east face
      quad({x1, 0, z0}, {x1, kHigh, z0}, {x0, kHigh, z0}, {x0, 0, z0});  // south face
      quad({x0, 0, z1}, {x0, kHigh, z1}, {x1, kHigh, z1}, {x1, 0, z1});  // north face
    }
  }
  // The four walls, each in 14 quads.
  const float step = kSide / 14.0f;
  for (int k = 0; k < 14; ++k) {
    const float a = k * step, b = a + step;
    quad({0, 0, a}, {0, 0, b}, {0, kHigh, b}, {0, kHigh, a});
    quad({kSide, 0, b}, {kSide, 0, a}, {kSide, kHigh, a}, {kSide, kHigh, b});
    quad({b, 0, 0}, {a, 0, 0}, {a, kHigh, 0}, {b, kHigh, 0});
    quad({a, 0, kSide}, {b, 0, kSide}, {b, kHigh, kSide}, {a, kHigh, kSide});
  }
  collwriter::buildOctree(zone, {0, 0, 0}, {kSide, kHigh, kSide}, 16, 6);
  return zone;
}

struct Fixture {
  collwriter::Bytes file;
  CollisionOctree octree;
  std::vector<std::pair<ZVec3, ZVec3>> searches;
  // The replay's inputs, made before any timing.
  std::vector<std::unique_ptr<LineSegment3D>> segments;
  std::vector<std::unique_ptr<CollisionRay>> rays;
  std::vector<std::unique_ptr<CollisionSphere>> spheres;  // two per test
  int quads = 0;
  int found = 0;

  Fixture() {
    collwriter::Zone zone = pillarZone();
    for (const collwriter::Polygon& p : zone.polygons) quads += p.vertices.size() == 4 ? 1 : 0;
    if (quads != 4096) std::abort();
    file = collwriter::binary(zone);
    bench::silenced([&] {
      if (!octree.loadFromMemory(file.data(), static_cast<int>(file.size()))) std::abort();
    });
    // Across pillars in the middle rows, alternately along x and along z,
    // 10 above the floor.
    const int cells[8][2] = {{1, 1}, {2, 3}, {3, 3}, {4, 2}, {3, 5}, {5, 4}, {1, 4}, {4, 5}};
    for (int k = 0; k < 8; ++k) {
      const float cx = 350.0f + 400.0f * cells[k][0], cz = 350.0f + 400.0f * cells[k][1];
      if (k % 2 == 0)
        searches.push_back({ZVec3(cx - 150.0f, 10.0f, cz), ZVec3(cx + 150.0f, 10.0f, cz)});
      else
        searches.push_back({ZVec3(cx, 10.0f, cz + 150.0f), ZVec3(cx, 10.0f, cz - 150.0f)});
    }
    Recording& r = recording();
    r.on = true;
    bench::silenced([&] { found = runSearches(); });
    r.on = false;
    if (found != 8) {
      std::fprintf(stderr, "pathsearch_bench: %d of 8 searches found a path\n", found);
      std::abort();
    }
    for (const auto& segment : r.segments) segments.push_back(std::make_unique<LineSegment3D>(segment.first, segment.second));
    for (const auto& ray : r.rays) {
      rays.push_back(std::make_unique<CollisionRay>());
      rays.back()->setOrigin(ray.first);
      rays.back()->setDirection(ray.second);
    }
    for (const Recording::Pair& p : r.spheres) {
      for (int side = 0; side < 2; ++side) {
        spheres.push_back(std::make_unique<CollisionSphere>());
        spheres.back()->setPosition(side == 0 ? p.a : p.b);
        spheres.back()->setRadius(side == 0 ? p.ra : p.rb);
      }
    }
  }

  // The eight searches; the number that found a path.
  int runSearches() {
    int ok = 0;
    for (const auto& s : searches) {
      PathControl control;
      const float d = (s.second - s.first).length();
      control.setSearchRayLength(static_cast<float>(1.5 * d / control.getMaxSearchTreeDepth()));
      ok += control.findPath(s.first, s.second, 50.0f, &octree, nullptr) ? 1 : 0;
    }
    return ok;
  }

  // The recorded tests; the number of hits (kept live).
  int runQueries() {
    int hits = 0;
    ZVec3 at;
    float t = 0.0f;
    for (const auto& s : segments)
      hits += __real__ZN15CollisionOctree31getFirstLineSegmentIntersectionER5ZVec3RfRK13LineSegment3D(&octree, at, t,
                                                                                                     *s) != nullptr;
    for (const auto& ray : rays)
      hits += __real__ZN15CollisionOctree23getFirstRayIntersectionER5ZVec3RfRK12CollisionRay(&octree, at, t, *ray) !=
              nullptr;
    for (size_t k = 0; k + 1 < spheres.size(); k += 2)
      hits += __real__ZN15CollisionSphere14IsIntersectingERS_b(spheres[k].get(), *spheres[k + 1], false);
    return hits;
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void counters(benchmark::State& state) {
  const Recording& r = recording();
  state.counters["segments"] = static_cast<double>(r.segments.size());
  state.counters["rays"] = static_cast<double>(r.rays.size());
  state.counters["spheres"] = static_cast<double>(r.spheres.size());
}

void BM_FindPath(benchmark::State& state) {
  Fixture& f = fixture();
  bench::silenced([&] {
    for (auto _ : state) benchmark::DoNotOptimize(f.runSearches());
  });
  counters(state);
}

void BM_Queries(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) benchmark::DoNotOptimize(f.runQueries());
  counters(state);
}

void BM_FindPathOverQueries(benchmark::State& state) {
  Fixture& f = fixture();
  double searchSeconds = 0, querySeconds = 0;
  bench::silenced([&] {
    for (auto _ : state) {
      const auto t0 = Clock::now();
      benchmark::DoNotOptimize(f.runSearches());
      const auto t1 = Clock::now();
      benchmark::DoNotOptimize(f.runQueries());
      const auto t2 = Clock::now();
      searchSeconds += std::chrono::duration<double>(t1 - t0).count();
      querySeconds += std::chrono::duration<double>(t2 - t1).count();
    }
  });
  state.counters["ratio"] = querySeconds > 0 ? searchSeconds / querySeconds : 0.0;
  counters(state);
}

BENCHMARK(BM_FindPath);
BENCHMARK(BM_Queries);
BENCHMARK(BM_FindPathOverQueries);
BENCH_GOAL("path search / its queries in a loop", bench::counter("BM_FindPathOverQueries"), bench::atMost(1.5));

}  // namespace

BENCH_GOALS_MAIN()
