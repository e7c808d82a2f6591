// ZVec3: the position and direction type of the whole system.
//
// Three floats and a pad word, 16 bytes on a 16-byte boundary so that a
// vector can be moved whole. The pad word carries no meaning: assignments,
// set() and the element-wise operations write only x, y and z and leave the
// destination's pad alone; only add() and sub(), which work on the whole 16
// bytes, write it (with the first operand's pad). A vector constructed from
// three floats or copy-constructed gets a zero pad; the default constructor
// leaves every field uninitialised.
//
// The two older builds (QUIMBLES_OLDER) keep the earlier form: x, y and z
// only, 12 bytes on a 4-byte boundary, and add() and sub() write the three
// floats like every other operation. Nothing may depend on a vector's size:
// records on file are read field by field, and the graphics kit is handed
// x, y and z.
//
// The static constants are constant-initialised, so they hold their values
// before any dynamic initialiser of any unit runs.
#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "ZCore.h"
#include "ZMath.h"

class ZVec3 {
 public:
  ZVec3() = default;

  ZVec3& operator=(const ZVec3& v) {
    x = v.x;
    y = v.y;
    z = v.z;
    return *this;
  }

  void set(const ZVec3& v) {
    x = v.x;
    y = v.y;
    z = v.z;
  }

  void set(float x_, float y_, float z_) {
    x = x_;
    y = y_;
    z = z_;
  }

  void negate() {
    x = -x;
    y = -y;
    z = -z;
  }

  ZVec3 operator-() const { return ZVec3(-x, -y, -z); }
  ZVec3 operator+(const ZVec3& v) const { return ZVec3(x + v.x, y + v.y, z + v.z); }
  ZVec3 operator-(const ZVec3& v) const { return ZVec3(x - v.x, y - v.y, z - v.z); }
  ZVec3 operator*(float s) const { return ZVec3(x * s, y * s, z * s); }
  // No check for a zero divisor.
  ZVec3 operator/(float s) const { return ZVec3(x / s, y / s, z / s); }

  // Dot product.
  float operator*(const ZVec3& v) const { return dot(v); }

  // Cross product this x v.
  ZVec3 operator^(const ZVec3& v) const {
    return ZVec3(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
  }

  ZVec3& operator+=(const ZVec3& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
  }

  ZVec3& operator-=(const ZVec3& v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
  }

  ZVec3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }

  // Exact comparison of x, y and z; the pad is not compared.
  bool operator==(const ZVec3& v) const { return x == v.x && y == v.y && z == v.z; }
  bool operator!=(const ZVec3& v) const { return !(*this == v); }

  // Component i: 0 x, 1 y, 2 z. Any other index fails the assertion; where
  // assertions are compiled out it gives z rather than reach past the vector.
  float& operator[](int i) {
    ZASSERT(((i>=0) && (i<=2)), "ZVec3::operator[] - OUT OF BOUNDS ACCESS!");
    return i == 0 ? x : (i == 1 ? y : z);
  }

  float operator[](int i) const {
    ZASSERT(((i>=0) && (i<=2)), "ZVec3::operator[] - OUT OF BOUNDS ACCESS!");
    return i == 0 ? x : (i == 1 ? y : z);
  }

  float dot(const ZVec3& v) const { return (x * v.x + y * v.y) + z * v.z; }

  // this = a x b. This vector must be neither a nor b.
  void cross(const ZVec3& a, const ZVec3& b) {
    x = a.y * b.z - a.z * b.y;
    y = a.z * b.x - a.x * b.z;
    z = a.x * b.y - a.y * b.x;
  }

  float lengthSquared() const { return (x * x + y * y) + z * z; }
  float length() const { return zsqrt(lengthSquared()); }

  // Scales the vector to unit length and returns the length it had. A vector
  // of length 0 is left as it is and 0 is returned.
  float normalize() {
    const float len = zsqrt(lengthSquared());
    if (len == 0.0f) return 0.0f;
    const float inv = 1.0f / len;
    x *= inv;
    y *= inv;
    z *= inv;
    return len;
  }

