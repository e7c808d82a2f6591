// CollisionRay and LineSegment3D: the query shapes of the first-hit
// questions (where a ray or a segment first meets the world).
//
// Each tests itself against one triangle, one quad or one axis-aligned box
// and answers true or false, with the hit point and a hit parameter t. The
// verdict is the only contract: on false the outputs may have been partly
// written. No normal is produced, and the CollisionPrimitive result fields
// (the ray's and the shape's) are never touched.
//
//   - Ray: half-infinite from its origin along its direction, whose length
//     need not be 1; t counts multiples of the direction.
//   - Segment: from its start to its end; t is the distance from the start
//     (the direction is the normalised end - start), 0 <= t <= length.
//
// Triangles: Moller-Trumbore, two-sided, bounds inclusive (edges, corners
// and t = 0 hit), |alpha| < 1e-5 (parallel or degenerate) misses; the hit
// point comes from the barycentric coordinates. Quads: the triangles
// (V0, V1, V2) then (V0, V2, V3) on a scratch triangle; a hit on the shared
// diagonal is the first one's. Boxes: Woo's candidate planes over the box's
// getMin/getMax; an origin (start) inside or on the box hits at t = 0, a
// hit may graze a face by up to 1e-5.
//
// Nothing here allocates. The quad tests share a scratch triangle (one for
// the ray, one for the segment): main thread only, not reentrant.
#pragma once
#include "CollisionPrimitive.h"

class CollisionTriangle;
class CollisionQuad;
class CollisionBoxAxisAligned;

class CollisionRay : public CollisionPrimitive {
 public:
  // Origin and direction (0, 0, 0).
  CollisionRay();
  ~CollisionRay() override;

  void setOrigin(const ZVec3& value) { m_Origin = value; }
  void setDirection(const ZVec3& value) { m_Direction = value; }
  // Copies the direction and normalises it (a zero vector stays zero).
  void setAndNormalizeDirection(const ZVec3& value);
  const ZVec3& getOrigin() const { return m_Origin; }
  const ZVec3& getDirection() const { return m_Direction; }

  bool isIntersectingTriangle(ZVec3& result, float& t, const CollisionTriangle& triangle) const;
  bool isIntersectingQuad(ZVec3& result, float& t, const CollisionQuad& quad) const;
  bool isIntersectingAABB(ZVec3& intersection, float& t, const CollisionBoxAxisAligned& aabb) const;

 private:
  ZVec3 m_Origin;
  ZVec3 m_Direction;
};

class LineSegment3D {
 public:
  // End points (0, 0, 0).
  LineSegment3D();
  LineSegment3D(const LineSegment3D& line);
  LineSegment3D(const ZVec3& start, const ZVec3& end);
  LineSegment3D& operator=(const LineSegment3D& line);
  ~LineSegment3D();

  void setStart(const ZVec3& point) { m_Start = point; }
  void setEnd(const ZVec3& point) { m_End = point; }
  const ZVec3& getStart() const { return m_Start; }
  const ZVec3& getEnd() const { return m_End; }
  float getLength() const;
  // The point of the segment nearest to point.
  void getNearestPoint(ZVec3& result, const ZVec3& point) const;

  bool isIntersectingTriangle(ZVec3& result, float& t, const CollisionTriangle& triangle) const;
  bool isIntersectingQuad(ZVec3& result, float& t, const CollisionQuad& quad) const;
  bool isIntersectingAABB(ZVec3& intersection, float& t, const CollisionBoxAxisAligned& aabb) const;

 private:
  ZVec3 m_Start;
  ZVec3 m_End;
};
