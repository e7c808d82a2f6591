// The older builds' walk along a path: straight segments only, no end flag.
//
// Forwards the walk heads for the next point ahead (m_lastFollowingPoint),
// backwards for the next point behind (m_lastPreviousPoint); each point
// passed takes its length off the distance and moves that index on by one,
// so the indices always name the point the walk heads for. The rest of the
// distance is walked on the segment reached, T moving by the same fraction
// of the segment's T span.
//
// A closed path's last point is a copy of its first (initialize adds it),
// so the seam between them is one place with T 1 on one side and T 0 on
// the other. Passing it forwards carries on towards point 1 with T lowered
// by 1; backwards towards the second-to-last point with T raised by 1. A
// walk that starts on the seam takes T from the side it leaves by, so that
// T stays within the span of the segment walked.
//
// A negative distance walks the other way by its size: taken as it is, the
// last step would move T and the position past the segment's end without
// limit (T far outside 0..1, the position off the path).
#include "PathEntity.h"

#include "ZCore.h"

#if defined(QUIMBLES_VARIANT_EARLY)
float PathEntity::moveAlongPath(float distance, float currentT, ZVec3& position, ZVec3& direction, int backwards,
                                bool keepPosition) {
#else
float PathEntity::moveAlongPath(float distance, float currentT, ZVec3& position, ZVec3& direction, int backwards) {
  constexpr bool keepPosition = false;
#endif
  const int count = m_ArraySize;
  // No segment to walk on (or no T values yet): the caller's position and T
  // stay as they are.
  if (count < 2 || m_Ts.size() < count || m_Points.size() < count) return currentT;

  if (distance < 0.0f) {
    distance = -distance;
    backwards = backwards ? 0 : 1;
  }
  float t = currentT;
  float remaining = distance;
  // The oldest build may carry on from where the previous walk left the
  // position and the indices; an index that no longer names a point (the
  // path changed since) starts from the path position at T instead.
  const bool keep = keepPosition && m_lastFollowingPoint >= 1 && m_lastFollowingPoint < count &&
                    m_lastPreviousPoint >= 0 && m_lastPreviousPoint < count - 1;
  if (!keep) position = getLinearPos(t);

  // A closed lap that takes nothing off the distance (all its points in one
  // place, or a distance too large for a float to change) ends the walk
  // on the seam.
  float remainingAtLapStart = remaining;

  if (!backwards) {
    if (m_PathType != ePathOpen && t > m_Ts[m_lastFollowingPoint]) t -= 1.0f;
    for (;;) {
      direction = *m_Points[m_lastFollowingPoint] - position;
      const float length = direction.length();
      if (length < remaining) {
        remaining -= length;
        position = *m_Points[m_lastFollowingPoint];
        t = m_Ts[m_lastFollowingPoint];
        ++m_lastFollowingPoint;
        if (m_lastFollowingPoint >= count) {
          if (m_PathType == ePathOpen) {
            m_lastFollowingPoint = count - 1;
            direction.normalize();
            return 1.0f;
          }
          m_lastFollowingPoint = 1;
          t -= 1.0f;
          if (!(remaining < remainingAtLapStart)) {
            direction.normalize();
            return t;
          }
          remainingAtLapStart = remaining;
        }
        continue;
      }
      const int ahead = m_lastFollowingPoint;
      const float segment = (*m_Points[ahead] - *m_Points[ahead - 1]).length();
      if (segment > 0.0f) t += remaining / segment * (m_Ts[ahead] - m_Ts[ahead - 1]);
      direction.normalize();
      position += direction * remaining;
      return t;
    }
  }

  if (m_PathType != ePathOpen && t < m_Ts[m_lastPreviousPoint]) t += 1.0f;
  for (;;) {
    direction = *m_Points[m_lastPreviousPoint] - position;
    const float length = direction.length();
    if (length < remaining) {
      remaining -= length;
      position = *m_Points[m_lastPreviousPoint];
      t = m_Ts[m_lastPreviousPoint];
      --m_lastPreviousPoint;
      if (m_lastPreviousPoint < 0) {
        if (m_PathType == ePathOpen) {
          m_lastPreviousPoint = 0;
          direction.normalize();
          return 0.0f;
        }
        m_lastPreviousPoint = count - 2;
        t += 1.0f;
        if (!(remaining < remainingAtLapStart)) {
          direction.normalize();
          return t;
        }
        remainingAtLapStart = remaining;
      }
      continue;
    }
    const int behind = m_lastPreviousPoint;
    const float segment = (*m_Points[behind] - *m_Points[behind + 1]).length();
    if (segment > 0.0f) t += remaining / segment * (m_Ts[behind] - m_Ts[behind + 1]);
    direction.normalize();
    position += direction * remaining;
    return t;
  }
}
