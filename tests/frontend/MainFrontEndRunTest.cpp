// The main front end's choices, run in the front-end harness as a later
// visit (the profiles screen does not open by itself), driven through the
// menu tree with the pad: the start item's level by the progress, the
// story and bonus doors with the hand-over record, and the start modes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "FEMenuItem.h"
#include "FEMenuItemMenu.h"
#include "FEMenuMenu.h"
#include "FrontEndRunFixture.h"
#include "QuimblesFE_GameInterface.h"
#include "QuimblesFrontEnd.h"
#include "SRBMemcard.h"
#include "eepad.h"

namespace {

using runtest::FrontEndRun;
using runtest::Press;

class MainFrontEnd : public FrontEndRun {
 protected:
  // The front end in `mode` with the buttons pressed one after another,
  // `gap` frames apart (a menu fades out and the next in within 60).
  int run(int mode, const std::vector<std::pair<uint16_t, int>>& steps) {
    QuimblesFrontEnd::m_bFirstLoad = false;
    std::vector<Press> presses;
    int at = 60;
    for (const auto& [button, gap] : steps) {
      presses.push_back({"QuimblesFrontEnd", 1, at, button, 1});
      at += gap;
    }
    script(presses);
    testing::internal::CaptureStdout();
    const int level = m_run->frontEnd(mode);
    testing::internal::GetCapturedStdout();
    return level;
  }

