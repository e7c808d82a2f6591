// The spline plug-in: the curve passes through its points with t from 0 at
// the first to 1 at the last; values worked by hand from the curve's
// definition in docs/rw-formats.md.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostFault.h"
#include "HostTrace.h"
#include "RwKitFixture.h"
#include "rwspline.h"

namespace {

void expectNear(const RwV3d& v, float x, float y, float z) {
  EXPECT_NEAR(v.x, x, 1e-5f);
  EXPECT_NEAR(v.y, y, 1e-5f);
  EXPECT_NEAR(v.z, z, 1e-5f);
}

struct Sample {
  float t;
  RwV3d position;
  RwV3d tangent;
};

TEST_F(RwKit, AnOpenSplineRunsThroughItsPointsWithStraightEnds) {
  const RwV3d points[] = {{0, 0, 0}, {3, 0, 0}, {3, 4, 0}};
  RpSpline* spline = RpSplineCreate(3, rpSPLINEOPEN, points);
  ASSERT_NE(spline, nullptr);
  EXPECT_EQ(RpSplineGetNumControlPoints(spline), 3);
  const Sample samples[] = {
      {0.0f, {0, 0, 0}, {6, 0, 0}},              // the mirrored point (-3, 0, 0) gives c = (3, 0, 0)
      {0.25f, {1.6875f, -0.25f, 0}, {6.75f, -1, 0}},
      {0.5f, {3, 0, 0}, {3, 4, 0}},
      {1.0f, {3, 4, 0}, {0, 8, 0}},
      {-2.0f, {0, 0, 0}, {6, 0, 0}},             // clamped to 0
      {7.0f, {3, 4, 0}, {0, 8, 0}},              // clamped to 1
  };
  for (const Sample& s : samples) {
    SCOPED_TRACE(s.t);
    RwV3d position{9, 9, 9}, tangent{9, 9, 9};
    ASSERT_EQ(RpSplineFindPosition(spline, rpSPLINEPATHSMOOTH, s.t, &position, &tangent), spline);
    expectNear(position, s.position.x, s.position.y, s.position.z);
    expectNear(tangent, s.tangent.x, s.tangent.y, s.tangent.z);
  }
  // The points handed in were copied.
  RwV3d moved[] = {{100, 0, 0}, {100, 0, 0}, {100, 0, 0}};
  RpSpline* other = RpSplineCreate(3, rpSPLINEOPEN, moved);
  moved[0].x = 0;
  RwV3d at{};
  RpSplineFindPosition(other, rpSPLINEPATHSMOOTH, 0.0f, &at, nullptr);
  EXPECT_EQ(at.x, 100.0f);
  EXPECT_TRUE(RpSplineDestroy(other));
  EXPECT_TRUE(RpSplineDestroy(spline));
}

TEST_F(RwKit, AClosedSplineJoinsSmoothlyWhereItsLastPointRepeatsTheFirst) {
  // A square closed by a repeat of its first corner: the neighbour before
  // the start is the last corner (0, 0, 10), the one after the end (10, 0,
  // 0); both ends have the tangent 4 x ((10,0,0) - (0,0,10)) / 2.
  const RwV3d square[] = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}, {0, 0, 0}};
  RpSpline* spline = RpSplineCreate(5, rpSPLINECLOSED, square);
  ASSERT_NE(spline, nullptr);
  RwV3d start{}, startTangent{}, end{}, endTangent{};
  RpSplineFindPosition(spline, rpSPLINEPATHSMOOTH, 0.0f, &start, &startTangent);
  RpSplineFindPosition(spline, rpSPLINEPATHSMOOTH, 1.0f, &end, &endTangent);
  expectNear(start, 0, 0, 0);
  expectNear(end, 0, 0, 0);
  expectNear(startTangent, 20, 0, -20);
  expectNear(endTangent, 20, 0, -20);
  // Each corner at its quarter.
  RwV3d corner{};
  RpSplineFindPosition(spline, rpSPLINEPATHSMOOTH, 0.5f, &corner, nullptr);
  expectNear(corner, 10, 0, 10);
  RpSplineDestroy(spline);

  // Without the repeat the loop's neighbours are the other end's point.
  const RwV3d triangle[] = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
  spline = RpSplineCreate(3, rpSPLINECLOSED, triangle);
  RwV3d tangent{};
  RpSplineFindPosition(spline, rpSPLINEPATHSMOOTH, 0.0f, nullptr, &tangent);
  expectNear(tangent, 0, 0, -10);  // 2 x ((10,0,0) - (10,0,10)) / 2
  RpSplineDestroy(spline);
}

TEST_F(RwKit, SplineCallsRefuseWhatTheyCannotServe) {
  const RwV3d one[] = {{1, 2, 3}};
  EXPECT_EQ(RpSplineCreate(0, rpSPLINEOPEN, one), nullptr);
  EXPECT_EQ(RpSplineCreate(1, 3, one), nullptr);
  EXPECT_EQ(RpSplineCreate(1, rpSPLINEOPEN, nullptr), nullptr);
  RpSpline* single = RpSplineCreate(1, rpSPLINEOPEN, one);
  ASSERT_NE(single, nullptr);
  RwV3d position{}, tangent{9, 9, 9};
  RpSplineFindPosition(single, rpSPLINEPATHSMOOTH, 0.7f, &position, &tangent);
  expectNear(position, 1, 2, 3);
  expectNear(tangent, 0, 0, 0);
  RwV3d untouched{5, 5, 5};
  EXPECT_EQ(RpSplineFindPosition(single, 20, 0.5f, &untouched, nullptr), nullptr);
  expectNear(untouched, 5, 5, 5);
  EXPECT_EQ(RpSplineFindPosition(nullptr, rpSPLINEPATHSMOOTH, 0.5f, &untouched, nullptr), nullptr);
  EXPECT_FALSE(RpSplineDestroy(nullptr));

  host::traceEnable(true);
  host::faultArm("RpSplineCreate");
  EXPECT_EQ(RpSplineCreate(1, rpSPLINEOPEN, one), nullptr);
  RpSplineDestroy(single);
  host::traceEnable(false);
  const std::vector<std::string> expected = {"RpSplineCreate(1, 1 -> null)", "RpSplineDestroy(spline1)"};
  EXPECT_EQ(host::traceLines(), expected);
}

}  // namespace
