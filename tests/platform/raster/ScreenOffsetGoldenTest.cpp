// The picture moved by the player's screen position: the demo level under
// the HUD through the rasterising device, the screen moved 12 to the right
// (MoveScreen(12, 0)) once the level is loaded, and the first frame shown
// after the fade-in ends (fade mode 1) as the display presents it: the
// level's frame 12 columns to the right, its last 12 columns gone and the
// 12 uncovered on the left black. The golden image was reviewed by eye.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Golden.h"
#include "HostDisplay.h"
#include "QuimblesApplicationSettings.h"
#include "QuimblesGame.h"
#include "RasterTestOptions.h"
#include "support/FreshPad.h"
#include "support/LevelHarness.h"

namespace {

constexpr int kOffsetX = 12;

// The last frame the display presented.
struct Presented : host::FramePresenter {
  void present(const host::DisplayFrame& frame) override {
    rgba.assign(frame.rgba, frame.rgba + static_cast<size_t>(frame.width) * frame.height * 4);
    width = frame.width;
    height = frame.height;
  }
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
};

class ScreenOffsetPictures : public testing::Test {
 protected:
  void TearDown() override {
    // Centred again before anything else is shown in this program.
    QuimblesApplicationSettings::instance()->resetScreenPosition();
    host::displayRemovePresenter(&m_presented);
    m_level.reset();
  }
  harness::DemoData m_demo;
  std::unique_ptr<harness::LevelHarness> m_level;
  Presented m_presented;
};

TEST_F(ScreenOffsetPictures, TheFirstFadedInFrameTwelveToTheRight) {
  if (!m_demo.available()) GTEST_SKIP() << m_demo.why();
  harness::resetPadsAndPlugFreshPad0();
  harness::Options options = harness::demoOptions(m_demo);
  options.rasterise = true;
  options.hud = true;
  options.framesFolder = rastertest::testFramesFolder();
  m_level = std::make_unique<harness::LevelHarness>(options);
  testing::internal::CaptureStdout();
  const bool loaded = m_level->load();
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(loaded);
  ASSERT_EQ(m_level->game()->getFadeMode(), 0) << "fading in";
  QuimblesApplicationSettings* settings = QuimblesApplicationSettings::instance();
  settings->resetScreenPosition();
  ASSERT_TRUE(settings->MoveScreen(kOffsetX, 0));
  ASSERT_TRUE(host::displayAddPresenter(&m_presented));
  // Frame by frame until the fade-in has ended: the fader from 100 by 3 a
  // frame leaves 1 after 33 frames and ends in the 34th.
  int frames = 0;
  testing::internal::CaptureStdout();
  while (m_level->game()->getFadeMode() == 0 && frames < 60) {
    m_level->runFrames(1);
    ++frames;
  }
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(m_level->game()->getFadeMode(), 1);
  EXPECT_EQ(frames, 34);
  std::vector<uint8_t> drawn;
  int width = 0, height = 0;
  ASSERT_TRUE(m_level->lastFrame(&drawn, &width, &height));
  ASSERT_EQ(m_presented.width, width);
  ASSERT_EQ(m_presented.height, height);
  // Each presented row is the drawn row 12 columns on, the uncovered
  // columns black.
  int moved = 0, notBlack = 0, notMoved = 0;
  for (int y = 0; y < height; ++y) {
    const uint8_t* shown = m_presented.rgba.data() + static_cast<size_t>(y) * width * 4;
    const uint8_t* row = drawn.data() + static_cast<size_t>(y) * width * 4;
    for (int x = 0; x < kOffsetX; ++x)
      notBlack += shown[x * 4] != 0 || shown[x * 4 + 1] != 0 || shown[x * 4 + 2] != 0 || shown[x * 4 + 3] != 255;
    for (int x = kOffsetX; x < width; ++x) {
      const bool same = std::equal(shown + x * 4, shown + x * 4 + 4, row + (x - kOffsetX) * 4);
      moved += same;
      notMoved += !same;
    }
  }
  EXPECT_EQ(notBlack, 0);
  EXPECT_EQ(notMoved, 0);
  EXPECT_EQ(moved, (width - kOffsetX) * height);
  EXPECT_TRUE(rastertest::matchesGolden("dreskflr_faded_in_offset_12_0", m_presented.rgba.data(), width, height));
}

}  // namespace
