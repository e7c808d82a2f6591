/*
 * Keeps a turned box as unit axes, half extents and a centre, and tests it against spheres by
 * working in the box's own frame. setMatrix splits a placement into those three parts; the sphere
 * test then uses m_TransMatrix, a stored transpose, while worldAxes combines the axes with the
 * parent rotation afresh at each call. The stored transpose must therefore be renewed whenever the
 * axes or the parent rotation change.
 */
#include "CollisionBoxOriented.h"

#include "ZCore.h"

#include "CollisionBoxAxisAligned.h"
#include "CollisionDrawing.h"
#include "CollisionSphere.h"

namespace {

// out = a followed by b for the rotation part: row i of out is
// sum over j of a[i][j] x (row j of b). Row 3 becomes (0, 0, 0, 1).
void followedBy(const ZMatrix4& a, const ZMatrix4& b, ZMatrix4& out) {
  // Built in a local because movePrimitive passes m_Matrix as both b and out; writing straight
  // into out would overwrite rows of b that later rows still read.
  ZMatrix4 result;
  for (int i = 0; i < 3; ++i) {
    for (int k = 0; k < 3; ++k) {
      result.m_m[i][k] = (a.m_m[i][0] * b.m_m[0][k] + a.m_m[i][1] * b.m_m[1][k]) + a.m_m[i][2] * b.m_m[2][k];
    }
    result.m_m[i][3] = 0.0f;
  }
  // A translation in either input is dropped here, as the box keeps its centre in m_Position.
  result.m_m[3][0] = result.m_m[3][1] = result.m_m[3][2] = 0.0f;
  result.m_m[3][3] = 1.0f;
  out = result;
}

ZVec3 times(const ZVec3& a, const ZVec3& b) { return ZVec3(a.x * b.x, a.y * b.y, a.z * b.z); }

}  // namespace

CollisionBoxOriented::CollisionBoxOriented() : m_BoundingVector(0.0f, 0.0f, 0.0f) {
  m_Matrix.setToIdentity();
  m_TransMatrix.setToIdentity();
}

CollisionBoxOriented::~CollisionBoxOriented() {}

void CollisionBoxOriented::setMatrix(const ZMatrix4& matrix) {
  m_Matrix = matrix;
  // The row lengths become the half extents: a side row of (0, 3, 0) gives half extent 3 and the
  // unit axis (0, 1, 0).
  const float lengths[3] = {matrix.getSideVec().length(), matrix.getUpVec().length(), matrix.getForwardVec().length()};
  m_BoundingVector.set(lengths[0], lengths[1], lengths[2]);
  m_Position = matrix.getTranslateVec();
  for (int row = 0; row < 3; ++row) {
    if (lengths[row] > 0.0f) {
      const float inverse = 1.0f / lengths[row];
      for (int k = 0; k < 3; ++k) m_Matrix.m_m[row][k] *= inverse;
    } else {
      // No axis to normalise: the identity axis of that row.
      for (int k = 0; k < 3; ++k) m_Matrix.m_m[row][k] = row == k ? 1.0f : 0.0f;
    }
    m_Matrix.m_m[row][3] = 0.0f;
  }
  // The centre already sits in m_Position, so the matrix is left as a pure rotation.
  m_Matrix.setTranslateVec(0.0f, 0.0f, 0.0f);
  // With unit rows at right angles the transpose is the inverse, taking parent-frame directions
  // into the box frame. The parent rotation enters when setpParentRotation runs.
  m_TransMatrix.transpose(m_Matrix);
}

void CollisionBoxOriented::worldAxes(ZMatrix4& out) const {
  if (m_pParentRotation) {
    followedBy(m_Matrix, *m_pParentRotation, out);
  } else {
    out = m_Matrix;
  }
}

void CollisionBoxOriented::renewTransMatrix() {
  ZMatrix4 axes;
  worldAxes(axes);
  m_TransMatrix.transpose(axes);
}

void CollisionBoxOriented::setpParentRotation(ZMatrix4* rotation) {
  // Stored before the renewal, because worldAxes reads the pointer.
  m_pParentRotation = rotation;
  if (rotation) renewTransMatrix();
}

void CollisionBoxOriented::movePrimitive(ZVec3& travel, ZMatrix4* rotation) {
  if (rotation) {
    // With the turn on the left, its rows are read in the box's old axes: a first row of (0, 1, 0)
    // makes the old up axis the new side axis.
    followedBy(*rotation, m_Matrix, m_Matrix);
    renewTransMatrix();
  }
  HierarchicalCollisionPrimitive::movePrimitive(travel, rotation);
}

bool CollisionBoxOriented::IsIntersecting(CollisionSphere& sphere, bool fill_info) {
  const ZVec3 centre = getGlobalPosition();
  ZVec3 pos;
  // The centre is subtracted first because the transpose only rotates. Each component of pos is
  // then the distance along one box axis: with side axis (0, 1, 0), an offset of (0, 5, 0) gives
  // pos.x = 5.
  m_TransMatrix.rotatePoint(sphere.getGlobalPosition() - centre, pos);
  const ZVec3 half = m_pParentScale ? times(m_BoundingVector, *m_pParentScale) : m_BoundingVector;
  float radius = sphere.getRadius();
  // A sphere has a single radius, so only x of its scale counts: radius 1.5 under scale (2, 2, 2)
  // becomes 3.
  if (const ZVec3* sphereScale = sphere.getpParentScale()) radius *= sphereScale->x;
  ZMatrix4 axes;
  worldAxes(axes);
  return collisionBoxSphereContact(*this, centre, pos, half, radius, &axes, fill_info);
}

bool CollisionBoxOriented::IsIntersecting(HierarchicalCollisionPrimitive& primitive, bool fill_info) {
  // Two oriented boxes would hand the question to each other for ever.
  if (dynamic_cast<CollisionBoxOriented*>(&primitive)) return false;
  // The cast picks the overload for a general volume, so the virtual call lets the other volume's
  // class decide the test.
  return primitive.IsIntersecting(static_cast<HierarchicalCollisionPrimitive&>(*this), fill_info);
}

void CollisionBoxOriented::render() {
  ZMatrix4 axes;
  worldAxes(axes);
  // Scaled as in the sphere test, so the drawn box matches the tested one.
  const ZVec3 half = m_pParentScale ? times(m_BoundingVector, *m_pParentScale) : m_BoundingVector;
  collisiondrawing::drawTurnedBox(getGlobalPosition(), half, axes);
}

#if defined(QUIMBLES_VARIANT_EARLY)
bool CollisionBoxOriented::isIntersectingSphere(const CollisionSphere&) {
  if (ZCore::failAssert("0", "CollisionBoxOriented::isIntersectingSphere - This function has not yet been implemented\n",
                        "CollisionBoxOriented.cpp", 38))
    ZCore::trap();
  return false;
}

bool CollisionBoxOriented::isIntersecting(const CollisionSphere&) { return false; }
#endif
