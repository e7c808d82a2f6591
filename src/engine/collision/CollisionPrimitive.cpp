/*
 * Supplies the default answers of the collision shapes, the arithmetic of an unbounded plane, and
 * the records that carry a contact away from the shape that found it. A test leaves its contact in
 * the result fields of a shape; getCollisionResolve then classifies that contact and copies it
 * into a heap record, so it has to run before another test overwrites the fields. The default
 * tests write nothing, so a shape takes part only in the tests it overrides. Both kinds of record
 * answer the floor question through one shared helper.
 */
#include "CollisionPrimitive.h"

#include "CollisionRay.h"
#include "CollisionSphere.h"
#include "SRBMemory.h"
#include "SceneEntity.h"
#include "ZCore.h"
#include "ZPlane.h"

// ---- CollisionPrimitive ----------------------------------------------------------------------

CollisionPrimitive::CollisionPrimitive()
    : m_Type(0),
      m_Friction(0.0f),
      m_Properties(0),
      m_CollisionNormal(0.0f, 0.0f, 0.0f),
      m_CollisionValue(0.0f),
      m_CollisionPoint(0.0f, 0.0f, 0.0f),
      m_CollisionPriority(kUntestedPriority),
      m_bDrawMe(false) {}

CollisionPrimitive::~CollisionPrimitive() {}

void CollisionPrimitive::render() {}

bool CollisionPrimitive::isIntersectingWithRay(ZVec3&, float&, const CollisionRay&) const {
  ZASSERT(0, "isIntersectingWithRay has not been implemented in this specific class\n");
  // Past the assertion the answer is a plain miss, with the hit point and parameter left as the
  // caller had them.
  return false;
}

bool CollisionPrimitive::isIntersectingWithLineSegment(ZVec3&, float&, const LineSegment3D&) const {
  ZASSERT(0, "isIntersectingWithLineSegment has not been implemented in this specific class\n");
  return false;
}

// These defaults ignore fill_info too: an earlier contact stays in the result fields, so only a
// true answer makes them worth reading.
bool CollisionPrimitive::IsIntersecting(CollisionSphere&, bool) { return false; }
bool CollisionPrimitive::IsIntersecting(CollisionBoxAxisAligned&, bool) { return false; }
bool CollisionPrimitive::IsIntersecting(PlanarCollisionPrimitive&, bool) { return false; }
bool CollisionPrimitive::IsIntersecting(ZVec3&, bool) { return false; }
bool CollisionPrimitive::IsIntersecting(HierarchicalCollisionPrimitive&, bool) { return false; }

// The recorded priority picks the type, and only a face contact (0) is split further by the slant
// of its normal. Without a recorded contact the priority is still 10 and the record keeps type 0.
PlanarCollisionResolve* CollisionPrimitive::getCollisionResolve() {
  PlanarCollisionResolve* record = SRB_NEW PlanarCollisionResolve();
  switch (m_CollisionPriority) {
    case 2:
      record->setType(PlanarCollisionResolve::eTypeVertex);
      break;
    case 1:
      record->setType(PlanarCollisionResolve::eTypeEdge);
      break;
    case 0:
      // The floor test is signed, the slope test is not: normal.y = 0.9 gives a floor, 0.5 a
      // slope, and a ceiling with -0.9 also a slope.
      if (m_CollisionNormal.y > 0.8f) {
        record->setType(PlanarCollisionResolve::eTypeFloor);
      } else if (ZAbs(m_CollisionNormal.y) > 0.2f) {
        record->setType(PlanarCollisionResolve::eTypeSlope);
      }
      // A wall (|normal.y| <= 0.2) gets no type of its own.
      break;
    default:
      break;
  }
  record->setCollisionNormal(m_CollisionNormal);
  record->setCollisionPoint(m_CollisionPoint);
  record->setCollisionValue(m_CollisionValue);
  record->setCollisionPriority(m_CollisionPriority);
#if !defined(QUIMBLES_OLDER)
  // The record only points back at this primitive, so the pointer is good no longer than the
  // primitive lives.
  record->setpPlanar(this);
#endif
  return record;
}

// ---- PlanarCollisionPrimitive ------------------------------------------------------------------

// The polygon constructors and loaders set the normal and the vertex count;
// they start as zero here so that an unset polygon reads as degenerate.
PlanarCollisionPrimitive::PlanarCollisionPrimitive() : m_Normal(0.0f, 0.0f, 0.0f), m_NumVertices(0) {}

PlanarCollisionPrimitive::~PlanarCollisionPrimitive() {}

#if defined(QUIMBLES_VARIANT_EARLY)
bool PlanarCollisionPrimitive::contains(const ZVec3&) const { return false; }
#endif

void PlanarCollisionPrimitive::getNearestPoint(ZVec3&, const ZVec3&) const {}

const ZVec3& PlanarCollisionPrimitive::getVertex(unsigned int) const {
  // Static, because the caller receives a reference that must outlive this call.
  static const ZVec3 zero(0.0f, 0.0f, 0.0f);
  ZASSERT(0, "This is not supposed to be implemented in this base class\n");
  return zero;
}

