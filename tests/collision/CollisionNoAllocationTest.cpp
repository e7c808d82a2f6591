// The shape tests run for every candidate of every moving volume each
// frame: a batch of them must not allocate. Every allocation of the program
// names its owner in the memory manager; a sentinel owner that survives the
// batch shows that none happened.
#include "CollisionBoxAxisAligned.h"
#include "CollisionBoxOriented.h"
#include "CollisionQuad.h"
#include "CollisionTestSupport.h"
#include "CollisionTriangle.h"

namespace {

// Sets up one of each shape, plants the sentinel, then runs the intersection, ray, segment, time
// and distance tests for 200 rounds and looks at the sentinel again. Anything that allocates, test
// helpers included, has to stay out of the loop.
TEST(CollisionShapes, ABatchOfTestsAllocatesNothing) {
  // Everything is built before the batch.
  colltest::Vertices vertices;
  const int a = vertices.add(0, 0, 0), b = vertices.add(0, 0, 10), c = vertices.add(10, 0, 10),
            d = vertices.add(10, 0, 0);
  auto quad = colltest::indexedQuad(vertices, a, b, c, d);
  auto triangle = colltest::indexedTriangle(vertices, a, b, d);
  // Has the same corners as the indexed triangle but stores them itself, so both kinds of triangle
  // are exercised.
  CollisionTriangle plainTriangle;
  plainTriangle.setVertex(0, ZVec3(0, 0, 0));
  plainTriangle.setVertex(1, ZVec3(0, 0, 10));
  plainTriangle.setVertex(2, ZVec3(10, 0, 0));
  plainTriangle.setNormal(ZVec3(0, 1, 0));
  CollisionQuad plainQuad;
  for (int i = 0; i < 4; ++i) plainQuad.setVertex(i, quad->getVertex(i));
  plainQuad.calculateNormal();
  CollisionBoxAxisAligned box;
  box.setSides(1, -1, -1, 1, -1, 1);
  ZMatrix4 turn = colltest::turnAboutY(30.0f);
  CollisionBoxAxisAligned turnedBox;
  turnedBox.setSides(1, -1, -1, 1, -1, 1);
  // The box is given the address of the matrix, so turn has to outlive the batch.
  turnedBox.setpParentRotation(&turn);
  CollisionBoxOriented oriented;
  ZMatrix4 placement = ZMatrix4::Identity;
  placement.setForwardVec(0, 0, 3);
  oriented.setMatrix(placement);
  colltest::Sphere parent(ZVec3(2, 0.5f, 2), 3.0f);
  // The children make the parent's tests walk a hierarchy, and they are allocated here, ahead of
  // the sentinel.
  parent.addHierarchicalCollisionPrimitive(new colltest::Sphere(ZVec3(2, 0.5f, 2), 1.0f));
  parent.addHierarchicalCollisionPrimitive(new colltest::Sphere(ZVec3(3, 0.5f, 2), 1.0f));
  colltest::Sphere mover(ZVec3(2, 0.5f, 2), 1.0f);
  mover.setTravel(ZVec3(0, -1, 0));
  colltest::Sphere other(ZVec3(2.5f, 0.5f, 2), 1.0f);
  colltest::Ray ray(ZVec3(3, 5, 3), ZVec3(0, -1, 0));
  const LineSegment3D segment(ZVec3(3, 5, 3), ZVec3(3, -5, 3));
  LineSegment3D side;

  const char* const sentinel = "no allocation in the batch";
  // Must remain the last step before the loop, as an allocation after it would replace the
  // pointer.
  SRBMemory::m_pFilename = sentinel;
  int touches = 0;
  for (int round = 0; round < 200; ++round) {
    // The height runs from -0.5 to 1.4 in steps of 0.1. With a radius of 1 the mover cuts the
    // floor in most rounds and clears it in the highest ones, so paths for hits and misses both
    // run.
    const float y = 0.1f * static_cast<float>(round % 20) - 0.5f;
    mover.setPosition(ZVec3(2.0f + 0.05f * static_cast<float>(round % 7), y, 2));
    // Put back each round so that all rounds start from the same priorities.
    quad->setCollisionPriority(10);
    triangle->setCollisionPriority(10);
    touches += mover.IsIntersecting(*quad, true);
    touches += mover.IsIntersecting(*triangle, true);
    touches += parent.IsIntersecting(*quad, true);
    touches += parent.IsIntersecting(other, true);
    touches += other.IsIntersecting(parent, true);
    touches += box.IsIntersecting(mover, true);
    touches += turnedBox.IsIntersecting(mover, true);
    touches += oriented.IsIntersecting(mover, true);
    touches += box.IsIntersecting(turnedBox, true);
    touches += plainTriangle.IsIntersecting(mover, false);
    touches += plainQuad.IsIntersecting(mover, false);
    ZVec3 hit;
    float t;
    touches += quad->isIntersectingWithRay(hit, t, ray);
    touches += triangle->isIntersectingWithLineSegment(hit, t, segment);
    touches += box.isIntersectingWithRay(hit, t, ray);
    touches += box.isIntersectingWithLineSegment(hit, t, segment);
    touches += quad->getCollisionTime(mover, ZVec3(0, -1, 0)) < 2.0f;
    touches += triangle->getCollisionTime(mover, ZVec3(1, -1, 0)) < 2.0f;
    plainTriangle.getNearestSide(side, mover.getPosition());
    plainQuad.getNearestSide(side, mover.getPosition());
    touches += plainTriangle.getSquaredDistanceTo(mover.getPosition()) < 1.0f;
    touches += box.isIntersecting(mover);
  }
  // Compares the pointer itself, not the text it points to.
  EXPECT_EQ(SRBMemory::m_pFilename, sentinel);
  // Proves that the batch did real work: 19 results are tallied per round, so passing 1000 in 200
  // rounds takes more than five touches a round on average.
  EXPECT_GT(touches, 1000);
}

}  // namespace
