/*
 * Keeps a route as an ordered list of heap-allocated points that the entity owns, beside a list of
 * T values giving the share of the route's length reached at each point, from 0 to 1. Points are
 * added first, then initialize completes the list and computes the T values; until then the
 * look-ups answer fallback values. A position look-up bisects the T values, interpolates between
 * two points and stores the neighbours it found, which the direction look-ups and moveAlongPath
 * read straight afterwards. Walking turns a distance into a new T, a position and a heading, while
 * smoothing and dropping to the ground reshape the points themselves.
 */
#include "PathEntity.h"

#include <cmath>
#include <limits>

#include "CollisionBoxOriented.h"
#include "CollisionOctree.h"
#include "CollisionRay.h"
#include "HierarchicalCollisionPrimitive.h"
#include "QuimblesDebugSwitches.h"
#include "SRBMemory.h"
#include "ZCore.h"
#include "ZStdLib.h"
#include "rwimmediate.h"

namespace {

// Serves as the "nearly zero" limit both for lengths and for T values, so changing it shifts both
// kinds of test.
constexpr float kTiny = 0.00001f;
// The last looked-up T before any look-up: equal to no T, so the first
// direction asked for always looks its position up.
constexpr float kNoT = std::numeric_limits<float>::quiet_NaN();

ZVec3 unit(ZVec3 v) {
  v.normalize();
  return v;
}

}  // namespace

// ---- drawing ------------------------------------------------------------------------------------

void PathEntity::drawDebugPolyline(RwIm3DVertex* vertices, int count) {
  // The caller's z write, z test and shade mode are read here and put back at the end, whether or
  // not the transform succeeds. The texture raster is not saved and stays null after the call.
  RwUInt32 zWrite = 0;
  RwUInt32 zTest = 0;
  RwUInt32 shadeMode = 0;
  RwRenderStateGet(rwRENDERSTATEZWRITEENABLE, &zWrite);
  RwRenderStateGet(rwRENDERSTATEZTESTENABLE, &zTest);
  RwRenderStateGet(rwRENDERSTATESHADEMODE, &shadeMode);
  RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
  RwRenderStateSet(rwRENDERSTATESHADEMODE, reinterpret_cast<void*>(static_cast<uintptr_t>(rwSHADEMODEFLAT)));
  RwRenderStateSet(rwRENDERSTATEZTESTENABLE, reinterpret_cast<void*>(static_cast<uintptr_t>(1)));
  RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, reinterpret_cast<void*>(static_cast<uintptr_t>(1)));
  // RwIm3DEnd closes a transform that succeeded, so it belongs inside this branch.
  if (RwIm3DTransform(vertices, static_cast<RwUInt32>(count), nullptr, rwIM3D_VERTEXRGBA | rwIM3D_VERTEXXYZ)) {
    RwIm3DRenderPrimitive(rwPRIMTYPEPOLYLINE);
    RwIm3DEnd();
  }
  RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, reinterpret_cast<void*>(static_cast<uintptr_t>(zWrite)));
  RwRenderStateSet(rwRENDERSTATEZTESTENABLE, reinterpret_cast<void*>(static_cast<uintptr_t>(zTest)));
  RwRenderStateSet(rwRENDERSTATESHADEMODE, reinterpret_cast<void*>(static_cast<uintptr_t>(shadeMode)));
}

// Hands the volume pointers to this entity's position and rotation just before drawing. The ledge
// box needs them, since its own matrix is identity and its own position zero.
void PathEntity::renderVolume() {
  if (!m_pBoundingVolume) return;
  m_pBoundingVolume->setpParentPosition(&m_Position);
  m_pBoundingVolume->setpParentRotation(&m_Rotation);
  m_pBoundingVolume->render();
}

// ---- life -----------------------------------------------------------------------------------------

PathEntity::PathEntity()
    : m_PathType(ePathOpen),
      m_lastT(kNoT),
      m_lastFollowingPoint(0),
      m_lastPoint(0.0f, 0.0f, 0.0f),
      m_ArraySize(0),
      m_lastPreviousPoint(0),
      m_lastDirection(0.0f, 0.0f, 1.0f),
      m_bExtraPointsAdded(0) {}

