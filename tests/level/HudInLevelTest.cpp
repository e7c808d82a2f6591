// The demo level in the game's frame with the application's HUD: the load
// drawn through the loading screen; the fade-in through the program's fader
// puts the HUD in play; an end-game type hides the HUD and fades out, and the
// session ends only once the fader is fully up and nothing of the HUD is left
// on screen; the speech box and the pause stop the rumble; a pause holds the
// game. (Pictures of the HUD in the level: raster_tests, HudLevelPictures.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "HUDCoinsContainer.h"
#include "HUDManager.h"
#include "HUDMouseTimer.h"
#include "HUDSpeechSystem.h"
#include "HUDVXDTextEffect.h"
#include "support/LevelHarness.h"
#include "QuimblesFE_GameInterface.h"
#include "QuimblesFadingScreen.h"
#include "QuimblesLoadingScreen.h"
#include "QuimblesGame.h"
#include "QuimblesHUDActionPlate.h"
#include "QuimblesCounterPlate.h"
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
    harness::Options options = harness::demoOptions(m_demo);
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
  // Over: each later frame's mainloop ends at once and answers false,
  // nothing drawn; the application's sound frame and tick still follow.
  frames(1);
  EXPECT_FALSE(m_harness->lastFrameWentOn());
  const std::vector<eFrameStep> kOver = {eFrameStep::StoreFrameRate, eFrameStep::InputUpdate,
                                         eFrameStep::PauseChecks,    eFrameStep::DebugMenuStep,
                                         eFrameStep::FadedOut,       eFrameStep::GameSoundFrame,
                                         eFrameStep::ClockTick};
  EXPECT_EQ(m_harness->lastFrameSteps(), kOver);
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

// ---- a whole run, logged frame by frame --------------------------------------------------------

// One line of the run's log: `key=value` fields, lists comma-separated.
using LogLine = std::map<std::string, std::vector<float>>;

LogLine parseLine(const std::string& text) {
  LogLine line;
  std::istringstream fields(text);
  std::string field;
  while (fields >> field) {
    const size_t eq = field.find('=');
    if (eq == std::string::npos) continue;
    std::vector<float>& values = line[field.substr(0, eq)];
    std::istringstream list(field.substr(eq + 1));
    std::string value;
    while (std::getline(list, value, ',')) values.push_back(std::strtof(value.c_str(), nullptr));
  }
  return line;
}

class HudRunLog : public HudInLevel {
 protected:
  void TearDown() override {
    if (m_file) std::fclose(m_file);
    HudInLevel::TearDown();
  }
  // Runs n frames, logging each.
  void play(int n) {
    for (int i = 0; i < n; ++i) {
      frames(1);
      log();
    }
  }
  // The state after the frame just run (frame 0: after the load).
  void log() {
    std::fprintf(m_file, "frame=%d fade=%d fader=%g hud=%d paused=%d", m_frame++, game()->getFadeMode(), activity(),
                 m_hud->get_iGameMode(), m_harness->paused() ? 1 : 0);
    list("delay", HUDManager::kNumCounters, [this](int i) { return m_hud->get_HUDCoins(i)->get_DelayValue(); });
    list("counter", HUDManager::kNumCounters,
         [this](int i) { return m_hud->get_HUDCoins(i)->get_Plate()->get_Activity(); });
    list("button.status", HUDManager::kNumButtons,
         [this](int i) { return static_cast<float>(m_hud->getButton(i)->get_CurrentStatus()); });
    list("button.activity", HUDManager::kNumButtons, [this](int i) { return m_hud->getButton(i)->get_Activity(); });
    list("button.x", HUDManager::kNumButtons, [this](int i) { return m_hud->getButton(i)->get_Position().x; });
    list("button.y", HUDManager::kNumButtons, [this](int i) { return m_hud->getButton(i)->get_Position().y; });
    list("button.z", HUDManager::kNumButtons, [this](int i) { return m_hud->getButton(i)->get_Position().z; });
    list("button.hint", HUDManager::kNumButtons,
         [this](int i) { return m_hud->getButton(i)->get_bControllerState() ? 1.0f : 0.0f; });
    list("plate", HUDManager::kNumPlates, [this](int i) { return m_hud->getPlate(i)->get_Activity(); });
    list("plate.scale", HUDManager::kNumPlates, [this](int i) { return m_hud->getPlate(i)->get_CurrentScale(); });
    HUDSpeechSystem* box = m_hud->get_HUDSpeech();
    HUDMouseTimer* timer = m_hud->get_HUDTimer();
    std::fprintf(m_file, " speech=%d speech.text=%d speech.box=%g timer=%d timer.s=%g\n", box->is_OnScreen() ? 1 : 0,
                 box->is_TextOnScreen() ? 1 : 0, box->get_Activity(), timer->get_bActive() ? 1 : 0,
                 timer->getSeconds());
  }
  template <typename Value>
  void list(const char* key, int n, Value value) {
    std::fprintf(m_file, " %s=", key);
    for (int i = 0; i < n; ++i) std::fprintf(m_file, i ? ",%g" : "%g", value(i));
  }
  // The frames until `until` is true (at most `limit`).
  template <typename Until>
  void playUntil(Until until, int limit) {
    for (int i = 0; i < limit && !until(); ++i) play(1);
  }

