#include "RWPathSplineEntity.h"

#include "QuimblesDebugSwitches.h"
#include "SRBMemory.h"
#include "ZCore.h"
#include "rwimmediate.h"
#include "rwspline.h"

RWPathSplineEntity::RWPathSplineEntity() : m_RWSpline(nullptr), m_CurPos(0.0f, 0.0f, 0.0f) {}

RWPathSplineEntity::~RWPathSplineEntity() { destroySpline(); }

void RWPathSplineEntity::destroySpline() {
  if (m_RWSpline) RpSplineDestroy(m_RWSpline);
  m_RWSpline = nullptr;
}

bool RWPathSplineEntity::initialize() {
  if (!PathEntity::initialize()) return false;
  buildSpline();
  return true;
}

void RWPathSplineEntity::buildSpline() {
  destroySpline();
  const int count = getPointCount();
  if (count >= 4) {
    RwV3d* points = SRB_NEW RwV3d[count];
    for (int i = 0; i < count; ++i) points[i] = RwV3d{m_Points[i]->x, m_Points[i]->y, m_Points[i]->z};
    m_RWSpline = RpSplineCreate(count, m_PathType == ePathOpen ? rpSPLINEOPEN : rpSPLINECLOSED, points);
    delete[] points;
  }
}

void RWPathSplineEntity::clearPath() {
  PathEntity::clearPath();
  destroySpline();
}

float RWPathSplineEntity::curveParameter(float t) {
  const int count = getPointCount();
  if (count < 2 || m_Ts.size() < count) return t;  // points added since the T values: no table to map by
  int lo = 0;
  int hi = 0;
  findSegment(t, lo, hi);
  const float span = m_Ts[hi] - m_Ts[lo];
  const float along = span == 0.0f ? 0.0f : (t - m_Ts[lo]) / span;
  return (static_cast<float>(lo) + along) / static_cast<float>(count - 1);
}

ZVec3& RWPathSplineEntity::getPos(float t) {
  if (m_RWSpline) {
    // The straight look-up fields are brought to t as well, so that a
    // direction asked for at the same t (getDirection) starts from them and
    // not from an earlier look-up's.
    getLinearPos(t);
    RwV3d position;
    RwV3d tangent;
    RpSplineFindPosition(m_RWSpline, rpSPLINEPATHSMOOTH, curveParameter(t), &position, &tangent);
    m_CurPos = ZVec3(position.x, position.y, position.z);
    m_lastDirection = ZVec3(tangent.x, tangent.y, tangent.z);
  } else {
    m_CurPos = getLinearPos(t);
    getLinearDirection(t);
  }
  m_lastT = t;
  return m_CurPos;
}

#if defined(QUIMBLES_OLDER)
#if defined(QUIMBLES_VARIANT_EARLY)
float RWPathSplineEntity::moveAlongPath(float distance, float currentT, ZVec3& position, ZVec3& direction,
                                        int backwards, bool keepPosition) {
  const float t = PathEntity::moveAlongPath(distance, currentT, position, direction, backwards, keepPosition);
#else
float RWPathSplineEntity::moveAlongPath(float distance, float currentT, ZVec3& position, ZVec3& direction,
                                        int backwards) {
  const float t = PathEntity::moveAlongPath(distance, currentT, position, direction, backwards);
#endif
  if (getPointCount() >= 4) {
    position = getPos(t);
    direction = getDirection(t);
  }
  if (backwards) direction = -direction;
  return t;
}

ZVec3& RWPathSplineEntity::getDirection(float t) {
  if (t != m_lastT) getPos(t);
  return m_lastDirection;
}
#else
float RWPathSplineEntity::moveAlongPath2(float distance, float currentT, ZVec3& position, ZVec3& direction,
                                         int backwards, bool& reachedEnd) {
  const float t = PathEntity::moveAlongPath(distance, currentT, position, direction, backwards, reachedEnd);
  if (getPointCount() >= 4) {
    position = getPos(t);
    direction = getDirection(t);
    if (backwards) direction = -direction;
  }
  return t;
}
#endif

void RWPathSplineEntity::smooth(int factor) {
  if (factor == 0) factor = 5;
  if (getPointCount() < 4) {
    PathEntity::smooth(factor);
    return;
  }
  const int pointCount = getPointCount() * factor;
  initialize();
  ZASSERT(pointCount > 1);
  if (pointCount < 2) return;
  ZVec3** points = SRB_NEW ZVec3*[pointCount];
  for (int i = 0; i < pointCount; ++i) {
    const float t = static_cast<float>(static_cast<double>(i) / static_cast<double>(pointCount - 1));
    points[i] = SRB_NEW ZVec3(getPos(t));
  }
  clearPath();
  setUpPoints(pointCount);
  for (int i = 0; i < pointCount; ++i) addPoint(points[i], false);
  delete[] points;
  initialize();
}

bool RWPathSplineEntity::render() {
  if (g_showEntityBoundingVolume) renderVolume();
  if (getPointCount() == 2) {
    PathEntity::render();
    return true;
  }
  if (gDebugEntityRenderingType <= 0) return true;
  if (!m_RWSpline) return false;
  // Main thread only: one buffer serves every path's curve.
  static RwIm3DVertex curve[kCurveVertices];
  for (int i = 0; i < kCurveVertices; ++i) {
    RwV3d position;
    RpSplineFindPosition(m_RWSpline, rpSPLINEPATHSMOOTH, static_cast<float>(i) / 1000.0f, &position, nullptr);
    RwIm3DVertexSetPos(&curve[i], position.x, position.y, position.z);
    if (i % 2 == 0)
      RwIm3DVertexSetRGBA(&curve[i], 255, 0, 0, 255);
    else
      RwIm3DVertexSetRGBA(&curve[i], 255, 255, 255, 255);
  }
  drawDebugPolyline(curve, kCurveVertices);
  return true;
}
