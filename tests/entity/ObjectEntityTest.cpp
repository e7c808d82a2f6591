// The engine's object: the per-name settings and ObjectDistance, the name
// tests of initialize, the scale split out of the rotation, path following,
// the physical step and the move through the resolver, and the volume
// display.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CollisionOctree.h"
#include "GameTimer.h"
#include "HostClock.h"
#include "eekernel.h"
#include "MovementResolver.h"
#include "ObjectEntity.h"
#include "PathControl.h"
#include "QuimblesDebugSwitches.h"
#include "QuimblesFE_GameInterface.h"
#include "Zone.h"
#include "support/EntityDoubles.h"

namespace {

// A sphere that logs the parent links it is given, its drawings, and what
// position it is attached to at the moment of each call.
class LinkLog : public CollisionSphere {
 public:
  explicit LinkLog(float radius) {
    setRadius(radius);
    setPosition(ZVec3(0.0f, 0.0f, 0.0f));
  }
  void setpParentPosition(ZVec3* p) override {
    calls.push_back(p ? "position" : "no position");
    position = p;
    CollisionSphere::setpParentPosition(p);
  }
  void setpParentRotation(ZMatrix4* r) override {
    calls.push_back(r ? "rotation" : "no rotation");
    CollisionSphere::setpParentRotation(r);
  }
  void setpParentScale(ZVec3* s) override {
    calls.push_back(s ? "scale" : "no scale");
    CollisionSphere::setpParentScale(s);
  }
  void render() override { calls.push_back("render"); }

  std::vector<std::string> calls;
  ZVec3* position = nullptr;
};

class LevelNumber {
 public:
  explicit LevelNumber(int level) : m_old(FE_GameInterface.getLevelToLoad()) { FE_GameInterface.setLevelToLoad(level); }
  ~LevelNumber() { FE_GameInterface.setLevelToLoad(m_old); }

