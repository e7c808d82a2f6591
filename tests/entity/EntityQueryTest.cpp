// The entity collision queries: the contact record another entity's moving
// volume gets, the path colliders, the point and ground probes, facing and
// line of sight.
#include <gtest/gtest.h>

#include <cmath>

#include "CollisionBoxOriented.h"
#include "CollisionOctree.h"
#include "CollisionPrimitive.h"
#include "Level.h"
#include "Zone.h"
#include "support/EntityDoubles.h"

namespace {

using doubles::ProbeEntity;

void expectVec(const ZVec3& v, float x, float y, float z, float tolerance = 1e-3f) {
  EXPECT_NEAR(v.x, x, tolerance);
  EXPECT_NEAR(v.y, y, tolerance);
  EXPECT_NEAR(v.z, z, tolerance);
}

CollisionSphere* sphere(float radius, const ZVec3& local = ZVec3(0.0f, 0.0f, 0.0f)) {
  CollisionSphere* s = new CollisionSphere();
  s->setRadius(radius);
  s->setPosition(local);
  return s;
}

class EntityQueryTest : public testing::Test {
 protected:
  void TearDown() override { Level::killInstance(); }

  // An entity with a bounding sphere, filed in the zone.
  ProbeEntity* solid(const char* name, const ZVec3& at, float radius) {
    ProbeEntity* e = new ProbeEntity(name);
    e->setPosition(at);
    e->setBoundingVolume(sphere(radius), false);
    e->setZone(&m_zone);
    return e;
  }

  Zone m_zone;
};

// The other volume: a free sphere of radius 10 in world coordinates.
// The tested entity (radius 50 at the origin, velocity (10, 0, 0)) is
// tested at its predicted place 10 x 100 x 0.033 = 33 along x.
TEST_F(EntityQueryTest, ContactUsesThePredictedPlaceAndCarriesTheScaledVelocity) {
  ProbeEntity* hit = solid("hit", ZVec3(0.0f, 0.0f, 0.0f), 50.0f);
  hit->setVelocity(ZVec3(10.0f, 0.0f, 0.0f));
  CollisionSphere mover;
  mover.setRadius(10.0f);
  mover.setPosition(ZVec3(90.0f, 0.0f, 0.0f));

  EntityCollisionResolve* record = hit->getEntityCollisionResolve(mover, false);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->getEntity(), hit);
  EXPECT_NEAR(record->getCollisionValue(), 3.0f, 1e-3f);  // 60 - (90 - 33)
  expectVec(record->getCollisionNormal(), 1.0f, 0.0f, 0.0f);
  expectVec(record->getCollisionPoint(), 87.0f, 0.0f, 0.0f);
  expectVec(record->getCollisionVelocity(), 33.0f, 0.0f, 0.0f);
  delete record;
  // The volume is detached again and the entity unchanged.
  EXPECT_EQ(hit->getBoundingVolume()->getpParentPosition(), nullptr);
  expectVec(hit->getPosition(), 0.0f, 0.0f, 0.0f, 0.0f);

  // Without prediction (bit 0x10000) the entity is tested where it is:
  // 90 apart, no contact; at 55 a contact with no velocity.
  hit->setProperties(hit->getProperties() | SceneEntity::PROPERTY_NO_PREDICTION);
  EXPECT_EQ(hit->getEntityCollisionResolve(mover, false), nullptr);
  mover.setPosition(ZVec3(55.0f, 0.0f, 0.0f));
  record = hit->getEntityCollisionResolve(mover, false);
  ASSERT_NE(record, nullptr);
  EXPECT_NEAR(record->getCollisionValue(), 5.0f, 1e-3f);
  expectVec(record->getCollisionVelocity(), 0.0f, 0.0f, 0.0f, 0.0f);
  delete record;

  // Not collidable: the contact is reported with value 0.
  hit->setCollidable(false);
  record = hit->getEntityCollisionResolve(mover, false);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->getCollisionValue(), 0.0f);
  expectVec(record->getCollisionNormal(), 1.0f, 0.0f, 0.0f);
  delete record;
}