  std::FILE* m_file = nullptr;
  int m_frame = 0;
};

// The demo level played in the harness with the HUD, one log line a frame
// (written under the write root): the fade-in, a speech box, the lives
// counter timing out, a pause, the timer, an action plate and the session's
// end. The checked values are the game's rules worked by hand.
TEST_F(HudRunLog, AWholeRunFrameByFrame) {
  start(false);
  if (IsSkipped()) return;
  const std::string path = m_demo.writeRoot() + "/hud_run.log";
  m_file = std::fopen(path.c_str(), "w");
  ASSERT_NE(m_file, nullptr);
  log();
  play(150);  // faded in; the buttons slid in
  const int speechFrom = m_frame;
  m_hud->get_HUDSpeech()->addText("Quiet now, the guard is asleep.");
  m_hud->get_HUDSpeech()->Show(true);
  play(60);
  m_hud->get_HUDSpeech()->Show(false);
  playUntil([this] { return !m_hud->get_HUDSpeech()->is_OnScreen(); }, 200);
  const int speechTo = m_frame;
  play(330 - m_frame + 1);  // 11 s: the lives counter's 10 s have passed
  m_harness->togglePause();
  const int pauseFrom = m_frame;
  play(30);
  m_harness->resume();
  const int resumed = m_frame;
  play(1);
  HUDMouseTimer* timer = m_hud->get_HUDTimer();
  timer->Show(true);
  for (int i = 0; i < 60; ++i) {
    timer->setSeconds(30.0f - static_cast<float>(i) / 30.0f);
    play(1);
  }
  m_hud->getPlate(5)->ShowSign(0);
  play(30);
  // The end: an end-game type; late in the fade-out the AI's fade-out puts
  // a sign and a pad button up again for ten frames.
  FE_GameInterface.setEndGameType(eEndGameNextLevel);
  const int fadeOutFrom = m_frame;
  play(30);
  m_hud->getPlate(5)->ShowSign(0);
  m_hud->getButton(1)->ShowButton(true);
  play(10);
  m_hud->getPlate(5)->ShowSign(-1);
  m_hud->getButton(1)->ShowButton(false);
  playUntil([this] { return game()->getFadeMode() == 3; }, 400);
  std::fclose(m_file);
  m_file = nullptr;

  std::vector<LogLine> run;
  std::ifstream in(path);
  for (std::string text; std::getline(in, text);) run.push_back(parseLine(text));
  ASSERT_EQ(static_cast<int>(run.size()), m_frame);
  for (int f = 0; f < m_frame; ++f) ASSERT_EQ(run[f]["frame"][0], f);
  const std::vector<float> playDelays{20, 10, 20, 30};

  // The fade-in: HUD mode 0 from the load on, counters' delays 20, 10, 20,
  // 30 s; the fader from 100 by 3 a frame (1 after 33 frames, clear and
  // faded in at the 34th); the buttons start parked at (45, y, -30).
  EXPECT_EQ(run[0]["hud"][0], 0);
  EXPECT_EQ(run[0]["delay"], playDelays);
  EXPECT_EQ(run[0]["button.status"], std::vector<float>(4, 0));
  EXPECT_EQ(run[0]["button.x"], std::vector<float>(4, 45));
  EXPECT_EQ(run[0]["button.z"], std::vector<float>(4, -30));
  for (int f = 0; f <= 33; ++f) {
    EXPECT_EQ(run[f]["fade"][0], 0) << f;
    EXPECT_FLOAT_EQ(run[f]["fader"][0], 100.0f - 3.0f * f) << f;
  }
  EXPECT_EQ(run[34]["fade"][0], 1);
  EXPECT_EQ(run[34]["fader"][0], 0);
  // The buttons slide in to (40, y, 50), the normal places: level 1 has no
  // hint (its places would be x 37.5, 40, 35, 37.5), on any frame.
  for (int i = 0; i < 4; ++i) {
    EXPECT_GT(run[5]["button.z"][i], -30.0f) << i;
    EXPECT_NEAR(run[speechFrom - 1]["button.x"][i], 40.0f, 0.1f) << i;
    EXPECT_NEAR(run[speechFrom - 1]["button.z"][i], 50.0f, 0.1f) << i;
  }
  for (const LogLine& line : run) EXPECT_EQ(line.at("button.hint"), std::vector<float>(4, 0));

  // The speech box: on screen, the HUD is in mode 4 (and stays there until
  // the next mode 0, the resume).
  EXPECT_EQ(run[speechFrom - 1]["speech"][0], 0);
  for (int f = speechFrom; f < pauseFrom; ++f) {
    EXPECT_EQ(run[f]["speech"][0], f < speechTo - 1 ? 1 : 0) << f;
    EXPECT_EQ(run[f]["hud"][0], 4) << f;
  }
  // 11 s in, the lives counter is leaving (its 10 s on the game clock,
  // which also counted the loading screen's frames, have passed); the coins
  // (20 s) still show.
  EXPECT_LT(run[pauseFrom - 1]["counter"][1], 100.0f);
  EXPECT_EQ(run[pauseFrom - 1]["counter"][0], 100);
  // Paused (level 1 is no bonus level): the lives counter only, shown for
  // good (delay -1); the others leave.
  for (int f = pauseFrom; f < resumed; ++f) {
    EXPECT_EQ(run[f]["hud"][0], 2) << f;
    EXPECT_EQ(run[f]["paused"][0], 1) << f;
    EXPECT_EQ(run[f]["delay"][1], -1) << f;
    EXPECT_EQ(run[f]["counter"][1], 100) << f;
    for (int c : {0, 2, 3}) EXPECT_LT(run[f]["counter"][c], 100.0f) << f << " counter " << c;
  }
  // Resumed: play again with the play delays.
  EXPECT_EQ(run[resumed]["hud"][0], 0);
  EXPECT_EQ(run[resumed]["delay"], playDelays);
  EXPECT_EQ(run[resumed]["timer"][0], 0);
  EXPECT_EQ(run[resumed + 1]["timer"][0], 1);

  // The end: fade mode 2 and HUD mode 3 from the end-game frame, the fader
  // from clear by 3 a frame up to 100.
  for (int k = 1; fadeOutFrom + k - 1 < m_frame; ++k) {
    const LogLine& line = run[fadeOutFrom + k - 1];
    EXPECT_EQ(line.at("hud")[0], 3) << k;
    EXPECT_FLOAT_EQ(line.at("fader")[0], std::min(3.0f * k, 100.0f)) << k;
  }
  // Fade mode 3 comes in the first frame in which the fader is at 100, every
  // plate has folded (activity 0) and every button is out of the world at
  // x 44; before it the mode is 2. With the late sign and button that is
  // after the fader's 100 (frame 34 of the fade-out).
  int over = -1;
  for (int f = fadeOutFrom; f < m_frame && over < 0; ++f) {
    const LogLine& line = run[f];
    bool gone = line.at("fader")[0] == 100.0f;
    for (float plate : line.at("plate")) gone = gone && plate == 0.0f;
    for (int i = 0; i < 4; ++i)
      gone = gone && line.at("button.activity")[i] == 0.0f && std::abs(line.at("button.x")[i] - 44.0f) < 1.0f;
    EXPECT_EQ(line.at("fade")[0], gone ? 3 : 2) << f;
    if (gone) over = f;
  }
  ASSERT_GT(over, fadeOutFrom + 33);
  EXPECT_EQ(over, m_frame - 1);
  EXPECT_GT(run[over - 1]["plate"][5] + run[over - 1]["button.activity"][1], 0.0f);
}

}  // namespace
