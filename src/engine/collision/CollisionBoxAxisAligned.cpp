/*
 * Tests a box against spheres, points, other boxes, rays and segments, and leaves the contact in
 * the box's own result fields. A box with children answers through them alone; its own extents
 * then play no part. Sphere tests end in collisionBoxSphereContact, which works in the box's
 * frame, so a rotated box first turns the sphere centre into that frame and the contact is turned
 * back to world space. The box is also a growing bound: empty, then addPoint for each point.
 */
#include "CollisionBoxAxisAligned.h"

#include "CollisionDrawing.h"
#include "CollisionRay.h"
#include "CollisionSphere.h"
#include "RWWrapper.h"
#include "ZBuildVariant.h"
#include "ZMatrix4.h"

namespace {

ZVec3 times(const ZVec3& a, const ZVec3& b) { return ZVec3(a.x * b.x, a.y * b.y, a.z * b.z); }

// Turns a vector from the box frame to world space. It applies rotation only, so for a point the
// caller adds the box centre.
ZVec3 turned(const ZMatrix4* axes, const ZVec3& v) {
  if (!axes) return v;
  ZVec3 out;
  axes->rotatePoint(v, out);
  return out;
}

// The corners of the box (lo, hi) in the order the box test visits them.
void cornersOf(const ZVec3& lo, const ZVec3& hi, ZVec3 (&corners)[8]) {
  // The bottom four corners come first, then the top four. The order counts because the box test
  // stops at the first corner it finds inside.
  corners[0].set(lo.x, lo.y, lo.z);
  corners[1].set(hi.x, lo.y, lo.z);
  corners[2].set(hi.x, lo.y, hi.z);
  corners[3].set(lo.x, lo.y, hi.z);
  corners[4].set(hi.x, hi.y, hi.z);
  corners[5].set(lo.x, hi.y, hi.z);
  corners[6].set(lo.x, hi.y, lo.z);
  corners[7].set(hi.x, hi.y, lo.z);
}

}  // namespace

bool collisionBoxSphereContact(CollisionPrimitive& box, const ZVec3& boxCentre, const ZVec3& pos, const ZVec3& half,
                               float radius, const ZMatrix4* axes, bool fill_info) {
  ZVec3 react = pos;
  bool outside = false;
  float minDist[3] = {0.0f, 0.0f, 0.0f};
  for (int i = 0; i < 3; ++i) {
    if (ZAbs(pos[i]) > half[i] + radius) return false;
    if (fill_info) {
      // e is how far the centre lies beyond the face on this axis, negative when it is within.
      // Axes that are within keep react equal to pos.
      const float e = ZAbs(pos[i]) - half[i];
      if (e > 0.0f) {
        react[i] = pos[i] > 0.0f ? half[i] : -half[i];
        outside = true;
      } else {
        minDist[i] = e;
      }
    }
  }
  if (!fill_info) return true;

  if (!outside) {
    // Push through the nearest face; exact ties fall to z.
    int k = 2;
    // The entries are negative depths, so the largest marks the nearest face. For half extents 10
    // and pos (9, 2, 0) they are -1, -8 and -10, which picks x and the face at +10.
    if (minDist[0] > minDist[1] && minDist[0] > minDist[2]) {
      k = 0;
    } else if (minDist[1] > minDist[0] && minDist[1] > minDist[2]) {
      k = 1;
    }
    react[k] = pos[k] > 0.0f ? half[k] : -half[k];
  }
  // The point must be stored now, because react is reused below as the contact direction.
  box.setCollisionPoint(boxCentre + turned(axes, react));

  float value;
  if (outside) {
    // react now runs from the nearest point to the sphere centre. With half extents 10, radius 5
    // and pos (13, 0, 0) its length is 3 and the value is 2.
    react = pos - react;
    value = radius - react.length();
    box.setCollisionValue(value);
    // The point and value are already written by now, so the result fields mean something only
    // after a true answer.
    if (value <= 0.0f) return false;  // at most touching
  } else {
    react = react - pos;
    // The centre must first reach the face and then clear it by the radius: at depth 1 with radius
    // 5 the value is 6.
    value = radius + react.length();
    box.setCollisionValue(value);
  }
  ZVec3 normal = turned(axes, react);
  normal.normalize();
  box.setCollisionNormal(normal);
  box.setCollisionPriority(0);
  return true;
}

