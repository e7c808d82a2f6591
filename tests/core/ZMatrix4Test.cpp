/*
 * Exercises ZMatrix4 with small hand-worked cases, comparing exactly except after quarter turns,
 * which get a tolerance. The first index of m_m picks side, up, forward or translation, so a point
 * (x, y, z) goes to x*side + y*up + z*forward + translation. Builders make the matrices, mul
 * chains them, and transformPoint or rotatePoint yields the vector to compare. The tests share
 * only constants and helpers, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

#include "ZMatrix4.h"

namespace {

static_assert(ZMatrix4::Identity.m_m[0][0] == 1.0f && ZMatrix4::Identity.m_m[1][1] == 1.0f &&
                  ZMatrix4::Identity.m_m[2][2] == 1.0f && ZMatrix4::Identity.m_m[3][3] == 1.0f &&
                  ZMatrix4::Identity.m_m[0][1] == 0.0f && ZMatrix4::Identity.m_m[3][0] == 0.0f,
              "Identity is a compile-time constant");
static_assert(ZMatrix4::Zero.m_m[2][3] == 0.0f && ZMatrix4::One.m_m[3][2] == 1.0f,
              "Zero and One are compile-time constants");

constexpr float kHalfPi = 1.5707964f;

// Comparing bytes tells -0.0 from 0.0, which == on floats would not.
bool sameBits(const ZMatrix4& a, const ZMatrix4& b) { return std::memcmp(a.m_m, b.m_m, sizeof a.m_m) == 0; }

// A matrix with no zero, negative-zero or repeated elements.
ZMatrix4 sample(float base) {
  ZMatrix4 m;
  for (int i = 0; i < 4; ++i) {
    // With base 1 the elements run from -0.84375 to 2.90625 in steps of 0.25. The extra 1/32 keeps
    // them off zero, so a product with Identity can return the very same bits; a -0.0 would come
    // back as 0.0 once 0.0 is added to it.
    for (int j = 0; j < 4; ++j) m.m_m[i][j] = base + 0.25f * static_cast<float>(4 * i + j) - 1.875f + 0.03125f;
  }
  return m;
}

// zcos(pi/2) is about 1e-5, not 0.
void expectNear(const ZVec3& v, float x, float y, float z) {
  // The cosine error grows with the coordinate it multiplies: 2 turned by a quarter is off by
  // about 2e-5, still inside the tolerance.
  EXPECT_NEAR(v.x, x, 5e-5f);
  EXPECT_NEAR(v.y, y, 5e-5f);
  EXPECT_NEAR(v.z, z, 5e-5f);
}

TEST(ZMatrix4Test, StaticMatrices) {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      EXPECT_EQ(ZMatrix4::Identity.m_m[i][j], i == j ? 1.0f : 0.0f);
      EXPECT_EQ(ZMatrix4::Zero.m_m[i][j], 0.0f);
      EXPECT_EQ(ZMatrix4::One.m_m[i][j], 1.0f);
    }
  }
  ZMatrix4 m = sample(1.0f);
  // No element of the sample is 0 or 1, so one that is left unwritten shows up in the comparison.
  m.setToIdentity();
  EXPECT_TRUE(sameBits(m, ZMatrix4::Identity));
}

TEST(ZMatrix4Test, MulByIdentityAndOverAnOperand) {
  const ZMatrix4 a = sample(1.0f);
  const ZMatrix4 b = sample(-0.5f);

  ZMatrix4 r;
  r.mul(a, ZMatrix4::Identity);
  EXPECT_TRUE(sameBits(r, a));
  r.mul(ZMatrix4::Identity, a);
  EXPECT_TRUE(sameBits(r, a));

  ZMatrix4 third;
  third.mul(a, b);
  // The destination is also an operand here. Storing results before all inputs are read would mix
  // new elements into later sums, so the product into a separate matrix serves as the reference.
  ZMatrix4 overA = a;
  overA.mul(overA, b);
  EXPECT_TRUE(sameBits(overA, third));
  ZMatrix4 overB = b;
  overB.mul(a, overB);
  EXPECT_TRUE(sameBits(overB, third));
  ZMatrix4 square;
  square.mul(a, a);
  ZMatrix4 self = a;
  self.mul(self, self);
  EXPECT_TRUE(sameBits(self, square));

  // mul(m) and *= put m on the right of the stored product: this = m x this.
  ZMatrix4 viaMul = a;
  viaMul.mul(b);
  ZMatrix4 viaOp = a;
  viaOp *= b;
  EXPECT_TRUE(sameBits(viaMul, third));
  EXPECT_TRUE(sameBits(viaOp, third));
}

TEST(ZMatrix4Test, ProductAppliesTheSecondOperandFirst) {
  ZMatrix4 trans;
  trans.buildTrans(ZVec3(1.0f, 2.0f, 3.0f));
  ZMatrix4 rot;
  rot.buildRotZ(kHalfPi);

  ZMatrix4 m;
  m.mul(trans, rot);  // rotate, then translate
  ZVec3 out;
  // (1, 0, 0) turns to (0, 1, 0), then moves by (1, 2, 3) to (1, 3, 3).
  m.transformPoint(ZVec3(1.0f, 0.0f, 0.0f), out);
  expectNear(out, 1.0f, 3.0f, 3.0f);

  m.mul(rot, trans);  // translate, then rotate
  // (1, 0, 0) moves to (2, 2, 3) first, and the quarter turn takes that to (-2, 2, 3).
  m.transformPoint(ZVec3(1.0f, 0.0f, 0.0f), out);
  expectNear(out, -2.0f, 2.0f, 3.0f);
}

TEST(ZMatrix4Test, RotationsAndPointTransforms) {
  struct Case {
    void (ZMatrix4::*build)(float);
    ZVec3 in;
    ZVec3 out;
  };
  // Positive angles turn y towards z, z towards x and x towards y. Y has two rows because its sine
  // has the opposite sign pattern in storage.
  const Case cases[] = {
      {&ZMatrix4::buildRotX, ZVec3(0.0f, 1.0f, 0.0f), ZVec3(0.0f, 0.0f, 1.0f)},
      {&ZMatrix4::buildRotY, ZVec3(1.0f, 0.0f, 0.0f), ZVec3(0.0f, 0.0f, -1.0f)},
      {&ZMatrix4::buildRotY, ZVec3(0.0f, 0.0f, 1.0f), ZVec3(1.0f, 0.0f, 0.0f)},
      {&ZMatrix4::buildRotZ, ZVec3(1.0f, 0.0f, 0.0f), ZVec3(0.0f, 1.0f, 0.0f)},
  };
  for (const Case& c : cases) {
    ZMatrix4 m;
    (m.*c.build)(kHalfPi);
    // Starting at 9 exposes a component that rotatePoint fails to write.
    ZVec3 out(9.0f, 9.0f, 9.0f);
    m.rotatePoint(c.in, out);
    expectNear(out, c.out.x, c.out.y, c.out.z);
    EXPECT_EQ(m.m_m[3][3], 1.0f);
  }

  ZMatrix4 t;
  t.buildTrans(ZVec3(1.0f, 2.0f, 3.0f));
  ZVec3 out;
  out.pad = 5;
  t.transformPoint(ZVec3::Zero, out);
  EXPECT_EQ(out, ZVec3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(out.pad, 5);  // x, y and z only
  // rotatePoint leaves out the translation, so this matrix returns the point unchanged.
  t.rotatePoint(ZVec3::One, out);
  EXPECT_EQ(out, ZVec3::One);

  ZMatrix4 s;
  s.buildScale(2.0f, 3.0f, 4.0f);
  s.transformPoint(ZVec3::One, out);
  EXPECT_EQ(out, ZVec3(2.0f, 3.0f, 4.0f));
  EXPECT_EQ(s.m_m[3][3], 1.0f);
  EXPECT_EQ(s.m_m[0][1], 0.0f);
}

TEST(ZMatrix4Test, RotateAndScaleInTheObjectsOwnFrame) {
  ZMatrix4 m;
  m.buildTrans(ZVec3(5.0f, 6.0f, 7.0f));
  m.rotX(0.7f);
  float c, s;
  zcossin(0.7f, c, s);
  EXPECT_EQ(m.getTranslateVec(), ZVec3(5.0f, 6.0f, 7.0f));
  EXPECT_EQ(m.m_m[3][3], 1.0f);
  // Up becomes c*up + s*forward, here (0, c, s). Exact equality holds only if rotX takes its sine
  // and cosine from the same routine.
  EXPECT_EQ(m.getUpVec(), ZVec3(0.0f, c, s));

  // Turning about the object's own up axis: an object whose up axis is the
  // world x axis turns its forward axis about world x.
  ZMatrix4 o;
  // rotY carries forward onto the old side axis, (0, 0, -1). A turn about world y would instead
  // leave forward at (0, 1, 0) and move up.
  o.setSideVec(0.0f, 0.0f, -1.0f);
  o.setUpVec(ZVec3::XAxis);
  o.setForwardVec(0.0f, 1.0f, 0.0f);
  o.setTranslateVec(1.0f, 1.0f, 1.0f);
  o.rotY(kHalfPi);
  expectNear(o.getForwardVec(), 0.0f, 0.0f, -1.0f);
  expectNear(o.getUpVec(), 1.0f, 0.0f, 0.0f);

  ZMatrix4 k = sample(2.0f);
  const ZMatrix4 before = k;
  // Each factor multiplies one whole axis, fourth element included, and the translation stays as
  // it was.
  k.scale(2.0f, 3.0f, 4.0f);
  for (int j = 0; j < 4; ++j) {
    EXPECT_EQ(k.m_m[0][j], before.m_m[0][j] * 2.0f);
    EXPECT_EQ(k.m_m[1][j], before.m_m[1][j] * 3.0f);
    EXPECT_EQ(k.m_m[2][j], before.m_m[2][j] * 4.0f);
    EXPECT_EQ(k.m_m[3][j], before.m_m[3][j]);
  }
}

TEST(ZMatrix4Test, RowAccessAndTranspose) {
  ZMatrix4 m = sample(1.0f);
  const ZMatrix4 original = m;

  // The getters are views of the stored rows.
  EXPECT_EQ(&m.getSideVec().x, &m.m_m[0][0]);
  EXPECT_EQ(&m.getTranslateVec().z, &m.m_m[3][2]);
  m.setSideVec(ZVec3(1.0f, 2.0f, 3.0f));
  m.setTranslateVec(ZVec3(4.0f, 5.0f, 6.0f));
  EXPECT_EQ(m.getSideVec(), ZVec3(1.0f, 2.0f, 3.0f));
  // The vector setters also write the fourth element, 0 for an axis and 1 for the translation; the
  // sample held -0.09375 and 2.90625 there.
  EXPECT_EQ(m.m_m[0][3], 0.0f);
  EXPECT_EQ(m.m_m[3][3], 1.0f);

  m = original;
  // setRow's index is the second one of m_m, while getColumn's is the first. The two cross at
  // m_m[2][2], which is why only v.z reads back a new value, 3.
  m.setRow(2, ZVec4(1.0f, 2.0f, 3.0f, 4.0f));
  ZVec4 v(-1.0f, -1.0f, -1.0f, -1.0f);
  m.getColumn(2, v);
  EXPECT_EQ(v.x, original.m_m[2][0]);
  EXPECT_EQ(v.y, original.m_m[2][1]);
  EXPECT_EQ(v.z, 3.0f);
  EXPECT_EQ(v.w, original.m_m[2][3]);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(m.m_m[i][2], static_cast<float>(i + 1));

  v.set(-1.0f, -1.0f, -1.0f, -1.0f);
  // An index outside 0..3 must leave the caller's vector alone, so the four -1 values still add up
  // to -4.
  m.getColumn(7, v);
  m.getColumn(-1, v);
  EXPECT_EQ(v.x + v.y + v.z + v.w, -4.0f);
  const ZMatrix4 beforeBadRow = m;
  m.setRow(4, ZVec4(9.0f, 9.0f, 9.0f, 9.0f));
  m.setRow(-1, ZVec4(9.0f, 9.0f, 9.0f, 9.0f));
  EXPECT_TRUE(sameBits(m, beforeBadRow));

  ZMatrix4 t;
  t.transpose(original);
  ZMatrix4 inPlace = original;
  inPlace.transpose();
  ZMatrix4 fromSelf = original;
  fromSelf.transpose(fromSelf);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) EXPECT_EQ(t.m_m[i][j], original.m_m[j][i]);
  }
  EXPECT_TRUE(sameBits(inPlace, t));
  EXPECT_TRUE(sameBits(fromSelf, t));
}

#if !defined(ZRELEASE)
TEST(ZMatrix4DeathTest, PointTransformsOntoTheirInputAssert) {
  ZMatrix4 m;
  m.setToIdentity();
  ZVec3 v(1.0f, 2.0f, 3.0f);
  // EXPECT_EXIT runs the call in a child process, so the trap does not end the test run.
  EXPECT_EXIT(m.rotatePoint(v, v), testing::KilledBySignal(SIGTRAP),
              "ZASSERT\\( &in != &out \\)\n\nFile: ZMatrix4\\.h\n");
}
#endif

}  // namespace
