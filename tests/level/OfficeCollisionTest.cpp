// The demo office's collision (dreskflr_z2) is the room its description
// gives. (The generator's byte-for-byte check of data/demo is in the
// level-package builder's tests.)
#include <gtest/gtest.h>

#include "CollisionOctree.h"
#include "CollisionRay.h"
#include "Level.h"
#include "ZArray.h"

namespace {

class Office : public testing::Test {
 protected:
  void SetUp() override {
    Level::instance()->setName("dreskflr");
    m_octree.setResourceReference(ZSizedString<32>("dreskflr_z2"));
    ASSERT_TRUE(m_octree.load());
  }
  void TearDown() override { Level::killInstance(); }
  float down(float x, float z) {
    CollisionRay ray;
    ray.setOrigin(ZVec3(x, 300.0f, z));
    ray.setDirection(ZVec3(0.0f, -1.0f, 0.0f));
    ZVec3 hit(0.0f, 0.0f, 0.0f);
    float t = -1.0f;
    return m_octree.getFirstRayIntersection(hit, t, ray) ? t : -1.0f;
  }
  CollisionOctree m_octree;
};

TEST_F(Office, RoomWithOneStep) {
  ASSERT_NE(m_octree.getPlanarArray(), nullptr);
  EXPECT_EQ(m_octree.getPlanarArray()->size(), 7);  // floor, step top and riser, four walls
  EXPECT_NEAR(down(1200.0f, 0.0f), 300.0f, 1e-3f);   // the floor
  EXPECT_NEAR(down(1600.0f, 300.0f), 250.0f, 1e-3f);  // the step, 50 high
  EXPECT_LT(down(2000.0f, 0.0f), 0.0f);               // outside the room
  ZVec3 hit(0.0f, 0.0f, 0.0f);
  float t = -1.0f;
  EXPECT_NE(m_octree.getFirstLineSegmentIntersection(hit, t, LineSegment3D(ZVec3(1300.0f, 20.0f, 0.0f),
                                                                           ZVec3(1500.0f, 20.0f, 0.0f))),
            nullptr);
  EXPECT_NEAR(hit.x, 1400.0f, 1e-3f);  // the riser
  EXPECT_NE(m_octree.getFirstLineSegmentIntersection(hit, t, LineSegment3D(ZVec3(1700.0f, 150.0f, 0.0f),
                                                                           ZVec3(1900.0f, 150.0f, 0.0f))),
            nullptr);
  EXPECT_NEAR(hit.x, 1800.0f, 1e-3f);  // the east wall, 300 high
  EXPECT_EQ(m_octree.getFirstLineSegmentIntersection(hit, t, LineSegment3D(ZVec3(1700.0f, 350.0f, 0.0f),
                                                                           ZVec3(1900.0f, 350.0f, 0.0f))),
            nullptr);
}

}  // namespace
