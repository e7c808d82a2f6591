// The scene entity: defaults, the common evolve step, names and their cull
// settings, direction, volumes and their ownership, zones, lights and the
// links to the AI records.
#include <gtest/gtest.h>

#include <cmath>

#include "EntityChaser.h"
#include "EntityList.h"
#include "Level.h"
#include "MovementResolver.h"
#include "PathControl.h"
#include "SceneActorEntity.h"
#include "SceneEntityAIInterface.h"
#include "Zone.h"
#include "game/RWLayerFixture.h"
#include "rwcamera.h"
#include "rwframe.h"
#include "support/EntityDoubles.h"

namespace {

using doubles::CallLog;
using doubles::CountingSphere;
using doubles::ProbeEntity;

// A path control and a chaser that log what the entity asks of them.
class LoggingPathControl : public PathControl {
 public:
  explicit LoggingPathControl(CallLog* log) : m_pLog(log) {}
  // Answers the inherited m_t as it stands and moves nothing, so what the entity sees after the
  // call is just what the test set beforehand through setOnStaticPath and setReachedEnd.
  float followPath(const GameTimer&) override {
    m_pLog->add("followPath");
    return m_t;
  }
  void setOnStaticPath(bool on) { m_OnStaticPath = on; }

 private:
  CallLog* m_pLog;
};

class LoggingChaser : public EntityChaser {
 public:
  // Without a counter the destructor counts nothing. A counter that is given must outlive the
  // chaser, because the destructor writes through the pointer.
  explicit LoggingChaser(CallLog* log, int* deletions = nullptr) : m_pLog(log), m_pDeletions(deletions) {}
  ~LoggingChaser() override {
    if (m_pDeletions) ++*m_pDeletions;
  }
  void update(const GameTimer&) override { m_pLog->add("update"); }
  void endReturn() override { m_pLog->add("endReturn"); }

