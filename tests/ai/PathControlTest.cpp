// The path control's search and following: the fan's order, the shared ray
// length near the destination, the probes of a segment, an entity and a
// polygon blocking at one distance, the straight path, the return to the
// static path and its link-up. Values worked by hand from the rules.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "CollisionOctree.h"
#include "CollisionRay.h"
#include "OneQuadOctree.h"
#include "PathControl.h"
#include "PathEntity.h"
#include "RWPathSplineEntity.h"
#include "SceneEntity.h"

namespace {

// An entity whose probes are logged; a probe at x >= blockFromX (and
// within the z band) hits.
class ProbeLog : public SceneEntity {
 public:
  bool checkPointEntityCollision(ZVec3& point, bool* flag) override {
    probes.push_back(point);
    const bool hit = point.x >= blockFromX - 0.001f && std::fabs(point.z) <= band;
    if (hit && flag) *flag = false;
    return hit;
  }
  std::vector<ZVec3> probes;
  float blockFromX = std::numeric_limits<float>::infinity();
  float band = std::numeric_limits<float>::infinity();
};

// The search's inner steps and fields, reached by the tests.
class Control : public PathControl {
 public:
  using PathControl::searchTree;
  using PathControl::testSegment;
  void prepare(SceneEntity* entity, float currentLength) {
    m_pEntity = entity;
    m_CurrentSearchRayLength = currentLength;
    m_pDynamicPath = new PathEntity;
  }
  void setMaxDepth(int depth) { m_MaxSearchTreeDepth = depth; }
  void setEntity(SceneEntity* entity) { m_pEntity = entity; }
};

// A straight open path through the points.
std::unique_ptr<PathEntity> pathThrough(const std::vector<ZVec3>& points) {
  auto path = std::make_unique<PathEntity>();
  path->setPathType(PathEntity::ePathOpen);
  path->setUpPoints(static_cast<int>(points.size()));
  for (const ZVec3& p : points) path->addPoint(new ZVec3(p), false);
  path->initialize();
  return path;
}

void expectNear(const ZVec3& v, float x, float y, float z) {
  EXPECT_NEAR(v.x, x, 1e-3f);
  EXPECT_NEAR(v.y, y, 1e-3f);
  EXPECT_NEAR(v.z, z, 1e-3f);
}

TEST(PathControlSearch, TheFanTriesItsAnglesInThreePassesPositiveFirst) {
  // Everything blocked: each segment gets one probe, a tenth of the way.
  ProbeLog blocker;
  blocker.blockFromX = -std::numeric_limits<float>::infinity();
  Control control;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(control.findPath(ZVec3(0, 0, 0), ZVec3(1000, 0, 0), 0.0f, nullptr, &blocker));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "search tree failed 01\n");
  EXPECT_FALSE(control.isActive());
  EXPECT_EQ(control.getDynamicPath(), nullptr);

  const int expected[] = {0,  10,  -10, 40,  -40, 70,  -70, 100, -100, 20,  -20, 50,
                          -50, 80, -80, 110, -110, 30, -30, 60,  -60,  90,  -90};
  ASSERT_EQ(blocker.probes.size(), std::size(expected));
  for (size_t i = 0; i < blocker.probes.size(); ++i) {
    const ZVec3& p = blocker.probes[i];
    EXPECT_NEAR(std::sqrt(p.x * p.x + p.z * p.z), 10.0f, 1e-3f) << i;
    // A turn by a about y takes (x, 0, 0) to (x cos a, 0, -x sin a).
    EXPECT_NEAR(std::atan2(-p.z, p.x) * 180.0 / 3.14159265358979, expected[i], 1e-3) << i;
  }
}

TEST(PathControlSearch, ABlockedDestinationWithinReachHalvesTheSharedLength) {
  struct Row {
    float current, distance;
    float after;
    size_t probes;  // the direct ray, then the whole fan unless it resets
  };
  const Row rows[] = {
      {200.0f, 100.0f, 50.0f, 23}, {100.0f, 50.0f, 25.0f, 23},  {50.0f, 25.0f, 12.5f, 23},
      {25.0f, 12.5f, 6.25f, 23},   {12.5f, 6.25f, 100.0f, 1},   {100.0f, 150.0f, 100.0f, 23},
  };
  for (const Row& row : rows) {
    ProbeLog blocker;
    blocker.blockFromX = -std::numeric_limits<float>::infinity();
    Control control;
    control.prepare(&blocker, row.current);
    EXPECT_FALSE(control.searchTree(0, ZVec3(0, 0, 0), ZVec3(row.distance, 0, 0), 0)) << row.distance;
    EXPECT_EQ(control.getCurrentSearchRayLength(), row.after) << row.distance;
    EXPECT_EQ(blocker.probes.size(), row.probes) << row.distance;
  }
}

