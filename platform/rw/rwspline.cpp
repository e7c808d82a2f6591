#include "rwspline.h"

#include <cmath>

#include "rwinternal.h"

struct RpSpline {
  rwi::Tag tag;
  RwInt32 type;
  RwInt32 count;
  RwV3d* points;  // kit memory, `count` entries
};

namespace {

// The control point used as neighbour `i` of the curve, for i from -1 to
// count: the end points are mirrored on an open spline; a closed spline
// takes its neighbours round the loop, where a last point equal to the
// first counts once.
RwV3d neighbour(const RpSpline& s, int i) {
  const int n = s.count;
  if (i >= 0 && i < n) return s.points[i];
  if (n == 1) return s.points[0];
  if (s.type == rpSPLINEOPEN) {
    // 2 P0 - P1 before the start, 2 P(n-1) - P(n-2) after the end.
    const RwV3d& a = i < 0 ? s.points[0] : s.points[n - 1];
    const RwV3d& b = i < 0 ? s.points[1] : s.points[n - 2];
    return RwV3d{a.x + (a.x - b.x), a.y + (a.y - b.y), a.z + (a.z - b.z)};
  }
  const RwV3d& first = s.points[0];
  const RwV3d& last = s.points[n - 1];
  const bool joined = first.x == last.x && first.y == last.y && first.z == last.z;
  const int loop = joined ? n - 1 : n;  // distinct points of the loop
  if (loop < 2) return first;
  if (i < 0) return s.points[loop - 1];  // the point before the first
  return s.points[joined ? 1 : 0];       // the point after the last
}

}  // namespace

RpSpline* RpSplineCreate(RwInt32 numCtrlPoints, RwInt32 type, const RwV3d* ctrlPoints) {
  RpSpline* spline = nullptr;
  const bool valid = numCtrlPoints >= 1 && (type == rpSPLINEOPEN || type == rpSPLINECLOSED) && ctrlPoints;
  if (valid && !rwi::fault("RpSplineCreate")) {
    RwV3d* points = static_cast<RwV3d*>(rwi::alloc(sizeof(RwV3d) * static_cast<size_t>(numCtrlPoints)));
    if (points) {
      spline = rwi::make<RpSpline>();
      if (spline) {
        spline->tag = rwi::newTag(rwi::Kind::Spline);
        spline->type = type;
        spline->count = numCtrlPoints;
        spline->points = points;
        for (RwInt32 i = 0; i < numCtrlPoints; ++i) points[i] = ctrlPoints[i];
      } else {
        rwi::release(points);
      }
    }
  }
  RWTRACE("RpSplineCreate", "%d, %d -> %s", static_cast<int>(numCtrlPoints), static_cast<int>(type),
          rwi::tag(spline));
  return spline;
}

RwBool RpSplineDestroy(RpSpline* spline) {
  RWTRACE("RpSplineDestroy", "%s", rwi::tag(spline));
  if (!spline) return FALSE;
  rwi::release(spline->points);
  rwi::unmake(spline);
  return TRUE;
}

RwInt32 RpSplineGetNumControlPoints(const RpSpline* spline) { return spline ? spline->count : 0; }

RpSpline* RpSplineFindPosition(RpSpline* spline, RwInt32 path, RwReal where, RwV3d* pos, RwV3d* tangent) {
  if (!spline || path != rpSPLINEPATHSMOOTH) return nullptr;
  const int segments = spline->count - 1;
  if (segments < 1) {
    if (pos) *pos = spline->points[0];
    if (tangent) *tangent = RwV3d{0.0f, 0.0f, 0.0f};
    return spline;
  }
  // t in 0..1 (NaN reads as 0) picks the segment and the place s in it.
  RwReal t = where >= 0.0f ? where : 0.0f;
  if (t > 1.0f) t = 1.0f;
  const RwReal u = t * static_cast<RwReal>(segments);
  int k = static_cast<int>(std::floor(u));
  if (k > segments - 1) k = segments - 1;
  const RwReal s = u - static_cast<RwReal>(k);
  const RwV3d p0 = neighbour(*spline, k - 1);
  const RwV3d p1 = neighbour(*spline, k);
  const RwV3d p2 = neighbour(*spline, k + 1);
  const RwV3d p3 = neighbour(*spline, k + 2);
  // Catmull-Rom: p(s) = ((a s + b) s + c) s + d with
  //   a = (-p0 + 3 p1 - 3 p2 + p3) / 2, b = (2 p0 - 5 p1 + 4 p2 - p3) / 2,
  //   c = (p2 - p0) / 2, d = p1; dp/dt = ((3 a s + 2 b) s + c) * segments.
  auto axis = [&](RwReal q0, RwReal q1, RwReal q2, RwReal q3, RwReal* value, RwReal* slope) {
    const RwReal a = (-q0 + 3.0f * q1 - 3.0f * q2 + q3) * 0.5f;
    const RwReal b = (2.0f * q0 - 5.0f * q1 + 4.0f * q2 - q3) * 0.5f;
    const RwReal c = (q2 - q0) * 0.5f;
    *value = ((a * s + b) * s + c) * s + q1;
    *slope = ((3.0f * a * s + 2.0f * b) * s + c) * static_cast<RwReal>(segments);
  };
  RwV3d p, d;
  axis(p0.x, p1.x, p2.x, p3.x, &p.x, &d.x);
  axis(p0.y, p1.y, p2.y, p3.y, &p.y, &d.y);
  axis(p0.z, p1.z, p2.z, p3.z, &p.z, &d.z);
  if (pos) *pos = p;
  if (tangent) *tangent = d;
  return spline;
}