TEST_F(EntityQueryTest, CameraVolumeFirstTriggerLastNothingWhenInactiveOrBare) {
  ProbeEntity* e = solid("e", ZVec3(0.0f, 0.0f, 0.0f), 20.0f);
  e->setCameraCollisionVolume(sphere(60.0f), false);
  CollisionSphere mover;
  mover.setRadius(10.0f);
  mover.setPosition(ZVec3(65.0f, 0.0f, 0.0f));

  EXPECT_EQ(e->getEntityCollisionResolve(mover, false), nullptr);  // bounding sphere too small
  EntityCollisionResolve* record = e->getEntityCollisionResolve(mover, true);
  ASSERT_NE(record, nullptr);
  EXPECT_NEAR(record->getCollisionValue(), 5.0f, 1e-3f);
  delete record;

  // A trigger-only entity: value 0, zero normal, point and velocity, never
  // a predicted place.
  ProbeEntity* trigger = new ProbeEntity("trigger");
  trigger->setZone(&m_zone);
  trigger->setTriggerVolume(sphere(40.0f), false);
  trigger->setVelocity(ZVec3(100.0f, 0.0f, 0.0f));
  mover.setPosition(ZVec3(45.0f, 0.0f, 0.0f));
  record = trigger->getEntityCollisionResolve(mover, true);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->getCollisionValue(), 0.0f);
  expectVec(record->getCollisionNormal(), 0.0f, 0.0f, 0.0f, 0.0f);
  expectVec(record->getCollisionPoint(), 0.0f, 0.0f, 0.0f, 0.0f);
  expectVec(record->getCollisionVelocity(), 0.0f, 0.0f, 0.0f, 0.0f);
  delete record;
  mover.setPosition(ZVec3(400.0f, 0.0f, 0.0f));  // the predicted place (330) would touch
  EXPECT_EQ(trigger->getEntityCollisionResolve(mover, true), nullptr);

  mover.setPosition(ZVec3(65.0f, 0.0f, 0.0f));
  e->setActive(false);
  EXPECT_EQ(e->getEntityCollisionResolve(mover, true), nullptr);
  ProbeEntity bare("bare");
  EXPECT_EQ(bare.getEntityCollisionResolve(mover, true), nullptr);
}

// The path colliders: the zone's obstacles whose volumes touch a sphere of
// radius 1000 around the entity.
TEST_F(EntityQueryTest, PathCollidersAreCutToRadius1000AndTheRadiusIsRestored) {
  ProbeEntity* seeker = solid("seeker", ZVec3(0.0f, 0.0f, 0.0f), 50.0f);
  solid("near", ZVec3(1040.0f, 0.0f, 0.0f), 50.0f);   // 1040 < 1050
  solid("far", ZVec3(1060.0f, 0.0f, 0.0f), 50.0f);
  solid("coin", ZVec3(100.0f, 0.0f, 0.0f), 50.0f)->setType(SceneEntity::ENTITY_TOKEN1);
  ProbeEntity* global = new ProbeEntity("global");
  global->setGlobal(true);
  global->setPosition(ZVec3(0.0f, 500.0f, 0.0f));
  global->setBoundingVolume(sphere(10.0f), false);
  Level::instance()->addSceneEntity(global);

  seeker->checkPathCollision();
  std::vector<std::string> names;
  ZSListIterator<SceneEntity*> it(seeker->getPathColliders());
  for (it.first(); !it.isDone(); it.next()) names.push_back(it.currentItem()->getName().getAsChar());
  EXPECT_EQ(names, (std::vector<std::string>{"near", "global"}));
  EXPECT_EQ(static_cast<CollisionSphere*>(seeker->getBoundingVolume())->getRadius(), 50.0f);
  EXPECT_EQ(seeker->getBoundingVolume()->getpParentPosition(), nullptr);

  seeker->removeFromPathCollision(global);
  EXPECT_EQ(seeker->getPathColliders().getNumItems(), 1);

  // Without a bounding volume the list is gathered but not cut.
  ProbeEntity* blind = new ProbeEntity("blind");
  blind->setZone(&m_zone);
  blind->checkPathCollision();
  EXPECT_EQ(blind->getPathColliders().getNumItems(), 4);  // seeker, near, far and global; never the coin
}

TEST_F(EntityQueryTest, PointTestUsesRadius20AndLeavesTheFlagOnAMiss) {
  ProbeEntity* seeker = solid("seeker", ZVec3(0.0f, 0.0f, 0.0f), 50.0f);
  solid("post", ZVec3(100.0f, 0.0f, 0.0f), 50.0f);
  seeker->checkPathCollision();

  bool flag = true;
  ZVec3 clear(175.0f, 0.0f, 0.0f);  // 75 from the post: beyond 50 + 20
  EXPECT_FALSE(seeker->checkPointEntityCollision(clear, &flag));
  EXPECT_TRUE(flag);
  ZVec3 blocked(165.0f, 0.0f, 0.0f);
  EXPECT_TRUE(seeker->checkPointEntityCollision(blocked, &flag));
  EXPECT_FALSE(flag);
  expectVec(seeker->getPosition(), 0.0f, 0.0f, 0.0f, 0.0f);
  EXPECT_EQ(static_cast<CollisionSphere*>(seeker->getBoundingVolume())->getRadius(), 50.0f);
  EXPECT_EQ(seeker->getBoundingVolume()->getpParentPosition(), nullptr);

  ProbeEntity bare("bare");
  EXPECT_FALSE(bare.checkPointEntityCollision(blocked, &flag));
}

