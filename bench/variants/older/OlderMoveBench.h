// The older builds' move of torvo over a generated floor of 4,096 quads
// (64 x 64 cells of 50 units at height 0, in an octree whose nodes split
// in four on x and z down to leaves of one cell), against the same sphere-polygon tests and
// push-outs over the same candidates in a plain loop, in the same run:
//
//   Move          torvo (a bounding sphere of radius 30, resting 1 into the
//                 floor) put back at its start, then one move with the
//                 displacement (0.3, -0.3, 0) over 1/30 s: the candidate
//                 searches, the passes and the filed contacts
//   PlainLoop     the same tests over a std::vector of the polygons that
//                 move's probe finds (gathered once): the probe's test of
//                 each, then the passes: each resets them, tests the old
//                 build's volume (the oldest build's six body spheres)
//                 against each with the contact recorded, takes the deepest
//                 face contact and pushes by 1.1 times its depth, until
//                 nothing touches (eight passes at most)
//   MoveOverLoop  both, alternating; the counter "ratio" is the move's
//                 time over the loop's (goal: at most 1.5)
#pragma once
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "CollisionOctree.h"
#include "CollisionPrimitive.h"
#include "CollisionSphere.h"
#include "Goals.h"
#include "IndexedCollisionQuad.h"
#include "Level.h"
#include "MovementResolver.h"
#include "SceneEntity.h"
#include "ZBuildVariant.h"
#include "Zone.h"

namespace olderbench {

using Clock = std::chrono::steady_clock;
constexpr int kCells = 64;
constexpr float kCell = 50.0f;
constexpr float kRadius = 30.0f;
constexpr float kStep = 1.0f / 30.0f;
const ZVec3 kStart(1610.0f, kRadius - 1.0f, 1630.0f);
const ZVec3 kDisplacement(0.3f, -0.3f, 0.0f);

inline CollisionOctree* floorOctree() {
  CollisionOctree* octree = new CollisionOctree();
  octree->setVertexCount((kCells + 1) * (kCells + 1));
  for (int i = 0; i <= kCells; ++i)
    for (int j = 0; j <= kCells; ++j) octree->addVertex(new ZVec3(i * kCell, 0.0f, j * kCell));
  octree->allocatePlanarArray(kCells * kCells);
  // A node over cells x cells cells from (i0, j0): four children of half
  // the side each, down to leaves of one cell.
  struct Build {
    CollisionOctree* octree;
    uint32_t (*grid)(int, int);
    CollisionOctNode* node(int i0, int j0, int cells) const {
      CollisionOctNode* n = new CollisionOctNode();
      n->getBoundingBox().setSides(100.0f, -100.0f, i0 * kCell, (i0 + cells) * kCell, j0 * kCell,
                                   (j0 + cells) * kCell);
      if (cells == 1) {
        IndexedCollisionQuad* quad = new IndexedCollisionQuad();
        quad->setVertices(grid(i0, j0), grid(i0, j0 + 1), grid(i0 + 1, j0 + 1), grid(i0 + 1, j0));
        quad->setVertexArray(octree->getVertexArray());
        quad->calculateNormal();
        octree->addPlanarCollisionPrimitive(quad);
        n->addPlanarCollisionPrimitive(quad);
        return n;
      }
      const int half = cells / 2;
      for (int di = 0; di < 2; ++di)
        for (int dj = 0; dj < 2; ++dj) n->addChildOctNode(node(i0 + di * half, j0 + dj * half, half));
      return n;
    }
  };
  const Build build{octree, +[](int i, int j) { return static_cast<uint32_t>(i * (kCells + 1) + j); }};
  CollisionOctNode* root = build.node(0, 0, kCells);
  octree->setOctNode(root);
  return octree;
}

class Torvo : public SceneEntity {
 public:
  Torvo() {
    setName("torvo");
    setPosition(kStart);
    m_pSphere = new CollisionSphere();
    m_pSphere->setRadius(kRadius);
    m_pSphere->setPosition(ZVec3(0.0f, 0.0f, 0.0f));
    setBoundingVolume(m_pSphere, false);
    m_pMovementResolver = new MovementResolver();
    m_pMovementResolver->setSubject(this);
  }
  // One move from the start, the volume linked to torvo as the player's
  // collision evolve links it.
  bool step() {
    setPosition(kStart);
    m_Vel = kDisplacement;
    m_pSphere->setpParentPosition(&m_Position);
    m_pSphere->setpParentRotation(&m_Rotation);
    m_pMovementResolver->move(m_Vel, kStep);
    m_pSphere->setpParentPosition(nullptr);
    m_pSphere->setpParentRotation(nullptr);
    return getbCollisionResult();
  }

