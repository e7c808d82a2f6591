// One frame's share of the level against the same work over a vector.
//
//   Level     2,000 entities in 8 top-level zones of 250, a scripted camera,
//             level 3's default culls; one frame: Level::resetUpdated,
//             evolveCollision, evolve, tempRender, with 40 translucent
//             entities drawn through the depth-sorted alpha pass
//   Vector    the same entities in a std::vector: the same flag resets,
//             the same virtual calls (evolveCollision, evolve, render),
//             the same squared-distance and view-cone tests, and the 40
//             translucent entries sorted by depth in a std::vector and drawn
//
// The goal is the Level at most 1.5 times the Vector (BENCH_GOAL below;
// Goals.h).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "EntityList.h"
#include "GameTimer.h"
#include "Goals.h"
#include "Level.h"
#include "MovementResolver.h"
#include "SceneEntity.h"
#include "SorbelCamera.h"
#include "SorbelCameraManager.h"
#include "ZMath.h"
#include "Zone.h"

namespace {

constexpr int kZones = 8;
constexpr int kPerZone = 250;
constexpr int kTranslucent = 40;
constexpr int kLevelNumber = 3;

// An entity with a little work in each pass, so that the passes are not
// empty calls.
class BenchEntity : public SceneEntity {
 public:
  BenchEntity() { setProperties(getProperties() & ~PROPERTY_STATIC); }
  bool evolveCollision(const GameTimer&) override {
    ++m_collisions;
    return true;
  }
  bool evolve(const GameTimer& timer) override {
    if (!SceneEntity::evolve(timer)) return false;
    m_Position += m_Vel;
    return true;
  }
  bool render() override {
    if (m_bTranslucent && !getbAlphaRender()) {
      if (m_pLevel) m_pLevel->addEntityToAlphaList(this);
      return true;
    }
    ++m_draws;
    return true;
  }
  void setTranslucent(Level* level) {
    m_bTranslucent = true;
    m_pLevel = level;
    setHasAlpha(true);
  }
  long m_collisions = 0;
  long m_draws = 0;

