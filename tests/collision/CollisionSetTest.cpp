// The polygon and entity collision sets: the order of a set, one contact
// applied per step against the demo hall's polygons and between entities,
// and the records handed to the movement resolvers.
#include <gtest/gtest.h>

#include <cmath>

#include "CollisionOctree.h"
#include "CollisionPrimitive.h"
#include "CollisionSphere.h"
#include "EntityCollisionSet.h"
#include "Level.h"
#include "MovementResolver.h"
#include "PlanarCollisionSet.h"
#include "support/EntityDoubles.h"

namespace {

using doubles::ProbeEntity;

void expectVec(const ZVec3& v, float x, float y, float z, float tolerance = 1e-3f) {
  EXPECT_NEAR(v.x, x, tolerance);
  EXPECT_NEAR(v.y, y, tolerance);
  EXPECT_NEAR(v.z, z, tolerance);
}

PlanarCollisionResolve* planarRecord(float value, int priority = 0, ZVec3 normal = ZVec3(0.0f, 1.0f, 0.0f)) {
  PlanarCollisionResolve* record = new PlanarCollisionResolve();
  record->setCollisionValue(value);
  record->setCollisionPriority(priority);
  record->setCollisionNormal(normal);
  record->setCollisionPoint(ZVec3(0.0f, 0.0f, 0.0f));
  return record;
}

EntityCollisionResolve* entityRecord(float value, SceneEntity* entity, ZVec3 normal = ZVec3(0.0f, 1.0f, 0.0f),
                                     ZVec3 velocity = ZVec3(0.0f, 0.0f, 0.0f)) {
  EntityCollisionResolve* record = new EntityCollisionResolve();
  ZVec3 point(0.0f, 0.0f, 0.0f);
  record->setEntity(entity);
  record->setCollisionValue(value);
  record->setCollisionNormal(normal);
  record->setCollisionPoint(point);
  record->setCollisionVelocity(velocity);
  return record;
}

// The values of a list's records, head first, and its head.
template <class Record>
std::vector<float> values(const ZSList<Record*>& list) {
  std::vector<float> out;
  ZSListIterator<Record*> it(list);
  for (it.first(); !it.isDone(); it.next()) out.push_back(it.currentItem()->getCollisionValue());
  return out;
}

template <class Item>
Item head(const ZSList<Item>& list) {
  ZSListIterator<Item> it(list);
  return it.isDone() ? Item() : it.currentItem();
}

// An entity with a bounding sphere linked to its own frame and a movement
// resolver of its own.
class Mover : public ProbeEntity {
 public:
  Mover(const char* name, const ZVec3& at, float radius) : ProbeEntity(name) {
    setPosition(at);
    CollisionSphere* sphere = new CollisionSphere();
    sphere->setRadius(radius);
    sphere->setPosition(ZVec3(0.0f, 0.0f, 0.0f));
    setBoundingVolume(sphere, false);
    sphere->setpParentPosition(&getPosition());
    setMovementResolver(new MovementResolver());
    getMovementResolver()->setSubject(this);
  }
  CollisionSphere& sphere() { return *static_cast<CollisionSphere*>(getBoundingVolume()); }
  MovementResolver& resolver() { return *getMovementResolver(); }
};

TEST(CollisionSetOrder, LargestFirstTheRestNewestFirst) {
  PlanarCollisionSet planar;
  EntityCollisionSet entities;
  for (float v : {5.0f, 3.0f, 4.0f, 2.0f}) {
    planar.insert(planarRecord(v));
    entities.insert(entityRecord(v, nullptr));
  }
  EXPECT_EQ(values(planar.getList()), (std::vector<float>{5.0f, 2.0f, 4.0f, 3.0f}));
  EXPECT_EQ(values(entities.getList()), (std::vector<float>{5.0f, 2.0f, 4.0f, 3.0f}));
  planar.insert(planarRecord(5.0f));  // equal to the head: just after it
  EXPECT_EQ(values(planar.getList()), (std::vector<float>{5.0f, 5.0f, 2.0f, 4.0f, 3.0f}));
  planar.insert(planarRecord(9.0f));
  EXPECT_EQ(values(planar.getList()).front(), 9.0f);
  EXPECT_EQ(planar.size(), 6);
  planar.clear();
  EXPECT_EQ(planar.size(), 0);
}

class HallSets : public testing::Test {
 protected:
  void SetUp() override {
    Level::instance()->setName("dreskflr");
    m_octree.setResourceReference(ZSizedString<32>("dreskflr_z1"));
    testing::internal::CaptureStdout();
    const bool loaded = m_octree.load();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded);
  }
  void TearDown() override { Level::killInstance(); }

