// The demo level's guard "nubo" in the middle of a chase, through the
// rasterising device: nubo saw "torvo" 400 ahead on its patrol's first
// side and walks the straight plan towards it. The golden image was
// reviewed by eye.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CAIManager.h"
#include "EntityChaser.h"
#include "Golden.h"
#include "Level.h"
#include "RasterTestOptions.h"
#include "SceneEntity.h"
#include "support/LevelHarness.h"

namespace {

TEST(ChasePictures, NuboHalfWayThroughItsChase) {
  harness::DemoData demo;
  if (!demo.available()) GTEST_SKIP() << demo.why();
  harness::Options options = harness::demoOptions(demo);
  options.rasterise = true;
  if (const char* frames = rastertest::options().framesDir)
    options.framesFolder = std::string(frames) + "/ChasePictures";
  harness::LevelHarness level(options);
  testing::internal::CaptureStdout();
  ASSERT_TRUE(level.load());
  SceneEntity* nubo = level.level()->findSceneEntity(ZSizedString<8>("nubo"));
  SceneEntity* torvo = level.level()->findSceneEntity(ZSizedString<8>("torvo"));
  ASSERT_NE(nubo, nullptr);
  ASSERT_NE(torvo, nullptr);
  // Four frames of patrol put nubo at (-90.01, -700) facing +x; torvo goes
  // 400 ahead of it: the next frame's alert starts the chase.
  level.runFrames(4);
  torvo->setPosition(ZVec3(309.99f, torvo->getPosition().y, -700.0f));
  level.runFrames(1);
  ASSERT_NE(nubo->getEntityChaser(), nullptr);
  // 15 chase steps of 3.33 in all: nubo at x -40.06, torvo 350 ahead.
  // (torvo's new place is inside the rail camera's box, z -1000 to -700,
  // and that camera takes over when torvo enters it: the still camera is
  // placed afterwards.)
  level.runFrames(13);
  level.placeCamera(ZVec3(110.0f, 260.0f, -280.0f), ZVec3(110.0f, 20.0f, -700.0f));
  level.runFrames(1);
  testing::internal::GetCapturedStdout();
  EXPECT_NEAR(nubo->getPosition().x, -90.01f + 15 * 3.33f, 0.01f);
  EXPECT_FALSE(nubo->getEntityChaser()->isReturningToPath());
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  ASSERT_TRUE(level.lastFrame(&rgba, &width, &height));
  EXPECT_TRUE(rastertest::matchesGolden("dreskflr_chase", rgba.data(), width, height));
}

}  // namespace
