#include "VSpline.h"

#include <cmath>
#include <cstdint>

#include "QuimblesDebugSwitches.h"
#include "SRBMemory.h"

namespace {

// The t of a segment's samples runs while below this (compared in double
// precision), so that a segment gives its S samples and not the next
// segment's first.
constexpr double kSegmentEnd = 0.9999999;

void* stateValue(RwUInt32 value) { return reinterpret_cast<void*>(static_cast<uintptr_t>(value)); }

// Natural cubic spline coefficients of one coordinate, one unit of
// parameter per segment: c solves c[i-1] + 4 c[i] + c[i+1] = 3 (y[i+1] -
// 2 y[i] + y[i-1]) for i = 1..n-2 with c[0] = c[n-1] = 0 (forward
// elimination, back substitution); then b and d per segment. `work` holds
// two arrays of n floats.
void fitCoordinate(const float* y, int n, float* b, float* c, float* d, float* work) {
  float* diagonal = work;   // the eliminated diagonal
  float* right = work + n;  // the eliminated right-hand side
  c[0] = 0.0f;
  c[n - 1] = 0.0f;
  for (int i = 1; i <= n - 2; ++i) {
    const float rhs = 3.0f * ((y[i + 1] - 2.0f * y[i]) + y[i - 1]);
    if (i == 1) {
      diagonal[i] = 4.0f;
      right[i] = rhs;
    } else {
      const float factor = 1.0f / diagonal[i - 1];
      diagonal[i] = 4.0f - factor;
      right[i] = rhs - factor * right[i - 1];
    }
  }
  for (int i = n - 2; i >= 1; --i) {
    const float above = i == n - 2 ? 0.0f : c[i + 1];
    c[i] = (right[i] - above) / diagonal[i];
  }
  for (int i = 0; i <= n - 2; ++i) {
    b[i] = (y[i + 1] - y[i]) - (2.0f * c[i] + c[i + 1]) / 3.0f;
    d[i] = (c[i + 1] - c[i]) / 3.0f;
  }
}

}  // namespace

VSpline::VSpline() : m_Position(0.0f, 0.0f, 0.0f), m_pNods(nullptr), m_NodsNum(0), WayPoints(nullptr) {}

VSpline::~VSpline() { release(); }

void VSpline::release() {
  delete[] m_pNods;
  m_pNods = nullptr;
  delete[] WayPoints;
  WayPoints = nullptr;
  m_NodsNum = 0;
}

void VSpline::cubic_initialize(const ZVec3* points, int count, int subdivisions) {
  release();
  if (!points || count < 1) return;

  if (count < 4) {
    // A straight rail from the first to the last point.
    m_pNods = SRB_NEW ZVec3[2];
    m_pNods[0] = points[0];
    m_pNods[1] = points[count - 1];
    m_NodsNum = 2;
  } else {
    if (subdivisions < 1) return;
    const long long nodes = static_cast<long long>(count - 1) * subdivisions + 1;
    if (nodes > kMaxNodes) return;
    const int n = count;
    // Per coordinate: values, b, c, d; plus the elimination's two arrays.
    float* work = SRB_NEW float[static_cast<size_t>(n) * 6];
    float* y = work;
    float* b = work + n;
    float* c = work + 2 * n;
    float* d = work + 3 * n;
    float* solve = work + 4 * n;

    const int room = n * (subdivisions + 1);
    m_pNods = SRB_NEW ZVec3[static_cast<size_t>(room)];
    const float step = static_cast<float>(1.0 / subdivisions);
    for (int axis = 0; axis < 3; ++axis) {
      for (int i = 0; i < n; ++i) y[i] = points[i][axis];
      fitCoordinate(y, n, b, c, d, solve);
      int node = 0;
      for (int i = 0; i <= n - 2; ++i) {
        // The float sum of the steps gives S samples; the room bounds it
        // whatever rounding does.
        for (float t = 0.0f; static_cast<double>(t) < kSegmentEnd && node < room - 1; t += step) {
          m_pNods[node][axis] = y[i] + t * (b[i] + t * (c[i] + t * d[i]));
          ++node;
        }
      }
      m_pNods[node][axis] = y[n - 1];
      m_NodsNum = node + 1;
    }
    delete[] work;
  }

  WayPoints = SRB_NEW RxObjSpace3DVertex[static_cast<size_t>(m_NodsNum)];
  for (int i = 0; i < m_NodsNum; ++i) {
    RxObjSpace3DVertex* vertex = &WayPoints[i];
    RwIm3DVertexSetPos(vertex, m_pNods[i].x, m_pNods[i].y, m_pNods[i].z);
    if (i % 2 == 0)
      RwIm3DVertexSetRGBA(vertex, 255, 0, 0, 255);
    else
      RwIm3DVertexSetRGBA(vertex, 255, 255, 255, 255);
  }
}

