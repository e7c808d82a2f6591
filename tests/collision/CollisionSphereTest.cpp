// Collision volumes: the parent frame, children and their order, and the
// sphere-sphere test (ellipsoids, children, the recorded contact).
#include <cmath>

#include "CollisionBoxAxisAligned.h"
#include "CollisionSphere.h"
#include "CollisionTestSupport.h"

namespace {

using colltest::expectVec;

// A rotation about x whose up.y and forward.z are both c.
ZMatrix4 tiltAboutX(float c) {
  const float s = std::sqrt(1.0f - c * c);
  ZMatrix4 m;
  m.setToIdentity();
  m.setUpVec(0.0f, c, s);
  m.setForwardVec(0.0f, -s, c);
  return m;
}

CollisionSphere* newSphere(float x, float y, float z, float r) {
  CollisionSphere* s = new CollisionSphere();
  s->setPosition(ZVec3(x, y, z));
  s->setRadius(r);
  return s;
}

TEST(CollisionVolumeFrame, GlobalPositionFollowsTheParent) {
  CollisionSphere v;
  v.setPosition(ZVec3(1.0f, 2.0f, 3.0f));
  ZMatrix4 turn = colltest::turnAboutY(90.0f);
  ZVec3 scale(2.0f, 3.0f, 4.0f);
  // Without a parent position, rotation and scale do not count.
  v.setpParentRotation(&turn);
  v.setpParentScale(&scale);
  expectVec(v.getGlobalPosition(), 1.0f, 2.0f, 3.0f, 0.0f);

  // Rotated first (x -> -z, z -> x), then scaled per world axis, then moved.
  ZVec3 parent(100.0f, 0.0f, 0.0f);
  v.setpParentPosition(&parent);
  expectVec(v.getGlobalPosition(), 100.0f + 3.0f * 2.0f, 2.0f * 3.0f, -1.0f * 4.0f);
}

TEST(CollisionVolumeFrame, NearIdentityRotationIsSkipped) {
  CollisionSphere v;
  v.setPosition(ZVec3(0.0f, 0.0f, 10.0f));
  ZVec3 parent(0.0f, 0.0f, 0.0f);
  v.setpParentPosition(&parent);
  ZMatrix4 skipped = tiltAboutX(0.99f);
  v.setpParentRotation(&skipped);
  expectVec(v.getGlobalPosition(), 0.0f, 0.0f, 10.0f, 0.0f);
  ZMatrix4 applied = tiltAboutX(0.989f);
  v.setpParentRotation(&applied);
  const float s = std::sqrt(1.0f - 0.989f * 0.989f);
  expectVec(v.getGlobalPosition(), 0.0f, -10.0f * s, 9.89f, 1e-4f);
}

TEST(CollisionVolumeChildren, NewestFirst) {
  CollisionSphere parent;
  CollisionSphere* a = newSphere(0, 0, 0, 1);
  CollisionSphere* b = newSphere(0, 0, 0, 2);
  CollisionSphere* c = newSphere(0, 0, 0, 3);
  EXPECT_FALSE(parent.hasChildren());
  EXPECT_EQ(parent.getChild(0), nullptr);
  EXPECT_EQ(parent.getCurrentHierarchicalPrimitive(), &parent);
  parent.addHierarchicalCollisionPrimitive(a);
  parent.addHierarchicalCollisionPrimitive(b);
  parent.addHierarchicalCollisionPrimitive(c);
  EXPECT_EQ(parent.getChild(0), c);
  EXPECT_EQ(parent.getChild(1), b);
  EXPECT_EQ(parent.getChild(2), a);
  EXPECT_EQ(parent.getChild(3), nullptr);
  EXPECT_EQ(parent.getChild(-1), nullptr);
  parent.toHierarchicalHead();
  EXPECT_EQ(parent.getCurrentHierarchicalPrimitive(), c);
  EXPECT_TRUE(parent.toHierarchicalNext());
  EXPECT_EQ(parent.getCurrentHierarchicalPrimitive(), b);
  EXPECT_TRUE(parent.toHierarchicalNext());
  EXPECT_FALSE(parent.toHierarchicalNext());
  EXPECT_EQ(parent.getFirstChildMaxSize(), 3.0f);

  // Not a child: true, nothing changes. A child: unlinked, not deleted.
  CollisionSphere stranger;
  EXPECT_TRUE(parent.removeHierarchicalCollisionPrimitive(&stranger));
  EXPECT_EQ(parent.getChild(2), a);
  EXPECT_TRUE(parent.removeHierarchicalCollisionPrimitive(b));
  EXPECT_EQ(parent.getChild(1), a);
  delete b;
  EXPECT_FALSE(stranger.removeHierarchicalCollisionPrimitive(a));
}

TEST(CollisionVolumeChildren, SizesAndMovesAndFrames) {
  CollisionSphere lone;
  lone.setRadius(7.0f);
  EXPECT_EQ(lone.getFirstChildMaxSize(), 7.0f);
  CollisionBoxAxisAligned plain;
  EXPECT_EQ(plain.getFirstChildMaxSize(), 0.0f);

  CollisionSphere parent;
  CollisionSphere* child = newSphere(1, 1, 1, 1);
  parent.addHierarchicalCollisionPrimitive(child);
  ZVec3 delta(1.0f, 2.0f, 3.0f);
  parent.movePrimitive(delta, nullptr);
  expectVec(parent.getPosition(), 1.0f, 2.0f, 3.0f, 0.0f);
  expectVec(child->getPosition(), 2.0f, 3.0f, 4.0f, 0.0f);
  ZVec3 position(5.0f, 5.0f, 5.0f), scale(1.0f, 1.0f, 1.0f);
  ZMatrix4 rotation = ZMatrix4::Identity;
  parent.setpParentPosition(&position);
  parent.setpParentRotation(&rotation);
  parent.setpParentScale(&scale);
  EXPECT_EQ(child->getpParentPosition(), &position);
  EXPECT_EQ(child->getpParentRotation(), &rotation);
  EXPECT_EQ(child->getpParentScale(), &scale);
}

struct SphereCase {
  const char* what;
  ZVec3 b;        // B's centre; A at the origin
  float rA, rB;
  bool touch;
  float value;    // A's recorded value
  ZVec3 normal;   // A's recorded normal
};

const SphereCase kSpheres[] = {
    {"apart", ZVec3(3.1f, 0.0f, 0.0f), 1.0f, 2.0f, false, 0.0f, ZVec3(0, 0, 0)},
    {"exactly rA + rB", ZVec3(0.0f, 3.0f, 0.0f), 1.0f, 2.0f, true, 0.0f, ZVec3(0, 1, 0)},
    {"overlapping", ZVec3(3.0f, 0.0f, 0.0f), 2.0f, 2.0f, true, 1.0f, ZVec3(1, 0, 0)},
    {"coincident", ZVec3(0.0f, 0.0f, 0.0f), 1.5f, 2.0f, true, 3.5f, ZVec3(0, 0, 0)},
};

TEST(CollisionSphereTest, LeavesRecordOnBothSides) {
  for (const SphereCase& c : kSpheres) {
    SCOPED_TRACE(c.what);
    CollisionSphere a, b;
    a.setPosition(ZVec3(0.0f, 0.0f, 0.0f));
    a.setRadius(c.rA);
    b.setPosition(c.b);
    b.setRadius(c.rB);
    EXPECT_EQ(a.IsIntersecting(b, false), c.touch);
    EXPECT_EQ(a.getCollisionPriority(), 10);  // nothing recorded
    EXPECT_EQ(a.IsIntersecting(b, true), c.touch);
    if (!c.touch) continue;
    EXPECT_NEAR(a.getCollisionValue(), c.value, 1e-6f);
    expectVec(a.getCollisionNormal(), c.normal.x, c.normal.y, c.normal.z);
    EXPECT_EQ(a.getCollisionPriority(), 0);
    // The point: A's centre + normal x value.
    expectVec(a.getCollisionPoint(), c.normal.x * c.value, c.normal.y * c.value, c.normal.z * c.value);
    EXPECT_EQ(b.getCollisionValue(), a.getCollisionValue());
    EXPECT_EQ(b.getCollisionPriority(), 0);
    expectVec(b.getCollisionNormal(), -c.normal.x, -c.normal.y, -c.normal.z);
    expectVec(b.getCollisionPoint(), a.getCollisionPoint().x, a.getCollisionPoint().y, a.getCollisionPoint().z, 0.0f);
  }
}

TEST(CollisionSphereTest, ScaledParentMakesAnEllipsoid) {
  // A radius 1 stretched x2 along the parent's z axis.
  ZMatrix4 rotation = ZMatrix4::Identity;
  struct {
    ZVec3 scale;
    ZVec3 b;
    bool touch;
  } cases[] = {
      {ZVec3(1, 1, 2), ZVec3(0.0f, 0.0f, 2.9f), true},
      {ZVec3(1, 1, 2), ZVec3(2.9f, 0.0f, 0.0f), false},
      {ZVec3(1, 1, 1), ZVec3(0.0f, 0.0f, 2.9f), false},
  };
  for (const auto& c : cases) {
    CollisionSphere a, b;
    a.setPosition(ZVec3(0, 0, 0));
    a.setRadius(1.0f);
    ZVec3 scale = c.scale;
    a.setpParentScale(&scale);
    a.setpParentRotation(&rotation);
    b.setPosition(c.b);
    b.setRadius(1.0f);
    EXPECT_EQ(a.IsIntersecting(b, false), c.touch) << c.b.x << " " << c.b.z << " scale z " << c.scale.z;
    // B asked the other way round uses A's ellipsoid too.
    EXPECT_EQ(b.IsIntersecting(a, false), c.touch);
  }
}

TEST(CollisionSphereTest, ChildrenDecideInListOrder) {
  // Children a, b, c added in that order are tested c, b, a; each overlaps
  // B by a different amount.
  CollisionSphere parent;
  parent.setPosition(ZVec3(0, 0, 0));
  parent.setRadius(10.0f);
  parent.addHierarchicalCollisionPrimitive(newSphere(0, 0, 0, 1.0f));  // a
  parent.addHierarchicalCollisionPrimitive(newSphere(0, 0, 0, 2.0f));  // b
  parent.addHierarchicalCollisionPrimitive(newSphere(0, 0, 0, 3.0f));  // c
  CollisionSphere other;
  other.setPosition(ZVec3(4.0f, 0.0f, 0.0f));
  other.setRadius(2.0f);
  ASSERT_TRUE(parent.IsIntersecting(other, true));
  EXPECT_NEAR(parent.getCollisionValue(), 1.0f, 1e-6f);  // c: 3 + 2 - 4
  expectVec(parent.getCollisionNormal(), 1.0f, 0.0f, 0.0f);

  // Asked from the leaf: the parent's answer, the normal turned round.
  CollisionSphere leaf;
  leaf.setPosition(ZVec3(4.0f, 0.0f, 0.0f));
  leaf.setRadius(2.0f);
  ASSERT_TRUE(leaf.IsIntersecting(parent, true));
  EXPECT_NEAR(leaf.getCollisionValue(), 1.0f, 1e-6f);
  expectVec(leaf.getCollisionNormal(), -1.0f, 0.0f, 0.0f);

  // The parent overlaps, no child does: false.
  other.setPosition(ZVec3(8.0f, 0.0f, 0.0f));
  EXPECT_FALSE(parent.IsIntersecting(other, true));
}

TEST(CollisionSphereTest, AgainstABoxTheNormalPointsAtTheSphere) {
  CollisionBoxAxisAligned box;
  box.setSides(1, -1, -1, 1, -1, 1);
  CollisionSphere s;
  s.setPosition(ZVec3(0.0f, 1.5f, 0.0f));
  s.setRadius(1.0f);
  ASSERT_TRUE(s.IsIntersecting(box, true));
  EXPECT_NEAR(s.getCollisionValue(), 0.5f, 1e-6f);
  expectVec(s.getCollisionNormal(), 0.0f, -1.0f, 0.0f);  // the box's, negated
  expectVec(box.getCollisionNormal(), 0.0f, 1.0f, 0.0f);
  // The double dispatch gives the box's own test.
  EXPECT_TRUE(box.IsIntersecting(static_cast<HierarchicalCollisionPrimitive&>(s), false));
  EXPECT_TRUE(s.IsIntersecting(static_cast<HierarchicalCollisionPrimitive&>(box), false));
}

}  // namespace
