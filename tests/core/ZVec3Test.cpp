/*
 * Holds the vector classes to exact single-precision results, so a change in evaluation order or
 * rounding shows up as a failure. Most of the checks concern ZVec3: its operators and their
 * in-place forms, normalising, clamping and subscripting. Its fourth word, pad, is followed
 * separately, because equality ignores it. The constants are checked during compilation, and
 * out-of-range subscripts are tested differently depending on whether ZRELEASE is defined.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstddef>
#include <cstring>

#include "ZVec2.h"
#include "ZVec3.h"
#include "ZVec4.h"

namespace {

// Copies the bytes of pad into an int, so a marker such as 77 can be compared directly.
int padOf(const ZVec3& v) {
  int p;
  std::memcpy(&p, &v.pad, sizeof p);
  return p;
}

// The constants are compile-time values: nothing depends on the order in
// which the units' initialisers run.
static_assert(ZVec3::Zero.x == 0.0f && ZVec3::Zero.y == 0.0f && ZVec3::Zero.z == 0.0f, "");
static_assert(ZVec3::One.x == 1.0f && ZVec3::One.y == 1.0f && ZVec3::One.z == 1.0f, "");
static_assert(ZVec3::XAxis.x == 1.0f && ZVec3::XAxis.y == 0.0f && ZVec3::XAxis.z == 0.0f, "");
static_assert(ZVec3::YAxis.x == 0.0f && ZVec3::YAxis.y == 1.0f && ZVec3::YAxis.z == 0.0f, "");
static_assert(ZVec3::ZAxis.x == 0.0f && ZVec3::ZAxis.y == 0.0f && ZVec3::ZAxis.z == 1.0f, "");
static_assert(ZVec3::Zero.pad == 0 && ZVec3::One.pad == 0 && ZVec3::XAxis.pad == 0 &&
                  ZVec3::YAxis.pad == 0 && ZVec3::ZAxis.pad == 0,
              "");
// Three 4-byte floats at offsets 0, 4 and 8 put pad at 12 with no gap.
static_assert(offsetof(ZVec3, pad) == 12, "");

TEST(ZVec3Test, Operators) {
  const ZVec3 a(1.0f, 2.0f, 3.0f);
  const ZVec3 b(4.0f, -5.0f, 6.0f);
  EXPECT_EQ(-a, ZVec3(-1.0f, -2.0f, -3.0f));
  EXPECT_EQ(a + b, ZVec3(5.0f, -3.0f, 9.0f));
  EXPECT_EQ(a - b, ZVec3(-3.0f, 7.0f, -3.0f));
  EXPECT_EQ(a * 2.0f, ZVec3(2.0f, 4.0f, 6.0f));
  EXPECT_EQ(b / 2.0f, ZVec3(2.0f, -2.5f, 3.0f));
  // Between two vectors, * is the dot product: 4 - 10 + 18 = 12.
  EXPECT_EQ(a * b, 12.0f);
  EXPECT_EQ(dot(a, b), 12.0f);
  // The cross product is (2*6 - 3*-5, 3*4 - 1*6, 1*-5 - 2*4) = (27, 6, -13).
  EXPECT_EQ(a ^ b, ZVec3(27.0f, 6.0f, -13.0f));
  EXPECT_EQ(ZVec3::XAxis ^ ZVec3::YAxis, ZVec3::ZAxis);
  EXPECT_EQ(ZVec3::YAxis ^ ZVec3::XAxis, -ZVec3::ZAxis);

  ZVec3 c;
  c.cross(a, b);
  EXPECT_EQ(c, a ^ b);

  ZVec3 v = a;
  v += b;
  EXPECT_EQ(v, ZVec3(5.0f, -3.0f, 9.0f));
  v -= b;
  EXPECT_EQ(v, a);
  v *= -1.0f;
  EXPECT_EQ(v, -a);
  v.negate();
  EXPECT_EQ(v, a);
  v.scale(3.0f);
  EXPECT_EQ(v, ZVec3(3.0f, 6.0f, 9.0f));
  // The two-argument form overwrites v with b * 0.5; the (3, 6, 9) it held before plays no part.
  v.scale(b, 0.5f);
  EXPECT_EQ(v, ZVec3(2.0f, -2.5f, 3.0f));
  EXPECT_NE(v, b);
}

TEST(ZVec3Test, DotSumsXAndYFirst) {
  // (1 + 1e8) - 1e8 is 0 in single precision; 1 + (1e8 - 1e8) would be 1.
  const ZVec3 v(1.0f, 1.0e8f, -1.0e8f);
  // Floats near 1e8 are 8 apart, so adding 1 first is lost in rounding.
  EXPECT_EQ(v.dot(ZVec3::One), 0.0f);
  EXPECT_EQ(v * ZVec3::One, 0.0f);
}

TEST(ZVec3Test, NormalizeReturnsThePreviousLength) {
  struct Case {
    ZVec3 in;
    float length;
    ZVec3 out;
  };
  // The zero vector must come back as zero with length 0, not as the NaNs a division by its length
  // would give. For (3, 0, 4) the length is sqrt(9 + 16) = 5.
  const Case cases[] = {
      {ZVec3(0.0f, 0.0f, 0.0f), 0.0f, ZVec3(0.0f, 0.0f, 0.0f)},
      {ZVec3(3.0f, 0.0f, 4.0f), 5.0f, ZVec3(0.6f, 0.0f, 0.8f)},
      {ZVec3(0.0f, -2.0f, 0.0f), 2.0f, ZVec3(0.0f, -1.0f, 0.0f)},
  };
  for (const Case& c : cases) {
    ZVec3 v = c.in;
    // Must come before normalize, which changes v.
    EXPECT_EQ(v.length(), c.length);
    EXPECT_EQ(v.normalize(), c.length);
    EXPECT_EQ(v, c.out);
  }
  EXPECT_EQ(ZVec3(1.0f, 2.0f, 2.0f).lengthSquared(), 9.0f);
}

TEST(ZVec3Test, Clamps) {
  ZVec3 v(2.0f, 0.5f, 1.0f);
  v.clampMax(1.0f);
  EXPECT_EQ(v, ZVec3(1.0f, 0.5f, 1.0f));
  v.set(-1.0f, 2.0f, 0.0f);
  v.clampMin(0.0f);
  EXPECT_EQ(v, ZVec3(0.0f, 2.0f, 0.0f));
}

TEST(ZVec3Test, OnlyAddAndSubWriteThePad) {
  ZVec3 dst(9.0f, 9.0f, 9.0f);
  dst.pad = 77;
  ZVec3 a(1.0f, 2.0f, 3.0f);
  a.pad = 11;
  ZVec3 b(10.0f, 20.0f, 30.0f);
  b.pad = 22;

  // Assignment copies x, y and z but leaves the target's own pad in place.
  dst = a;
  EXPECT_EQ(padOf(dst), 77);
  dst.set(b);
  dst.set(4.0f, 5.0f, 6.0f);
  dst += a;
  dst.scale(2.0f);
  EXPECT_EQ(padOf(dst), 77);
  // (4, 5, 6) + (1, 2, 3) = (5, 7, 9), doubled.
  EXPECT_EQ(dst, ZVec3(10.0f, 14.0f, 18.0f));
  // Copy construction differs from assignment: the new vector starts with pad 0, not the 11 of its
  // source.
  EXPECT_EQ(padOf(ZVec3(a)), 0);

  // The three-operand forms take pad from their first operand: 11 from a here, 22 from b in the
  // subtraction below.
  dst.add(a, b);
  EXPECT_EQ(dst, ZVec3(11.0f, 22.0f, 33.0f));
  EXPECT_EQ(padOf(dst), 11);
  dst.sub(b, a);
  EXPECT_EQ(dst, ZVec3(9.0f, 18.0f, 27.0f));
  EXPECT_EQ(padOf(dst), 22);

  // The result may be stored over either operand.
  ZVec3 c = b;
  // A third marker, so that the 11 found afterwards can only have come from a.
  c.pad = 33;
  c.sub(a, c);
  EXPECT_EQ(c, ZVec3(-9.0f, -18.0f, -27.0f));
  EXPECT_EQ(padOf(c), 11);

  // The pad takes no part in comparisons.
  EXPECT_EQ(a, ZVec3(1.0f, 2.0f, 3.0f));
}

TEST(ZVec3Test, Subscript) {
  ZVec3 v(1.0f, 2.0f, 3.0f);
  v[1] = 5.0f;
  const ZVec3& cv = v;
  EXPECT_EQ(cv[0], 1.0f);
  EXPECT_EQ(cv[1], 5.0f);
  EXPECT_EQ(v[2], 3.0f);
}

#if !defined(ZRELEASE)
TEST(ZVec3DeathTest, SubscriptOutOfBoundsAsserts) {
  ZVec3 v(1.0f, 2.0f, 3.0f);
  EXPECT_EXIT(v[3] = 0.0f, testing::KilledBySignal(SIGTRAP),
              "ZASSERT\\( \\(\\(i>=0\\) && \\(i<=2\\)\\) \\)\n\nFile: ZVec3\\.h\nLine: [0-9]+\n\n"
              "ZVec3::operator\\[\\] - OUT OF BOUNDS ACCESS!");
}
#else
// Without assertions an index outside 0..2 gives z, never a float beyond
// the vector.
TEST(ZVec3Test, SubscriptOutOfBoundsGivesZ) {
  ZVec3 v(1.0f, 2.0f, 3.0f);
  const ZVec3& cv = v;
  EXPECT_EQ(cv[3], 3.0f);
  EXPECT_EQ(cv[-1], 3.0f);
  v[7] = 9.0f;
  EXPECT_EQ(v.x, 1.0f);
  EXPECT_EQ(v.y, 2.0f);
  EXPECT_EQ(v.z, 9.0f);
}
#endif

TEST(ZVec2Vec4Test, SetAndGet) {
  ZVec2 p(1.0f, 2.0f);
  p.set(3.0f, 4.0f);
  EXPECT_EQ(p.x, 3.0f);
  EXPECT_EQ(p.y, 4.0f);

  ZVec4 q(1.0f, 2.0f, 3.0f, 4.0f);
  ZVec4 r = q;
  r.set(5.0f, 6.0f, 7.0f, 8.0f);
  float x, y, z, w;
  q.get(x, y, z, w);
  // Still 1 + 2 + 3 + 4, so setting r did not reach back into q.
  EXPECT_EQ(x + y + z + w, 10.0f);
  r.get(x, y, z, w);
  EXPECT_EQ(x, 5.0f);
  EXPECT_EQ(y, 6.0f);
  EXPECT_EQ(z, 7.0f);
  EXPECT_EQ(w, 8.0f);
}

}  // namespace