// Each entry is deleted separately, so every point added must be its own allocation; one pointer
// added twice would be deleted twice.
PathEntity::~PathEntity() {
  for (int i = 0; i < m_Points.size(); ++i) delete m_Points[i];
  m_Points.empty(true);
  m_ArraySize = 0;
}

bool PathEntity::evolve(const GameTimer&) { return true; }

// Draws only when the debug switch is on. After the volume it shows just the first segment, from
// white at point 0 to red at point 1, which tells the path's direction.
bool PathEntity::render() {
  if (!g_showEntityBoundingVolume) return true;
  renderVolume();
  if (m_ArraySize < 2) return true;
  RwIm3DVertex line[2];
  const ZVec3& a = *m_Points[0];
  const ZVec3& b = *m_Points[1];
  RwIm3DVertexSetPos(&line[0], a.x, a.y, a.z);
  RwIm3DVertexSetRGBA(&line[0], 255, 255, 255, 255);
  RwIm3DVertexSetPos(&line[1], b.x, b.y, b.z);
  RwIm3DVertexSetRGBA(&line[1], 255, 0, 0, 255);
  drawDebugPolyline(line, 2);
  return true;
}

// ---- points -----------------------------------------------------------------------------------------

void PathEntity::setUpPoints(int count) {
  ZASSERT(m_Points.isEmpty());
  // Clearing the flag lets the next initialize add its extra points to the new set.
  m_bExtraPointsAdded = 0;
  // Room for the points and the one extra point of initialize; the array
  // grows beyond it when more come, it is never written past its end.
  if (count >= 0 && m_Points.isEmpty()) m_Points.grow(count + 1);
}

// The path takes ownership of the point, and a null point is ignored. T values are not touched
// here, so they match the points again only after initialize.
void PathEntity::addPoint(ZVec3* point, bool fromBack) {
  if (!point) return;
  if (!fromBack) {
    m_Points.addItem(point);
  } else {
    // Filling the room from its end puts each point before the ones added
    // earlier.
    m_Points.addItem(point);
    // With A, B in the list and C added, the append gives A, B, C, the shift gives A, A, B, and
    // the write to slot 0 gives C, A, B.
    for (int i = m_Points.size() - 1; i > 0; --i) m_Points[i] = m_Points[i - 1];
    m_Points[0] = point;
  }
  m_ArraySize = m_Points.size();
}

// The pointer answered still belongs to the path and dangles once the point is removed or the path
// cleared.
ZVec3* PathEntity::getPoint(int i) {
  if (i < 0 || i >= m_ArraySize) return nullptr;
  return m_Points[i];
}

float PathEntity::getT(int i) {
  // An index out of range answers 0, which is also the first point's T, so the result alone does
  // not reveal a bad index.
  if (i < 0 || i >= m_Ts.size()) return 0.0f;
  return m_Ts[i];
}

// Removes the point's T along with it to keep both lists in step. The remaining T values keep
// their old numbers, and later points move down one index.
void PathEntity::removePoint(int i) {
  if (i < 0 || i >= m_ArraySize) return;
  delete m_Points[i];
  m_Points.remove(i, 1);
  if (i < m_Ts.size()) m_Ts.remove(i, 1);
  m_ArraySize = m_Points.size();
}

// Returns the path to its state before any points were added: the T values go too, the extra
// points may be added again, and the NaN keeps a later direction look-up from reusing the old
// position.
void PathEntity::clearPath() {
  for (int i = 0; i < m_Points.size(); ++i) delete m_Points[i];
  m_Points.empty(false);
  m_ArraySize = 0;
  m_Ts.empty(false);
  m_bExtraPointsAdded = 0;
  m_lastT = kNoT;
}

// ---- initialisation ----------------------------------------------------------------------------------

