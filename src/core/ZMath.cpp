#include "ZMath.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// The single-precision constants of the vector unit's routines.
constexpr float kMinusHalfPi = -1.5707964f;
constexpr float kThreeHalfPi = 4.712389f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;
// Fold threshold and cosine shift; deliberately a little below pi/2.
constexpr float kQuarterTurn = 1.5707864f;

constexpr float kS3 = -0.16666657f;
constexpr float kS5 = 0.0083330255f;
constexpr float kS7 = -0.00019807414f;
constexpr float kS9 = 0.0000026018799f;

// Above this magnitude adding or subtracting kTwoPi no longer changes a float
// (half its spacing exceeds kTwoPi), so the turn-by-turn reduction would never
// end. At exactly 2^27 a step still moves the value, so the bound is strict.
constexpr float kLargestSteppedAngle = 134217728.0f;  // 2^27

// A finite float above kLargestSteppedAngle in magnitude is an exact value;
// this reduces it by whole turns in double precision into (-2pi, 2pi).
float reduceHugeAngle(float x) {
  return static_cast<float>(std::fmod(static_cast<double>(x), 6.283185307179586));
}

// The vector unit's sine routine.
float vuSine(float x) {
  if (!std::isfinite(x)) return std::numeric_limits<float>::quiet_NaN();
  if (std::fabs(x) > kLargestSteppedAngle) x = reduceHugeAngle(x);

  // Into [-pi/2, 3pi/2).
  while (x < kMinusHalfPi) x += kTwoPi;
  while (x >= kThreeHalfPi) x -= kTwoPi;

  // Into [-pi/2, pi/2] by sin(x) = sin(pi - x).
  if (x >= kQuarterTurn) x = kPi - x;

  const float x2 = x * x;
  const float x3 = x * x2;
  const float x5 = x3 * x2;
  const float x7 = x5 * x2;
  const float x9 = x7 * x2;
  float sum = x + kS3 * x3;
  sum = sum + kS5 * x5;
  sum = sum + kS7 * x7;
  sum = sum + kS9 * x9;
  return sum;
}

// The vector unit's cosine routine. A huge argument is reduced before the
// quarter-turn shift, which it would otherwise swallow.
float vuCosine(float x) {
  if (std::isfinite(x) && std::fabs(x) > kLargestSteppedAngle) x = reduceHugeAngle(x);
  return vuSine(x + kQuarterTurn);
}

// The sequence's state; only its low 32 bits affect the results.
uint64_t Seed2 = 1;

}  // namespace

float zsin(float angle) { return vuSine(angle); }

float zcos(float angle) { return vuCosine(angle); }

void zcossin(float angle, float& cosOut, float& sinOut) {
  cosOut = vuCosine(angle);
  sinOut = vuSine(angle);
}

float zsqrt(float x) { return std::sqrt(std::fabs(x)); }

float zacos(float x) {
  if (!(x < 1.0f)) return 0.0f;
  if (x <= -1.0f) return kPi;
  return std::acos(x);
}

float zfloor(float x) { return std::floor(x); }

int ZRandInt() {
  Seed2 = Seed2 * 22695477u + 1u;
  return static_cast<int>((Seed2 >> 16) & 0x7fffu);
}

void ZSetRandSeed(unsigned int seed) { Seed2 = seed; }

void ZRandResetForTest() { ZSetRandSeed(1); }
