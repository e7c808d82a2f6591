/*
 * Finds where a ray or a segment meets a triangle, a quad or an axis-aligned box. Both shapes feed
 * the same helpers: rayTriangle does the triangle sums, quadAsTriangles runs a given test on each
 * half of a quad, and rayBox handles boxes. They differ in what they pass in and how they judge
 * the answer: the ray uses its stored direction and has no far end, while the segment normalises
 * end minus start and then turns down hits beyond its length.
 */
#include "CollisionRay.h"

#include "CollisionBoxAxisAligned.h"
#include "CollisionQuad.h"
#include "CollisionTriangle.h"

namespace {

// The scratch triangles of the quad tests, one for the ray and one for the
// segment, overwritten before every use.
CollisionTriangle s_rayQuadTriangle;
CollisionTriangle s_segmentQuadTriangle;

// Moller-Trumbore, two-sided. Writes t before its sign test; the point only
// on a hit.
bool rayTriangle(const ZVec3& origin, const ZVec3& direction, const PlanarCollisionPrimitive& triangle, ZVec3& result,
                 float& t) {
  // Between two ZVec3, * is the dot product and ^ the cross product. For the triangle (0,0,0),
  // (1,0,0), (0,1,0), an origin of (0.25,0.25,1) and direction (0,0,-1), alpha is 1, u and v are
  // 0.25, t is 1 and the point is (0.25,0.25,0).
  const ZVec3& v0 = triangle.getVertex(0);
  const ZVec3 e1 = triangle.getVertex(1) - v0;
  const ZVec3 e2 = triangle.getVertex(2) - v0;
  const ZVec3 p = direction ^ e2;
  const float alpha = e1 * p;
  // Keeps the division below away from zero. Only the size of alpha is tested, not its sign, which
  // is why both faces can be hit; f carries the sign on into u, v and t.
  if (alpha > -1e-5f && alpha < 1e-5f) return false;
  const float f = 1.0f / alpha;
  const ZVec3 s = origin - v0;
  const float u = f * (s * p);
  if (u < 0.0f || u > 1.0f) return false;
  const ZVec3 q = s ^ e1;
  const float v = f * (direction * q);
  // With u and v both at least 0, the sum test also keeps v from exceeding 1.
  if (v < 0.0f || u + v > 1.0f) return false;
  t = f * (e2 * q);
  if (t < 0.0f) return false;
  result = (v0 + e1 * u) + e2 * v;
  return true;
}

// The quad as its triangles (V0, V1, V2) and (V0, V2, V3) on `scratch`,
// through `test`.
template <class Test>
bool quadAsTriangles(const CollisionQuad& quad, CollisionTriangle& scratch, Test test) {
  scratch.setNormal(quad.getNormal());
  scratch.setVertex(0, quad.getVertex(0));
  scratch.setVertex(1, quad.getVertex(1));
  scratch.setVertex(2, quad.getVertex(2));
  // The first half that hits ends the search, so result and t stay as that call wrote them.
  if (test(scratch)) return true;
  scratch.setVertex(1, quad.getVertex(2));
  scratch.setVertex(2, quad.getVertex(3));
  return test(scratch);
}

// Inside and Face are kept apart because a segment must still compare a Face hit with its length,
// while Inside is settled at once.
enum class BoxHit { Miss, Inside, Face };

// Woo's candidate planes. Inside: the origin is in the box or on its
// surface (intersection = origin, t = 0). Face: the hit on the chosen
// face, t = its parameter (not yet checked against a segment's length).
BoxHit rayBox(const ZVec3& origin, const ZVec3& direction, const ZVec3& minB, const ZVec3& maxB, ZVec3& intersection,
              float& t) {
  // -1 marks an axis without a candidate plane: the origin is between the two faces there, or the
  // direction does not move along that axis.
  float maxT[3] = {-1.0f, -1.0f, -1.0f};
  bool inside = true;
  for (int i = 0; i < 3; ++i) {
    if (origin[i] < minB[i]) {
      intersection[i] = minB[i];
      inside = false;
      if (direction[i] != 0.0f) maxT[i] = (minB[i] - origin[i]) / direction[i];
    } else if (origin[i] > maxB[i]) {
      intersection[i] = maxB[i];
      inside = false;
      if (direction[i] != 0.0f) maxT[i] = (maxB[i] - origin[i]) / direction[i];
    }
  }
  if (inside) {
    intersection = origin;
    t = 0.0f;
    return BoxHit::Inside;
  }
  // The ray is within the box's bounds on each axis only after crossing the last of the near
  // planes, hence the largest parameter. For the box (0,0,0) to (1,1,1), origin (-2,0.5,0.5) and
  // direction (1,0,0.25), maxT is (2,-1,-1) and the hit is (0,0.5,1). With direction (1,0,0.5), z
  // would be 1.5, a miss.
  int plane = 0;
  if (maxT[1] > maxT[plane]) plane = 1;
  if (maxT[2] > maxT[plane]) plane = 2;
  if (maxT[plane] < 0.0f) return BoxHit::Miss;
  for (int i = 0; i < 3; ++i) {
    // The chosen axis keeps the exact face coordinate stored by the first loop, free of rounding.
    if (i == plane) continue;
    intersection[i] = origin[i] + maxT[plane] * direction[i];
    t = maxT[plane];
    if (intersection[i] < minB[i] - 1e-5f || intersection[i] > maxB[i] + 1e-5f) return BoxHit::Miss;
  }
  return BoxHit::Face;
}

}  // namespace

