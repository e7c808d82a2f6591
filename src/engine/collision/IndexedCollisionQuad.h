// IndexedCollisionQuad: the level's collision quad (see
// IndexedCollisionTriangle.h for the shared vertex array, the contact
// convention and the priority gate). Its ray, segment and time-of-contact
// tests run on a scratch CollisionQuad (the triangles (V0, V1, V2) and
// (V0, V2, V3)); the swept-sphere test works on its four edges.
#pragma once
#include "IndexedCollisionTriangle.h"

class IndexedCollisionQuad : public PlanarCollisionPrimitive {
 public:
  // Four vertices, type 5, no vertex array.
  IndexedCollisionQuad();
  ~IndexedCollisionQuad() override;

  // Magenta rim while the draw flag is set, plus two yellow normal lines
  // (from V0 and V1, 100 long) drawn through the RenderWare layer whether
  // or not the kit took the rim; clears the flag.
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
  const ZVec3& getVertex(unsigned int index) const override { return *(*m_pVertexArray)[static_cast<int>(m_Verts[index])]; }
  void getRayPlaneIntersectionPoint(ZVec3& result, float& t, const CollisionRay& ray) const override;

  void setVertexArray(CollisionVertexArray* vertexArray) { m_pVertexArray = vertexArray; }
  CollisionVertexArray* getVertexArray() const { return m_pVertexArray; }
  void setVertices(std::uint32_t v0, std::uint32_t v1, std::uint32_t v2, std::uint32_t v3);
  std::uint32_t getVertexIndex(unsigned int index) const { return m_Verts[index]; }
  void calculateNormal();

  bool checkEdgeCollision(const CollisionSphere& sphere, const ZVec3& a, const ZVec3& b, const ZVec3& e,
                          bool fill_info);

 private:
  std::uint32_t m_Verts[4];
  CollisionVertexArray* m_pVertexArray;  // not owned
};
