// ZVec4: a plain quadruple of floats (a matrix row, a colour as floats). The
// default constructor leaves the fields uninitialised.
#pragma once

class ZVec4 {
 public:
  ZVec4() = default;
  constexpr ZVec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  void set(float x_, float y_, float z_, float w_) {
    x = x_;
    y = y_;
    z = z_;
    w = w_;
  }

  // Copies the four fields out.
  void get(float& x_, float& y_, float& z_, float& w_) const {
    x_ = x;
    y_ = y;
    z_ = z;
    w_ = w;
  }

  float x;
  float y;
  float z;
  float w;
};

static_assert(sizeof(ZVec4) == 16, "ZVec4 is four floats");
