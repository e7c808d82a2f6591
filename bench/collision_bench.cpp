// The zone octree on a zone of 20,000 polygons (a 100 x 100 floor of quads
// with a standing triangle on every quad, 10,000 x 10,000 units), against
// the same work done without it, in the same run:
//
//   SphereGather   getAllSphereColliders for a sphere of radius 100
//   SphereLoop     every polygon of a std::vector tested against the sphere
//   RayFirstHit    getFirstRayIntersection (rays down and rays across)
//   RayLoop        every polygon of a std::vector, keeping the nearest hit
//   LoadFromMemory the zone file parsed into an octree (CollisionLoader)
//   DecodeVectors  the same words decoded into std::vectors
//                  (for both, making and freeing the result is not timed)
//   *Over*         both of a pair, alternating, each iteration; the counter
//                  "ratio" is the octree's time over the baseline's (goals:
//                  at most 0.1 for the queries, at most 3 for the load;
//                  BENCH_GOAL below, Goals.h)
//
// The heap is the game's while it loads a zone: the game opens the level's
// first zone group (and so loads its collision) while it initialises the
// level, before it switches the static bucket heap on for the in-game loop,
// so every vertex, polygon and node comes from the system heap through the
// tracked new, as here.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "CollisionOctree.h"
#include "CollisionRay.h"
#include "CollisionSphere.h"
#include "CollisionWriter.h"
#include "Goals.h"
#include "IndexedCollisionTriangle.h"
#include "Silenced.h"

namespace {

using Clock = std::chrono::steady_clock;

collwriter::Zone bigZone() {
  collwriter::Zone zone;
  const int n = 100;
  const float cell = 100.0f;
  for (int i = 0; i <= n; ++i) {
    for (int j = 0; j <= n; ++j) zone.vertices.push_back({i * cell, 0.0f, j * cell});
  }
  auto grid = [&](int i, int j) { return i * (n + 1) + j; };
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      zone.polygons.push_back({{grid(i, j), grid(i, j + 1), grid(i + 1, j + 1), grid(i + 1, j)}, 1, 0.5f});
      // A fin standing across the cell's diagonal, 80 high.
      const int top = static_cast<int>(zone.vertices.size());
      zone.vertices.push_back({i * cell + 50.0f, 80.0f, j * cell + 50.0f});
      zone.polygons.push_back({{grid(i, j), top, grid(i + 1, j + 1)}, 2, 0.5f});
    }
  }
  collwriter::buildOctree(zone, {0, 0, 0}, {n * cell, 200.0f, n * cell}, 64, 6);
  return zone;
}

struct Fixture {
  collwriter::Bytes file;
  CollisionOctree octree;
  std::vector<PlanarCollisionPrimitive*> polygons;
  std::vector<ZVec3> points;  // query positions

