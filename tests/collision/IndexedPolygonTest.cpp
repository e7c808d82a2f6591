// The level polygons' swept-sphere test: face, crossing, edge and vertex
// contacts, the radius rules of scaled spheres, the priority gate and the
// degenerate polygon.
#include <cmath>

#include "CollisionRay.h"
#include "CollisionSphere.h"
#include "CollisionTestSupport.h"

namespace {

using colltest::expectVec;

// Floor polygons at y 0 facing up: the quad (0, 0, 0) (0, 0, 10)
// (10, 0, 10) (10, 0, 0) and the triangle (0, 0, 0) (0, 0, 10) (10, 0, 0).
class FloorPolygons : public testing::Test {
 protected:
  // Both polygons index the same four corners. The order a, b, c runs so that (b - a) x (c - a) =
  // (0, 0, 10) x (10, 0, 10) = (0, 100, 0), which points up. Reversing the order would turn the
  // floor over, and the expected normals below would no longer hold.
  FloorPolygons() {
    const int a = vertices.add(0, 0, 0), b = vertices.add(0, 0, 10), c = vertices.add(10, 0, 10),
              d = vertices.add(10, 0, 0);
    quad = colltest::indexedQuad(vertices, a, b, c, d);
    triangle = colltest::indexedTriangle(vertices, a, b, d);
  }
  // The cast on one arm gives the conditional a common type, since the two classes differ. The
  // caller gets the fixture's own object, so a priority recorded through this reference stays on
  // the polygon until it is set back.
  PlanarCollisionPrimitive& polygon(bool isQuad) {
    return isQuad ? static_cast<PlanarCollisionPrimitive&>(*quad) : *triangle;
  }

