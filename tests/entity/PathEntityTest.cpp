// Paths: T values, straight look-ups, walks, resampling, ledges and
// dropping onto the ground. Expected values are worked by hand on the path
// (0,0,0) -> (3,0,0) -> (3,4,0): segments 3 and 4, length 7.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "CollisionBoxOriented.h"
#include "CollisionLoader.h"
#include "CollisionOctree.h"
#include "CollisionWriter.h"
#include "PathEntity.h"
#include "QuimblesLevelLoaderComponentFactory.h"
#include "RWPathSplineEntity.h"
#include "ZMemoryArchive.h"
#include "QuimblesDebugSwitches.h"
#include "game/RWLayerFixture.h"
#include "support/EntityDoubles.h"

namespace {

void expectVec(const ZVec3& v, float x, float y, float z, float tolerance = 1e-4f) {
  EXPECT_NEAR(v.x, x, tolerance);
  EXPECT_NEAR(v.y, y, tolerance);
  EXPECT_NEAR(v.z, z, tolerance);
}

// A path through the points, initialised.
template <class Path = PathEntity>
std::unique_ptr<Path> path(std::vector<ZVec3> points, PathEntity::ePathType type = PathEntity::ePathOpen,
                           const char* name = "route") {
  auto p = std::make_unique<Path>();
  p->setName(name);
  p->setPathType(type);
  p->setUpPoints(static_cast<int>(points.size()));
  for (const ZVec3& v : points) p->addPoint(new ZVec3(v), false);
  p->initialize();
  return p;
}

const std::vector<ZVec3> kBend = {ZVec3(0, 0, 0), ZVec3(3, 0, 0), ZVec3(3, 4, 0)};

std::vector<float> ts(PathEntity& p) {
  std::vector<float> out;
  for (int i = 0; i < p.getPointCount(); ++i) out.push_back(p.getT(i));
  return out;
}

TEST(PathEntity, TValuesAreTheFractionOfTheLengthWalked) {
  auto open = path(kBend);
  ASSERT_EQ(open->getPointCount(), 3);
  EXPECT_EQ(ts(*open), (std::vector<float>{0.0f, 3.0f / 7.0f, 1.0f}));
  expectVec(open->getLinearPos(0.7f), 3.0f, 1.9f, 0.0f);
  expectVec(open->getLinearDirection(0.7f), 0.0f, 1.0f, 0.0f);

  // Closed: the first point is appended; length 3 + 4 + 5 = 12.
  auto closed = path(kBend, PathEntity::ePathClosed);
  ASSERT_EQ(closed->getPointCount(), 4);
  expectVec(*closed->getPoint(3), 0, 0, 0);
  const std::vector<float> closedTs = ts(*closed);
  EXPECT_FLOAT_EQ(closedTs[1], 0.25f);
  EXPECT_NEAR(closedTs[2], 0.5833f, 1e-4f);
  EXPECT_EQ(closedTs[3], 1.0f);

  // All points equal: the length counts as 0.1; only the last T is 1.
  auto still = path({ZVec3(5, 5, 5), ZVec3(5, 5, 5), ZVec3(5, 5, 5)});
  EXPECT_EQ(ts(*still), (std::vector<float>{0.0f, 0.0f, 1.0f}));

  // One point gets a copy of itself.
  auto single = path({ZVec3(1, 2, 3)});
  EXPECT_EQ(single->getPointCount(), 2);
  EXPECT_EQ(ts(*single), (std::vector<float>{0.0f, 1.0f}));
}

// Points so far apart that a distance passes a float's range still get T
// values that are the fraction of the length up to each point (the
// distances 3e25 and 4e25, as on the bend above), and a walk along the path
// answers a T within 0..1.
TEST(PathEntity, TValuesOfALengthBeyondAFloatAreStillFractions) {
  auto far = path({ZVec3(0, 0, 0), ZVec3(3e25f, 0, 0), ZVec3(3e25f, 4e25f, 0)});
  EXPECT_EQ(ts(*far), (std::vector<float>{0.0f, 3.0f / 7.0f, 1.0f}));
  ZVec3 position, direction;
  bool reachedEnd = false;
  for (float distance : {50.0f, 1e25f, 1e30f}) {
    const float t = far->moveAlongPath(distance, 0.0f, position, direction, 0, reachedEnd);
    EXPECT_TRUE(t >= 0.0f && t <= 1.0f) << distance << ": " << t;
  }
}

TEST(PathEntity, ExtraPointsAreAddedOncePerSetOfPoints) {
  // A closed one-point path takes its copy and its closing point.
  auto closedSingle = path({ZVec3(1, 2, 3)}, PathEntity::ePathClosed);
  EXPECT_EQ(closedSingle->getPointCount(), 3);
  // A second initialize adds no second closing point; the first T values
  // stay the ones read.
  auto closed = path(kBend, PathEntity::ePathClosed);
  closed->initialize();
  EXPECT_EQ(closed->getPointCount(), 4);
  EXPECT_EQ(closed->getTCount(), 8);
  EXPECT_FLOAT_EQ(closed->getT(1), 0.25f);
  // An empty path gets no T values, and look-ups leave their answer alone.
  auto empty = path({});
  EXPECT_EQ(empty->getPointCount(), 0);
  EXPECT_EQ(empty->getTCount(), 0);
  EXPECT_EQ(empty->getPoint(0), nullptr);
  empty->removePoint(0);
  // clearPath starts a new set of points.
  closed->clearPath();
  EXPECT_EQ(closed->getPointCount(), 0);
  EXPECT_EQ(closed->getTCount(), 0);
}

TEST(PathEntity, WalksFollowTheSegments) {
  auto open = path(kBend);
  ZVec3 position, direction;
  bool reachedEnd = true;
  float t = open->moveAlongPath(5.0f, 0.0f, position, direction, 0, reachedEnd);
  EXPECT_NEAR(t, 0.7143f, 1e-4f);
  expectVec(position, 3, 2, 0);
  EXPECT_FALSE(reachedEnd);
  // A negative distance walks back: 2 down the second segment, 3 along the
  // first, to the start.
  ZVec3 back, backDirection;
  const float tBack = open->moveAlongPath(-5.0f, t, back, backDirection, 0, reachedEnd);
  EXPECT_NEAR(tBack, 0.0f, 1e-4f);
  expectVec(back, 0, 0, 0);
  EXPECT_FALSE(reachedEnd);

  t = open->moveAlongPath(100.0f, 0.0f, position, direction, 0, reachedEnd);
  EXPECT_EQ(t, 1.0f);
  expectVec(position, 3, 4, 0);
  expectVec(direction, 0, 1, 0);
  EXPECT_TRUE(reachedEnd);

  t = open->moveAlongPath(100.0f, 1.0f, position, direction, 1, reachedEnd);
  EXPECT_EQ(t, 0.0f);
  expectVec(position, 0, 0, 0);
  EXPECT_TRUE(reachedEnd);

  // Closed: 14 from the start passes the closing point (12) and goes on 2
  // into the first segment: T = (2 / 3) x 0.25.
  auto closed = path(kBend, PathEntity::ePathClosed);
  t = closed->moveAlongPath(14.0f, 0.0f, position, direction, 0, reachedEnd);
  EXPECT_NEAR(t, 2.0f / 12.0f, 1e-5f);
  expectVec(position, 2, 0, 0);
  EXPECT_TRUE(reachedEnd);

  // Two points: a forward walk from the end point answers 0.
  auto line = path({ZVec3(0, 0, 0), ZVec3(10, 0, 0)});
  t = line->moveAlongPath(5.0f, 1.0f, position, direction, 0, reachedEnd);
  EXPECT_EQ(t, 0.0f);
  EXPECT_FALSE(reachedEnd);
}

// A closed square of side 100, corners 0, 1, 2, 3 at T 0, 0.25, 0.5, 0.75
// and the closing point (the first again) at T 1. Walks that start on the
// seam, or cross it, end with T in 0..1 where the walk ended.
//
// Directions: the side's direction turned towards the next side's by the
// share w of the side walked (w 0.9: 0.1 side + 0.9 next, of length
// sqrt(0.82); w 0.5: half and half), negated when walking backwards.
TEST(PathEntity, AWalkAcrossAClosedPathsSeamKeepsItsTOnTheLap) {
  auto square = path({ZVec3(0, 0, 0), ZVec3(100, 0, 0), ZVec3(100, 0, 100), ZVec3(0, 0, 100)}, PathEntity::ePathClosed);
  ASSERT_EQ(square->getPointCount(), 5);
  const float a = 0.9f / std::sqrt(0.82f);  // 0.99388
  const float b = 0.1f / std::sqrt(0.82f);  // 0.11043
  const float h = std::sqrt(0.5f);
  struct Walk {
    float distance;
    float fromT;
    int backwards;
    float t;
    ZVec3 at;
    ZVec3 direction;
  };
  const Walk walks[] = {
      // From the start back 10 along the last side (+z; the first side, +x,
      // is next): 0.75 + 0.25 x 90/100.
      {10.0f, 0.0f, 1, 0.975f, ZVec3(0, 0, 10), ZVec3(-a, 0, b)},
      // From the closing point on 10 along the first side (+x, then +z):
      // 0.25 x 10/100.
      {10.0f, 1.0f, 0, 0.025f, ZVec3(10, 0, 0), ZVec3(a, 0, b)},
      // The same two with negative distances: the walk turns, the direction
      // follows the way asked for.
      {-10.0f, 0.0f, 0, 0.975f, ZVec3(0, 0, 10), ZVec3(a, 0, -b)},
      {-10.0f, 1.0f, 1, 0.025f, ZVec3(10, 0, 0), ZVec3(-a, 0, -b)},
      // Back 110 from the start: the last side, then 10 of the third (-x,
      // then -z): 0.75 - 0.25 x 10/100.
      {110.0f, 0.0f, 1, 0.725f, ZVec3(10, 0, 100), ZVec3(b, 0, a)},
      // On 150 from the closing point: the first side and half the second
      // (+z, then -x).
      {150.0f, 1.0f, 0, 0.375f, ZVec3(100, 0, 50), ZVec3(-h, 0, h)},
      // From inside, across the seam: 0.975 on 20, 0.025 back 20.
      {20.0f, 0.975f, 0, 0.025f, ZVec3(10, 0, 0), ZVec3(a, 0, b)},
      {20.0f, 0.025f, 1, 0.975f, ZVec3(0, 0, 10), ZVec3(-a, 0, b)},
  };
  for (const Walk& w : walks) {
    SCOPED_TRACE(testing::Message() << "distance " << w.distance << " from T " << w.fromT << " backwards "
                                    << w.backwards);
    ZVec3 position, direction;
    bool reachedEnd = false;
    const float t = square->moveAlongPath(w.distance, w.fromT, position, direction, w.backwards, reachedEnd);
    EXPECT_NEAR(t, w.t, 1e-5f);
    EXPECT_GE(t, 0.0f);
    EXPECT_LE(t, 1.0f);
    expectVec(position, w.at.x, w.at.y, w.at.z, 1e-3f);
    expectVec(direction, w.direction.x, w.direction.y, w.direction.z, 1e-4f);
    // The position at the returned T is where the walk ended.
    const ZVec3 atT = square->getLinearPos(t);
    expectVec(atT, w.at.x, w.at.y, w.at.z, 1e-3f);
  }
}

TEST(PathEntity, AClosedLapWithoutProgressEndsTheWalk) {
  // Every point equal: each lap takes nothing off the distance.
  auto still = path({ZVec3(1, 1, 1), ZVec3(1, 1, 1), ZVec3(1, 1, 1)}, PathEntity::ePathClosed);
  ZVec3 position, direction;
  bool reachedEnd = false;
  const float t = still->moveAlongPath(10.0f, 0.5f, position, direction, 0, reachedEnd);
  EXPECT_TRUE(reachedEnd);
  EXPECT_LE(t, 1.0f);
  // A distance too large for a lap to change it, both ways.
  auto closed = path(kBend, PathEntity::ePathClosed);
  closed->moveAlongPath(1e30f, 0.0f, position, direction, 0, reachedEnd);
  EXPECT_TRUE(reachedEnd);
  closed->moveAlongPath(1e30f, 0.5f, position, direction, 1, reachedEnd);
  EXPECT_TRUE(reachedEnd);
}

TEST(PathEntity, SmoothResamplesEvenlyInT) {
  auto open = path(kBend);
  open->smooth(0);
  ASSERT_EQ(open->getPointCount(), 15);
  for (int i = 0; i < 15; ++i) EXPECT_NEAR(open->getT(i), i / 14.0f, 1e-5f) << i;
  expectVec(*open->getPoint(14), 3, 4, 0);
  expectVec(*open->getPoint(7), 3.0f, 0.5f, 0.0f);  // half of 7 walked

  // A two-point spline path has no spline: 10 points on its line.
  auto line = path<RWPathSplineEntity>({ZVec3(0, 0, 0), ZVec3(9, 0, 0)});
  EXPECT_EQ(line->getSpline(), nullptr);
  line->smooth(0);
  ASSERT_EQ(line->getPointCount(), 10);
  for (int i = 0; i < 10; ++i) expectVec(*line->getPoint(i), static_cast<float>(i), 0, 0);
}

TEST(PathEntity, ALedgePathIsABoxAlongItsFirstSegment) {
  auto ledge = path({ZVec3(0, 10, 0), ZVec3(0, 10, 100), ZVec3(50, 10, 100)}, PathEntity::ePathOpen, "ledge01");
  EXPECT_EQ(ledge->getType(), SceneEntity::ENTITY_LEDGE);
  EXPECT_TRUE(ledge->isActive());
  EXPECT_FALSE(ledge->getbCollidable());
  auto* box = dynamic_cast<CollisionBoxOriented*>(ledge->getBoundingVolume());
  ASSERT_NE(box, nullptr);
  expectVec(box->getBoundingVector(), 50, 50, 50);
  expectVec(ledge->getPosition(), 0, 10, 50);
  expectVec(ledge->getRotation().getForwardVec(), 0, 0, 1);
  expectVec(ledge->getRotation().getSideVec(), 1, 0, 0);
  expectVec(ledge->getRotation().getUpVec(), 0, 1, 0);

  auto notLedge = path(kBend, PathEntity::ePathOpen, "myledge");
  EXPECT_NE(notLedge->getType(), SceneEntity::ENTITY_LEDGE);
  EXPECT_EQ(notLedge->getBoundingVolume(), nullptr);
  // Under two points: a ledge without a box.
  auto lone = path({}, PathEntity::ePathOpen, "ledge02");
  EXPECT_EQ(lone->getType(), SceneEntity::ENTITY_LEDGE);
  EXPECT_EQ(lone->getBoundingVolume(), nullptr);
}

TEST(PathEntity, MoveToGroundDropsPointsOntoTheFloorBelow) {
  // The demo office: floor at y 0 between x 1000 and 1400, nothing at x 3000.
  const collwriter::Bytes bytes = collwriter::binary(collwriter::demoOffice());
  std::vector<char> buffer(bytes.begin(), bytes.end());
  ZMemoryArchiveReader archive(buffer.data(), static_cast<int>(buffer.size()));
  CollisionOctree office;
  CollisionLoader loader;
  QuimblesLevelLoaderComponentFactory factory;
  const std::string out = doubles::printed([&] { ASSERT_TRUE(loader.loadCollisionData(&archive, factory, office)); });

  // From the last point: 200 above the floor lands on it; 400 above (no hit
  // within 300) takes the next point's height; the last, with no floor
  // below, goes down 50.
  auto walk = path({ZVec3(1200, 200, 0), ZVec3(1300, 400, 0), ZVec3(3000, 100, 0)});
  EXPECT_TRUE(walk->moveToGround(&office, nullptr, true));
  EXPECT_EQ(walk->getPoint(0)->y, 0.0f);
  EXPECT_EQ(walk->getPoint(1)->y, 50.0f);
  EXPECT_EQ(walk->getPoint(2)->y, 50.0f);
  // From the first point the limit is 1000 and the first point goes down.
  auto forward = path({ZVec3(3000, 100, 0), ZVec3(1200, 400, 0), ZVec3(1300, 1200, 0)});
  forward->moveToGround(&office, nullptr, false);
  EXPECT_EQ(forward->getPoint(0)->y, 50.0f);
  EXPECT_EQ(forward->getPoint(1)->y, 0.0f);
  EXPECT_EQ(forward->getPoint(2)->y, 0.0f);
  // The T values stay.
  EXPECT_EQ(forward->getT(2), 1.0f);
}

TEST(PathEntity, PointsAddedFromTheBackFillTheRoomFromItsEnd) {
  PathEntity p;
  p.setUpPoints(3);
  p.addPoint(new ZVec3(3, 0, 0), true);
  p.addPoint(new ZVec3(2, 0, 0), true);
  p.addPoint(new ZVec3(1, 0, 0), true);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(p.getPoint(i)->x, static_cast<float>(i + 1));
  p.removePoint(1);
  EXPECT_EQ(p.getPointCount(), 2);
  EXPECT_EQ(p.getPoint(1)->x, 3.0f);
}

// ---- the spline path -----------------------------------------------------------------------------

TEST(RWPathSplineEntity, FourPointsOrMoreRunOnTheCurve) {
  // Evenly spaced points on a line: the curve is the line, walked evenly.
  auto straight = path<RWPathSplineEntity>({ZVec3(0, 0, 0), ZVec3(1, 0, 0), ZVec3(2, 0, 0), ZVec3(3, 0, 0)});
  ASSERT_NE(straight->getSpline(), nullptr);
  expectVec(straight->getPos(0.1f), 0.3f, 0, 0);
  expectVec(straight->getPos(0.5f), 1.5f, 0, 0);
  // A direction asked for at the position's T starts from that position.
  expectVec(straight->getDirection(0.5f), 1, 0, 0);
  // Fewer points: no spline, the straight segments.
  auto bend = path<RWPathSplineEntity>(kBend);
  EXPECT_EQ(bend->getSpline(), nullptr);
  expectVec(bend->getPos(0.7f), 3.0f, 1.9f, 0.0f);
  // A closed bend has four points with its closing one: a spline, and the
  // walk lands on the curve at the walked T.
  auto loop = path<RWPathSplineEntity>(kBend, PathEntity::ePathClosed);
  ASSERT_NE(loop->getSpline(), nullptr);
  ZVec3 position, direction;
  bool reachedEnd = false;
  const float t = loop->moveAlongPath2(5.0f, 0.0f, position, direction, 0, reachedEnd);
  EXPECT_NEAR(t, 3.0f / 12.0f + (2.0f / 4.0f) * (7.0f / 12.0f - 3.0f / 12.0f), 1e-5f);
  // Half way along the second side (the straight walk's (3, 2, 0)), so half
  // way along the curve's second segment: the Catmull-Rom mid-point of
  // (0,0,0), (3,0,0), (3,4,0), (0,0,0) is (-p0 + 9 p1 + 9 p2 - p3) / 16.
  expectVec(position, 54.0f / 16.0f, 36.0f / 16.0f, 0.0f);
  // Resampling follows the curve through the old points.
  loop->smooth(2);
  EXPECT_EQ(loop->getPointCount(), 9);  // 8 samples and the closing point
  expectVec(*loop->getPoint(0), 0, 0, 0);
  loop->clearPath();
  EXPECT_EQ(loop->getSpline(), nullptr);
}

// T is the fraction of the path's length walked, on the curve as on the
// straight segments: the curve passes every point at that point's T, and
// between two points it runs the segment of the curve between them. Points
// on a line at 0, 1000, 1100 and 1200 (open, segments 1000, 100 and 100):
// T values 0, 5/6, 11/12 and 1.
TEST(RWPathSplineEntity, TheCurvePassesEachPointAtItsT) {
  auto line = path<RWPathSplineEntity>({ZVec3(0, 0, 0), ZVec3(1000, 0, 0), ZVec3(1100, 0, 0), ZVec3(1200, 0, 0)});
  ASSERT_NE(line->getSpline(), nullptr);
  ASSERT_FLOAT_EQ(line->getT(1), 5.0f / 6.0f);
  ASSERT_FLOAT_EQ(line->getT(2), 11.0f / 12.0f);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const ZVec3& point = *line->getPoint(i);
    expectVec(line->getPos(line->getT(i)), point.x, point.y, point.z, 1e-2f);
  }
  // T 0.5 is 0.6 of the way through the first segment. Its curve (the
  // start mirrored to -1000 before it, 1100 after it) is
  // x(s) = -450 s^3 + 450 s^2 + 1000 s; x(0.6) = -97.2 + 162 + 600.
  expectVec(line->getPos(0.5f), 664.8f, 0.0f, 0.0f, 1e-2f);
  // Half way through the last segment (1150 of the length): its four
  // control points (1000, 1100, 1200 and the end mirrored to 1300) are
  // evenly spaced, and the curve is the straight line there.
  expectVec(line->getPos(23.0f / 24.0f), 1150.0f, 0.0f, 0.0f, 1e-2f);
  // A walk of 1000 puts the walker on the curve at point 1, and one of 1150
  // at 1150.
  ZVec3 position, direction;
  bool reachedEnd = false;
  float t = line->moveAlongPath2(1000.0f, 0.0f, position, direction, 0, reachedEnd);
  EXPECT_NEAR(t, 5.0f / 6.0f, 1e-5f);
  expectVec(position, 1000.0f, 0.0f, 0.0f, 1e-2f);
  t = line->moveAlongPath2(1150.0f, 0.0f, position, direction, 0, reachedEnd);
  EXPECT_NEAR(t, 23.0f / 24.0f, 1e-5f);
  expectVec(position, 1150.0f, 0.0f, 0.0f, 1e-2f);

