// The entity chaser: the re-plan radius, the crumb trail's sampling, the
// caught radius, the portal search's reach, a return without a route, the
// route cut where the chaser changes zone and retraced path by path, the
// crumb walk's stop, a target on an entity's top and a start while
// returning. Values worked by hand from the rules.
#include <gtest/gtest.h>

#include <memory>

#include "EntityChaser.h"
#include "CollisionSphere.h"
#include "GameTimer.h"
#include "Level.h"
#include "OneQuadOctree.h"
#include "PathControl.h"
#include "PathEntity.h"
#include "SceneEntity.h"
#include "Zone.h"
#include "ZoneConnection.h"
#include "eekernel.h"

namespace {

// Global entities: a zone only tells them where they are.
std::unique_ptr<SceneEntity> entityAt(const ZVec3& at, Zone* zone = nullptr) {
  auto e = std::make_unique<SceneEntity>();
  e->setGlobal(true);
  e->setPosition(at);
  e->setZone(zone);
  return e;
}

class Chase : public testing::Test {
 protected:
  void SetUp() override {
    eeKernelResetForTest();
    testing::internal::CaptureStdout();
    m_timer = std::make_unique<GameTimer>(0);
  }
  void TearDown() override {
    m_timer.reset();
    testing::internal::GetCapturedStdout();
    eeKernelResetForTest();
  }
  // The chaser on `self` (which owns it and the control it makes).
  EntityChaser* chaserOf(SceneEntity* self, SceneEntity* target) {
    auto* chaser = new EntityChaser;
    self->setEntityChaser(chaser);
    chaser->setChaser(self);
    chaser->setChaseTarget(target);
    return chaser;
  }
  std::unique_ptr<GameTimer> m_timer;
};

TEST(ChaseRadius, TheRePlanRadiusGrowsWithDistanceUpToTheScale) {
  struct Row {
    float d, r;
  };
  for (const Row& row : {Row{0, 40}, Row{2000, 240}, Row{4000, 440}, Row{4001, 400}, Row{10000, 400}})
    EXPECT_FLOAT_EQ(EntityChaser::repathRadius(400.0f, row.d), row.r) << row.d;
}

TEST_F(Chase, CrumbsEveryFifthUpdateWhileTheTargetMovesUpTo31) {
  auto self = entityAt(ZVec3(0, 0, 0));
  auto target = entityAt(ZVec3(1000, 0, 0));
  EntityChaser* chaser = chaserOf(self.get(), target.get());
  chaser->start();
  ASSERT_NE(self->getPathControl(), nullptr);
  EXPECT_TRUE(chaser->isActive());
  // Standing still: the first sampling frame only.
  for (int i = 1; i <= 20; ++i) {
    chaser->update(*m_timer);
    EXPECT_EQ(chaser->crumbCount(), i < 5 ? 0 : 1) << i;
  }
  // Moving: one more every fifth update (20 was a sampling frame).
  for (int i = 1; i <= 200; ++i) {
    target->setPosition(ZVec3(1000.0f + i, 0, 0));
    chaser->update(*m_timer);
    const int expected = 1 + i / 5;
    EXPECT_EQ(chaser->crumbCount(), expected < 31 ? expected : 31) << i;
  }
}

TEST_F(Chase, InsideTheCaughtRadiusTheTargetIsCaught) {
  auto self = entityAt(ZVec3(0, 0, 0));
  auto target = entityAt(ZVec3(49, 0, 0));
  EntityChaser* chaser = chaserOf(self.get(), target.get());
  chaser->setCaughtRadius(50.0f);
  chaser->start();
  chaser->update(*m_timer);
  EXPECT_TRUE(chaser->isCaught());
  target->setPosition(ZVec3(50, 0, 0));
  chaser->update(*m_timer);
  EXPECT_FALSE(chaser->isCaught());
}

TEST_F(Chase, ThePortalSearchCrossesTwoPortalsNotThree) {
  // A chain of zones 0 - 1 - 2 - 3, one portal each way at x 100, 200, 300.
  Zone zones[4];
  ZoneConnection* forward[3] = {};
  for (int i = 0; i < 3; ++i) {
    for (int way = 0; way < 2; ++way) {
      auto* c = new ZoneConnection;
      const float x = 100.0f * (i + 1);
      for (const ZVec3& v : {ZVec3(x, -50, -50), ZVec3(x, 50, -50), ZVec3(x, 50, 50), ZVec3(x, -50, 50)})
        c->setVertex(v);
      Zone& from = way == 0 ? zones[i] : zones[i + 1];
      Zone& to = way == 0 ? zones[i + 1] : zones[i];
      c->setFromZone(&from);
      c->setToZone(&to);
      from.getConnectionList()->insertItem(c);
      if (way == 0) forward[i] = c;
    }
  }
  struct Row {
    int targetZone;
    ZoneConnection* portal;
  };
  for (const Row& row : {Row{1, forward[0]}, Row{2, forward[0]}, Row{3, nullptr}}) {
    auto self = entityAt(ZVec3(50, 0, 0), &zones[0]);
    auto target = entityAt(ZVec3(100.0f * row.targetZone + 50.0f, 0, 0), &zones[row.targetZone]);
    EntityChaser* chaser = chaserOf(self.get(), target.get());
    chaser->start();
    EXPECT_EQ(chaser->getConnectionTarget(), row.portal) << row.targetZone;
    self.reset();
  }
}

TEST_F(Chase, ATargetHighAboveTheFloorWithNothingUnderItMakesTheChaserHop) {
  // A floor at y -10; the chaser at the origin, the target 200 along x.
  struct Row {
    float targetY;
    ZVec3 first;  // point 0 of the plan (followed last)
    int points;
  };
  const Row rows[] = {
      {250.0f, ZVec3(200, -10, 0), 20},  // 260 above: straight, at the chaser's height, smoothed
      {400.0f, ZVec3(0, -10, 100), 2},   // 410 above: the hop 100 along +z
  };
  for (const Row& row : rows) {
    Zone zone;
    zone.setCollisionOctree(
        octreeOf({{-500, -10, -500}, {-500, -10, 500}, {500, -10, 500}, {500, -10, -500}}).release());
    auto self = entityAt(ZVec3(0, 0, 0), &zone);
    auto target = entityAt(ZVec3(200, row.targetY, 0), &zone);
    EntityChaser* chaser = chaserOf(self.get(), target.get());
    chaser->start();
    PathControl* control = self->getPathControl();
    ASSERT_NE(control, nullptr);
    PathEntity* path = control->getDynamicPath();
    ASSERT_NE(path, nullptr) << row.targetY;
    EXPECT_EQ(path->getPointCount(), row.points) << row.targetY;
    EXPECT_EQ(*path->getPoint(0), row.first) << row.targetY;
    EXPECT_EQ(*path->getPoint(path->getPointCount() - 1), ZVec3(0, -10, 0)) << row.targetY;
    EXPECT_TRUE(control->getFollowPathDirection());
    EXPECT_EQ(control->getT(), 1.0f);
    self.reset();
  }
}

TEST_F(Chase, AReturnWithoutARouteStillHasTwoPoints) {
  auto self = entityAt(ZVec3(30, 0, 40));
  auto* control = new PathControl;
  self->setPathControl(control);
  EntityChaser* chaser = chaserOf(self.get(), nullptr);
  chaser->setPathControl(control);
  chaser->startReturn();
  EXPECT_TRUE(chaser->isReturningToPath());
  EXPECT_EQ(chaser->routePointCount(), 0);
  EXPECT_EQ(chaser->returnPathCount(), 0);
  PathEntity* path = control->getDynamicPath();
  ASSERT_NE(path, nullptr);
  ASSERT_GE(path->getPointCount(), 2);
  for (int i = 0; i < path->getPointCount(); ++i) EXPECT_EQ(*path->getPoint(i), ZVec3(30, 0, 40)) << i;
  EXPECT_FALSE(control->getFollowPathDirection());
  EXPECT_EQ(control->getT(), 0.0f);
}

TEST_F(Chase, AfterTheLastReturnPathTheControlSearchesBackToItsStaticPath) {
  auto self = entityAt(ZVec3(0, 0, 0));
  self->setName("nubo");
  auto target = entityAt(ZVec3(1000, 0, 0));
  PathEntity patrol;
  patrol.setPathType(PathEntity::ePathOpen);
  patrol.setUpPoints(2);
  patrol.addPoint(new ZVec3(0, 0, 0), false);
  patrol.addPoint(new ZVec3(0, 0, -1000), false);
  patrol.initialize();
  auto* control = new PathControl;
  control->setStaticPath(&patrol);
  self->setPathControl(control);
  EntityChaser* chaser = chaserOf(self.get(), target.get());
  chaser->start();
  chaser->returnToPath();
  ASSERT_TRUE(chaser->isReturningToPath());
  // Not at the end of the return path yet: nothing changes.
  chaser->update(*m_timer);
  EXPECT_TRUE(chaser->isReturningToPath());
  // At its end, with no path left on the stack: the way point goes, and
  // the control searches back to (0, 50, 0) above its saved point.
  control->setT(1.0f);
  testing::internal::GetCapturedStdout();
  testing::internal::CaptureStdout();
  chaser->update(*m_timer);
  const std::string printed = testing::internal::GetCapturedStdout();
  testing::internal::CaptureStdout();
  EXPECT_EQ(printed,
            "Entity Chaser update nubo    (m_bReturningToPath = false)\n"
            "PathControl::returnToStaticPath\nsearch tree successful\n");
  EXPECT_FALSE(chaser->isReturningToPath());
  EXPECT_EQ(chaser->getChaseTarget(), nullptr);
  EXPECT_TRUE(control->isReturningToStaticPath());
  EXPECT_EQ(chaser->returnPathCount(), 0);
  // Nothing to chase: update only counts frames.
  chaser->update(*m_timer);
  EXPECT_TRUE(control->isReturningToStaticPath());
  self.reset();
}

// A chaser whose trail and planning the test reaches.
class OpenChaser : public EntityChaser {
 public:
  using EntityChaser::findPath;
  void addCrumb(const ZVec3& at) { m_CrumbList.insertItemAtHead(new Crumb{at, nullptr}); }
};

// A zone whose octree is one floor quad at height y, 500 round the origin.
void floorAt(Zone& zone, float y) {
  zone.setCollisionOctree(octreeOf({{-500, y, -500}, {-500, y, 500}, {500, y, 500}, {500, y, -500}}).release());
}

// The route is cut where the chaser's zone (and so its octree) changes:
// the part walked in the old zone becomes a return path of its own, made
// with the old zone's octree; returning, the chaser takes the newest path
// first, then the one stacked at the zone change.
TEST_F(Chase, AZoneChangeCutsTheRouteAndTheReturnTakesThePathsNewestFirst) {
  Zone a, b;
  floorAt(a, -10.0f);
  floorAt(b, -20.0f);
  auto self = entityAt(ZVec3(0, 0, 0), &a);
  auto target = entityAt(ZVec3(400, 0, 0), &a);
  EntityChaser* chaser = chaserOf(self.get(), target.get());
  chaser->start();
  PathControl* control = self->getPathControl();
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(chaser->routePointCount(), 1);  // where the chase began
  // Updates 1-4 sample nothing; the fifth records (100, 0, 0).
  self->setPosition(ZVec3(100, 0, 0));
  for (int i = 1; i <= 5; ++i) chaser->update(*m_timer);
  EXPECT_EQ(chaser->routePointCount(), 2);
  EXPECT_EQ(chaser->returnPathCount(), 0);
  // Update 6 (no sample) finds the chaser at (200, 0, 0) in zone b: the
  // route (200), (100), (0) becomes a path - the middle point filtered out
  // (the old floor leaves the straight line free), both ends dropped onto
  // a's floor at -10 - and the new route begins at (200, 0, 0).
  self->setPosition(ZVec3(200, 0, 0));
  self->setZone(&b);
  target->setZone(&b);
  chaser->update(*m_timer);
  EXPECT_EQ(chaser->returnPathCount(), 1);
  EXPECT_EQ(chaser->routePointCount(), 1);
  // Returning from (200, 0, 0): the new route is two copies of it, taken at
  // once; the stacked path stays.
  chaser->returnToPath();
  EXPECT_EQ(chaser->returnPathCount(), 1);
  PathEntity* path = control->getDynamicPath();
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(*path->getPoint(0), ZVec3(200, -20, 0));
  // Its end reached: the path stacked at the zone change, from its start.
  control->setT(1.0f);
  chaser->update(*m_timer);
  EXPECT_EQ(chaser->returnPathCount(), 0);
  EXPECT_TRUE(chaser->isReturningToPath());
  path = control->getDynamicPath();
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(*path->getPoint(0), ZVec3(200, -10, 0));
  EXPECT_EQ(*path->getPoint(path->getPointCount() - 1), ZVec3(0, -10, 0));
  EXPECT_FALSE(control->getFollowPathDirection());
  EXPECT_EQ(control->getT(), 0.0f);
  self.reset();
}

// Straight at the target is blocked (a wall across x 100); the trail is
// walked newest first, and a crumb on the chaser's own x and z ends the
// walk: the older, reachable crumb is not taken and the search runs.
TEST_F(Chase, TheCrumbWalkStopsAtACrumbWhereTheChaserStands) {
  struct Row {
    ZVec3 newest;
    bool searched;
  };
  const Row rows[] = {
      {ZVec3(50, 0, 100), false},  // reachable: straight to it
      {ZVec3(0, 5, 0), true},      // same x and z: the search
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.searched);
    Zone zone;
    zone.setCollisionOctree(octreeOf({{100, -100, -50}, {100, 100, -50}, {100, 100, 50}, {100, -100, 50}}).release());
    auto self = entityAt(ZVec3(0, 0, 0), &zone);
    auto target = entityAt(ZVec3(200, 0, 0), &zone);
    auto* chaser = new OpenChaser;
    self->setEntityChaser(chaser);
    chaser->setChaser(self.get());
    chaser->setChaseTarget(target.get());
    chaser->start();
    chaser->addCrumb(ZVec3(0, 0, 200));
    chaser->addCrumb(row.newest);
    testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    chaser->findPath();
    const std::string printed = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    EXPECT_EQ(printed.find("search tree") != std::string::npos, row.searched) << printed;
    PathControl* control = self->getPathControl();
    ASSERT_NE(control, nullptr);
    if (!row.searched) {
      // Point 0 over the crumb (its height is the drop to the ground's).
      PathEntity* path = control->getDynamicPath();
      ASSERT_NE(path, nullptr);
      EXPECT_EQ(path->getPoint(0)->x, row.newest.x);
      EXPECT_EQ(path->getPoint(0)->z, row.newest.z);
    } else if (PathEntity* path = control->getDynamicPath()) {
      // Whatever the search found, it is no straight line to a crumb.
      EXPECT_FALSE(path->getPoint(0)->x == 0.0f && path->getPoint(0)->z == 200.0f);
      EXPECT_FALSE(path->getPoint(0)->x == 0.0f && path->getPoint(0)->z == 0.0f);
    }
    self.reset();
  }
}

