// The older builds' player in "dreskflr", through the game's own session
// (the level harness): torvo walks with the stick up along a still camera's
// view into the hall's north wall and, from a second start, against
// crate01, with a log line a frame (position, m_bCollisionResult and
// collisionsInList). Where he comes to rest is worked by hand from the
// plane and the volume:
//
//   The stick walks him at 7 along the view, 7 x 100 / 30 = 23.333 a frame.
//   A push-out is 1.1 times the depth d = e + t, where e is how far the
//   leading sphere is past the plane at the frame's start and t the step:
//   e' = e + t - 1.1 (e + t) = -0.1 (e + t), which settles at e = -t / 11.
//   North wall, the plane z = 1000 facing -z: the leading sphere is, in the
//   old build, the head of torvo's volume (radius 58.5, 35 ahead of him:
//   93.5), in the oldest build the upper of its body spheres (his volume is
//   one sphere of radius 90 round his position; 0.7 x 90 = 63 round it).
//   crate01, its model's box (x -250 to -150, y 0 to 100, given by the
//   build's level file): in the old build
//   the torso's spheres (radius 63) meet its west face; the oldest build
//   tests entities with one sphere of the volume's size (90), which meets it
//   too, as he stands below the box's top (next paragraph).
//   Standing, oldest build: the fall adds 0.95 to the speed a frame, and a
//   floor push zeroes it, so every frame falls 0.95 x 100 / 30 = 3.1667;
//   the lowest spheres (the lower body sphere, 0.7 x 90 at 0.3 x 90 below
//   him, and the four feet, 0.15 x 90 at 0.85 x 90 below) reach 90 under
//   him, and by the same rule he settles 90 + 3.1667 / 11 = 90.288 above
//   the floor (y 0).
#include <gtest/gtest.h>

#include <cmath>
#include <typeinfo>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CollisionPrimitive.h"
#include "CollisionBoxAxisAligned.h"
#include "Golden.h"
#include "HierarchicalCollisionPrimitive.h"
#include "Level.h"
#include "MovementResolver.h"
#include "SceneEntity.h"
#include "SorbelCameraManager.h"
#include "ZBuildVariant.h"
#include "ZString.h"
#include "eepad.h"
#include "older/OlderLevelDemo.h"

namespace {

constexpr float kStep = 7.0f * 100.0f / 30.0f;
constexpr float kLead = ZBuildVariant::kEarly ? 63.0f : 35.0f + 58.5f;
// The oldest build's rest height over the floor.
constexpr float kFall = 0.95f * 100.0f / 30.0f;
constexpr float kEarlyStand = 90.0f + kFall / 11.0f;

class OlderWalkDemo : public OlderLevelDemo {
 protected:
  void configure(harness::Options& options) override {
    options.hud = true;
    options.rasterise = true;
  }
  void SetUp() override {
    OlderLevelDemo::SetUp();
    if (!levelLoaded()) return;
    m_torvo = find("torvo");
    ASSERT_NE(m_torvo, nullptr);
  }

  // n frames with the stick up; the log line of each frame, the positions
  // after each.
  std::vector<ZVec3> walk(int n, const char* what) {
    eePadSetSticks(0, 128, 0, 128, 128);
    std::vector<ZVec3> at;
    for (int i = 0; i < n; ++i) {
      testing::internal::CaptureStdout();
      m_harness->runFrames(1);
      testing::internal::GetCapturedStdout();
      const ZVec3 p = m_torvo->getPosition();
      std::printf("%s frame %2d: torvo (%9.3f, %8.3f, %9.3f) m_bCollisionResult %d collisionsInList %d\n", what, i,
                  p.x, p.y, p.z, m_torvo->getbCollisionResult() ? 1 : 0, collisionsInList);
      at.push_back(p);
    }
    eePadSetSticks(0, 128, 128, 128, 128);
    return at;
  }
  // The last frame shown, compared with the build's golden.
  void expectGolden(const char* name) {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    ASSERT_TRUE(m_harness->lastFrame(&rgba, &width, &height));
    EXPECT_TRUE(rastertest::matchesGolden(name, rgba.data(), width, height));
  }

