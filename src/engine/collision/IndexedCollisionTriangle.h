// IndexedCollisionTriangle and IndexedCollisionQuad: the level's collision
// polygons. Each holds vertex indices into a vertex array shared by all the
// polygons of one zone octree or entity collision container (which owns
// both the polygons and the array; the array must outlive them).
//
// Their sphere test is the one movement relies on: whether a sphere that
// moved by its travel this step touches the polygon (resting on or pressing
// into the face, having passed through it during the step, or touching an
// edge or corner), and with fill_info the contact: recorded on the polygon
// with the polygon-side normal (from the sphere towards the polygon), then
// copied into the sphere with the normal negated (the direction in which
// the sphere must be pushed out). Priorities: 0 face, 1 edge, 2 vertex; a
// polygon whose priority is below 10 already holds a contact of this move
// and is not tested again (the gate; the triangle keeps it also without
// fill_info, the quad only with it).
//
// The ray, segment and time-of-contact operations copy the vertices and
// the normal into a scratch CollisionTriangle or CollisionQuad and run its
// test. Nothing allocates. Main thread only, not reentrant.
#pragma once
#include <cstdint>

#include "CollisionPrimitive.h"
#include "ZArray.h"

using CollisionVertexArray = ZArray<ZVec3*>;

class IndexedCollisionTriangle : public PlanarCollisionPrimitive {
 public:
  // Three vertices, type 4, no vertex array.
  IndexedCollisionTriangle();
  // The vertex array is not freed.
  ~IndexedCollisionTriangle() override;

  // Purple rim while the draw flag is set; clears the flag.
  void render() override;
  bool isIntersectingWithRay(ZVec3& result, float& t, const CollisionRay& ray) const override;
  bool isIntersectingWithLineSegment(ZVec3& result, float& t, const LineSegment3D& lineseg) const override;
  using PlanarCollisionPrimitive::IsIntersecting;
  bool IsIntersecting(CollisionSphere& sphere, bool fill_info) override;

  void makeCollisionPlane(CollisionPlane& plane) const override;
#if defined(QUIMBLES_VARIANT_EARLY)
  // The oldest build's containment query: always false (nothing calls it).
  bool contains(const ZVec3&) const override { return false; }
#endif
  float getCollisionTime(const CollisionSphere& sphere, const ZVec3& travel) const override;
  // The shared vertex; the indices were checked when they were set.
  const ZVec3& getVertex(unsigned int index) const override { return *(*m_pVertexArray)[static_cast<int>(m_Verts[index])]; }
  void getRayPlaneIntersectionPoint(ZVec3& result, float& t, const CollisionRay& ray) const override;

  void setVertexArray(CollisionVertexArray* vertexArray) { m_pVertexArray = vertexArray; }
  CollisionVertexArray* getVertexArray() const { return m_pVertexArray; }
  // Stores the indices; with a vertex array set, also computes the normal.
  void setVertices(std::uint32_t v0, std::uint32_t v1, std::uint32_t v2);
  std::uint32_t getVertexIndex(unsigned int index) const { return m_Verts[index]; }
  // normalise((V1 - V0) x (V2 - V0)); zero stays zero.
  void calculateNormal();

  // The sphere against edge (a, b) (unit direction e from a to b) and its
  // two end points. True on contact; with fill_info only when the contact
  // was recorded (a better or equal, not deeper, contact on record wins).
  bool checkEdgeCollision(const CollisionSphere& sphere, const ZVec3& a, const ZVec3& b, const ZVec3& e,
                          bool fill_info);

 private:
  std::uint32_t m_Verts[3];
  CollisionVertexArray* m_pVertexArray;  // not owned
};
