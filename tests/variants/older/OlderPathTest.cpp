// The older builds' paths: the walk along a path, the spline path's walk,
// the rail's node choice and the skin time. Values worked by hand on the
// bend (0,0,0) -> (3,0,0) -> (3,4,0): sides 3 and 4, T 0, 3/7, 1; closed,
// with the closing side 5: T 0, 1/4, 7/12, 1.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CharacterActorEntity.h"
#include "PathEntity.h"
#include "RWPathSplineEntity.h"
#include "VSpline.h"
#include "ZString.h"

namespace {

void expectVec(const ZVec3& v, float x, float y, float z, float tolerance = 1e-5f) {
  EXPECT_NEAR(v.x, x, tolerance);
  EXPECT_NEAR(v.y, y, tolerance);
  EXPECT_NEAR(v.z, z, tolerance);
}

template <class Path = PathEntity>
std::unique_ptr<Path> path(const std::vector<ZVec3>& points, PathEntity::ePathType type) {
  auto p = std::make_unique<Path>();
  p->setPathType(type);
  p->setUpPoints(static_cast<int>(points.size()));
  for (const ZVec3& v : points) p->addPoint(new ZVec3(v), false);
  p->initialize();
  return p;
}

const std::vector<ZVec3> kBend = {ZVec3(0, 0, 0), ZVec3(3, 0, 0), ZVec3(3, 4, 0)};

struct WalkRow {
  const char* what;
  PathEntity::ePathType type;
  float distance;
  float t;
  int backwards;
  float newT;
  ZVec3 position;
  ZVec3 direction;
};

}  // namespace

TEST(OlderPathWalk, WalksTheStraightSegments) {
  const PathEntity::ePathType open = PathEntity::ePathOpen;
  const PathEntity::ePathType closed = PathEntity::ePathClosed;
  const WalkRow rows[] = {
      // 3 to the corner, 2 of the side of 4: T 3/7 + 2/4 x 4/7.
      {"open, forwards within", open, 5.0f, 0.0f, 0, 5.0f / 7.0f, ZVec3(3, 2, 0), ZVec3(0, 1, 0)},
      {"open, backwards within", open, 2.0f, 1.0f, 1, 5.0f / 7.0f, ZVec3(3, 2, 0), ZVec3(0, -1, 0)},
      {"open, forwards past the end", open, 100.0f, 0.0f, 0, 1.0f, ZVec3(3, 4, 0), ZVec3(0, 1, 0)},
      {"open, backwards past the start", open, 100.0f, 1.0f, 1, 0.0f, ZVec3(0, 0, 0), ZVec3(-1, 0, 0)},
      {"open, forwards from the end", open, 1.0f, 1.0f, 0, 1.0f, ZVec3(3, 4, 0), ZVec3(0, 0, 0)},
      // A negative distance walks the other way.
      {"open, minus 2 forwards from the end", open, -2.0f, 1.0f, 0, 5.0f / 7.0f, ZVec3(3, 2, 0), ZVec3(0, -1, 0)},
      {"open, minus a huge distance backwards from the end", open, -1e30f, 1.0f, 1, 1.0f, ZVec3(3, 4, 0),
       ZVec3(0, 0, 0)},
      {"closed, minus 13 backwards from T 0", closed, -13.0f, 0.0f, 1, 1.0f / 12.0f, ZVec3(1, 0, 0), ZVec3(1, 0, 0)},
      // 12 round the loop and 1 of the first side: T 1/3 x 1/4.
      {"closed, forwards past the seam", closed, 13.0f, 0.0f, 0, 1.0f / 12.0f, ZVec3(1, 0, 0), ZVec3(1, 0, 0)},
      // Starting on the seam: the first side's T, not 1 + 1/12.
      {"closed, forwards from T 1", closed, 1.0f, 1.0f, 0, 1.0f / 12.0f, ZVec3(1, 0, 0), ZVec3(1, 0, 0)},
      // 1 of the closing side backwards from the seam: T 1 - 1/5 x 5/12.
      {"closed, backwards from T 0", closed, 1.0f, 0.0f, 1, 11.0f / 12.0f, ZVec3(0.6f, 0.8f, 0),
       ZVec3(0.6f, 0.8f, 0)},
      // From (1, 0, 0): 1 to the start, on from the second-to-last point.
      {"closed, backwards past the start", closed, 2.0f, 1.0f / 12.0f, 1, 11.0f / 12.0f, ZVec3(0.6f, 0.8f, 0),
       ZVec3(0.6f, 0.8f, 0)},
  };
  for (const WalkRow& row : rows) {
    SCOPED_TRACE(row.what);
    auto p = path(kBend, row.type);
    ZVec3 position(9, 9, 9);
    ZVec3 direction(9, 9, 9);
    const float t = p->moveAlongPath(row.distance, row.t, position, direction, row.backwards);
    EXPECT_NEAR(t, row.newT, 1e-5f);
    expectVec(position, row.position.x, row.position.y, row.position.z);
    expectVec(direction, row.direction.x, row.direction.y, row.direction.z);
  }
}

