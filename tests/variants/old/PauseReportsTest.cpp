// The old build's pause menu over the demo level "dreskflr": its five items
// report 1 to 5; RESET ends the game for the front end and the second
// RESUME for the next level, each after FadeOut has covered the screen,
// while the other reports go back to play.
#include <gtest/gtest.h>

#include "LevelHarness.h"
#include "QuimblesFE_GameInterface.h"
#include "QuimblesFadingScreen.h"
#include "QuimblesGame.h"
#include "eepad.h"

namespace {

// One frame with `held` pressed, then one released.
void press(harness::LevelHarness& level, uint16_t held) {
  eePadSetButtons(0, held);
  level.runFrames(1);
  eePadSetButtons(0, 0);
  level.runFrames(1);
}

TEST(OldPauseReports, ResetAndTheSecondResumeEndTheGameAfterTheFadeOut) {
  const struct {
    const char* item;
    uint16_t move;  // from the first item
    int moves;
    eEndGameType end;
  } rows[] = {{"RESET", EE_PAD_DOWN, 1, eEndGameFrontEnd}, {"second RESUME", EE_PAD_UP, 1, eEndGameNextLevel}};
  for (const auto& row : rows) {
    harness::DemoData demo;
    ASSERT_TRUE(demo.available()) << demo.why();
    harness::Options options = harness::demoOptions(demo);
    options.hud = true;
    harness::LevelHarness level(options);
    ASSERT_TRUE(level.load());
    level.runFrames(90);
    level.togglePause();
    ASSERT_TRUE(level.paused());
    level.runFrames(40);  // the menu in
    for (int i = 0; i < row.moves; ++i) press(level, row.move);
    eePadSetButtons(0, EE_PAD_X);
    bool ended = false;
    for (int n = 0; n < 80 && !ended; ++n) {
      level.runFrames(1);
      eePadSetButtons(0, 0);
      ended = !level.lastFrameWentOn();
    }
    EXPECT_TRUE(ended) << row.item;
    EXPECT_EQ(FE_GameInterface.getEndGameType(), row.end) << row.item;
    EXPECT_EQ(QuimblesFadingScreen::instance()->get_Activity(), 100.0f) << row.item << ": covered";
    EXPECT_FALSE(level.paused()) << row.item;
  }
}

TEST(OldPauseReports, TheFirstResumeGoesBackToPlay) {
  harness::DemoData demo;
  ASSERT_TRUE(demo.available()) << demo.why();
  harness::Options options = harness::demoOptions(demo);
  options.hud = true;
  harness::LevelHarness level(options);
  ASSERT_TRUE(level.load());
  level.runFrames(90);
  level.togglePause();
  level.runFrames(40);
  eePadSetButtons(0, EE_PAD_X);
  for (int n = 0; n < 80 && level.paused(); ++n) {
    level.runFrames(1);
    eePadSetButtons(0, 0);
  }
  EXPECT_FALSE(level.paused());
  level.runFrames(5);
  EXPECT_TRUE(level.lastFrameWentOn());
  EXPECT_EQ(FE_GameInterface.getEndGameType(), eEndGameNone);
  EXPECT_EQ(QuimblesFadingScreen::instance()->get_Activity(), 0.0f);
}

}  // namespace