  // Each of x, y, z that is not <= m becomes m.
  void clampMax(float m) {
    if (!(x <= m)) x = m;
    if (!(y <= m)) y = m;
    if (!(z <= m)) z = m;
  }

  // Each of x, y, z that is < m becomes m.
  void clampMin(float m) {
    if (x < m) x = m;
    if (y < m) y = m;
    if (z < m) z = m;
  }

  void scale(float s) {
    x *= s;
    y *= s;
    z *= s;
  }

  // this = v * s.
  void scale(const ZVec3& v, float s) {
    x = v.x * s;
    y = v.y * s;
    z = v.z * s;
  }

  static const ZVec3 Zero;
  static const ZVec3 One;
  static const ZVec3 XAxis;
  static const ZVec3 YAxis;
  static const ZVec3 ZAxis;

  // The layout, and the operations that depend on it.
#if defined(QUIMBLES_OLDER)
  static constexpr std::size_t kBytes = 12;
  static constexpr std::size_t kAlignment = 4;

  constexpr ZVec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr ZVec3(const ZVec3& v) : x(v.x), y(v.y), z(v.z) {}

  // this = a + b. Either operand may be this vector.
  void add(const ZVec3& a, const ZVec3& b) {
    const float rx = a.x + b.x;
    const float ry = a.y + b.y;
    const float rz = a.z + b.z;
    x = rx;
    y = ry;
    z = rz;
  }

  // this = a - b. Either operand may be this vector.
  void sub(const ZVec3& a, const ZVec3& b) {
    const float rx = a.x - b.x;
    const float ry = a.y - b.y;
    const float rz = a.z - b.z;
    x = rx;
    y = ry;
    z = rz;
  }

  float x;
  float y;
  float z;
#else
  static constexpr std::size_t kBytes = 16;
  static constexpr std::size_t kAlignment = 16;

  constexpr ZVec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_), pad(0) {}
  constexpr ZVec3(const ZVec3& v) : x(v.x), y(v.y), z(v.z), pad(0) {}

  // this = a + b, all 16 bytes at once: the result's pad is a's pad. Either
  // operand may be this vector.
  void add(const ZVec3& a, const ZVec3& b) {
    const float rx = a.x + b.x;
    const float ry = a.y + b.y;
    const float rz = a.z + b.z;
    storeWhole(rx, ry, rz, a);
  }

  // this = a - b, likewise; the result's pad is a's pad.
  void sub(const ZVec3& a, const ZVec3& b) {
    const float rx = a.x - b.x;
    const float ry = a.y - b.y;
    const float rz = a.z - b.z;
    storeWhole(rx, ry, rz, a);
  }

  alignas(16) float x;
  float y;
  float z;
  int pad;

 private:
  // Writes x, y, z and the pad word of `padFrom`. The pad is moved as bytes:
  // it may never have been set, and it may be a float's bits (a matrix row's
  // fourth element seen as a vector).
  void storeWhole(float rx, float ry, float rz, const ZVec3& padFrom) {
    unsigned char padBytes[sizeof pad];
    std::memcpy(padBytes, &padFrom.pad, sizeof padBytes);
    x = rx;
    y = ry;
    z = rz;
    std::memcpy(&pad, padBytes, sizeof padBytes);
  }
#endif
};

static_assert(sizeof(ZVec3) == ZVec3::kBytes && alignof(ZVec3) == ZVec3::kAlignment,
              "ZVec3 is three floats (and, in the reference form, a pad word, loaded and stored whole)");
static_assert(std::is_trivially_default_constructible<ZVec3>::value,
              "a vector in static storage needs no initialiser at start-up");

inline constexpr ZVec3 ZVec3::Zero{0.0f, 0.0f, 0.0f};
inline constexpr ZVec3 ZVec3::One{1.0f, 1.0f, 1.0f};
inline constexpr ZVec3 ZVec3::XAxis{1.0f, 0.0f, 0.0f};
inline constexpr ZVec3 ZVec3::YAxis{0.0f, 1.0f, 0.0f};
inline constexpr ZVec3 ZVec3::ZAxis{0.0f, 0.0f, 1.0f};

// a . b
inline float dot(const ZVec3& a, const ZVec3& b) { return a.dot(b); }
