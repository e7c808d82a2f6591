#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "ZMath.h"

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

TEST(ZMathSine, PinnedValues) {
  EXPECT_EQ(zsin(0.5f), 0.47942555f);
  // One whole turn (of the routine's own 2pi) further round gives the same bits.
  EXPECT_EQ(zsin(6.2831855f + 0.5f), 0.47942555f);

  float c = -7.0f;
  float s = -7.0f;
  zcossin(0.0f, c, s);
  EXPECT_EQ(c, 1.0f);
  EXPECT_EQ(s, 0.0f);
}

TEST(ZMathSine, CloseToTheLibrarySineAndCosine) {
  // The reduction rounds at every step of 2pi; the cosine is shifted by
  // 1.5707864, 1e-5 short of pi/2. Hence the tolerances.
  for (float x = -40.0f; x <= 40.0f; x += 0.01f) {
    ASSERT_NEAR(zsin(x), std::sin(static_cast<double>(x)), 1e-5) << x;
    ASSERT_NEAR(zcos(x), std::cos(static_cast<double>(x)), 2e-5) << x;
  }
}

TEST(ZMathSine, OddAndCosineIsTheShiftedSine) {
  for (float x = 0.0f; x < 1.5707864f; x += 0.037f) {
    EXPECT_EQ(zsin(-x), -zsin(x)) << x;
  }
  for (float x : {-100.0f, -3.0f, -0.25f, 0.0f, 0.7f, 1.5707964f, 2.0f, 4.0f, 9.0f, 1000.0f}) {
    EXPECT_EQ(zcos(x), zsin(x + 1.5707864f)) << x;
    float c, s;
    zcossin(x, c, s);
    EXPECT_EQ(c, zcos(x)) << x;
    EXPECT_EQ(s, zsin(x)) << x;
  }
}

TEST(ZMathSine, NonFiniteArgumentsGiveNaN) {
  for (float x : {kNaN, kInf, -kInf}) {
    EXPECT_TRUE(std::isnan(zsin(x))) << x;
    EXPECT_TRUE(std::isnan(zcos(x))) << x;
  }
}

TEST(ZMathSine, HugeArgumentsEndAndStayInRange) {
  // Above 2^27 a step of 2pi no longer moves a float; these are reduced in
  // double precision instead, close to the true sine of the float's value.
  const float aboveBound = std::nextafter(134217728.0f, kInf);
  for (float x : {aboveBound, -aboveBound, 268435456.0f + 48.0f, -3.0e8f}) {
    EXPECT_NEAR(zsin(x), std::sin(static_cast<double>(x)), 1e-5) << x;
    EXPECT_NEAR(zcos(x), std::cos(static_cast<double>(x)), 3e-5) << x;
  }
  for (float x : {1.0e30f, -1.0e30f, FLT_MAX, -FLT_MAX}) {
    EXPECT_LE(std::fabs(zsin(x)), 1.0001f) << x;
    EXPECT_LE(std::fabs(zcos(x)), 1.0001f) << x;
  }
  // Up to 2^27 the turn-by-turn reduction still moves the value and ends.
  for (float x : {134217728.0f, -134217728.0f, 1.0e8f}) {
    EXPECT_LE(std::fabs(zsin(x)), 1.0001f) << x;
  }
}

TEST(ZMathScalar, SquareRootArcCosineFloor) {
  EXPECT_EQ(zsqrt(-4.0f), 2.0f);
  EXPECT_EQ(zsqrt(2.0f), std::sqrt(2.0f));

  struct Case {
    float x;
    float expected;
  };
  const Case acosCases[] = {
      {1.5f, 0.0f}, {1.0f, 0.0f}, {kNaN, 0.0f}, {-1.0f, 3.1415927f}, {-2.0f, 3.1415927f},
      {0.0f, std::acos(0.0f)}, {0.5f, std::acos(0.5f)},
  };
  for (const Case& c : acosCases) EXPECT_EQ(zacos(c.x), c.expected) << c.x;
  EXPECT_NEAR(zacos(0.0f), 1.5707964f, 1e-7f);

  EXPECT_EQ(zfloor(-1.5f), -2.0f);
  EXPECT_EQ(zfloor(2.99f), 2.0f);
}

TEST(ZMathTemplates, AbsMaxClamp) {
  EXPECT_EQ(ZAbs<short>(-3), 3);
  EXPECT_EQ(ZAbs(-2.5), 2.5);
  EXPECT_EQ(ZAbs(1.25f), 1.25f);
  EXPECT_TRUE(std::signbit(ZAbs(-0.0f)));  // -0.0 is not < 0

  EXPECT_EQ(ZMax(3, 7), 7);
  EXPECT_EQ(ZMax(-1, -5), -1);

  EXPECT_EQ(ZClamp(300.0f, 0.0f, 255.0f), 255.0f);
  EXPECT_EQ(ZClamp(-3.0f, 0.0f, 255.0f), 0.0f);
  EXPECT_EQ(ZClamp(12.5f, 0.0f, 255.0f), 12.5f);
  EXPECT_EQ(ZClamp(kNaN, 0.0f, 255.0f), 255.0f);
  EXPECT_EQ(ZClamp<unsigned char>(5, 10, 20), 10);
  EXPECT_EQ(ZClamp<unsigned char>(20, 10, 20), 20);
}

TEST(ZRandIntTest, ResultsStayWithin15Bits) {
  bool sawHigh = false;
  for (int i = 0; i < 2000; ++i) {
    const int r = ZRandInt();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, 32767);
    sawHigh = sawHigh || r >= 16384;
  }
  EXPECT_TRUE(sawHigh);
}

// A seed restarts the one sequence: seed 1 is the start of a run, and seed
// 0 steps once to state 1 (result 0) before joining it.
TEST(ZRandIntTest, TheSeedSetterRestartsTheSequence) {
  ZSetRandSeed(1);
  for (int e : {346, 130, 10982, 1090, 11656}) EXPECT_EQ(ZRandInt(), e);
  ZSetRandSeed(0);
  for (int e : {0, 346, 130, 10982}) EXPECT_EQ(ZRandInt(), e);
  ZSetRandSeed(1);
}

// Exits 0 when the process's first results are the sequence's known start.
[[noreturn]] void checkFirstRandomResults() {
  const int expected[] = {346, 130, 10982, 1090, 11656};
  for (int e : expected) {
    if (ZRandInt() != e) std::_Exit(1);
  }
  std::_Exit(0);
}

// The sequence starts from the same seed in every run. A fresh process is
// needed to see its start, so the check runs in a re-executed child.
TEST(ZRandIntDeathTest, FirstResultsOfARun) {
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(checkFirstRandomResults(), testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace
