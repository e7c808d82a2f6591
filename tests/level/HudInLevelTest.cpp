// The demo level in the game's frame with the application's HUD: the load
// drawn through the loading screen; the fade-in through the program's fader
// puts the HUD in play; an end-game type hides the HUD and fades out, and the
// session ends only once the fader is fully up and nothing of the HUD is left
// on screen; the speech box and the pause stop the rumble; a pause holds the
// game. (Pictures of the HUD in the level: raster_tests, HudLevelPictures.)
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "HUDManager.h"
#include "HUDSpeechSystem.h"
#include "HUDVXDTextEffect.h"
#include "support/LevelHarness.h"
#include "QuimblesFE_GameInterface.h"
#include "QuimblesFadingScreen.h"
#include "QuimblesLoadingScreen.h"
#include "QuimblesGame.h"
#include "QuimblesHUDActionPlate.h"
#include "QuimblesHUDButton.h"
#include "RWWrapper.h"
#include "SRBGameMode.h"
#include "rwdevice.h"
#include "rwworld.h"

namespace {

class HudInLevel : public testing::Test {
 protected:
  void start(bool rasterise) {
    if (!m_demo.available()) GTEST_SKIP() << m_demo.why();
    harness::Options options;
    options.dataRoot = m_demo.dataRoot();
    options.writeRoot = m_demo.writeRoot();
    options.hud = true;
    options.rasterise = rasterise;
    m_harness = std::make_unique<harness::LevelHarness>(options);
    testing::internal::CaptureStdout();
    const bool loaded = m_harness->load();
    m_loadOutput = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded);
    m_hud = HUDManager::existingInstance();
    ASSERT_NE(m_hud, nullptr);
  }
  void TearDown() override { m_harness.reset(); }
  void frames(int n) {
    testing::internal::CaptureStdout();
    m_harness->runFrames(n);
    testing::internal::GetCapturedStdout();
  }
  QuimblesGame* game() { return m_harness->game(); }
  float activity() { return QuimblesFadingScreen::instance()->get_Activity(); }

  harness::DemoData m_demo;
  std::unique_ptr<harness::LevelHarness> m_harness;
  HUDManager* m_hud = nullptr;
  std::string m_loadOutput;
};

TEST_F(HudInLevel, TheLoadDrawsThroughTheLoadingScreen) {
  start(false);
  if (IsSkipped()) return;
  // The picture's report, then the session's steps in their order.
  const char* const steps[] = {"Loading Screen in", "Pause stuff init",     "HUD stuff init",       "SWAD read",
                               "WAD read",          "Level loading",        "Level Part 2 loading", "Level Part 3 loading",
                               "input init",        "Scripts init",         "AI Init",              "Speech Init",
                               "Shadows init"};
  size_t at = 0;
  for (const char* step : steps) {
    const size_t found = m_loadOutput.find(std::string("==============INFO: Loading screen echo = ") + step, at);
    ASSERT_NE(found, std::string::npos) << step;
    at = found + 1;
  }
  // The HUD's start-up reports ("HUD textures", "Saving textures") came
  // before the screen started and drew nothing. From the picture on every
  // report draws 4 + 4 frames (the picture's own too, the dictionary's
  // among them); the end draws 2 more and 50 fade frames.
  size_t reports = 0;
  for (size_t p = m_loadOutput.find("Loading screen echo = Loading Screen in"); p != std::string::npos;
       p = m_loadOutput.find("Loading screen echo = ", p + 1))
    ++reports;
  EXPECT_EQ(reports, 16u);
  EXPECT_EQ(rwhost::recorder().framesShown(), 8 * reports + 2 + 50);
  // The picture is freed and the screen closed; the HUD shows, in play.
  QuimblesLoadingScreen* screen = QuimblesLoadingScreen::instance();
  EXPECT_EQ(screen->get_textureID(), 1);
  EXPECT_EQ(QuimblesLoadingScreen::get_Texture(), nullptr);
  EXPECT_FALSE(screen->get_isActive());
  EXPECT_EQ(m_hud->get_iGameMode(), 0);
}

TEST_F(HudInLevel, TheFadeInPutsTheHudInPlay) {
  start(false);
  if (IsSkipped()) return;
  // The session's start set fade mode 0: the fader from black by 3, the HUD
  // in play.
  EXPECT_EQ(game()->getFadeMode(), 0);
  EXPECT_EQ(activity(), 100.0f);
  EXPECT_EQ(m_hud->get_iGameMode(), 0);
  // 100 / 3: 33 frames leave 1, the 34th clears and ends the fade.
  frames(33);
  EXPECT_EQ(game()->getFadeMode(), 0);
  EXPECT_FLOAT_EQ(activity(), 1.0f);
  frames(1);
  EXPECT_EQ(game()->getFadeMode(), 1);
  EXPECT_EQ(activity(), 0.0f);
  const std::vector<eFrameStep>& steps = m_harness->lastFrameSteps();
  EXPECT_EQ(std::count(steps.begin(), steps.end(), eFrameStep::HUDUpdate), 1);
  EXPECT_EQ(std::count(steps.begin(), steps.end(), eFrameStep::EndGameFadeOut), 0);
  EXPECT_EQ(std::count(steps.begin(), steps.end(), eFrameStep::RumbleOff), 0);
  // The speech box on screen turns pad 0's rumble off each frame.
  m_hud->get_HUDSpeech()->addText("Rumble stops while I talk.");
  m_hud->get_HUDSpeech()->Show(true);
  frames(30);
  ASSERT_TRUE(m_hud->get_HUDSpeech()->is_OnScreen());
  frames(1);
  EXPECT_EQ(std::count(m_harness->lastFrameSteps().begin(), m_harness->lastFrameSteps().end(), eFrameStep::RumbleOff),
            1);
}

TEST_F(HudInLevel, TheSessionEndsOnlyWhenTheFaderIsUpAndTheHudHasLeft) {
  start(false);
  if (IsSkipped()) return;
  frames(60);  // faded in; the buttons slid in
  ASSERT_EQ(game()->getFadeMode(), 1);
  ASSERT_TRUE(m_hud->onScreen());
  FE_GameInterface.setEndGameType(eEndGameNextLevel);
  frames(1);
  // Hidden and reset, fading out from clear with the HUD in its fading mode.
  EXPECT_EQ(game()->getFadeMode(), 2);
  EXPECT_EQ(m_hud->get_iGameMode(), 3);
  EXPECT_FLOAT_EQ(activity(), 3.0f);
  // The AI's fade-out shows a pad button again just before the fader is up
  // (33 frames from 3 reach 99 after the first): the fade reaches 100 and
  // the session waits.
  frames(32);
  EXPECT_FLOAT_EQ(activity(), 99.0f);
  QuimblesHUDButton* button = m_hud->getButton(0);
  button->ShowButton(true);
  frames(10);
  EXPECT_EQ(activity(), 100.0f);
  EXPECT_EQ(game()->getFadeMode(), 2);
  EXPECT_TRUE(m_hud->onScreen());
  // Hidden again, it slides back to x 44; the HUD steps before the fade in
  // each frame, so the mode turns 3 in the frame in which the button
  // arrives and leaves the world, and not before.
  button->ShowButton(false);
  int frame = 0;
  while (game()->getFadeMode() == 2 && frame < 400) {
    EXPECT_GT(button->get_Activity(), 0.0f) << frame;
    frames(1);
    ++frame;
  }
  ASSERT_EQ(game()->getFadeMode(), 3);
  EXPECT_GT(frame, 1);
  EXPECT_FALSE(m_hud->onScreen());
  // Every plate folded and every button within 1 of x 44.
  for (int i = 0; i < 11; ++i) EXPECT_EQ(m_hud->getPlate(i)->get_Activity(), 0.0f) << i;
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(m_hud->getButton(i)->get_Position().x, 44.0f, 1.0f) << i;
  // Over: each later frame ends at once, nothing drawn.
  frames(1);
  const std::vector<eFrameStep>& steps = m_harness->lastFrameSteps();
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.back(), eFrameStep::FadedOut);
  EXPECT_EQ(std::count(steps.begin(), steps.end(), eFrameStep::DoRender), 0);
}

TEST_F(HudInLevel, APauseHoldsTheGameAndShowsTheLivesOnly) {
  start(false);
  if (IsSkipped()) return;
  frames(40);
  ASSERT_EQ(game()->getFadeMode(), 1);
  m_harness->togglePause();
  EXPECT_TRUE(m_harness->paused());
  EXPECT_EQ(m_hud->get_iGameMode(), 2);
  EXPECT_EQ(SRBGameMode::m_Mode, SRBGameMode::ePaused);
  frames(1);
  // Paused: the HUD's paused step, the rumble off, no HUD update and none
  // of the game's evolve; the frame still renders.
  const std::vector<eFrameStep>& steps = m_harness->lastFrameSteps();
  auto ran = [&steps](eFrameStep step) { return std::count(steps.begin(), steps.end(), step); };
  EXPECT_EQ(ran(eFrameStep::PauseMenu), 1);
  EXPECT_EQ(ran(eFrameStep::RumbleOff), 1);
  for (eFrameStep step : {eFrameStep::HUDUpdate, eFrameStep::LevelResetUpdated, eFrameStep::LevelEvolveCollision,
                          eFrameStep::CameraUpdate, eFrameStep::LevelEvolve})
    EXPECT_EQ(ran(step), 0) << frameStepName(step);
  EXPECT_EQ(ran(eFrameStep::DoRender), 1);
  // A second pause request only puts the HUD back in play; resuming ends it.
  m_harness->togglePause();
  EXPECT_TRUE(m_harness->paused());
  EXPECT_EQ(m_hud->get_iGameMode(), 0);
  m_harness->resume();
  EXPECT_FALSE(m_harness->paused());
  EXPECT_EQ(SRBGameMode::m_Mode, SRBGameMode::eNormal);
  frames(1);
  EXPECT_EQ(std::count(m_harness->lastFrameSteps().begin(), m_harness->lastFrameSteps().end(), eFrameStep::LevelEvolve),
            1);
}

}  // namespace