  // The hall's polygons that the mover's sphere touches.
  void gather(Mover& mover) {
    m_candidates.empty();
    m_octree.getAllSphereColliders(m_candidates, mover.sphere());
  }

  CollisionOctree m_octree;
  ZSList<PlanarCollisionPrimitive*> m_candidates;
};

// The west wall is the plane x = -1000 facing +x. A sphere of radius 50
// whose centre is 20 in front of it presses 30 into it: it is pushed out
// 1.1 x 30 along the face, and a velocity bent by the travel (-10, 0, 0)
// reflected with -1.8.
TEST_F(HallSets, SphereInTheWallIsPushedOutAlongTheFace) {
  Mover mover("ball", ZVec3(-980.0f, 200.0f, -250.0f), 50.0f);
  gather(mover);
  ASSERT_EQ(m_candidates.getNumItems(), 1);
  PlanarCollisionSet set;
  ZVec3 travel(-10.0f, 0.0f, 0.0f);
  set.processPCS(m_candidates, mover.sphere(), travel);
  ASSERT_EQ(set.size(), 1);
  PlanarCollisionResolve* record = head(set.getList());
  ASSERT_NE(record, nullptr);
  EXPECT_NEAR(record->getCollisionValue(), 30.0f, 1e-3f);
  EXPECT_EQ(record->getCollisionPriority(), 0);
  expectVec(record->getCollisionNormal(), 1.0f, 0.0f, 0.0f);
  expectVec(record->getCollisionPoint(), -1000.0f, 200.0f, -250.0f);
  EXPECT_EQ(record->getpPlanar(), head(m_candidates));

  ZVec3 velocity(0.0f, 0.0f, 0.0f);
  EXPECT_FALSE(set.collide(&mover, travel, &velocity));
  expectVec(mover.getPosition(), -947.0f, 200.0f, -250.0f);
  expectVec(travel, 23.0f, 0.0f, 0.0f);
  expectVec(velocity, 8.0f, 0.0f, 0.0f);  // d - 1.8 N (N.d) = -10 + 18
  EXPECT_EQ(mover.resolver().getNumPlanarColliders(), 1);
  set.clear();
  set.resetPCS(m_candidates);
  EXPECT_EQ(head(m_candidates)->getCollisionPriority(), 10);
}

// Beside the platform's south-west corner, on the floor: the floor's face
// contact (10 deep) and the platform's vertical corner edge (50 - 28.28 =
// 21.72 deep). The deeper edge record heads the set, yet the face record is
// applied: a floor.
TEST_F(HallSets, FaceRecordIsChosenOverADeeperEdgeRecord) {
  Mover mover("ball", ZVec3(480.0f, 40.0f, 480.0f), 50.0f);
  gather(mover);
  PlanarCollisionSet set;
  ZVec3 travel(0.0f, 0.0f, 0.0f);
  set.processPCS(m_candidates, mover.sphere(), travel);
  ASSERT_GE(set.size(), 2);
  PlanarCollisionResolve* deepest = head(set.getList());
  EXPECT_EQ(deepest->getCollisionPriority(), 1);
  EXPECT_NEAR(deepest->getCollisionValue(), 50.0f - std::sqrt(800.0f), 1e-3f);
  expectVec(deepest->getCollisionNormal(), -0.70710677f, 0.0f, -0.70710677f);

  ZVec3 velocity(0.0f, 0.0f, 0.0f);
  EXPECT_TRUE(set.collide(&mover, travel, &velocity));  // 51 above the contact: a floor
  expectVec(mover.getPosition(), 480.0f, 51.0f, 480.0f);
  expectVec(travel, 0.0f, 11.0f, 0.0f);
  set.clear();
  set.resetPCS(m_candidates);
}

