// The axis-aligned and the oriented box: building, growing, and their
// sphere, point and box tests.
#include <cmath>

#include "CollisionBoxAxisAligned.h"
#include "CollisionBoxOriented.h"
#include "CollisionSphere.h"
#include "CollisionTestSupport.h"

namespace {

using colltest::expectVec;

using Sphere = colltest::Sphere;

// A unit cube around the origin.
void unitCube(CollisionBoxAxisAligned& box) { box.setSides(1, -1, -1, 1, -1, 1); }

TEST(CollisionBoxAxisAlignedTest, SidesGiveHalfExtentsAndCentre) {
  CollisionBoxAxisAligned box;
  // A box that has not been given sides has no position, yet it does not count as empty, so
  // isEmpty cannot stand in for hasPosition.
  EXPECT_FALSE(box.hasPosition());
  EXPECT_FALSE(box.isEmpty());
  EXPECT_TRUE(box.getDrawMe());
  // The arguments run y high, y low, x low, x high, z low, z high. Here y spans 0 to 10, giving
  // centre 5 and half extent 5, while z spans 2 to 4, giving 3 and 1.
  box.setSides(10.0f, 0.0f, -5.0f, 5.0f, 2.0f, 4.0f);
  expectVec(box.getBoundingVector(), 5.0f, 5.0f, 1.0f, 0.0f);
  expectVec(box.getPosition(), 0.0f, 5.0f, 3.0f, 0.0f);
  expectVec(box.getMin(), -5.0f, 0.0f, 2.0f, 0.0f);
  expectVec(box.getMax(), 5.0f, 10.0f, 4.0f, 0.0f);
  EXPECT_TRUE(box.hasPosition());
  EXPECT_FALSE(box.isEmpty());
  // The size is the length of the half-extent vector, the distance from centre to corner: 25 + 25
  // + 1 = 51 under the root.
  EXPECT_NEAR(box.getMaxSize(), std::sqrt(51.0f), 1e-5f);

  CollisionBoxAxisAligned flat;
  // Equal sides leave zero extents on each axis. That makes the box empty, but setSides has still
  // placed it.
  flat.setSides(3, 3, 3, 3, 3, 3);
  EXPECT_TRUE(flat.isEmpty());
  EXPECT_TRUE(flat.hasPosition());
}

TEST(CollisionBoxAxisAlignedTest, AddPointGrowsFromTheFarSide) {
  CollisionBoxAxisAligned box;
  // Emptying first lets the next point found the box instead of stretching whatever extents it
  // holds.
  box.empty();
  // The first point becomes the centre with zero extents. addPoint reports a change although the
  // box still counts as empty afterwards.
  EXPECT_TRUE(box.addPoint(ZVec3(1.0f, 2.0f, 3.0f)));
  EXPECT_TRUE(box.isEmpty());
  expectVec(box.getPosition(), 1.0f, 2.0f, 3.0f, 0.0f);
  expectVec(box.getBoundingVector(), 0.0f, 0.0f, 0.0f, 0.0f);
  // The box now reaches from the old point to the new one: x 1 to 3 gives centre 2 and half 1, z
  // -1 to 3 gives centre 1 and half 2. The y extent stays 0, so one flat axis does not make a box
  // empty.
  EXPECT_TRUE(box.addPoint(ZVec3(3.0f, 2.0f, -1.0f)));
  EXPECT_FALSE(box.isEmpty());
  expectVec(box.getPosition(), 2.0f, 2.0f, 1.0f, 0.0f);
  expectVec(box.getBoundingVector(), 1.0f, 0.0f, 2.0f, 0.0f);
  // This point already lies within x 1 to 3 and z -1 to 3, so addPoint returns false and leaves
  // centre and extents as they were.
  EXPECT_FALSE(box.addPoint(ZVec3(2.0f, 2.0f, 0.0f)));
  expectVec(box.getPosition(), 2.0f, 2.0f, 1.0f, 0.0f);
  expectVec(box.getBoundingVector(), 1.0f, 0.0f, 2.0f, 0.0f);
}

// One sphere position with its expected answers. Rows whose full answer is false leave value,
// normal and point unchecked, so their zeros and empty vectors carry no expectation.
struct BoxSphereCase {
  const char* what;
  ZVec3 centre;
  float radius;
  // The quick answer compares the centre with the cube widened by the radius on each axis, so at
  // radius 1 it accepts up to 2, corners included. The full answer measures the real distance to
  // the cube, and a sphere that merely touches does not count.
  bool quick, full;
  // Penetration depth. With the centre outside it is radius minus distance to the nearest point,
  // as in 1 - 0.5 = 0.5; with the centre inside it is radius plus distance to the nearest face, as
  // in 0.5 + 0.2 = 0.7.
  float value;
  // The normal points from the box towards the sphere. It is zero when the centre lies exactly on
  // a face, because the nearest point then gives no direction.
  ZVec3 normal, point;
};

// Against the unit cube.
const BoxSphereCase kBoxSpheres[] = {
    {"beyond an edge, inside the widened box", ZVec3(1.9f, 1.9f, 0.0f), 1.0f, true, false, 0, {}, {}},
    {"outside a face", ZVec3(0.0f, 1.5f, 0.0f), 1.0f, true, true, 0.5f, ZVec3(0, 1, 0), ZVec3(0, 1, 0)},
    {"just touching a face", ZVec3(0.0f, 0.0f, -2.0f), 1.0f, true, false, 0, {}, {}},
    {"beyond an edge, touching",
     ZVec3(1.5f, 1.5f, 0.0f), 1.0f, true, true, 1.0f - std::sqrt(0.5f), ZVec3(0.70710678f, 0.70710678f, 0),
     ZVec3(1, 1, 0)},
    {"inside, nearest +y", ZVec3(0.1f, 0.8f, 0.0f), 0.5f, true, true, 0.7f, ZVec3(0, 1, 0), ZVec3(0.1f, 1.0f, 0)},
    {"centre on a face", ZVec3(1.0f, 0.2f, 0.0f), 0.5f, true, true, 0.5f, ZVec3(0, 0, 0), ZVec3(1.0f, 0.2f, 0)},
    {"centre at the centre: z", ZVec3(0.0f, 0.0f, 0.0f), 0.5f, true, true, 1.5f, ZVec3(0, 0, -1), ZVec3(0, 0, -1)},
    {"x and y faces tie: z", ZVec3(0.5f, 0.5f, 0.0f), 0.5f, true, true, 1.5f, ZVec3(0, 0, -1), ZVec3(0.5f, 0.5f, -1)},
    {"far", ZVec3(5.0f, 0.0f, 0.0f), 1.0f, false, false, 0, {}, {}},
    {"just beyond the widened box below", ZVec3(0.0f, -2.0001f, 0.0f), 1.0f, false, false, 0, {}, {}},
    {"just beyond the widened box along z", ZVec3(0.5f, 0.5f, 2.0001f), 1.0f, false, false, 0, {}, {}},
};

TEST(CollisionBoxAxisAlignedTest, SphereContacts) {
  for (const BoxSphereCase& c : kBoxSpheres) {
    SCOPED_TRACE(c.what);
    // A new box for each row keeps a contact recorded by an earlier row from satisfying a later
    // one.
    CollisionBoxAxisAligned box;
    unitCube(box);
    Sphere s(c.centre.x, c.centre.y, c.centre.z, c.radius);
    // The two methods differ only in the case of their first letter: isIntersecting is the quick
    // test, IsIntersecting the full one that records the contact.
    EXPECT_EQ(box.isIntersecting(s), c.quick);
    EXPECT_EQ(box.IsIntersecting(s, true), c.full);
    if (!c.full) continue;
    EXPECT_NEAR(box.getCollisionValue(), c.value, 1e-5f);
    expectVec(box.getCollisionNormal(), c.normal.x, c.normal.y, c.normal.z);
    expectVec(box.getCollisionPoint(), c.point.x, c.point.y, c.point.z);
    EXPECT_EQ(box.getCollisionPriority(), 0);
  }
  // The near miss beyond an edge leaves its point and value written.
  CollisionBoxAxisAligned box;
  unitCube(box);
  Sphere s(1.9f, 1.9f, 0.0f, 1.0f);
  EXPECT_FALSE(box.IsIntersecting(s, true));
  // The value is negative here, 1 - 1.273 = -0.273, so recorded contact data means a hit only when
  // the call returned true. The priority of 10 below, against 0 after a hit, shows the same.
  EXPECT_NEAR(box.getCollisionValue(), 1.0f - std::sqrt(0.81f + 0.81f), 1e-5f);
  expectVec(box.getCollisionPoint(), 1.0f, 1.0f, 0.0f);
  EXPECT_EQ(box.getCollisionPriority(), 10);
}

TEST(CollisionBoxAxisAlignedTest, ParentScaleWidensTheSphereTestOnly) {
  CollisionBoxAxisAligned box;
  unitCube(box);
  ZVec3 scale(2.0f, 2.0f, 2.0f);
  box.setpParentScale(&scale);
  // Scaled by 2 the face lies at 2, so the gap is 0.5 and the depth 1 - 0.5 = 0.5. Unscaled, the
  // gap of 1.5 would exceed the radius.
  Sphere s(2.5f, 0.0f, 0.0f, 1.0f);
  ASSERT_TRUE(box.IsIntersecting(s, true));
  EXPECT_NEAR(box.getCollisionValue(), 0.5f, 1e-6f);
  // The point test does not scale.
  ZVec3 point(1.5f, 0.0f, 0.0f);
  EXPECT_FALSE(box.IsIntersecting(point, false));
}

TEST(CollisionBoxAxisAlignedTest, TurnedParentTestsInItsFrameFromThreeDegrees) {
  // Half extents (2, 1, 1); the sphere 0.5 beyond the +x face.
  for (float degrees : {2.0f, 3.0f}) {
    CollisionBoxAxisAligned box;
    box.setSides(1, -1, -2, 2, -1, 1);
    ZMatrix4 turn = colltest::turnAboutY(degrees);
    box.setpParentRotation(&turn);
    // At 3 degrees the centre sits about 0.13 off the box's axis in its own frame, well inside the
    // half extent of 1, so the face and not an edge is still nearest.
    Sphere s(2.5f, 0.0f, 0.0f, 0.6f);
    ASSERT_TRUE(box.IsIntersecting(s, true)) << degrees;
    // Testing in the turned frame at 2 degrees would give about 0.1015 instead of 0.1, which the
    // tolerance of 1e-6 tells apart.
    if (degrees == 2.0f) {
      // Taken as axis-aligned.
      EXPECT_NEAR(box.getCollisionValue(), 0.1f, 1e-6f);
      expectVec(box.getCollisionNormal(), 1.0f, 0.0f, 0.0f, 0.0f);
    } else {
      // In the turned frame the face lies at 2 along (cos 3, 0, -sin 3).
      const float a = 3.0f * 3.14159265f / 180.0f;
      EXPECT_NEAR(box.getCollisionValue(), 0.6f - (2.5f * std::cos(a) - 2.0f), 1e-5f);
      expectVec(box.getCollisionNormal(), std::cos(a), 0.0f, -std::sin(a));
    }
  }
}

TEST(CollisionBoxAxisAlignedTest, PointTestKeepsTheNearestFace) {
  CollisionBoxAxisAligned box;
  box.setSides(2, -2, -1, 1, -3, 3);  // half (1, 2, 3)
  // At the centre the x face is nearest (ties keep the earlier axis).
  ZVec3 centre(0.0f, 0.0f, 0.0f);
  ASSERT_TRUE(box.IsIntersecting(centre, true));
  expectVec(box.getCollisionNormal(), -1.0f, 0.0f, 0.0f, 0.0f);
  EXPECT_EQ(box.getCollisionValue(), 1.0f);
  expectVec(box.getCollisionPoint(), 1.0f, 0.0f, 0.0f, 0.0f);  // measured from the centre
  // The distances left to the faces are 0.5 in x, 0.2 in y and 3 in z, so y supplies both normal
  // and value.
  ZVec3 nearTop(0.5f, 1.8f, 0.0f);
  ASSERT_TRUE(box.IsIntersecting(nearTop, true));
  expectVec(box.getCollisionNormal(), 0.0f, 1.0f, 0.0f, 0.0f);
  EXPECT_NEAR(box.getCollisionValue(), 0.2f, 1e-6f);
  // A point on the face counts as inside, unlike a sphere that just touches one.
  ZVec3 onFace(0.0f, 0.0f, 3.0f);
  EXPECT_TRUE(box.IsIntersecting(onFace, false));
  ZVec3 outside(0.0f, 0.0f, 3.01f);
  EXPECT_FALSE(box.IsIntersecting(outside, false));
}

TEST(CollisionBoxAxisAlignedTest, BoxesMeetByCornerContainmentOnly) {
  CollisionBoxAxisAligned bar, cross;
  bar.setSides(0.5f, -0.5f, -3, 3, -0.5f, 0.5f);
  cross.setSides(0.5f, -0.5f, -0.5f, 0.5f, -3, 3);
  // A plus sign: neither holds a corner of the other.
  EXPECT_FALSE(bar.IsIntersecting(cross, true));
  // Moved so that a corner of the bar lies in the crossing box.
  cross.setSides(0.5f, -0.5f, 2.5f, 3.5f, -3, 3);
  // The bar's end corners at x 3 lie within 2.5 to 3.5, and their y of 0.5 lies exactly on the
  // crossing box's face, so this hit relies on faces counting as inside. The crossing box's own
  // corners, at z -3 and 3, stay outside the bar.
  ASSERT_TRUE(bar.IsIntersecting(cross, true));
  EXPECT_EQ(bar.getCollisionPriority(), 0);
  // The crossing box's point test recorded it; the bar holds it turned round.
  expectVec(bar.getCollisionNormal(), -cross.getCollisionNormal().x, -cross.getCollisionNormal().y,
            -cross.getCollisionNormal().z, 0.0f);
  // Through the hierarchical test the contact is the other box's.
  EXPECT_TRUE(bar.IsIntersecting(static_cast<HierarchicalCollisionPrimitive&>(cross), true));
}

TEST(CollisionBoxAxisAlignedTest, ABoxWithChildrenIsOnlyItsChildren) {
  CollisionBoxAxisAligned parent;
  parent.setSides(10, -10, -10, 10, -10, 10);
  CollisionBoxAxisAligned* child = new CollisionBoxAxisAligned();
  child->setSides(101, 99, 99, 101, 99, 101);
  parent.addHierarchicalCollisionPrimitive(child);
  // This sphere is deep inside the parent's own sides but far from the child, so a hit would mean
  // that the parent's extents were still being tested.
  Sphere inside(0, 0, 0, 1);
  EXPECT_FALSE(parent.IsIntersecting(inside, true));
  Sphere atChild(100, 101.5f, 100, 1);
  ASSERT_TRUE(parent.IsIntersecting(atChild, true));
  // The child's top face is at 101 and the centre at 101.5, so the depth is 1 - 0.5. The parent
  // reports the child's contact as its own.
  EXPECT_NEAR(parent.getCollisionValue(), 0.5f, 1e-5f);
  expectVec(parent.getCollisionNormal(), 0.0f, 1.0f, 0.0f);
}

TEST(CollisionBoxAxisAlignedTest, ASphereWithChildrenAnswersThroughThem) {
  CollisionBoxAxisAligned box;
  unitCube(box);
  // Tested by itself this sphere would give a depth of 10 - 2 = 8, so the 0.5 expected below can
  // only come from the child.
  Sphere parent(0, 3, 0, 10);
  CollisionSphere* child = new CollisionSphere();
  child->setPosition(ZVec3(0.0f, 1.5f, 0.0f));
  child->setRadius(1.0f);
  parent.addHierarchicalCollisionPrimitive(child);
  ASSERT_TRUE(box.IsIntersecting(parent, true));
  // The child's contact, as the box's own tests point.
  EXPECT_NEAR(box.getCollisionValue(), 0.5f, 1e-6f);
  expectVec(box.getCollisionNormal(), 0.0f, 1.0f, 0.0f);
}

// ---- oriented ----------------------------------------------------------------------------------

ZMatrix4 placement(const ZVec3& side, const ZVec3& up, const ZVec3& forward, const ZVec3& centre) {
  // Each axis vector carries two things for setMatrix: its direction is the box's axis and its
  // length the half extent along it.
  ZMatrix4 m;
  m.setSideVec(side);
  m.setUpVec(up);
  m.setForwardVec(forward);
  m.setTranslateVec(centre);
  return m;
}

TEST(CollisionBoxOrientedTest, SetMatrixSplitsAxesExtentsAndCentre) {
  CollisionBoxOriented box;
  box.setMatrix(placement(ZVec3(2, 0, 0), ZVec3(0, 4, 0), ZVec3(0, 0, 6), ZVec3(10, 0, 0)));
  expectVec(box.getBoundingVector(), 2.0f, 4.0f, 6.0f, 0.0f);
  expectVec(box.getPosition(), 10.0f, 0.0f, 0.0f, 0.0f);
  // The stored matrix keeps only unit axes. The lengths have moved to the bounding vector and the
  // translation of 10 to the position, so neither appears here.
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(box.getMatrix().m_m[r][c], r == c ? 1.0f : 0.0f) << r << c;
      EXPECT_EQ(box.getTransMatrix().m_m[r][c], r == c ? 1.0f : 0.0f) << r << c;
    }
  }
  // A row of length zero: extent 0 along that identity axis.
  CollisionBoxOriented flat;
  // A zero vector has no direction to normalise, so the side axis falls back to (1, 0, 0) and the
  // matrices stay finite.
  flat.setMatrix(placement(ZVec3(0, 0, 0), ZVec3(0, 4, 0), ZVec3(0, 0, 6), ZVec3(0, 0, 0)));
  expectVec(flat.getBoundingVector(), 0.0f, 4.0f, 6.0f, 0.0f);
  expectVec(flat.getMatrix().getSideVec(), 1.0f, 0.0f, 0.0f, 0.0f);
  EXPECT_TRUE(std::isfinite(flat.getTransMatrix().m_m[0][0]));
}