// ---- CollisionRay ------------------------------------------------------------------------------

CollisionRay::CollisionRay() : m_Origin(0.0f, 0.0f, 0.0f), m_Direction(0.0f, 0.0f, 0.0f) {}

CollisionRay::~CollisionRay() {}

// A zero vector leaves no direction to follow: triangles then miss because alpha is 0, and a box
// is hit only if the origin is inside or on it.
void CollisionRay::setAndNormalizeDirection(const ZVec3& value) {
  m_Direction = value;
  m_Direction.normalize();
}

bool CollisionRay::isIntersectingTriangle(ZVec3& result, float& t, const CollisionTriangle& triangle) const {
  return rayTriangle(m_Origin, m_Direction, triangle, result, t);
}

bool CollisionRay::isIntersectingQuad(ZVec3& result, float& t, const CollisionQuad& quad) const {
  return quadAsTriangles(quad, s_rayQuadTriangle,
                         [&](const CollisionTriangle& triangle) { return isIntersectingTriangle(result, t, triangle); });
}

bool CollisionRay::isIntersectingAABB(ZVec3& intersection, float& t, const CollisionBoxAxisAligned& aabb) const {
  return rayBox(m_Origin, m_Direction, aabb.getMin(), aabb.getMax(), intersection, t) != BoxHit::Miss;
}

// ---- LineSegment3D -----------------------------------------------------------------------------

LineSegment3D::LineSegment3D() : m_Start(0.0f, 0.0f, 0.0f), m_End(0.0f, 0.0f, 0.0f) {}
LineSegment3D::LineSegment3D(const LineSegment3D& line) : m_Start(line.m_Start), m_End(line.m_End) {}
LineSegment3D::LineSegment3D(const ZVec3& start, const ZVec3& end) : m_Start(start), m_End(end) {}
LineSegment3D::~LineSegment3D() {}

LineSegment3D& LineSegment3D::operator=(const LineSegment3D& line) {
  m_Start = line.m_Start;
  m_End = line.m_End;
  return *this;
}

float LineSegment3D::getLength() const { return (m_End - m_Start).length(); }

void LineSegment3D::getNearestPoint(ZVec3& result, const ZVec3& point) const {
  ZVec3 v = m_End - m_Start;
  // Unit length makes t a distance, comparable with getLength(). From (0,0,0) to (10,0,0), the
  // point (4,3,0) gives t = 4 and (4,0,0), while (12,3,0) gives 12 and is clamped to the end. If
  // both ends coincide, t is 0 and the start is returned.
  v.normalize();
  const float t = (point - m_Start) * v;
  if (t < 0.0f) {
    result = m_Start;
  } else if (t > getLength()) {
    result = m_End;
  } else {
    result = m_Start + v * t;
  }
}

bool LineSegment3D::isIntersectingTriangle(ZVec3& result, float& t, const CollisionTriangle& triangle) const {
  ZVec3 direction = m_End - m_Start;
  direction.normalize();
  if (!rayTriangle(m_Start, direction, triangle, result, t)) return false;
  // On a hit past the end, result and t have already been written, so callers must go by the
  // return value.
  return t <= getLength();
}

bool LineSegment3D::isIntersectingQuad(ZVec3& result, float& t, const CollisionQuad& quad) const {
  return quadAsTriangles(quad, s_segmentQuadTriangle,
                         [&](const CollisionTriangle& triangle) { return isIntersectingTriangle(result, t, triangle); });
}

bool LineSegment3D::isIntersectingAABB(ZVec3& intersection, float& t, const CollisionBoxAxisAligned& aabb) const {
  ZVec3 direction = m_End - m_Start;
  direction.normalize();
  switch (rayBox(m_Start, direction, aabb.getMin(), aabb.getMax(), intersection, t)) {
    case BoxHit::Inside:
      return true;
    case BoxHit::Face:
      return t >= 0.0f && t <= getLength();
    case BoxHit::Miss:
    default:
      return false;
  }
}
