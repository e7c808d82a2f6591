// The pause menu in the demo level's frame, driven by pad 0, with the
// game's sound: START pauses (HUD mode 2 with the lives alone, all game
// sound paused, the menu reset and fading in), the menu runs and the game
// stands while paused, and the menu's result ends the pause: RESUME (or
// backing out) plays on with the sound resumed, RESTART and QUIT, once
// confirmed, fade the level out with their end-game types and the sound
// still paused. The session makes the menu at its start and deletes it at
// its end. (Pictures of the menu over the level: raster_tests,
// HudLevelPictures.)
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "FEDialog.h"
#include "FEDialogText.h"
#include "FEMenuItem.h"
#include "FEMenuMenu.h"
#include "HUDCoinsContainer.h"
#include "HUDManager.h"
#include "QuimblesCounterPlate.h"
#include "QuimblesDebugSwitches.h"
#include "QuimblesFE_GameInterface.h"
#include "QuimblesFadingScreen.h"
#include "QuimblesGame.h"
#include "QuimblesPauseMenu.h"
#include "SRBGameMode.h"
#include "SRBMemcard.h"
#include "SRBMemory.h"
#include "SorbelCamera.h"
#include "ZAudioIOP.h"
#include "eemc.h"
#include "eepad.h"
#include "support/FreshPad.h"
#include "support/LevelHarness.h"
#include "../gamesound/SoundLevelFixture.h"

namespace {

// What GameSound::pause and GameSound::unpause send the audio module for
// all of the game's sound at once (handle -1): the sequences' and the
// streams' pause and the voices' stop; the sequences' and the streams'
// resume.
const std::vector<uint32_t> kSoundPaused = {ZAudio::ZAUDIO_CMD_MIDI_PAUSE, ZAudio::ZAUDIO_CMD_STREAM_PAUSE,
                                            ZAudio::ZAUDIO_CMD_STOP};
const std::vector<uint32_t> kSoundResumed = {ZAudio::ZAUDIO_CMD_MIDI_RESUME, ZAudio::ZAUDIO_CMD_STREAM_RESUME};

class PauseMenuInLevel : public testing::Test {
 protected:
  void SetUp() override {
    if (!m_demo.available()) GTEST_SKIP() << m_demo.why();
    harness::resetPadsAndPlugFreshPad0();
    harness::Options options = harness::demoOptions(m_demo);
    options.hud = true;
    options.sound = true;
    m_harness = std::make_unique<harness::LevelHarness>(options);
    testing::internal::CaptureStdout();
    const bool loaded = m_harness->load();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(m_harness->soundStarted());
    m_hud = HUDManager::existingInstance();
    ASSERT_NE(m_hud, nullptr);
    m_menu = m_harness->game()->getPauseMenu();
    ASSERT_NE(m_menu, nullptr);
    frames(40);  // faded in (34 frames)
    ASSERT_EQ(m_harness->game()->getFadeMode(), 1);
    wholeSoundCalls();
  }
  void TearDown() override {
    m_harness.reset();
    eePadSetButtons(0, 0);
  }
  // n frames with `held` down on pad 0; what each frame served to the
  // audio module is kept (the module keeps only the last few batches).
  void frames(int n, uint16_t held = 0) {
    eePadSetButtons(0, held);
    testing::internal::CaptureStdout();
    for (int i = 0; i < n; ++i) {
      m_harness->runFrames(1);
      for (std::vector<uint32_t>& record : soundtest::servedRecords()) m_served.push_back(std::move(record));
    }
    testing::internal::GetCapturedStdout();
  }
  // The commands of kSoundPaused and kSoundResumed given for all of the
  // game's sound (handle -1) served since the last call, in order.
  std::vector<uint32_t> wholeSoundCalls() {
    auto among = [](const std::vector<uint32_t>& codes, uint32_t code) {
      return std::find(codes.begin(), codes.end(), code) != codes.end();
    };
    std::vector<uint32_t> codes;
    for (const std::vector<uint32_t>& r : m_served)
      if (r.size() > 1 && r[1] == 0xFFFFFFFFu && (among(kSoundPaused, r[0]) || among(kSoundResumed, r[0])))
        codes.push_back(r[0]);
    m_served.clear();
    return codes;
  }
  // A frame with `button` held, then one with nothing.
  void press(uint16_t button) {
    frames(1, button);
    frames(1);
  }
  // START held for one frame pauses at its end, with the sound; the menu
  // then fades in.
  void pauseWithStart() {
    frames(1, EE_PAD_START);
    ASSERT_TRUE(m_harness->paused());
    ASSERT_EQ(wholeSoundCalls(), kSoundPaused);
    frames(25);
    ASSERT_EQ(m_menu->get_Menu()->get_fadeValue(), 100.0f);
  }
  // Frames with nothing held while `going` (at most `limit`); the frames
  // run.
  template <class Going>
  int framesWhile(Going going, int limit) {
    int n = 0;
    while (going() && n < limit) {
      frames(1);
      ++n;
    }
    return n;
  }
  int ran(eFrameStep step) const {
    const std::vector<eFrameStep>& steps = m_harness->lastFrameSteps();
    return static_cast<int>(std::count(steps.begin(), steps.end(), step));
  }
  int selected() const {
    FEMenuItem* item = m_menu->get_Menu()->get_SelectedItem();
    return item ? item->get_ReturnID() - resume_game_id + 1 : 0;
  }