// A box turned 90 degrees about y: side (0, 0, -1), forward (1, 0, 0),
// half extents (1, 1, 3).
void turnedBox(CollisionBoxOriented& box) {
  box.setMatrix(placement(ZVec3(0, 0, -1), ZVec3(0, 1, 0), ZVec3(3, 0, 0), ZVec3(0, 0, 0)));
}

TEST(CollisionBoxOrientedTest, SphereAtTheLongEnd) {
  CollisionBoxOriented box;
  turnedBox(box);
  Sphere s(3.5f, 0.0f, 0.0f, 1.0f);
  ASSERT_TRUE(box.IsIntersecting(s, true));
  EXPECT_NEAR(box.getCollisionValue(), 0.5f, 1e-6f);
  expectVec(box.getCollisionNormal(), 1.0f, 0.0f, 0.0f);
  expectVec(box.getCollisionPoint(), 3.0f, 0.0f, 0.0f);
  EXPECT_EQ(box.getCollisionPriority(), 0);
  // Along the short axis the same offset misses.
  Sphere side(0.0f, 0.0f, 3.5f, 1.0f);
  EXPECT_FALSE(box.IsIntersecting(side, true));
  // A centre on a face: value = radius, zero normal.
  Sphere onFace(3.0f, 0.0f, 0.0f, 1.0f);
  ASSERT_TRUE(box.IsIntersecting(onFace, true));
  EXPECT_NEAR(box.getCollisionValue(), 1.0f, 1e-6f);
  expectVec(box.getCollisionNormal(), 0.0f, 0.0f, 0.0f);
}