  // Uneven sides round a bend, closed (sides 3, 4 and 5; T 0, 1/4, 7/12,
  // 1): each corner at its T.
  auto loop = path<RWPathSplineEntity>(kBend, PathEntity::ePathClosed);
  ASSERT_NE(loop->getSpline(), nullptr);
  const float cornerTs[] = {0.0f, 0.25f, 7.0f / 12.0f, 1.0f};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const ZVec3& corner = *loop->getPoint(i);
    expectVec(loop->getPos(cornerTs[i]), corner.x, corner.y, corner.z, 1e-4f);
  }
}

class SplinePathDrawing : public RWLayer {
 protected:
  void SetUp() override {
    RWLayer::SetUp();
    m_rw = startDrawing();
  }
  void TearDown() override {
    m_rw->endRenderUpdate();
    g_showEntityBoundingVolume = false;
    gDebugEntityRenderingType = 0;
    RWLayer::TearDown();
  }
  RWWrapper* m_rw = nullptr;
};

TEST_F(SplinePathDrawing, TheCurveIsDrawnAt1001PointsInRedAndWhite) {
  auto six = path<RWPathSplineEntity>(
      {ZVec3(0, 0, 0), ZVec3(100, 0, 0), ZVec3(200, 50, 0), ZVec3(300, 0, 0), ZVec3(400, 50, 0), ZVec3(500, 0, 0)});
  EXPECT_TRUE(six->render());
  EXPECT_TRUE(im3dDraws().empty());  // debug level 0
  gDebugEntityRenderingType = 1;
  EXPECT_TRUE(six->render());
  const auto drawn = im3dDraws();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].primType, rwPRIMTYPEPOLYLINE);
  ASSERT_EQ(drawn[0].count, 1001u);
  const auto& frame = rwhost::recorder().current();
  EXPECT_EQ(frame.im3d[drawn[0].first].color, 0xffff0000u);
  EXPECT_EQ(frame.im3d[drawn[0].first + 1].color, 0xffffffffu);
  EXPECT_EQ(frame.im3d[drawn[0].first + 1000].color, 0xffff0000u);
  const RwV3d last = frame.worldPosition(drawn[0], 1000);
  EXPECT_NEAR(last.x, 500.0f, 1e-3f);

  // Three points: no spline to draw.
  rwhost::recorder().reset();
  auto bend = path<RWPathSplineEntity>(kBend);
  EXPECT_FALSE(bend->render());
  EXPECT_TRUE(im3dDraws().empty());

  // Two points: the base's white-to-red line, while volumes are shown.
  auto two = path<RWPathSplineEntity>({ZVec3(0, 0, 0), ZVec3(0, 0, 100)});
  EXPECT_TRUE(two->render());
  EXPECT_TRUE(im3dDraws().empty());
  g_showEntityBoundingVolume = true;
  EXPECT_TRUE(two->render());
  const auto line = im3dDraws();
  ASSERT_EQ(line.size(), 1u);
  EXPECT_EQ(line[0].count, 2u);
  EXPECT_EQ(rwhost::recorder().current().im3d[line[0].first].color, 0xffffffffu);
  EXPECT_EQ(rwhost::recorder().current().im3d[line[0].first + 1].color, 0xffff0000u);
}

}  // namespace