  // Completes the story levels given (in memory, as a loaded save).
  static void complete(const std::vector<int>& levels) {
    testing::internal::CaptureStdout();
    for (int level : levels) SRBMemcard::instance()->updateLevelStatistics(level, true, 0, 0, 0, 100, 8);
    testing::internal::GetCapturedStdout();
  }
};

constexpr int kMenu = 60;  // frames for a menu to go and the next to come
constexpr int kMove = 4;   // frames between two moves in one menu
// Frames from the last move in a door menu until the door chosen has come
// down and the panels have closed on it (a door takes X only then): the
// panels open in 10 frames, the shown door rises in 38, the next one comes
// down in 38 and the panels close in 10.
constexpr int kDoorChange = 100;

// PLAY GAME, then the start item.
const std::vector<std::pair<uint16_t, int>> kStartItem = {{EE_PAD_X, kMenu}, {EE_PAD_X, kMenu}};

TEST_F(MainFrontEnd, TheStartItemPlaysLevel1WithOnlyLevel1Open) {
  start();
  EXPECT_EQ(run(0, kStartItem), 1);
}

TEST_F(MainFrontEnd, TheStartItemPlaysTheLastOpenStoryLevel) {
  start();
  complete({1, 3, 5, 8, 11, 12});  // 12 and 13 open, 19 not
  EXPECT_EQ(run(0, kStartItem), 13);
}

// With the story done to 13 the showdown (19) is open: the start item plays
// it and, unlike the doors, leaves the character and the camera flag.
TEST_F(MainFrontEnd, TheStartItemPlaysTheShowdownOnceItIsOpenKeepingCharacterAndFlag) {
  start();
  complete({1, 3, 5, 8, 11, 12, 13});
  ASSERT_TRUE(SRBMemcard::instance()->isLevelUnlocked(19));
  FE_GameInterface.setCharacterToFollow("zib");
  FE_GameInterface.setCameraCollisionFlag(false);
  EXPECT_EQ(run(0, kStartItem), 19);
  EXPECT_STREQ(FE_GameInterface.getCharacterToFollow().getAsChar(), "zib");
  EXPECT_FALSE(FE_GameInterface.getCameraCollisionFlag());
}

TEST_F(MainFrontEnd, TheFirstStoryDoorIsLevel1OnAnEmptyCardWithTorvoAndCollision) {
  start();
  FE_GameInterface.setCharacterToFollow("zib");
  FE_GameInterface.setCameraCollisionFlag(false);
  EXPECT_EQ(run(1, {{EE_PAD_X, kMenu}}), 1);
  EXPECT_STREQ(FE_GameInterface.getCharacterToFollow().getAsChar(), "torvo");
  EXPECT_TRUE(FE_GameInterface.getCameraCollisionFlag());
}

TEST_F(MainFrontEnd, ShowdownKeepsTheCharacterAndTheCameraFlag) {
  start();
  complete({1, 3, 5, 8, 11, 12, 13});
  FE_GameInterface.setCharacterToFollow("zib");
  FE_GameInterface.setCameraCollisionFlag(false);
  std::vector<std::pair<uint16_t, int>> steps(6, {EE_PAD_DOWN, kMove});
  steps.push_back({EE_PAD_DOWN, kDoorChange});
  steps.push_back({EE_PAD_X, kMenu});
  EXPECT_EQ(run(1, steps), 19);
  EXPECT_STREQ(FE_GameInterface.getCharacterToFollow().getAsChar(), "zib");
  EXPECT_FALSE(FE_GameInterface.getCameraCollisionFlag());
}

// Bonus level 23 opens once level 11 is complete with its 80 coins (a
// locked door refuses X).
TEST_F(MainFrontEnd, TheFourthBonusDoorIsLevel23WithTorvoAndCollision) {
  start();
  testing::internal::CaptureStdout();
  SRBMemcard::instance()->updateLevelStatistics(11, true, 80, 0, 0, 100, 8);
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(SRBMemcard::instance()->isLevelUnlocked(23));
  FE_GameInterface.setCharacterToFollow("zib");
  FE_GameInterface.setCameraCollisionFlag(false);
  EXPECT_EQ(run(2, {{EE_PAD_DOWN, kMove}, {EE_PAD_DOWN, kMove}, {EE_PAD_DOWN, kDoorChange}, {EE_PAD_X, kMenu}}), 23);
  EXPECT_STREQ(FE_GameInterface.getCharacterToFollow().getAsChar(), "torvo");
  EXPECT_TRUE(FE_GameInterface.getCameraCollisionFlag());
}

TEST_F(MainFrontEnd, LeavingTheCreditsOfMode3LandsOnTheMainMenu) {
  start();
  // The main menu is not open while the credits show; back from them it
  // is (not the game options above the credits). Then PLAY GAME and the
  // start item: only from the main menu do two X presses choose a level.
  // The credits close with the legal picture ("vleg", its own loop), so the
  // main menu's presses come in the front end's second showing.
  std::vector<bool> mainMenuOpen;
  onFrame([&](const runtest::Frame& f) {
    if (f.screen == "QuimblesFrontEnd" && ((f.showing == 1 && f.at == 50) || (f.showing == 2 && f.at == 30)))
      mainMenuOpen.push_back(m_run->frontEndScreen()->get_MMenu()->get_IsActive());
  });
  QuimblesFrontEnd::m_bFirstLoad = false;
  script({{"QuimblesFrontEnd", 1, 60, EE_PAD_TRIANGLE, 1},
          {"QuimblesFrontEnd", 2, 60, EE_PAD_X, 1},
          {"QuimblesFrontEnd", 2, 120, EE_PAD_X, 1}});
  testing::internal::CaptureStdout();
  EXPECT_EQ(m_run->frontEnd(3), 1);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(mainMenuOpen, (std::vector<bool>{false, true}));
  EXPECT_NEAR(static_cast<double>(framesOf("QuimblesIntroScreen", 1).size()), 50 + 240 + 49, 2);
}

// EXTRAS' fourth entry, the extra films: eleven films, "01" to "12"
// without "08", films 25 to 31 and 33 to 36, "11" showing "extras_2".
TEST_F(MainFrontEnd, TheExtraFilmsAreElevenWithoutAnEighth) {
  start();
  std::vector<std::string> labels;
  onFrame([&](const runtest::Frame& f) {
    if (f.screen != "QuimblesFrontEnd" || !labels.empty()) return;
    FEMenuItem* extras = m_run->frontEndScreen()->get_MMenu()->get_firstItem()->get_next()->get_next();
    FEMenuItem* tour = static_cast<FEMenuMenu*>(static_cast<FEMenuItemMenu*>(extras)->get_refVar())->get_firstItem();
    for (int i = 0; i < 3; ++i) tour = tour->get_next();
    ASSERT_STREQ(tour->getDescription(), "LUMOX TOUR");
    FEMenuMenu* films = static_cast<FEMenuMenu*>(static_cast<FEMenuItemMenu*>(tour)->get_refVar());
    FEMenuItem* item = films->get_firstItem();
    for (int i = 0; i < films->get_numItems(); ++i, item = item->get_next()) labels.push_back(item->getDescription());
  });
  EXPECT_EQ(run(0, kStartItem), 1);
  EXPECT_EQ(labels, (std::vector<std::string>{"01", "02", "03", "04", "05", "06", "07", "09", "10", "11", "12"}));
  const int kNumbers[] = {25, 26, 27, 28, 29, 30, 31, 33, 34, 35, 36};
  ASSERT_EQ(QuimblesFrontEnd::kNumExtraFilms, 11);
  for (int i = 0; i < 11; ++i) {
    EXPECT_STREQ(QuimblesFrontEnd::kExtraFilms[i].description, labels[static_cast<size_t>(i)].c_str());
    EXPECT_EQ(QuimblesFrontEnd::kExtraFilms[i].movie, kNumbers[i]) << i;
  }
  EXPECT_STREQ(QuimblesFrontEnd::kExtraFilms[9].picture, "extras_2");
  EXPECT_STREQ(QuimblesFrontEnd::kExtraFilms[1].picture, "extras_2");
}

}  // namespace