  Fixture() {
    file = collwriter::binary(bigZone());
    bench::silenced([&] {
      if (!octree.loadFromMemory(file.data(), static_cast<int>(file.size()))) std::abort();
    });
    for (int i = 0; i < octree.getPlanarArray()->size(); ++i) polygons.push_back((*octree.getPlanarArray())[i]);
    if (polygons.size() != 20000) std::abort();
    std::uint32_t state = 12345;
    for (int k = 0; k < 256; ++k) {
      state = state * 1103515245u + 12345u;
      const float x = static_cast<float>((state >> 8) % 10000);
      state = state * 1103515245u + 12345u;
      const float z = static_cast<float>((state >> 8) % 10000);
      points.push_back(ZVec3(x, 40.0f, z));
    }
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// ---- spheres ---------------------------------------------------------------------------------------

size_t gatherWithOctree(Fixture& f, size_t k) {
  CollisionSphere sphere;
  sphere.setPosition(f.points[k % f.points.size()]);
  sphere.setRadius(100.0f);
  ZSList<PlanarCollisionPrimitive*> list;
  f.octree.getAllSphereColliders(list, sphere);
  return static_cast<size_t>(list.getNumItems());
}

size_t gatherWithLoop(Fixture& f, size_t k) {
  CollisionSphere sphere;
  sphere.setPosition(f.points[k % f.points.size()]);
  sphere.setRadius(100.0f);
  std::vector<PlanarCollisionPrimitive*> hits;
  for (PlanarCollisionPrimitive* p : f.polygons) {
    if (sphere.IsIntersecting(*p, false)) hits.push_back(p);
  }
  return hits.size();
}

// ---- rays ------------------------------------------------------------------------------------------

// Ray k: even ones straight down onto the floor or a fin, odd ones across
// the zone at fin height.
void makeRay(Fixture& f, size_t k, CollisionRay& ray) {
  const ZVec3& p = f.points[k % f.points.size()];
  if (k % 2 == 0) {
    ray.setOrigin(ZVec3(p.x, 150.0f, p.z));
    ray.setDirection(ZVec3(0.0f, -1.0f, 0.0f));
  } else {
    ray.setOrigin(ZVec3(p.x, 30.0f, p.z));
    ray.setAndNormalizeDirection(ZVec3(1.0f, 0.0f, 0.37f));
  }
}

float rayWithOctree(Fixture& f, size_t k) {
  CollisionRay ray;
  makeRay(f, k, ray);
  ZVec3 hit;
  float t;
  f.octree.getFirstRayIntersection(hit, t, ray);
  return t;
}

float rayWithLoop(Fixture& f, size_t k) {
  CollisionRay ray;
  makeRay(f, k, ray);
  float best = 9999999.0f;
  for (PlanarCollisionPrimitive* p : f.polygons) {
    ZVec3 hit;
    float t;
    if (p->isIntersectingWithRay(hit, t, ray) && t < best) best = t;
  }
  return best;
}

// ---- loading ---------------------------------------------------------------------------------------

size_t loadOctree(Fixture& f, CollisionOctree& octree) {
  octree.loadFromMemory(f.file.data(), static_cast<int>(f.file.size()));
  return static_cast<size_t>(octree.getPlanarArray()->size());
}

// The same words read into plain vectors: the least a reader of this
// format does.
struct Decoded {
  std::vector<float> vertices;
  std::vector<std::int32_t> polygons;  // per polygon: count, indices, properties, friction bits
  struct Node {
    float min[3], max[3];
    std::vector<std::int32_t> polygons;
    std::vector<std::size_t> children;
  };
  std::vector<Node> nodes;
};

class Words {
 public:
  Words(const collwriter::Bytes& b) : m_data(b.data()), m_size(b.size()) {}
  bool more() const { return m_pos + 4 <= m_size; }
  std::int32_t i32() {
    std::int32_t v;
    std::memcpy(&v, m_data + m_pos, 4);
    m_pos += 4;
    return v;
  }
  float f32() {
    float v;
    std::memcpy(&v, m_data + m_pos, 4);
    m_pos += 4;
    return v;
  }
  std::size_t pos() const { return m_pos; }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_pos = 0;
};

std::size_t decodeNode(Words& w, Decoded& d) {
  w.i32();  // node type
  w.i32();  // its number
  const std::size_t end = w.pos() + 4 + static_cast<std::size_t>(w.i32());
  const std::size_t index = d.nodes.size();
  d.nodes.emplace_back();
  while (w.pos() < end) {
    switch (w.i32()) {
      case 101:
        for (float& v : d.nodes[index].min) v = w.f32();
        break;
      case 102:
        for (float& v : d.nodes[index].max) v = w.f32();
        break;
      case 311:
        w.f32(), w.f32(), w.f32();
        break;
      case 10:
        d.nodes[index].polygons.push_back(w.i32());
        break;
      case 3: {
        const std::size_t child = decodeNode(w, d);
        d.nodes[index].children.push_back(child);
        break;
      }
      default:
        std::abort();
    }
  }
  return index;
}

size_t decodeVectors(Fixture& f, Decoded& d) {
  Words w(f.file);
  while (w.more()) {
    switch (w.i32()) {
      case 1: {
        d.vertices.reserve(static_cast<std::size_t>(w.i32()) * 3);
        const std::size_t end = w.pos() + 4 + static_cast<std::size_t>(w.i32());
        while (w.pos() < end) {
          w.i32();
          d.vertices.push_back(w.f32());
          d.vertices.push_back(w.f32());
          d.vertices.push_back(w.f32());
        }
        break;
      }
      case 9: {
        w.i32();
        const std::size_t end = w.pos() + 4 + static_cast<std::size_t>(w.i32());
        while (w.pos() < end) {
          const int corners = w.i32() == 4 ? 4 : 3;
          d.polygons.push_back(corners);
          for (int k = 0; k < corners + 2; ++k) d.polygons.push_back(w.i32());
        }
        break;
      }
      case 3:
        decodeNode(w, d);
        break;
      default:
        w.i32();  // a count item's value
        break;
    }
  }
  return d.nodes.size();
}

// ---- the benchmarks --------------------------------------------------------------------------------

template <class Work>
void runAlone(benchmark::State& state, Work work) {
  Fixture& f = fixture();
  size_t k = 0;
  for (auto _ : state) benchmark::DoNotOptimize(work(f, k++));
}

void BM_SphereGather(benchmark::State& state) { runAlone(state, gatherWithOctree); }
void BM_SphereLoop(benchmark::State& state) { runAlone(state, gatherWithLoop); }
void BM_RayFirstHit(benchmark::State& state) { runAlone(state, rayWithOctree); }
void BM_RayLoop(benchmark::State& state) { runAlone(state, rayWithLoop); }
BENCHMARK(BM_SphereGather)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SphereLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RayFirstHit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RayLoop)->Unit(benchmark::kMicrosecond);

// Each load fills a fresh octree (or fresh vectors); making and freeing
// them is not timed.
void BM_LoadFromMemory(benchmark::State& state) {
  Fixture& f = fixture();
  bench::silenced([&] {
    for (auto _ : state) {
      state.PauseTiming();
      auto* octree = new CollisionOctree();
      state.ResumeTiming();
      benchmark::DoNotOptimize(loadOctree(f, *octree));
      state.PauseTiming();
      delete octree;
      state.ResumeTiming();
    }
  });
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.file.size()));
}
void BM_DecodeVectors(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    state.PauseTiming();
    auto* d = new Decoded();
    state.ResumeTiming();
    benchmark::DoNotOptimize(decodeVectors(f, *d));
    state.PauseTiming();
    delete d;
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.file.size()));
}
BENCHMARK(BM_LoadFromMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeVectors)->Unit(benchmark::kMillisecond);

