// The collision plug-in's world query: triangles of a world against a box
// (see rwworld.h).
//
// The overlap test is the separating-axis test of a triangle and an
// axis-aligned box: the box's three axes, the triangle's normal and the nine
// cross products of the box axes with the triangle's edges. Touching (a
// separation of exactly 0) counts as overlapping.
#include <algorithm>
#include <cmath>

#include "rwworldinternal.h"

namespace {

struct V {
  float x, y, z;
};
inline V sub(V a, V b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V cross(V a, V b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float dot(V a, V b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// True when the axis separates the triangle (corners relative to the box
// centre) from the box of half extents h.
bool separates(V axis, const V t[3], V h) {
  const float p0 = dot(axis, t[0]), p1 = dot(axis, t[1]), p2 = dot(axis, t[2]);
  const float r = h.x * std::fabs(axis.x) + h.y * std::fabs(axis.y) + h.z * std::fabs(axis.z);
  const float lo = std::min(p0, std::min(p1, p2));
  const float hi = std::max(p0, std::max(p1, p2));
  return lo > r || hi < -r;
}

bool triangleTouchesBox(const RwV3d& a, const RwV3d& b, const RwV3d& c, const RwBBox& box) {
  const V centre = {(box.inf.x + box.sup.x) * 0.5f, (box.inf.y + box.sup.y) * 0.5f, (box.inf.z + box.sup.z) * 0.5f};
  const V h = {(box.sup.x - box.inf.x) * 0.5f, (box.sup.y - box.inf.y) * 0.5f, (box.sup.z - box.inf.z) * 0.5f};
  const V t[3] = {sub({a.x, a.y, a.z}, centre), sub({b.x, b.y, b.z}, centre), sub({c.x, c.y, c.z}, centre)};
  const V e[3] = {sub(t[1], t[0]), sub(t[2], t[1]), sub(t[0], t[2])};
  const V axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (const V& axis : axes)
    if (separates(axis, t, h)) return false;
  if (separates(cross(e[0], e[1]), t, h)) return false;
  for (const V& axis : axes)
    for (const V& edge : e)
      if (separates(cross(axis, edge), t, h)) return false;
  return true;
}

bool boxesTouch(const RwBBox& a, const RwBBox& b) {
  return a.inf.x <= b.sup.x && b.inf.x <= a.sup.x && a.inf.y <= b.sup.y && b.inf.y <= a.sup.y &&
         a.inf.z <= b.sup.z && b.inf.z <= a.sup.z;
}

}  // namespace

RpWorld* RpCollisionWorldForAllIntersections(RpWorld* world, RpIntersection* intersection,
                                             RpIntersectionCallBackWorldTriangle callback, void* data) {
  RWTRACE("RpCollisionWorldForAllIntersections", "%s, %d", rwi::tag(world), intersection ? intersection->type : -1);
  if (!world || !intersection || !callback) return nullptr;
  if (intersection->type != rpINTERSECTBOX) return world;
  const RwBBox box = intersection->t.box;
  for (int s = 0; s < world->numSectors; ++s) {
    RpWorldSector* sector = &world->sectors[s];
    if (!boxesTouch(sector->box, box)) continue;
    for (int i = 0; i < sector->numTriangles; ++i) {
      const RpTriangle& tri = sector->triangles[i];
      RwV3d* v0 = &sector->vertices[tri.vertIndex[0]];
      RwV3d* v1 = &sector->vertices[tri.vertIndex[1]];
      RwV3d* v2 = &sector->vertices[tri.vertIndex[2]];
      if (!triangleTouchesBox(*v0, *v1, *v2, box)) continue;
      RpCollisionTriangle ct;
      RwV3d e1, e2, n;
      RwV3dSub(&e1, v1, v0);
      RwV3dSub(&e2, v2, v0);
      RwV3dCrossProduct(&n, &e1, &e2);
      RwV3dNormalize(&ct.normal, &n);
      ct.point = *v0;
      ct.index = i;
      ct.vertices[0] = v0;
      ct.vertices[1] = v1;
      ct.vertices[2] = v2;
      if (!callback(intersection, sector, &ct, 0.0f, data)) return world;
    }
  }
  return world;
}