TEST(OlderPathWalk, LeavesWhatItCannotWalk) {
  // No points, and points without their T values (not initialised): the
  // position and T stay.
  PathEntity empty;
  PathEntity uninitialised;
  uninitialised.setUpPoints(2);
  uninitialised.addPoint(new ZVec3(0, 0, 0), false);
  uninitialised.addPoint(new ZVec3(10, 0, 0), false);
  for (PathEntity* p : {&empty, &uninitialised}) {
    ZVec3 position(7, 8, 9);
    ZVec3 direction(1, 0, 0);
    EXPECT_EQ(p->moveAlongPath(5.0f, 0.3f, position, direction, 0), 0.3f);
    expectVec(position, 7, 8, 9);
  }

  // A closed loop whose points are all in one place: a lap takes nothing
  // off the distance, so the walk stops on the seam instead of going round
  // for ever. T values 0, 0, 0, 1 (the length counts as 0.1).
  auto still = path({ZVec3(5, 5, 5), ZVec3(5, 5, 5), ZVec3(5, 5, 5)}, PathEntity::ePathClosed);
  ZVec3 position;
  ZVec3 direction;
  EXPECT_EQ(still->moveAlongPath(10.0f, 0.5f, position, direction, 0), 0.0f);
  expectVec(position, 5, 5, 5);
  EXPECT_EQ(still->moveAlongPath(10.0f, 0.5f, position, direction, 1), 1.0f);
  expectVec(position, 5, 5, 5);
}