bool PathEntity::initialize() {
  // A ledge: an oriented box along the first segment.
  if (zstrncmp(m_Name.getAsChar(), "ledge", 5) == 0) {
    // Everything in this branch depends on the name starting with "ledge"; other paths get no
    // volume here.
    setProperties(getProperties() | PROPERTY_ACTIVE);
#if !defined(QUIMBLES_OLDER)
    m_Type = ENTITY_LEDGE;
#endif
    m_bCollidable = 0;
    if (m_ArraySize >= 2) {
      const ZVec3 p0 = *m_Points[0];
      const ZVec3 p1 = *m_Points[1];
      CollisionBoxOriented* box = SRB_NEW CollisionBoxOriented();
      if (box) {
        // The box is centred on the segment and takes half its length along its local z. Points
        // (0, 0, 0) and (0, 0, 200) give position (0, 0, 100) and a z extent of 100.
        m_Position = (p0 + p1) * 0.5f;
        ZMatrix4 identity;
        identity.setToIdentity();
        box->setMatrix(identity);
        box->setPosition(ZVec3(0.0f, 0.0f, 0.0f));
        box->setBoundingVector(ZVec3(50.0f, 50.0f, (p1 - p0).length() * 0.5f));
        setBoundingVolume(box, false);
        // Forward follows the segment because local z carries the length; side comes from world up
        // and forward, and up from those two.
        const ZVec3 forward = unit(p1 - p0);
        ZVec3 side;
        side.cross(ZVec3(0.0f, 1.0f, 0.0f), forward);
        ZVec3 up;
        up.cross(forward, side);
        m_Rotation.setSideVec(side);
        m_Rotation.setUpVec(up);
        m_Rotation.setForwardVec(forward);
      }
    }
  }

  // The extra points, once per set of points.
  if (!m_bExtraPointsAdded && m_ArraySize > 0) {
    // A lone point is doubled so that there is a segment to look up. A closed path gets a copy of
    // its first point at the end, so A, B, C becomes A, B, C, A and the last segment closes the
    // loop. Copies are needed because every entry is deleted on its own. Without the flag, a
    // second initialize would lengthen the path again.
    if (m_ArraySize == 1) addPoint(SRB_NEW ZVec3(*m_Points[0]), false);
    if (m_PathType == ePathClosed) addPoint(SRB_NEW ZVec3(*m_Points[0]), false);
    m_bExtraPointsAdded = 1;
  }

  computeTs();
  return true;
}

namespace {

// Converts before subtracting and squaring: a gap of 1e20 squares to 1e40, which passes a float's
// range but not a double's.
double distanceInDouble(const ZVec3& a, const ZVec3& b) {
  const double x = static_cast<double>(a.x) - b.x, y = static_cast<double>(a.y) - b.y,
               z = static_cast<double>(a.z) - b.z;
  return std::sqrt(x * x + y * y + z * z);
}

}  // namespace

// Each T is the length up to the point divided by the total. Points at 0, 10 and 40 along a line
// get T 0, 0.25 and 1.
void PathEntity::computeTs() {
  m_lastT = kNoT;  // the look-up fields describe the old points
  if (m_ArraySize == 0) return;
  float total = 0.0f;
  for (int i = 1; i < m_ArraySize; ++i) total += (*m_Points[i] - *m_Points[i - 1]).length();
  if (std::fabs(total) <= kTiny) total = 0.1f;
  const int first = m_Ts.addItem(0.0f);
  if (std::isinf(total)) {
    // Points so far apart that a distance, or their sum, passes a float's
    // range (1e19 and more): the distances in double, so that each T stays
    // the fraction of the length up to its point instead of infinity over
    // infinity.
    double totalInDouble = 0.0, running = 0.0;
    for (int i = 1; i < m_ArraySize; ++i) totalInDouble += distanceInDouble(*m_Points[i], *m_Points[i - 1]);
    for (int i = 1; i < m_ArraySize; ++i) {
      running += distanceInDouble(*m_Points[i], *m_Points[i - 1]);
      m_Ts.addItem(static_cast<float>(running / totalInDouble));
    }
  } else {
    float running = 0.0f;
    for (int i = 1; i < m_ArraySize; ++i) {
      running += (*m_Points[i] - *m_Points[i - 1]).length();
      m_Ts.addItem(running / total);
    }
  }
  // Summing in floats can leave the last quotient slightly off 1, while the look-ups compare T
  // with 1 exactly.
  m_Ts[first + m_ArraySize - 1] = 1.0f;
}

// ---- look-ups ------------------------------------------------------------------------------------------

ZVec3& PathEntity::getPos(float t) { return getLinearPos(t); }