  harness::DemoData m_demo;
  std::unique_ptr<harness::LevelHarness> m_harness;
  HUDManager* m_hud = nullptr;
  QuimblesPauseMenu* m_menu = nullptr;
  std::vector<std::vector<uint32_t>> m_served;
};

TEST_F(PauseMenuInLevel, StartPausesTheGameWithTheLivesAloneAndTheMenuFadingIn) {
  frames(1, EE_PAD_START);
  // START is read at the end of the game's evolve: the frame pauses there.
  EXPECT_EQ(ran(eFrameStep::StartButtonPause), 1);
  EXPECT_EQ(ran(eFrameStep::LevelEvolve), 1);
  ASSERT_TRUE(m_harness->paused());
  EXPECT_EQ(SRBGameMode::m_Mode, SRBGameMode::ePaused);
  EXPECT_EQ(m_hud->get_iGameMode(), 2);
  EXPECT_EQ(wholeSoundCalls(), kSoundPaused);
  EXPECT_TRUE(m_menu->get_Menu()->get_IsActive());
  EXPECT_EQ(m_menu->get_Menu()->get_fadeDir(), 1);
  EXPECT_EQ(selected(), 1);
  // START still held is the menu's back, refused while the menu is fading
  // in: the game stays paused, the menu runs, nothing of the game moves.
  frames(10, EE_PAD_START);
  EXPECT_TRUE(m_harness->paused());
  EXPECT_EQ(ran(eFrameStep::PauseMenu), 1);
  EXPECT_EQ(ran(eFrameStep::RumbleOff), 1);
  for (eFrameStep step : {eFrameStep::HUDUpdate, eFrameStep::LevelResetUpdated, eFrameStep::DoFade,
                          eFrameStep::LevelEvolveCollision, eFrameStep::AIEvolve, eFrameStep::CameraUpdate,
                          eFrameStep::LevelEvolve, eFrameStep::StartButtonPause})
    EXPECT_EQ(ran(step), 0) << frameStepName(step);
  EXPECT_EQ(ran(eFrameStep::Render2d), 1);
  EXPECT_EQ(ran(eFrameStep::DoRender), 1);
  EXPECT_EQ(m_menu->get_Menu()->get_fadeDir(), 1);
  // The HUD keeps the lives counter up, with no delay to hide it.
  frames(30);
  EXPECT_TRUE(m_harness->paused());
  EXPECT_EQ(m_hud->get_HUDCoins(1)->get_DelayValue(), -1.0f);
  EXPECT_GT(m_hud->get_HUDCoins(1)->get_Plate()->get_Activity(), 0.0f);
  // The sound was paused once and stays so.
  EXPECT_TRUE(wholeSoundCalls().empty());
}

TEST_F(PauseMenuInLevel, TheSessionMakesTheMenuAtItsStartAndDeletesItAtItsEnd) {
  QuimblesGame* game = m_harness->game();
  ASSERT_EQ(game->getPauseMenu(), m_menu);
  // The session's end deletes the menu: its blocks come back, the session
  // holds none.
  const unsigned withMenu = SRBMemory::m_NumberOfAllocations;
  testing::internal::CaptureStdout();
  EXPECT_TRUE(game->destroy());
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(game->getPauseMenu(), nullptr);
  EXPECT_LT(SRBMemory::m_NumberOfAllocations, withMenu);
  // The next session's start makes a new one.
  testing::internal::CaptureStdout();
  m_harness->unload();
  const bool loaded = m_harness->load();
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(loaded);
  EXPECT_NE(m_harness->game()->getPauseMenu(), nullptr);
}

TEST_F(PauseMenuInLevel, ResumeOrBackingOutPlaysOn) {
  struct Case {
    const char* how;
    uint16_t button;
  };
  const Case cases[] = {{"X on RESUME", EE_PAD_X}, {"START", EE_PAD_START}, {"TRIANGLE", EE_PAD_TRIANGLE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    pauseWithStart();
    press(c.button);
    // The menu and its panel fade out; the frame that gets the result
    // ends the pause, and the game still stands in it.
    const int n = framesWhile([this] { return m_harness->paused(); }, 100);
    EXPECT_LT(n, 100);
    EXPECT_EQ(ran(eFrameStep::PauseMenu), 1);
    EXPECT_EQ(ran(eFrameStep::LevelEvolve), 0);
    EXPECT_EQ(SRBGameMode::m_Mode, SRBGameMode::eNormal);
    EXPECT_EQ(m_hud->get_iGameMode(), 0);
    EXPECT_EQ(wholeSoundCalls(), kSoundResumed);
    EXPECT_FALSE(m_menu->get_Menu()->get_IsActive());
    EXPECT_EQ(FE_GameInterface.getEndGameType(), eEndGameNone);
    EXPECT_EQ(m_harness->game()->getFadeMode(), 1);
    frames(1);
    EXPECT_EQ(ran(eFrameStep::PauseMenu), 0);
    EXPECT_EQ(ran(eFrameStep::HUDUpdate), 1);
    EXPECT_EQ(ran(eFrameStep::LevelEvolve), 1);
  }
}

TEST_F(PauseMenuInLevel, RestartAndQuitConfirmedFadeTheLevelOut) {
  struct Case {
    int entry;
    const char* question;
    eEndGameType end;
  };
  const Case cases[] = {
      {2, " %  %DO YOU REALLY%WANT TO%RESTART THE LEVEL?", eEndGameLevelReset},
      {3, " %  %DO YOU REALLY%WANT TO%QUIT THE GAME?", eEndGameFrontEnd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    // A fresh level for each case (the first ends it).
    if (c.entry != cases[0].entry) SetUp();
    pauseWithStart();
    for (int n = 1; n < c.entry; ++n) press(EE_PAD_DOWN);
    EXPECT_EQ(selected(), c.entry);
    press(EE_PAD_X);
    // The menu fades out (25 frames), then the question opens.
    framesWhile([this] { return m_menu->get_Dialog() == nullptr; }, 100);
    FEDialog* dialog = m_menu->get_Dialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->get_Text(), nullptr);
    EXPECT_STREQ(dialog->get_Text()->getDescription(), c.question);
    EXPECT_TRUE(m_harness->paused());
    // Once it is in: LEFT onto the first answer (yes), X.
    frames(50);
    press(EE_PAD_LEFT);
    press(EE_PAD_X);
    framesWhile([this] { return m_harness->paused(); }, 200);
    ASSERT_FALSE(m_harness->paused());
    EXPECT_EQ(m_menu->get_Dialog(), nullptr);
    EXPECT_EQ(SRBGameMode::m_Mode, SRBGameMode::eNormal);
    EXPECT_EQ(FE_GameInterface.getEndGameType(), c.end);
    // The end-of-level fade from clear, the HUD in its fading mode; the
    // sound stays paused.
    EXPECT_EQ(m_harness->game()->getFadeMode(), 2);
    EXPECT_EQ(m_hud->get_iGameMode(), 3);
    EXPECT_TRUE(wholeSoundCalls().empty());
    // The next frame does not start the fade again; the level fades out and
    // the session ends.
    frames(1);
    EXPECT_EQ(ran(eFrameStep::EndGameFadeOut), 0);
    EXPECT_EQ(ran(eFrameStep::AIEvolveFadeOut), 1);
    const int n = framesWhile([this] { return m_harness->game()->getFadeMode() == 2; }, 400);
    EXPECT_LT(n, 400);
    EXPECT_EQ(m_harness->game()->getFadeMode(), 3);
    EXPECT_EQ(QuimblesFadingScreen::instance()->get_Activity(), 100.0f);
    EXPECT_TRUE(wholeSoundCalls().empty()) << "the sound resumed before the session's end";
    TearDown();
  }
}

// The development build's debug entries: DEBUG CAMERA turns the camera's
// debug mode on and, chosen again, off; BOUNDING VOLUMES flips the switch;
// UNFORMAT MC unformats the card in port 0. Each plays on with the sound
// resumed.
#if !defined(ZRELEASE)
TEST_F(PauseMenuInLevel, TheDebugEntriesToggleAndPlayOn) {
  const bool volumes = g_showEntityBoundingVolume;
  auto choose = [this](int entry) {
    pauseWithStart();
    for (int n = 1; n < entry; ++n) press(EE_PAD_DOWN);
    EXPECT_EQ(selected(), entry);
    press(EE_PAD_X);
    framesWhile([this] { return m_harness->paused(); }, 100);
    ASSERT_FALSE(m_harness->paused());
    EXPECT_EQ(SRBGameMode::m_Mode, SRBGameMode::eNormal);
    EXPECT_EQ(FE_GameInterface.getEndGameType(), eEndGameNone);
    EXPECT_EQ(wholeSoundCalls(), kSoundResumed) << "entry " << entry;
  };
  ASSERT_FALSE(SorbelCamera::isDebugMode());
  choose(4);
  EXPECT_TRUE(SorbelCamera::isDebugMode());
  choose(4);
  EXPECT_FALSE(SorbelCamera::isDebugMode());
  choose(5);
  EXPECT_EQ(g_showEntityBoundingVolume, !volumes);
  // A formatted card in port 0, then UNFORMAT MC.
  eeMcResetForTest();
  ASSERT_EQ(sceMcInit(), 0);
  ASSERT_TRUE(eeMcInsertNewCard(0));
  ASSERT_TRUE(eeMcCardState(0).formatted);
  choose(6);
  SRBMemcard* card = SRBMemcard::instance();
  for (int polls = 0; polls < 100 && card->isBusy(); ++polls) {
  }
  EXPECT_FALSE(card->isBusy());
  EXPECT_TRUE(eeMcCardState(0).present);
  EXPECT_FALSE(eeMcCardState(0).formatted);
  eeMcResetForTest();
  choose(4);
  // The harness's end puts both back.
  TearDown();
  EXPECT_FALSE(SorbelCamera::isDebugMode());
  EXPECT_EQ(g_showEntityBoundingVolume, volumes);
}
#endif

}  // namespace