// Probes of radius 1 go down from the entity in steps of 30, ten of them
// (0 to 270 below). A sphere of radius 100 centred 370 below the entity is
// touched by the tenth probe (270 below: 100 from the centre, within
// 101); at 371.1 below it is out of reach.
TEST_F(EntityQueryTest, GroundHeightFromTenProbes30Apart) {
  ProbeEntity* walker = solid("walker", ZVec3(0.0f, 500.0f, 0.0f), 50.0f);
  ProbeEntity* ground = solid("ground", ZVec3(0.0f, 130.0f, 0.0f), 100.0f);
  walker->checkPathCollision();
  float height = -1.0f;
  EXPECT_TRUE(walker->findEntityGroundHeight(&height));
  // The contact point of the probe at 230: 230 - (101 - 100).
  EXPECT_NEAR(height, 229.0f, 1e-3f);
  expectVec(walker->getPosition(), 0.0f, 500.0f, 0.0f, 0.0f);
  EXPECT_EQ(static_cast<CollisionSphere*>(walker->getBoundingVolume())->getRadius(), 50.0f);

  ground->setPosition(ZVec3(0.0f, 128.9f, 0.0f));
  height = -1.0f;
  EXPECT_FALSE(walker->findEntityGroundHeight(&height));
  EXPECT_EQ(height, -1.0f);
  expectVec(walker->getPosition(), 0.0f, 500.0f, 0.0f, 0.0f);

  // A contact beside the probes (normal y not above 0.8) is no ground.
  ground->setPosition(ZVec3(100.0f, 400.0f, 0.0f));
  EXPECT_FALSE(walker->findEntityGroundHeight(&height));
}

// Far from the origin a float step of 30 is lost in rounding (at y 1e9 the
// spacing of floats is 64, so y - 30 rounds back to y): the probes are still
// ten, and the query ends.
TEST_F(EntityQueryTest, GroundProbesStayTenWhereAStepOf30IsLostInRounding) {
  ProbeEntity* walker = solid("walker", ZVec3(0.0f, 1.0e9f, 0.0f), 50.0f);
  walker->checkPathCollision();
  float height = -1.0f;
  EXPECT_FALSE(walker->findEntityGroundHeight(&height));
  EXPECT_EQ(height, -1.0f);
  expectVec(walker->getPosition(), 0.0f, 1.0e9f, 0.0f, 0.0f);
  EXPECT_EQ(static_cast<CollisionSphere*>(walker->getBoundingVolume())->getRadius(), 50.0f);
}

TEST_F(EntityQueryTest, BoxVolumesAreQueriedThroughAScratchSphere) {
  ProbeEntity* ledge = new ProbeEntity("ledge");
  ledge->setZone(&m_zone);
  CollisionBoxOriented* box = new CollisionBoxOriented();
  ZMatrix4 m = ZMatrix4::Identity;
  m.setSideVec(10.0f, 0.0f, 0.0f);
  m.setUpVec(0.0f, 10.0f, 0.0f);
  m.setForwardVec(0.0f, 0.0f, 10.0f);
  box->setMatrix(m);
  box->setPosition(ZVec3(0.0f, 0.0f, 0.0f));
  ledge->setBoundingVolume(box, false);
  solid("near", ZVec3(900.0f, 0.0f, 0.0f), 50.0f);
  ledge->checkPathCollision();
  EXPECT_EQ(ledge->getPathColliders().getNumItems(), 1);
  expectVec(box->getBoundingVector(), 10.0f, 10.0f, 10.0f, 0.0f);
  bool flag = true;
  ZVec3 point(880.0f, 0.0f, 0.0f);
  EXPECT_TRUE(ledge->checkPointEntityCollision(point, &flag));
}

// Facing: the other entity lies within pi - 2.5 rad (36.8 degrees) of the
// forward axis.
TEST_F(EntityQueryTest, FacingWithin36Point8Degrees) {
  ProbeEntity me("me");
  struct Case {
    float degrees;
    bool facing;
  };
  const Case cases[] = {{0.0f, true}, {36.0f, true}, {38.0f, false}, {90.0f, false}, {180.0f, false}};
  for (const Case& c : cases) {
    const float a = c.degrees * 3.14159265f / 180.0f;
    ProbeEntity other("other");
    other.setPosition(ZVec3(100.0f * std::sin(a), 0.0f, 100.0f * std::cos(a)));
    EXPECT_EQ(me.isFacingEntity(other), c.facing) << c.degrees;
  }
  ProbeEntity same("same");
  EXPECT_FALSE(me.isFacingEntity(same));
}

}  // namespace