// Bisects to neighbouring indices lo and hi around t. It needs at least two points, since with
// fewer hi can never be lo + 1 and the loop would not end. A t equal to an inner point's T ends up
// as hi: with T values 0, 0.25, 1, looking up 0.25 gives 0 and 1, and 0.5 gives 1 and 2. A t
// outside 0..1 gets the first or last segment.
void PathEntity::findSegment(float t, int& lo, int& hi) {
  lo = 0;
  hi = m_ArraySize - 1;
  while (lo != hi - 1) {
    const int mid = lo + (hi - lo) / 2;
    if (t <= m_Ts[mid])
      hi = mid;
    else
      lo = mid;
  }
}

// Answers a reference to m_lastPoint, which the next look-up overwrites, so copy it to keep it.
// Besides the position it records the points before and after t, which the direction and walking
// code depend on.
ZVec3& PathEntity::getLinearPos(float t) {
  ZASSERT(getPointCount() > 1);
  const int count = m_ArraySize;
  if (count < 2 || m_Ts.size() < count) {
    // No segment to interpolate on (or no T values yet).
    if (count >= 1) m_lastPoint = *m_Points[0];
    return m_lastPoint;
  }
  int lo = 0;
  int hi = 0;
  findSegment(t, lo, hi);
  m_lastT = t;
  // Exactly on a point, the neighbours are the points on either side of it, not the point itself.
  // On a closed path they cross the seam: for A, B, C, D, A, T 1 gives D (3) before and B (1)
  // after, and T 0 gives the same pair. On an open path they stop at the end points.
  if (t == m_Ts[hi]) {
    m_lastPreviousPoint = hi - 1;
    m_lastFollowingPoint = hi + 1;
    if (m_lastFollowingPoint >= count) m_lastFollowingPoint = m_PathType == ePathOpen ? count - 1 : 1;
  } else if (t == m_Ts[lo]) {
    m_lastPreviousPoint = lo - 1;
    m_lastFollowingPoint = lo + 1;
    if (m_lastPreviousPoint < 0) m_lastPreviousPoint = m_PathType == ePathOpen ? 0 : count - 2;
  } else {
    m_lastFollowingPoint = hi;
    m_lastPreviousPoint = lo;
  }
  const float span = m_Ts[hi] - m_Ts[lo];
  // Two points sharing a T would divide by zero; the lower one is answered instead. Values of t
  // outside 0..1 are not clamped, so the position then runs on past the end along the segment's
  // line.
  const float f = span == 0.0f ? 0.0f : (t - m_Ts[lo]) / span;
  m_lastPoint = *m_Points[lo] + (*m_Points[hi] - *m_Points[lo]) * f;
  return m_lastPoint;
}

ZVec3& PathEntity::getLinearDirection(float t) {
  const int count = m_ArraySize;
  if (count < 2 || m_Ts.size() < count) return m_lastDirection;
  // Reuses the stored look-up when t is unchanged. The index test covers points removed since
  // then, because removePoint leaves m_lastT as it was.
  if (t != m_lastT || m_lastFollowingPoint >= count) getLinearPos(t);
  m_lastDirection = *m_Points[m_lastFollowingPoint] - m_lastPoint;
  // The ends take their own segment's direction. At T 1 of an open path the following point is the
  // end point itself, so the difference above would be zero and have no direction.
  if (std::fabs(t) <= kTiny)
    m_lastDirection = *m_Points[1] - *m_Points[0];
  else if (t == 1.0f)
    m_lastDirection = *m_Points[count - 1] - *m_Points[count - 2];
  m_lastDirection.normalize();
  return m_lastDirection;
}

#if defined(QUIMBLES_OLDER)
// This build answers a reference, so the blended direction replaces the linear one held in
// m_lastDirection.
ZVec3& PathEntity::getDirection(float t) {
  m_lastDirection = blendedDirection(t);
  return m_lastDirection;
}
#else
ZVec3 PathEntity::getDirection(float t) { return blendedDirection(t); }
#endif

