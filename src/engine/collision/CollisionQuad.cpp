/*
 * Answers sphere, ray and nearest-edge questions about a four-cornered polygon, mostly by passing
 * them on: the sphere test goes to a scratch triangle, the ray test to CollisionRay, and the plane
 * and timing sums to collisionpolygon. Corners must be set before the normal is computed, because
 * the sphere test and the collision plane hand on the stored normal as it is. The scratch triangle
 * is shared by all quads, so one sphere test has to finish before another starts.
 */
#include "CollisionQuad.h"

#include "ZCore.h"

#include "CollisionDrawing.h"
#include "CollisionPolygonMath.h"
#include "CollisionRay.h"
#include "CollisionSphere.h"
#include "CollisionTriangle.h"

namespace {
// Two entries per edge, since a line list draws each pair as its own segment: 4 edges x 2 = 8.
RwIm3DVertex QuadLineList[8];
bool bInitStaticData = false;
// The quad's sphere test runs the triangle test on this one.
CollisionTriangle temptriangle;
}  // namespace

CollisionQuad::CollisionQuad() {
  m_NumVertices = 4;
  m_Type = 5;
  for (ZVec3& v : m_Verts) v.set(0.0f, 0.0f, 0.0f);
}

CollisionQuad::~CollisionQuad() {}

void CollisionQuad::render() {
  if (!m_bDrawMe) return;
  collisiondrawing::drawPolygonRim(*this, QuadLineList, bInitStaticData, 0, 255, 0);
  m_bDrawMe = false;
}

void CollisionQuad::calculateNormal() {
  // The winding decides the side: V0 (0,0,0), V1 (1,0,0), V2 (0,1,0) give (0,0,1), and swapping V1
  // and V2 gives (0,0,-1). setVertex does not refresh this, so moving one of these corners calls
  // for a new computation.
  m_Normal.cross(m_Verts[1] - m_Verts[0], m_Verts[2] - m_Verts[0]);
  m_Normal.normalize();
}

bool CollisionQuad::IsIntersecting(CollisionSphere& sphere, bool fill_info) {
  temptriangle.setNormal(m_Normal);
  temptriangle.setVertex(0, m_Verts[0]);
  temptriangle.setVertex(1, m_Verts[1]);
  temptriangle.setVertex(2, m_Verts[2]);
  if (temptriangle.IsIntersecting(sphere, fill_info)) return true;
  // Slot 0 still holds V0 and the normal is unchanged, so replacing two corners is enough to turn
  // the scratch into the second half.
  temptriangle.setVertex(1, m_Verts[2]);
  temptriangle.setVertex(2, m_Verts[3]);
  return temptriangle.IsIntersecting(sphere, fill_info);
}

void CollisionQuad::makeCollisionPlane(CollisionPlane& plane) const {
  plane.setNormal(m_Normal);
  plane.setOrigin(m_Verts[0]);
}

bool CollisionQuad::rayHits(const CollisionRay& ray, ZVec3& hit) const {
  float t;
  return ray.isIntersectingQuad(hit, t, *this);
}

float CollisionQuad::getCollisionTime(const CollisionSphere& sphere, const ZVec3& travel) const {
  return collisionpolygon::collisionTime(*this, sphere, travel);
}

void CollisionQuad::getRayPlaneIntersectionPoint(ZVec3& result, float& t, const CollisionRay& ray) const {
  collisionpolygon::rayPlanePoint(*this, result, t, ray);
}

void CollisionQuad::getNearestPointOnEdge(ZVec3& result, const ZVec3& point, unsigned int i, unsigned int j) const {
  result = collisionpolygon::nearestOnEdge(m_Verts[i], m_Verts[j], point, true);
}

void CollisionQuad::getNearestPointOnExtendedEdge(ZVec3& result, const ZVec3& point, unsigned int i,
                                                  unsigned int j) const {
  result = collisionpolygon::nearestOnEdge(m_Verts[i], m_Verts[j], point, false);
}

void CollisionQuad::getNearestSide(LineSegment3D& side, const ZVec3& point) const {
  ZVec3 nearest;
  float d[4];
  for (unsigned int k = 0; k < 4; ++k) {
    getNearestPointOnEdge(nearest, point, k, (k + 1) % 4);
    d[k] = (point - nearest).length();
  }
  // Distances to the infinite lines of edges k and k + 1.
  auto lines = [&](unsigned int k, float& dk, float& dnext) {
    getNearestPointOnExtendedEdge(nearest, point, k, (k + 1) % 4);
    dk = (point - nearest).length();
    getNearestPointOnExtendedEdge(nearest, point, (k + 1) % 4, (k + 2) % 4);
    dnext = (point - nearest).length();
  };

  unsigned int edge = 3;  // da
  // The comparisons are strict, so two edges sharing the smallest distance fail all three tests
  // and reach the tie loop.
  if (d[0] < d[1] && d[0] < d[2] && d[0] < d[3]) {
    edge = 0;
  } else if (d[1] < d[0] && d[1] < d[2] && d[1] < d[3]) {
    edge = 1;
  } else if (d[2] < d[0] && d[2] < d[1] && d[2] < d[3]) {
    edge = 2;
  } else {
    // A tie at a shared vertex: the edge whose line lies farther wins, the
    // second edge of the pair when those are equal too. Opposite edges that
    // tie fall through to da.
    for (unsigned int k = 0; k < 4; ++k) {
      if (d[k] == d[(k + 1) % 4]) {
        float dk, dnext;
        lines(k, dk, dnext);
        // On the unit square (0,0), (1,0), (1,1), (0,1), the point (3,-1) is nearest to V1 for
        // edges 0 and 1. Their lines y = 0 and x = 1 lie 1 and 2 away, so edge 1 is taken.
        edge = dk <= dnext ? (k + 1) % 4 : k;
        break;
      }
    }
  }
  side.setStart(m_Verts[edge]);
  side.setEnd(m_Verts[(edge + 1) % 4]);
}

#if defined(QUIMBLES_VARIANT_EARLY)
bool CollisionQuad::contains(const ZVec3&) const {
  // Reported as that build reports it, wherever this file's own lines are.
  if (ZCore::failAssert("0", "this function is currently not working and has not yet been debugged\n",
                        "CollisionQuad.cpp", 181))
    ZCore::trap();
  return false;
}
#endif
