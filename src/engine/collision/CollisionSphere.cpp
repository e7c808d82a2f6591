/*
 * Tests a sphere against other spheres, polygons and boxes, and passes the resulting contact up
 * from children to parent. A sphere with children acts as a cheap first check; after it passes,
 * the first touching child decides, and if none touches the answer is false even though the bound
 * was hit. Leaves do the real measuring or hand themselves to the other shape's sphere test.
 * Contact fields are written only when fill_info is set.
 */
#include "CollisionSphere.h"

#include "CollisionBoxAxisAligned.h"
#include "QuimblesDebugSwitches.h"
#include "RWWrapper.h"
#include "ZMatrix4.h"

namespace {

// The vector v carried into the frame of `rotation` (the transposed
// rotation applied as a rotation: v . side, v . up, v . forward).
ZVec3 intoFrame(const ZMatrix4& rotation, const ZVec3& v) {
  // Each dot product is the component of v along one axis of the frame, so no inverse matrix has
  // to be built.
  return ZVec3(v * rotation.getSideVec(), v * rotation.getUpVec(), v * rotation.getForwardVec());
}

bool isUnitScale(const ZVec3& scale) { return scale.x == 1.0f && scale.y == 1.0f && scale.z == 1.0f; }

// The radius of an ellipsoid of radius r and per-axis scale s along the unit
// direction u of its own frame.
float scaledRadius(const ZVec3& u, const ZVec3& s, float r) {
  // Each component is stretched before the length is taken: u (0.6,0.8,0), scale (2,1,1) and r = 5
  // give (6,4,0), a radius of about 7.2.
  return ZVec3(u.x * s.x * r, u.y * s.y * r, u.z * s.z * r).length();
}

}  // namespace

CollisionSphere::CollisionSphere() : m_Radius(0.0f), m_Travel(0.0f, 0.0f, 0.0f) {}

CollisionSphere::~CollisionSphere() {}

// The four fields describe one contact and are copied together, so no value from an earlier test
// is left among them.
void CollisionSphere::copyContact(const CollisionPrimitive& from) {
  m_CollisionValue = from.getCollisionValue();
  m_CollisionNormal = from.getCollisionNormal();
  m_CollisionPriority = from.getCollisionPriority();
  m_CollisionPoint = from.getCollisionPoint();
}

bool CollisionSphere::IsIntersecting(CollisionSphere& other, bool fill_info) {
  const ZVec3 positionA = getGlobalPosition();
  const ZVec3 d = other.getGlobalPosition() - positionA;
  float radiusA = m_Radius;
  float radiusB = other.m_Radius;

  // Ellipsoids: the radius along d in each sphere's own frame. The direction
  // is computed once, in A's frame when A is scaled.
  bool haveDirection = false;
  ZVec3 u(0.0f, 0.0f, 0.0f);
  if (m_pParentScale && m_pParentRotation && !isUnitScale(*m_pParentScale)) {
    u = intoFrame(*m_pParentRotation, d);
    u.normalize();
    haveDirection = true;
    radiusA = scaledRadius(u, *m_pParentScale, radiusA);
  }
  if (other.m_pParentScale && other.m_pParentRotation && !isUnitScale(*other.m_pParentScale)) {
    if (!haveDirection) {
      // d points towards the other sphere, yet it needs no negation here: scaledRadius takes a
      // length, which is the same for u and -u.
      u = intoFrame(*other.m_pParentRotation, d);
      u.normalize();
    }
    radiusB = scaledRadius(u, *other.m_pParentScale, radiusB);
  }

  const float reach = radiusA + radiusB;
  // Comparing squares avoids a square root. Exact touching counts: radii 2 and 3 at distance 5
  // compare 25 with 25 and go on.
  if (d.lengthSquared() > reach * reach) return false;

  if (hasChildren()) {
    for (HierarchicalIterator it(*m_pHierarchicalList); !it.isDone(); it.next()) {
      HierarchicalCollisionPrimitive* child = it.currentItem();
      if (child->IsIntersecting(other, fill_info)) {
        if (fill_info) copyContact(*child);
        return true;
      }
    }
    return false;
  }

  if (other.hasChildren()) {
    // The roles are swapped so that the other sphere's child loop does the work. That call cannot
    // come back here, because the other sphere has children and returns from its own loop. Its
    // normal points from the other sphere to this one, hence the negation below.
    if (!other.IsIntersecting(*this, fill_info)) return false;
    if (fill_info) {
      m_CollisionValue = other.m_CollisionValue;
      m_CollisionPriority = other.m_CollisionPriority;
      m_CollisionPoint = other.m_CollisionPoint;
      m_CollisionNormal = -other.m_CollisionNormal;
    }
    return true;
  }

  // Two leaves touch.
  if (fill_info) {
    // With radii 2 and 2 and centres 3 apart along x, the value is 4 - 3 = 1, this normal is
    // (1,0,0) and the other's is (-1,0,0). Coinciding centres leave a zero normal, with the whole
    // reach as value.
    ZVec3 normal = d;
    normal.normalize();
    m_CollisionValue = reach - d.length();
    m_CollisionNormal = normal;
    m_CollisionPriority = 0;
    m_CollisionPoint = positionA + normal * m_CollisionValue;
    other.m_CollisionValue = m_CollisionValue;
    other.m_CollisionPriority = 0;
    other.m_CollisionPoint = m_CollisionPoint;
    other.m_CollisionNormal = -normal;
  }
  return true;
}