// A target 410 above the floor (more than 300) standing on an entity's top
// within 300 below it: no plan is made (no hop), the chaser waits.
TEST_F(Chase, ATargetOnAnEntitysTopWithin300GetsNoHop) {
  Zone zone;
  floorAt(zone, -10.0f);
  auto self = entityAt(ZVec3(0, 0, 0), &zone);
  auto target = entityAt(ZVec3(200, 400, 0), &zone);
  auto* volume = new CollisionSphere;
  volume->setRadius(20.0f);
  target->setBoundingVolume(volume, false);
  // A crate under it: a sphere of radius 100 centred at y 130; the probes
  // going down from 400 in steps of 30 first touch it at 220 (90 from its
  // centre, within 101), 180 below the target.
  auto* crate = new SceneEntity;
  crate->setPosition(ZVec3(200, 130, 0));
  auto* crateVolume = new CollisionSphere;
  crateVolume->setRadius(100.0f);
  crate->setBoundingVolume(crateVolume, false);
  crate->setZone(&zone);
  float top = 0.0f;
  target->checkPathCollision();
  ASSERT_TRUE(target->findEntityGroundHeight(&top));
  EXPECT_LT(400.0f - top, 300.0f);
  EntityChaser* chaser = chaserOf(self.get(), target.get());
  chaser->start();
  PathControl* control = self->getPathControl();
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->getDynamicPath(), nullptr);
  self.reset();
  target.reset();
  Level::killInstance();
}

