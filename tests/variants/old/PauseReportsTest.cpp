// The old build's pause menu over the demo level "dreskflr": its five items
// report 1 to 5; RESET ends the game for the front end and the second
// RESUME for the next level, each after FadeOut has covered the screen,
// while the other reports go back to play.
#include <gtest/gtest.h>

#include <memory>

#include "LevelHarness.h"
#include "QuimblesFE_GameInterface.h"
#include "QuimblesFadingScreen.h"
#include "QuimblesGame.h"
#include "RWWrapper.h"
#include "eepad.h"
#include "rwworld.h"

namespace {

// One frame with `held` pressed, then one released.
void press(harness::LevelHarness& level, uint16_t held) {
  eePadSetButtons(0, held);
  level.runFrames(1);
  eePadSetButtons(0, 0);
  level.runFrames(1);
}

// The demo level with the HUD, played 90 frames, then paused with its menu
// in (40 frames).
struct PausedLevel {
  harness::DemoData demo;
  std::unique_ptr<harness::LevelHarness> level;

  testing::AssertionResult open() {
    if (!demo.available()) return testing::AssertionFailure() << demo.why();
    harness::Options options = harness::demoOptions(demo);
    options.hud = true;
    level = std::make_unique<harness::LevelHarness>(options);
    if (!level->load()) return testing::AssertionFailure() << "the demo level did not load";
    level->runFrames(90);
    level->togglePause();
    if (!level->paused()) return testing::AssertionFailure() << "the game did not pause";
    level->runFrames(40);
    return testing::AssertionSuccess();
  }
};

TEST(OldPauseReports, ResetAndTheSecondResumeEndTheGameAfterTheFadeOut) {
  const struct {
    const char* item;
    uint16_t move;  // from the first item
    int moves;
    eEndGameType end;
  } rows[] = {{"RESET", EE_PAD_DOWN, 1, eEndGameFrontEnd}, {"second RESUME", EE_PAD_UP, 1, eEndGameNextLevel}};
  for (const auto& row : rows) {
    PausedLevel paused;
    ASSERT_TRUE(paused.open()) << row.item;
    harness::LevelHarness& level = *paused.level;
    RpWorld* parallel = RWWrapper::instance()->getRWScene(2)->getWorld();
    ASSERT_NE(parallel, nullptr);
    ASSERT_GT(RpWorldGetNumClumps(parallel), 0) << row.item << ": the HUD's pieces in play";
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
    // The next front end draws the parallel world: no HUD piece (health
    // figure, any pad button, plate or held object) is left in it.
    EXPECT_EQ(RpWorldGetNumClumps(parallel), 0) << row.item << ": pieces left over the next front end";
  }
}

TEST(OldPauseReports, TheFirstResumeGoesBackToPlay) {
  PausedLevel paused;
  ASSERT_TRUE(paused.open());
  harness::LevelHarness& level = *paused.level;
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
