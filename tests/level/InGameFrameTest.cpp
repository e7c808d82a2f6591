// The in-game frame of the demo level, as the session runs it: the idle
// clock and the pause it gives after 300 s without input (on the virtual
// clock, advanced between frames), pad 0 pulled out, START by the kind of
// pad, the end of the level during a door fade, the steps each fade mode
// runs paused and not, and the pause menu's results with the HUD and the
// game's sound. (The results chosen through the menu by pad:
// PauseMenuInLevelTest.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FEMenuMenu.h"
#include "GameTimer.h"
#include "HUDCoinsContainer.h"
#include "HUDManager.h"
#include "HUDVXDTextEffect.h"
#include "HostClock.h"
#include "QuimblesDebugSwitches.h"
#include "QuimblesFE_GameInterface.h"
#include "QuimblesGame.h"
#include "QuimblesPauseMenu.h"
#include "SRBGameMode.h"
#include "SRBMemcard.h"
#include "SorbelCamera.h"
#include "ZAudioIOP.h"
#include "ZController.h"
#include "ZInputManager.h"
#include "eemc.h"
#include "eepad.h"
#include "support/AudioRecords.h"
#include "support/FreshPad.h"
#include "support/LevelHarness.h"

namespace {

using Steps = std::vector<eFrameStep>;

Steps operator+(Steps a, const Steps& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::string namesOf(const Steps& steps) {
  std::string out;
  for (eFrameStep step : steps) out += std::string(out.empty() ? "" : " ") + frameStepName(step);
  return out;
}

constexpr uint8_t kCentre = 128;

class InGameFrame : public testing::Test {
 protected:
  void SetUp() override {
    if (!m_demo.available()) GTEST_SKIP() << m_demo.why();
    harness::resetPadsAndPlugFreshPad0();
  }
  // Pad 0 back as the next test expects it (some cases leave it pulled
  // out or of another kind).
  void TearDown() override {
    m_harness.reset();
    harness::plugFreshPad0();
  }
  // A harness on the demo level, loaded.
  void start(bool hud = false, bool sound = false) {
    harness::Options options = harness::demoOptions(m_demo);
    options.hud = hud;
    options.sound = sound;
    m_harness = std::make_unique<harness::LevelHarness>(options);
    load();
  }
  void load() {
    testing::internal::CaptureStdout();
    const bool loaded = m_harness->load();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded);
  }
  // n frames with `held` down on pad 0.
  void frames(int n, uint16_t held = 0) {
    eePadSetButtons(0, held);
    testing::internal::CaptureStdout();
    m_harness->runFrames(n);
    testing::internal::GetCapturedStdout();
  }
  // The virtual clock to `seconds` and the frame clock ticked there, as the
  // application's loop ticks it after a frame: the next frame's time. The
  // frame clock counts the bus clock / 256 (585937.5 a second) from the
  // harness's start at virtual time 0, so an even number of seconds is a
  // whole number of its ticks and reads exactly.
  void at(uint64_t seconds) {
    ASSERT_EQ(seconds % 2, 0u);
    host::clockAdvanceTo(seconds * host::kClockNsPerSecond);
    m_harness->timer().tick();
    ASSERT_EQ(m_harness->timer().getSeconds(), static_cast<float>(seconds));
  }
  int ran(eFrameStep step) const {
    const Steps& steps = m_harness->lastFrameSteps();
    return static_cast<int>(std::count(steps.begin(), steps.end(), step));
  }
  QuimblesGame* game() const { return m_harness->game(); }
  void setFadeMode(int mode) {
    testing::internal::CaptureStdout();
    game()->setFadeMode(mode);
    testing::internal::GetCapturedStdout();
  }
  // Pad 0 pulled out and a pad of `kind` plugged in, seen by the input
  // manager outside a frame (a frame would see the empty port).
  static void replug(EePadKind kind) {
    testing::internal::CaptureStdout();
    eePadPlug(0, EePadKind::None);
    ZInputManager::instance()->update();
    eePadPlug(0, kind);
    for (int i = 0; i < 4; ++i) ZInputManager::instance()->update();
    testing::internal::GetCapturedStdout();
  }

  harness::DemoData m_demo;
  std::unique_ptr<harness::LevelHarness> m_harness;
};

// ---- the idle clock ---------------------------------------------------------------------------

// The idle clock starts at 0, "not set": the level's first frame sets it to
// the frame's time without any input, and a later frame without input
// leaves it.
TEST_F(InGameFrame, TheIdleClockIsSetOnTheLevelsFirstFrame) {
  start();
  EXPECT_EQ(game()->getAutoPauseTime(), 0.0f);
  at(4);
  frames(1);
  EXPECT_EQ(game()->getAutoPauseTime(), 4.0f);
  frames(1);
  EXPECT_EQ(game()->getAutoPauseTime(), 4.0f);
  EXPECT_FALSE(m_harness->paused());
}

// The idle time counts from the last input, or from the last paused frame
// when a pause ends. Exactly 300 s later the game still runs; the next
// frame, one frame's time past 300 s, pauses, and its game stands.
TEST_F(InGameFrame, MoreThan300SecondsWithoutInputPauseTheFirstFramePastThem) {
  start();
  struct Case {
    const char* from;
    uint64_t t0;
    bool pause;  // the idle time starts in a paused frame at t0 (else a press at t0)
  };
  // The pause case starts more than 300 s after the first case's pause, so
  // an idle clock not restarted by the pause would pause at once.
  const Case cases[] = {{"a press of X", 10, false}, {"the end of a pause", 400, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    if (c.pause) {
      m_harness->togglePause();
      at(c.t0);
      frames(1);
      m_harness->resume();
    } else {
      at(c.t0);
      frames(1, EE_PAD_X);
    }
    ASSERT_FALSE(m_harness->paused());
    EXPECT_EQ(game()->getAutoPauseTime(), static_cast<float>(c.t0));
    at(c.t0 + 300);
    frames(1);
    EXPECT_FALSE(m_harness->paused());
    EXPECT_EQ(ran(eFrameStep::LevelEvolve), 1);
    EXPECT_EQ(game()->getAutoPauseTime(), static_cast<float>(c.t0));
    frames(1);
    EXPECT_TRUE(m_harness->paused());
    EXPECT_EQ(SRBGameMode::m_Mode, SRBGameMode::ePaused);
    EXPECT_EQ(ran(eFrameStep::PauseMenu), 1);
    EXPECT_EQ(ran(eFrameStep::LevelEvolve), 0);
    m_harness->resume();
  }
}

// A stick axis (bytes of 255, centre 0.5) counts as input when it is more
// than 0.1 off centre: 156 / 255 = 0.6118 and 99 / 255 = 0.3882 are 0.1118
// off, 150 / 255 = 0.5882 and 105 / 255 = 0.4118 only 0.0882 (the other
// axes at 128 / 255 = 0.502). 400 s after a press, a stick that counts
// keeps the game running and sets the idle clock to the frame's time; one
// that does not, pauses.
TEST_F(InGameFrame, AStickCountsAsInputOnlyMoreThanATenthOffCentre) {
  start();
  struct Case {
    const char* axis;
    uint8_t leftX, leftY, rightX, rightY;
    bool input;
  };
  const Case cases[] = {
      {"left X 156", 156, kCentre, kCentre, kCentre, true},   {"left X 150", 150, kCentre, kCentre, kCentre, false},
      {"left X 99", 99, kCentre, kCentre, kCentre, true},     {"left X 105", 105, kCentre, kCentre, kCentre, false},
      {"left Y 156", kCentre, 156, kCentre, kCentre, true},   {"left Y 150", kCentre, 150, kCentre, kCentre, false},
      {"right X 156", kCentre, kCentre, 156, kCentre, true},  {"right X 150", kCentre, kCentre, 150, kCentre, false},
      {"right Y 156", kCentre, kCentre, kCentre, 156, true},  {"right Y 150", kCentre, kCentre, kCentre, 150, false},
  };
  ASSERT_EQ(ZInputManager::instance()->getController(0)->getType(), TYPE_PS2_DUALSHOCK);  // the sticks are read
  uint64_t t0 = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.axis);
    t0 += 500;
    at(t0);
    frames(1, EE_PAD_X);
    ASSERT_EQ(game()->getAutoPauseTime(), static_cast<float>(t0));
    eePadSetSticks(0, c.leftX, c.leftY, c.rightX, c.rightY);
    at(t0 + 400);
    frames(1);
    EXPECT_EQ(m_harness->paused(), !c.input);
    if (c.input) {
      EXPECT_EQ(game()->getAutoPauseTime(), static_cast<float>(t0 + 400));
    }
    eePadSetSticks(0, kCentre, kCentre, kCentre, kCentre);
    m_harness->resume();
  }
}

