// The plain triangle and quad: sphere tests, edges and sides, the time of
// contact and the plane point.
#include <cmath>

#include "CollisionQuad.h"
#include "CollisionRay.h"
#include "CollisionSphere.h"
#include "CollisionTestSupport.h"
#include "CollisionTriangle.h"

namespace {

using colltest::expectVec;

// (0, 0, 0), (10, 0, 0), (0, 10, 0) in the plane z = 0.
void upright(CollisionTriangle& t) {
  t.setVertex(0, ZVec3(0, 0, 0));
  t.setVertex(1, ZVec3(10, 0, 0));
  t.setVertex(2, ZVec3(0, 10, 0));
  t.setNormal(ZVec3(0, 0, 1));
}

using Sphere = colltest::Sphere;

TEST(CollisionTriangleTest, SphereTouchesVerticesAndFaceAndRecordsNothing) {
  CollisionTriangle t;
  upright(t);
  struct {
    ZVec3 centre;
    float radius;
    bool touch;
  } cases[] = {
      {ZVec3(-0.5f, -0.5f, 0.5f), 1.0f, true},  // near V0, whatever the normal
      {ZVec3(2, 2, 1), 1.0f, true},              // exactly r from the interior
      {ZVec3(2, 2, 1.01f), 1.0f, false},
      {ZVec3(13, 0, 0), 3.0f, true},             // exactly r from V1 only
      {ZVec3(13.01f, 0, 0), 3.0f, false},
      {ZVec3(6, 6, 0), 1.0f, false},             // 1.414 beyond the long edge
  };
  for (const auto& c : cases) {
    Sphere s(c.centre, c.radius);
    EXPECT_EQ(t.IsIntersecting(s, true), c.touch) << c.centre.x << "," << c.centre.y << "," << c.centre.z;
    EXPECT_EQ(s.getCollisionPriority(), 10);
    EXPECT_EQ(t.getCollisionPriority(), 10);
  }
}

TEST(CollisionTriangleTest, SquaredDistanceByRegion) {
  CollisionTriangle t;
  upright(t);
  struct {
    ZVec3 point;
    float squared;
  } cases[] = {
      {ZVec3(2, 2, 3), 9.0f},       // over the interior
      {ZVec3(-3, -4, 0), 25.0f},    // beyond V0
      {ZVec3(12, -1, 0), 5.0f},     // beyond V1
      {ZVec3(-1, 12, 2), 9.0f},     // beyond V2
      {ZVec3(5, -2, 0), 4.0f},      // below edge V0V1
      {ZVec3(-2, 5, 0), 4.0f},      // left of edge V0V2
      {ZVec3(6, 6, 0), 2.0f},       // beyond the long edge
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(t.getSquaredDistanceTo(c.point), c.squared, 1e-4f) << c.point.x << "," << c.point.y;
  }
}

TEST(CollisionQuadTest, SphereInTheSecondHalfAndNormal) {
  CollisionQuad q;
  q.setVertex(0, ZVec3(0, 0, 0));
  q.setVertex(1, ZVec3(10, 0, 0));
  q.setVertex(2, ZVec3(10, 10, 0));
  q.setVertex(3, ZVec3(0, 10, 0));
  q.calculateNormal();
  expectVec(q.getNormal(), 0, 0, 1, 0.0f);
  // (2, 8) lies in (V0, V2, V3) only.
  Sphere s(ZVec3(2, 8, 0.5f), 1.0f);
  EXPECT_TRUE(q.IsIntersecting(s, false));
  Sphere off(ZVec3(12, 5, 0), 1.0f);
  EXPECT_FALSE(q.IsIntersecting(off, false));
  // A degenerate quad keeps a zero normal.
  CollisionQuad line;
  line.setVertex(0, ZVec3(0, 0, 0));
  line.setVertex(1, ZVec3(1, 0, 0));
  line.setVertex(2, ZVec3(2, 0, 0));
  line.setVertex(3, ZVec3(3, 0, 0));
  line.calculateNormal();
  expectVec(line.getNormal(), 0, 0, 0, 0.0f);
}

TEST(CollisionTriangleTest, NearestPointsOnEdges) {
  CollisionTriangle t;
  upright(t);
  ZVec3 p;
  t.getNearestPointOnEdge(p, ZVec3(-4, 1, 0), 0, 1);
  expectVec(p, 0, 0, 0, 0.0f);
  t.getNearestPointOnEdge(p, ZVec3(14, 1, 0), 0, 1);
  expectVec(p, 10, 0, 0, 0.0f);
  t.getNearestPointOnEdge(p, ZVec3(4, 3, 0), 0, 1);
  expectVec(p, 4, 0, 0, 0.0f);
  t.getNearestPointOnExtendedEdge(p, ZVec3(14, 1, 0), 0, 1);
  expectVec(p, 14, 0, 0, 0.0f);
  // A degenerate edge gives its first vertex.
  t.setVertex(2, ZVec3(10, 0, 0));
  t.getNearestPointOnEdge(p, ZVec3(3, 3, 3), 1, 2);
  expectVec(p, 10, 0, 0, 0.0f);
}

struct SideCase {
  const char* what;
  ZVec3 point;
  ZVec3 start, end;
};

TEST(CollisionTriangleTest, NearestSideAndItsTies) {
  CollisionTriangle t;
  upright(t);
  const SideCase cases[] = {
      {"below ab", ZVec3(5, -2, 0), ZVec3(0, 0, 0), ZVec3(10, 0, 0)},
      {"beyond bc", ZVec3(6, 6, 0), ZVec3(10, 0, 0), ZVec3(0, 10, 0)},
      {"left of ca: the third edge", ZVec3(-1, 5, 0), ZVec3(0, 10, 0), ZVec3(0, 0, 0)},
      // Nearest to V1 on both ab and bc: the edge whose line lies farther.
      {"past V1, ab's line farther", ZVec3(12, -1, 0), ZVec3(0, 0, 0), ZVec3(10, 0, 0)},
      {"past V1, bc's line farther", ZVec3(13, -1, 0), ZVec3(10, 0, 0), ZVec3(0, 10, 0)},
  };
  for (const SideCase& c : cases) {
    SCOPED_TRACE(c.what);
    LineSegment3D side;
    t.getNearestSide(side, c.point);
    expectVec(side.getStart(), c.start.x, c.start.y, c.start.z, 0.0f);
    expectVec(side.getEnd(), c.end.x, c.end.y, c.end.z, 0.0f);
  }
}

TEST(CollisionQuadTest, NearestSideAndItsTies) {
  // A 10 x 4 rectangle.
  CollisionQuad q;
  q.setVertex(0, ZVec3(0, 0, 0));
  q.setVertex(1, ZVec3(10, 0, 0));
  q.setVertex(2, ZVec3(10, 4, 0));
  q.setVertex(3, ZVec3(0, 4, 0));
  const SideCase cases[] = {
      {"nearest ab", ZVec3(5, -1, 0), ZVec3(0, 0, 0), ZVec3(10, 0, 0)},
      {"nearest bc", ZVec3(11, 2, 0), ZVec3(10, 0, 0), ZVec3(10, 4, 0)},
      {"nearest cd", ZVec3(5, 5, 0), ZVec3(10, 4, 0), ZVec3(0, 4, 0)},
      {"nearest da", ZVec3(-1, 2, 0), ZVec3(0, 4, 0), ZVec3(0, 0, 0)},
      {"past V1, ab's line farther", ZVec3(11, -2, 0), ZVec3(0, 0, 0), ZVec3(10, 0, 0)},
      {"past V1, bc's line farther", ZVec3(12, -1, 0), ZVec3(10, 0, 0), ZVec3(10, 4, 0)},
      {"past V0, both lines alike: the pair's second", ZVec3(-1, -1, 0), ZVec3(0, 0, 0), ZVec3(10, 0, 0)},
      {"opposite edges tie: da", ZVec3(5, 2, 0), ZVec3(0, 4, 0), ZVec3(0, 0, 0)},
  };
  for (const SideCase& c : cases) {
    SCOPED_TRACE(c.what);
    LineSegment3D side;
    q.getNearestSide(side, c.point);
    expectVec(side.getStart(), c.start.x, c.start.y, c.start.z, 0.0f);
    expectVec(side.getEnd(), c.end.x, c.end.y, c.end.z, 0.0f);
  }
}

// The floor triangle (0, 0, 0), (0, 0, 10), (10, 0, 0), normal +y.
void floorTriangle(CollisionTriangle& t) {
  t.setVertex(0, ZVec3(0, 0, 0));
  t.setVertex(1, ZVec3(0, 0, 10));
  t.setVertex(2, ZVec3(10, 0, 0));
  t.setNormal(ZVec3(0, 1, 0));
}

struct TimeCase {
  const char* what;
  ZVec3 end;  // the sphere's centre at the end of the step
  ZVec3 travel;
  float radius;
  float time;
};

TEST(CollisionTriangleTest, TimeOfContact) {
  CollisionTriangle t;
  floorTriangle(t);
  const TimeCase cases[] = {
      // The lowest point goes from 1.5 to -0.5 above the face: 3/4 in.
      {"passing through", ZVec3(2, 0.5f, 2), ZVec3(0, -2, 0), 1.0f, 0.75f},
      {"no travel", ZVec3(2, 0.5f, 2), ZVec3(0, 0, 0), 1.0f, 0.0f},
      {"along the plane", ZVec3(20, 0.5f, 2), ZVec3(1, 0, 0), 1.0f, 0.0f},
      // Crossed 3 steps before this one began.
      {"crossed before the step", ZVec3(2, -3, 2), ZVec3(0, -1, 0), 1.0f, -3.0f},
      // Beside the triangle, equally far from its nearest corner at both
      // ends of the step: touching from the start, or never in the step.
      {"constant distance within r", ZVec3(20, -1, 0), ZVec3(0, -2, 0), 20.0f, 0.0f},
      {"constant distance beyond r", ZVec3(20, -1, 0), ZVec3(0, -2, 0), 5.0f, 1.0f},
  };
  for (const TimeCase& c : cases) {
    SCOPED_TRACE(c.what);
    Sphere s(c.end, c.radius);
    const float time = t.getCollisionTime(s, c.travel);
    EXPECT_TRUE(std::isfinite(time));
    EXPECT_NEAR(time, c.time, 1e-5f);
  }
}

TEST(CollisionQuadTest, TimeOfContactAndPlanePoints) {
  CollisionQuad q;
  q.setVertex(0, ZVec3(0, 0, 0));
  q.setVertex(1, ZVec3(0, 0, 10));
  q.setVertex(2, ZVec3(10, 0, 10));
  q.setVertex(3, ZVec3(10, 0, 0));
  q.calculateNormal();
  expectVec(q.getNormal(), 0, 1, 0, 0.0f);
  Sphere s(ZVec3(8, 0.5f, 2), 1.0f);
  EXPECT_NEAR(q.getCollisionTime(s, ZVec3(0, -2, 0)), 0.75f, 1e-5f);

  // The plane point is taken through vertex 1, the plane's origin through
  // vertex 0: they differ on a quad that is not flat.
  q.setVertex(1, ZVec3(0, 2, 10));
  CollisionRay down;
  down.setOrigin(ZVec3(5, 10, 5));
  down.setDirection(ZVec3(0, -1, 0));
  ZVec3 point;
  float t;
  q.getRayPlaneIntersectionPoint(point, t, down);
  EXPECT_NEAR(t, 8.0f, 1e-6f);
  expectVec(point, 5, 2, 5);
  CollisionPlane plane;
  q.makeCollisionPlane(plane);
  expectVec(plane.getOrigin(), 0, 0, 0, 0.0f);
  expectVec(plane.getNormal(), 0, 1, 0, 0.0f);

  // A ray along the plane: t 0 at its origin.
  CollisionRay along;
  along.setOrigin(ZVec3(1, 7, 1));
  along.setDirection(ZVec3(1, 0, 0));
  q.getRayPlaneIntersectionPoint(point, t, along);
  EXPECT_EQ(t, 0.0f);
  expectVec(point, 1, 7, 1, 0.0f);
}

TEST(CollisionTriangleTest, NearestPointDoesNothing) {
  CollisionTriangle t;
  upright(t);
  ZVec3 result(7, 7, 7);
  t.getNearestPoint(result, ZVec3(1, 1, 1));
  expectVec(result, 7, 7, 7, 0.0f);
  CollisionPlane plane;
  t.makeCollisionPlane(plane);
  expectVec(plane.getOrigin(), 0, 0, 0, 0.0f);
  expectVec(plane.getNormal(), 0, 0, 1, 0.0f);
}

}  // namespace
