/*
 * Implements a quad that stores four indices into a vertex array it does not own and reads its
 * corners through it. Ray, segment and time-of-contact queries copy corners and normal into one
 * scratch quad and run there, while the sphere tests go to the shared indexed sweep code. The
 * vertex array must be set before any corner is read.
 */
#include "IndexedCollisionQuad.h"

#include "CollisionDrawing.h"
#include "CollisionPolygonMath.h"
#include "CollisionQuad.h"
#include "IndexedCollisionSweep.h"
#include "RWWrapper.h"
#include "ZColor.h"

namespace {
// Two line ends for each of the four edges; the buffer is shared by all quads.
RwIm3DVertex QuadLineList[8];
bool bInitStaticData = false;
// The quad the delegated operations run on.
CollisionQuad tempquad;

// Every delegated query must call this first, because the scratch still holds whichever quad was
// tested last. Sharing it also rules out concurrent queries.
void toScratch(const IndexedCollisionQuad& from) {
  for (unsigned int i = 0; i < 4; ++i) tempquad.setVertex(i, from.getVertex(i));
  tempquad.setNormal(from.getNormal());
}
}  // namespace

IndexedCollisionQuad::IndexedCollisionQuad() : m_Verts{0, 0, 0, 0}, m_pVertexArray(nullptr) {
  m_NumVertices = 4;
  m_Type = 5;
}

IndexedCollisionQuad::~IndexedCollisionQuad() {}

void IndexedCollisionQuad::render() {
  if (!m_bDrawMe) return;
  collisiondrawing::drawPolygonRim(*this, QuadLineList, bInitStaticData, 255, 0, 255);
  ZColor yellow(255, 255, 0, 255);
  RWWrapper* layer = RWWrapper::instance();
  layer->drawLine(getVertex(0), getVertex(0) + m_Normal * 100.0f, yellow);
  layer->drawLine(getVertex(1), getVertex(1) + m_Normal * 100.0f, yellow);
  m_bDrawMe = false;
}

bool IndexedCollisionQuad::isIntersectingWithRay(ZVec3& result, float& t, const CollisionRay& ray) const {
  toScratch(*this);
  return ray.isIntersectingQuad(result, t, tempquad);
}

bool IndexedCollisionQuad::isIntersectingWithLineSegment(ZVec3& result, float& t, const LineSegment3D& lineseg) const {
  toScratch(*this);
  return lineseg.isIntersectingQuad(result, t, tempquad);
}

bool IndexedCollisionQuad::IsIntersecting(CollisionSphere& sphere, bool fill_info) {
  // Gate only when recording; face radius scaled always.
  return indexedcollision::sweptSphere<IndexedCollisionQuad, 4>(*this, sphere, fill_info, false, true);
}

bool IndexedCollisionQuad::checkEdgeCollision(const CollisionSphere& sphere, const ZVec3& a, const ZVec3& b,
                                              const ZVec3& e, bool fill_info) {
  return indexedcollision::edgeContact(*this, sphere, a, b, e, fill_info,
                                       indexedcollision::effectiveRadius(sphere, false));
}

void IndexedCollisionQuad::makeCollisionPlane(CollisionPlane& plane) const {
  plane.setNormal(m_Normal);
  plane.setOrigin(getVertex(0));
}

float IndexedCollisionQuad::getCollisionTime(const CollisionSphere& sphere, const ZVec3& travel) const {
  toScratch(*this);
  return tempquad.getCollisionTime(sphere, travel);
}

void IndexedCollisionQuad::getRayPlaneIntersectionPoint(ZVec3& result, float& t, const CollisionRay& ray) const {
  collisionpolygon::rayPlanePoint(*this, result, t, ray);
}

void IndexedCollisionQuad::setVertices(std::uint32_t v0, std::uint32_t v1, std::uint32_t v2, std::uint32_t v3) {
  m_Verts[0] = v0;
  m_Verts[1] = v1;
  m_Verts[2] = v2;
  m_Verts[3] = v3;
  // Without an array the corners cannot be read, so the normal stays as it was; call
  // calculateNormal once the array is set.
  if (m_pVertexArray) calculateNormal();
}

// Only V0, V1 and V2 count, so V3 is taken to lie in their plane. Reversing the vertex order flips
// the normal.
void IndexedCollisionQuad::calculateNormal() {
  m_Normal.cross(getVertex(1) - getVertex(0), getVertex(2) - getVertex(0));
  m_Normal.normalize();
}
