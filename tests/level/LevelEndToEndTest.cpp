// The demo level "dreskflr" built through the game's factory and builder
// as the level loader builds it: zone "hall" (collision dreskflr_z1)
// holding "alcove" (no collision of its own), and "office" (dreskflr_z2) as
// a second zone group; portals hall to alcove and hall to office; a ledge
// spawn point, zip-line and traverse way points, a trigger, a sound and a
// global entity. Collision files come from the demo data root.
#include <gtest/gtest.h>

#include "CollisionOctree.h"
#include "CollisionRay.h"
#include "CollisionSphere.h"
#include "Level.h"
#include "LevelBuilder.h"
#include "QuimblesLevelLoaderComponentFactory.h"
#include "SoundEntity.h"
#include "SpawnPointEntity.h"
#include "TriggerEntity.h"
#include "WayPointEntity.h"
#include "Zone.h"
#include "ZoneConnection.h"
#include "support/EntityDoubles.h"

namespace {

using doubles::CallLog;
using doubles::ProbeEntity;

// An entity whose destroy notes where another entity is at that moment.
class Witness : public ProbeEntity {
 public:
  Witness(const char* name, CallLog* log, SceneEntity** watched) : ProbeEntity(name, log), m_pLog(log), m_ppWatched(watched) {}
  bool destroy() override {
    if (*m_ppWatched && (*m_ppWatched)->getZone())
      m_pLog->add(std::string("witness sees ") + (*m_ppWatched)->getZone()->getName().getAsChar());
    return ProbeEntity::destroy();
  }

 private:
  CallLog* m_pLog;
  SceneEntity** m_ppWatched;
};

// A walker with a bounding sphere of radius 50 linked to its position, as
// the movement code holds it while it checks the portals.
ProbeEntity* walker(const char* name, CallLog* log) {
  ProbeEntity* e = new ProbeEntity(name, log);
  e->moving();
  CollisionSphere* sphere = new CollisionSphere();
  sphere->setRadius(50.0f);
  sphere->setPosition(ZVec3(0.0f, 0.0f, 0.0f));
  e->setBoundingVolume(sphere, false);
  sphere->setpParentPosition(&e->getPosition());
  return e;
}

bool loaded(CollisionOctree* octree) { return octree && octree->getVertexArray() != nullptr; }

class DemoLevel : public testing::Test {
 protected:
  void SetUp() override {
    m_level = m_factory.newLevel(1);
    ASSERT_NE(m_level, nullptr);
    Level::setInstance(m_level);
    LevelBuilder* builder = m_factory.newLevelBuilder();
    ASSERT_NE(builder, nullptr);
    builder->setLevel(m_level);
    builder->setLevelName(ZSizedString<32>("dreskflr"));

    m_hall = zone(*builder, "Hall");
    builder->addCollisionOctree(octree("dreskflr_z1"));
    place(*builder, spawn());
    for (const char* name : {"zip01start", "zip01end", "horiz01"}) {
      WayPointEntity* point = m_factory.newWayPointEntity();
      point->setName(name);
      point->initialize();
      place(*builder, point);
    }
    TriggerEntity* trigger = m_factory.newTriggerEntity();
    trigger->setName("door_trigger");
    CollisionSphere* area = m_factory.newCollisionSphere();
    area->setRadius(120.0f);
    area->setPosition(ZVec3(0.0f, 0.0f, 0.0f));
    trigger->setTriggerVolume(area, false);
    place(*builder, trigger);
    SoundEntity* sound = m_factory.newSoundEntity();
    sound->setName("hum");
    sound->setResourceReference("hall_hum");
    place(*builder, sound);
    ProbeEntity* sky = new ProbeEntity("sky", &m_log);
    sky->setGlobal(true);
    place(*builder, sky);
    m_sameName = new ProbeEntity("sky", &m_log);
    place(*builder, m_sameName);
    m_toAlcove = portal(*builder, "alcove", {ZVec3(-100.0f, 0.0f, 600.0f), ZVec3(-100.0f, 200.0f, 600.0f),
                                            ZVec3(100.0f, 200.0f, 600.0f), ZVec3(100.0f, 0.0f, 600.0f)});
    m_toOffice = portal(*builder, "OFFICE", {ZVec3(1000.0f, 0.0f, 100.0f), ZVec3(1000.0f, 200.0f, 100.0f),
                                             ZVec3(1000.0f, 200.0f, -100.0f), ZVec3(1000.0f, 0.0f, -100.0f)});
    m_alcove = zone(*builder, "alcove");
    EXPECT_TRUE(builder->endZone());
    EXPECT_TRUE(builder->endZone());

    m_office = zone(*builder, "office");
    builder->addCollisionOctree(octree("dreskflr_z2"));
    EXPECT_TRUE(builder->endZone());
    EXPECT_TRUE(builder->endLevel());
    delete builder;
  }
  void TearDown() override { Level::killInstance(); }

