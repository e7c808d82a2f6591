/*
 * Measures a triangle against spheres, rays and points. The sphere test rests on
 * getSquaredDistanceTo, which works from the vertices alone; ray, plane and timing questions are
 * passed to CollisionRay and collisionpolygon. The collision plane uses the stored normal instead,
 * so code that moves vertices must keep that normal in step. CollisionQuad runs its sphere test
 * through this one, a half at a time.
 */
#include "CollisionTriangle.h"

#include "CollisionDrawing.h"
#include "CollisionPolygonMath.h"
#include "CollisionRay.h"
#include "CollisionSphere.h"

namespace {
// Two entries for each of the three edges, as a line list needs.
RwIm3DVertex TriLineList[6];
bool bInitStaticData = false;
}  // namespace

CollisionTriangle::CollisionTriangle() {
  m_NumVertices = 3;
  m_Type = 4;
  for (ZVec3& v : m_Verts) v.set(0.0f, 0.0f, 0.0f);
}

CollisionTriangle::~CollisionTriangle() {}

void CollisionTriangle::render() {
  if (!m_bDrawMe) return;
  collisiondrawing::drawPolygonRim(*this, TriLineList, bInitStaticData, 0, 128, 0);
  m_bDrawMe = false;
}

bool CollisionTriangle::IsIntersecting(CollisionSphere& sphere, bool) {
  const ZVec3 centre = sphere.getGlobalPosition();
  const float radius = sphere.getRadius();
  for (const ZVec3& v : m_Verts) {
    // A quick way out before the full distance is computed. It is strict, but a sphere that just
    // touches a corner is still accepted by the inclusive test below.
    if ((centre - v).length() < radius) return true;
  }
  return getSquaredDistanceTo(centre) <= radius * radius;
}

void CollisionTriangle::makeCollisionPlane(CollisionPlane& plane) const {
  plane.setNormal(m_Normal);
  plane.setOrigin(m_Verts[0]);
}

bool CollisionTriangle::rayHits(const CollisionRay& ray, ZVec3& hit) const {
  float t;
  return ray.isIntersectingTriangle(hit, t, *this);
}

float CollisionTriangle::getCollisionTime(const CollisionSphere& sphere, const ZVec3& travel) const {
  return collisionpolygon::collisionTime(*this, sphere, travel);
}

void CollisionTriangle::getNearestPoint(ZVec3&, const ZVec3&) const {}

void CollisionTriangle::getRayPlaneIntersectionPoint(ZVec3& result, float& t, const CollisionRay& ray) const {
  collisionpolygon::rayPlanePoint(*this, result, t, ray);
}

void CollisionTriangle::getNearestPointOnEdge(ZVec3& result, const ZVec3& point, unsigned int i,
                                              unsigned int j) const {
  result = collisionpolygon::nearestOnEdge(m_Verts[i], m_Verts[j], point, true);
}

void CollisionTriangle::getNearestPointOnExtendedEdge(ZVec3& result, const ZVec3& point, unsigned int i,
                                                      unsigned int j) const {
  result = collisionpolygon::nearestOnEdge(m_Verts[i], m_Verts[j], point, false);
}

void CollisionTriangle::getNearestSide(LineSegment3D& side, const ZVec3& point) const {
  // Distances to the clamped edges ab, bc, ca.
  ZVec3 nearest;
  getNearestPointOnEdge(nearest, point, 0, 1);
  float d1 = (point - nearest).length();
  getNearestPointOnEdge(nearest, point, 1, 2);
  float d2 = (point - nearest).length();
  getNearestPointOnEdge(nearest, point, 2, 0);
  float d3 = (point - nearest).length();

  int first = 2, second = 0;  // ca
  // Strict comparisons send a tie for the smallest distance to the branches below, where the
  // clamped distances no longer tell the edges apart and the infinite lines are measured instead.
  if (d1 < d2 && d1 < d3) {
    first = 0, second = 1;
  } else if (d2 < d1 && d2 < d3) {
    first = 1, second = 2;
  } else if (d1 == d2) {
    // Nearest to the shared vertex: the edge whose line lies farther wins.
    getNearestPointOnExtendedEdge(nearest, point, 0, 1);
    d1 = (point - nearest).length();
    getNearestPointOnExtendedEdge(nearest, point, 1, 2);
    d2 = (point - nearest).length();
    // For a (0,0), b (4,0), c (0,4) and the point (6,-1), both edges are nearest at b. The line ab
    // is 1 away and the line bc about 0.71, so ab is chosen.
    if (d1 <= d2) first = 1, second = 2;
    else first = 0, second = 1;
  } else if (d2 == d3) {
    getNearestPointOnExtendedEdge(nearest, point, 1, 2);
    d2 = (point - nearest).length();
    getNearestPointOnExtendedEdge(nearest, point, 2, 0);
    d3 = (point - nearest).length();
    if (d2 <= d3) first = 2, second = 0;
    else first = 1, second = 2;
  } else if (d3 == d1) {
    getNearestPointOnExtendedEdge(nearest, point, 2, 0);
    d3 = (point - nearest).length();
    getNearestPointOnExtendedEdge(nearest, point, 0, 1);
    d1 = (point - nearest).length();
    // On equal line distances the edge that follows in rim order is taken, here ab after ca.
    if (d3 <= d1) first = 0, second = 1;
    else first = 2, second = 0;
  }
  side.setStart(m_Verts[first]);
  side.setEnd(m_Verts[second]);
}

