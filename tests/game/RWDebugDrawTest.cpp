// Debug drawing: wire boxes, spheres and lines as immediate-mode 3D lines.
#include <cmath>

#include "RWLayerFixture.h"
#include "ZColor.h"
#include "ZMatrix4.h"
#include "ZVec3.h"
#include "rwimmediate.h"

namespace {

using Op = rwhost::RecorderDevice::Op;
using Record = rwhost::RecorderDevice::Record;

class RWDebugDraw : public RWLayer {
 protected:
  void SetUp() override {
    RWLayer::SetUp();
    m_rw = startDrawing();
  }
  void TearDown() override {
    m_rw->endRenderUpdate();
    RWLayer::TearDown();
  }

  static RwV3d at(const Record& r, uint32_t i) { return rwhost::recorder().current().worldPosition(r, i); }
  static RwUInt32 colour(const Record& r, uint32_t i) { return rwhost::recorder().current().im3d[r.first + i].color; }

  RWWrapper* m_rw = nullptr;
};

void expectPoint(const RwV3d& p, float x, float y, float z, float tolerance = 0.0f) {
  EXPECT_NEAR(p.x, x, tolerance);
  EXPECT_NEAR(p.y, y, tolerance);
  EXPECT_NEAR(p.z, z, tolerance);
}

TEST_F(RWDebugDraw, WireCubeSegmentsInOrder) {
  m_rw->drawWireCube(5.0f, -5.0f, 1.0f, 2.0f, 3.0f, 4.0f);
  const std::vector<Record> drawn = im3dDraws();
  ASSERT_EQ(drawn.size(), 1u);
  const Record& r = drawn[0];
  EXPECT_EQ(r.primType, rwPRIMTYPELINELIST);
  EXPECT_EQ(r.count, 24u);
  EXPECT_EQ(r.matrix, rwhost::RecorderDevice::kNoMatrix);
  // (x, z) corners: A = (x2, z1), B = (x2, z2), C = (x1, z2), D = (x1, z1).
  const float A[2] = {2, 3}, B[2] = {2, 4}, C[2] = {1, 4}, D[2] = {1, 3};
  const float* ring[8] = {A, B, B, C, C, D, D, A};
  const float* edges[8] = {A, A, B, B, C, C, D, D};
  for (int i = 0; i < 8; ++i) {
    expectPoint(at(r, i), ring[i][0], 5.0f, ring[i][1]);
    expectPoint(at(r, 8 + i), edges[i][0], i % 2 ? -5.0f : 5.0f, edges[i][1]);
    expectPoint(at(r, 16 + i), ring[i][0], -5.0f, ring[i][1]);
  }
  for (uint32_t i = 0; i < 24; ++i) EXPECT_EQ(colour(r, i), 0xff808080u);
}

TEST_F(RWDebugDraw, FlatCubeHasPointEdges) {
  m_rw->drawWireCube(2.0f, 2.0f, 0.0f, 1.0f, 0.0f, 1.0f);
  const Record r = im3dDraws().at(0);
  for (uint32_t i = 8; i < 16; i += 2) {
    const RwV3d a = at(r, i), b = at(r, i + 1);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z, b.z);
  }
}

TEST_F(RWDebugDraw, SphereCirclesAroundTheCentre) {
  const ZVec3 centre(10.0f, 20.0f, 30.0f);
  m_rw->drawWireSphere(centre, 2.0f);
  const Record r = im3dDraws().at(0);
  EXPECT_EQ(r.primType, rwPRIMTYPELINELIST);
  ASSERT_EQ(r.count, 120u);
  expectPoint(at(r, 0), 10.0f, 22.0f, 30.0f, 1e-5f);     // circle 1 starts at (0, 1, 0)
  expectPoint(at(r, 80), 12.0f, 20.0f, 30.0f, 1e-5f);    // circle 3 starts at (1, 0, 0)
  for (uint32_t i = 0; i < 120; ++i) {
    const RwV3d p = at(r, i);
    const float d = std::sqrt((p.x - 10.0f) * (p.x - 10.0f) + (p.y - 20.0f) * (p.y - 20.0f) + (p.z - 30.0f) * (p.z - 30.0f));
    EXPECT_NEAR(d, 2.0f, 1e-3f) << i;  // rounding grows along the 60 turns
    // Segments chain: each starts where the previous ended, within a circle
    // and from circle 1 into circle 2.
    if (i % 2 == 0 && i > 0 && i != 80) {
      const RwV3d end = at(r, i - 1);
      EXPECT_EQ(p.x, end.x) << i;
      EXPECT_EQ(p.y, end.y) << i;
      EXPECT_EQ(p.z, end.z) << i;
    }
    const RwUInt32 want = i < 40 ? 0xff008000u : i < 80 ? 0xff000080u : 0xff800000u;
    EXPECT_EQ(colour(r, i), want) << i;
  }
  // Circle 1 turns about z: its points keep z; 20 steps of 0.314 leave it
  // just short of closing.
  EXPECT_EQ(at(r, 39).z, 30.0f);
  const RwV3d first = at(r, 0), last = at(r, 39);
  const float gap = std::sqrt((last.x - first.x) * (last.x - first.x) + (last.y - first.y) * (last.y - first.y));
  EXPECT_NEAR(gap, 2.0f * (2.0f * 3.14159265f - 20 * 0.314f), 2e-4f);
}