TEST(PathControlSearch, DepthZeroSucceedsWithoutPointsAndHalts) {
  Control control;
  control.setMaxDepth(0);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(control.findPath(ZVec3(0, 0, 0), ZVec3(50, 0, 0), 0.0f, nullptr, nullptr));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "search tree failed 02\n");
  EXPECT_FALSE(control.isActive());
  EXPECT_FALSE(control.isDynamicPathValid());
  EXPECT_EQ(control.getDynamicPath(), nullptr);
}

TEST(PathControlSearch, ANearFreeDestinationGivesTheDirectEndAndTheStart) {
  // 60 away, free: the length becomes 60 and the direct ray ends on it.
  Control control;
  testing::internal::CaptureStdout();
  EXPECT_TRUE(control.findPath(ZVec3(0, 0, 0), ZVec3(60, 0, 0), 0.0f, nullptr, nullptr));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "search tree successful\n");
  EXPECT_TRUE(control.isActive());
  EXPECT_FALSE(control.isOnStaticPath());
  EXPECT_TRUE(control.getFollowPathDirection());
  EXPECT_EQ(control.getT(), 1.0f);
  PathEntity* path = control.getDynamicPath();
  ASSERT_NE(path, nullptr);
  expectNear(*path->getPoint(0), 60, 0, 0);
  expectNear(*path->getPoint(path->getPointCount() - 1), 0, 0, 0);
  // Followed from t 1: 45 along it is 15 short of the end.
  control.followPath(45.0f);
  expectNear(control.getPathPosition(), 45, 0, 0);
  EXPECT_FALSE(control.hasReachedEnd());
}

TEST(PathControlSearch, SegmentProbesAndWhatBlocks) {
  // Probes: a tenth of the segment apart while short of its end; a segment
  // of squared length at most 0.00001 gets one.
  struct ProbeRow {
    float length;
    size_t probes;
  };
  for (const ProbeRow& row : {ProbeRow{100.0f, 9}, ProbeRow{0.003f, 1}, ProbeRow{0.0f, 1}}) {
    ProbeLog log;
    Control control;
    control.setEntity(&log);
    bool isfloor = true;
    EXPECT_TRUE(control.testSegment(LineSegment3D(ZVec3(0, 0, 0), ZVec3(row.length, 0, 0)), isfloor));
    EXPECT_FALSE(isfloor);
    EXPECT_EQ(log.probes.size(), row.probes) << row.length;
  }

  // A ramp through (50, 0, 0) facing (-0.6, 0.8, 0) is floor-like; a wall at
  // x 50 is not. An entity met no farther than the polygon takes the floor
  // away.
  auto ramp = octreeOf({{10, -30, -50}, {10, -30, 50}, {90, 30, 50}, {90, 30, -50}});
  auto wall = octreeOf({{50, -50, -50}, {50, -50, 50}, {50, 50, 50}, {50, 50, -50}});
  struct BlockRow {
    const char* what;
    CollisionOctree* octree;
    float entityFromX;  // infinity: no entity hit
    bool isfloor;
  };
  const float none = std::numeric_limits<float>::infinity();
  const BlockRow rows[] = {
      {"ramp alone", ramp.get(), none, true},
      {"ramp, entity at the same distance", ramp.get(), 50.0f, false},
      {"ramp, entity nearer", ramp.get(), 40.0f, false},
      {"ramp nearer than the entity", ramp.get(), 60.0f, true},
      {"wall", wall.get(), none, false},
  };
  for (const BlockRow& row : rows) {
    SCOPED_TRACE(row.what);
    ProbeLog log;
    log.blockFromX = row.entityFromX;
    Control control;
    control.setEntity(&log);
    control.setOctree(row.octree);
    bool isfloor = !row.isfloor;
    EXPECT_FALSE(control.testSegment(LineSegment3D(ZVec3(0, 0, 0), ZVec3(100, 0, 0)), isfloor));
    EXPECT_EQ(isfloor, row.isfloor);
  }
}