 private:
  CollisionSphere* m_pSphere;
};

struct Fixture {
  Level* level = nullptr;
  Zone* zone = nullptr;
  Torvo* torvo = nullptr;
  std::vector<PlanarCollisionPrimitive*> candidates;

  Fixture() {
    level = new Level();
    Level::setInstance(level);
    zone = new Zone();
    level->addZone(zone);
    zone->setCollisionOctree(floorOctree());
    torvo = new Torvo();
    torvo->setZone(zone);
    // The move's own probe: radius 2 x (30 + |travel|) at torvo.
    const float travel = (kDisplacement * 100.0f * kStep).length();
    CollisionSphere probe;
    probe.setRadius(2.0f * (kRadius + travel));
    probe.setPosition(kStart);
    ZSList<PlanarCollisionPrimitive*> found(nullptr);
    zone->getCollisionOctree()->getAllSphereColliders(found, probe);
    ZSListIterator<PlanarCollisionPrimitive*> it(found);
    for (it.first(); !it.isDone(); it.next()) candidates.push_back(it.currentItem());
    // Both stand on the floor in every run.
    if (!torvo->step() || loop() < 2 || collisionsInList != static_cast<int>(candidates.size())) std::abort();
  }

  // The spheres one pass tests, about c.
  static int spheres(const ZVec3& c, CollisionSphere* out) {
    if constexpr (ZBuildVariant::kEarly) {
      static const float k[6][4] = {{0.7f, 0.0f, 0.3f, 0.0f},       {0.7f, 0.0f, -0.3f, 0.0f},
                                    {0.15f, 0.25f, -0.85f, 0.25f},  {0.15f, 0.25f, -0.85f, -0.25f},
                                    {0.15f, -0.25f, -0.85f, 0.25f}, {0.15f, -0.25f, -0.85f, -0.25f}};
      for (int i = 0; i < 6; ++i) {
        out[i].setRadius(k[i][0] * kRadius);
        out[i].setPosition(c + ZVec3(k[i][1] * kRadius, k[i][2] * kRadius, k[i][3] * kRadius));
      }
      return 6;
    } else {
      out[0].setRadius(kRadius);
      out[0].setPosition(c);
      return 1;
    }
  }

  // The move's tests in a plain loop over its candidates: the probe's test
  // of each, then the passes; the number of passes run.
  int loop() {
    ZVec3 travel = kDisplacement * 100.0f * kStep;
    CollisionSphere probe;
    probe.setRadius(2.0f * (kRadius + travel.length()));
    probe.setPosition(kStart);
    int found = 0;
    for (PlanarCollisionPrimitive* p : candidates) found += probe.IsIntersecting(*p, false) ? 1 : 0;
    benchmark::DoNotOptimize(found);
    CollisionSphere body[6];
    int pass = 0;
    for (; pass < MovementResolver::kMaxPasses; ++pass) {
      for (PlanarCollisionPrimitive* p : candidates) p->setCollisionPriority(CollisionPrimitive::kUntestedPriority);
      const int n = spheres(kStart + travel, body);
      bool any = false;
      float deepest = -1.0f;
      ZVec3 normal(0.0f, 0.0f, 0.0f);
      for (int s = 0; s < n; ++s) {
        body[s].setTravel(travel);
        for (PlanarCollisionPrimitive* p : candidates) {
          if (!body[s].IsIntersecting(*p, true)) continue;
          any = true;
          if (body[s].getCollisionPriority() == 0 && body[s].getCollisionValue() > deepest) {
            deepest = body[s].getCollisionValue();
            normal = body[s].getCollisionNormal();
          }
        }
      }
      if (!any) break;
      if (deepest >= 0.0f) travel += normal * (deepest * 1.1f);
    }
    benchmark::DoNotOptimize(travel);
    return pass + 1;
  }
};

inline Fixture& fixture() {
  static Fixture f;
  return f;
}

inline void BM_Move(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) benchmark::DoNotOptimize(f.torvo->step());
  state.counters["candidates"] = static_cast<double>(f.candidates.size());
}
inline void BM_PlainLoop(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) benchmark::DoNotOptimize(f.loop());
}
inline void BM_MoveOverLoop(benchmark::State& state) {
  Fixture& f = fixture();
  double moveSeconds = 0, loopSeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(f.torvo->step());
    const auto t1 = Clock::now();
    benchmark::DoNotOptimize(f.loop());
    const auto t2 = Clock::now();
    moveSeconds += std::chrono::duration<double>(t1 - t0).count();
    loopSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["ratio"] = moveSeconds / loopSeconds;
}

}  // namespace olderbench
