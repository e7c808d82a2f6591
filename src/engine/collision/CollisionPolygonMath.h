// Geometry shared by the four polygon classes (private to the collision
// library): edge projections, the ray-plane point and the time of contact.
// Everything works on the caller's values and the stack; nothing allocates.
#pragma once
#include "CollisionPrimitive.h"
#include "CollisionRay.h"
#include "CollisionSphere.h"

namespace collisionpolygon {

// The point of edge (a, b) nearest to point, clamped to the edge
// (`clamp`) or on its infinite line. A degenerate edge gives a.
inline ZVec3 nearestOnEdge(const ZVec3& a, const ZVec3& b, const ZVec3& point, bool clamp) {
  ZVec3 v = b - a;
  const float length = v.length();
  v.normalize();
  const float s = v * (point - a);
  if (clamp) {
    if (s < 0.0f) return a;
    if (s > length) return b;
  }
  return a + v * s;
}

// Where the ray meets the plane through vertex 1 with the polygon's normal.
// A ray running along the plane (N . D = 0) gives t = 0 at its origin.
inline void rayPlanePoint(const PlanarCollisionPrimitive& polygon, ZVec3& result, float& t, const CollisionRay& ray) {
  const ZVec3& normal = polygon.getNormal();
  const ZVec3& origin = ray.getOrigin();
  const ZVec3& direction = ray.getDirection();
  const float along = normal * direction;
  if (along == 0.0f) {
    t = 0.0f;
    result = origin;
    return;
  }
  const float d = normal * polygon.getVertex(1);
  t = -(((normal * origin) - d) / along);
  result = origin + direction * t;
}

// The time of contact of a sphere that moved by `travel` (its global
// position is the end of the step) with the polygon: the fraction of the
// step at which it first touches, not clamped. Polygon supplies
// rayHits(ray, hit) and getNearestSide(segment, point).
template <class Polygon>
float collisionTime(const Polygon& polygon, const CollisionSphere& sphere, const ZVec3& travel) {
  const ZVec3 end = sphere.getGlobalPosition();
  const float radius = sphere.getRadius();
  const ZVec3& normal = polygon.getNormal();
  const ZVec3 leading = end - normal * radius;

  CollisionRay ray;
  ray.setOrigin(leading);
  ray.setAndNormalizeDirection(-travel);
  ZVec3 hit;
  if (polygon.rayHits(ray, hit)) return 1.0f - (leading - hit).length() / travel.length();

  // The motion runs along the plane.
  if (ZAbs(ray.getDirection() * normal) < 0.00001f) return 0.0f;

  ZVec3 onPlane;
  float t;
  polygon.getRayPlaneIntersectionPoint(onPlane, t, ray);
  LineSegment3D side;
  polygon.getNearestSide(side, onPlane);
  const ZVec3 start = end - travel;
  ZVec3 nearest;
  side.getNearestPoint(nearest, start);
  const float d1 = (start - nearest).length();
  side.getNearestPoint(nearest, end);
  const float d2 = (end - nearest).length();
  // Constant distance to the edge over the step: touching from the start,
  // or not within the step.
  if (d1 == d2) return d2 <= radius ? 0.0f : 1.0f;
  return 1.0f - (radius - d2) / (d1 - d2);
}

}  // namespace collisionpolygon
