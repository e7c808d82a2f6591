// The demo level under the application's HUD through the rasterising
// device: half faded in; faded in, the pad buttons slid in, three lives and two coins
// shown; then either the alarm on (the HUD's scene lit by the warning's
// tinted ambient light, the figure's siren up) or the game paused by START
// on pad 0: the lives alone stay under the pause menu (its panel, entries,
// icons and statistics), or, after QUIT, under the question before
// quitting. The golden images were reviewed by eye.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Golden.h"
#include "CAIManager.h"
#include "HUDManager.h"
#include "QuimblesPauseMenu.h"
#include "QuimblesGame.h"
#include "RWScene.h"
#include "RWWrapper.h"
#include "RasterTestOptions.h"
#include "eepad.h"
#include "rwworld.h"
#include "support/FreshPad.h"
#include "support/LevelHarness.h"

namespace {

// The level under the HUD `played` frames after its start (40: faded in).
struct HudLevel {
  explicit HudLevel(int played = 40) {
    if (!demo.available()) return;
    harness::resetPadsAndPlugFreshPad0();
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
      level->runFrames(played);
    }
    testing::internal::GetCapturedStdout();
  }
  testing::AssertionResult lastFrameIs(const char* golden) {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    if (!level->lastFrame(&rgba, &width, &height)) return testing::AssertionFailure() << "no frame";
    return rastertest::matchesGolden(golden, rgba.data(), width, height);
  }
  // n frames with `held` down on pad 0.
  void frames(int n, uint16_t held = 0) {
    eePadSetButtons(0, held);
    testing::internal::CaptureStdout();
    level->runFrames(n);
    testing::internal::GetCapturedStdout();
  }
  ~HudLevel() { eePadSetButtons(0, 0); }
  harness::DemoData demo;
  std::unique_ptr<harness::LevelHarness> level;
  HUDManager* hud = nullptr;
  bool loaded = false;
};

// Half way through the session's fade-in: 17 frames of 3 from black leave
// the fader at 49, the level and the HUD seen through a half-dark cover.
TEST(HudLevelPictures, TheLevelHalfFadedIn) {
  HudLevel s(17);
  if (!s.demo.available()) GTEST_SKIP() << s.demo.why();
  ASSERT_TRUE(s.loaded);
  ASSERT_EQ(s.level->game()->getFadeMode(), 0);
  EXPECT_FLOAT_EQ(s.level->game()->getFadeActivity(), 49.0f);
  EXPECT_TRUE(s.lastFrameIs("dreskflr_half_faded_in"));
}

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

// The statistics: the best scare result (all five, 12 s left: "TIME: 18.0"),
// 42 coins and 2 canisters.
TEST(HudLevelPictures, ThePauseMenuOverTheLevelWithTheLivesOnly) {
  HudLevel s;
  if (!s.demo.available()) GTEST_SKIP() << s.demo.why();
  ASSERT_TRUE(s.loaded);
  ASSERT_NE(s.hud, nullptr);
  HUD_DATA& values = CAIManager::instance()->m_HUD;
  s.hud->updateBestMice(5, 12.0f);
  values.Screams = 42;
  values.Canisters = 2;
  s.frames(1, EE_PAD_START);
  ASSERT_TRUE(s.level->paused());
  s.frames(30);
  // The release build's menu has the first three entries only.
#if defined(ZRELEASE)
  EXPECT_TRUE(s.lastFrameIs("pause_menu_dreskflr_release"));
#else
  EXPECT_TRUE(s.lastFrameIs("pause_menu_dreskflr"));
#endif
}

// QUIT chosen: the menu faded out, the question faded in, NO selected.
TEST(HudLevelPictures, TheQuestionBeforeQuitting) {
  HudLevel s;
  if (!s.demo.available()) GTEST_SKIP() << s.demo.why();
  ASSERT_TRUE(s.loaded);
  ASSERT_NE(s.hud, nullptr);
  s.frames(1, EE_PAD_START);
  s.frames(25);
  for (int n = 0; n < 2; ++n) {
    s.frames(1, EE_PAD_DOWN);
    s.frames(1);
  }
  s.frames(1, EE_PAD_X);
  s.frames(25 + 60);
  ASSERT_TRUE(s.level->paused());
  ASSERT_NE(s.level->game()->getPauseMenu()->get_Dialog(), nullptr);
  EXPECT_TRUE(s.lastFrameIs("pause_quit_dialog"));
}

}  // namespace
