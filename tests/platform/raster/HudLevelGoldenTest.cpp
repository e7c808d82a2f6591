// The demo level in play under the application's HUD through the
// rasterising device: faded in, the pad buttons slid in, three lives and
// two coins shown, and the alarm on: the HUD's scene lit by the warning's
// tinted ambient light and the figure's siren up. The golden image was
// reviewed by eye.
#include <gtest/gtest.h>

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

TEST(HudLevelPictures, TheLevelInPlayWithTheAlarmOn) {
  harness::DemoData demo;
  if (!demo.available()) GTEST_SKIP() << demo.why();
  harness::Options options;
  options.dataRoot = demo.dataRoot();
  options.writeRoot = demo.writeRoot();
  options.rasterise = true;
  options.hud = true;
  if (const char* frames = rastertest::options().framesDir)
    options.framesFolder = std::string(frames) + "/HudLevelPictures";
  harness::LevelHarness level(options);
  testing::internal::CaptureStdout();
  ASSERT_TRUE(level.load());
  HUDManager* hud = HUDManager::existingInstance();
  ASSERT_NE(hud, nullptr);
  hud->Show(true);
  hud->updateLives(3);
  hud->updateCoins(2);
  level.placeCamera(ZVec3(-280.0f, 200.0f, -330.0f), ZVec3(-280.0f, 10.0f, -610.0f));
  level.runFrames(40);
  ASSERT_EQ(level.game()->getFadeMode(), 1);
  RpLight* light = RWWrapper::instance()->getRWScene(2)->getAmbientLight();
  ASSERT_NE(light, nullptr);
  const RwRGBAReal before = *RpLightGetColor(light);
  hud->showVXDAlarm(true);
  level.runFrames(20);
  testing::internal::GetCapturedStdout();
  const RwRGBAReal after = *RpLightGetColor(light);
  EXPECT_NE(after.red, before.red) << "the warning tints the HUD's light";
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  ASSERT_TRUE(level.lastFrame(&rgba, &width, &height));
  EXPECT_TRUE(rastertest::matchesGolden("hud_level_alarm", rgba.data(), width, height));
}

}  // namespace
