#include "ZPlane.h"

ZPlane::ZPlane(const ZVec3& p0, const ZVec3& p1, const ZVec3& p2) {
  ZVec3 e1;
  ZVec3 e2;
  e1.sub(p1, p0);
  e2.sub(p2, p0);
  m_normal.cross(e1, e2);
  if (m_normal.normalize() != 0.0f) {
    m_dist = p0.dot(m_normal);
  } else {
    // A degenerate plane: zero normal, and a defined distance so that
    // classifyPoint answers eON rather than reading an unset value.
    m_dist = 0.0f;
  }
}

#if defined(QUIMBLES_OLDER)
void ZPlane::defineFrom(const ZVec3& p0, const ZVec3& p1, const ZVec3& p2) {
  ZVec3 e1;
  ZVec3 e2;
  e1.sub(p1, p0);
  e2.sub(p2, p0);
  m_normal.cross(e1, e2);
  m_normal.normalize();
  m_dist = m_normal.dot(p0) + 0.0001f;
}
#endif

ZPlane::Side_e ZPlane::classifyPoint(const ZVec3& p) const {
  const float d = m_normal.dot(p) - m_dist;
  if (d > 0.0001f) return eINFRONT;
  if (d < -0.0001f) return eBEHIND;
  return eON;
}