// ---- pauses by pad ----------------------------------------------------------------------------

// The frame that finds pad 0 pulled out pauses: the rumble goes off, the
// pause menu runs and the game stands in that frame. While paused the pad
// is not looked at again.
TEST_F(InGameFrame, Pad0PulledOutPausesInThatFrame) {
  start();
  frames(2);
  ASSERT_FALSE(m_harness->paused());
  eePadPlug(0, EePadKind::None);
  frames(1);
  EXPECT_TRUE(m_harness->paused());
  EXPECT_EQ(SRBGameMode::m_Mode, SRBGameMode::ePaused);
  const Steps render = {eFrameStep::BeginRenderUpdate, eFrameStep::RenderEntireWorld, eFrameStep::LevelTempRender,
                        eFrameStep::EndRenderUpdate,   eFrameStep::ParallelRender,    eFrameStep::Render2d,
                        eFrameStep::DoRender,          eFrameStep::GameSoundFrame,    eFrameStep::ClockTick};
  const Steps pulled = Steps{eFrameStep::StoreFrameRate, eFrameStep::InputUpdate, eFrameStep::PauseChecks,
                             eFrameStep::RumbleOff,      eFrameStep::DebugMenuStep, eFrameStep::PauseMenu} +
                       render;
  EXPECT_EQ(m_harness->lastFrameSteps(), pulled) << namesOf(m_harness->lastFrameSteps());
  frames(1);
  EXPECT_TRUE(m_harness->paused());
  EXPECT_EQ(ran(eFrameStep::PauseChecks), 0);
}