  Zone* zone(LevelBuilder& builder, const char* name) {
    Zone* z = m_factory.newZone();
    z->setName(name);
    EXPECT_TRUE(builder.addZone(z));
    return z;
  }
  CollisionOctree* octree(const char* name) {
    CollisionOctree* o = m_factory.newCollisionOctTree();
    o->setResourceReference(ZSizedString<32>(name));
    return o;
  }
  void place(LevelBuilder& builder, SceneEntity* entity) { EXPECT_TRUE(builder.addSceneEntity(entity)); }
  SpawnPointEntity* spawn() {
    SpawnPointEntity* ledge = m_factory.newSpawnPointEntity();
    ledge->setName("ledge_spawn01");
    ledge->setPosition(ZVec3(-600.0f, 0.0f, -600.0f));
    ZMatrix4 m = ZMatrix4::Identity;
    m.setSideVec(200.0f, 0.0f, 0.0f);
    m.setUpVec(0.0f, 100.0f, 0.0f);
    m.setForwardVec(0.0f, 0.0f, 400.0f);
    ledge->setRotation(m);
    ledge->initialize();
    return ledge;
  }
  ZoneConnection* portal(LevelBuilder& builder, const char* to, std::initializer_list<ZVec3> corners) {
    ZoneConnection* p = m_factory.newZoneConnection();
    for (const ZVec3& c : corners) p->setVertex(c);
    ZSizedString<32> target(to);
    target.makeLowercase();  // as the loader hands it over
    EXPECT_TRUE(builder.addConnection(p, target));
    return p;
  }
  // Opens the level quietly (the octree loads print nothing on success, but
  // a missing file would).
  void initialize() {
    bool ok = false;
    const std::string out = doubles::printed([&] { ok = m_level->initialize(); });
    ASSERT_TRUE(ok) << out;
  }
  // Offers the walker, placed at `at`, to its zone's portals.
  bool cross(ProbeEntity* e, const ZVec3& at, std::string* printed = nullptr) {
    e->setPosition(at);
    bool passed = false;
    const std::string out = doubles::printed([&] { passed = e->getZone()->checkConnections(*e); });
    if (printed) *printed = out;
    return passed;
  }

