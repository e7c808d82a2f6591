// The demo level under the application's HUD through the rasterising
// device: faded in, the pad buttons slid in, three lives and two coins
// shown; then either the alarm on (the HUD's scene lit by the warning's
// tinted ambient light, the figure's siren up) or the game paused (the
// lives alone stay). The golden images were reviewed by eye.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Golden.h"
#include "HUDManager.h"
#include "QuimblesGame.h"
#include "RWScene.h"
#include "RWWrapper.h"
#include "RasterTestOptions.h"
#include "rwworld.h"
#include "support/LevelHarness.h"

namespace {

// The level faded in under the HUD, 40 frames after its start.
struct HudLevel {
  HudLevel() {
    if (!demo.available()) return;
    harness::Options options = harness::demoOptions(demo);
    options.rasterise = true;
    options.hud = true;
    if (const char* frames = rastertest::options().framesDir)
      options.framesFolder = std::string(frames) + "/HudLevelPictures";
    level = std::make_unique<harness::LevelHarness>(options);
    testing::internal::CaptureStdout();
    loaded = level->load();
    hud = HUDManager::existingInstance();
    if (loaded && hud) {
      hud->Show(true);
      hud->updateLives(3);
      hud->updateCoins(2);
      level->placeCamera(ZVec3(-280.0f, 200.0f, -330.0f), ZVec3(-280.0f, 10.0f, -610.0f));
      level->runFrames(40);
    }
    testing::internal::GetCapturedStdout();
  }
  testing::AssertionResult lastFrameIs(const char* golden) {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    if (!level->lastFrame(&rgba, &width, &height)) return testing::AssertionFailure() << "no frame";
    return rastertest::matchesGolden(golden, rgba.data(), width, height);
  }
  harness::DemoData demo;
  std::unique_ptr<harness::LevelHarness> level;
  HUDManager* hud = nullptr;
  bool loaded = false;
};

TEST(HudLevelPictures, TheLevelInPlayWithTheAlarmOn) {
  HudLevel s;
  if (!s.demo.available()) GTEST_SKIP() << s.demo.why();
  ASSERT_TRUE(s.loaded);
  ASSERT_NE(s.hud, nullptr);
  ASSERT_EQ(s.level->game()->getFadeMode(), 1);
  RpLight* light = RWWrapper::instance()->getRWScene(2)->getAmbientLight();
  ASSERT_NE(light, nullptr);
  const RwRGBAReal before = *RpLightGetColor(light);
  s.hud->showVXDAlarm(true);
  testing::internal::CaptureStdout();
  s.level->runFrames(20);
  testing::internal::GetCapturedStdout();
  const RwRGBAReal after = *RpLightGetColor(light);
  EXPECT_NE(after.red, before.red) << "the warning tints the HUD's light";
  EXPECT_TRUE(s.lastFrameIs("hud_level_alarm"));
}

TEST(HudLevelPictures, ThePausedLevelShowsTheLivesOnly) {
  HudLevel s;
  if (!s.demo.available()) GTEST_SKIP() << s.demo.why();
  ASSERT_TRUE(s.loaded);
  ASSERT_NE(s.hud, nullptr);
  s.level->togglePause();
  testing::internal::CaptureStdout();
  s.level->runFrames(30);
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(s.lastFrameIs("hud_level_pause"));
}

}  // namespace