TEST(PlanarSetCollide, EdgeRecordsPushWithoutBendingAndAnEmptySetDoesNothing) {
  Mover mover("ball", ZVec3(0.0f, 0.0f, 0.0f), 10.0f);
  PlanarCollisionSet set;
  ZVec3 travel(1.0f, 2.0f, 3.0f);
  ZVec3 velocity(4.0f, 5.0f, 6.0f);
  EXPECT_FALSE(set.collide(&mover, travel, &velocity));
  expectVec(mover.getPosition(), 0.0f, 0.0f, 0.0f, 0.0f);
  expectVec(travel, 1.0f, 2.0f, 3.0f, 0.0f);

  set.insert(planarRecord(2.0f, 2, ZVec3(0.0f, 0.0f, 1.0f)));
  set.insert(planarRecord(4.0f, 1, ZVec3(1.0f, 0.0f, 0.0f)));  // head, first in list order
  set.insert(planarRecord(1.0f, 10, ZVec3(0.0f, 1.0f, 0.0f)));  // untested: never applied
  EXPECT_FALSE(set.collide(&mover, travel, &velocity));
  expectVec(mover.getPosition(), 4.4f, 0.0f, 0.0f);
  expectVec(velocity, 4.0f, 5.0f, 6.0f, 0.0f);
  // With no velocity only the push and the answer.
  EXPECT_FALSE(set.collide(&mover, travel, nullptr));
  expectVec(mover.getPosition(), 8.8f, 0.0f, 0.0f);
}

// ---- the entity set ----