 private:
  int m_old;
};

float squared(float d) { return d * d; }

TEST(ObjectEntity, PerNameSettingsApplyEveryMatchingEntryAndNeverReset) {
  ObjectEntity coin;
  EXPECT_EQ(coin.getResourceReference(), ZSizedString<32>("unknown"));
  EXPECT_TRUE(coin.setResourceReference("COIN"));
  EXPECT_EQ(coin.getResourceReference(), ZSizedString<32>("coin"));
  EXPECT_TRUE(coin.hasRenderCullDistance());
  EXPECT_EQ(coin.getRenderCullDistance(), 16000000.0f);
  EXPECT_TRUE(coin.isBehindCulled());

  struct Case {
    const char* name;
    bool behindCulled;
    float render, evolve;  // 0: none of its own
  };
  const Case cases[] = {
      {"cam_head", false, 0, 7000},         // two entries, both applied
      {"endgate_pst", false, 0, 0},         // listed twice, same effect
      {"elevator_outside", false, 8000, 8000},
      {"dm_movrails", false, 0, 70000},
      {"pg_box_l", true, 0, 100000},
      {"water", true, 8000, 0},
      {"crate", true, 0, 0},                // no entry
      {"compbank11", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ObjectEntity o;
    o.setResourceReference(c.name);
    EXPECT_EQ(o.isBehindCulled(), c.behindCulled);
    EXPECT_EQ(o.hasRenderCullDistance(), c.render > 0);
    EXPECT_EQ(o.hasEvolveCullDistance(), c.evolve > 0);
    if (c.render > 0) {
      EXPECT_EQ(o.getRenderCullDistance(), squared(c.render));
    }
    if (c.evolve > 0) {
      EXPECT_EQ(o.getEvolveCullDistance(), squared(c.evolve));
    }
  }

  // A second name adds its settings to the first's.
  ObjectEntity both;
  both.setResourceReference("coin");
  both.setResourceReference("skylight");
  EXPECT_EQ(both.getRenderCullDistance(), 16000000.0f);
  EXPECT_FALSE(both.isBehindCulled());
  // A name that does not fit is refused and changes nothing.
  testing::internal::CaptureStdout();
  EXPECT_FALSE(both.setResourceReference(std::string(32, 'x').c_str()));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(both.getResourceReference(), ZSizedString<32>("skylight"));
}

TEST(ObjectEntity, ObjectDistanceGivesTheFirstMatchingRowOfTheLevel) {
  struct Case {
    int level;
    const char* name;
    const char* resource;
    float expected;  // 0: no render distance of its own
  };
  const Case cases[] = {
      {8, "c", "coin", 8000},           // the row wins over the per-name 4000
      {1, "c", "coin", 4000},           // level 1 has no coin row
      {1, "forklift3", "crate", 8000},  // by entity name
      {1, "x", "forklift3", 0},         // a name row does not match the resource
      {1, "x", "bigclock", 7000},       // by resource
      {8, "x", "bigclock", 0},          // another level's row
      {8, "lbreak03", "crate", 8000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "/" + c.resource);
    LevelNumber level(c.level);
    ObjectEntity o;
    o.setName(c.name);
    o.setResourceReference(c.resource);
    ASSERT_TRUE(o.initialize());
    EXPECT_EQ(o.hasRenderCullDistance(), c.expected > 0);
    if (c.expected > 0) {
      EXPECT_EQ(o.getRenderCullDistance(), squared(c.expected));
    }
  }
  EXPECT_EQ(ObjectDistance[20].level, 8);
  EXPECT_STREQ(ObjectDistance[20].text, "coin");
}

TEST(ObjectEntity, NamesSetTheConveyorBitTheCullingAndKinds) {
  struct Case {
    const char* name;
    SceneEntity::e_EntityType kind;
    bool conveyor;
    bool behindCulled;
  };
  const Case cases[] = {
      {"belt_conveyor_2", SceneEntity::ENTITY_UNKNOWN, true, true},
      {"v_damage07", SceneEntity::ENTITY_SMASHER_PART2, false, true},
      {"electricfloor", SceneEntity::ENTITY_SUDDEN_DEATH, false, true},
      {"lbreak44", SceneEntity::ENTITY_BREAKABLE_LARGE, false, true},
      {"wall_lbreak", SceneEntity::ENTITY_UNKNOWN, false, true},  // not at the start
      {"v_damag", SceneEntity::ENTITY_UNKNOWN, false, true},      // shorter than the prefix
      {"xcanyoncammain", SceneEntity::ENTITY_UNKNOWN, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ObjectEntity o;
    o.setName(c.name);
    ASSERT_TRUE(o.initialize());
    EXPECT_EQ(o.getType(), c.kind);
    EXPECT_EQ((o.getProperties() & SceneEntity::PROPERTY_CONVEYOR) != 0, c.conveyor);
    EXPECT_EQ(o.isBehindCulled(), c.behindCulled);
  }
}

TEST(ObjectEntity, AScaleCarriedByTheRotationRowsBecomesTheEntitysScale) {
  ObjectEntity o;
  ZMatrix4 m(ZVec4(2, 0, 0, 0), ZVec4(0, 1.005f, 0, 0), ZVec4(0, 0, 0.5f, 0), ZVec4(0, 0, 0, 1));
  o.setRotation(m);
  o.setScale(ZVec3(1, 1, 1));
  ASSERT_TRUE(o.initialize());
  EXPECT_EQ(o.getScale().x, 2.0f);
  EXPECT_EQ(o.getRotation().getSideVec(), ZVec3(1, 0, 0));
  // Within 0.01 of unit length: row and scale stay.
  EXPECT_EQ(o.getScale().y, 1.0f);
  EXPECT_EQ(o.getRotation().getUpVec().y, 1.005f);
  EXPECT_EQ(o.getScale().z, 0.5f);
  EXPECT_EQ(o.getRotation().getForwardVec(), ZVec3(0, 0, 1));
}

class ObjectMotion : public testing::Test {
 protected:
  // An active object that evolves.
  void SetUp() override {
    m_object.setProperties(SceneEntity::PROPERTY_ACTIVE | SceneEntity::PROPERTY_PHYSICAL);
    ASSERT_TRUE(m_object.initialize());
  }
  void update() {
    m_object.setbUpdatedFlag(false);
    m_object.evolve(m_timer.get());
  }

  doubles::FrameTimer m_timer;
  ObjectEntity m_object;
};

// A second frame clock (the other hardware timer) that has ticked once over
// a thirtieth of a second.
// A collision octree without polygons: one root node.
CollisionOctree* emptyOctree() {
  auto* octree = new CollisionOctree();
  octree->setVertexCount(0);
  octree->allocatePlanarArray(0);
  auto* root = new CollisionOctNode();
  root->getBoundingBox().setSides(5000.0f, -5000.0f, -5000.0f, 5000.0f, -5000.0f, 5000.0f);
  octree->setOctNode(root);
  return octree;
}

class TickedTimer {
 public:
  TickedTimer() {
    testing::internal::CaptureStdout();
    m_timer.reset(new GameTimer(0));
    testing::internal::GetCapturedStdout();
    m_timer->reset();
    m_timer->start();
    host::clockAdvance(host::kClockNsPerSecond / 30);
    m_timer->tick();
  }
  ~TickedTimer() { m_timer.reset(); }
  const GameTimer& get() const { return *m_timer; }

 private:
  std::unique_ptr<GameTimer> m_timer;
};

TEST_F(ObjectMotion, APhysicalObjectFallsIsDampedAndClampedPerUpdate) {
  ASSERT_NE(m_object.getMovementResolver(), nullptr);
  EXPECT_EQ(m_object.getMovementResolver()->getSubject(), &m_object);
  update();
  EXPECT_EQ(m_object.getVel(), ZVec3(0.0f, -0.9215f, 0.0f));  // (0 - 0.95) x 0.97
  update();
  EXPECT_EQ(m_object.getVel().y, (-0.9215f - 0.95f) * 0.97f);

  m_object.setVel(ZVec3(300.0f, 0.0f, -400.0f));
  update();
  EXPECT_NEAR(m_object.getVel().length(), 50.0f, 1e-4f);
  // Evolved once a frame only.
  const ZVec3 velocity = m_object.getVel();
  m_object.evolve(m_timer.get());
  EXPECT_EQ(m_object.getVel(), velocity);
}

TEST_F(ObjectMotion, ARollingBodySpinsWithItsSpeedOnlyWithARadius) {
  m_object.setProperties(m_object.getProperties() | SceneEntity::PROPERTY_ROLLING);
  update();  // no volume: no spin
  EXPECT_EQ(m_object.getVelRot(), ZVec3(0, 0, 0));
  m_object.setBoundingVolume(new CollisionSphere(), false);  // radius 0
  update();
  EXPECT_EQ(m_object.getVelRot(), ZVec3(0, 0, 0));
  auto* sphere = new CollisionSphere();
  sphere->setRadius(10.0f);
  m_object.setBoundingVolume(sphere, false);
  m_object.setScale(ZVec3(2, 2, 2));
  m_object.setVel(ZVec3(1.0f, 0.0f, 2.0f));
  update();
  const ZVec3 v = m_object.getVel();
  EXPECT_EQ(m_object.getVelRot().x, 180.0f * v.z / 20.0f);
  EXPECT_EQ(m_object.getVelRot().z, 180.0f * -v.x / 20.0f);
}

TEST_F(ObjectMotion, TheCollisionPassMovesWithTheVolumeAttachedAroundTheMove) {
  m_object.setVel(ZVec3(3.0f, 0.0f, 0.0f));
  m_object.setPosition(ZVec3(10.0f, 0.0f, 0.0f));
  m_object.evolveCollision(m_timer.get());  // no volume: no move
  EXPECT_EQ(m_object.getPosition(), ZVec3(10.0f, 0.0f, 0.0f));

  auto* volume = new LinkLog(5.0f);
  m_object.setBoundingVolume(volume, false);
  // The resolver moves a subject that lives in a zone with a collision
  // octree: an empty one here, so nothing stops the move.
  Zone zone;
  zone.setCollisionOctree(emptyOctree());
  m_object.setZone(&zone);
  TickedTimer frame;
  ASSERT_NEAR(frame.get().getDeltaSeconds(), 1.0f / 30.0f, 1e-4f);
  m_object.evolveCollision(frame.get());
  EXPECT_EQ(volume->calls, (std::vector<std::string>{"position", "rotation", "scale", "no position", "no rotation",
                                                     "no scale"}));
  // The resolver moved the subject by v x 100 x the frame's seconds.
  const float seconds = frame.get().getDeltaSeconds();
  EXPECT_EQ(m_object.getPosition().x, 10.0f + (3.0f * 100.0f) * seconds);
  EXPECT_FLOAT_EQ(m_object.getVel().x, 3.0f);
  m_object.setZone(nullptr);
}

TEST_F(ObjectMotion, APathFollowerLandsOnThePathAndTurnsBackAtItsEnds) {
  auto* path = new PathControl();
  m_object.setPathControl(path);
  path->getPathPosition() = ZVec3(33.33f, 0.0f, 0.0f);
  path->getPathDirection() = ZVec3(1.0f, 0.0f, 0.0f);
  struct Case {
    float t;
    bool backwards, after;
  };
  const Case cases[] = {{1.0f, false, true}, {0.999f, false, false}, {0.0f, true, false}, {0.001f, true, true}};
  for (const Case& c : cases) {
    path->setT(c.t);
    path->setFollowPathDirection(c.backwards);
    update();
    EXPECT_EQ(path->getFollowPathDirection(), c.after) << c.t;
  }
  // The step: (target - position) / 3.333, then x 100 x 0.03333.
  m_object.setPosition(ZVec3(0.0f, 0.0f, 0.0f));
  update();
  const float v = 33.33f / 3.333f;
  EXPECT_EQ(m_object.getVel().x, v);
  EXPECT_EQ(m_object.getPosition().x, (v * 100.0f) * 0.03333f);
  EXPECT_EQ(m_object.getVel().y, 0.0f);  // no gravity on a path

  // Facing the path's direction, unless the object keeps its orientation.
  path->getPathDirection() = ZVec3(0.0f, 0.0f, -1.0f);
  update();
  EXPECT_NE(m_object.getVelRot().y, 0.0f);
  m_object.setVelRot(ZVec3(0, 0, 0));
  m_object.setProperties(m_object.getProperties() | SceneEntity::PROPERTY_KEEP_ORIENTATION);
  update();
  EXPECT_EQ(m_object.getVelRot(), ZVec3(0, 0, 0));
}

TEST(ObjectEntity, AnEmptyObjectDrawsOnlyItsVolumesWithTheSwitchOn) {
  ObjectEntity o;
  o.setProperties(SceneEntity::PROPERTY_ACTIVE | SceneEntity::PROPERTY_WORLD_SPACE_VOLUMES);
  auto* bounding = new LinkLog(1.0f);
  auto* camera = new LinkLog(1.0f);
  o.setBoundingVolume(bounding, false);
  o.setCameraCollisionVolume(camera, false);
  g_showEntityBoundingVolume = false;
  EXPECT_TRUE(o.render());
  EXPECT_TRUE(bounding->calls.empty());
  g_showEntityBoundingVolume = true;
  EXPECT_TRUE(o.render());
  g_showEntityBoundingVolume = false;
  EXPECT_EQ(bounding->calls, (std::vector<std::string>{"position", "rotation", "scale", "render"}));
  EXPECT_EQ(bounding->position, &o.getPosition());
  // The camera volume of a world-space object has no parent placement.
  EXPECT_EQ(camera->calls, (std::vector<std::string>{"no position", "no rotation", "scale", "render"}));
}

}  // namespace