TEST(PathControlSearch, AStraightPathNeedsAFreeLine) {
  auto wall = octreeOf({{50, -50, -50}, {50, -50, 50}, {50, 50, 50}, {50, 50, -50}});
  struct Row {
    const char* what;
    bool useWall;
    float entityFromX;
    bool made;
    size_t probes;  // every 50 short of the end
  };
  const float none = std::numeric_limits<float>::infinity();
  const Row rows[] = {
      {"free", false, none, true, 3},
      {"a wall", true, none, false, 0},
      {"an entity at 150", false, 150.0f, false, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ProbeLog log;
    log.blockFromX = row.entityFromX;
    Control control;
    const bool made =
        control.makeStraightPath(ZVec3(0, 0, 0), ZVec3(200, 0, 0), 0.0f, row.useWall ? wall.get() : nullptr, &log);
    EXPECT_EQ(made, row.made);
    EXPECT_EQ(control.isDynamicPathValid(), row.made);
    EXPECT_EQ(log.probes.size(), row.probes);
    ASSERT_NE(control.getDynamicPath(), nullptr);
    if (!made) {
      EXPECT_EQ(control.getDynamicPath()->getPointCount(), 0);
      continue;
    }
    EXPECT_EQ(control.getT(), 1.0f);
    control.setFollowPathDirection(true);
    // t 1 is the start.
    control.followPath(50.0f);
    expectNear(control.getPathPosition(), 50, 0, 0);
  }
}

TEST(PathControlFollow, AReturnRetracesThenLinksUpAtTheSavedPoint) {
  auto patrol = pathThrough({ZVec3(0, 0, 0), ZVec3(1000, 0, 0)});
  Control control;
  control.setStaticPath(patrol.get());
  control.setFollowSpeed(1.0f);
  // Half way along the patrol.
  control.followPath(500.0f);
  EXPECT_EQ(control.getT(), 0.5f);
  expectNear(control.getPathPosition(), 500, 0, 0);

  // A detour 200 along +z saves t 0.5 and the forward direction.
  ASSERT_TRUE(control.makeStraightPath(ZVec3(500, 0, 0), ZVec3(500, 0, 200), 0.0f, nullptr, nullptr));
  control.setFollowPathDirection(true);
  control.followPath(250.0f);
  EXPECT_TRUE(control.hasReachedEnd());
  expectNear(control.getPathPosition(), 500, 0, 200);

  // From there the way back to (500, 50, 0) runs straight down z.
  ZVec3 from(500, 0, 200);
  testing::internal::CaptureStdout();
  control.returnToStaticPath(from, 0.0f, nullptr, nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "PathControl::returnToStaticPath\nsearch tree successful\n");
  EXPECT_TRUE(control.isReturningToStaticPath());
  EXPECT_FALSE(control.isOnStaticPath());

  control.followPath(150.0f);
  expectNear(control.getPathPosition(), 500, 0, 50);
  EXPECT_FALSE(control.hasReachedEnd());

  testing::internal::CaptureStdout();
  control.followPath(100.0f);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "linking up with static path\n");
  EXPECT_TRUE(control.hasReachedEnd());
  EXPECT_TRUE(control.isOnStaticPath());
  EXPECT_FALSE(control.isReturningToStaticPath());
  EXPECT_EQ(control.getDynamicPath(), nullptr);
  EXPECT_EQ(control.getT(), 0.5f);
  expectNear(control.getPathPosition(), 500, 0, 0);

  // On along the patrol the way it went.
  control.followPath(100.0f);
  EXPECT_FALSE(control.hasReachedEnd());
  expectNear(control.getPathPosition(), 600, 0, 0);
}

