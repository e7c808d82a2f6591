// The demo level seen through the story camera: the headless level harness
// runs "dreskflr" for 90 frames in the game's frame order, the camera
// manager's step among them, while the story camera makes a scripted 1 s
// move and keeps "crate01" in view. The camera's clock advances 1/60 s per
// update, so the move reaches half its camera time in the 30th update and
// lands exactly on its destination in the 60th. Frames 0, 30 and 60 are
// golden images (reviewed by eye): the hall from the start, from half-way
// and from the destination.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Golden.h"
#include "Level.h"
#include "RWScene.h"
#include "RWWrapper.h"
#include "RasterTestOptions.h"
#include "SorbelCameraManager.h"
#include "StoryCamera.h"
#include "rwcamera.h"
#include "rwframe.h"
#include "support/LevelHarness.h"

namespace {

class StoryCameraInTheLevel : public testing::Test {
 protected:
  void SetUp() override {
    if (!m_demo.available()) GTEST_SKIP() << m_demo.why();
    harness::Options options = harness::demoOptions(m_demo);
    options.rasterise = true;
    options.framesFolder = rastertest::testFramesFolder();
    m_level = std::make_unique<harness::LevelHarness>(options);
    testing::internal::CaptureStdout();
    const bool loaded = m_level->load();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded);
  }
  void TearDown() override { m_level.reset(); }

  testing::AssertionResult matches(const char* golden) {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    if (!m_level->lastFrame(&rgba, &width, &height)) return testing::AssertionFailure() << "no frame shown";
    return rastertest::matchesGolden(golden, rgba.data(), width, height);
  }

  harness::DemoData m_demo;
  std::unique_ptr<harness::LevelHarness> m_level;
};

TEST_F(StoryCameraInTheLevel, AScriptedOneSecondMoveSeenAtFramesZeroThirtyAndSixty) {
  SorbelCameraManager* manager = SorbelCameraManager::instance();
  StoryCamera* story = manager->getStoryCamera();
  SceneEntity* crate = m_level->level()->findSceneEntity(ZSizedString<32>("crate01"));
  ASSERT_NE(crate, nullptr);

  // High in the hall's south-west corner, turned straight at the crate.
  // The story camera is made current directly, without taking the follow
  // camera's place and view (no current camera to hand them over).
  const ZVec3 start(-900.0f, 350.0f, -900.0f);
  const ZVec3 destination(-300.0f, 200.0f, -900.0f);
  story->moveToPosition(-900.0f, 350.0f, -900.0f, 0.0f);
  manager->setCurrentCamera(nullptr);
  manager->setCurrentCamera(story);
  story->moveToTarget(crate, 0.0f);
  ZVec3 to = destination;
  story->moveToPosition(to, 1.0f);
  ASSERT_TRUE(story->isMoving());

  const RwMatrix* view = RwFrameGetMatrix(RwCameraGetFrame(m_level->renderer()->getRWScene(0)->getCamera()));
  for (int frame = 0; frame <= 90; ++frame) {
    SCOPED_TRACE(frame);
    testing::internal::CaptureStdout();
    m_level->runFrames(1);
    testing::internal::GetCapturedStdout();
    // The camera step runs every frame, after the collision pass and
    // before the level's evolve.
    const std::vector<eFrameStep>& steps = m_level->lastFrameSteps();
    const auto camera = std::find(steps.begin(), steps.end(), eFrameStep::CameraUpdate);
    ASSERT_NE(camera, steps.end());
    EXPECT_LT(std::find(steps.begin(), steps.end(), eFrameStep::LevelEvolveCollision), camera);
    EXPECT_GT(std::find(steps.begin(), steps.end(), eFrameStep::LevelEvolve), camera);
    // What renders is the story camera, written into scene 0's camera.
    ASSERT_EQ(manager->getpCurrentCamera(), story);
    EXPECT_EQ(view->pos.x, story->getPosition().x);
    EXPECT_EQ(view->pos.y, story->getPosition().y);
    EXPECT_EQ(view->pos.z, story->getPosition().z);
    EXPECT_EQ(view->at.x, story->getForward().x);
    EXPECT_EQ(view->at.z, story->getForward().z);

    if (frame == 0) {
      EXPECT_TRUE(matches("dreskflr_story_move_00"));
    } else if (frame == 30) {
      // 31 camera steps: past half the camera time, in the second half,
      // a little beyond half the way.
      EXPECT_EQ(story->getMoveID(), StoryCamera::kMoveSecondHalf);
      const float covered = (story->getPosition() - start).length() / (destination - start).length();
      EXPECT_GT(covered, 0.5f);
      EXPECT_LT(covered, 0.6f);
      EXPECT_TRUE(matches("dreskflr_story_move_30"));
    } else if (frame == 60) {
      EXPECT_EQ(story->getMoveID(), StoryCamera::kMoveIdle);
      EXPECT_EQ(story->getPosition(), destination);
      EXPECT_TRUE(matches("dreskflr_story_move_60"));
    }
  }
  // Still there, still watching the crate.
  EXPECT_EQ(story->getPosition(), destination);
  EXPECT_EQ(story->getPanID(), StoryCamera::kPanOnSubject);
  // Settled tracking leaves at most its tolerance of 2 degrees in yaw and
  // in pitch.
  ZVec3 toCrate = crate->getPosition() - destination;
  toCrate.normalize();
  const float degrees = 180.0f / 3.1415927f;
  EXPECT_LE(std::fabs(SorbelCamera::calculateTargetY(story->getForward(), toCrate)) * degrees, 2.0f);
  EXPECT_LE(std::fabs(SorbelCamera::calculateTargetX(story->getForward(), toCrate)) * degrees, 2.0f);
}

}  // namespace
