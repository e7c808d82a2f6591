// The older builds' five entity kinds: their numbers, which kind each class
// takes, that the later builds' name and resource kinds are not given (while
// the shapes and motions those rows set stay), and what the kind decides:
// the level builder's hand-over to the light registry and the particle
// editor, and the entity list's always-evolved entities.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CharacterActorEntity.h"
#include "CollisionBoxAxisAligned.h"
#include "CollisionBoxOriented.h"
#include "CollisionSphere.h"
#include "EntityList.h"
#include "Level.h"
#include "LevelBuilder.h"
#include "LightEntity.h"
#include "ObjectEntity.h"
#include "ObjectFixture.h"
#include "ParticleSystemManager.h"
#include "PeggedCamera.h"
#include "RWParticleSystemEntity.h"
#include "RailCamera.h"
#include "SceneEntity.h"
#include "SpawnPointEntity.h"
#include "WayPointEntity.h"
#include "Zone.h"
#include "support/EntityDoubles.h"

static_assert(SceneEntity::ENTITY_UNKNOWN == 0 && SceneEntity::ENTITY_CHARACTER == 1 &&
                  SceneEntity::ENTITY_OBJECT == 2 && SceneEntity::ENTITY_LIGHT == 3 &&
                  SceneEntity::ENTITY_PARTICLESYSTEM == 4,
              "the older builds' five kinds");
static_assert(sizeof(SceneEntity::e_EntityType) == 1, "the kind is one byte");

