// libFuzzer target: the level description files. The input is read as a
// level's first file (.lvl) and then again as its second (.lv2) over the
// level the first built, through the game's loader and component factory
// (with the engine's scene geometry, so that no world is loaded). The level
// is then initialised, its paths are walked and looked up, and what was
// built must hold together: every zone below the level, every entity in the
// lists of its own zone, every portal in the zone it leads out of, every
// rail camera's points and rail within their limits. The camera manager and
// the level then step once, the particle systems take a few steps, and every
// prototype of the level's particle-system factory is cloned and stepped: a
// pool never holds more than its size, live and free particles add up to it;
// the cameras leave the manager's roles with the level. Failed
// assertions are reported and the run goes on, as the loader must survive
// them in a build that keeps them.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzCheck.h"
#include "GameTimer.h"
#include "HostClock.h"
#include "Level.h"
#include "ParticleSystemEntity.h"
#include "ParticleSystemFactory.h"
#include "PathEntity.h"
#include "QuimblesLevelLoaderComponentFactory.h"
#include "RailCamera.h"
#include "SceneGeometry.h"
#include "SorbelCamera.h"
#include "SorbelCameraManager.h"
#include "VSpline.h"
#include "ZCore.h"
#include "Zone.h"
#include "ZoneConnection.h"
#include "support/LevelText.h"