  SceneEntity* m_torvo = nullptr;
};

TEST_F(OlderWalkDemo, TorvoStopsAtTheNorthWall) {
  // From his start (-400, 0, -600), a camera south of the wall looking
  // north at it.
  const ZVec3 start = m_torvo->getPosition();
  m_harness->placeCamera(ZVec3(start.x, 300.0f, 500.0f), ZVec3(start.x, 80.0f, 1000.0f));
  const std::vector<ZVec3> at = walk(90, "north wall");
  // Walking: 23.333 a frame along the view once under way (the stick's x
  // byte 128 steers 0.0039 rad east of it), on the floor.
  const float t = at[20].z - at[19].z;
  EXPECT_NEAR(t, kStep, 0.05f);
  // At rest against the wall: the leading sphere t / 11 short of the plane,
  // frame after frame.
  const float rest = 1000.0f - kLead - t / 11.0f;
  for (size_t i = at.size() - 10; i < at.size(); ++i) {
    EXPECT_NEAR(at[i].z, rest, 0.01f) << i;
    if constexpr (ZBuildVariant::kEarly) {
      EXPECT_NEAR(at[i].y, kEarlyStand, 0.01f) << i;
    }
  }
  EXPECT_NEAR(at.back().x, start.x, 10.0f);
  expectGolden("torvo_at_north_wall");
}

TEST_F(OlderWalkDemo, TorvoStopsAgainstCrate01) {
  SceneEntity* crate = find("crate01");
  ASSERT_NE(crate, nullptr);
  // The older builds' level file gives the crate the entity collision bit
  // and the box of its model (100 wide and deep, 100 high) as its bounding
  // volume, about the crate's position.
  EXPECT_NE(crate->getProperties() & SceneEntity::PROPERTY_ENTITY_COLLISION, 0u);
  const CollisionBoxAxisAligned* box = dynamic_cast<const CollisionBoxAxisAligned*>(crate->getBoundingVolume());
  ASSERT_NE(box, nullptr);
  // Its centre, 50 above the crate's position, and its half extents.
  const ZVec3 centre = box->getPosition(), half = box->getBoundingVector();
  EXPECT_FLOAT_EQ(centre.x, 0.0f);
  EXPECT_FLOAT_EQ(centre.y, 50.0f);
  EXPECT_FLOAT_EQ(centre.z, 0.0f);
  EXPECT_FLOAT_EQ(half.x, 50.0f);
  EXPECT_FLOAT_EQ(half.y, 50.0f);
  EXPECT_FLOAT_EQ(half.z, 50.0f);
  // West of the crate on its line, a camera south-west of them looking at
  // the crate's west face; the stick walks him east, along the view's
  // flattened direction.
  m_torvo->setPosition(ZVec3(-800.0f, m_torvo->getPosition().y, -300.0f));
  m_harness->placeCamera(ZVec3(-700.0f, 300.0f, -300.0f), ZVec3(-250.0f, 60.0f, -300.0f));
  const std::vector<ZVec3> at = walk(60, "crate01");
  const float t = at[6].x - at[5].x;
  EXPECT_NEAR(t, kStep, 0.05f);
  if constexpr (ZBuildVariant::kEarly) {
    // The oldest build tests entities with one sphere of the volume's size,
    // 90, round him; standing 90.288 up, below the box's top (100), it
    // meets the box's west face, t / 11 short, and he stays on the floor.
    for (size_t i = at.size() - 10; i < at.size(); ++i) {
      EXPECT_NEAR(at[i].x, -250.0f - 90.0f - t / 11.0f, 0.01f) << i;
      EXPECT_NEAR(at[i].y, kEarlyStand, 0.01f) << i;
    }
  } else {
    // The old build: the torso's spheres (radius 63, on his axis) meet the
    // box's west face (the head's passes over the box), t / 11 short.
    for (size_t i = at.size() - 10; i < at.size(); ++i) EXPECT_NEAR(at[i].x, -250.0f - 63.0f - t / 11.0f, 0.01f) << i;
  }
  // The crate stays; torvo's last move filed it.
  EXPECT_FLOAT_EQ(crate->getPosition().x, -200.0f);
  bool named = false;
  ZSListIterator<EntityCollisionResolve*>* it = m_torvo->getMovementResolver()->getCollEntityIterator();
  for (it->first(); !it->isDone(); it->next()) named = named || it->currentItem()->getEntity() == crate;
  EXPECT_TRUE(named);
  expectGolden("torvo_at_crate01");
}

}  // namespace