// START pauses in the frame it is held, at the end of the game's evolve,
// on a digital or a DualShock pad; a pad of another kind is not read. (The
// fader swallows the press while it fades: the level is faded in first.)
TEST_F(InGameFrame, StartPausesADigitalOrDualShockPadOnly) {
  start();
  frames(40);
  ASSERT_EQ(game()->getFadeMode(), 1);
  struct Case {
    const char* pad;
    EePadKind kind;
    bool pauses;
  };
  const Case cases[] = {{"digital only", EePadKind::DigitalOnly, true},
                        {"DualShock", EePadKind::DualShock, true},
                        {"DualShock switched from digital", EePadKind::Digital, true},
                        {"other", EePadKind::Other, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pad);
    replug(c.kind);
    ZController* pad = ZInputManager::instance()->getController(0);
    ASSERT_TRUE(pad->isAttached());
    if (c.kind == EePadKind::DigitalOnly) {
      EXPECT_EQ(pad->getType(), TYPE_PS2_DIGITAL);
    } else if (c.kind != EePadKind::Other) {
      EXPECT_EQ(pad->getType(), TYPE_PS2_DUALSHOCK);
    }
    frames(1, EE_PAD_START);
    EXPECT_EQ(m_harness->paused(), c.pauses);
    EXPECT_EQ(ran(eFrameStep::StartButtonPause), c.pauses ? 1 : 0);
    EXPECT_EQ(ran(eFrameStep::LevelEvolve), 1);
    EXPECT_EQ(ran(eFrameStep::PauseMenu), 0);
    eePadSetButtons(0, 0);
    m_harness->resume();
  }
}