TEST(CollisionBoxOrientedTest, ParentScaleAndMovement) {
  CollisionBoxOriented box;
  turnedBox(box);
  ZVec3 scale(2.0f, 2.0f, 2.0f);
  box.setpParentScale(&scale);
  // The doubled long axis ends at 6, so the gap is 0.5.
  Sphere s(6.5f, 0.0f, 0.0f, 1.0f);
  ASSERT_TRUE(box.IsIntersecting(s, true));
  EXPECT_NEAR(box.getCollisionValue(), 0.5f, 1e-5f);
  // The sphere's radius follows only its own parent scale's x.
  ZVec3 sphereScale(2.0f, 1.0f, 1.0f);
  // The radius becomes 2 and the gap to the scaled end is 1.5, giving 0.5. With its own radius of
  // 1 the sphere would miss.
  Sphere scaled(7.5f, 0.0f, 0.0f, 1.0f);
  scaled.setpParentScale(&sphereScale);
  ASSERT_TRUE(box.IsIntersecting(scaled, true));
  EXPECT_NEAR(box.getCollisionValue(), 0.5f, 1e-5f);

  CollisionBoxOriented moving;
  turnedBox(moving);
  ZVec3 travel(1.0f, 0.0f, 0.0f);
  // A null rotation moves the centre and leaves the axes alone.
  moving.movePrimitive(travel, nullptr);
  expectVec(moving.getPosition(), 1.0f, 0.0f, 0.0f, 0.0f);
  expectVec(moving.getMatrix().getForwardVec(), 1.0f, 0.0f, 0.0f, 0.0f);
  // A quarter turn about its own up axis: the long axis now runs along z.
  ZMatrix4 quarter = colltest::turnAboutY(90.0f);
  ZVec3 none(0.0f, 0.0f, 0.0f);
  moving.movePrimitive(none, &quarter);
  expectVec(moving.getMatrix().getForwardVec(), 0.0f, 0.0f, -1.0f);
  expectVec(moving.getMatrix().getSideVec(), -1.0f, 0.0f, 0.0f);
  // The turn keeps the centre at x 1, so the long axis now ends at (1, 0, -3), 0.5 short of this
  // sphere's centre.
  Sphere along(1.0f, 0.0f, -3.5f, 1.0f);
  ASSERT_TRUE(moving.IsIntersecting(along, true));
  EXPECT_NEAR(moving.getCollisionValue(), 0.5f, 1e-5f);
  expectVec(moving.getCollisionNormal(), 0.0f, 0.0f, -1.0f);
}

