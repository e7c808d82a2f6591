// The demo level through the rasterising device: its first frame after
// Level::initialize from a fixed camera (the hall's world with its
// textures and the objects placed in it, as the harness runs a game frame),
// and the paths' debug drawing (the six-point patrol path's 1001-point
// curve in alternating red and white, and the two-point ledge path's
// white-to-red line with its box). Both golden images were reviewed by eye.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Golden.h"
#include "Level.h"
#include "QuimblesDebugSwitches.h"
#include "RWPathSplineEntity.h"
#include "RWWrapper.h"
#include "RasterTestOptions.h"
#include "support/LevelHarness.h"

namespace {

class LevelPictures : public testing::Test {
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
  void TearDown() override {
    g_showEntityBoundingVolume = false;
    gDebugEntityRenderingType = 0;
    m_level.reset();
  }
  testing::AssertionResult matches(const char* golden) {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    if (!m_level->lastFrame(&rgba, &width, &height)) return testing::AssertionFailure() << "no frame shown";
    return rastertest::matchesGolden(golden, rgba.data(), width, height);
  }

  harness::DemoData m_demo;
  std::unique_ptr<harness::LevelHarness> m_level;
};

TEST_F(LevelPictures, TheDemoLevelsFirstFrame) {
  m_level->placeCamera(ZVec3(-900.0f, 350.0f, -900.0f), ZVec3(300.0f, 0.0f, 300.0f));
  testing::internal::CaptureStdout();
  m_level->runFrames(1);
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(matches("dreskflr_first_frame"));
}

TEST_F(LevelPictures, PathsDrawTheirCurveAndLine) {
  auto* patrol = dynamic_cast<RWPathSplineEntity*>(m_level->level()->findSceneEntity(ZSizedString<32>("patrol01")));
  auto* ledge = dynamic_cast<RWPathSplineEntity*>(m_level->level()->findSceneEntity(ZSizedString<32>("ledge01")));
  ASSERT_NE(patrol, nullptr);
  ASSERT_NE(ledge, nullptr);
  ASSERT_EQ(patrol->getPointCount(), 6);
  ASSERT_EQ(ledge->getPointCount(), 2);
  gDebugEntityRenderingType = 1;
  g_showEntityBoundingVolume = true;
  m_level->placeCamera(ZVec3(150.0f, 450.0f, -850.0f), ZVec3(150.0f, 0.0f, 300.0f));
  RWWrapper* rw = m_level->renderer();
  rw->beginRenderUpdate(true);
  EXPECT_TRUE(patrol->render());
  EXPECT_TRUE(ledge->render());
  rw->endRenderUpdate();
  rw->doRender();
  EXPECT_TRUE(matches("dreskflr_paths"));
}

}  // namespace
