// The concept-art build plays a level of the demo data in the headless
// level harness, which starts this build's loading screen (Start without a
// text argument: the loading text stays as it was) before the session and
// finishes it after.
#include <gtest/gtest.h>

#include "Level.h"
#include "LevelHarness.h"
#include "QuimblesGame.h"
#include "QuimblesLoadingScreen.h"

namespace {

TEST(Late2Level, DreskflrLoadsAndRunsAroundThisBuildsLoadingScreen) {
  harness::DemoData demo;
  ASSERT_TRUE(demo.available()) << demo.why();
  harness::Options options = harness::demoOptions(demo);
  options.hud = true;
  harness::LevelHarness level(options);
  QuimblesLoadingScreen* screen = QuimblesLoadingScreen::instance();
  screen->set_LoadingText("KEPT");
  ASSERT_TRUE(level.load());
  EXPECT_STREQ(screen->get_LoadingText(), "KEPT");
  EXPECT_EQ(screen->get_ProgressValue(), 100.0f);
  EXPECT_FALSE(screen->get_isActive());
  ASSERT_NE(level.level(), nullptr);
  ASSERT_NE(level.game(), nullptr);
  level.runFrames(30);
  EXPECT_FALSE(level.paused());
  EXPECT_NE(level.level(), nullptr);
}

}  // namespace