namespace {

constexpr size_t kMaxInput = 1 << 18;

bool reportAndGoOn(char* report, int size, const char* expression, const char* message, const char* file, int line) {
  std::snprintf(report, static_cast<size_t>(size), "%s(%d): %s %s", file, line, expression, message ? message : "");
  return false;
}
const ZCore::Platform kPlatform = {&reportAndGoOn, nullptr};

class WorldlessFactory : public QuimblesLevelLoaderComponentFactory {
 public:
  SceneGeometry* newSceneGeometry() const override { return new SceneGeometry(); }
};

// A rail camera's points stay within the room its record made, its rail
// within the node limit; the rail answers its queries.
void checkRail(RailCamera& camera) {
  FUZZ_CHECK(camera.getControlPointsNum() >= 0 && camera.getControlPointsNum() <= 4096);
  VSpline* rail = camera.getRail();
  if (!rail) return;
  FUZZ_CHECK(rail->getNodsNum() >= 0 && rail->getNodsNum() <= VSpline::kMaxNodes);
  ZVec3 onChord(0.0f, 0.0f, 0.0f);
  rail->setVelocity(ZVec3(10.0f, 20.0f, 30.0f), onChord);
  rail->getSideDir(ZVec3(0.0f, 0.0f, 1.0f));
  const int nearest = rail->findClosestPoint(ZVec3(0.0f, 0.0f, 0.0f));
  FUZZ_CHECK(nearest >= 0 && (rail->getNodsNum() == 0 || nearest < rail->getNodsNum()));
}

// A walk along a path: the T it returns lies in 0..1 and the straight
// position at that T is where the walk ended (within the float error of
// the path's size). One walk the path rules let disagree: forwards from the
// end of a two-point path answers T 0 where it stands.
void checkWalk(PathEntity& path, float distance, float fromT, int backwards) {
  ZVec3 position, direction;
  bool reachedEnd = false;
  const float t = path.moveAlongPath(distance, fromT, position, direction, backwards, reachedEnd);
  FUZZ_CHECK(t >= 0.0f && t <= 1.0f);
  const bool forwards = (backwards != 0) == (distance < 0.0f);
  if (path.getPointCount() == 2 && forwards && fromT == 1.0f) return;
  float size = 0.0f;
  for (int i = 0; i < path.getPointCount(); ++i)
    for (int axis = 0; axis < 3; ++axis) size = std::fmax(size, std::fabs((*path.getPoint(i))[axis]));
  if (!std::isfinite(size)) return;
  const ZVec3 atT = path.getLinearPos(t);
  for (int axis = 0; axis < 3; ++axis) FUZZ_CHECK(std::fabs(atT[axis] - position[axis]) <= 1e-3f * (1.0f + size));
}

void checkEntities(EntityList& list, Zone* zone, bool global) {
  for (ZSListIterator<SceneEntity*> it(list.getList()); !it.isDone(); it.next()) {
    SceneEntity* entity = it.currentItem();
    FUZZ_CHECK(entity->getName().getLength() <= SceneEntity::kMaxNameLength);
    if (!global) FUZZ_CHECK(entity->getZone() == zone);
    if (auto* rail = dynamic_cast<RailCamera*>(entity)) checkRail(*rail);
    if (auto* path = dynamic_cast<PathEntity*>(entity)) {
      if (path->getPointCount() < 2 || path->getTCount() < path->getPointCount()) continue;
      path->getPos(0.5f);
      path->getDirection(0.25f);
      checkWalk(*path, 50.0f, 0.0f, 0);
      checkWalk(*path, 10.0f, 0.0f, 1);  // across a closed path's seam
      checkWalk(*path, -1e30f, 1.0f, 1);
    }
  }
}

// A few frames of the particle systems of a list (their steps only).
void stepParticleSystems(EntityList& list, const GameTimer& timer) {
  for (ZSListIterator<SceneEntity*> it(list.getList()); !it.isDone(); it.next()) {
    auto* system = dynamic_cast<ParticleSystemEntity*>(it.currentItem());
    if (!system) continue;
    const int pool = system->getActiveList().getNumItems() + system->getAvailableList().getNumItems();
    system->setbUpdatedFlag(false);
    system->evolve(timer);
    FUZZ_CHECK(system->getActiveList().getNumItems() + system->getAvailableList().getNumItems() == pool);
    FUZZ_CHECK(pool <= ParticleSystemEntity::kMaxPoolSize);
  }
}

void stepZone(Zone* zone, const GameTimer& timer) {
  stepParticleSystems(*zone->getEntityList(), timer);
  for (ZSListIterator<Zone*> it(zone->getSubZoneList()); !it.isDone(); it.next()) stepZone(it.currentItem(), timer);
}

// The frame clock of the steps: 1/30 s a tick on the virtual clock.
GameTimer& frameClock() {
  static GameTimer* timer = new GameTimer(2);
  return *timer;
}

void checkZone(Zone* zone, Zone* parent, int depth) {
  FUZZ_CHECK(depth <= 64);
  FUZZ_CHECK(zone->getParentZone() == parent);
  checkEntities(*zone->getEntityList(), zone, false);
  checkEntities(*zone->getControlEntityList(), zone, false);
  for (ZSListIterator<ZoneConnection*> it(*zone->getConnectionList()); !it.isDone(); it.next())
    FUZZ_CHECK(it.currentItem()->getFromZone() == zone);
  for (ZSListIterator<Zone*> it(zone->getSubZoneList()); !it.isDone(); it.next())
    checkZone(it.currentItem(), zone, depth + 1);
}

// One game timer for every run (made quietly on first use).
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  ZCore::setPlatform(&kPlatform);
  const std::string text(reinterpret_cast<const char*>(data), size);
  leveltext::TextLevelLoader loader;
  loader.setFile(1, text);
  loader.setFile(2, text);
  WorldlessFactory factory;
  Level* level = loader.loadLevel(1, factory, nullptr);
  if (level) {
    FUZZ_CHECK(loader.loadLevel(1, factory, level) == level);
    for (ZSListIterator<Zone*> it(level->getZoneList()); !it.isDone(); it.next())
      checkZone(it.currentItem(), nullptr, 1);
    checkEntities(*level->getEntityList(), nullptr, true);
    level->initialize();
    // The cameras the level placed hold the manager's roles; a frame of
    // the manager (no pad, no subject) steps them.
    SorbelCameraManager* manager = SorbelCameraManager::instance();
    if (SorbelCamera* camera = manager->getpDefaultCamera()) FUZZ_CHECK(camera->getSubject() == nullptr);
    GameTimer& timer = frameClock();
    manager->update(timer);
    level->evolve(timer);
    for (int frame = 0; frame < 3; ++frame) {
      host::clockAdvance(33333333);
      timer.tick();
      for (ZSListIterator<Zone*> it(level->getZoneList()); !it.isDone(); it.next()) stepZone(it.currentItem(), timer);
    }
    for (ZSListIterator<ParticleSystemInterface*> it(level->getParticleSystemFactory()->getSystemList()); !it.isDone();
         it.next()) {
      ParticleSystemInterface* copy = level->getParticleSystemFactory()->create(it.currentItem()->getName());
      FUZZ_CHECK(copy != nullptr);
      if (!copy) continue;
      FUZZ_CHECK(!copy->isControl());
      for (int frame = 0; frame < 2; ++frame) {
        copy->setbUpdatedFlag(false);
        copy->evolve(timer);
      }
      delete copy;
    }
  }
  Level::killInstance();
  // Whatever held the roles went with the level.
  FUZZ_CHECK(SorbelCameraManager::instance()->getpDefaultCamera() == nullptr);
  return 0;
}
