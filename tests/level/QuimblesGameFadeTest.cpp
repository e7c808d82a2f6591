// The game session's fade: the modes' rates, their transitions at the ends
// of the fading screen's range, and the report of a mode that is not
// started by setFadeMode. (No HUD here: the HUD's part is in hud_tests.)
#include <gtest/gtest.h>

#include <string>

#include "QuimblesFadingScreen.h"
#include "QuimblesGame.h"

namespace {

// The program's fader, afresh for each test (it lives as long as the
// program otherwise).
class QuimblesGameFade : public testing::Test {
 protected:
  void SetUp() override { QuimblesFadingScreen::destroyInstanceForTest(); }
  void TearDown() override { QuimblesFadingScreen::destroyInstanceForTest(); }
};

TEST_F(QuimblesGameFade, ModesFadeByTheirRatesAndTurnAtTheEnds) {
  QuimblesGame game;
  EXPECT_EQ(g_pQuimblesGame, &game);
  EXPECT_EQ(game.getFadeMode(), 3);  // a session starts faded out
  // Fading in by 3 from black: 100 needs 34 updates; mode 1 at 0.
  game.setFadeMode(0);
  for (int i = 0; i < 33; ++i) {
    game.doFade();
    EXPECT_EQ(game.getFadeMode(), 0) << i;
  }
  EXPECT_EQ(game.getFadeActivity(), 1.0f);
  game.doFade();
  EXPECT_EQ(game.getFadeMode(), 1);
  EXPECT_EQ(game.getFadeActivity(), 0.0f);
  // Mode 1 is left alone.
  game.doFade();
  EXPECT_EQ(game.getFadeMode(), 1);
  // A door's fade-out by 5: 20 updates to 100, then mode 5.
  game.setFadeMode(4);
  for (int i = 0; i < 19; ++i) game.doFade();
  EXPECT_EQ(game.getFadeMode(), 4);
  EXPECT_EQ(game.getFadeActivity(), 95.0f);
  game.doFade();
  EXPECT_EQ(game.getFadeMode(), 5);
  // Back in from black.
  game.setFadeMode(0);
  EXPECT_EQ(game.getFadeRate(), -3.0f);
  game.doFade();
  EXPECT_EQ(game.getFadeActivity(), 97.0f);
  // The end of the level: by 3 from clear to 100 in 34 updates, then 3
  // (the session is over).
  game.setFadeMode(2);
  EXPECT_EQ(game.getFadeActivity(), 0.0f);
  for (int i = 0; i < 33; ++i) game.doFade();
  EXPECT_EQ(game.getFadeMode(), 2);
  EXPECT_FLOAT_EQ(game.getFadeActivity(), 99.0f);
  game.doFade();
  EXPECT_EQ(game.getFadeActivity(), 100.0f);
  EXPECT_EQ(game.getFadeMode(), 3);
}

// 1, 3 and 5 are reached through the fade itself: given to setFadeMode they
// are reported and stored; a value that is no fade mode is reported and
// leaves the mode as it was.
TEST_F(QuimblesGameFade, AModeNotStartedBySetFadeModeIsReportedAndStoredOnlyWhenItIsAMode) {
  QuimblesGame game;
  struct Case {
    int mode;
    int after;
  };
  for (const Case& c : {Case{1, 1}, Case{5, 5}, Case{3, 3}, Case{7, 3}, Case{-1, 3}, Case{6, 3}}) {
    testing::internal::CaptureStdout();
    game.setFadeMode(c.mode);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "ERROR: wrong fade parameter for QuimblesGame::setFadeMode = " + std::to_string(c.mode) + "\n");
    EXPECT_EQ(game.getFadeMode(), c.after) << c.mode;
  }
}

TEST_F(QuimblesGameFade, TheGlobalFollowsTheSession) {
  {
    QuimblesGame game;
    EXPECT_EQ(g_pQuimblesGame, &game);
  }
  EXPECT_EQ(g_pQuimblesGame, nullptr);
}

}  // namespace
