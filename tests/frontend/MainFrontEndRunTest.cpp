// The main front end's choices, run in the front-end harness as a later
// visit (the profiles screen does not open by itself), driven through the
// menu tree with the pad: the start item's level by the progress, the
// story and bonus doors with the hand-over record, and the start modes.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "FEAudioMenuBackground.h"
#include "FEAudioOptionsMenu.h"
#include "FECenterScreenBackground.h"
#include "FECenterScreenMenu.h"
#include "FEConceptArtMenu.h"
#include "FEControllerBackground.h"
#include "FEControllerButtonItem.h"
#include "FEControllerMenu.h"
#include "FECreditsBackground.h"
#include "FECreditsMenu.h"
#include "FEMenuItem.h"
#include "FEMenuItemMenu.h"
#include "FEMenuMenu.h"
#include "FEMovieSelectBackground.h"
#include "FEMovieSelectItem.h"
#include "FEOptionsMenuBackground.h"
#include "FESprite.h"
#include "FETrailerItem.h"
#include "FrontEndRunFixture.h"
#include "QuimblesApplicationSettings.h"
#include "QuimblesFE_GameInterface.h"
#include "QuimblesFrontEnd.h"
#include "SRBMemcard.h"
#include "eepad.h"
#include "rwtexture.h"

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

// The option and extras entries open the screens of their own kinds over
// their own backgrounds; the controller screen's first item is the preset
// item bound to the settings' preset, the trailer a trailer item.
TEST_F(MainFrontEnd, TheOptionAndExtrasEntriesOpenTheirOwnScreens) {
  start();
  std::vector<FEMenu*> options, extras;
  FEMenuItem* trailer = nullptr;
  FEMenuMenu* play = nullptr;
  FEMenuMenu* optionsMenu = nullptr;
  FEMenuMenu* extrasMenu = nullptr;
  bool seen = false;
  auto subMenu = [](FEMenuItem* item) { return static_cast<FEMenu*>(static_cast<FEMenuItemMenu*>(item)->get_refVar()); };
  auto children = [&](FEMenuMenu* menu, std::vector<FEMenu*>& out, FEMenuItem** second) {
    FEMenuItem* item = menu->get_firstItem();
    for (int i = 0; i < menu->get_numItems(); ++i, item = item->get_next()) {
      if (second && i == 1)
        *second = item;
      else
        out.push_back(subMenu(item));
    }
  };
  // The checks run while the tree stands (it is freed with the front end).
  std::vector<bool> kinds;
  onFrame([&](const runtest::Frame& f) {
    if (f.screen != "QuimblesFrontEnd" || seen) return;
    seen = true;
    FEMenuItem* entry = m_run->frontEndScreen()->get_MMenu()->get_firstItem();
    play = static_cast<FEMenuMenu*>(subMenu(entry));
    optionsMenu = static_cast<FEMenuMenu*>(subMenu(entry->get_next()));
    extrasMenu = static_cast<FEMenuMenu*>(subMenu(entry->get_next()->get_next()));
    children(optionsMenu, options, nullptr);
    children(extrasMenu, extras, &trailer);
    ASSERT_EQ(options.size(), 4u);
    ASSERT_EQ(extras.size(), 3u);
    auto* controller = dynamic_cast<FEControllerMenu*>(options[1]);
    auto* preset = controller ? dynamic_cast<FEControllerButtonItem*>(controller->get_firstItem()) : nullptr;
    kinds = {
        dynamic_cast<FEOptionsMenuBackground*>(play->get_Bgr()) != nullptr,
        dynamic_cast<FEOptionsMenuBackground*>(optionsMenu->get_Bgr()) != nullptr,
        dynamic_cast<FEOptionsMenuBackground*>(extrasMenu->get_Bgr()) != nullptr,
        dynamic_cast<FEAudioOptionsMenu*>(options[0]) != nullptr,
        dynamic_cast<FEAudioMenuBackground*>(options[0]->get_Bgr()) != nullptr,
        controller != nullptr,
        dynamic_cast<FEControllerBackground*>(options[1]->get_Bgr()) != nullptr,
        preset != nullptr && preset->get_refVar() == &QuimblesApplicationSettings::instance()->getControllerSetup() &&
            preset->get_minVal() == 0 && preset->get_maxVal() == 2,
        dynamic_cast<FECenterScreenMenu*>(options[2]) != nullptr,
        dynamic_cast<FECenterScreenBackground*>(options[2]->get_Bgr()) != nullptr,
        dynamic_cast<FECreditsMenu*>(options[3]) != nullptr,
        dynamic_cast<FECreditsBackground*>(options[3]->get_Bgr()) != nullptr,
        dynamic_cast<FEMovieSelectBackground*>(extras[0]->get_Bgr()) != nullptr,
        dynamic_cast<FETrailerItem*>(trailer) != nullptr,
        dynamic_cast<FEConceptArtMenu*>(extras[1]) != nullptr && extras[1]->get_Bgr() == nullptr,
        dynamic_cast<FEMovieSelectBackground*>(extras[2]->get_Bgr()) != nullptr,
    };
  });
  EXPECT_EQ(run(0, kStartItem), 1);
  EXPECT_EQ(kinds, std::vector<bool>(16, true));
}