// A start while returning: the return ends (its lines), the way point of
// the first chase is replaced, and the new chase plans straight at the
// target from where the chaser stands.
TEST_F(Chase, AStartWhileReturningChasesAfreshFromWhereTheChaserStands) {
  Zone zone;
  floorAt(zone, -10.0f);
  auto self = entityAt(ZVec3(0, 0, 0), &zone);
  self->setName("nubo");
  auto target = entityAt(ZVec3(300, 0, 0), &zone);
  EntityChaser* chaser = chaserOf(self.get(), target.get());
  chaser->start();
  self->setPosition(ZVec3(60, 0, 0));
  chaser->returnToPath();
  ASSERT_TRUE(chaser->isReturningToPath());
  chaser->setChaseTarget(target.get());
  testing::internal::GetCapturedStdout();
  testing::internal::CaptureStdout();
  chaser->start();
  const std::string printed = testing::internal::GetCapturedStdout();
  testing::internal::CaptureStdout();
  EXPECT_EQ(printed,
            "Entity Chaser start nubo  (m_bReturningToPath tested as TRUE!!!!!!!!!!!!)\n"
            "Entity Chaser start nubo  (m_bReturningToPath = false)\n"
            "Entity Chaser start 2 nubo  (m_bReturningToPath = false)\n");
  EXPECT_FALSE(chaser->isReturningToPath());
  EXPECT_EQ(chaser->routePointCount(), 1);
  EXPECT_EQ(chaser->returnPathCount(), 0);
  PathControl* control = self->getPathControl();
  ASSERT_NE(control, nullptr);
  PathEntity* path = control->getDynamicPath();
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(*path->getPoint(0), ZVec3(300, -10, 0));
  EXPECT_EQ(*path->getPoint(path->getPointCount() - 1), ZVec3(60, -10, 0));
  EXPECT_TRUE(control->getFollowPathDirection());
  EXPECT_EQ(control->getT(), 1.0f);
  self.reset();
}

}  // namespace
