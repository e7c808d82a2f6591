// The oldest build's paths: the walk that keeps the caller's position and
// the simpler ray-fan search. No octree here: every ray is clear.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "PathControl.h"
#include "PathEntity.h"
#include "QuimblesDebugSwitches.h"

namespace {

void expectVec(const ZVec3& v, float x, float y, float z, float tolerance = 1e-5f) {
  EXPECT_NEAR(v.x, x, tolerance);
  EXPECT_NEAR(v.y, y, tolerance);
  EXPECT_NEAR(v.z, z, tolerance);
}

// The open bend (0,0,0) -> (3,0,0) -> (3,4,0): T 0, 3/7, 1.
std::unique_ptr<PathEntity> bend() {
  auto p = std::make_unique<PathEntity>();
  p->setPathType(PathEntity::ePathOpen);
  p->setUpPoints(3);
  for (const ZVec3& v : {ZVec3(0, 0, 0), ZVec3(3, 0, 0), ZVec3(3, 4, 0)}) p->addPoint(new ZVec3(v), false);
  p->initialize();
  return p;
}

class SearchProbe : public PathControl {
 public:
  using PathControl::searchTree;
  using PathControl::storeSearchPoint;
};

// Keeps the debug drawing switch that a search turns on.
class EarlyPathSearch : public ::testing::Test {
 protected:
  void TearDown() override { gDebugEntityRenderingType = saved; }
  int saved = gDebugEntityRenderingType;
};

}  // namespace

TEST(EarlyPathWalk, KeepPositionCarriesOnFromTheCallersPosition) {
  auto p = bend();
  ZVec3 position;
  ZVec3 direction;
  // 3 to the corner, 1 up the side of 4: T 3/7 + 1/4 x 4/7 = 4/7.
  float t = p->moveAlongPath(4.0f, 0.0f, position, direction, 0, false);
  EXPECT_NEAR(t, 4.0f / 7.0f, 1e-5f);
  expectVec(position, 3, 1, 0);

  // The caller stands at (4, 1, 0): the walk heads from there for the point
  // the last walk was heading for, (3, 4, 0), along (-1, 3, 0) / sqrt 10.
  ZVec3 kept(4, 1, 0);
  t = p->moveAlongPath(1.0f, t, kept, direction, 0, true);
  EXPECT_NEAR(t, 5.0f / 7.0f, 1e-5f);
  const float s = 1.0f / std::sqrt(10.0f);
  expectVec(kept, 4.0f - s, 1.0f + 3.0f * s, 0.0f);
  expectVec(direction, -s, 3.0f * s, 0.0f);

  // The flag clear: from the path's own position at T, (3, 1, 0).
  ZVec3 fresh(4, 1, 0);
  EXPECT_NEAR(p->moveAlongPath(1.0f, 4.0f / 7.0f, fresh, direction, 0, false), 5.0f / 7.0f, 1e-5f);
  expectVec(fresh, 3, 2, 0);

  // After the end: a kept walk stays on the last point.
  ZVec3 end;
  EXPECT_EQ(p->moveAlongPath(100.0f, 0.0f, end, direction, 0, false), 1.0f);
  expectVec(end, 3, 4, 0);
  EXPECT_EQ(p->moveAlongPath(1.0f, 1.0f, end, direction, 0, true), 1.0f);
  expectVec(end, 3, 4, 0);

  // Fewer than two points: the position and T stay, kept or not.
  PathEntity empty;
  ZVec3 here(1, 2, 3);
  EXPECT_EQ(empty.moveAlongPath(5.0f, 0.25f, here, direction, 0, true), 0.25f);
  expectVec(here, 1, 2, 3);
}

TEST_F(EarlyPathSearch, ATargetWithinOneRayStoresNoPoint) {
  // The default ray is 100 long: a target 50 away ends the search at once.
  PathControl control;
  gDebugEntityRenderingType = 0;
  EXPECT_FALSE(control.findPath(ZVec3(0, 0, 0), ZVec3(50, 0, 0), 0.0f, nullptr));
  ASSERT_NE(control.getDynamicPath(), nullptr);
  // Entity names are kept in lower case.
  EXPECT_STREQ(control.getDynamicPath()->getName().getAsChar(), "dynpath1");
  EXPECT_EQ(control.getDynamicPath()->getPointCount(), 0);
  EXPECT_FALSE(control.isDynamicPathValid());
  EXPECT_EQ(gDebugEntityRenderingType, 1);
}

TEST_F(EarlyPathSearch, PointsRunFromTheGoalEndBackToTheStart) {
  // Rays of 100 along x; the search stops at depth 4 (the maximum), so the
  // ends at 100 .. 400 are stored nearest the target first, and the start
  // is appended: followed from T 1 (the start) towards T 0.
  PathControl control;
  ASSERT_TRUE(control.findPath(ZVec3(0, 0, 0), ZVec3(1000, 0, 0), 0.0f, nullptr));
  PathEntity* path = control.getDynamicPath();
  ASSERT_EQ(path->getPointCount(), 5);
  const float xs[] = {400, 300, 200, 100, 0};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    expectVec(*path->getPoint(i), xs[i], 0, 0);
  }
  EXPECT_TRUE(control.isDynamicPathValid());
  EXPECT_EQ(control.getT(), 1.0f);
  EXPECT_TRUE(control.getFollowPathDirection());

  // The next search reuses the same path, its points replaced; the ray
  // end keeps the start's height.
  ASSERT_TRUE(control.findPath(ZVec3(0, 10, 0), ZVec3(0, 10, -1000), 0.0f, nullptr));
  EXPECT_EQ(control.getDynamicPath(), path);
  ASSERT_EQ(path->getPointCount(), 5);
  expectVec(*path->getPoint(0), 0, 10, -400);
  expectVec(*path->getPoint(4), 0, 10, 0);
}

TEST_F(EarlyPathSearch, StoresStopAtTheSlots) {
  SearchProbe control;
  control.findPath(ZVec3(0, 0, 0), ZVec3(50, 0, 0), 0.0f, nullptr);  // makes the empty path
  PathEntity* path = control.getDynamicPath();
  ASSERT_NE(path, nullptr);
  path->clearPath();
  // Four levels fill the four slots; a fifth store is refused.
  ASSERT_TRUE(control.searchTree(0, ZVec3(0, 0, 0), ZVec3(1000, 0, 0)));
  ASSERT_EQ(path->getPointCount(), 4);
  expectVec(*path->getPoint(0), 400, 0, 0);
  EXPECT_FALSE(control.storeSearchPoint(ZVec3(1, 2, 3)));
  EXPECT_EQ(path->getPointCount(), 4);
  // A search from the maximum depth on ends at once with fresh slots.
  path->clearPath();
  ASSERT_TRUE(control.searchTree(4, ZVec3(0, 0, 0), ZVec3(1000, 0, 0)));
  EXPECT_EQ(path->getPointCount(), 0);
  EXPECT_TRUE(control.storeSearchPoint(ZVec3(1, 2, 3)));
  expectVec(*path->getPoint(0), 1, 2, 3);
}
