// ZColor: a colour of four bytes, red, green, blue, alpha in that order.
//
// Float components run from 0 to 1: a float c becomes the byte
// floor(clamp(255 c, 0, 255)), and a byte b reads back as b / 255.
#pragma once

#include <cstdint>

#include "ZCore.h"
#include "ZMath.h"
#include "ZVec4.h"

class ZColor {
 public:
  enum Component_e { eRED = 0, eGREEN = 1, eBLUE = 2, eALPHA = 3 };

  union RGBA_u {
    uint32_t asU32;
    unsigned char asAU8[4];
  };

  // Uninitialised.
  ZColor() = default;
  ZColor(unsigned char r, unsigned char g, unsigned char b, unsigned char a) { set(r, g, b, a); }
  // From four floats 0..1: x red, y green, z blue, w alpha.
  ZColor(const ZVec4& v) { set(v); }

  void set(const ZColor& c) { m_rgba.asU32 = c.m_rgba.asU32; }

  void set(unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
    m_rgba.asAU8[eRED] = r;
    m_rgba.asAU8[eGREEN] = g;
    m_rgba.asAU8[eBLUE] = b;
    m_rgba.asAU8[eALPHA] = a;
  }

  void set(const ZVec4& v) { set(v.x, v.y, v.z, v.w); }

  void set(float r, float g, float b, float a) {
    m_rgba.asAU8[eRED] = toByte(r);
    m_rgba.asAU8[eGREEN] = toByte(g);
    m_rgba.asAU8[eBLUE] = toByte(b);
    m_rgba.asAU8[eALPHA] = toByte(a);
  }

  ZVec4 getAsZVec4() const {
    return ZVec4(m_rgba.asAU8[eRED] / 255.0f, m_rgba.asAU8[eGREEN] / 255.0f, m_rgba.asAU8[eBLUE] / 255.0f,
                 m_rgba.asAU8[eALPHA] / 255.0f);
  }

  // The byte of that component. A component number outside 0 to 3 fails the
  // assertion; where assertions are compiled out it wraps into 0 to 3 rather
  // than reach past the colour.
  unsigned char& operator[](Component_e eColorComponent) {
    ZASSERT((eColorComponent >= 0 ) && (eColorComponent <= 3));
    return m_rgba.asAU8[static_cast<unsigned>(eColorComponent) & 3u];
  }

  RGBA_u m_rgba;

 private:
  // 255 c clamped to 0..255, then rounded down (NaN gives 255).
  static unsigned char toByte(float c) {
    return static_cast<unsigned char>(ZClamp(255.0f * c, 0.0f, 255.0f));
  }
};

static_assert(sizeof(ZColor) == 4, "ZColor is four bytes");