// The plane is rebuilt from the vertices, so their winding decides which side is behind; m_Normal
// and setNormal have no influence. The shape must override getVertex.
bool PlanarCollisionPrimitive::isBehind(const ZVec3& point) const {
  const ZPlane plane(getVertex(0), getVertex(1), getVertex(2));
  return plane.classifyPoint(point) == ZPlane::eBEHIND;
}

// ---- CollisionPlane ------------------------------------------------------------------------------

CollisionPlane::CollisionPlane() : m_Origin(0.0f, 0.0f, 0.0f) {}

CollisionPlane::~CollisionPlane() {}

void CollisionPlane::makeCollisionPlane(CollisionPlane& plane) const {
  plane.setNormal(m_Normal);
  plane.setOrigin(m_Origin);
}

// The signed distance to the plane changes linearly over the step, so the contact is where it
// equals the radius. From 10 to 2 with radius 4: (10 - 4) / (10 - 2) = 0.75. The result is not
// clamped: from 10 to 6 it is 1.5, beyond the step, and a start already within the radius can give
// a negative value.
float CollisionPlane::getCollisionTime(const CollisionSphere& sphere, const ZVec3& travel) const {
  const ZVec3 end = sphere.getGlobalPosition();
  const float radius = sphere.getRadius();
  const float dEnd = m_Normal * (end - m_Origin);
  const float dStart = m_Normal * ((end - travel) - m_Origin);
  // An unchanged distance would divide by zero. A centre behind the plane has a negative distance
  // and so counts as touching.
  if (dStart == dEnd) return dEnd <= radius ? 0.0f : 1.0f;
  return (dStart - radius) / (dStart - dEnd);
}

// Solves normal . (origin + direction * t) = d for t. With normal (0, 1, 0), a plane at height 2
// and a ray from height 10 straight down, along is -1 and t = -((10 - 2) / -1) = 8. A plane behind
// the origin gives a negative t.
void CollisionPlane::getRayPlaneIntersectionPoint(ZVec3& result, float& t, const CollisionRay& ray) const {
  const ZVec3& origin = ray.getOrigin();
  const ZVec3& direction = ray.getDirection();
  const float along = m_Normal * direction;
  // A parallel ray has no single crossing; the origin is returned whether or not it lies on the
  // plane.
  if (along == 0.0f) {
    t = 0.0f;
    result = origin;
    return;
  }
  const float d = m_Normal * m_Origin;
  t = -(((m_Normal * origin) - d) / along);
  result = origin + direction * t;
}

// ---- the records -----------------------------------------------------------------------------

PlanarCollisionResolve::PlanarCollisionResolve()
#if defined(QUIMBLES_OLDER)
    : m_Type(0),
      m_CollisionValue(0.0f),
      m_CollisionNormal(0.0f, 0.0f, 0.0f),
      m_CollisionPoint(0.0f, 0.0f, 0.0f),
      m_CollisionPriority(CollisionPrimitive::kUntestedPriority) {
}
#else
    : m_CollisionValue(0.0f),
      m_CollisionNormal(0.0f, 0.0f, 0.0f),
      m_CollisionPoint(0.0f, 0.0f, 0.0f),
      m_CollisionPriority(CollisionPrimitive::kUntestedPriority),
      m_pPlanar(nullptr),
      m_Type(0) {
}
#endif

PlanarCollisionResolve& PlanarCollisionResolve::operator=(const PlanarCollisionResolve& other) {
  m_CollisionValue = other.m_CollisionValue;
  m_CollisionPoint = other.m_CollisionPoint;
  m_CollisionNormal = other.m_CollisionNormal;
  m_CollisionPriority = other.m_CollisionPriority;
  m_Type = other.m_Type;
#if !defined(QUIMBLES_OLDER)
  m_pPlanar = other.m_pPlanar;
#endif
  return *this;
}

namespace {

// Both limits are strict: an entity at height 100 has a floor under it with the contact at 69, but
// not at 70. Type and priority are not consulted, so an edge or vertex contact can pass as well.
bool floorUnder(SceneEntity* entity, const ZVec3& normal, const ZVec3& point) {
  if (!entity) return false;
  return normal.y > 0.8f && entity->getPosition().y - point.y > 30.0f;
}

}  // namespace

bool PlanarCollisionResolve::isFloorCollision(SceneEntity* entity) const {
  return floorUnder(entity, m_CollisionNormal, m_CollisionPoint);
}

EntityCollisionResolve::EntityCollisionResolve()
    : m_CollisionValue(0.0f),
      m_CollisionNormal(0.0f, 0.0f, 0.0f),
      m_CollisionPoint(0.0f, 0.0f, 0.0f),
#if !defined(QUIMBLES_OLDER)
      m_CollisionVelocity(0.0f, 0.0f, 0.0f),
#endif
      m_ColliderEntity(nullptr) {
}

EntityCollisionResolve& EntityCollisionResolve::operator=(const EntityCollisionResolve& other) {
  m_CollisionValue = other.m_CollisionValue;
  m_CollisionPoint = other.m_CollisionPoint;
  m_CollisionNormal = other.m_CollisionNormal;
  m_ColliderEntity = other.m_ColliderEntity;
  return *this;
}

bool EntityCollisionResolve::isFloorCollision(SceneEntity* entity) const {
  return floorUnder(entity, m_CollisionNormal, m_CollisionPoint);
}