TEST_F(RWDebugDraw, SphereOfRadiusZeroCollapses) {
  m_rw->drawWireSphere(ZVec3(1.0f, 2.0f, 3.0f), 0.0f);
  const Record r = im3dDraws().at(0);
  for (uint32_t i = 0; i < 120; ++i) expectPoint(at(r, i), 1.0f, 2.0f, 3.0f);
}

TEST_F(RWDebugDraw, OrientedSphere) {
  const ZVec3 centre(1.0f, 2.0f, 3.0f);
  ZMatrix4 identity = ZMatrix4::Identity;
  identity.setTranslateVec(100.0f, 100.0f, 100.0f);  // the orientation's own place is not used
  ZVec3 one(1.0f, 1.0f, 1.0f);
  m_rw->drawWireSphere(centre, 3.0f);
  m_rw->drawWireSphere(centre, 3.0f, identity, one);
  // Turned a quarter about y and stretched along its own x.
  ZMatrix4 turned;
  turned.buildRotY(1.5707964f);
  ZVec3 stretch(2.0f, 1.0f, 1.0f);
  m_rw->drawWireSphere(centre, 3.0f, turned, stretch);
  const std::vector<Record> drawn = im3dDraws();
  ASSERT_EQ(drawn.size(), 3u);
  for (uint32_t i = 0; i < 120; ++i) {
    const RwV3d a = at(drawn[0], i), b = at(drawn[1], i);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z, b.z);
  }
  // Circle 3's start (1, 0, 0) on the sphere's own x axis: 6 long, and
  // along the turned axis.
  const RwV3d p = at(drawn[2], 80);
  ZVec3 axis;
  turned.rotatePoint(ZVec3(6.0f, 0.0f, 0.0f), axis);
  expectPoint(p, 1.0f + axis.x, 2.0f + axis.y, 3.0f + axis.z, 1e-4f);
}

TEST_F(RWDebugDraw, LineInItsColour) {
  ZColor c(10, 20, 30, 40);
  m_rw->drawLine(ZVec3(1.0f, 2.0f, 3.0f), ZVec3(-4.0f, -5.0f, -6.0f), c);
  const Record r = im3dDraws().at(0);
  EXPECT_EQ(r.count, 2u);
  expectPoint(at(r, 0), 1.0f, 2.0f, 3.0f);
  expectPoint(at(r, 1), -4.0f, -5.0f, -6.0f);
  EXPECT_EQ(colour(r, 0), 0x280a141eu);
  EXPECT_EQ(colour(r, 1), 0x280a141eu);
}

TEST_F(RWDebugDraw, NothingOutsideAnUpdate) {
  m_rw->endRenderUpdate();
  host::traceEnable(true);
  ZColor colour(1, 2, 3, 4);
  m_rw->drawLine(ZVec3(0, 0, 0), ZVec3(1, 1, 1), colour);
  EXPECT_TRUE(im3dDraws().empty());
  const std::vector<std::string> trace = takeTrace();
  EXPECT_EQ(countPrefix(trace, "RwIm3DRenderPrimitive("), 0);
  EXPECT_EQ(countPrefix(trace, "RwIm3DEnd("), 0);
  m_rw->beginRenderUpdate(false);
}

}  // namespace