int VSpline::findClosestPoint(const ZVec3& point) const {
  float best = kFarDistanceSquared;
  int index = 0;
  for (int i = 0; i < m_NodsNum; ++i) {
    const float d2 = (m_pNods[i] - point).lengthSquared();
    if (d2 < best) {
      best = d2;
      index = i;
    }
  }
  return index;
}

#if defined(QUIMBLES_OLDER)
void VSpline::setVelocity(int index, const ZVec3& point, int direction, ZVec3& result) const {
  if (index < 0 || index >= m_NodsNum) return;
  if (direction == 0) {
    result = m_pNods[index];
    return;
  }
  const ZVec3& before = m_pNods[index > 0 ? index - 1 : 0];
  const ZVec3& after = m_pNods[index + 1 < m_NodsNum ? index + 1 : m_NodsNum - 1];
  const float toBefore = (before - point).lengthSquared();
  const float toAfter = (after - point).lengthSquared();
  const bool beforeNearer = toBefore < toAfter;
  if (direction < 0)
    result = beforeNearer ? before : after;
  else
    result = beforeNearer ? after : before;
  if (std::fabs(toBefore - toAfter) < 2.0f) result = m_pNods[index];
}
#else
void VSpline::setVelocity(const ZVec3& point, ZVec3& result) const {
  if (m_NodsNum < 1) return;
  const ZVec3& first = m_pNods[0];
  const ZVec3& last = m_pNods[m_NodsNum - 1];
  ZVec3 chord = last - first;
  const float length = chord.length();
  chord.normalize();
  const float along = chord.dot(point - first);
  if (along < 0.0f)
    result = first;
  else if (along > length)
    result = last;
  else
    result = first + chord * along;
}
#endif

ZVec3 VSpline::getSideDir(const ZVec3& reference) const {
  if (m_NodsNum < 1) return ZVec3(0.0f, 0.0f, 0.0f);
  ZVec3 chord = m_pNods[m_NodsNum - 1] - m_pNods[0];
  if ((chord ^ reference).y < 0.0f) chord.negate();
  chord.normalize();
  return chord;
}

void VSpline::render() {
  if (!g_showEntityBoundingVolume) return;
  RwUInt32 zWrite = 0;
  RwUInt32 zTest = 0;
  RwUInt32 shadeMode = 0;
  RwRenderStateGet(rwRENDERSTATEZWRITEENABLE, &zWrite);
  RwRenderStateGet(rwRENDERSTATEZTESTENABLE, &zTest);
  RwRenderStateGet(rwRENDERSTATESHADEMODE, &shadeMode);
  RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
  RwRenderStateSet(rwRENDERSTATESHADEMODE, stateValue(rwSHADEMODEFLAT));
  RwRenderStateSet(rwRENDERSTATEZTESTENABLE, stateValue(1));
  RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, stateValue(1));
  if (WayPoints && RwIm3DTransform(WayPoints, static_cast<RwUInt32>(m_NodsNum), nullptr, 0)) {
    RwIm3DRenderPrimitive(rwPRIMTYPEPOLYLINE);
    RwIm3DEnd();
  }
  RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, stateValue(zWrite));
  RwRenderStateSet(rwRENDERSTATEZTESTENABLE, stateValue(zTest));
  RwRenderStateSet(rwRENDERSTATESHADEMODE, stateValue(shadeMode));
}