// A new box is not marked empty, so addPoint would grow it from its current position. Call empty
// first if the first point should place the box.
CollisionBoxAxisAligned::CollisionBoxAxisAligned()
    : m_BoundingVector(0.0f, 0.0f, 0.0f), m_bEmptyBox(false), m_bHasPosition(false) {
  m_bDrawMe = true;
}

CollisionBoxAxisAligned::~CollisionBoxAxisAligned() {}

void CollisionBoxAxisAligned::setPosition(const ZVec3& position) {
  m_Position = position;
  m_bHasPosition = true;
}

// Each centre coordinate is the lower side plus the half extent: left 2 and right 6 give half 2
// and centre 4.
void CollisionBoxAxisAligned::setSides(float top, float bottom, float left, float right, float front, float back) {
  const ZVec3 half(0.5f * (right - left), 0.5f * (top - bottom), 0.5f * (back - front));
  setBoundingVector(half);
  m_Position.set(left + half.x, bottom + half.y, front + half.z);
  m_bHasPosition = true;
}

void CollisionBoxAxisAligned::setBoundingVector(const ZVec3& vec) {
  m_BoundingVector = vec;
  // The length covers all three axes, so a flat box such as (5, 0, 5) is not empty.
  m_bEmptyBox = vec.length() < 0.0001f;
}

void CollisionBoxAxisAligned::empty() {
  m_bEmptyBox = true;
  // Clearing this flag along with setting the other is what lets the next addPoint place the box
  // instead of stretching it from the old position.
  m_bHasPosition = false;
  m_BoundingVector.set(0.0f, 0.0f, 0.0f);
}

bool CollisionBoxAxisAligned::addPoint(const ZVec3& point) {
  // The first point only places the box and leaves it marked empty. The second clears the mark,
  // even if it is the same point and the answer is false.
  if (m_bEmptyBox && !m_bHasPosition) {
    setPosition(point);
    return true;
  }
  m_bEmptyBox = false;
  const ZVec3 dist = point - getGlobalPosition();
  ZVec3 del(0.0f, 0.0f, 0.0f);
  for (int i = 0; i < 3; ++i) {
    if (dist[i] < -m_BoundingVector[i]) {
      del[i] = dist[i] + m_BoundingVector[i];
    } else if (dist[i] > m_BoundingVector[i]) {
      del[i] = dist[i] - m_BoundingVector[i];
    }
  }
  // Half the overshoot moves the centre and half widens the box, so the opposite face stays put:
  // centre 0, half 1 and a point at 5 give centre 2 and half 3, covering -1 to 5.
  del *= 0.5f;
  m_Position += del;
  m_BoundingVector.x += ZAbs(del.x);
  m_BoundingVector.y += ZAbs(del.y);
  m_BoundingVector.z += ZAbs(del.z);
  return del.lengthSquared() > 1e-5f;
}

ZVec3 CollisionBoxAxisAligned::getMin() const { return getGlobalPosition() - m_BoundingVector; }
ZVec3 CollisionBoxAxisAligned::getMax() const { return getGlobalPosition() + m_BoundingVector; }

#if defined(QUIMBLES_VARIANT_EARLY)
bool CollisionBoxAxisAligned::isValid() const {
  // The mark is tested first because emptyBox leaves the extents alone, and they could still be
  // positive.
  if (m_bEmptyBox) return false;
  return m_BoundingVector.x > 0.0f || m_BoundingVector.y > 0.0f || m_BoundingVector.z > 0.0f;
}
#endif

float CollisionBoxAxisAligned::getMaxSize() const { return m_BoundingVector.length(); }