// A rolling body (bit 0x4000) with kick counter 9 hit by an entity of
// power 5: record normal (0, 1, 0), value 4, velocity (2, 3, 0); travel
// (1, -2, 0). push = 4 x 1.05 up; t = -1.8 N (N.d) = (0, 3.6, 0) plus the
// power (0, 5, 0); v = t + d + N (N.w) = (1, 6.6 + 3, 0). With counter 8
// the power is left out.
TEST(EntitySetCollide, RollingBodyBouncesAndIsKickedEveryNinthStep) {
  for (int kicked : {9, 8}) {
    SCOPED_TRACE(kicked);
    Mover ball("ball", ZVec3(0.0f, 100.0f, 0.0f), 10.0f);
    Mover kicker("kicker", ZVec3(0.0f, 0.0f, 0.0f), 10.0f);
    ball.setProperties(ball.getProperties() | SceneEntity::PROPERTY_ROLLING);
    ball.m_iKicked = kicked;
    kicker.setfCollisionPower(5.0f);
    EntityCollisionSet set;
    set.setSubject(&ball);
    set.insert(entityRecord(4.0f, &kicker, ZVec3(0.0f, 1.0f, 0.0f), ZVec3(2.0f, 3.0f, 0.0f)));
    ZVec3 travel(1.0f, -2.0f, 0.0f);
    ZVec3 velocity(0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(set.collide(&ball, travel, &velocity));  // 104.2 above the contact point: a floor
    expectVec(ball.getPosition(), 0.0f, 104.2f, 0.0f);
    expectVec(travel, 1.0f, 2.2f, 0.0f);
    if (kicked == 9) {
      expectVec(velocity, 1.0f, 6.6f + 3.0f, 0.0f);
      EXPECT_EQ(ball.m_iKicked, 0);
    } else {
      expectVec(velocity, 1.0f, 1.6f + 3.0f, 0.0f);
      EXPECT_EQ(ball.m_iKicked, 8);
    }
    // A copy for the ball, a mirrored copy for the kicker.
    ASSERT_EQ(ball.resolver().getNumEntityColliders(), 1);
    ASSERT_EQ(kicker.resolver().getNumEntityColliders(), 1);
    ZSListIterator<EntityCollisionResolve*>* mine = ball.resolver().getCollEntityIterator();
    mine->first();
    EXPECT_EQ(mine->currentItem()->getEntity(), &kicker);
    expectVec(mine->currentItem()->getCollisionNormal(), 0.0f, 1.0f, 0.0f);
    ZSListIterator<EntityCollisionResolve*>* theirs = kicker.resolver().getCollEntityIterator();
    theirs->first();
    EXPECT_EQ(theirs->currentItem()->getEntity(), &ball);
    expectVec(theirs->currentItem()->getCollisionNormal(), 0.0f, -1.0f, 0.0f);
    expectVec(theirs->currentItem()->getCollisionVelocity(), 1.0f, -2.0f, 0.0f);
    EXPECT_NEAR(theirs->currentItem()->getCollisionValue(), 4.0f, 1e-6f);
    set.clear();
  }
}

TEST(EntitySetCollide, PlainBodyIsPushed1Point1AndOnlyTheDeepestRecordApplies) {
  Mover box("box", ZVec3(0.0f, 50.0f, 0.0f), 10.0f);
  ProbeEntity wall("wall");
  EntityCollisionSet set;
  set.setSubject(&box);
  set.insert(entityRecord(2.0f, &wall, ZVec3(0.0f, 0.0f, 1.0f)));
  set.insert(entityRecord(10.0f, &wall, ZVec3(0.0f, 1.0f, 0.0f)));
  ZVec3 travel(0.0f, 0.0f, 0.0f);
  ZVec3 velocity(3.0f, 3.0f, 3.0f);
  // 61 above a contact point at 0 with normal y 1: a floor.
  EXPECT_TRUE(set.collide(&box, travel, &velocity));
  expectVec(box.getPosition(), 0.0f, 61.0f, 0.0f);
  expectVec(velocity, 3.0f, 3.0f, 3.0f, 0.0f);
  set.clear();
  EXPECT_FALSE(set.collide(&box, travel, &velocity));  // empty
}

TEST(EntitySetGather, TouchOnlyRecordsGoToTheResolverAndMissesLeaveTheCandidates) {
  Level::instance();
  Mover subject("subject", ZVec3(0.0f, 0.0f, 0.0f), 50.0f);
  subject.sphere().setpParentPosition(&subject.getPosition());
  Mover solid("solid", ZVec3(80.0f, 0.0f, 0.0f), 50.0f);
  Mover far("far", ZVec3(1000.0f, 0.0f, 0.0f), 50.0f);
  ProbeEntity trigger("trigger");
  CollisionSphere* zone = new CollisionSphere();
  zone->setRadius(100.0f);
  zone->setPosition(ZVec3(0.0f, 0.0f, 0.0f));
  trigger.setTriggerVolume(zone, false);

  ZSList<SceneEntity*> candidates;
  for (SceneEntity* e : {static_cast<SceneEntity*>(&far), static_cast<SceneEntity*>(&trigger),
                         static_cast<SceneEntity*>(&subject), static_cast<SceneEntity*>(&solid)})
    candidates.insertItem(e);
  EntityCollisionSet set;
  set.setSubject(&subject);
  ZVec3 travel(5.0f, 0.0f, 0.0f);
  set.processECS(candidates, subject.sphere(), travel);
  expectVec(subject.sphere().getTravel(), 5.0f, 0.0f, 0.0f, 0.0f);
  EXPECT_EQ(set.size(), 1);  // the solid; the trigger's record is value 0
  EXPECT_EQ(subject.resolver().getNumEntityColliders(), 1);
  std::vector<SceneEntity*> left;
  ZSListIterator<SceneEntity*> it(candidates);
  for (it.first(); !it.isDone(); it.next()) left.push_back(it.currentItem());
  EXPECT_EQ(left, (std::vector<SceneEntity*>{&solid, &subject, &trigger}));  // far dropped, subject kept
  set.clear();

  // Without a resolver the touch-only record is simply freed.
  delete subject.getMovementResolver();
  subject.setMovementResolver(nullptr);
  set.processECS(candidates, subject.sphere(), travel);
  EXPECT_EQ(set.size(), 1);
  set.clear();
  Level::killInstance();
}

}  // namespace
