#include "ZMatrix4.h"

#include "ZMath.h"

void ZMatrix4::setToIdentity() { *this = Identity; }

void ZMatrix4::getColumn(int i, ZVec4& out) const {
  if (i < 0 || i > 3) return;
  out.set(m_m[i][0], m_m[i][1], m_m[i][2], m_m[i][3]);
}

void ZMatrix4::setRow(int i, const ZVec4& v) {
  if (i < 0 || i > 3) return;
  m_m[0][i] = v.x;
  m_m[1][i] = v.y;
  m_m[2][i] = v.z;
  m_m[3][i] = v.w;
}

void ZMatrix4::transpose() { transpose(*this); }

void ZMatrix4::transpose(const ZMatrix4& m) {
  // Every stored row is copied out before any is written back as a stored
  // column, so m may be this matrix.
  ZVec4 rows[4];
  for (int i = 0; i < 4; ++i) m.getColumn(i, rows[i]);
  for (int i = 0; i < 4; ++i) setRow(i, rows[i]);
}

void ZMatrix4::buildTrans(const ZVec3& v) {
  setToIdentity();
  setTranslateVec(v);
}

void ZMatrix4::buildScale(float x, float y, float z) {
  *this = Zero;
  m_m[0][0] = x;
  m_m[1][1] = y;
  m_m[2][2] = z;
  m_m[3][3] = 1.0f;
}

void ZMatrix4::buildRotX(float angle) {
  float c, s;
  zcossin(angle, c, s);
  setRowXYZW(0, 1.0f, 0.0f, 0.0f, 0.0f);
  setRowXYZW(1, 0.0f, c, s, 0.0f);
  setRowXYZW(2, 0.0f, -s, c, 0.0f);
  setRowXYZW(3, 0.0f, 0.0f, 0.0f, 1.0f);
}

void ZMatrix4::buildRotY(float angle) {
  float c, s;
  zcossin(angle, c, s);
  setRowXYZW(0, c, 0.0f, -s, 0.0f);
  setRowXYZW(1, 0.0f, 1.0f, 0.0f, 0.0f);
  setRowXYZW(2, s, 0.0f, c, 0.0f);
  setRowXYZW(3, 0.0f, 0.0f, 0.0f, 1.0f);
}

void ZMatrix4::buildRotZ(float angle) {
  float c, s;
  zcossin(angle, c, s);
  setRowXYZW(0, c, s, 0.0f, 0.0f);
  setRowXYZW(1, -s, c, 0.0f, 0.0f);
  setRowXYZW(2, 0.0f, 0.0f, 1.0f, 0.0f);
  setRowXYZW(3, 0.0f, 0.0f, 0.0f, 1.0f);
}

void ZMatrix4::mul(const ZMatrix4& a, const ZMatrix4& b) {
  // Row i of the result = b[i][0] a.row0 + b[i][1] a.row1 + b[i][2] a.row2
  // + b[i][3] a.row3, summed in that order. Built in a temporary so that
  // this may be a or b.
  float r[4][4];
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      r[i][j] = ((b.m_m[i][0] * a.m_m[0][j] + b.m_m[i][1] * a.m_m[1][j]) + b.m_m[i][2] * a.m_m[2][j]) +
                b.m_m[i][3] * a.m_m[3][j];
    }
  }
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) m_m[i][j] = r[i][j];
  }
}

void ZMatrix4::mul(const ZMatrix4& m) { mul(*this, m); }

ZMatrix4& ZMatrix4::operator*=(const ZMatrix4& m) {
  mul(*this, m);
  return *this;
}

void ZMatrix4::rotX(float angle) {
  ZMatrix4 t;
  t.buildRotX(angle);
  mul(t);
}

void ZMatrix4::rotY(float angle) {
  ZMatrix4 t;
  t.buildRotY(angle);
  mul(t);
}

void ZMatrix4::rotZ(float angle) {
  ZMatrix4 t;
  t.buildRotZ(angle);
  mul(t);
}

void ZMatrix4::scale(float x, float y, float z) {
  ZMatrix4 t;
  t.buildScale(x, y, z);
  mul(t);
}
