// ZVec2: a plain pair of floats. The default constructor leaves the fields
// uninitialised.
#pragma once

class ZVec2 {
 public:
  ZVec2() = default;
  constexpr ZVec2(float x_, float y_) : x(x_), y(y_) {}

  void set(float x_, float y_) {
    x = x_;
    y = y_;
  }

  float x;
  float y;
};

static_assert(sizeof(ZVec2) == 8, "ZVec2 is two floats");

#if defined(QUIMBLES_VARIANT_EARLY)
// The oldest build's component-wise sum and difference.
inline ZVec2 operator+(const ZVec2& a, const ZVec2& b) { return ZVec2(a.x + b.x, a.y + b.y); }
inline ZVec2 operator-(const ZVec2& a, const ZVec2& b) { return ZVec2(a.x - b.x, a.y - b.y); }
#endif