  QuimblesLevelLoaderComponentFactory m_factory;
  doubles::FrameTimer m_timer;
  CallLog m_log;
  Level* m_level = nullptr;
  Zone* m_hall = nullptr;
  Zone* m_alcove = nullptr;
  Zone* m_office = nullptr;
  ZoneConnection* m_toAlcove = nullptr;
  ZoneConnection* m_toOffice = nullptr;
  ProbeEntity* m_sameName = nullptr;
};

TEST_F(DemoLevel, InitializeOpensOnlyTheHallsGroup) {
  EXPECT_EQ(m_level->getName(), "dreskflr");
  EXPECT_EQ(m_toAlcove->getToZone(), m_alcove);
  EXPECT_EQ(m_toOffice->getToZone(), m_office);
  EXPECT_EQ(m_alcove->getGroupParentZone(), m_hall);
  EXPECT_EQ(m_office->getGroupParentZone(), m_office);

  initialize();
  EXPECT_TRUE(m_hall->isOpen());
  EXPECT_TRUE(m_alcove->isOpen());
  EXPECT_FALSE(m_office->isOpen());
  EXPECT_TRUE(loaded(m_hall->getCollisionOctree()));
  EXPECT_EQ(m_alcove->getCollisionOctree(), m_hall->getCollisionOctree());  // the alcove answers with the hall's
  EXPECT_FALSE(loaded(m_office->getCollisionOctree()));

  // The hall's floor answers a ray through the alcove's octree.
  CollisionRay ray;
  ray.setOrigin(ZVec3(-250.0f, 300.0f, -250.0f));
  ray.setDirection(ZVec3(0.0f, -1.0f, 0.0f));
  ZVec3 hit(0.0f, 0.0f, 0.0f);
  float t = 0.0f;
  EXPECT_NE(m_alcove->getCollisionOctree()->getFirstRayIntersection(hit, t, ray), nullptr);
  EXPECT_NEAR(t, 300.0f, 1e-3f);

  // The kinds took their shapes from their names.
  EXPECT_EQ(m_level->findSceneEntity(ZSizedString<24>("ledge_spawn01"))->getType(), SceneEntity::ENTITY_LEDGE);
  EXPECT_EQ(m_level->findSceneEntity(ZSizedString<24>("zip01start"))->getType(), SceneEntity::ENTITY_ZIP_TOP);
  EXPECT_EQ(m_level->findSceneEntity(ZSizedString<24>("zip01end"))->getType(), SceneEntity::ENTITY_ZIP_BOT);
  EXPECT_NE(m_level->findSceneEntity(ZSizedString<24>("horiz01"))->getProperties() & SceneEntity::PROPERTY_TRAVERSE,
            0u);
}

TEST_F(DemoLevel, GlobalEntityIsFoundBeforeTheZonesEntityOfTheSameName) {
  SceneEntity* found = m_level->findSceneEntity(ZSizedString<24>("sky"));
  ASSERT_NE(found, nullptr);
  EXPECT_NE(found, m_sameName);
  EXPECT_TRUE(found->isGlobalEntity());
  EXPECT_EQ(found->getZone(), m_hall);
  EXPECT_EQ(m_hall->findSceneEntity(ZSizedString<24>("sky")), m_sameName);
}

// Hall to alcove: the walker passes in the frame its position goes behind
// the portal (z 600, facing the hall) while its sphere still touches it,
// and changes list at the end of that frame's evolve, before the frame's
// removals.
TEST_F(DemoLevel, CrossingIntoTheAlcoveChangesListAtTheEndOfTheFrame) {
  initialize();
  ProbeEntity* w = walker("walker", &m_log);
  w->setZone(m_hall);
  SceneEntity* watched = w;
  Witness* witness = new Witness("witness", &m_log, &watched);
  witness->setZone(m_alcove);

  EXPECT_FALSE(cross(w, ZVec3(0.0f, 50.0f, 560.0f)));  // touching, still in front
  std::string out;
  EXPECT_TRUE(cross(w, ZVec3(0.0f, 50.0f, 620.0f), &out));
  EXPECT_EQ(out, "Going to Zone alcove\n");
  m_level->removeEntityFromGameDelayed(witness);

  m_level->resetUpdated(m_timer.get());
  m_level->evolveCollision(m_timer.get());
  EXPECT_EQ(w->getZone(), m_hall);
  m_level->evolve(m_timer.get());
  EXPECT_EQ(w->getZone(), m_alcove);
  EXPECT_EQ(m_alcove->getEntityList()->findSceneEntity(ZSizedString<24>("walker")), w);
  EXPECT_EQ(m_hall->getEntityList()->findSceneEntity(ZSizedString<24>("walker")), nullptr);
  EXPECT_EQ(m_log.with("evolve walker").size(), 1u);  // evolved in the hall, once
  EXPECT_EQ(m_log.with("witness sees "), (std::vector<std::string>{"alcove"}));
  EXPECT_EQ(m_log.with("destroy ").back(), "witness");
}

// Hall to office: another zone group. The passage is queued; at the end of
// the frame the hall's group closes (its octree unloaded, its entities
// deactivated), the walker moves and the office's group opens.
TEST_F(DemoLevel, CrossingIntoTheOfficeSwitchesGroupsAtTheEndOfTheFrame) {
  initialize();
  ProbeEntity* w = walker("walker", &m_log);
  w->setZone(m_hall);
  EXPECT_FALSE(cross(w, ZVec3(980.0f, 50.0f, 0.0f)));
  std::string out;
  EXPECT_TRUE(cross(w, ZVec3(1020.0f, 50.0f, 0.0f), &out));
  EXPECT_EQ(out, "Error : ZoneConnection - we have not coded the unload old/load new zone group yet!\n");
  EXPECT_TRUE(m_hall->isOpen());

  m_level->resetUpdated(m_timer.get());
  m_level->evolveCollision(m_timer.get());
  testing::internal::CaptureStdout();
  m_level->evolve(m_timer.get());
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(m_hall->isOpen());
  EXPECT_FALSE(m_alcove->isOpen());
  EXPECT_TRUE(m_office->isOpen());
  EXPECT_FALSE(loaded(m_hall->getCollisionOctree()));
  EXPECT_TRUE(loaded(m_office->getCollisionOctree()));
  EXPECT_EQ(w->getZone(), m_office);
  EXPECT_TRUE(w->isActive());
  EXPECT_FALSE(m_sameName->isActive());
}

// Two walkers pass into the office in one frame: the first passage closes
// the hall's group and opens the office's; the second finds both done and
// must still wake its walker in the open office.
TEST_F(DemoLevel, TwoWalkersCrossingIntoTheOfficeInOneFrameBothArriveActive) {
  initialize();
  ProbeEntity* first = walker("walker1", &m_log);
  first->setZone(m_hall);
  ProbeEntity* second = walker("walker2", &m_log);
  second->setZone(m_hall);
  EXPECT_TRUE(cross(first, ZVec3(1020.0f, 50.0f, 0.0f)));
  EXPECT_TRUE(cross(second, ZVec3(1020.0f, 50.0f, 40.0f)));

  testing::internal::CaptureStdout();
  m_level->evolve(m_timer.get());
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(m_office->isOpen());
  EXPECT_FALSE(m_hall->isOpen());
  for (ProbeEntity* w : {first, second}) {
    EXPECT_EQ(w->getZone(), m_office) << w->getName().getAsChar();
    EXPECT_TRUE(w->isActive()) << w->getName().getAsChar();
  }
}

TEST_F(DemoLevel, LineOfSightIsCutByTheHallsWall) {
  initialize();
  ProbeEntity* looker = new ProbeEntity("looker");
  looker->setPosition(ZVec3(-900.0f, 50.0f, 0.0f));
  looker->setZone(m_alcove);  // the alcove answers with the hall's octree
  ProbeEntity inside("inside");
  inside.setPosition(ZVec3(-500.0f, 50.0f, 0.0f));
  ProbeEntity outside("outside");
  outside.setPosition(ZVec3(-1100.0f, 50.0f, 0.0f));
  EXPECT_TRUE(looker->isLOSFree(inside));
  EXPECT_FALSE(looker->isLOSFree(outside));
  ProbeEntity nowhere("nowhere");
  EXPECT_TRUE(nowhere.isLOSFree(outside));  // no zone, no octree: nothing blocks
}

TEST_F(DemoLevel, KillInstanceDestroysEveryEntityBeforeDeletingIt) {
  initialize();
  for (Zone* z : {m_hall, m_alcove, m_office}) {
    ProbeEntity* e = new ProbeEntity((std::string("in_") + z->getName().getAsChar()).c_str(), &m_log);
    e->setZone(z);
  }
  EXPECT_TRUE(Level::killInstance());
  EXPECT_EQ(Level::existingInstance(), nullptr);
  // Every probe was destroyed and then deleted, once.
  std::vector<std::string> destroyed = m_log.with("destroy ");
  std::vector<std::string> deleted = m_log.with("delete ");
  EXPECT_EQ(destroyed, deleted);
  EXPECT_EQ(destroyed.size(), 5u);  // sky (global), its namesake and the three probes
  for (size_t i = 0; i < m_log.lines.size(); ++i) {
    if (m_log.lines[i].rfind("delete ", 0) == 0) {
      ASSERT_GT(i, 0u);
      EXPECT_EQ(m_log.lines[i - 1], "destroy " + m_log.lines[i].substr(7));
    }
  }
  EXPECT_FALSE(Level::killInstance());
}

}  // namespace