// ---- fades ------------------------------------------------------------------------------------

// A level that ends while the screen fades out for a door, or is black for
// it, still starts the end-of-level fade: by 3 from clear, the game held
// for the AI's fade-out.
TEST_F(InGameFrame, ALevelEndDuringADoorFadeStillFadesOut) {
  start();
  struct Case {
    int doorMode;
    int frames;  // from the door's fade: by 5 from clear, black (100) in the 20th frame
  };
  const Case cases[] = {{4, 1}, {5, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.doorMode);
    if (c.doorMode != cases[0].doorMode) {
      ASSERT_NO_FATAL_FAILURE(load());
    }
    setFadeMode(4);
    frames(c.frames - 1);
    EXPECT_EQ(game()->getFadeMode(), 4);
    frames(1);
    ASSERT_EQ(game()->getFadeMode(), c.doorMode);
    EXPECT_EQ(game()->getFadeActivity(), 5.0f * static_cast<float>(c.frames));
    FE_GameInterface.setEndGameType(eEndGameNextLevel);
    frames(1);
    EXPECT_EQ(ran(eFrameStep::EndGameFadeOut), 1);
    EXPECT_EQ(ran(eFrameStep::AIEvolveFadeOut), 1);
    EXPECT_EQ(ran(eFrameStep::LevelEvolve), 0);
    EXPECT_EQ(game()->getFadeMode(), 2);
    EXPECT_EQ(game()->getFadeRate(), 3.0f);
    EXPECT_EQ(game()->getFadeActivity(), 3.0f);
    EXPECT_TRUE(m_harness->lastFrameWentOn());
    FE_GameInterface.setEndGameType(eEndGameNone);
  }
}

// The steps one frame runs in each fade mode, paused and not (with the HUD,
// whose update is a step of its own). Every frame reads the rate and the
// pads and steps the debug menu; a frame that is not paused checks pad 0
// and the idle time, one that is turns the rumble off and runs the pause
// menu instead of the HUD's update and the game. Mode 3 ends the frame
// before anything else (nothing drawn); modes 0, 2 and 4 fade, and 2 and 4
// hold the game for the AI's fade-out. The application's sound frame and
// tick close every frame.
TEST_F(InGameFrame, TheStepsOfEachFadeModePausedAndNot) {
  start(true);
  frames(40);  // faded in
  ASSERT_EQ(game()->getFadeMode(), 1);
  using S = eFrameStep;
  const Steps head = {S::StoreFrameRate, S::InputUpdate};
  const Steps app = {S::GameSoundFrame, S::ClockTick};
  const Steps render = Steps{S::BeginRenderUpdate, S::RenderEntireWorld, S::LevelTempRender, S::EndRenderUpdate,
                             S::ParallelRender,    S::Render2d,          S::DoRender} +
                       app;
  const Steps game = {S::LevelEvolveCollision, S::AIEvolve, S::CameraUpdate, S::LevelEvolve};
  const Steps running = head + Steps{S::PauseChecks, S::DebugMenuStep, S::HUDUpdate, S::LevelResetUpdated};
  const Steps paused = head + Steps{S::RumbleOff, S::DebugMenuStep, S::PauseMenu} + render;
  struct Case {
    int mode;
    bool paused;
    Steps steps;
  };
  const Case cases[] = {
      {0, false, running + Steps{S::DoFade} + game + render},
      {1, false, running + game + render},
      {2, false, running + Steps{S::DoFade, S::AIEvolveFadeOut} + render},
      {3, false, head + Steps{S::PauseChecks, S::DebugMenuStep, S::FadedOut} + app},
      {4, false, running + Steps{S::DoFade, S::AIEvolveFadeOut} + render},
      {5, false, running + game + render},
      {0, true, paused},
      {1, true, paused},
      {2, true, paused},
      {3, true, head + Steps{S::RumbleOff, S::DebugMenuStep, S::FadedOut} + app},
      {4, true, paused},
      {5, true, paused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.paused ? " paused" : ""));
    if (c.paused) m_harness->togglePause();
    setFadeMode(c.mode);
    frames(1);
    EXPECT_EQ(m_harness->lastFrameSteps(), c.steps) << namesOf(m_harness->lastFrameSteps());
    EXPECT_EQ(m_harness->lastFrameWentOn(), c.mode != 3);
    EXPECT_EQ(m_harness->paused(), c.paused);
    m_harness->resume();
  }
}

