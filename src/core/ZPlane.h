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

  // eINFRONT when p is more than 0.0001 on the normal's side, eBEHIND when
  // more than 0.0001 on the other side, else eON. Never eSPANNING.
  Side_e classifyPoint(const ZVec3& p) const;

  ZVec3 m_normal;
  float m_dist;
};