namespace {

class PointLight : public LightEntity {};

// A kit-drawn particle system with no clump; the old build leaves the
// interface's operations open, so they are filled in here.
class Fountain : public RWParticleSystemEntity {
#if !defined(QUIMBLES_VARIANT_EARLY)
 public:
  bool hasActiveParticles() override { return false; }
  void setColorBegin(const ZColor&) override {}
  void setColorEnd(const ZColor&) override {}
  bool setCurrentForce(ZVec3&) override { return false; }
  void setConeAngle(float) override {}
  ParticleSystemInterface* clone() override { return nullptr; }
  void setEmitter(ParticleEmitter*) override {}
  void addForce(ParticleForce*, bool) override {}
#endif
};

TEST(OlderEntityTypes, EachClassTakesItsKindAndMarkersTakeNone) {
  EXPECT_EQ(CharacterActorEntity().getType(), SceneEntity::ENTITY_CHARACTER);
  EXPECT_EQ(ObjectEntity().getType(), SceneEntity::ENTITY_OBJECT);
  EXPECT_EQ(PointLight().getType(), SceneEntity::ENTITY_LIGHT);
  EXPECT_EQ(Fountain().getType(), SceneEntity::ENTITY_PARTICLESYSTEM);
  EXPECT_EQ(SceneEntity().getType(), SceneEntity::ENTITY_UNKNOWN);

  // A zip way point still gets its sphere and becomes active, with no kind.
  WayPointEntity zip;
  zip.setName("zip01start");
  zip.initialize();
  EXPECT_EQ(zip.getType(), SceneEntity::ENTITY_UNKNOWN);
  EXPECT_NE(dynamic_cast<CollisionSphere*>(zip.getBoundingVolume()), nullptr);
  EXPECT_TRUE(zip.isActive());

  // A ledge spawn point still becomes its box, with no kind.
  SpawnPointEntity ledge;
  ledge.setName("ledge_spawn01");
  ledge.initialize();
  EXPECT_EQ(ledge.getType(), SceneEntity::ENTITY_UNKNOWN);
  EXPECT_NE(dynamic_cast<CollisionBoxOriented*>(ledge.getBoundingVolume()), nullptr);
}

TEST(OlderEntityTypes, CamerasHaveNoKind) {
  PeggedCamera pegged;
  pegged.setName("pcamera1");
  pegged.initialize();
  EXPECT_EQ(pegged.getType(), SceneEntity::ENTITY_UNKNOWN);
  EXPECT_FALSE(pegged.getbCollidable());
  RailCamera rail;
  rail.setName("rcamera1");
  rail.initialize();
  EXPECT_EQ(rail.getType(), SceneEntity::ENTITY_UNKNOWN);
  EXPECT_FALSE(rail.getbCollidable());
}

class OlderObjectKinds : public objfix::ObjectLevel {
 protected:
  void SetUp() override {
    objfix::ObjectLevel::SetUp();
    ASSERT_TRUE(loadPackage());
  }
};

TEST_F(OlderObjectKinds, EveryObjectIsAnObjectAndKeepsItsRowsShapesAndMotions) {
  // Name prefixes: no kind, a smasher's spin still stopped, a snowball's kept.
  struct Case {
    const char* name;
    float spin;  // m_VelRot.y given before initialize: 5
  };
  const Case cases[] = {{"smash02", 0}, {"h_smasher1", 0}, {"train_b", 0}, {"electric1", 0},
                        {"ball_big", 5}, {"springy", 5},   {"sbreak14", 5}, {"lbreak2", 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* o = new RWObjectEntity();
    m_objects.emplace_back(o);
    o->setName(c.name);
    o->setResourceReference("crate");
    o->setProperties(SceneEntity::PROPERTY_ACTIVE);
    o->setVelRot(ZVec3(0.0f, 5.0f, 0.0f));
    o->initialize();
    EXPECT_EQ(o->getType(), SceneEntity::ENTITY_OBJECT);
    EXPECT_EQ(o->getVelRot().y, c.spin);
  }

  // Resource rows: coins, health, the manual and ladders are objects with
  // the rows' volumes and motions.
  RWObjectEntity* coin = object("coin08", "coin");
  EXPECT_EQ(coin->getType(), SceneEntity::ENTITY_OBJECT);
  ASSERT_NE(dynamic_cast<CollisionSphere*>(coin->getBoundingVolume()), nullptr);
  EXPECT_EQ(dynamic_cast<CollisionSphere*>(coin->getBoundingVolume())->getRadius(), 50.0f);
  EXPECT_FALSE(coin->getbCollidable());
  EXPECT_EQ(coin->getVelRot().y, 8.0f);

  RWObjectEntity* health = object("health01", "health_01");
  EXPECT_EQ(health->getType(), SceneEntity::ENTITY_OBJECT);
  EXPECT_EQ(health->getScaleDir(), ZVec3(-0.04f, 0.04f, -0.04f));

  RWObjectEntity* manual = object("scaremanual", "crate");
  EXPECT_EQ(manual->getType(), SceneEntity::ENTITY_OBJECT);
  EXPECT_NE(manual->getBoundingVolume(), nullptr);

  RWObjectEntity* foot = object("l1", "ladder1");
  EXPECT_EQ(foot->getType(), SceneEntity::ENTITY_OBJECT);
  EXPECT_NE(dynamic_cast<CollisionBoxAxisAligned*>(foot->getBoundingVolume()), nullptr);
  EXPECT_TRUE(foot->getbCollidable());
  RWObjectEntity* top = object("l3", "ladder3");
  EXPECT_EQ(top->getType(), SceneEntity::ENTITY_OBJECT);
  EXPECT_NE(top->getTriggerVolume(), nullptr);
}

TEST(OlderEntityTypes, TheBuilderHandsLightsToTheRegistryAndParticleSystemsToTheEditor) {
  RWParticleSystemEntity::setParticleSystemManager(nullptr);
  {
    Level level;
    LevelBuilder builder;
    builder.setLevel(&level);
    Zone* zone = new Zone();
    ASSERT_TRUE(builder.addZone(zone));

    // Owned by the zone once placed.
    auto* light = new PointLight();
    auto* fountain = new Fountain();
    auto* crate = new ObjectEntity();
    auto* walker = new CharacterActorEntity();
    auto* plain = new SceneEntity();
    SceneEntity* placed[] = {light, fountain, crate, walker, plain};
    for (SceneEntity* e : placed)
      ASSERT_TRUE(builder.addSceneEntity(e));

    EXPECT_EQ(level.getLightRegistry()->getList().getNumItems(), 1);
    EXPECT_TRUE(level.getLightRegistry()->contains(light));
    ParticleSystemManager* editor = level.getParticleSystemManager();
    EXPECT_EQ(editor->getList().getNumItems(), 1);
    EXPECT_TRUE(editor->contains(fountain));
    builder.endZone();
  }
  EXPECT_EQ(RWParticleSystemEntity::getParticleSystemManager(), nullptr);
}

TEST(OlderEntityTypes, OnlyGlobalsAndParticleSystemsAreEvolvedAtAnyDistance) {
  // Level 3 evolves within 7000 of the camera. Of the five kinds only a
  // particle system is evolved 50000 away; with no rail-camera kind a rail
  // camera is culled like any other entity.
  EntityList::m_LevelNumber = 3;
  doubles::ScriptedCamera camera;
  camera.place(ZVec3(0.0f, 0.0f, 0.0f), ZVec3(0.0f, 0.0f, 1.0f));
  doubles::FrameTimer timer;
  doubles::CallLog log;
  EntityList list;
  std::vector<std::unique_ptr<doubles::ProbeEntity>> probes;
  const SceneEntity::e_EntityType kinds[] = {SceneEntity::ENTITY_UNKNOWN, SceneEntity::ENTITY_CHARACTER,
                                             SceneEntity::ENTITY_OBJECT, SceneEntity::ENTITY_LIGHT,
                                             SceneEntity::ENTITY_PARTICLESYSTEM};
  const char* names[] = {"k0", "k1", "k2", "k3", "k4"};
  for (int k = 0; k < 5; ++k) {
    probes.emplace_back(new doubles::ProbeEntity(names[k], &log));
    probes.back()->setPosition(ZVec3(0.0f, 0.0f, 50000.0f));
    probes.back()->moving()->setType(kinds[k]);
    list.addSceneEntity(probes.back().get());
  }
  probes.emplace_back(new doubles::ProbeEntity("global", &log));
  probes.back()->setPosition(ZVec3(0.0f, 0.0f, 50000.0f));
  probes.back()->moving()->setGlobal(true);
  list.addSceneEntity(probes.back().get());
  list.evolve(timer.get());
  EXPECT_EQ(log.with("evolve "), (std::vector<std::string>{"global", "k4"}));
  EntityList::m_LevelNumber = 0;
}

}  // namespace
