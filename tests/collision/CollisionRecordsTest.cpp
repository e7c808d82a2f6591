// The contact records: the type a polygon contact gets, the floor rule, the
// copies, and which side of a polygon a point lies on.
#include <memory>

#include "CollisionPrimitive.h"
#include "CollisionRay.h"
#include "CollisionSphere.h"
#include "CollisionTestSupport.h"
#include "CollisionTriangle.h"
#include "SceneEntity.h"

namespace {

using colltest::expectVec;

// Both limits are exclusive: normal.y 0.8 still gives type 1 and 0.81 gives 2, while 0.2 gives 0
// and 0.21 gives 1.
struct TypeCase {
  int priority;
  ZVec3 normal;
  int type;  // 0: no type assigned
};

// Face contacts: floor above 0.8, slope or ceiling above |0.2|, walls
// nothing; edges 3, vertices 2 -> 4; an untested candidate nothing.
const TypeCase kTypes[] = {
    {0, ZVec3(0.0f, 1.0f, 0.0f), 2},   {0, ZVec3(0.6f, 0.8f, 0.0f), 1},  {0, ZVec3(0.0f, 0.81f, 0.0f), 2},
    {0, ZVec3(0.0f, 0.2f, 0.0f), 0},   {0, ZVec3(0.0f, -0.2f, 0.0f), 0}, {0, ZVec3(0.0f, 0.21f, 0.0f), 1},
    {0, ZVec3(0.0f, -0.9f, 0.0f), 1},  {0, ZVec3(1.0f, 0.0f, 0.0f), 0},  {1, ZVec3(0.0f, 1.0f, 0.0f), 3},
    {2, ZVec3(0.0f, 1.0f, 0.0f), 4},   {10, ZVec3(0.0f, 1.0f, 0.0f), 0},
};

// Each case builds a fresh sphere, so no priority or normal carries over from the case before it.
TEST(CollisionResolve, TypeFromPriorityAndNormal) {
  for (const TypeCase& c : kTypes) {
    CollisionSphere shape;
    shape.setCollisionPriority(c.priority);
    shape.setCollisionNormal(c.normal);
    shape.setCollisionPoint(ZVec3(1.0f, 2.0f, 3.0f));
    shape.setCollisionValue(4.5f);
    // The caller owns the returned heap record, and the unique_ptr frees it at the end of each
    // pass.
    std::unique_ptr<PlanarCollisionResolve> record(shape.getCollisionResolve());
    SCOPED_TRACE(testing::Message() << "priority " << c.priority << " normal.y " << c.normal.y);
    EXPECT_EQ(record->getType(), c.type);
    EXPECT_EQ(record->getCollisionPriority(), c.priority);
    EXPECT_EQ(record->getCollisionValue(), 4.5f);
    expectVec(record->getCollisionPoint(), 1.0f, 2.0f, 3.0f, 0.0f);
    expectVec(record->getCollisionNormal(), c.normal.x, c.normal.y, c.normal.z, 0.0f);
    // The record keeps a plain pointer back to its shape, so the shape has to outlive it. Here it
    // does, because locals are destroyed in reverse order.
    EXPECT_EQ(record->getpPlanar(), &shape);
  }
}

// The height must exceed 30, not just reach it: 30.0 above the point fails and 30.5 passes. Height
// alone is not enough, since normal.y 0.8 fails even at 1000.
struct FloorCase {
  float normalY;
  float entityY;  // the contact point is at y 0
  bool floor;
};

const FloorCase kFloors[] = {
    {1.0f, 30.0f, false}, {1.0f, 30.5f, true},  {0.81f, 100.0f, true},
    {0.8f, 1000.0f, false}, {-1.0f, 100.0f, false}, {1.0f, -40.0f, false},
};

TEST(CollisionResolve, FloorNeedsUpwardNormalAndThirtyAbove) {
  for (const FloorCase& c : kFloors) {
    SceneEntity entity;
    // The entity stands 5 off the contact point in x and z, so the height alone must be measured.
    // A straight-line distance for entityY 30 would be sqrt(950), about 30.8, and would wrongly
    // pass the limit.
    entity.setPosition(ZVec3(5.0f, c.entityY, 5.0f));
    PlanarCollisionResolve planar;
    planar.setCollisionNormal(ZVec3(0.0f, c.normalY, 0.0f));
    planar.setCollisionPoint(ZVec3(0.0f, 0.0f, 0.0f));
    // Polygon and entity records must give the same answer, so both get identical input.
    EntityCollisionResolve other;
    other.setCollisionNormal(ZVec3(0.0f, c.normalY, 0.0f));
    other.setCollisionPoint(ZVec3(0.0f, 0.0f, 0.0f));
    SCOPED_TRACE(testing::Message() << "normal.y " << c.normalY << " entity y " << c.entityY);
    EXPECT_EQ(planar.isFloorCollision(&entity), c.floor);
    EXPECT_EQ(other.isFloorCollision(&entity), c.floor);
  }
  PlanarCollisionResolve planar;
  planar.setCollisionNormal(ZVec3(0.0f, 1.0f, 0.0f));
  // A null entity is allowed and answers false, even with a straight upward normal.
  EXPECT_FALSE(planar.isFloorCollision(nullptr));
}

TEST(CollisionResolve, CopiesKeepTheirOwnParts) {
  CollisionSphere polygon;
  PlanarCollisionResolve a;
  a.setCollisionValue(2.0f);
  a.setCollisionNormal(ZVec3(0.0f, 1.0f, 0.0f));
  a.setCollisionPoint(ZVec3(1.0f, 2.0f, 3.0f));
  a.setCollisionPriority(1);
  a.setType(3);
  a.setpPlanar(&polygon);
  PlanarCollisionResolve b;
  // b already exists, so this runs the assignment operator and not the copy constructor. Both
  // records then point at the same stack polygon, which neither may delete.
  b = a;
  EXPECT_EQ(b.getCollisionValue(), 2.0f);
  EXPECT_EQ(b.getCollisionPriority(), 1);
  EXPECT_EQ(b.getType(), 3);
  EXPECT_EQ(b.getpPlanar(), &polygon);
  expectVec(b.getCollisionPoint(), 1.0f, 2.0f, 3.0f, 0.0f);

  SceneEntity hit;
  EntityCollisionResolve from;
  from.setCollisionValue(7.0f);
  from.setCollisionNormal(ZVec3(1.0f, 0.0f, 0.0f));
  from.setCollisionPoint(ZVec3(4.0f, 5.0f, 6.0f));
  from.setCollisionVelocity(ZVec3(9.0f, 9.0f, 9.0f));
  from.setEntity(&hit);
  EntityCollisionResolve to;
  // The target gets a velocity unlike the source's (9, 9, 9), so the last check can tell a kept
  // value from a copied one.
  to.setCollisionVelocity(ZVec3(-1.0f, -2.0f, -3.0f));
  to = from;
  EXPECT_EQ(to.getCollisionValue(), 7.0f);
  EXPECT_EQ(to.getEntity(), &hit);
  expectVec(to.getCollisionNormal(), 1.0f, 0.0f, 0.0f, 0.0f);
  expectVec(to.getCollisionPoint(), 4.0f, 5.0f, 6.0f, 0.0f);
  // The velocity of the target stays as it was.
  expectVec(to.getCollisionVelocity(), -1.0f, -2.0f, -3.0f, 0.0f);
}

TEST(CollisionResolve, BehindMeansMoreThanATenThousandthBack) {
  // (V1 - V0) x (V2 - V0) = +z: behind is -z.
  CollisionTriangle triangle;
  triangle.setVertex(0, ZVec3(0.0f, 0.0f, 0.0f));
  triangle.setVertex(1, ZVec3(1.0f, 0.0f, 0.0f));
  triangle.setVertex(2, ZVec3(0.0f, 1.0f, 0.0f));
  EXPECT_TRUE(triangle.isBehind(ZVec3(0.2f, 0.2f, -0.0002f)));
  // The test is against the whole plane: this point lies far outside the triangle's edges and is
  // still behind.
  EXPECT_TRUE(triangle.isBehind(ZVec3(50.0f, -7.0f, -3.0f)));
  EXPECT_FALSE(triangle.isBehind(ZVec3(0.2f, 0.2f, -0.00005f)));
  // A point exactly on the plane is not behind.
  EXPECT_FALSE(triangle.isBehind(ZVec3(0.2f, 0.2f, 0.0f)));
  EXPECT_FALSE(triangle.isBehind(ZVec3(0.2f, 0.2f, 1.0f)));
}

TEST(CollisionPrimitiveBase, AnswersFalseAndStartsUntested) {
  CollisionSphere volume;
  EXPECT_EQ(volume.getCollisionPriority(), 10);
  EXPECT_EQ(volume.getType(), 0);
  EXPECT_EQ(volume.getProperties(), 0u);
  CollisionTriangle triangle;
  EXPECT_EQ(triangle.getType(), 4);
  EXPECT_EQ(triangle.getNumVertices(), 3u);
  // The base tests a triangle keeps: a box, a point and a volume.
  ZVec3 point(0.0f, 0.0f, 0.0f);
  EXPECT_FALSE(triangle.IsIntersecting(point, true));
  // Overloads are chosen by static type, so the cast makes this call use the general volume
  // version.
  EXPECT_FALSE(triangle.IsIntersecting(static_cast<HierarchicalCollisionPrimitive&>(volume), true));
}

#ifndef ZRELEASE
// EXPECT_DEATH runs the call in a child process and matches the text against its stderr, so the
// test itself carries on. The call must not return, which is why hit and t need no starting
// values.
TEST(CollisionPrimitiveBaseDeathTest, BaseRayTestIsAProgrammingError) {
  CollisionSphere volume;
  CollisionRay ray;
  ZVec3 hit;
  float t;
  EXPECT_DEATH(volume.isIntersectingWithRay(hit, t, ray), "isIntersectingWithRay has not been implemented");
}
#endif

}  // namespace
