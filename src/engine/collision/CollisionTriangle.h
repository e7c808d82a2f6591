// CollisionTriangle: a planar collision primitive with three vertices of its
// own (V0, V1, V2). Besides standing on its own, it is the working shape
// through which the quad's sphere test, the level polygons' time of contact,
// ray and segment tests and the ray's and segment's quad tests reuse the
// triangle algorithms (they copy vertices and normal into a scratch one).
//
// The normal is set from outside (setNormal); the triangle computes none.
// The sphere test records nothing, whatever fill_info says.
//
// Nothing here allocates. Main thread only.
#pragma once
#include "CollisionPrimitive.h"

class LineSegment3D;

class CollisionTriangle : public PlanarCollisionPrimitive {
 public:
  // Three vertices, type 4; vertices and normal (0, 0, 0) until set.
  CollisionTriangle();
  ~CollisionTriangle() override;

  // Dark green line list of the three edges, only while the draw flag is
  // set; clears the flag (also when the kit refuses the transform).
  void render() override;
  using PlanarCollisionPrimitive::IsIntersecting;
  // True when the sphere (its radius unscaled) reaches a vertex (distance
  // below r) or the triangle (squared distance at most r * r).
  bool IsIntersecting(CollisionSphere& sphere, bool fill_info) override;

  void makeCollisionPlane(CollisionPlane& plane) const override;
#if defined(QUIMBLES_VARIANT_EARLY)
  // The oldest build's containment query: always true (nothing calls it).
  bool contains(const ZVec3&) const override { return true; }
#endif
  float getCollisionTime(const CollisionSphere& sphere, const ZVec3& travel) const override;
  // Does nothing: the result is left as it was.
  void getNearestPoint(ZVec3& result, const ZVec3& point) const override;
  // No range check: 0 to 2.
  const ZVec3& getVertex(unsigned int index) const override { return m_Verts[index]; }
  void getRayPlaneIntersectionPoint(ZVec3& result, float& t, const CollisionRay& ray) const override;

  void setVertex(unsigned int index, const ZVec3& point) { m_Verts[index] = point; }

  // The point of edge (Vi, Vj), or of its infinite line, nearest to point.
  void getNearestPointOnEdge(ZVec3& result, const ZVec3& point, unsigned int i, unsigned int j) const;
  void getNearestPointOnExtendedEdge(ZVec3& result, const ZVec3& point, unsigned int i, unsigned int j) const;
  // The edge nearest to point, as a segment (start, end); ties go to the
  // edge whose infinite line lies farther from the point.
  void getNearestSide(LineSegment3D& side, const ZVec3& point) const;
  // The squared distance from point to the triangle (Eberly's regions).
  float getSquaredDistanceTo(const ZVec3& point) const;

  // For the shared time-of-contact code: the ray test against this triangle.
  bool rayHits(const CollisionRay& ray, ZVec3& hit) const;

 private:
  ZVec3 m_Verts[3];
};