// ---- the pause menu's results -----------------------------------------------------------------

// The level with the HUD, the game's sound and a formatted card in port 0.
class PauseResults : public InGameFrame {
 protected:
  void SetUp() override {
    InGameFrame::SetUp();
    if (IsSkipped()) return;
    ASSERT_NO_FATAL_FAILURE(start(true, true));
    ASSERT_TRUE(m_harness->soundStarted());
    testing::internal::CaptureStdout();
    eeMcResetForTest();
    m_card = SRBMemcard::instance();
    sceMcInit();
    const bool inserted = eeMcInsertNewCard(0);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(inserted);
  }
  void TearDown() override {
    InGameFrame::TearDown();
    eeMcResetForTest();
  }
  // The records the audio module was served during n frames.
  std::vector<std::vector<uint32_t>> served(int n) {
    std::vector<std::vector<uint32_t>> all;
    for (int i = 0; i < n; ++i) {
      frames(1);
      const std::vector<std::vector<uint32_t>> some = audiorecords::servedRecords();
      all.insert(all.end(), some.begin(), some.end());
    }
    return all;
  }
  static int count(const std::vector<std::vector<uint32_t>>& records, uint32_t code) {
    return static_cast<int>(
        std::count_if(records.begin(), records.end(), [code](const std::vector<uint32_t>& r) { return r[0] == code; }));
  }
  // Paused after the fade-in, the menu faded in; the pause told the sound
  // (its sequences paused).
  void pauseFadedIn() {
    frames(40);
    ASSERT_EQ(game()->getFadeMode(), 1);
    audiorecords::servedRecords();
    m_harness->togglePause();
    const std::vector<std::vector<uint32_t>> records = served(25);
    ASSERT_EQ(count(records, ZAudio::ZAUDIO_CMD_MIDI_PAUSE), 1);
    ASSERT_TRUE(m_harness->paused());
    ASSERT_EQ(HUDManager::instance()->get_iGameMode(), HUD_GAME_MODE_PAUSED);
  }

  SRBMemcard* m_card = nullptr;
};