// A gallery entry as the tree made it: its label, the movie it plays, its
// still's and its locked picture's texture names.
struct GalleryEntry {
  std::string label;
  int movie;
  std::string still, locked;
  bool operator==(const GalleryEntry& o) const {
    return label == o.label && movie == o.movie && still == o.still && locked == o.locked;
  }
};

std::ostream& operator<<(std::ostream& os, const GalleryEntry& e) {
  return os << "{" << e.label << ", " << e.movie << ", " << e.still << ", " << e.locked << "}";
}

std::string textureName(const FESprite* sprite) {
  return sprite && sprite->get_Texture() ? RwTextureGetName(sprite->get_Texture()) : "(none)";
}

// EXTRAS' first and fourth entries, the movie gallery and the extra films:
// movie items, each with its movie number, its still and "movie_locked".
// The films are eleven, "01" to "12" without "08", films 25 to 31 and 33
// to 36, "11" showing "extras_2".
TEST_F(MainFrontEnd, TheGalleriesHoldTheirMoviesAndTheExtraFilmsAreElevenWithoutAnEighth) {
  start();
  std::vector<GalleryEntry> movies, films;
  std::vector<std::string> extrasLabels;
  bool seen = false;
  onFrame([&](const runtest::Frame& f) {
    if (f.screen != "QuimblesFrontEnd" || seen) return;
    seen = true;
    FEMenuItem* extras = m_run->frontEndScreen()->get_MMenu()->get_firstItem()->get_next()->get_next();
    FEMenuMenu* extrasMenu = static_cast<FEMenuMenu*>(static_cast<FEMenuItemMenu*>(extras)->get_refVar());
    FEMenuItem* entry = extrasMenu->get_firstItem();
    for (int i = 0; i < extrasMenu->get_numItems(); ++i, entry = entry->get_next()) {
      extrasLabels.push_back(entry->getDescription());
      if (i != 0 && i != 3) continue;
      FEMenuMenu* gallery = static_cast<FEMenuMenu*>(static_cast<FEMenuItemMenu*>(entry)->get_refVar());
      FEMenuItem* item = gallery->get_firstItem();
      for (int n = 0; n < gallery->get_numItems(); ++n, item = item->get_next()) {
        auto* movie = dynamic_cast<FEMovieSelectItem*>(item);
        ASSERT_NE(movie, nullptr) << item->getDescription();
        (i == 0 ? movies : films)
            .push_back({movie->getDescription(), movie->get_iMovieID(), textureName(movie->get_MovieImage()),
                        textureName(movie->get_LockedMovieImage())});
      }
    }
  });
  EXPECT_EQ(run(0, kStartItem), 1);
  EXPECT_EQ(extrasLabels, (std::vector<std::string>{"MOVIES", "VIEW TRAILER", "CONCEPT ART", "LUMOX TOUR"}));
  const char* const kStills[] = {"teaser",   "dreskflr", "meetzib",  "wimb",      "sushi",     "plestor",
                                 "torvoapt", "lobby",    "plstlair", "torvotra",  "banish",    "fight",
                                 "vault1",   "vusk",     "vault2",   "vault4",    "ending",    "vault3",
                                 "musical",  "slumber",  "training1", "training2", "training3"};
  std::vector<GalleryEntry> expectedMovies;
  for (int i = 0; i < 23; ++i)
    expectedMovies.push_back({"MOVIE" + std::to_string(i + 1), i, kStills[i], "movie_locked"});
  EXPECT_EQ(movies, expectedMovies);
  const std::vector<GalleryEntry> expectedFilms = {
      {"01", 25, "extras_1", "movie_locked"},  {"02", 26, "extras_2", "movie_locked"},
      {"03", 27, "extras_3", "movie_locked"},  {"04", 28, "extras_4", "movie_locked"},
      {"05", 29, "extras_5", "movie_locked"},  {"06", 30, "extras_6", "movie_locked"},
      {"07", 31, "extras_7", "movie_locked"},  {"09", 33, "extras_9", "movie_locked"},
      {"10", 34, "extras_10", "movie_locked"}, {"11", 35, "extras_2", "movie_locked"},
      {"12", 36, "extras_12", "movie_locked"}};
  EXPECT_EQ(films, expectedFilms);
}

}  // namespace