TEST(OlderSplinePath, ThreePointsStayOnTheLineFourFollowTheCurve) {
  // Three points: the straight walk; backwards the direction is turned
  // round (the walk heads for (3, 0, 0); the path's direction is up).
  auto bend = path<RWPathSplineEntity>(kBend, PathEntity::ePathOpen);
  ASSERT_EQ(bend->getSpline(), nullptr);
  ZVec3 position;
  ZVec3 direction;
  EXPECT_NEAR(bend->moveAlongPath(5.0f, 0.0f, position, direction, 0), 5.0f / 7.0f, 1e-5f);
  expectVec(position, 3, 2, 0);
  expectVec(direction, 0, 1, 0);
  EXPECT_NEAR(bend->moveAlongPath(2.0f, 1.0f, position, direction, 1), 5.0f / 7.0f, 1e-5f);
  expectVec(position, 3, 2, 0);
  expectVec(direction, 0, 1, 0);

  // Four points (the closed bend with its closing point): the straight
  // walk's T, the curve's position there. 4 from T 0 is a quarter of the
  // second side, T 1/4 + 1/4 x 1/3; a quarter along the curve's second
  // segment, of (0,0,0), (3,0,0), (3,4,0), (0,0,0) with s = 1/4, is
  // (2 p1 + (p2 - p0) s + (2 p0 - 5 p1 + 4 p2 - p3) s^2
  //  + (-p0 + 3 p1 - 3 p2 + p3) s^3) / 2 = (3.28125, 0.90625, 0).
  auto loop = path<RWPathSplineEntity>(kBend, PathEntity::ePathClosed);
  ASSERT_NE(loop->getSpline(), nullptr);
  const float t = loop->moveAlongPath(4.0f, 0.0f, position, direction, 0);
  EXPECT_NEAR(t, 1.0f / 3.0f, 1e-5f);
  expectVec(position, 3.28125f, 0.90625f, 0.0f, 1e-4f);
  // The direction is the curve's, still turning towards +x there (the
  // straight side's would be (0, 1, 0)); backwards it is turned round.
  const ZVec3 forwards = direction;
  EXPECT_GT(forwards.x, 0.01f);
  EXPECT_GT(forwards.y, 0.01f);
  // 3 back from (1.2, 1.6, 0) to (3, 4, 0), 3 of the side of 4: T 7/12 - 3/4 x 1/3.
  const float back = loop->moveAlongPath(6.0f, 10.0f / 12.0f, position, direction, 1);
  EXPECT_NEAR(back, 1.0f / 3.0f, 1e-5f);
  expectVec(position, 3.28125f, 0.90625f, 0.0f, 1e-4f);
  expectVec(direction, -forwards.x, -forwards.y, -forwards.z, 1e-4f);
}

TEST(OlderRail, SetVelocityPicksANode) {
  // Four control points on the x axis, two nodes per segment: nodes at
  // x 0, 50, 100, ..., 300 (the natural spline of evenly spaced points on
  // a line is the line).
  const ZVec3 points[] = {ZVec3(0, 0, 0), ZVec3(100, 0, 0), ZVec3(200, 0, 0), ZVec3(300, 0, 0)};
  VSpline rail;
  rail.cubic_initialize(points, 4, 2);
  ASSERT_EQ(rail.getNodsNum(), 7);
  struct Row {
    const char* what;
    int index;
    ZVec3 point;
    int direction;
    float targetX;
  };
  const Row rows[] = {
      {"direction 0: the node", 2, ZVec3(140, 0, 0), 0, 100.0f},
      // Neighbours at 50 and 150; the point at 140 is nearer 150.
      {"negative: the nearer neighbour", 2, ZVec3(140, 0, 0), -1, 150.0f},
      {"positive: the farther neighbour", 2, ZVec3(140, 0, 0), 1, 50.0f},
      // 0.02 off the middle: squared distances 50.02^2 and 49.98^2 differ by 4.
      {"a difference of 4 picks a neighbour", 2, ZVec3(100.02f, 0, 0), -1, 150.0f},
      // Squared distances (50.005)^2 and (49.995)^2 differ by 1.0: the node.
      {"within 2.0: the node", 2, ZVec3(100.005f, 0, 0), -1, 100.0f},
      // At the first node the one before it is node 0 itself.
      {"first node, negative", 0, ZVec3(-10, 0, 0), -1, 0.0f},
      {"last node, positive", 6, ZVec3(290, 0, 0), 1, 250.0f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ZVec3 target(-1, -1, -1);
    rail.setVelocity(row.index, row.point, row.direction, target);
    expectVec(target, row.targetX, 0, 0, 1e-3f);
  }
  // An index outside the nodes leaves the target.
  ZVec3 target(-1, -1, -1);
  rail.setVelocity(7, ZVec3(0, 0, 0), 0, target);
  rail.setVelocity(-1, ZVec3(0, 0, 0), 1, target);
  expectVec(target, -1, -1, -1);
}

TEST(OlderCharacter, LipSyncIsNotDrivenFromTheEntity) {
  CharacterActorEntity actor;
  ZGString name("shh");
  EXPECT_TRUE(actor.setLipSyncAnimation(name));
}
