// ZMath: the core library's scalar maths.
//
// Angles are in radians. zsin, zcos, zcossin and zsqrt are the vector unit's
// maths routines computed on the main processor with the same single-precision
// formulas, in the same order, so their results match bit for bit: the sine
// reduces its argument by whole turns of 6.2831855 into [-pi/2, 3pi/2), folds
// it into [-pi/2, pi/2] and evaluates an odd polynomial of degree 9; the
// cosine is the sine of the argument plus 1.5707864. Non-finite arguments
// give NaN; finite arguments too large for the turn-by-turn reduction to move
// them (above 2^27 in magnitude) are first reduced by whole turns in double
// precision.
//
// ZRandInt is the one pseudo-random sequence of the program; it starts from
// the same seed (1) in every run unless the host program sets another one
// (ZSetRandSeed, from the host's seed option) before anything draws. None of
// these functions locks: use them from the main thread.
#pragma once

// -x when x < 0, else x (so -0.0 comes back as -0.0).
template <typename T>
inline T ZAbs(T x) {
  return x < 0 ? static_cast<T>(-x) : x;
}

// b when a < b, else a.
template <typename T>
inline T ZMax(T a, T b) {
  return a < b ? b : a;
}

// min when value < min; else value when value < max; else max (so a value
// that compares with nothing gives max).
template <typename T>
inline T ZClamp(T value, T min, T max) {
  if (value < min) return min;
  if (value < max) return value;
  return max;
}

// Sine of the angle.
float zsin(float angle);

// Cosine of the angle: the sine of angle + 1.5707864.
float zcos(float angle);

// Writes the cosine of the angle to cosOut, then its sine to sinOut.
void zcossin(float angle, float& cosOut, float& sinOut);

// Square root of the magnitude of x (a negative argument gives the root of
// its absolute value).
float zsqrt(float x);

// 0 when x >= 1 or x is NaN; 3.1415927 when x <= -1; otherwise acosf(x).
float zacos(float x);

// floorf(x).
float zfloor(float x);

// Next pseudo-random integer in 0 .. 32767.
int ZRandInt();

// Restarts the sequence from `seed` (the state ZRandInt advances; 1 at
// program start). Host programs and tests call it to make a run
// reproducible with a chosen seed; the game itself never does.
void ZSetRandSeed(unsigned int seed);
// Test support: ZSetRandSeed(1), the sequence's start.
void ZRandResetForTest();
