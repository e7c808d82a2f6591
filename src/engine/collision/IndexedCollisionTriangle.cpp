/*
 * Tests one level polygon, kept as three indices into a shared vertex array, against spheres, rays
 * and segments. The sphere test hands over to the shared sweep, which calls back here: the segment
 * test when the centre ended behind the plane, checkEdgeCollision for edges the centre lies
 * outside. Ray, segment and time queries share one scratch triangle, overwritten by each call.
 */
#include "IndexedCollisionTriangle.h"

#include "CollisionDrawing.h"
#include "CollisionPolygonMath.h"
#include "CollisionTriangle.h"
#include "IndexedCollisionSweep.h"

namespace {
RwIm3DVertex TriLineList[6];
bool bInitStaticData = false;
// The triangle the delegated operations run on.
CollisionTriangle temptriangle;

void toScratch(const IndexedCollisionTriangle& from) {
  for (unsigned int i = 0; i < 3; ++i) temptriangle.setVertex(i, from.getVertex(i));
  temptriangle.setNormal(from.getNormal());
}
}  // namespace

IndexedCollisionTriangle::IndexedCollisionTriangle() : m_Verts{0, 0, 0}, m_pVertexArray(nullptr) {
  m_NumVertices = 3;
  m_Type = 4;
}

IndexedCollisionTriangle::~IndexedCollisionTriangle() {}

void IndexedCollisionTriangle::render() {
  if (!m_bDrawMe) return;
  collisiondrawing::drawPolygonRim(*this, TriLineList, bInitStaticData, 128, 0, 128);
  // PlanarCollisionSet::processPCS may set the flag again, so a rim lasts one draw per marking.
  m_bDrawMe = false;
}

bool IndexedCollisionTriangle::isIntersectingWithRay(ZVec3& result, float& t, const CollisionRay& ray) const {
  toScratch(*this);
  return ray.isIntersectingTriangle(result, t, temptriangle);
}

bool IndexedCollisionTriangle::isIntersectingWithLineSegment(ZVec3& result, float& t,
                                                             const LineSegment3D& lineseg) const {
  toScratch(*this);
  return lineseg.isIntersectingTriangle(result, t, temptriangle);
}

bool IndexedCollisionTriangle::IsIntersecting(CollisionSphere& sphere, bool fill_info) {
  // Gate always; face radius only without children or with scale y above 1.
  return indexedcollision::sweptSphere<IndexedCollisionTriangle, 3>(*this, sphere, fill_info, true, false);
}

bool IndexedCollisionTriangle::checkEdgeCollision(const CollisionSphere& sphere, const ZVec3& a, const ZVec3& b,
                                                  const ZVec3& e, bool fill_info) {
  // Edges always scale the radius, unlike the face test: a sphere with children, radius 2 and
  // scale y 0.5 meets the face with 2 but the edges with 1.
  return indexedcollision::edgeContact(*this, sphere, a, b, e, fill_info,
                                       indexedcollision::effectiveRadius(sphere, true));
}

void IndexedCollisionTriangle::makeCollisionPlane(CollisionPlane& plane) const {
  plane.setNormal(m_Normal);
  plane.setOrigin(getVertex(0));
}

float IndexedCollisionTriangle::getCollisionTime(const CollisionSphere& sphere, const ZVec3& travel) const {
  toScratch(*this);
  return temptriangle.getCollisionTime(sphere, travel);
}

void IndexedCollisionTriangle::getRayPlaneIntersectionPoint(ZVec3& result, float& t, const CollisionRay& ray) const {
  collisionpolygon::rayPlanePoint(*this, result, t, ray);
}

void IndexedCollisionTriangle::setVertices(std::uint32_t v0, std::uint32_t v1, std::uint32_t v2) {
  m_Verts[0] = v0;
  m_Verts[1] = v1;
  m_Verts[2] = v2;
  // Without an array the old normal stays; setVertexArray does not compute it, so calculateNormal
  // must then be called separately.
  if (m_pVertexArray) calculateNormal();
}

void IndexedCollisionTriangle::calculateNormal() {
  // Vertex order picks the front: (0,0,0), (0,0,1), (1,0,0) gives (0,1,0), and swapping the last
  // two flips it.
  m_Normal.cross(getVertex(1) - getVertex(0), getVertex(2) - getVertex(0));
  m_Normal.normalize();
}