bool CollisionBoxAxisAligned::isIntersecting(const CollisionSphere& sphere) const {
  // No parent scale enters this test, neither the box's nor the sphere's, while IsIntersecting
  // applies both.
  return isIntersecting(sphere.getGlobalPosition(), sphere.getRadius());
}

bool CollisionBoxAxisAligned::IsIntersecting(CollisionSphere& sphere, bool fill_info) {
  if (hasChildren()) {
    for (HierarchicalIterator it(*m_pHierarchicalList); !it.isDone(); it.next()) {
      HierarchicalCollisionPrimitive* child = it.currentItem();
      // The first child that reports a hit wins, in list order, even if a later one is deeper. Its
      // contact is copied up so the caller can read it from this box.
      if (child->IsIntersecting(sphere, fill_info)) {
        if (fill_info) {
          m_CollisionValue = child->getCollisionValue();
          m_CollisionNormal = child->getCollisionNormal();
          m_CollisionPriority = child->getCollisionPriority();
          m_CollisionPoint = child->getCollisionPoint();
        }
        return true;
      }
    }
    return false;
  }
  if (fill_info && sphere.hasChildren()) {
    // The sphere's own box test runs through its children.
    if (!sphere.IsIntersecting(*this, fill_info)) return false;
    m_CollisionValue = sphere.getCollisionValue();
    m_CollisionPoint = sphere.getCollisionPoint();
    m_CollisionPriority = sphere.getCollisionPriority();
    // The sphere's result describes the contact from its own side, so the normal is reversed to
    // point out of this box.
    m_CollisionNormal = -sphere.getCollisionNormal();
    return true;
  }
  // A rotation close enough to identity is treated as none, which spares the change of frame.
  if (m_pParentRotation && !nearIdentity(*m_pParentRotation, 0.999f)) return IsIntersectingOriented(sphere, fill_info);

  const ZVec3 centre = getGlobalPosition();
  const ZVec3 half = m_pParentScale ? times(m_BoundingVector, *m_pParentScale) : m_BoundingVector;
  float radius = sphere.getRadius();
  // A sphere has one radius, so only the x of its scale is used; this presumes a uniform scale.
  if (const ZVec3* sphereScale = sphere.getpParentScale()) radius *= sphereScale->x;
  return collisionBoxSphereContact(*this, centre, sphere.getGlobalPosition() - centre, half, radius, nullptr,
                                   fill_info);
}

bool CollisionBoxAxisAligned::IsIntersectingOriented(CollisionSphere& sphere, bool fill_info) {
  // Only reached with a parent rotation; without one it is the plain test.
  const ZVec3 centre = getGlobalPosition();
  const ZVec3 half = m_pParentScale ? times(m_BoundingVector, *m_pParentScale) : m_BoundingVector;
  float radius = sphere.getRadius();
  if (const ZVec3* sphereScale = sphere.getpParentScale()) radius *= sphereScale->x;
  const ZVec3 offset = sphere.getGlobalPosition() - centre;
  if (!m_pParentRotation)
    return collisionBoxSphereContact(*this, centre, offset, half, radius, nullptr, fill_info);
  // The transpose of a pure rotation is its inverse, so it takes the world offset into the box
  // frame. The rotation itself goes along as the axes, to turn the contact back.
  ZMatrix4 transposed;
  transposed.transpose(*m_pParentRotation);
  ZVec3 pos;
  transposed.rotatePoint(offset, pos);
  return collisionBoxSphereContact(*this, centre, pos, half, radius, m_pParentRotation, fill_info);
}

