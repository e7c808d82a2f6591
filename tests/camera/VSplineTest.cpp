// The camera spline: node counts and hand-worked nodes of the natural cubic
// fit, the queries of the rail camera, the limits, and the debug polyline on
// the recorder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "QuimblesDebugSwitches.h"
#include "game/RWLayerFixture.h"
#include "VSpline.h"
#include "rwimmediate.h"

namespace {

void expectNear(const ZVec3& a, const ZVec3& b, float tolerance = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(CameraSpline, NodeCounts) {
  const struct {
    const char* what;
    std::vector<ZVec3> points;
    int nodes;
  } cases[] = {
      {"none", {}, 0},
      {"one: a rail of one point twice", {ZVec3(1, 2, 3)}, 2},
      {"two", {ZVec3(0, 0, 0), ZVec3(10, 0, 0)}, 2},
      {"three: the first and the third", {ZVec3(0, 0, 0), ZVec3(50, 90, 0), ZVec3(100, 0, 0)}, 2},
      {"four", {ZVec3(0, 0, 0), ZVec3(1, 0, 0), ZVec3(2, 0, 0), ZVec3(3, 0, 0)}, 25},
      {"five", {ZVec3(0, 0, 0), ZVec3(1, 5, 0), ZVec3(2, 0, 0), ZVec3(3, 5, 0), ZVec3(4, 0, 0)}, 33},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    VSpline spline;
    spline.cubic_initialize(c.points.data(), static_cast<int>(c.points.size()), 8);
    EXPECT_EQ(spline.getNodsNum(), c.nodes);
    if (c.points.size() >= 1 && c.points.size() < 4) {
      expectNear(spline.getNode(0), c.points.front(), 0.0f);
      expectNear(spline.getNode(1), c.points.back(), 0.0f);
    }
  }
}

TEST(CameraSpline, FourCollinearPointsGiveEvenNodes) {
  const ZVec3 points[4] = {ZVec3(0, 0, 0), ZVec3(100, 50, 0), ZVec3(200, 100, 0), ZVec3(300, 150, 0)};
  VSpline spline;
  spline.cubic_initialize(points, 4, 8);
  ASSERT_EQ(spline.getNodsNum(), 25);
  // Evenly spaced points fit a straight line: every node an eighth of a
  // segment on.
  for (int i = 0; i < 25; ++i) {
    SCOPED_TRACE(i);
    expectNear(spline.getNode(i), ZVec3(12.5f * i, 6.25f * i, 0.0f), 1e-3f);
  }
  expectNear(spline.getNode(24), points[3], 0.0f);
}

// y values 0, 1, 0, 1: c1 = -2, c2 = 2 solve 4 c1 + c2 = -6 and
// c1 + 4 c2 = 6. Segment 0: b = 1 + 2/3, d = -2/3, at t 0.5: 0.75.
// Segment 1: b = -1/3, c = -2, d = 4/3, at t 0.5: 0.5. Segment 2 mirrors
// segment 0: 1 - 0.75 at t 0.5.
TEST(CameraSpline, HandWorkedNaturalCubic) {
  const ZVec3 points[4] = {ZVec3(0, 0, 0), ZVec3(8, 1, 0), ZVec3(16, 0, 0), ZVec3(24, 1, 0)};
  VSpline spline;
  spline.cubic_initialize(points, 4, 8);
  ASSERT_EQ(spline.getNodsNum(), 25);
  EXPECT_NEAR(spline.getNode(4).y, 0.75f, 1e-5f);
  EXPECT_NEAR(spline.getNode(12).y, 0.5f, 1e-5f);
  EXPECT_NEAR(spline.getNode(20).y, 0.25f, 1e-5f);
  EXPECT_NEAR(spline.getNode(4).x, 4.0f, 1e-5f);  // x is linear
  // Node 8 k is control point k.
  for (int k = 0; k < 4; ++k) expectNear(spline.getNode(8 * k), points[k], 1e-5f);
}

TEST(CameraSpline, FivePointsEveryEighthNodeIsAControlPoint) {
  const ZVec3 points[5] = {ZVec3(0, 0, 0), ZVec3(100, 40, -30), ZVec3(220, -10, 0), ZVec3(300, 60, 80),
                           ZVec3(420, 0, 0)};
  VSpline spline;
  spline.cubic_initialize(points, 5, 8);
  ASSERT_EQ(spline.getNodsNum(), 33);
  for (int k = 0; k < 5; ++k) expectNear(spline.getNode(8 * k), points[k], 1e-3f);
}

TEST(CameraSpline, SixteenBitLimit) {
  std::vector<ZVec3> points;
  for (int i = 0; i < 4097; ++i) points.push_back(ZVec3(static_cast<float>(i), 0.0f, 0.0f));
  VSpline spline;
  // 4,096 points: 4,095 x 8 + 1 = 32,761 nodes fit.
  spline.cubic_initialize(points.data(), 4096, 8);
  EXPECT_EQ(spline.getNodsNum(), 32761);
  // 4,097: 32,769 would not; no node at all (the earlier ones released).
  spline.cubic_initialize(points.data(), 4097, 8);
  EXPECT_EQ(spline.getNodsNum(), 0);
  EXPECT_EQ(spline.getWayPoints(), nullptr);
}

TEST(CameraSpline, Queries) {
  const ZVec3 points[3] = {ZVec3(0, 0, 0), ZVec3(50, 70, 0), ZVec3(100, 0, 0)};
  VSpline spline;
  spline.cubic_initialize(points, 3, 8);

  // The nearest node; a tie keeps the earlier; nothing within 3162 gives 0.
  EXPECT_EQ(spline.findClosestPoint(ZVec3(90, 0, 0)), 1);
  EXPECT_EQ(spline.findClosestPoint(ZVec3(50, 10, 0)), 0);
  EXPECT_EQ(spline.findClosestPoint(ZVec3(100, 0, 3200)), 0);

  // The projection onto the chord, clamped to it.
  ZVec3 onChord;
  spline.setVelocity(ZVec3(40, 30, 7), onChord);
  expectNear(onChord, ZVec3(40, 0, 0), 1e-5f);
  spline.setVelocity(ZVec3(-10, 5, 0), onChord);
  EXPECT_EQ(onChord, ZVec3(0, 0, 0));
  spline.setVelocity(ZVec3(150, 0, 0), onChord);
  EXPECT_EQ(onChord, ZVec3(100, 0, 0));

  // The chord's direction turned by the reference: (chord x reference)
  // pointing down flips it.
  expectNear(spline.getSideDir(ZVec3(0, 0, 1)), ZVec3(-1, 0, 0), 0.0f);
  expectNear(spline.getSideDir(ZVec3(0, 0, -1)), ZVec3(1, 0, 0), 0.0f);
  expectNear(spline.getSideDir(ZVec3(1, 0, 0)), ZVec3(1, 0, 0), 0.0f);  // parallel: unflipped

  // A chord of zero length: the first node, and no direction.
  const ZVec3 same[2] = {ZVec3(5, 5, 5), ZVec3(5, 5, 5)};
  VSpline point;
  point.cubic_initialize(same, 2, 8);
  point.setVelocity(ZVec3(100, 0, 0), onChord);
  EXPECT_EQ(onChord, ZVec3(5, 5, 5));
  EXPECT_EQ(point.getSideDir(ZVec3(0, 0, 1)), ZVec3(0, 0, 0));

  // No node: the result is left as it was.
  VSpline empty;
  ZVec3 untouched(7, 8, 9);
  empty.setVelocity(ZVec3(1, 1, 1), untouched);
  EXPECT_EQ(untouched, ZVec3(7, 8, 9));
  EXPECT_EQ(empty.getSideDir(ZVec3(0, 0, 1)), ZVec3(0, 0, 0));
  EXPECT_EQ(empty.findClosestPoint(ZVec3(0, 0, 0)), 0);
}

class CameraSplineDrawing : public RWLayer {
 protected:
  void SetUp() override {
    RWLayer::SetUp();
    m_rw = startDrawing();
  }
  void TearDown() override {
    m_rw->endRenderUpdate();
    g_showEntityBoundingVolume = false;
    RWLayer::TearDown();
  }
  static RwUInt32 state(RwRenderState which) {
    RwUInt32 value = 0;
    RwRenderStateGet(which, &value);
    return value;
  }
  RWWrapper* m_rw = nullptr;
};

TEST_F(CameraSplineDrawing, ARedAndWhitePolylineWhileVolumesAreShown) {
  const ZVec3 points[4] = {ZVec3(0, 0, 0), ZVec3(100, 0, 0), ZVec3(200, 0, 0), ZVec3(300, 0, 0)};
  VSpline spline;
  spline.cubic_initialize(points, 4, 8);
  spline.render();
  EXPECT_TRUE(im3dDraws().empty());

  g_showEntityBoundingVolume = true;
  // States the drawing changes, set to something else first.
  RwRenderStateSet(rwRENDERSTATESHADEMODE, reinterpret_cast<void*>(static_cast<uintptr_t>(rwSHADEMODEGOURAUD)));
  RwRenderStateSet(rwRENDERSTATEZTESTENABLE, reinterpret_cast<void*>(static_cast<uintptr_t>(0)));
  RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, reinterpret_cast<void*>(static_cast<uintptr_t>(0)));
  spline.render();
  const auto drawn = im3dDraws();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].primType, rwPRIMTYPEPOLYLINE);
  ASSERT_EQ(drawn[0].count, 25u);
  EXPECT_EQ(drawn[0].matrix, rwhost::RecorderDevice::kNoMatrix);
  const auto& frame = rwhost::recorder().current();
  for (uint32_t i = 0; i < 25; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(frame.im3d[drawn[0].first + i].color, i % 2 == 0 ? 0xffff0000u : 0xffffffffu);
    const RwV3d at = frame.worldPosition(drawn[0], i);
    EXPECT_NEAR(at.x, 12.5f * i, 1e-3f);
  }
  // Drawn flat, z-tested and z-written, untextured...
  const auto& drawnStates = frame.states[drawn[0].states];
  EXPECT_EQ(drawnStates.values[rwRENDERSTATESHADEMODE], static_cast<RwUInt32>(rwSHADEMODEFLAT));
  EXPECT_EQ(drawnStates.values[rwRENDERSTATEZTESTENABLE], 1u);
  EXPECT_EQ(drawnStates.values[rwRENDERSTATEZWRITEENABLE], 1u);
  EXPECT_EQ(drawnStates.textureRaster, nullptr);
  // ...and the states given back, all but the texture raster.
  EXPECT_EQ(state(rwRENDERSTATESHADEMODE), static_cast<RwUInt32>(rwSHADEMODEGOURAUD));
  EXPECT_EQ(state(rwRENDERSTATEZTESTENABLE), 0u);
  EXPECT_EQ(state(rwRENDERSTATEZWRITEENABLE), 0u);

  // A spline without nodes draws nothing.
  rwhost::recorder().reset();
  VSpline empty;
  empty.render();
  EXPECT_TRUE(im3dDraws().empty());
}

}  // namespace
