// ZMatrix4: the 4 by 4 float matrix that holds an object's orientation axes
// and position.
//
// Four consecutive 16-byte rows: side (local x), up (local y) and forward
// (local z) axes with fourth element 0, then the translation with fourth
// element 1. Points are row vectors: p' = p.x row 0 + p.y row 1 + p.z row 2
// + row 3. mul(a, b) is the stored product b x a, so the result applies b
// first, then a; mul(m) and operator*= put m in the object's own frame
// (this = m x this).
//
// The library calls a stored row a column: getColumn(i) reads stored row i,
// while setRow(i) writes element i of every stored row.
//
// The static matrices are constant-initialised, so they hold their values
// before any dynamic initialiser of any unit runs.
#pragma once

#include <type_traits>

#include "ZCore.h"
#include "ZVec3.h"
#include "ZVec4.h"

class alignas(16) ZMatrix4 {
 public:
  // Elements uninitialised.
  ZMatrix4() = default;

  // Stored rows 0 to 3 = r0 to r3.
  constexpr ZMatrix4(const ZVec4& r0, const ZVec4& r1, const ZVec4& r2, const ZVec4& r3)
      : m_m{{r0.x, r0.y, r0.z, r0.w},
            {r1.x, r1.y, r1.z, r1.w},
            {r2.x, r2.y, r2.z, r2.w},
            {r3.x, r3.y, r3.z, r3.w}} {}

  void setToIdentity();

  // The stored rows seen as vectors; the row's fourth element is the
  // vector's pad word (outside the older builds' three-float vector). Valid
  // as long as the matrix is.
  const ZVec3& getSideVec() const { return rowVec(0); }
  const ZVec3& getUpVec() const { return rowVec(1); }
  const ZVec3& getForwardVec() const { return rowVec(2); }
  const ZVec3& getTranslateVec() const { return rowVec(3); }

  // Stored rows 0, 1, 2 = (x, y, z, 0); stored row 3 = (x, y, z, 1).
  void setSideVec(const ZVec3& v) { setRowXYZW(0, v.x, v.y, v.z, 0.0f); }
  void setSideVec(float x, float y, float z) { setRowXYZW(0, x, y, z, 0.0f); }
  void setUpVec(const ZVec3& v) { setRowXYZW(1, v.x, v.y, v.z, 0.0f); }
  void setUpVec(float x, float y, float z) { setRowXYZW(1, x, y, z, 0.0f); }
  void setForwardVec(const ZVec3& v) { setRowXYZW(2, v.x, v.y, v.z, 0.0f); }
  void setForwardVec(float x, float y, float z) { setRowXYZW(2, x, y, z, 0.0f); }
  void setTranslateVec(const ZVec3& v) { setRowXYZW(3, v.x, v.y, v.z, 1.0f); }
  void setTranslateVec(float x, float y, float z) { setRowXYZW(3, x, y, z, 1.0f); }

  // out = stored row i; nothing happens for i outside 0 to 3.
  void getColumn(int i, ZVec4& out) const;

  // Element i of stored rows 0 to 3 = v.x, v.y, v.z, v.w; nothing happens
  // for i outside 0 to 3.
  void setRow(int i, const ZVec4& v);

  void transpose();
  // this = the transpose of m; m may be this matrix.
  void transpose(const ZMatrix4& m);

  // Identity with stored row 3 = (v.x, v.y, v.z, 1).
  void buildTrans(const ZVec3& v);
  // Diagonal (x, y, z, 1).
  void buildScale(float x, float y, float z);
  // Rotations about the x, y and z axes (angle in radians).
  void buildRotX(float angle);
  void buildRotY(float angle);
  void buildRotZ(float angle);

  // this = b x a (b applied first, then a). All of a and b is read before
  // anything is written, so this may be a or b.
  void mul(const ZMatrix4& a, const ZMatrix4& b);
  // this = m x this.
  void mul(const ZMatrix4& m);
  ZMatrix4& operator*=(const ZMatrix4& m);

  // this = rotation or scaling x this: the rotation turns the axes about the
  // object's own axis, the scaling scales the side, up and forward rows; the
  // translation row is kept.
  void rotX(float angle);
  void rotY(float angle);
  void rotZ(float angle);
  void scale(float x, float y, float z);

  // out = in.x row 0 + in.y row 1 + in.z row 2 (x, y, z written only). in and
  // out must be different vectors.
  void rotatePoint(const ZVec3& in, ZVec3& out) const {
    ZASSERT(&in != &out);
    out.x = (in.x * m_m[0][0] + in.y * m_m[1][0]) + in.z * m_m[2][0];
    out.y = (in.x * m_m[0][1] + in.y * m_m[1][1]) + in.z * m_m[2][1];
    out.z = (in.x * m_m[0][2] + in.y * m_m[1][2]) + in.z * m_m[2][2];
  }

  // As rotatePoint, plus row 3. in and out must be different vectors.
  void transformPoint(const ZVec3& in, ZVec3& out) const {
    ZASSERT(&in != &out);
    out.x = ((in.x * m_m[0][0] + in.y * m_m[1][0]) + in.z * m_m[2][0]) + m_m[3][0];
    out.y = ((in.x * m_m[0][1] + in.y * m_m[1][1]) + in.z * m_m[2][1]) + m_m[3][1];
    out.z = ((in.x * m_m[0][2] + in.y * m_m[1][2]) + in.z * m_m[2][2]) + m_m[3][2];
  }

  static const ZMatrix4 Identity;
  static const ZMatrix4 Zero;
  static const ZMatrix4 One;

  float m_m[4][4];

 private:
  // A stored row is 16 bytes on a 16-byte boundary, laid out like a ZVec3
  // (three floats, then the fourth element in the pad's place). The row is
  // only ever read through the vector's float fields; the vector's own
  // operations move its pad word as bytes. The older builds' three-float
  // vector covers the row's first 12 bytes only.
  const ZVec3& rowVec(int i) const { return *reinterpret_cast<const ZVec3*>(m_m[i]); }

  void setRowXYZW(int i, float x, float y, float z, float w) {
    m_m[i][0] = x;
    m_m[i][1] = y;
    m_m[i][2] = z;
    m_m[i][3] = w;
  }
};

static_assert(sizeof(ZMatrix4) == 64, "ZMatrix4 is four 16-byte rows");
static_assert(alignof(ZMatrix4) == 16, "ZMatrix4 rows are loaded whole");
static_assert(std::is_trivially_copyable<ZMatrix4>::value, "a copy is the 64 bytes");

inline constexpr ZMatrix4 ZMatrix4::Identity{ZVec4(1.0f, 0.0f, 0.0f, 0.0f), ZVec4(0.0f, 1.0f, 0.0f, 0.0f),
                                             ZVec4(0.0f, 0.0f, 1.0f, 0.0f), ZVec4(0.0f, 0.0f, 0.0f, 1.0f)};
inline constexpr ZMatrix4 ZMatrix4::Zero{ZVec4(0.0f, 0.0f, 0.0f, 0.0f), ZVec4(0.0f, 0.0f, 0.0f, 0.0f),
                                         ZVec4(0.0f, 0.0f, 0.0f, 0.0f), ZVec4(0.0f, 0.0f, 0.0f, 0.0f)};
inline constexpr ZMatrix4 ZMatrix4::One{ZVec4(1.0f, 1.0f, 1.0f, 1.0f), ZVec4(1.0f, 1.0f, 1.0f, 1.0f),
                                        ZVec4(1.0f, 1.0f, 1.0f, 1.0f), ZVec4(1.0f, 1.0f, 1.0f, 1.0f)};