bool CollisionBoxAxisAligned::IsIntersecting(ZVec3& point, bool fill_info) {
  const ZVec3 pos = point - getGlobalPosition();
  float minDist = 0.0f;
  ZVec3 react(0.0f, 0.0f, 0.0f);
  for (int i = 0; i < 3; ++i) {
    if (ZAbs(pos[i]) > m_BoundingVector[i]) return false;
    const float toFace = m_BoundingVector[i] - ZAbs(pos[i]);
    // Only a strictly nearer face replaces the choice, so ties keep the earlier axis, x before y
    // before z. With half extents 10, point (9, 2, 0) has distances 1, 8 and 10 and gets normal
    // (1, 0, 0) with value 1.
    if (i == 0 || toFace < minDist) {
      minDist = toFace;
      react.set(0.0f, 0.0f, 0.0f);
      react[i] = pos[i] > 0.0f ? 1.0f : -1.0f;
    }
  }
  if (fill_info) {
    m_CollisionValue = minDist;
    m_CollisionNormal = react;
    m_CollisionPriority = 0;
    m_CollisionPoint = getGlobalPosition() - react * minDist;
  }
  return true;
}

bool CollisionBoxAxisAligned::IsIntersecting(CollisionBoxAxisAligned& bbox, bool fill_info) {
  if (hasChildren()) {
    for (HierarchicalIterator it(*m_pHierarchicalList); !it.isDone(); it.next()) {
      HierarchicalCollisionPrimitive* child = it.currentItem();
      if (child->IsIntersecting(bbox, fill_info)) {
        if (fill_info) {
          m_CollisionValue = child->getCollisionValue();
          m_CollisionNormal = child->getCollisionNormal();
          m_CollisionPriority = child->getCollisionPriority();
          m_CollisionPoint = child->getCollisionPoint();
        }
        return true;
      }
    }
    return false;
  }
  ZVec3 corners[8];
  cornersOf(bbox.getMin(), bbox.getMax(), corners);
  for (ZVec3& corner : corners) {
    if (IsIntersecting(corner, fill_info)) return true;
  }
  // The second pass is needed when this box lies wholly inside the other: none of the other's
  // corners is then in here, but all of this box's corners are in there. The contact lands in the
  // other box, so it is copied and its normal reversed.
  cornersOf(getMin(), getMax(), corners);
  for (ZVec3& corner : corners) {
    if (bbox.IsIntersecting(corner, fill_info)) {
      if (fill_info) {
        m_CollisionValue = bbox.getCollisionValue();
        m_CollisionPoint = bbox.getCollisionPoint();
        m_CollisionPriority = bbox.getCollisionPriority();
        m_CollisionNormal = -bbox.getCollisionNormal();
      }
      return true;
    }
  }
  return false;
}

bool CollisionBoxAxisAligned::IsIntersecting(HierarchicalCollisionPrimitive& primitive, bool fill_info) {
  // Swapping the roles lets the virtual call pick the test for the other volume's real type, with
  // this one known to be a box.
  return primitive.IsIntersecting(*this, fill_info);
}

bool CollisionBoxAxisAligned::isIntersectingWithRay(ZVec3& result, float& t, const CollisionRay& ray) const {
  return ray.isIntersectingAABB(result, t, *this);
}

bool CollisionBoxAxisAligned::isIntersectingWithLineSegment(ZVec3& result, float& t,
                                                            const LineSegment3D& lineseg) const {
  return lineseg.isIntersectingAABB(result, t, *this);
}

void CollisionBoxAxisAligned::render() {
  if (!m_pHierarchicalList && m_bDrawMe) {
    const ZVec3 half = m_pParentScale ? times(m_BoundingVector, *m_pParentScale) : m_BoundingVector;
    const ZVec3 c = getGlobalPosition();
    // The threshold is the one the sphere test uses, so the box is drawn turned exactly when it is
    // tested turned.
    if (!m_pParentRotation || nearIdentity(*m_pParentRotation, 0.999f)) {
      // The larger z goes first here, whereas setSides takes the smaller z first.
      RWWrapper::instance()->drawWireCube(c.y + half.y, c.y - half.y, c.x - half.x, c.x + half.x, c.z + half.z,
                                          c.z - half.z);
    } else {
      collisiondrawing::drawTurnedBox(c, half, *m_pParentRotation);
    }
  }
  HierarchicalCollisionPrimitive::render();
}