// Each result ends the pause (the game mode back to normal) and does what
// it stands for: 1 plays on with the HUD in play; 2 and 3 reset the HUD and
// fade the level out with their end-game types, 3 hiding the HUD too (its
// alarm off), the sound left paused until the session is over; 4 turns the
// camera debug mode over, 5 the bounding volumes, 6 unformats the card in
// port 0; 4 and above resume the sound and leave the HUD as the pause set
// it.
TEST_F(PauseResults, EachResultEndsThePauseAndDoesItsPart) {
  struct Case {
    int result;
    int hudMode;
    bool hudReset, hudHidden;
    eEndGameType end;
    int fadeMode;
    bool soundResumes, cameraDebugFlips, volumesFlip, cardUnformatted;
  };
  const Case cases[] = {
      {1, HUD_GAME_MODE_PLAY, false, false, eEndGameNone, 1, true, false, false, false},
      {2, HUD_GAME_MODE_FADING, true, false, eEndGameLevelReset, 2, false, false, false, false},
      {3, HUD_GAME_MODE_FADING, true, true, eEndGameFrontEnd, 2, false, false, false, false},
      {4, HUD_GAME_MODE_PAUSED, false, false, eEndGameNone, 1, true, true, false, false},
      {5, HUD_GAME_MODE_PAUSED, false, false, eEndGameNone, 1, true, false, true, false},
      {6, HUD_GAME_MODE_PAUSED, false, false, eEndGameNone, 1, true, false, false, true},
      {7, HUD_GAME_MODE_PAUSED, false, false, eEndGameNone, 1, true, false, false, false},
      {8, HUD_GAME_MODE_PAUSED, false, false, eEndGameNone, 1, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    if (c.result != cases[0].result) {
      ASSERT_NO_FATAL_FAILURE(load());
    }
    ASSERT_NO_FATAL_FAILURE(pauseFadedIn());
    HUDManager* hud = HUDManager::instance();
    hud->updateCoins(5);
    hud->showVXDAlarm(true);
    const bool cameraDebug = SorbelCamera::isDebugMode();
    const bool volumes = g_showEntityBoundingVolume;
    ASSERT_TRUE(eeMcCardState(0).formatted);

    testing::internal::CaptureStdout();
    game()->endPause(c.result);
    for (int polls = 0; polls < 100 && m_card->isBusy(); ++polls) {
    }
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(m_harness->paused());
    EXPECT_EQ(SRBGameMode::m_Mode, SRBGameMode::eNormal);
    EXPECT_EQ(hud->get_iGameMode(), c.hudMode);
    EXPECT_EQ(hud->get_HUDCoins(0)->get_numCoins(), c.hudReset ? 0 : 5);
    EXPECT_EQ(hud->get_HADVXDAlarm()->get_Mode(), c.hudHidden ? 0 : 1);
    EXPECT_EQ(FE_GameInterface.getEndGameType(), c.end);
    EXPECT_EQ(game()->getFadeMode(), c.fadeMode);
    EXPECT_EQ(SorbelCamera::isDebugMode(), cameraDebug != c.cameraDebugFlips);
    EXPECT_EQ(g_showEntityBoundingVolume, volumes != c.volumesFlip);
    EXPECT_EQ(eeMcCardState(0).formatted, !c.cardUnformatted);

    if (c.soundResumes) {
      EXPECT_EQ(count(served(2), ZAudio::ZAUDIO_CMD_MIDI_RESUME), 1);
    } else {
      // Nothing resumes the sound while the level fades out, to the
      // session's end.
      std::vector<std::vector<uint32_t>> records;
      for (int n = 0; n < 200 && m_harness->lastFrameWentOn(); ++n) {
        const std::vector<std::vector<uint32_t>> some = served(1);
        records.insert(records.end(), some.begin(), some.end());
      }
      EXPECT_FALSE(m_harness->lastFrameWentOn());
      EXPECT_EQ(count(records, ZAudio::ZAUDIO_CMD_MIDI_RESUME), 0);
    }
    if (c.cardUnformatted) {
      testing::internal::CaptureStdout();
      ASSERT_TRUE(eeMcInsertNewCard(0));
      testing::internal::GetCapturedStdout();
    }
  }
}

// A pause asked for while paused only puts the HUD in play: the game stays
// paused, the sound is not told again and the menu is not reset (it stays
// faded in).
TEST_F(PauseResults, APauseWhilePausedOnlyPutsTheHudInPlay) {
  ASSERT_NO_FATAL_FAILURE(pauseFadedIn());
  QuimblesPauseMenu* menu = game()->getPauseMenu();
  ASSERT_EQ(menu->get_Menu()->get_fadeValue(), 100.0f);
  m_harness->togglePause();
  EXPECT_EQ(HUDManager::instance()->get_iGameMode(), HUD_GAME_MODE_PLAY);
  EXPECT_TRUE(m_harness->paused());
  EXPECT_EQ(SRBGameMode::m_Mode, SRBGameMode::ePaused);
  EXPECT_EQ(menu->get_Menu()->get_fadeValue(), 100.0f);
  const std::vector<std::vector<uint32_t>> records = served(2);
  EXPECT_EQ(count(records, ZAudio::ZAUDIO_CMD_MIDI_PAUSE), 0);
  EXPECT_EQ(count(records, ZAudio::ZAUDIO_CMD_MIDI_RESUME), 0);
  EXPECT_EQ(ran(eFrameStep::PauseMenu), 1);
  EXPECT_EQ(ran(eFrameStep::LevelEvolve), 0);
}

}  // namespace
