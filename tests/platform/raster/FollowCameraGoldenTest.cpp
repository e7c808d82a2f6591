// The demo hall through its follow camera: the headless level harness loads
// "dreskflr" and runs its first frame; the follow camera, the level's
// default and current camera, stands where its start put it (on the line
// from the player through its record's place, 420 out and 140 up, aiming
// 110 above the player): the picture shows the player in the middle, his
// head at the picture's centre, facing the camera (he faces north, the
// camera is north of him), the hall's south wall beyond. Golden image
// reviewed by eye.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Golden.h"
#include "Level.h"
#include "RasterTestOptions.h"
#include "SorbelCameraManager.h"
#include "StandardCamera.h"
#include "support/LevelHarness.h"

namespace {

TEST(FollowCameraPicture, TheHallBehindThePlayerInTheFirstFrame) {
  harness::DemoData demo;
  if (!demo.available()) GTEST_SKIP() << demo.why();
  harness::Options options = harness::demoOptions(demo);
  options.rasterise = true;
  if (const char* frames = rastertest::options().framesDir)
    options.framesFolder = std::string(frames) + "/FollowCameraPicture";
  auto level = std::make_unique<harness::LevelHarness>(options);
  testing::internal::CaptureStdout();
  const bool loaded = level->load();
  const std::string trace = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(loaded) << trace;
  auto* follow = dynamic_cast<StandardCamera*>(level->level()->findSceneEntity(ZSizedString<32>("followcam")));
  ASSERT_NE(follow, nullptr);
  ASSERT_EQ(SorbelCameraManager::instance()->getpCurrentCamera(), follow);
  testing::internal::CaptureStdout();
  level->runFrames(1);
  testing::internal::GetCapturedStdout();
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  ASSERT_TRUE(level->lastFrame(&rgba, &width, &height));
  EXPECT_TRUE(rastertest::matchesGolden("dreskflr_follow_camera", rgba.data(), width, height));
}

}  // namespace