// A closed patrol round a square of side 100 (corners at T 0, 0.25, 0.5,
// 0.75, the closing point at T 1), walked from its seam both ways: every
// step's T stays within 0..1 (the control checks it after each step) and
// stands where the walker is.
TEST(PathControlFollow, AClosedPatrolWalkedFromItsSeamStaysOnTheLap) {
  auto square = std::make_unique<PathEntity>();
  square->setPathType(PathEntity::ePathClosed);
  square->setUpPoints(4);
  for (const ZVec3& p : {ZVec3(0, 0, 0), ZVec3(100, 0, 0), ZVec3(100, 0, 100), ZVec3(0, 0, 100)})
    square->addPoint(new ZVec3(p), false);
  square->initialize();
  struct Step {
    float distance;
    float t;
    ZVec3 at;
    bool reachedEnd;
  };
  // Backwards from T 0: 10 up the last side, on to its far corner, then a
  // whole lap of 400 back to the same place, passing the closing point.
  {
    Control control;
    control.setStaticPath(square.get());
    control.setFollowPathDirection(true);
    const Step steps[] = {{10.0f, 0.975f, ZVec3(0, 0, 10), false},
                          {90.0f, 0.75f, ZVec3(0, 0, 100), false},
                          {400.0f, 0.75f, ZVec3(0, 0, 100), true},
                          {100.0f, 0.5f, ZVec3(100, 0, 100), false}};
    for (const Step& step : steps) {
      control.followPath(step.distance);
      EXPECT_NEAR(control.getT(), step.t, 1e-5f) << step.distance;
      expectNear(control.getPathPosition(), step.at.x, step.at.y, step.at.z);
      EXPECT_EQ(control.hasReachedEnd(), step.reachedEnd) << step.distance;
    }
  }
  // Forwards from the closing point (T 1): 10 along the first side.
  {
    Control control;
    control.setStaticPath(square.get());
    control.setT(1.0f);
    control.followPath(10.0f);
    EXPECT_NEAR(control.getT(), 0.025f, 1e-5f);
    expectNear(control.getPathPosition(), 10, 0, 0);
    control.followPath(140.0f);
    EXPECT_NEAR(control.getT(), 0.375f, 1e-5f);
    expectNear(control.getPathPosition(), 100, 0, 50);
  }
}

// The game's patrols are spline paths. A return aims at the curve's
// position at the saved T, and the curve passes each point at its T: on a
// line through 0, 1000, 1100 and 1200, left at point 1 (T 5/6), the way back
// runs straight to (1000, 50, 0) and links up there.
TEST(PathControlFollow, AReturnToASplinePatrolAimsWhereItWasLeft) {
  auto patrol = std::make_unique<RWPathSplineEntity>();
  patrol->setPathType(PathEntity::ePathOpen);
  patrol->setUpPoints(4);
  for (float x : {0.0f, 1000.0f, 1100.0f, 1200.0f}) patrol->addPoint(new ZVec3(x, 0, 0), false);
  patrol->initialize();
  ASSERT_NE(patrol->getSpline(), nullptr);
  Control control;
  control.setStaticPath(patrol.get());
  control.followPath(1000.0f);
  EXPECT_NEAR(control.getT(), 5.0f / 6.0f, 1e-5f);
  ASSERT_TRUE(control.makeStraightPath(ZVec3(1000, 0, 0), ZVec3(1000, 0, 200), 0.0f, nullptr, nullptr));
  control.setFollowPathDirection(true);
  control.followPath(250.0f);
  EXPECT_TRUE(control.hasReachedEnd());

  ZVec3 from(1000, 0, 200);
  testing::internal::CaptureStdout();
  control.returnToStaticPath(from, 0.0f, nullptr, nullptr);
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(control.isReturningToStaticPath());
  control.followPath(150.0f);
  expectNear(control.getPathPosition(), 1000, 0, 50);
  testing::internal::CaptureStdout();
  control.followPath(100.0f);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "linking up with static path\n");
  EXPECT_NEAR(control.getT(), 5.0f / 6.0f, 1e-5f);
  expectNear(control.getPathPosition(), 1000, 0, 0);
}

TEST(PathControlFollow, AFailedReturnHaltsWithoutReturning) {
  auto patrol = pathThrough({ZVec3(0, 0, 0), ZVec3(1000, 0, 0)});
  Control control;
  control.setStaticPath(patrol.get());
  control.setMaxDepth(0);
  ZVec3 from(500, 0, 200);
  testing::internal::CaptureStdout();
  control.returnToStaticPath(from, 0.0f, nullptr, nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "PathControl::returnToStaticPath\nsearch tree failed 02\n");
  EXPECT_FALSE(control.isReturningToStaticPath());
  EXPECT_FALSE(control.isActive());
  const float t = control.getT();
  control.followPath(100.0f);
  EXPECT_EQ(control.getT(), t);
  EXPECT_FALSE(control.hasReachedEnd());
}

}  // namespace