TEST(CollisionBoxOrientedTest, TheParentRotationComesWithItsPointer) {
  CollisionBoxOriented box;
  box.setMatrix(placement(ZVec3(1, 0, 0), ZVec3(0, 1, 0), ZVec3(0, 0, 3), ZVec3(0, 0, 0)));
  ZMatrix4 turn = colltest::turnAboutY(90.0f);  // forward (0, 0, 3) -> (3, 0, 0)
  box.setpParentRotation(&turn);
  // Without the parent's turn the box would reach only 1 along x and this sphere would miss.
  Sphere s(3.5f, 0.0f, 0.0f, 1.0f);
  ASSERT_TRUE(box.IsIntersecting(s, true));
  expectVec(box.getCollisionNormal(), 1.0f, 0.0f, 0.0f);
  // Not handed to children.
  CollisionSphere* child = new CollisionSphere();
  box.addHierarchicalCollisionPrimitive(child);
  // Set again now that there is a child, since the earlier call had none to pass the rotation to.
  box.setpParentRotation(&turn);
  EXPECT_EQ(child->getpParentRotation(), nullptr);
}

TEST(CollisionBoxOrientedTest, PairsChosenByTheOtherClass) {
  CollisionBoxOriented a, b;
  turnedBox(a);
  turnedBox(b);
  // The two boxes fill the same space and the answer is still false, as it is against the aligned
  // box below. For an oriented box, false from a box pair therefore does not mean that the two are
  // apart.
  EXPECT_FALSE(a.IsIntersecting(static_cast<HierarchicalCollisionPrimitive&>(b), true));
  CollisionBoxAxisAligned aligned;
  unitCube(aligned);
  EXPECT_FALSE(a.IsIntersecting(static_cast<HierarchicalCollisionPrimitive&>(aligned), true));
  Sphere s(3.5f, 0.0f, 0.0f, 1.0f);
  EXPECT_TRUE(a.IsIntersecting(static_cast<HierarchicalCollisionPrimitive&>(s), true));
  EXPECT_NEAR(a.getCollisionValue(), 0.5f, 1e-6f);
  // Unlike the aligned box, the oriented one reports size 0 whatever its extents, so this number
  // cannot serve as a bounding radius.
  EXPECT_EQ(a.getMaxSize(), 0.0f);
}

}  // namespace
