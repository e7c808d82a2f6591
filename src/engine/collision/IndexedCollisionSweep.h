// The swept-sphere test of the level polygons (private to the collision
// library), shared by IndexedCollisionTriangle (N = 3) and
// IndexedCollisionQuad (N = 4). The two differ only in the priority gate
// and in when a parent scale's y shrinks or grows the radius; the callers
// pass those rules in.
#pragma once
#include <cstdio>

#include "CollisionRay.h"
#include "CollisionSphere.h"

namespace indexedcollision {

// The sphere's radius, times its parent scale's y always (`always`) or only
// when the sphere has no children or the scale's y is above 1.
inline float effectiveRadius(const CollisionSphere& sphere, bool always) {
  float radius = sphere.getRadius();
  if (const ZVec3* scale = sphere.getpParentScale()) {
    if (always || !sphere.hasChildren() || scale->y > 1.0f) radius *= scale->y;
  }
  return radius;
}

// The sphere against edge (a, b) with unit direction e and its end points.
template <class Polygon>
bool edgeContact(Polygon& polygon, const CollisionSphere& sphere, const ZVec3& a, const ZVec3& b, const ZVec3& e,
                 bool fill_info, float radius) {
  const ZVec3 centre = sphere.getGlobalPosition();
  const float s = e * (centre - a);
  ZVec3 nearest;
  int rank;
  if (s < 0.0f || s * s > (b - a).lengthSquared()) {
    nearest = s < 0.0f ? a : b;
    rank = 2;
  } else {
    nearest = a + e * s;
    rank = 1;
  }
  const ZVec3 towardsCentre = centre - nearest;
  const float distance = towardsCentre.length();
  if (distance > radius) return false;
  const float value = radius - distance;
  // A centre exactly on the edge or vertex pushes out along the face.
  const ZVec3 u = distance > 0.0f ? towardsCentre / distance : polygon.getNormal();
  if (!fill_info) return true;
  if (polygon.getCollisionPriority() < rank) return false;
  if (polygon.getCollisionPriority() == rank && value > polygon.getCollisionValue()) return false;
  polygon.setCollisionPoint(nearest);
  polygon.setCollisionNormal(-u);
  polygon.setCollisionValue(value);
  polygon.setCollisionPriority(rank);
  return true;
}

// Records a face contact at signed distance d; false (with the message) for
// a polygon without a normal.
template <class Polygon>
bool recordFace(Polygon& polygon, const ZVec3& centre, float d, float radius) {
  const ZVec3& normal = polygon.getNormal();
  polygon.setCollisionNormal(-normal);
  if (polygon.getCollisionNormal().lengthSquared() < 0.5f) {
    std::printf("ERROR: Collision primitive with ZERO normal!!!\n");
    return false;
  }
  polygon.setCollisionPoint(centre - normal * d);
  polygon.setCollisionValue(radius - d);
  polygon.setCollisionPriority(0);
  return true;
}

// A contact answered: with fill_info the sphere gets the polygon's record,
// its normal negated.
template <class Polygon>
bool answer(Polygon& polygon, CollisionSphere& sphere, bool fill_info) {
  if (fill_info) {
    sphere.setCollisionNormal(-polygon.getCollisionNormal());
    sphere.setCollisionPoint(polygon.getCollisionPoint());
    sphere.setCollisionValue(polygon.getCollisionValue());
    sphere.setCollisionPriority(polygon.getCollisionPriority());
  }
  return true;
}

// gateAlways: the priority gate holds also without fill_info.
// faceRadiusAlways: the face and crossing tests scale the radius always.
template <class Polygon, unsigned int N>
bool sweptSphere(Polygon& polygon, CollisionSphere& sphere, bool fill_info, bool gateAlways, bool faceRadiusAlways) {
  if ((gateAlways || fill_info) && polygon.getCollisionPriority() < CollisionPrimitive::kUntestedPriority) return false;

  const ZVec3 centre = sphere.getGlobalPosition();
  const ZVec3& normal = polygon.getNormal();
  const ZVec3& v0 = polygon.getVertex(0);
  const float d = normal * (centre - v0);
  // A bounding sphere never records; its children are tested one by one.
  if (sphere.hasChildren()) fill_info = false;
  const float radius = effectiveRadius(sphere, faceRadiusAlways);
  if (d > radius) return false;

  if (d < 0.0f) {
    // The centre ended the step behind the plane: a contact only when it
    // crossed the polygon itself during the step.
    const ZVec3 start = centre - sphere.getTravel();
    if (normal * (start - v0) < 0.0f) return false;
    const LineSegment3D path(start, centre);
    ZVec3 hit;
    float t;
    if (!polygon.isIntersectingWithLineSegment(hit, t, path)) return false;
    if (fill_info && !recordFace(polygon, centre, d, radius)) return false;
    return answer(polygon, sphere, fill_info);
  }

  // The centre is within the radius in front of the plane: over the face,
  // or outside some edges.
  ZVec3 directions[N];
  bool inside[N];
  bool overFace = true;
  for (unsigned int k = 0; k < N; ++k) {
    const ZVec3& vi = polygon.getVertex(k);
    const ZVec3& vj = polygon.getVertex((k + 1) % N);
    const ZVec3& vp = polygon.getVertex((k + N - 1) % N);
    ZVec3 e = vj - vi;
    e.normalize();
    directions[k] = e;
    const ZVec3 toPrevious = vp - vi;
    const ZVec3 inward = toPrevious - e * (toPrevious * e);
    inside[k] = !((centre - vi) * inward < 0.0f);
    overFace = overFace && inside[k];
  }
  if (overFace) {
    if (fill_info && !recordFace(polygon, centre, d, radius)) return false;
    return answer(polygon, sphere, fill_info);
  }

  int contacts = 0;
  for (unsigned int k = 0; k < N; ++k) {
    if (inside[k]) continue;
    if (polygon.checkEdgeCollision(sphere, polygon.getVertex(k), polygon.getVertex((k + 1) % N), directions[k],
                                   fill_info))
      ++contacts;
  }
  if (contacts == 0) return false;
  return answer(polygon, sphere, fill_info);
}

}  // namespace indexedcollision