bool CollisionSphere::IsIntersecting(PlanarCollisionPrimitive& planar, bool fill_info) {
  if (!hasChildren()) return planar.IsIntersecting(*this, fill_info);

  // Asked without fill_info, so that the coarse bound does not record a contact of its own; the
  // contact comes from a child.
  if (!planar.IsIntersecting(*this, false)) return false;
  for (HierarchicalIterator it(*m_pHierarchicalList); !it.isDone(); it.next()) {
    HierarchicalCollisionPrimitive* child = it.currentItem();
    // The swept test reads the travel from the sphere it is given, so a child sphere needs the
    // parent's displacement before it is tested. Children of other kinds are tested without it.
    if (CollisionSphere* sphere = dynamic_cast<CollisionSphere*>(child)) sphere->setTravel(m_Travel);
    if (child->IsIntersecting(planar, fill_info)) {
      if (fill_info) copyContact(*child);
      return true;
    }
  }
  return false;
}

bool CollisionSphere::IsIntersecting(CollisionBoxAxisAligned& bbox, bool fill_info) {
  if (hasChildren()) {
    if (!bbox.IsIntersecting(*this, false)) return false;
    for (HierarchicalIterator it(*m_pHierarchicalList); !it.isDone(); it.next()) {
      HierarchicalCollisionPrimitive* child = it.currentItem();
      if (child->IsIntersecting(bbox, fill_info)) {
        if (fill_info) copyContact(*child);
        return true;
      }
    }
    return false;
  }
  const bool hit = bbox.IsIntersecting(*this, fill_info);
  if (hit && fill_info) {
    m_CollisionValue = bbox.getCollisionValue();
    m_CollisionPriority = bbox.getCollisionPriority();
    m_CollisionPoint = bbox.getCollisionPoint();
    // The box records the normal from its own side, so it is turned round for the sphere. The
    // child loop above copies without negating, since a child sphere has already done this.
    m_CollisionNormal = -bbox.getCollisionNormal();
  }
  return hit;
}

bool CollisionSphere::IsIntersecting(HierarchicalCollisionPrimitive& primitive, bool fill_info) {
  // Inside this class *this is a CollisionSphere, so the call selects the sphere overload, and the
  // virtual call then finds the primitive's real type.
  return primitive.IsIntersecting(*this, fill_info);
}

float CollisionSphere::getMaxSize() const { return m_Radius; }

float CollisionSphere::getFirstChildMaxSize() const {
  const HierarchicalCollisionPrimitive* first = getChild(0);
  return first ? first->getMaxSize() : m_Radius;
}

void CollisionSphere::render() {
  HierarchicalCollisionPrimitive::render();
  if (hasChildren() && !bMainBoundingVolumeRenderOn) return;
  const ZVec3 centre = getGlobalPosition();
  // The same pair of pointers that the sphere-sphere test asks for; if either is null, a round
  // sphere of m_Radius is drawn.
  if (m_pParentRotation && m_pParentScale) {
    RWWrapper::instance()->drawWireSphere(centre, m_Radius, *m_pParentRotation, *m_pParentScale);
  } else {
    RWWrapper::instance()->drawWireSphere(centre, m_Radius);
  }
}