 private:
  bool m_bTranslucent = false;
  Level* m_pLevel = nullptr;
};

class BenchCamera : public SorbelCamera {
 public:
  BenchCamera() {
    ZVec3 at(0.0f, 200.0f, -9000.0f);
    setPosition(at);
    m_CameraMatrix = ZMatrix4::Identity;  // looking along +z
  }
};

// Positions on a 20,000 x 20,000 square, the same for both sides.
ZVec3 place(int i) {
  const int column = i % 50;
  const int row = i / 50;
  return ZVec3(-10000.0f + 400.0f * column, 0.0f, -10000.0f + 500.0f * row);
}

struct Scene {
  Scene() : timer(0) {
    EntityList::m_LevelNumber = kLevelNumber;
    SorbelCameraManager::instance()->setDefaultCamera(&camera);
    level = new Level();
    Level::setInstance(level);
    int n = 0;
    for (int z = 0; z < kZones; ++z) {
      Zone* zone = new Zone();
      zone->setGroupParentZone(zone);
      level->addZone(zone);
      for (int i = 0; i < kPerZone; ++i, ++n) {
        BenchEntity* e = new BenchEntity();
        e->setPosition(place(n));
        e->setVel(ZVec3(0.0f, 0.0f, 0.0f));
        if (n % (kZones * kPerZone / kTranslucent) == 0) {
          // Translucent entities stand in view, 1,000 to 1,400 ahead.
          const int k = n / (kZones * kPerZone / kTranslucent);
          e->setPosition(ZVec3(-975.0f + 50.0f * k, 0.0f, -8000.0f + 10.0f * k));
          e->setTranslucent(level);
        }
        e->setZone(zone);
        entities.push_back(e);
        probes.push_back(e);
      }
      zone->open();
    }
  }
  ~Scene() {
    Level::killInstance();
    SorbelCameraManager::instance()->setDefaultCamera(nullptr);
    SorbelCameraManager::instance()->setCurrentCamera(nullptr);
  }
  GameTimer timer;
  BenchCamera camera;
  Level* level;
  // The vector side sees the entities only as SceneEntity, as the lists
  // do, so that its calls stay virtual.
  std::vector<SceneEntity*> entities;
  std::vector<BenchEntity*> probes;
};

Scene& scene() {
  static Scene* s = nullptr;
  if (!s) {
    std::fflush(stdout);
    s = new Scene();
  }
  return *s;
}

long totalDraws(const Scene& s) {
  long draws = 0;
  for (BenchEntity* e : s.probes) draws += e->m_draws;
  return draws;
}

void BM_LevelFrame(benchmark::State& state) {
  Scene& s = scene();
  const long before = totalDraws(s);
  for (auto _ : state) {
    s.level->resetUpdated(s.timer);
    s.level->evolveCollision(s.timer);
    s.level->evolve(s.timer);
    s.level->tempRender();
  }
  state.counters["draws/frame"] = static_cast<double>(totalDraws(s) - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LevelFrame);

struct AlphaEntry {
  float depth;
  SceneEntity* entity;
};

void BM_VectorFrame(benchmark::State& state) {
  Scene& s = scene();
  SorbelCamera* camera = SorbelCameraManager::instance()->getpCurrentCamera();
  const process_management_settings& row = process_settings[kLevelNumber];
  std::vector<AlphaEntry> alpha;
  alpha.reserve(kTranslucent);
  const long before = totalDraws(s);
  for (auto _ : state) {
    for (SceneEntity* e : s.entities) {
      e->setbUpdatedFlag(false);
      e->setbCollisionEvolvedFlag(false);
      if (MovementResolver* resolver = e->getMovementResolver()) resolver->ClearColliders();
    }
    for (SceneEntity* e : s.entities)
      if (!e->isSleeping()) e->evolveCollision(s.timer);
    const ZVec3 cameraPosition = camera->getPosition();
    for (SceneEntity* e : s.entities) {
      if (e->isSleeping() || e->isStatic() || !e->isActive()) continue;
      const bool always = e->isGlobalEntity() || e->getType() == SceneEntity::ENTITY_RAILCAM ||
                          e->getType() == SceneEntity::ENTITY_PARTICLESYSTEM;
      bool evolveIt = true;
      if (!always) {
        const float d2 = (e->getPosition() - cameraPosition).lengthSquared();
        evolveIt = e->hasEvolveCullDistance() ? d2 < e->getEvolveCullDistance() : d2 < row.evolvecull;
      }
      if (evolveIt) e->evolve(s.timer);
    }
    const ZVec3 forward = camera->getForward();
    const ZVec3 eye = cameraPosition - forward * 150.0f;
    alpha.clear();
    for (SceneEntity* e : s.entities) {
      if (!e->isActive() || !e->isRenderable()) continue;
      bool draw = false;  // no atmospheric systems here, but the kind is tested
      if (e->getType() == SceneEntity::ENTITY_PARTICLESYSTEM) draw = true;
      ZVec3 toEye = eye - e->getPosition();
      toEye.normalize();
      const float c = forward.dot(toEye);
      if ((c < 0.0f && zacos(c) > 2.0f) || !e->isBehindCulled()) {
        const float d2 = (e->getPosition() - cameraPosition).lengthSquared();
        if (e->hasRenderCullDistance())
          draw = d2 < e->getRenderCullDistance();
        else if (d2 < row.rendercull)
          draw = true;
      }
      if (!draw) continue;
      if (e->hasAlpha())
        alpha.push_back(AlphaEntry{(e->getPosition() - cameraPosition).dot(forward), e});
      else
        e->render();
    }
    std::stable_sort(alpha.begin(), alpha.end(),
                     [](const AlphaEntry& a, const AlphaEntry& b) { return a.depth > b.depth; });
    for (AlphaEntry& entry : alpha) {
      entry.entity->setAlphaRender(true);
      entry.entity->render();
      entry.entity->setAlphaRender(false);
    }
  }
  state.counters["draws/frame"] = static_cast<double>(totalDraws(s) - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_VectorFrame);
BENCH_GOAL("level frame / vector frame", bench::timeRatio("BM_LevelFrame", "BM_VectorFrame"), bench::atMost(1.5));

}  // namespace

BENCH_GOALS_MAIN()
