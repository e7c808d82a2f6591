// Rays and segments against triangles, quads and boxes, and the segment's
// nearest point.
#include "CollisionBoxAxisAligned.h"
#include "CollisionQuad.h"
#include "CollisionRay.h"
#include "CollisionTestSupport.h"
#include "CollisionTriangle.h"

namespace {

using colltest::expectVec;

// The triangle (0, 0, 10), (10, 0, 10), (0, 10, 10) in the plane z = 10.
CollisionTriangle& triangleAtTen() {
  // One static triangle serves all callers, and each call writes its vertices and normal afresh,
  // so a change made through the returned reference lasts only until the next call. Two references
  // held at once name the same object.
  static CollisionTriangle t;
  t.setVertex(0, ZVec3(0, 0, 10));
  t.setVertex(1, ZVec3(10, 0, 10));
  t.setVertex(2, ZVec3(0, 10, 10));
  // The normal points along +z, the way the "straight in" ray travels; "from behind" runs against
  // it. Both are expected to hit, so the triangle counts from either side.
  t.setNormal(ZVec3(0, 0, 1));
  return t;
}

using ray = colltest::Ray;

// One row for the triangle and box tables. In a row with hit false, t and point are fillers: the
// loops skip to the next row before reading them.
struct RayCase {
  const char* what;
  ZVec3 origin, direction;
  bool hit;
  // Measured in multiples of direction, not in units of length: from z 0 to the plane z = 10 with
  // direction (0, 0, 2), t is 5.
  float t;
  ZVec3 point;
};

// The rim belongs to the triangle: (5, 5) gives u + v = 0.5 + 0.5 = 1 and hits, while (5.01, 5)
// gives 1.001 and misses. A ray lying in the plane has no single crossing point, so it is a miss
// even when it starts on the triangle.
const RayCase kTriangleRays[] = {
    {"straight in", ZVec3(1, 1, 0), ZVec3(0, 0, 1), true, 10.0f, ZVec3(1, 1, 10)},
    {"t counts directions", ZVec3(1, 1, 0), ZVec3(0, 0, 2), true, 5.0f, ZVec3(1, 1, 10)},
    {"from behind", ZVec3(1, 1, 20), ZVec3(0, 0, -1), true, 10.0f, ZVec3(1, 1, 10)},
    {"corner V0 (u = v = 0)", ZVec3(0, 0, 0), ZVec3(0, 0, 1), true, 10.0f, ZVec3(0, 0, 10)},
    {"corner V1", ZVec3(10, 0, 0), ZVec3(0, 0, 1), true, 10.0f, ZVec3(10, 0, 10)},
    {"on the long edge (u + v = 1)", ZVec3(5, 5, 0), ZVec3(0, 0, 1), true, 10.0f, ZVec3(5, 5, 10)},
    {"just past the long edge", ZVec3(5.01f, 5, 0), ZVec3(0, 0, 1), false, 0, {}},
    {"origin on the triangle (t = 0)", ZVec3(1, 1, 10), ZVec3(0, 0, 1), true, 0.0f, ZVec3(1, 1, 10)},
    {"pointing away", ZVec3(1, 1, 11), ZVec3(0, 0, 1), false, 0, {}},
    {"in the plane, from inside", ZVec3(1, 1, 10), ZVec3(1, 0, 0), false, 0, {}},
    {"zero direction", ZVec3(1, 1, 0), ZVec3(0, 0, 0), false, 0, {}},
};

TEST(CollisionRayTest, Triangle) {
  for (const RayCase& c : kTriangleRays) {
    SCOPED_TRACE(c.what);
    ZVec3 hit(0, 0, 0);
    // No row expects a t of -1, so a hit that fails to write t is caught below.
    float t = -1.0f;
    EXPECT_EQ(ray(c.origin, c.direction).isIntersectingTriangle(hit, t, triangleAtTen()), c.hit);
    if (!c.hit) continue;
    EXPECT_NEAR(t, c.t, 1e-5f);
    expectVec(hit, c.point.x, c.point.y, c.point.z);
  }
}

TEST(CollisionRayTest, NormalisedDirectionMeasuresDistance) {
  CollisionRay r;
  r.setOrigin(ZVec3(1, 1, 0));
  // The length 2 is divided out, so t comes to 10, the true distance, where the unnormalised table
  // row with the same direction gets 5.
  r.setAndNormalizeDirection(ZVec3(0, 0, 2));
  expectVec(r.getDirection(), 0, 0, 1, 0.0f);
  ZVec3 hit;
  float t;
  // ASSERT rather than EXPECT, because t has no starting value and must not be read after a miss.
  ASSERT_TRUE(r.isIntersectingTriangle(hit, t, triangleAtTen()));
  EXPECT_NEAR(t, 10.0f, 1e-5f);
  // A zero vector has no length to divide by; it must stay zero rather than turn into NaN.
  r.setAndNormalizeDirection(ZVec3(0, 0, 0));
  expectVec(r.getDirection(), 0, 0, 0, 0.0f);
}

// The quad is split along the diagonal from V0 to V2: (7, 3) lies in the first triangle, (3, 7) in
// the second, and (5, 5) and (10, 10) on the shared diagonal, which must leave no gap.
TEST(CollisionRayTest, QuadIsItsTwoTriangles) {
  CollisionQuad q;
  q.setVertex(0, ZVec3(0, 0, 10));
  q.setVertex(1, ZVec3(10, 0, 10));
  q.setVertex(2, ZVec3(10, 10, 10));
  q.setVertex(3, ZVec3(0, 10, 10));
  q.calculateNormal();
  const ZVec3 up(0, 0, 1);
  struct {
    float x, y;
    bool hit;
  } cases[] = {{7, 3, true}, {3, 7, true}, {5, 5, true}, {10, 10, true}, {11, 5, false}};
  for (const auto& c : cases) {
    ZVec3 hit;
    float t;
    EXPECT_EQ(ray(ZVec3(c.x, c.y, 0), up).isIntersectingQuad(hit, t, q), c.hit) << c.x << "," << c.y;
    if (c.hit) {
      expectVec(hit, c.x, c.y, 10.0f);
    }
  }
  // Out of rim order only the triangles (0, 1, 2) and (0, 2, 3) count.
  q.setVertex(1, ZVec3(10, 10, 10));
  // The halves are now (0, 0), (10, 10), (10, 0) and (0, 0), (10, 0), (0, 10), overlapping at the
  // bottom. The point (8, 9) is inside the square's outline but in neither half; (8, 1) is in the
  // first.
  q.setVertex(2, ZVec3(10, 0, 10));
  ZVec3 hit;
  float t;
  EXPECT_FALSE(ray(ZVec3(8, 9, 0), up).isIntersectingQuad(hit, t, q));
  EXPECT_TRUE(ray(ZVec3(8, 1, 0), up).isIntersectingQuad(hit, t, q));
}

const RayCase kBoxRays[] = {
    {"origin inside", ZVec3(0.2f, 0.3f, 0.4f), ZVec3(1, 0, 0), true, 0.0f, ZVec3(0.2f, 0.3f, 0.4f)},
    {"origin on the surface", ZVec3(1, 0, 0), ZVec3(1, 0, 0), true, 0.0f, ZVec3(1, 0, 0)},
    {"zero direction inside", ZVec3(0, 0, 0), ZVec3(0, 0, 0), true, 0.0f, ZVec3(0, 0, 0)},
    {"zero direction outside", ZVec3(3, 0, 0), ZVec3(0, 0, 0), false, 0, {}},
    {"onto the -x face", ZVec3(-5, 0.5f, 0), ZVec3(1, 0, 0), true, 4.0f, ZVec3(-1, 0.5f, 0)},
    {"t counts directions", ZVec3(-5, 0, 0), ZVec3(2, 0, 0), true, 2.0f, ZVec3(-1, 0, 0)},
    {"diagonally onto an edge", ZVec3(-3, -3, 0), ZVec3(1, 1, 0), true, 2.0f, ZVec3(-1, -1, 0)},
    {"pointing away", ZVec3(5, 0, 0), ZVec3(1, 0, 0), false, 0, {}},
    {"grazing by 0.5e-5", ZVec3(-5, 1.000005f, 0), ZVec3(1, 0, 0), true, 4.0f, ZVec3(-1, 1.000005f, 0)},
    {"missing by 1e-4", ZVec3(-5, 1.0001f, 0), ZVec3(1, 0, 0), false, 0, {}},
};

TEST(CollisionRayTest, AxisAlignedBox) {
  CollisionBoxAxisAligned box;
  // The first pair is y, high before low; x and z follow, low before high.
  box.setSides(1, -1, -1, 1, -1, 1);
  for (const RayCase& c : kBoxRays) {
    SCOPED_TRACE(c.what);
    ZVec3 hit(9, 9, 9);
    float t = -1.0f;
    EXPECT_EQ(ray(c.origin, c.direction).isIntersectingAABB(hit, t, box), c.hit);
    // The box's own entry point must agree with the ray's. Both calls share hit and t, so the
    // checks below see what this second one left.
    EXPECT_EQ(box.isIntersectingWithRay(hit, t, ray(c.origin, c.direction)), c.hit);
    if (!c.hit) continue;
    EXPECT_NEAR(t, c.t, 1e-5f);
    expectVec(hit, c.point.x, c.point.y, c.point.z, 1e-6f);
    // The result fields are never touched.
    EXPECT_EQ(box.getCollisionPriority(), 10);
  }
}

struct SegmentCase {
  const char* what;
  ZVec3 start, end;
  bool hit;
  // A distance from start, not a fraction: the slanted row covers (0, 8, 6), length 10, and meets
  // z = 10 halfway, so t is 5.
  float t;
};

// An end exactly on the triangle counts as a hit. A segment of zero length has no direction and
// misses even when it lies on the triangle, unlike the box case in the next test.
TEST(LineSegment3DTest, TriangleWithinItsLength) {
  const SegmentCase cases[] = {
      {"ends 0.01 short", ZVec3(1, 1, 0), ZVec3(1, 1, 9.99f), false, 0},
      {"ends on it", ZVec3(1, 1, 0), ZVec3(1, 1, 10), true, 10.0f},
      {"runs through", ZVec3(1, 1, 0), ZVec3(1, 1, 20), true, 10.0f},
      {"slanted, t is distance", ZVec3(1, 1, 7), ZVec3(1, 9, 13), true, 5.0f},
      {"zero length on it", ZVec3(1, 1, 10), ZVec3(1, 1, 10), false, 0},
  };
  for (const SegmentCase& c : cases) {
    SCOPED_TRACE(c.what);
    LineSegment3D segment(c.start, c.end);
    ZVec3 hit;
    float t = -1;
    EXPECT_EQ(segment.isIntersectingTriangle(hit, t, triangleAtTen()), c.hit);
    if (c.hit) {
      EXPECT_NEAR(t, c.t, 1e-5f);
    }
  }
}

TEST(LineSegment3DTest, QuadAndBox) {
  CollisionQuad q;
  q.setVertex(0, ZVec3(0, 0, 10));
  q.setVertex(1, ZVec3(10, 0, 10));
  q.setVertex(2, ZVec3(10, 10, 10));
  q.setVertex(3, ZVec3(0, 10, 10));
  ZVec3 hit;
  float t;
  // The point (3, 7) lies in the quad's second triangle, (0, 2, 3), so this passes only if both
  // halves are tried.
  EXPECT_TRUE(LineSegment3D(ZVec3(3, 7, 0), ZVec3(3, 7, 12)).isIntersectingQuad(hit, t, q));
  EXPECT_NEAR(t, 10.0f, 1e-5f);
  EXPECT_FALSE(LineSegment3D(ZVec3(3, 7, 0), ZVec3(3, 7, 9)).isIntersectingQuad(hit, t, q));

  CollisionBoxAxisAligned box;
  box.setSides(1, -1, -1, 1, -1, 1);
  // Stops at x = -2, one unit short of the face at -1; the next segment reaches that face after 4
  // units.
  EXPECT_FALSE(LineSegment3D(ZVec3(-5, 0, 0), ZVec3(-2, 0, 0)).isIntersectingAABB(hit, t, box));
  EXPECT_TRUE(LineSegment3D(ZVec3(-5, 0, 0), ZVec3(0, 0, 0)).isIntersectingAABB(hit, t, box));
  EXPECT_NEAR(t, 4.0f, 1e-6f);
  expectVec(hit, -1, 0, 0, 0.0f);
  EXPECT_TRUE(LineSegment3D(ZVec3(-5, 0, 0), ZVec3(-1, 0, 0)).isIntersectingAABB(hit, t, box));
  // A zero-length segment: true exactly inside or on the box, t = 0.
  EXPECT_TRUE(LineSegment3D(ZVec3(0.5f, 0, 0), ZVec3(0.5f, 0, 0)).isIntersectingAABB(hit, t, box));
  EXPECT_EQ(t, 0.0f);
  EXPECT_TRUE(LineSegment3D(ZVec3(1, 1, 1), ZVec3(1, 1, 1)).isIntersectingAABB(hit, t, box));
  EXPECT_FALSE(LineSegment3D(ZVec3(2, 0, 0), ZVec3(2, 0, 0)).isIntersectingAABB(hit, t, box));
  EXPECT_TRUE(box.isIntersectingWithLineSegment(hit, t, LineSegment3D(ZVec3(-5, 0, 0), ZVec3(0, 0, 0))));
}

// The point is projected onto the segment and held between its ends: x -3 gives the start, 13 the
// end, and 3 stays 3 with the y and z offsets dropped.
TEST(LineSegment3DTest, NearestPointAndLength) {
  const LineSegment3D segment(ZVec3(0, 0, 0), ZVec3(10, 0, 0));
  EXPECT_EQ(segment.getLength(), 10.0f);
  ZVec3 nearest;
  segment.getNearestPoint(nearest, ZVec3(-3, 4, 0));
  expectVec(nearest, 0, 0, 0, 0.0f);
  segment.getNearestPoint(nearest, ZVec3(13, 4, 0));
  expectVec(nearest, 10, 0, 0, 0.0f);
  segment.getNearestPoint(nearest, ZVec3(3, 4, -2));
  expectVec(nearest, 3, 0, 0, 0.0f);

  const LineSegment3D point(ZVec3(1, 2, 3), ZVec3(1, 2, 3));
  EXPECT_EQ(point.getLength(), 0.0f);
  // With no length to project onto, the answer is the shared end point.
  point.getNearestPoint(nearest, ZVec3(5, 5, 5));
  expectVec(nearest, 1, 2, 3, 0.0f);

  LineSegment3D copy(segment);
  EXPECT_EQ(copy.getEnd().x, 10.0f);
  copy = point;
  // The z of 3 comes from point; segment's start has z 0, so the assignment must have replaced the
  // copied value.
  EXPECT_EQ(copy.getStart().z, 3.0f);
}

}  // namespace
