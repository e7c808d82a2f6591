// ZPlane: the plane through three points, and which side of it a point lies
// on. A point p lies on the plane when m_normal . p == m_dist.
#pragma once

#include "ZVec3.h"

class ZPlane {
 public:
  enum Side_e { eSPANNING = -1, eINFRONT = 0, eBEHIND = 1, eON = 2 };

  // The plane through p0, p1 and p2, its normal (p1 - p0) x (p2 - p0) made
  // unit length. For collinear or coincident points the normal is (0, 0, 0)
  // and the distance 0, so every point classifies as eON.
  ZPlane(const ZVec3& p0, const ZVec3& p1, const ZVec3& p2);

#if defined(QUIMBLES_OLDER)
  // The older builds also make a plane first and define it later. Fields
  // uninitialised until then.
  ZPlane() = default;

  // Makes this the plane through p0, p1 and p2: the normal
  // (p1 - p0) x (p2 - p0) made unit length, and the distance the normal
  // . p0 plus 0.0001. The distance is set in every case: for collinear or
  // coincident points the normal stays (0, 0, 0) and the distance is 0.0001.
  void defineFrom(const ZVec3& p0, const ZVec3& p1, const ZVec3& p2);
#endif

  // eINFRONT when p is more than 0.0001 on the normal's side, eBEHIND when
  // more than 0.0001 on the other side, else eON. Never eSPANNING.
  Side_e classifyPoint(const ZVec3& p) const;

  ZVec3 m_normal;
  float m_dist;
};