 private:
  CallLog* m_pLog;
  int* m_pDeletions;
};

// gtest builds a new fixture for each test, so the log and timer start fresh. Both are members and
// outlive the entities local to a test body, which may still log through their pointer while being
// destroyed.
class SceneEntityTest : public testing::Test {
 protected:
  void TearDown() override {
    // The level and the drawing switch are global state that outlives the fixture, so they are put
    // back here; otherwise a global entity or a set switch would carry over into the next test.
    Level::killInstance();
    g_showEntityBoundingVolume = 0;
  }
  doubles::FrameTimer m_timer;
  CallLog m_log;
};

// A tolerance of 0 asks for exact equality, since EXPECT_NEAR accepts a difference equal to the
// tolerance. It is used where values are stored or copied rather than computed.
void expectVec(const ZVec3& v, float x, float y, float z, float tolerance = 1e-5f) {
  EXPECT_NEAR(v.x, x, tolerance);
  EXPECT_NEAR(v.y, y, tolerance);
  EXPECT_NEAR(v.z, z, tolerance);
}

TEST_F(SceneEntityTest, FreshEntityIsActiveStaticUnknownAndUnplaced) {
  SceneEntity entity;
  // Compares the whole property word, so an additional default bit fails here even if none of the
  // getters below reads it.
  EXPECT_EQ(entity.getProperties(), 0x18u);
  EXPECT_TRUE(entity.isActive());
  EXPECT_TRUE(entity.isStatic());
  EXPECT_EQ(entity.getName(), "unknown");
  EXPECT_EQ(entity.getType(), SceneEntity::ENTITY_UNKNOWN);
  expectVec(entity.getScale(), 1.0f, 1.0f, 1.0f, 0.0f);
  expectVec(entity.getPosition(), 0.0f, 0.0f, 0.0f, 0.0f);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(entity.getRotation().m_m[r][c], r == c ? 1.0f : 0.0f);
  EXPECT_TRUE(entity.getbCollidable());
  EXPECT_TRUE(entity.isBehindCulled());
  EXPECT_FALSE(entity.hasRenderCullDistance());
  EXPECT_FALSE(entity.hasEvolveCullDistance());
  EXPECT_EQ(entity.getZone(), nullptr);
  EXPECT_EQ(entity.getBoundingVolume(), nullptr);
  EXPECT_EQ(entity.getTriggerVolume(), nullptr);
  EXPECT_EQ(entity.getMovementResolver(), nullptr);
}

TEST_F(SceneEntityTest, EvolveRunsOncePerFrameAndNotForAnInactiveEntity) {
  ProbeEntity entity("walker", &m_log);
  EXPECT_TRUE(entity.evolve(m_timer.get()));
  EXPECT_TRUE(entity.getbUpdatedFlag());
  // The updated flag is still set from the first call, so this one answers true but adds no second
  // "step" line. The flag has to be cleared before the entity evolves again.
  EXPECT_TRUE(entity.evolve(m_timer.get()));
  EXPECT_EQ(m_log.with("step ").size(), 1u);

  ProbeEntity sleeper("sleeper", &m_log);
  sleeper.setActive(false);
  // An inactive entity answers false and leaves its updated flag clear, so a caller can tell this
  // from the true of an entity already evolved this frame.
  EXPECT_FALSE(sleeper.evolve(m_timer.get()));
  EXPECT_FALSE(sleeper.getbUpdatedFlag());
}

TEST_F(SceneEntityTest, EvolveDrivesChaserThenPathAndEndsTheReturnAtThePathsEnd) {
  SceneEntity entity;
  // The entity takes over the chaser and deletes it in its destructor; the raw pointer is kept
  // only to inspect and steer it while the entity lives.
  LoggingChaser* chaser = new LoggingChaser(&m_log);
  LoggingPathControl* path = new LoggingPathControl(&m_log);
  entity.setEntityChaser(chaser);
  entity.setPathControl(path);
  // The chaser was installed first, so setPathControl has to hand the new path on to a chaser the
  // entity already holds.
  EXPECT_EQ(chaser->getPathControl(), path);

  entity.evolve(m_timer.get());
  EXPECT_EQ(m_log.lines, (std::vector<std::string>{"update", "followPath"}));

  m_log.lines.clear();
  // Without this the second evolve would count as already done for the frame and the log would
  // stay empty.
  entity.setbUpdatedFlag(false);
  path->setOnStaticPath(true);
  path->setReachedEnd(true);
  entity.evolve(m_timer.get());
  // endReturn follows followPath within the same evolve, so the end of the path is judged after
  // the path has taken its step.
  EXPECT_EQ(m_log.lines, (std::vector<std::string>{"update", "followPath", "endReturn"}));
}

TEST_F(SceneEntityTest, VelocitySetsThePathsFollowSpeed) {
  SceneEntity entity;
  PathControl* path = new PathControl();
  entity.setPathControl(path);
  entity.setVel(ZVec3(3.0f, 0.0f, 4.0f));
  // The follow speed is the length of the velocity: sqrt(3 x 3 + 4 x 4) = 5.
  EXPECT_FLOAT_EQ(path->getFollowSpeed(), 5.0f);
  expectVec(entity.getVel(), 3.0f, 0.0f, 4.0f, 0.0f);
}

TEST_F(SceneEntityTest, NamesAreLowerCasedAndFoundOnlyExactly) {
  ProbeEntity entity("TQ_Water01");
  EXPECT_EQ(entity.getName(), "tq_water01");
  // The mixed-case name still gets the setting that the table test below expects for tq_water01.
  EXPECT_FALSE(entity.cullMe());
  // The look-up does not lower-case its key. Stored names are lower case, so a caller has to pass
  // the key in lower case to get a match.
  EXPECT_EQ(entity.findSceneEntity(ZSizedString<24>("TQ_Water01")), nullptr);
  EXPECT_EQ(entity.findSceneEntity(ZSizedString<24>("tq_water01")), &entity);
}

TEST_F(SceneEntityTest, PerNameAndPerResourceCulls) {
  struct Case {
    const char* name;
    const char* resource;
    bool cullMe;
    float render;  // 0: none of its own
    float evolve;
  };
  // Expected distances are the stored squares: 8000 x 8000 = 64000000, 2000 x 2000 = 4000000 and
  // 100000 x 100000 = 10000000000. The zibzib row shows that resource names, too, must match as a
  // whole.
  const Case cases[] = {
      {"torvo", "", false, 0.0f, 0.0f},
      {"tq_water01", "", false, 0.0f, 0.0f},
      {"vxd_whirlybird", "", true, 64000000.0f, 0.0f},
      {"eagle01", "", true, 0.0f, 10000000000.0f},
      {"torvo2", "", true, 0.0f, 0.0f},  // whole names only
      {"crate", "zib", true, 4000000.0f, 0.0f},
      {"curtain", "ShaveCurtain", false, 0.0f, 0.0f},
      {"crate", "zibzib", true, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "/" + c.resource);
    // A new entity for each row, so that settings picked up from one name or resource cannot leak
    // into the next row.
    SceneActorEntity entity;
    entity.setName(c.name);
    // An empty resource in the table means that setResourceReference is not called at all, leaving
    // the name as the only source of settings.
    if (*c.resource) {
      EXPECT_TRUE(entity.setResourceReference(c.resource));
    }
    EXPECT_EQ(entity.isBehindCulled(), c.cullMe);
    EXPECT_EQ(entity.hasRenderCullDistance(), c.render != 0.0f);
    if (c.render != 0.0f) {
      EXPECT_FLOAT_EQ(entity.getRenderCullDistance(), c.render);
    }
    EXPECT_EQ(entity.hasEvolveCullDistance(), c.evolve != 0.0f);
    if (c.evolve != 0.0f) {
      EXPECT_FLOAT_EQ(entity.getEvolveCullDistance(), c.evolve);
    }
  }
}

TEST_F(SceneEntityTest, CullDistancesAreStoredSquared) {
  SceneEntity entity;
  entity.setRenderCullDistance(100.0f);
  entity.setEvolveCullDistance(30.0f);
  // The getter gives the square, not the distance passed in. Feeding it back into the setter would
  // square it again: 100 becomes 10000, then 100000000.
  EXPECT_EQ(entity.getRenderCullDistance(), 10000.0f);
  EXPECT_EQ(entity.getEvolveCullDistance(), 900.0f);
  EXPECT_TRUE(entity.hasRenderCullDistance());
  EXPECT_TRUE(entity.hasEvolveCullDistance());
}

TEST_F(SceneEntityTest, NamesThatDoNotFitAreRefusedWithAMessage) {
  SceneActorEntity entity;
  entity.setName("crate");
  // Starts as true so that the check below can pass only if the call inside the lambda ran and
  // answered false.
  bool accepted = true;
  std::string out = doubles::printed([&] { accepted = entity.setName("abcdefghijklmnopqrstuvwxy"); });
  EXPECT_FALSE(accepted);
  EXPECT_NE(out.find("longer than 23"), std::string::npos);
  // A refused name is not cut to fit: 25 letters against a limit of 23 leave the earlier name
  // whole. The resource reference below behaves the same way with 34 characters against 31.
  EXPECT_EQ(entity.getName(), "crate");
  EXPECT_TRUE(entity.setName("abcdefghijklmnopqrstuvw"));  // exactly 23

  entity.setResourceReference("model");
  out = doubles::printed([&] { accepted = entity.setResourceReference("0123456789012345678901234567890123"); });
  EXPECT_FALSE(accepted);
  EXPECT_NE(out.find("longer than 31"), std::string::npos);
  EXPECT_EQ(entity.getResourceReference(), "model");
}

TEST_F(SceneEntityTest, CollisionDelayNeverGoesNegative) {
  SceneEntity entity;
  entity.setCollisionDelay(-5);
  EXPECT_EQ(entity.getCollisionDelay(), 0);
  entity.setCollisionDelay(3);
  EXPECT_EQ(entity.getCollisionDelay(), 3);
}

TEST_F(SceneEntityTest, SetDirectionBuildsAnOrthonormalRotation) {
  struct Case {
    ZVec3 direction;
    // True where the normalised direction is almost vertical. A side axis built against Y would
    // then come from two nearly parallel vectors and be close to zero length, so Z serves as the
    // reference. For (0.1, 0.99, 0) the length is about 0.995 and y becomes about 0.995, above
    // 0.97; for (1, 0.5, -1) the length is 1.5 and y is 0.333, so Y is kept.
    bool zReference;
  };
  const Case cases[] = {
      {ZVec3(0.0f, 0.0f, 2.0f), false},
      {ZVec3(1.0f, 0.5f, -1.0f), false},
      {ZVec3(0.1f, 0.99f, 0.0f), true},    // dot with Y above 0.97
      {ZVec3(0.0f, -1.0f, 0.05f), true},   // below -0.97
  };
  for (const Case& c : cases) {
    SceneEntity entity;
    entity.setPosition(ZVec3(5.0f, 6.0f, 7.0f));
    // A copy, because setDirection writes the normalised vector back into its argument and the
    // table row is const.
    ZVec3 direction = c.direction;
    entity.setDirection(direction);
    ZVec3 expected = c.direction;
    expected.normalize();
    expectVec(direction, expected.x, expected.y, expected.z);  // normalised in place
    const ZMatrix4& m = entity.getRotation();
    expectVec(m.getForwardVec(), expected.x, expected.y, expected.z);
    EXPECT_NEAR(m.getSideVec().length(), 1.0f, 1e-5f);
    EXPECT_NEAR(m.getUpVec().length(), 1.0f, 1e-5f);
    EXPECT_NEAR(m.getSideVec().dot(m.getUpVec()), 0.0f, 1e-5f);
    EXPECT_NEAR(m.getSideVec().dot(m.getForwardVec()), 0.0f, 1e-5f);
    EXPECT_NEAR(m.getUpVec().dot(m.getForwardVec()), 0.0f, 1e-5f);
    // The side axis is perpendicular to the reference up.
    const ZVec3 reference = c.zReference ? ZVec3::ZAxis : ZVec3::YAxis;
    EXPECT_NEAR(m.getSideVec().dot(reference), 0.0f, 1e-5f);
    // The entity stands at (5, 6, 7), yet the rotation's translation stays zero: position is held
    // apart from the rotation matrix.
    expectVec(m.getTranslateVec(), 0.0f, 0.0f, 0.0f, 0.0f);
  }
  SceneEntity entity;
  ZVec3 zero(0.0f, 0.0f, 0.0f);
  // Points forward away from the default +z first, so the check can tell a rotation left alone
  // from one reset to identity. A zero vector has no direction to normalise, so setDirection must
  // change nothing.
  entity.getRotation().setForwardVec(0.0f, 1.0f, 0.0f);
  entity.setDirection(zero);
  expectVec(entity.getRotation().getForwardVec(), 0.0f, 1.0f, 0.0f, 0.0f);
}

// Facing +z: a target along +x is a quarter turn of yaw (an eighth: 11.25
// degrees per step); one along (0, 1, 1) is an eighth turn of pitch the
// other way (-5.625). z is left alone.
TEST_F(SceneEntityTest, SetDirectionVelocityTurnsAnEighthOfTheRemainingAngle) {
  struct Case {
    ZVec3 target;
    float pitch;
    float yaw;
  };
  // The last row is the limit case: a target straight behind is 180 degrees away, equally far
  // either way round, and is turned on the positive side by 180 / 8 = 22.5.
  const Case cases[] = {
      {ZVec3(1.0f, 0.0f, 0.0f), 0.0f, 11.25f},
      {ZVec3(-1.0f, 0.0f, 0.0f), 0.0f, -11.25f},
      {ZVec3(0.0f, 0.70710677f, 0.70710677f), -5.625f, 0.0f},
      {ZVec3(0.0f, 0.0f, 1.0f), 0.0f, 0.0f},
      {ZVec3(0.0f, 0.0f, -1.0f), 0.0f, 22.5f},
  };
  for (const Case& c : cases) {
    SceneEntity entity;
    // Non-zero values in all three components show that pitch and yaw are overwritten, even with
    // 0, while z keeps its 7.
    entity.setVelRot(ZVec3(7.0f, 7.0f, 7.0f));
    ZVec3 target = c.target;
    entity.setDirectionVelocity(target);
    // acos near 1 in single precision is good to about 0.003 degrees.
    EXPECT_NEAR(entity.getVelRot().x, c.pitch, 0.005f);
    EXPECT_NEAR(entity.getVelRot().y, c.yaw, 0.005f);
    EXPECT_EQ(entity.getVelRot().z, 7.0f);
  }
  // A target equal to a tilted forward vector gives no turn, not NaN.
  SceneEntity entity;
  ZVec3 tilted(0.3f, 0.4f, 0.866f);
  entity.setDirection(tilted);
  ZVec3 same = entity.getRotation().getForwardVec();
  entity.setDirectionVelocity(same);
  // A NaN fails EXPECT_NEAR, because a comparison with NaN is false. Rounding can push the dot
  // product of two equal unit vectors just above 1, where acos has no answer.
  EXPECT_NEAR(entity.getVelRot().x, 0.0f, 0.05f);
  EXPECT_NEAR(entity.getVelRot().y, 0.0f, 0.05f);
}

TEST_F(SceneEntityTest, SharedVolumesSurviveAndOwnedOnesAreDeletedOnce) {
  int sharedDeletions = 0;
  int ownedDeletions = 0;
  CountingSphere* shared = new CountingSphere(10.0f, &sharedDeletions);
  {
    SceneEntity entity;
    // With true the volume stays the caller's: the entity uses it but does not delete it, so the
    // test deletes it at the end.
    entity.setBoundingVolume(shared, true);
    entity.setTriggerVolume(new CountingSphere(5.0f, &ownedDeletions), false);
    // Here true still leaves the volume to the entity, unlike in setBoundingVolume. The count of 2
    // after destroy is this volume and the trigger volume.
    entity.setCameraCollisionVolume(new CountingSphere(5.0f, &ownedDeletions), true);
    entity.destroy();
    EXPECT_EQ(ownedDeletions, 2);
    EXPECT_EQ(entity.getBoundingVolume(), nullptr);
    EXPECT_EQ(entity.getTriggerVolume(), nullptr);
    EXPECT_EQ(entity.getCameraCollisionVolume(), nullptr);
  }
  EXPECT_EQ(sharedDeletions, 0);
  // Still 2 after the destructor has run: destroy cleared the pointers, so nothing is deleted a
  // second time.
  EXPECT_EQ(ownedDeletions, 2);
  delete shared;

  // Replacing an owned volume deletes it; installing it again does not.
  int deletions = 0;
  // Declared after the counter on purpose of lifetime: the entity still owns the second sphere
  // when the test ends, and that sphere's destructor writes to the counter.
  SceneEntity entity;
  CountingSphere* first = new CountingSphere(1.0f, &deletions);
  entity.setBoundingVolume(first, false);
  // Deleting the old volume without comparing pointers would leave the entity holding a freed
  // sphere here.
  entity.setBoundingVolume(first, false);
  EXPECT_EQ(deletions, 0);
  entity.setBoundingVolume(new CountingSphere(2.0f, &deletions), false);
  EXPECT_EQ(deletions, 1);
}

TEST_F(SceneEntityTest, DestructorReleasesAIRecordsAndVolumes) {
  int chaserDeletions = 0;
  int volumeDeletions = 0;
  {
    // No destroy call here: leaving the scope has to release everything through the destructor
    // alone.
    SceneEntity entity;
    entity.setEntityChaser(new LoggingChaser(&m_log, &chaserDeletions));
    entity.setPathControl(new PathControl());
    entity.setBoundingVolume(new CountingSphere(1.0f, &volumeDeletions), false);
    entity.setTriggerVolume(new CountingSphere(1.0f, &volumeDeletions), false);
  }
  EXPECT_EQ(chaserDeletions, 1);
  EXPECT_EQ(volumeDeletions, 2);
}

TEST_F(SceneEntityTest, VolumesAreDrawnOnlyWithTheDebugSwitch) {
  int drawings = 0;
  SceneEntity entity;
  // Both spheres share one counter, so each render that draws adds 2: 0 with the switch off, 2
  // once it is on, 4 after the world-space render, and still 4 after the inactive one.
  CountingSphere* bounding = new CountingSphere(1.0f, nullptr, &drawings);
  CountingSphere* trigger = new CountingSphere(1.0f, nullptr, &drawings);
  entity.setBoundingVolume(bounding, false);
  entity.setTriggerVolume(trigger, false);
  EXPECT_TRUE(entity.render());
  EXPECT_EQ(drawings, 0);

  g_showEntityBoundingVolume = 1;
  EXPECT_TRUE(entity.render());
  EXPECT_EQ(drawings, 2);
  // The links are the addresses of the entity's own members, so a volume follows later moves
  // without being told, and must not use them once the entity is gone.
  EXPECT_EQ(bounding->getpParentPosition(), &entity.getPosition());
  EXPECT_EQ(bounding->getpParentRotation(), &entity.getRotation());
  EXPECT_EQ(trigger->getpParentScale(), &entity.getScale());

  // A world-space entity's volumes keep no position or rotation link.
  entity.setProperties(entity.getProperties() | SceneEntity::PROPERTY_WORLD_SPACE_VOLUMES);
  entity.render();
  EXPECT_EQ(bounding->getpParentPosition(), nullptr);
  EXPECT_EQ(bounding->getpParentRotation(), nullptr);
  // Scale is still linked in world space; just position and rotation are dropped.
  EXPECT_EQ(bounding->getpParentScale(), &entity.getScale());

  entity.setActive(false);
  EXPECT_FALSE(entity.render());
  EXPECT_EQ(drawings, 4);
}

TEST_F(SceneEntityTest, ActivationReachesTheChildListAndDeactivateAIKeepsTheKindsOverride) {
  ProbeEntity child("child", &m_log);
  EntityList children;
  children.addSceneEntity(&child);
  ProbeEntity parent("parent", &m_log);
  parent.setChildEntityList(&children);

  parent.deactivate();
  EXPECT_FALSE(parent.isActive());
  EXPECT_FALSE(child.isActive());
  parent.activate();
  EXPECT_TRUE(parent.isActive());
  EXPECT_TRUE(child.isActive());

  // Drops the lines logged by the calls above, so that the comparison covers deactivateAI alone.
  m_log.lines.clear();
  parent.deactivateAI();
  EXPECT_FALSE(parent.isActive());
  EXPECT_FALSE(child.isActive());
  // The parent's own deactivate is not called; its child list's is.
  EXPECT_EQ(m_log.lines, (std::vector<std::string>{"deactivate child"}));
  // Empties the list before it is destroyed, so it no longer refers to the child, which lives on
  // the stack.
  while (children.removeFromHead()) {
  }
}

TEST_F(SceneEntityTest, AIInterfaceIsBoundToItsEntity) {
  SceneEntity entity;
  SceneEntityAIInterface* ai = entity.newSceneEntityAIInterfaceFactory();
  ASSERT_NE(ai, nullptr);
  EXPECT_EQ(ai->getSceneEntity(), &entity);
  // The factory hands the new interface to its caller, who has to delete it.
  delete ai;
}

TEST_F(SceneEntityTest, LightsAreKeptWithoutBeingOwned) {
  SceneEntity entity;
  EXPECT_EQ(entity.getNumLights(), 0);
  entity.removeLight(reinterpret_cast<SceneEntityLight*>(0x10));  // no array yet: nothing
  // Made-up addresses with no light behind them. They work because adding, removing and fetching
  // handle the pointers only; code that read or deleted a light here would crash.
  SceneEntityLight* a = reinterpret_cast<SceneEntityLight*>(0x10);
  SceneEntityLight* b = reinterpret_cast<SceneEntityLight*>(0x20);
  entity.addLight(a);
  entity.addLight(b);
  EXPECT_EQ(entity.getNumLights(), 2);
  entity.removeLight(a);
  EXPECT_EQ(entity.getNumLights(), 1);
  // The remaining light moves down to index 0, so an index kept from before a removal may no
  // longer fit.
  EXPECT_EQ(entity.getLight(0), b);
}

TEST_F(SceneEntityTest, SetZoneMovesListsButAGlobalEntityOnlyRecordsTheZone) {
  Zone from;
  Zone to;
  ProbeEntity* entity = new ProbeEntity("walker");
  entity->setZone(&from);
  EXPECT_EQ(from.getEntityList()->findSceneEntity(ZSizedString<24>("walker")), entity);
  entity->setZone(&to);
  EXPECT_EQ(entity->getZone(), &to);
  EXPECT_EQ(from.getEntityList()->findSceneEntity(ZSizedString<24>("walker")), nullptr);
  EXPECT_EQ(to.getEntityList()->findSceneEntity(ZSizedString<24>("walker")), entity);

  ProbeEntity global("global");
  // Set before setZone, which looks at the flag to decide whether the entity goes into the zone's
  // list.
  global.setGlobal(true);
  global.setZone(&from);
  EXPECT_EQ(global.getZone(), &from);
  // The walker has already moved to the other zone, so an empty list means that the global entity
  // was not added.
  EXPECT_TRUE(from.getEntityList()->getList().getNumItems() == 0);

  // A control entity leaves the control list that holds it.
  ProbeEntity* control = new ProbeEntity("template");
  // As with the global flag, this comes first: setZone uses it to choose the control list instead
  // of the ordinary one.
  control->setControl(true);
  control->setZone(&from);
  EXPECT_EQ(from.getControlEntityList()->getList().getNumItems(), 1);
  control->setZone(&to);
  EXPECT_EQ(from.getControlEntityList()->getList().getNumItems(), 0);
  EXPECT_EQ(to.getControlEntityList()->getList().getNumItems(), 1);
}

TEST_F(SceneEntityTest, RemoveFromGameDestroysThenDeletesAndFailsWithoutAList) {
  ProbeEntity loose("loose", &m_log);
  // With neither a zone nor the level holding it, the entity is refused before anything is
  // destroyed. It lives on the stack, so a delete here would be fatal.
  EXPECT_FALSE(loose.removeFromGame());
  EXPECT_TRUE(m_log.lines.empty());

  Zone zone;
  // Must come from new, since removeFromGame deletes it; the pointer is dead after that call, and
  // the checks read only the log and the zone.
  ProbeEntity* placed = new ProbeEntity("placed", &m_log);
  placed->setZone(&zone);
  EXPECT_TRUE(placed->removeFromGame());
  EXPECT_EQ(m_log.lines, (std::vector<std::string>{"destroy placed", "delete placed"}));
  EXPECT_TRUE(zone.getEntityList()->getList().isEmpty());

  m_log.lines.clear();
  ProbeEntity* global = new ProbeEntity("global", &m_log);
  global->setGlobal(true);
  // A global entity is held by the level rather than a zone, and removeFromGame has to find it
  // there.
  Level::instance()->addSceneEntity(global);
  EXPECT_TRUE(global->removeFromGame());
  EXPECT_EQ(m_log.lines, (std::vector<std::string>{"destroy global", "delete global"}));
}

// A billboard (bit 0x8000) turns to face the camera of the renderer's main
// scene: forward the negated "at", up the camera's up, side the negated
// "right"; its position stays.
class Billboard : public RWLayer {};

TEST_F(Billboard, FacesTheRenderCamera) {
  RWScene* main = scene(0);
  ASSERT_NE(main->getCamera(), nullptr);
  RwMatrix* view = RwFrameGetMatrix(RwCameraGetFrame(main->getCamera()));
  *RwMatrixGetRight(view) = RwV3d{0.0f, 0.0f, -1.0f};
  *RwMatrixGetUp(view) = RwV3d{0.0f, 1.0f, 0.0f};
  *RwMatrixGetAt(view) = RwV3d{1.0f, 0.0f, 0.0f};

  doubles::FrameTimer timer;
  SceneEntity sign;
  // Adds the bit to the existing properties. Assigning it alone would clear the active bit, and
  // evolve would answer false.
  sign.setProperties(sign.getProperties() | SceneEntity::PROPERTY_BILLBOARD);
  sign.setPosition(ZVec3(5.0f, 6.0f, 7.0f));
  EXPECT_TRUE(sign.evolve(timer.get()));
  // Exact comparison works because the axes are only copied or negated: at (1, 0, 0) gives forward
  // (-1, 0, 0), and right (0, 0, -1) gives side (0, 0, 1).
  expectVec(sign.getRotation().getForwardVec(), -1.0f, 0.0f, 0.0f, 0.0f);
  expectVec(sign.getRotation().getUpVec(), 0.0f, 1.0f, 0.0f, 0.0f);
  expectVec(sign.getRotation().getSideVec(), 0.0f, 0.0f, 1.0f, 0.0f);
  expectVec(sign.getPosition(), 5.0f, 6.0f, 7.0f, 0.0f);

  // Without the bit the rotation stays.
  SceneEntity plain;
  plain.evolve(timer.get());
  expectVec(plain.getRotation().getForwardVec(), 0.0f, 0.0f, 1.0f, 0.0f);
}

}  // namespace
