// The entity chaser: the re-plan radius, the crumb trail's sampling, the
// caught radius, the portal search's reach and a return without a route.
// Values worked by hand from the rules.
#include <gtest/gtest.h>

#include <memory>

#include "EntityChaser.h"
#include "GameTimer.h"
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

}  // namespace
