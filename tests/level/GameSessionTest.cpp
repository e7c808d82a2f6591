// The game session's start and end on the demo level: the loading steps in
// their order with their progress, the debug lines it adds, a start that
// fails (a second start, a missing character to follow, default camera or
// player) and gives back what it made, the databases of a level without its
// own, the order and the work of the end, and a session that never started.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "CAIManager.h"
#include "DebugMenu.h"
#include "DebugMenuItem.h"
#include "DebugMenuMenu.h"
#include "HUDManager.h"
#include "HostTrace.h"
#include "Level.h"
#include "QuimblesFE_GameInterface.h"
#include "QuimblesGame.h"
#include "QuimblesLoadingScreen.h"
#include "QuimblesPlayerCharacterActorEntity.h"
#include "RWWrapper.h"
#include "SRBGameMode.h"
#include "SorbelCamera.h"
#include "SorbelCameraManager.h"
#include "StoryCamera.h"
#include "ZController.h"
#include "ZCore.h"
#include "ZInputManager.h"
#include "eepad.h"
#include "rwdevice.h"
#include "support/FreshPad.h"
#include "support/LevelHarness.h"

namespace {

// The kit's recorder that also keeps, for each frame shown, the loading
// screen's newest report and its progress.
class LoadingFrames : public rwhost::RecorderDevice {
 public:
  void showRaster(const RwRaster* raster, RwUInt32 flags) override {
    RecorderDevice::showRaster(raster, flags);
    const QuimblesLoadingScreen* screen = QuimblesLoadingScreen::existingInstance();
    if (!screen) return;
    const char* text = screen->get_DebugingText();
    shown.push_back({text ? text : "", screen->get_ProgressValue()});
  }
  struct Shown {
    std::string text;
    float progress;
  };
  std::vector<Shown> shown;
};

class GameSession : public testing::Test {
 protected:
  void SetUp() override {
    if (!m_demo.available()) GTEST_SKIP() << m_demo.why();
    harness::resetPadsAndPlugFreshPad0();
    FE_GameInterface.setCharacterToFollow("torvo");
  }
  void TearDown() override {
    m_harness.reset();
    FE_GameInterface.setCharacterToFollow("torvo");
  }
  void make(bool hud) {
    harness::Options options = harness::demoOptions(m_demo);
    options.hud = hud;
    m_harness = std::make_unique<harness::LevelHarness>(options);
  }
  // The harness's load; what it printed.
  bool load(std::string* printed = nullptr) {
    testing::internal::CaptureStdout();
    const bool loaded = m_harness->load();
    const std::string out = testing::internal::GetCapturedStdout();
    if (printed) *printed = out;
    return loaded;
  }
  static DebugMenuMenu* root() { return DebugMenu::instance()->get_pMenu(); }

