// The AI's debug overlay on the demo level: pad 1's L1 switches it on and
// the overlay shows the first object ("torvo") in the small 2-D font over
// the frame. The golden image was reviewed by eye.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CAIManager.h"
#include "Golden.h"
#include "Level.h"
#include "RasterTestOptions.h"
#include "ZInputManager.h"
#include "eepad.h"
#include "support/LevelHarness.h"

namespace {

class AIOverlayPicture : public testing::Test {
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
    eePadSetButtons(1, 0);
    m_level.reset();
  }

  harness::DemoData m_demo;
  std::unique_ptr<harness::LevelHarness> m_level;
};

TEST_F(AIOverlayPicture, L1OnTheSecondPadShowsTheFirstObject) {
  m_level->placeCamera(ZVec3(-900.0f, 350.0f, -900.0f), ZVec3(300.0f, 0.0f, 300.0f));
  eePadPlug(1, EePadKind::Digital);
  testing::internal::CaptureStdout();
  // The input delay (2.0, less 60 x 1/30 a frame) runs out in the second
  // frame; L1 is held from the start.
  m_level->runFrames(1);
  eePadSetButtons(1, EE_PAD_L1);
  m_level->runFrames(2);
  eePadSetButtons(1, 0);
  m_level->runFrames(1);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(CAIManager::instance()->m_DebugMenu, 1);
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  ASSERT_TRUE(m_level->lastFrame(&rgba, &width, &height));
  EXPECT_TRUE(rastertest::matchesGolden("dreskflr_ai_overlay", rgba.data(), width, height));
}

}  // namespace
