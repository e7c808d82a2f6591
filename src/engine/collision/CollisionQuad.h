// CollisionQuad: a planar collision primitive with four vertices of its own
// (V0..V3, in order around the rim). Zone connections use it as their
// portal: they set the corners one at a time, compute the normal once three
// are set and ask whether an entity's volume touches it or has passed
// behind it (isBehind).
//
// Its sphere and ray tests treat it as the triangles (V0, V1, V2) and
// (V0, V2, V3). The sphere test records nothing.
//
// Nothing here allocates. Main thread only.
#pragma once
#include "CollisionPrimitive.h"

class LineSegment3D;

class CollisionQuad : public PlanarCollisionPrimitive {
 public:
  // Four vertices, type 5; vertices and normal (0, 0, 0) until set.
  CollisionQuad();
  ~CollisionQuad() override;

  // Green line list of the four edges, only while the draw flag is set;
  // clears the flag (also when the kit refuses the transform).
  void render() override;
  using PlanarCollisionPrimitive::IsIntersecting;
  // The triangle test on (V0, V1, V2), then on (V0, V2, V3).
  bool IsIntersecting(CollisionSphere& sphere, bool fill_info) override;

  void makeCollisionPlane(CollisionPlane& plane) const override;
#if defined(QUIMBLES_VARIANT_EARLY)
  // The oldest build's unfinished containment query: reports itself through
  // the assertion mechanism (expression "0", CollisionQuad.cpp line 181) on
  // every call and answers false; nothing calls it.
  bool contains(const ZVec3& point) const override;
#endif
  float getCollisionTime(const CollisionSphere& sphere, const ZVec3& travel) const override;
  // No range check: 0 to 3.
  const ZVec3& getVertex(unsigned int index) const override { return m_Verts[index]; }
  void getRayPlaneIntersectionPoint(ZVec3& result, float& t, const CollisionRay& ray) const override;

  void setVertex(unsigned int index, const ZVec3& point) { m_Verts[index] = point; }
  // normalise((V1 - V0) x (V2 - V0)); V3 is not used; zero stays zero.
  void calculateNormal();

  void getNearestPointOnEdge(ZVec3& result, const ZVec3& point, unsigned int i, unsigned int j) const;
  void getNearestPointOnExtendedEdge(ZVec3& result, const ZVec3& point, unsigned int i, unsigned int j) const;
  // The edge nearest to point; see CollisionTriangle::getNearestSide.
  void getNearestSide(LineSegment3D& side, const ZVec3& point) const;

  bool rayHits(const CollisionRay& ray, ZVec3& hit) const;

 private:
  ZVec3 m_Verts[4];
};