float CollisionTriangle::getSquaredDistanceTo(const ZVec3& point) const {
  // Eberly's method: minimise |V0 + s e0 + t e1 - point|^2 over the
  // triangle, telling the seven regions of the (s, t) plane apart.
  const ZVec3 kDiff = m_Verts[0] - point;
  // Example: vertices (0,0,0), (4,0,0), (0,4,0) and point (1,1,3) give a00 = a11 = 16, a01 = 0, b0
  // = b1 = -4, c = 11 and det = 256. Then s = t = 64, which become 0.25 each after division, and
  // the result is 9, the square of the height 3.
  const ZVec3 edge0 = m_Verts[1] - m_Verts[0];
  const ZVec3 edge1 = m_Verts[2] - m_Verts[0];
  const float a00 = edge0 * edge0;
  const float a01 = edge0 * edge1;
  const float a11 = edge1 * edge1;
  const float b0 = kDiff * edge0;
  const float b1 = kDiff * edge1;
  const float c = kDiff * kDiff;
  // The exact value cannot be negative, but rounding can push it just below zero for a very thin
  // triangle.
  const float det = ZAbs(a00 * a11 - a01 * a01);
  // Both parameters are still multiplied by det here. Their signs and their sum compared with det
  // are enough to choose the region, so the division waits until the interior case.
  float s = a01 * b1 - a11 * b0;
  float t = a01 * b0 - a00 * b1;
  float sqrDistance;

  // The squared distance at an interior or edge parameter (s, t).
  auto at = [&](float ss, float tt) {
    return ss * (a00 * ss + a01 * tt + 2.0f * b0) + tt * (a01 * ss + a11 * tt + 2.0f * b1) + c;
  };
  // The minimum on edge t = 0 (s in 0..1), on edge s = 0 (t in 0..1).
  auto onEdgeT0 = [&]() {
    // b0 >= 0 means that moving from V0 towards V1 brings no gain, and -b0 >= a00 that the minimum
    // lies at or past V1. An edge of zero length has b0 = 0 and returns here, before the division
    // by a00.
    if (b0 >= 0.0f) return c;
    if (-b0 >= a00) return a00 + 2.0f * b0 + c;
    return b0 * (-b0 / a00) + c;
  };
  auto onEdgeS0 = [&]() {
    if (b1 >= 0.0f) return c;
    if (-b1 >= a11) return a11 + 2.0f * b1 + c;
    return b1 * (-b1 / a11) + c;
  };

  if (s + t <= det) {
    if (s < 0.0f) {
      if (t < 0.0f) {  // region 4
        // Beyond the corner V0 either edge may hold the nearest point; a negative b0 shows that
        // moving along edge0 gets closer.
        sqrDistance = b0 < 0.0f ? onEdgeT0() : onEdgeS0();
      } else {  // region 3
        sqrDistance = onEdgeS0();
      }
    } else if (t < 0.0f) {  // region 5
      sqrDistance = onEdgeT0();
    } else if (det > 0.0f) {  // region 0: the interior
      const float invDet = 1.0f / det;
      s *= invDet;
      t *= invDet;
      sqrDistance = at(s, t);
    } else {  // a degenerate triangle: its first vertex
      sqrDistance = c;
    }
  } else if (s < 0.0f) {  // region 2
    const float tmp0 = a01 + b0;
    const float tmp1 = a11 + b1;
    // Decides between the edge V1-V2 and the edge s = 0, which meet at V2. A larger tmp1 means
    // that moving from V2 towards V1 shortens the distance.
    if (tmp1 > tmp0) {
      const float numer = tmp1 - tmp0;
      const float denom = a00 - 2.0f * a01 + a11;
      // denom is the squared length of V1-V2 and s runs from V2 towards V1, so reaching denom
      // clamps to V1. As numer is positive here, a zero denom also ends in this branch and is
      // never divided by.
      if (numer >= denom) {
        sqrDistance = a00 + 2.0f * b0 + c;
      } else {
        s = numer / denom;
        sqrDistance = at(s, 1.0f - s);
      }
    } else if (tmp1 <= 0.0f) {
      sqrDistance = a11 + 2.0f * b1 + c;
    } else if (b1 >= 0.0f) {
      sqrDistance = c;
    } else {
      sqrDistance = b1 * (-b1 / a11) + c;
    }
  } else if (t < 0.0f) {  // region 6
    // Region 2 with the two edges exchanged: the corner is V1, and t now runs from V1 towards V2.
    const float tmp0 = a01 + b1;
    const float tmp1 = a00 + b0;
    if (tmp1 > tmp0) {
      const float numer = tmp1 - tmp0;
      const float denom = a00 - 2.0f * a01 + a11;
      if (numer >= denom) {
        sqrDistance = a11 + 2.0f * b1 + c;
      } else {
        t = numer / denom;
        sqrDistance = at(1.0f - t, t);
      }
    } else if (tmp1 <= 0.0f) {
      sqrDistance = a00 + 2.0f * b0 + c;
    } else if (b0 >= 0.0f) {
      sqrDistance = c;
    } else {
      sqrDistance = b0 * (-b0 / a00) + c;
    }
  } else {  // region 1
    // Past the edge V1-V2. In the triangle above, the point (4,4,0) gives numer = 16 and denom =
    // 32, so s = 0.5; the nearest point is (2,2,0) and the result 8. A numer of 0 or less clamps
    // to V2.
    const float numer = a11 + b1 - a01 - b0;
    if (numer <= 0.0f) {
      sqrDistance = a11 + 2.0f * b1 + c;
    } else {
      const float denom = a00 - 2.0f * a01 + a11;
      if (numer >= denom) {
        sqrDistance = a00 + 2.0f * b0 + c;
      } else {
        s = numer / denom;
        sqrDistance = at(s, 1.0f - s);
      }
    }
  }
  // Rounding can leave a tiny negative value for a point on the triangle.
  return ZAbs(sqrDistance);
}