ZVec3 PathEntity::blendedDirection(float t) {
  ZASSERT(getPointCount() > 1);
  const int count = m_ArraySize;
  if (count < 2 || m_Ts.size() < count || (count == 2 && *m_Points[0] == *m_Points[1])) return ZVec3(0.0f, 0.0f, 1.0f);
  const ZVec3 current = getLinearDirection(t);
  // Keeps f - 1 a valid index for the span below.
  const int f = m_lastFollowingPoint < 1 ? 1 : m_lastFollowingPoint;
  ZVec3 next;
  if (f + 1 < count)
    next = *m_Points[f + 1] - *m_Points[f];
  else if (m_PathType == ePathClosed)
    next = *m_Points[1] - *m_Points[0];
  else
    next = current;
  next.normalize();
  const float span = m_Ts[f] - m_Ts[f - 1];
  const float w = std::fabs(span) <= kTiny ? 0.0f : (t - m_Ts[f - 1]) / span;
  return current * (1.0f - w) + next * w;
}

// ---- walking ---------------------------------------------------------------------------------------------

// The older builds walk in PathEntityOlder.cpp.
#if !defined(QUIMBLES_OLDER)

float PathEntity::moveAlongPath(float distance, float currentT, ZVec3& position, ZVec3& direction, int backwards,
                                bool& reachedEnd) {
  ZASSERT((0 <= currentT && currentT <= 1), "oops");
  ZASSERT(getPointCount() > 1);
  const int count = m_ArraySize;
  // Without a segment of any length there is nothing to walk, so the walk reports its end at once,
  // with a fixed heading along z.
  if (count < 2 || m_Ts.size() < count || (count == 2 && *m_Points[0] == *m_Points[1])) {
    if (count >= 1) position = *m_Points[0];
    direction = ZVec3(0.0f, 0.0f, 1.0f);
    reachedEnd = true;
    return backwards ? 0.0f : 1.0f;
  }

  // This look-up also sets the neighbour indices from which both loops below start, so it must
  // come first.
  position = getLinearPos(currentT);
  reachedEnd = false;
  float t = currentT;
  const bool negative = distance < 0.0f;
  bool back = backwards != 0;
  // A negative distance walks the other way, and finish then turns the heading round again, so the
  // direction still faces the way that backwards asked for.
  if (negative) {
    back = !back;
    distance = -distance;
  }
  auto finish = [&](float result) {
    if (negative) direction = -direction;
    return result;
  };
  // A closed path's lap that takes nothing off the distance (all points
  // equal, or a distance too large for the float to change) ends the walk.
  float distanceAtLapStart = distance;

  // On a closed path the closing point is the first point again, and a
  // look-up exactly there answers the neighbour across the seam: at T 1 the
  // point after is point 1, at T 0 the point before is the one before the
  // closing point. The walk's T then continues from the other lap's side of
  // the seam (T - 1 forwards, T + 1 backwards), so that it stays within
  // the T values of the segment walked.
  if (!back) {
    int following = m_lastFollowingPoint;
    // For example, starting at T 1 with point 1 at T 0.25, t becomes 0 and the walk goes on along
    // the first segment.
    if (m_PathType == ePathClosed && t > m_Ts[following]) t -= 1.0f;
    for (;;) {
      direction = *m_Points[following] - position;
      const float length = direction.length();
      if (length <= kTiny && count == 2) return 0.0f;
      // Goes from point to point while the distance left exceeds the gap. Because the test is
      // strict, a walk that ends exactly on the last point of an open path leaves reachedEnd
      // false; the next step forwards sets it.
      if (length < distance) {
        distance -= length;
        position = *m_Points[following];
        t = m_Ts[following];
        ++following;
        if (following >= count) {
          if (m_PathType == ePathOpen) {
            following = count - 1;
            direction = unit(getDirection(t));
            reachedEnd = true;
            return finish(1.0f);
          }
          following = 1;
          reachedEnd = true;
          t -= 1.0f;
          if (!(distance < distanceAtLapStart)) {
            direction = unit(getDirection(t));
            return finish(t);
          }
          distanceAtLapStart = distance;
        }
        continue;
      }
      const float segment = (*m_Points[following] - *m_Points[following - 1]).length();
      if (segment <= kTiny) return t;
      // Converts the remaining distance to T by its share of the segment. With points at 0, 10 and
      // 40, walking 25 from T 0 uses 10 to reach T 0.25, then adds 15 / 30 * 0.75, giving T 0.625
      // and position 25.
      t += (distance / segment) * (m_Ts[following] - m_Ts[following - 1]);
      position += unit(direction) * distance;
      direction = unit(getDirection(t));
      return finish(t);
    }
  }

  // Mirrors the forward loop towards falling T. Directions from getDirection point towards rising
  // T, so they are negated here to face the way walked.
  int previous = m_lastPreviousPoint;
  if (m_PathType == ePathClosed && t < m_Ts[previous]) t += 1.0f;
  for (;;) {
    direction = *m_Points[previous] - position;
    const float length = direction.length();
    if (length < distance) {
      distance -= length;
      position = *m_Points[previous];
      t = m_Ts[previous];
      --previous;
      if (previous < 0) {
        if (m_PathType == ePathOpen) {
          previous = 0;
          direction = -unit(getDirection(t));
          reachedEnd = true;
          return finish(0.0f);
        }
        previous = count - 2;
        reachedEnd = true;
        t += 1.0f;
        if (!(distance < distanceAtLapStart)) {
          direction = -unit(getDirection(t));
          return finish(t);
        }
        distanceAtLapStart = distance;
      }
      continue;
    }
    const float segment = (*m_Points[previous] - *m_Points[previous + 1]).length();
    if (segment <= kTiny) return t;
    // The T difference is negative here, so t falls: on the points 0, 10 and 40, walking back 15
    // from T 1 adds 15 / 30 * -0.75 and gives 0.625.
    t += (distance / segment) * (m_Ts[previous] - m_Ts[previous + 1]);
    position += unit(direction) * distance;
    direction = -unit(getDirection(t));
    return finish(t);
  }
}

