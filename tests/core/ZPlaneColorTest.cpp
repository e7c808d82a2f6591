/*
 * Checks planes built from three points and colours converted between bytes and floats, with
 * expected values that can be worked out by hand. A plane gets its unit normal from the winding of
 * its points and its distance from their position, and classifyPoint compares the two within a
 * small tolerance. The colour tests send the same values through different constructors and
 * setters and expect equal bytes. How an out-of-range component behaves depends on ZRELEASE, so
 * one of two tests is built.
 */
#include <gtest/gtest.h>

#include <csignal>

#include "ZColor.h"
#include "ZPlane.h"

namespace {

TEST(ZPlaneTest, ThroughThreePoints) {
  const ZPlane floor(ZVec3(0.0f, 0.0f, 0.0f), ZVec3(1.0f, 0.0f, 0.0f), ZVec3(0.0f, 1.0f, 0.0f));
  EXPECT_EQ(floor.m_normal, ZVec3(0.0f, 0.0f, 1.0f));
  EXPECT_EQ(floor.m_dist, 0.0f);

  struct Case {
    ZVec3 p;
    ZPlane::Side_e side;
  };
  // Heights of 0.00005 to either side still count as on the plane, while 0.0002 does not.
  const Case cases[] = {
      {ZVec3(0.0f, 0.0f, 0.5f), ZPlane::eINFRONT},
      {ZVec3(0.0f, 0.0f, -0.5f), ZPlane::eBEHIND},
      {ZVec3(0.0f, 0.0f, 0.00005f), ZPlane::eON},
      {ZVec3(0.0f, 0.0f, -0.00005f), ZPlane::eON},
      {ZVec3(7.0f, -3.0f, 0.0002f), ZPlane::eINFRONT},
  };
  for (const Case& c : cases) EXPECT_EQ(floor.classifyPoint(c.p), c.side) << c.p.z;

  // The other winding faces the other way; the distance follows the points.
  const ZPlane ceiling(ZVec3(0.0f, 0.0f, 2.0f), ZVec3(0.0f, 3.0f, 2.0f), ZVec3(5.0f, 0.0f, 2.0f));
  // The edges (0, 3, 0) and (5, 0, 0) have the cross product (0, 0, -15), hence this normal. The
  // distance is normal . point = -2, so (1, 1, 1) gives -1 + 2 = 1, in front.
  EXPECT_EQ(ceiling.m_normal, ZVec3(0.0f, 0.0f, -1.0f));
  EXPECT_EQ(ceiling.m_dist, -2.0f);
  EXPECT_EQ(ceiling.classifyPoint(ZVec3(1.0f, 1.0f, 1.0f)), ZPlane::eINFRONT);
  EXPECT_EQ(ceiling.classifyPoint(ZVec3(1.0f, 1.0f, 2.0f)), ZPlane::eON);
}

TEST(ZPlaneTest, CollinearPointsGiveAZeroPlane) {
  const ZPlane line(ZVec3(1.0f, 1.0f, 1.0f), ZVec3(2.0f, 2.0f, 2.0f), ZVec3(4.0f, 4.0f, 4.0f));
  // The cross product is zero and must stay zero when normalised, not become NaN. Each point then
  // measures 0 and lies on the plane.
  EXPECT_EQ(line.m_normal, ZVec3::Zero);
  EXPECT_EQ(line.m_dist, 0.0f);
  EXPECT_EQ(line.classifyPoint(ZVec3(10.0f, -3.0f, 2.0f)), ZPlane::eON);
}

TEST(ZColorTest, BytesAndFloats) {
  ZColor viaCtor(ZVec4(1.5f, -0.5f, 0.5f, 1.0f));
  ZColor viaVec(0, 0, 0, 0);
  viaVec.set(ZVec4(1.5f, -0.5f, 0.5f, 1.0f));
  ZColor viaFloats(0, 0, 0, 0);
  viaFloats.set(1.5f, -0.5f, 0.5f, 1.0f);
  for (ZColor* c : {&viaCtor, &viaVec, &viaFloats}) {
    EXPECT_EQ((*c)[ZColor::eRED], 255);
    EXPECT_EQ((*c)[ZColor::eGREEN], 0);
    // Inputs are clamped to 0..1, then scaled and truncated: 0.5 * 255 = 127.5 becomes 127.
    EXPECT_EQ((*c)[ZColor::eBLUE], 127);
    EXPECT_EQ((*c)[ZColor::eALPHA], 255);
  }

  // Byte 0 is red: the word reads as 0xAABBGGRR.
  ZColor c(0x11, 0x22, 0x33, 0x44);
  EXPECT_EQ(c.m_rgba.asU32, 0x44332211u);
  c[ZColor::eBLUE] = 0x99;
  EXPECT_EQ(c.m_rgba.asAU8[2], 0x99);

  ZColor copy(1, 2, 3, 4);
  copy.set(c);
  EXPECT_EQ(copy.m_rgba.asU32, c.m_rgba.asU32);

  const ZVec4 f = ZColor(255, 0, 51, 128).getAsZVec4();
  EXPECT_EQ(f.x, 1.0f);
  EXPECT_EQ(f.y, 0.0f);
  EXPECT_EQ(f.z, 0.2f);
  EXPECT_EQ(f.w, 128.0f / 255.0f);
  // Float -> byte -> float -> byte is stable.
  ZColor round(f);
  // Because conversion truncates, 128/255 * 255 landing just under 128 would come back as 127.
  EXPECT_EQ(round.m_rgba.asU32, ZColor(255, 0, 51, 128).m_rgba.asU32);
}

#if !defined(ZRELEASE)
TEST(ZColorDeathTest, ComponentOutOfRangeAsserts) {
  ZColor c(1, 2, 3, 4);
  EXPECT_EXIT(c[static_cast<ZColor::Component_e>(4)] = 0, testing::KilledBySignal(SIGTRAP),
              "ZASSERT\\( \\(eColorComponent >= 0 \\) && \\(eColorComponent <= 3\\) \\)\n\nFile: ZColor\\.h\n");
}
#else
// Without assertions a component number wraps into 0..3: component 4 is
// component 0, and nothing beyond the colour is written.
TEST(ZColorTest, ComponentOutOfRangeWraps) {
  ZColor c(1, 2, 3, 4);
  ZColor expected(1, 2, 3, 4);
  c[static_cast<ZColor::Component_e>(4)] = 50;
  expected[static_cast<ZColor::Component_e>(0)] = 50;
  EXPECT_EQ(c.m_rgba.asU32, expected.m_rgba.asU32);
  // Differing from the starting colour shows that the write landed and was not dropped.
  EXPECT_NE(c.m_rgba.asU32, ZColor(1, 2, 3, 4).m_rgba.asU32);
}
#endif

}  // namespace