  // Declared before the polygons, so it is destroyed after them. They hold a pointer to its array,
  // and its destructor deletes the vertices.
  colltest::Vertices vertices;
  std::unique_ptr<IndexedCollisionQuad> quad;
  std::unique_ptr<IndexedCollisionTriangle> triangle;
};

// One row of the contact table. `end` is the centre after the step and `travel` the step itself,
// so the sphere started at end - travel. The last four fields are compared only when `touch` is
// true; the other rows leave them at zero.
struct ContactCase {
  const char* what;
  bool quad;
  ZVec3 end, travel;
  bool touch;
  int priority;
  float value;
  ZVec3 normal, point;  // the sphere's
};

// The centre is 0.5 beside the edge and 0.2 above the plane, so the distance is sqrt(0.29), about
// 0.539, and the expected depth is 1 - 0.539 = 0.461. The corner adds another 0.5 along z:
// sqrt(0.54), about 0.735, depth 0.265. Both constants must stay above kContacts, because objects
// at namespace scope are initialised in the order they are written.
const float kEdgeDistance = std::sqrt(0.25f + 0.04f);
const float kCornerDistance = std::sqrt(0.25f + 0.04f + 0.25f);

// The value is the radius minus the signed height of the centre for a face, or minus the distance
// for an edge or corner. In the crossing rows the sphere goes from y 1.5 to y -0.5, which gives 1
// - (-0.5) = 1.5. In the "behind" rows it starts at -0.5 + 0.2 = -0.3, already below the plane, so
// there is no crossing to find.
const ContactCase kContacts[] = {
    {"resting on the face", true, ZVec3(2, 1, 2), ZVec3(0, 0, 0), true, 0, 0.0f, ZVec3(0, 1, 0), ZVec3(2, 0, 2)},
    {"resting on the face", false, ZVec3(2, 1, 2), ZVec3(0, 0, 0), true, 0, 0.0f, ZVec3(0, 1, 0), ZVec3(2, 0, 2)},
    {"centre in the plane", true, ZVec3(2, 0, 2), ZVec3(0, 0, 0), true, 0, 1.0f, ZVec3(0, 1, 0), ZVec3(2, 0, 2)},
    {"centre in the plane", false, ZVec3(2, 0, 2), ZVec3(0, 0, 0), true, 0, 1.0f, ZVec3(0, 1, 0), ZVec3(2, 0, 2)},
    {"crossing during the step", true, ZVec3(2, -0.5f, 2), ZVec3(0, -2, 0), true, 0, 1.5f, ZVec3(0, 1, 0),
     ZVec3(2, 0, 2)},
    {"crossing during the step", false, ZVec3(2, -0.5f, 2), ZVec3(0, -2, 0), true, 0, 1.5f, ZVec3(0, 1, 0),
     ZVec3(2, 0, 2)},
    {"behind for the whole step", true, ZVec3(2, -0.5f, 2), ZVec3(0, -0.2f, 0), false, 0, 0, {}, {}},
    {"behind for the whole step", false, ZVec3(2, -0.5f, 2), ZVec3(0, -0.2f, 0), false, 0, 0, {}, {}},
    {"crossing the plane beside it", true, ZVec3(12, -0.5f, 2), ZVec3(0, -2, 0), false, 0, 0, {}, {}},
    {"beside an edge", true, ZVec3(10.5f, 0.2f, 5), ZVec3(0, 0, 0), true, 1, 1.0f - kEdgeDistance,
     ZVec3(0.5f / kEdgeDistance, 0.2f / kEdgeDistance, 0), ZVec3(10, 0, 5)},
    {"beside an edge", false, ZVec3(5, 0.2f, -0.5f), ZVec3(0, 0, 0), true, 1, 1.0f - kEdgeDistance,
     ZVec3(0, 0.2f / kEdgeDistance, -0.5f / kEdgeDistance), ZVec3(5, 0, 0)},
    {"off a corner", true, ZVec3(10.5f, 0.2f, 10.5f), ZVec3(0, 0, 0), true, 2, 1.0f - kCornerDistance,
     ZVec3(0.5f / kCornerDistance, 0.2f / kCornerDistance, 0.5f / kCornerDistance), ZVec3(10, 0, 10)},
    {"off a corner", false, ZVec3(-0.5f, 0.2f, -0.5f), ZVec3(0, 0, 0), true, 2, 1.0f - kCornerDistance,
     ZVec3(-0.5f / kCornerDistance, 0.2f / kCornerDistance, -0.5f / kCornerDistance), ZVec3(0, 0, 0)},
    {"above by more than r", true, ZVec3(2, 2, 2), ZVec3(0, 0, 0), false, 0, 0, {}, {}},
    {"beyond an edge by more than r", false, ZVec3(5, 0.2f, -1.5f), ZVec3(0, 0, 0), false, 0, 0, {}, {}},
};

TEST_F(FloorPolygons, SweptSphereContacts) {
  for (const ContactCase& c : kContacts) {
    SCOPED_TRACE(testing::Message() << c.what << (c.quad ? " (quad)" : " (triangle)"));
    PlanarCollisionPrimitive& p = polygon(c.quad);
    // The polygon is shared by the rows and keeps the rank of its last recorded contact. Without
    // going back to 10, a face contact of rank 0 would shut out the rows after it.
    p.setCollisionPriority(10);
    CollisionSphere s;
    s.setPosition(c.end);
    s.setRadius(1.0f);
    s.setTravel(c.travel);
    // Without recording first: the same answer, nothing written.
    EXPECT_EQ(p.IsIntersecting(s, false), c.touch);
    EXPECT_EQ(p.getCollisionPriority(), 10);
    EXPECT_EQ(s.getCollisionPriority(), 10);
    // The recording call goes in through the sphere, while the one above went in through the
    // polygon. Both directions must agree on touching, and the normal read from the sphere
    // afterwards points away from the polygon.
    EXPECT_EQ(s.IsIntersecting(p, true), c.touch);
    if (!c.touch) continue;
    EXPECT_EQ(s.getCollisionPriority(), c.priority);
    EXPECT_EQ(p.getCollisionPriority(), c.priority);
    EXPECT_NEAR(s.getCollisionValue(), c.value, 1e-5f);
    expectVec(s.getCollisionNormal(), c.normal.x, c.normal.y, c.normal.z);
    expectVec(s.getCollisionPoint(), c.point.x, c.point.y, c.point.z);
    // The polygon holds the polygon-side normal.
    expectVec(p.getCollisionNormal(), -c.normal.x, -c.normal.y, -c.normal.z);
    // Moving the sphere by normal x value leaves it touching at most.
    CollisionSphere moved;
    // For the crossing row this is y = -0.5 + 1.5 + 0.001 = 1.001. The extra 0.001 is needed
    // because a sphere at exactly its radius still counts as touching, as the resting rows show.
    moved.setPosition(c.end + s.getCollisionNormal() * (s.getCollisionValue() + 1e-3f));
    moved.setRadius(1.0f);
    // The triangle's gate also refuses calls that do not record, so a leftover rank of 0 would
    // make the next check pass without testing the distance.
    p.setCollisionPriority(10);
    EXPECT_FALSE(p.IsIntersecting(moved, false));
  }
}

// Once a face contact of rank 0 is held, the two classes differ. The triangle refuses even a plain
// query, while the quad refuses only to record again. Code that asks a triangle twice must
// therefore set its priority back to 10 in between.
TEST_F(FloorPolygons, PriorityGate) {
  CollisionSphere s;
  s.setPosition(ZVec3(2, 0.5f, 2));
  s.setRadius(1.0f);
  ASSERT_TRUE(triangle->IsIntersecting(s, true));
  EXPECT_FALSE(triangle->IsIntersecting(s, true));
  EXPECT_FALSE(triangle->IsIntersecting(s, false));
  // The same sphere was just used with the triangle, and that earlier contact does not hold the
  // quad back.
  ASSERT_TRUE(quad->IsIntersecting(s, true));
  EXPECT_FALSE(quad->IsIntersecting(s, true));
  EXPECT_TRUE(quad->IsIntersecting(s, false));
}

TEST_F(FloorPolygons, ABoundingSphereNeverRecords) {
  CollisionSphere parent;
  parent.setPosition(ZVec3(2, 0.5f, 2));
  parent.setRadius(1.0f);
  // Having a child is what turns the sphere into a bounding sphere. The answer is still true, but
  // both priorities stay at 10, so a caller must not look for a contact point or normal after such
  // a hit.
  parent.addHierarchicalCollisionPrimitive(new CollisionSphere());
  for (bool isQuad : {true, false}) {
    PlanarCollisionPrimitive& p = polygon(isQuad);
    EXPECT_TRUE(p.IsIntersecting(parent, true));
    EXPECT_EQ(p.getCollisionPriority(), 10);
    EXPECT_EQ(parent.getCollisionPriority(), 10);
  }
}

TEST_F(FloorPolygons, ScaledSphereRadiusRulesDifferByClass) {
  // A bounding sphere of radius 1 in a frame squashed to half height.
  ZVec3 squash(1.0f, 0.5f, 1.0f);
  // With half height the radius is either 1 or 0.5, and every distance here is 0.75, so the answer
  // shows which one was used. For the edges, 0.6 across and 0.45 up give sqrt(0.36 + 0.2025) =
  // 0.75. The height 0.45 stays below 0.5, so even a halved radius still reaches the plane.
  struct {
    const char* what;
    bool quad;
    ZVec3 centre;
    bool touch;
  } cases[] = {
      {"face at 0.75: the quad halves its face radius", true, ZVec3(5, 0.75f, 5), false},
      {"face at 0.75: the triangle keeps it", false, ZVec3(2, 0.75f, 2), true},
      {"edge at 0.75: the quad keeps its edge radius", true, ZVec3(10.6f, 0.45f, 5), true},
      {"edge at 0.75: the triangle halves it", false, ZVec3(5, 0.45f, -0.6f), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CollisionSphere s;
    s.setPosition(c.centre);
    s.setRadius(1.0f);
    s.setpParentScale(&squash);
    s.addHierarchicalCollisionPrimitive(new CollisionSphere());
    EXPECT_EQ(polygon(c.quad).IsIntersecting(s, false), c.touch);
  }
  // Without children the scale always applies: 0.75 is beyond 0.5.
  CollisionSphere leaf;
  // The same place as the triangle's face case above, which touched. The missing child is the one
  // difference, and it turns the answer around.
  leaf.setPosition(ZVec3(2, 0.75f, 2));
  leaf.setRadius(1.0f);
  leaf.setpParentScale(&squash);
  EXPECT_FALSE(triangle->IsIntersecting(leaf, false));
}

// Three points on one line span no area: (5, 0, 0) x (10, 0, 0) is zero, so there is no normal to
// compute. A plain query then says true even for a sphere 100 units away, while a recording call
// says false, prints the error and leaves both objects at priority 10.
TEST(IndexedPolygonDegenerate, ZeroNormalTouchesEverythingAndRecordsNothing) {
  colltest::Vertices vertices;
  const int a = vertices.add(0, 0, 0), b = vertices.add(5, 0, 0), c = vertices.add(10, 0, 0);
  auto line = colltest::indexedTriangle(vertices, a, b, c);
  expectVec(line->getNormal(), 0, 0, 0, 0.0f);
  CollisionSphere far;
  far.setPosition(ZVec3(0, 100, 0));
  far.setRadius(1.0f);
  EXPECT_TRUE(line->IsIntersecting(far, false));
  testing::internal::CaptureStdout();
  EXPECT_FALSE(line->IsIntersecting(far, true));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: Collision primitive with ZERO normal!!!\n");
  EXPECT_EQ(line->getCollisionPriority(), 10);
  EXPECT_EQ(far.getCollisionPriority(), 10);
}

TEST_F(FloorPolygons, EdgeContactsKeepTheBestRankAndTheShallowest) {
  CollisionSphere s;
  s.setRadius(1.0f);
  // `e` is the unit direction from a to b, (b - a) / 10, and is handed over beside the two ends.
  const ZVec3 a(0, 0, 10), b(10, 0, 10), e(1, 0, 0);
  // A centre exactly on the edge: pushed out along the face.
  s.setPosition(ZVec3(10, 0, 10));
  // The centre lies on the end b itself and still counts as an edge contact of rank 1. At distance
  // 0 there is no direction from edge to centre, so the face normal stands in for it; the
  // polygon's side of it is (0, -1, 0), and the depth is the whole radius.
  ASSERT_TRUE(quad->checkEdgeCollision(s, a, b, e, true));
  EXPECT_EQ(quad->getCollisionPriority(), 1);
  EXPECT_EQ(quad->getCollisionValue(), 1.0f);
  expectVec(quad->getCollisionNormal(), 0, -1, 0, 0.0f);
  expectVec(quad->getCollisionPoint(), 10, 0, 10, 0.0f);

  // The edge contact just recorded has rank 1 and would keep out the vertex contacts that start
  // the table.
  quad->setCollisionPriority(10);
  // The rows build on each other and must stay in this order. `priority` and `value` are what the
  // quad holds after the step, not what the step measured: at x 10.1 the depth is 0.9, but the
  // held 0.8 remains.
  struct {
    float x, y;
    bool recorded;
    int priority;
    float value;
  } steps[] = {
      {10.2f, 0.0f, true, 2, 0.8f},   // past the end: a vertex contact
      {10.1f, 0.0f, false, 2, 0.8f},  // deeper, same rank: kept out
      {10.3f, 0.0f, true, 2, 0.7f},   // shallower, same rank: replaces
      {10.3f, 0.0f, true, 2, 0.7f},   // as deep, same rank: replaces
      {5.0f, 0.5f, true, 1, 0.5f},    // an edge contact beats a vertex
      {10.5f, 0.0f, false, 1, 0.5f},  // a vertex never replaces an edge
  };
  for (const auto& step : steps) {
    s.setPosition(ZVec3(step.x, step.y, 10));
    EXPECT_EQ(quad->checkEdgeCollision(s, a, b, e, true), step.recorded) << step.x;
    EXPECT_EQ(quad->getCollisionPriority(), step.priority) << step.x;
    EXPECT_NEAR(quad->getCollisionValue(), step.value, 1e-6f) << step.x;
  }
  // Without recording only the distance counts.
  s.setPosition(ZVec3(10.5f, 0, 10));
  // The last row refused this very centre while recording. Without recording the held rank is not
  // consulted: 0.5 past the end is within the radius, 1.5 is not.
  EXPECT_TRUE(quad->checkEdgeCollision(s, a, b, e, false));
  s.setPosition(ZVec3(11.5f, 0, 10));
  EXPECT_FALSE(quad->checkEdgeCollision(s, a, b, e, false));
}

TEST_F(FloorPolygons, RaysSegmentsAndTimeGoThroughThePlainShapes) {
  CollisionRay down;
  down.setOrigin(ZVec3(3, 5, 3));
  down.setDirection(ZVec3(0, -1, 0));
  for (bool isQuad : {true, false}) {
    PlanarCollisionPrimitive& p = polygon(isQuad);
    ZVec3 hit;
    float t;
    ASSERT_TRUE(p.isIntersectingWithRay(hit, t, down));
    EXPECT_NEAR(t, 5.0f, 1e-5f);
    expectVec(hit, 3, 0, 3);
    // The segment is 10 long and t comes back as 5, so t is a distance from its start and not a
    // fraction of its length.
    ASSERT_TRUE(p.isIntersectingWithLineSegment(hit, t, LineSegment3D(ZVec3(3, 5, 3), ZVec3(3, -5, 3))));
    EXPECT_NEAR(t, 5.0f, 1e-5f);
    EXPECT_FALSE(p.isIntersectingWithLineSegment(hit, t, LineSegment3D(ZVec3(3, 5, 3), ZVec3(3, 1, 3))));
    CollisionSphere s;
    s.setPosition(ZVec3(2, 0.5f, 2));
    s.setRadius(1.0f);
    // The sphere's position is the end of the step here too. It started at 0.5 + 2 = 2.5 and first
    // touches with its centre at height 1, after 1.5 of the 2 units: 0.75.
    EXPECT_NEAR(p.getCollisionTime(s, ZVec3(0, -2, 0)), 0.75f, 1e-5f);
    CollisionPlane plane;
    p.makeCollisionPlane(plane);
    // The plane's origin is the polygon's first vertex, which is (0, 0, 0) for both shapes.
    expectVec(plane.getOrigin(), 0, 0, 0, 0.0f);
    ZVec3 onPlane;
    p.getRayPlaneIntersectionPoint(onPlane, t, down);
    expectVec(onPlane, 3, 0, 3);
    // None of the queries above may record a contact on the polygon.
    EXPECT_EQ(p.getCollisionPriority(), 10);
  }
  EXPECT_EQ(quad->getType(), 5);
  EXPECT_EQ(triangle->getType(), 4);
}

}  // namespace