// Both of a pair each iteration; ratio = first / second.
template <class First, class Second>
void runPair(benchmark::State& state, First first, Second second, int repeat) {
  Fixture& f = fixture();
  double firstSeconds = 0, secondSeconds = 0;
  size_t k = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int r = 0; r < repeat; ++r) benchmark::DoNotOptimize(first(f, k + r));
    const auto t1 = Clock::now();
    for (int r = 0; r < repeat; ++r) benchmark::DoNotOptimize(second(f, k + r));
    const auto t2 = Clock::now();
    k += static_cast<size_t>(repeat);
    firstSeconds += std::chrono::duration<double>(t1 - t0).count();
    secondSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["ratio"] = firstSeconds / secondSeconds;
}

void BM_SphereGatherOverLoop(benchmark::State& state) { runPair(state, gatherWithOctree, gatherWithLoop, 16); }
void BM_RayFirstHitOverLoop(benchmark::State& state) { runPair(state, rayWithOctree, rayWithLoop, 16); }
void BM_LoadOverDecode(benchmark::State& state) {
  Fixture& f = fixture();
  double loadSeconds = 0, decodeSeconds = 0;
  bench::silenced([&] {
    for (auto _ : state) {
      auto* octree = new CollisionOctree();
      auto* d = new Decoded();
      const auto t0 = Clock::now();
      benchmark::DoNotOptimize(loadOctree(f, *octree));
      const auto t1 = Clock::now();
      benchmark::DoNotOptimize(decodeVectors(f, *d));
      const auto t2 = Clock::now();
      delete octree;
      delete d;
      loadSeconds += std::chrono::duration<double>(t1 - t0).count();
      decodeSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
  });
  state.counters["ratio"] = loadSeconds / decodeSeconds;
}
BENCHMARK(BM_SphereGatherOverLoop)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_RayFirstHitOverLoop)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_LoadOverDecode)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCH_GOAL("sphere gathering / polygon loop", bench::counter("BM_SphereGatherOverLoop"), bench::atMost(0.1));
BENCH_GOAL("first ray hit / polygon loop", bench::counter("BM_RayFirstHitOverLoop"), bench::atMost(0.1));
BENCH_GOAL("zone load / decoding into vectors", bench::counter("BM_LoadOverDecode"), bench::atMost(3));

}  // namespace

BENCH_GOALS_MAIN()