  harness::DemoData m_demo;
  std::unique_ptr<harness::LevelHarness> m_harness;
};

// The twelve steps report to the loading screen in order, each with its
// progress (two without one keep the one before), amid the graphics
// layer's own reports (the dictionary's read and write).
TEST_F(GameSession, TheLoadingStepsReportInOrderWithTheirProgress) {
  make(true);
  LoadingFrames device;
  rwhost::setDevice(&device);
  const bool loaded = load();
  rwhost::setDevice(nullptr);
  ASSERT_TRUE(loaded);
  struct Step {
    const char* text;
    float progress;
  };
  const Step kSteps[] = {
      {"Pause stuff init", 2.66f}, {"HUD stuff init", 2.8f},        {"SWAD read", 10.42f},
      {"WAD read", 20.42f},        {"Level loading", 43.68f},       {"Level Part 2 loading", 44.56f},
      {"Level Part 3 loading", 47.67f}, {"input init", 70.73f},     {"Scripts init", 70.73f},
      {"AI Init", 70.73f},         {"Speech Init", 98.22f},         {"Shadows init", 100.0f},
  };
  // A report's frames are drawn as its text is set, its progress set after
  // them: a step's progress shows in the frames after its own, while its
  // text is still the newest (or in the screen's end, for the last one).
  std::vector<std::string> order;
  std::vector<float> progress;
  for (const LoadingFrames::Shown& s : device.shown) {
    bool session = false;
    for (const Step& step : kSteps) session = session || s.text == step.text;
    if (!session) continue;
    if (order.empty() || order.back() != s.text) {
      order.push_back(s.text);
      progress.push_back(s.progress);
    } else {
      progress.back() = s.progress;
    }
  }
  ASSERT_EQ(order.size(), sizeof kSteps / sizeof kSteps[0]);
  for (size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(order[i], kSteps[i].text) << i;
    EXPECT_FLOAT_EQ(progress[i], kSteps[i].progress) << kSteps[i].text;
  }
}

// "FPS" and "FPS MAIN LOOP" go directly under the debug menu's root, bound
// to the frame rate and profiler slot 0's rate, unless a line of that text
// is already somewhere in the menu (the program's start-up puts them on a
// page of their own).
TEST_F(GameSession, TheRateLinesAreAddedOnlyWhereTheMenuHasNone) {
#if defined(ZRELEASE)
  GTEST_SKIP() << "the release form has no debug menu lines";
#else
  make(false);
  DebugMenuMenu* page = new DebugMenuMenu();
  page->set_MenuTitle("PROFILER");
  float elsewhere = 0.0f;
  page->addItem("FPS MAIN LOOP", &elsewhere, 0.0f, 100.0f, 1.0f);
  root()->addItem("PROFILER", page);
  ASSERT_TRUE(load());
  DebugMenuItem* fps = root()->findItem("FPS");
  ASSERT_NE(fps, nullptr);
  EXPECT_EQ(fps->get_pParent(), root());
  DebugMenuItem* loop = root()->findItem("FPS MAIN LOOP");
  ASSERT_NE(loop, nullptr);
  EXPECT_EQ(loop->get_pParent(), page);
  int under = 0;
  for (int i = 0; i < root()->get_NumItems(); ++i)
    if (std::string(root()->get_Item(i)->get_pDescription()) == "FPS MAIN LOOP") ++under;
  EXPECT_EQ(under, 0);
  // A second session adds no second "FPS": the first one's line stays the
  // only one under the root.
  m_harness->unload();
  ASSERT_TRUE(load());
  int fpsLines = 0;
  for (int i = 0; i < root()->get_NumItems(); ++i)
    if (std::string(root()->get_Item(i)->get_pDescription()) == "FPS") ++fpsLines;
  EXPECT_EQ(fpsLines, 1);
  EXPECT_EQ(root()->findItem("FPS"), fps);
#endif
}

// A start that cannot go on reports what is missing (where assertions are
// built) and answers false, with nothing of the level left: no level, no
// package, no level dictionary, no pause menu, no camera subject.
TEST_F(GameSession, AStartWithoutWhatItNeedsFailsAndGivesBackWhatItMade) {
  struct Case {
    const char* what;
    const char* file;  // edited in the data root's copy (none: the record)
    const char* from;
    const char* to;
    const char* follow;
    const char* report;
  };
  const Case kCases[] = {
      {"no character to follow", nullptr, nullptr, nullptr, "nobody",
       "ZASSERT( bum )\n\nFile: QuimblesGame\nLine: "},
      {"no default camera", "levels/dreskflr/dreskflr.lvl", "STANDARDCAMERA", "UNKNOWNRECORD", "torvo",
       "ZASSERT( defaultCamera )"},
      {"no player", "levels/dreskflr/dreskflr.lvl", "NAME \"torvo\"", "NAME \"torvx\"", "torvx",
       "Could not find the main character in the level data"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    harness::DemoData demo;
    ASSERT_TRUE(demo.available());
    if (c.file) {
      const std::string path = demo.dataRoot() + "/" + c.file;
      std::ifstream in(path, std::ios::binary);
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      const size_t at = text.find(c.from);
      ASSERT_NE(at, std::string::npos);
      text.replace(at, std::string(c.from).size(), c.to);
      std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
    FE_GameInterface.setCharacterToFollow(c.follow);
    harness::Options options = harness::demoOptions(demo);
    m_harness = std::make_unique<harness::LevelHarness>(options);
    std::string printed;
    EXPECT_FALSE(load(&printed));
#if !defined(ZRELEASE)
    EXPECT_NE(printed.find(c.report), std::string::npos) << printed;
#endif
    EXPECT_EQ(m_harness->game(), nullptr);
    EXPECT_EQ(Level::existingInstance(), nullptr);
    EXPECT_EQ(RWWrapper::instance()->getWad(), nullptr);
    EXPECT_EQ(RWWrapper::instance()->getTextureDictionary(0), nullptr);
    if (SorbelCamera* camera = SorbelCameraManager::instance()->getpDefaultCamera()) {
      EXPECT_EQ(camera->getSubject(), nullptr);
    }
    m_harness.reset();
  }
}

// A second start of a running session fails and changes nothing: the
// level, its pause menu, its fade, the paused game and the HUD's values.
TEST_F(GameSession, ASecondStartFailsAndChangesNothing) {
  make(true);
  ASSERT_TRUE(load());
  m_harness->runFrames(40);
  QuimblesGame* game = m_harness->game();
  ASSERT_EQ(game->getFadeMode(), 1);
  m_harness->togglePause();
  ASSERT_TRUE(game->isPaused());
  HUDManager::existingInstance()->updateBestMice(7, 3.0f);
  const int scares = HUDManager::existingInstance()->get_iBestScares();
  Level* level = Level::existingInstance();
  QuimblesPauseMenu* menu = game->getPauseMenu();
  testing::internal::CaptureStdout();
  EXPECT_FALSE(game->initialize());
  const std::string printed = testing::internal::GetCapturedStdout();
#if !defined(ZRELEASE)
  EXPECT_NE(printed.find("QuimblesGame class is already initialized"), std::string::npos) << printed;
#endif
  EXPECT_TRUE(game->isInitialized());
  EXPECT_EQ(Level::existingInstance(), level);
  EXPECT_EQ(game->getPauseMenu(), menu);
  EXPECT_EQ(game->getFadeMode(), 1);
  EXPECT_TRUE(game->isPaused());
  EXPECT_EQ(SRBGameMode::m_Mode, SRBGameMode::ePaused);
  EXPECT_EQ(HUDManager::existingInstance()->get_iBestScares(), scares);
}

// A level without its own AI and dialogue databases uses level 1's: in a
// copy without dreskflr's own, the session opens "levels/dreskflr/
// dreskflr.ai" and ".dlg" (and no other database).
TEST_F(GameSession, ALevelWithoutItsDatabasesUsesLevelOnes) {
  std::remove((m_demo.dataRoot() + "/levels/dreskflr/dreskflr.ai").c_str());
  std::remove((m_demo.dataRoot() + "/levels/dreskflr/dreskflr.dlg").c_str());
  make(false);
  host::traceEnable(true);
  host::traceClear();
  const bool loaded = load();
  const std::vector<std::string> trace = host::traceLines();
  host::traceEnable(false);
  ASSERT_TRUE(loaded);
  int ai = 0, dlg = 0, other = 0;
  for (const std::string& line : trace) {
    std::string lower = line;
    for (char& ch : lower) ch = ch == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (lower.rfind("sceopen(", 0) != 0) continue;
    if (lower.find(".ai") == std::string::npos && lower.find(".dlg") == std::string::npos) continue;
    if (lower.find("levels/dreskflr/dreskflr.ai") != std::string::npos)
      ++ai;
    else if (lower.find("levels/dreskflr/dreskflr.dlg") != std::string::npos)
      ++dlg;
    else
      ++other;
  }
  EXPECT_GE(ai, 1);
  EXPECT_GE(dlg, 1);
  EXPECT_EQ(other, 0);
}

// The end, in its order: pad 0's rumble off first (the first thing the
// pads are told), the cameras free of their subjects, the AI freed, the
// level killed, the pause menu gone, the package and the level's
// dictionary destroyed, and the tuning lines parts of the level added
// removed. The session is then no longer initialised; ending it again
// fails but still stops the rumble.
TEST_F(GameSession, TheEndGivesBackTheLevelInItsOrder) {
  make(false);
  ASSERT_TRUE(load());
  m_harness->runFrames(3);
  QuimblesGame* game = m_harness->game();
  ZController* pad = ZInputManager::instance()->getController(0);
  ASSERT_NE(pad, nullptr);
  pad->setRumble(1.0f);
  ASSERT_NE(eePadMotorState(0).largeMotor, 0);
#if !defined(ZRELEASE)
  float value = 0.0f;
  for (const char* text : {"pos.x", "pos.y", "pos.z", "scale"})
    if (!root()->findItem(text)) root()->addItem(text, &value, 0.0f, 1.0f, 0.1f);
#endif
  // The default camera (the level's, gone with it) follows torvo; the story
  // camera (the manager's own, kept) is given him too.
  SorbelCameraManager* cameras = SorbelCameraManager::instance();
  ASSERT_NE(cameras->getpDefaultCamera(), nullptr);
  ASSERT_NE(cameras->getpDefaultCamera()->getSubject(), nullptr);
  SorbelCamera* story = cameras->getStoryCamera();
  ASSERT_NE(story, nullptr);
  story->setSubject(game->getPlayer());
  host::traceEnable(true);
  host::traceClear();
  EXPECT_TRUE(game->destroy());
  const std::vector<std::string> trace = host::traceLines();
  host::traceEnable(false);
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.front().rfind("scePadSetActDirect(0", 0), 0u) << trace.front();
  EXPECT_EQ(eePadMotorState(0).largeMotor, 0);
  EXPECT_EQ(eePadMotorState(0).smallMotor, 0);
  EXPECT_EQ(story->getSubject(), nullptr);
  if (SorbelCamera* camera = cameras->getpDefaultCamera()) {
    EXPECT_EQ(camera->getSubject(), nullptr);
  }
  EXPECT_EQ(Level::existingInstance(), nullptr);
  EXPECT_EQ(game->getPauseMenu(), nullptr);
  EXPECT_EQ(game->getPlayer(), nullptr);
  EXPECT_EQ(RWWrapper::instance()->getWad(), nullptr);
  EXPECT_EQ(RWWrapper::instance()->getTextureDictionary(0), nullptr);
#if !defined(ZRELEASE)
  for (const char* text : {"pos.x", "pos.y", "pos.z", "scale"}) EXPECT_EQ(root()->findItem(text), nullptr) << text;
#endif
  EXPECT_FALSE(game->isInitialized());
  pad->setRumble(1.0f);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(game->destroy());
  const std::string printed = testing::internal::GetCapturedStdout();
#if !defined(ZRELEASE)
  EXPECT_NE(printed.find("Failed to destroy as class has not yet been initialized"), std::string::npos) << printed;
#endif
  EXPECT_EQ(eePadMotorState(0).largeMotor, 0);
}

// A session that never started is faded out: its first frame ends at once
// (false, nothing drawn) and its end is refused.
TEST_F(GameSession, ASessionThatNeverStartedEndsItsFirstFrameAtOnce) {
  make(false);
  m_harness->startUp();
  GameTimer& timer = m_harness->timer();
  QuimblesGame game;
  EXPECT_EQ(g_pQuimblesGame, &game);
  EXPECT_EQ(game.getFadeMode(), 3);
  EXPECT_FALSE(game.isInitialized());
  EXPECT_FALSE(game.mainloop(timer));
  ASSERT_GT(game.lastFrameStepCount(), 0);
  EXPECT_EQ(game.lastFrameStep(game.lastFrameStepCount() - 1), eFrameStep::FadedOut);
  for (int i = 0; i < game.lastFrameStepCount(); ++i) EXPECT_NE(game.lastFrameStep(i), eFrameStep::DoRender);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(game.destroy());
  testing::internal::GetCapturedStdout();
}

}  // namespace