#endif  // !QUIMBLES_OLDER

// ---- reshaping -------------------------------------------------------------------------------------------

void PathEntity::smooth(int factor) {
  // Sampling needs current T values, and the count below includes the extra points that this adds.
  initialize();
  if (factor == 0) factor = 5;
  const int pointCount = m_ArraySize * factor;
  ZASSERT(pointCount > 1);
  if (pointCount < 2) return;
  ZVec3** points = SRB_NEW ZVec3*[pointCount];
  for (int i = 0; i < pointCount; ++i) {
    // Samples are spaced evenly in T, with both ends included: three points and factor 0 give 15
    // samples at i / 14. An old corner survives only where a sample falls on it.
    const float t = static_cast<float>(static_cast<double>(i) / static_cast<double>(pointCount - 1));
    points[i] = SRB_NEW ZVec3(PathEntity::getPos(t));
  }
  // The old points can go only now, since every sample was interpolated from them. The new points
  // pass to the path, and just the temporary pointer array is deleted below.
  clearPath();
  setUpPoints(pointCount);
  for (int i = 0; i < pointCount; ++i) addPoint(points[i], false);
  delete[] points;
  initialize();
}

// Drops each point straight down onto the octree's geometry, changing only its height. Without an
// octree nothing moves, and the answer is true in either case.
bool PathEntity::moveToGround(CollisionOctree* octree, SceneEntity*, bool fromLast) {
  if (!octree) return true;
  const int count = m_ArraySize;
  CollisionRay ray;
  ray.setDirection(ZVec3(0.0f, -1.0f, 0.0f));
  // The limit decides which ground counts as near enough: a point at height 500 over ground at 100
  // is dropped when working from the first point, but not from the last, where 400 exceeds 300.
  const float limit = fromLast ? 300.0f : 1000.0f;
  for (int k = 0; k < count; ++k) {
    const int i = fromLast ? count - 1 - k : k;
    ZVec3& point = *m_Points[i];
    ray.setOrigin(point);
    ZVec3 hit(0.0f, 0.0f, 0.0f);
    float t = 0.0f;
    if (octree->getFirstRayIntersection(hit, t, ray) && point.y - hit.y < limit) {
      point.y = hit.y;
    } else if (k == 0) {
      point.y -= 50.0f;  // the first point processed has no neighbour to follow
    } else {
      // Takes the height of the neighbour handled just before, already adjusted, so the processing
      // order matters: that is i + 1 when working from the last point and i - 1 otherwise.
      point.y = m_Points[fromLast ? i + 1 : i - 1]->y;
    }
  }
#if defined(QUIMBLES_OLDER)
  if (count > 0) pointsMoved();
#endif
  return true;
}
