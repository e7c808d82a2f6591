// A level chosen in the front end, played and ended, with the screens that
// follow it in the application's order, end to end in the front-end
// harness: a fresh write root (an empty card in slot 1), seed 1, the game's
// sound and the rasterising device, driven by a pad script keyed to the
// screens ("QuimblesGame" is the level's in-game loop).
//
// The walk of a first run: the legal picture, the title (START), the
// profiles screen's name entry ("ANA" typed and accepted), then the main
// menu's PLAY GAME, LEVEL SELECT, LEVELS and the first door, "DRESKFLOOR".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CAIManager.h"
#include "eepad.h"
#include "FEBonusPreGameMenu.h"
#include "FEBonusResultsMenu.h"
#include "FEButton.h"
#include "FEDialog.h"
#include "FEDialogText.h"
#include "FEMenuItem.h"
#include "FEMenuMenu.h"
#include "FETallyMenu.h"
#include "FrontEndRunFixture.h"
#include "HUDManager.h"
#include "PauseMenuBackground.h"
#include "QuimblesBonusPreGameScreen.h"
#include "QuimblesBonusResultsScreen.h"
#include "QuimblesFadingScreen.h"
#include "QuimblesFE_GameInterface.h"
#include "QuimblesFlexibleBackground.h"
#include "QuimblesFrontEnd.h"
#include "QuimblesGame.h"
#include "QuimblesLoadingScreen.h"
#include "QuimblesPauseMenu.h"
#include "QuimblesSaveGameScreen.h"
#include "QuimblesTallyScreen.h"
#include "SRBMemcard.h"

namespace {

using runtest::FrontEndRun;
using runtest::Press;

// The name entry's keys for "ANA" and ACCEPT, as the first run's walk.
std::vector<Press> typeAnaAndAccept() {
  const uint16_t kKeys[] = {EE_PAD_DOWN, EE_PAD_X,                                            // A
                            EE_PAD_DOWN, EE_PAD_RIGHT, EE_PAD_RIGHT, EE_PAD_RIGHT, EE_PAD_X,  // N
                            EE_PAD_UP,   EE_PAD_LEFT,  EE_PAD_LEFT,  EE_PAD_LEFT,  EE_PAD_X,  // A
                            EE_PAD_UP,   EE_PAD_LEFT,  EE_PAD_X};                             // 0, ACCEPT
  std::vector<Press> out;
  int at = 100;
  for (uint16_t key : kKeys) {
    out.push_back({"QuimblesLoadingFE", 1, at, key, 1});
    at += 4;
  }
  return out;
}

// From the main menu (showing `showing` of the front end): PLAY GAME, down
// to LEVEL SELECT, LEVELS, the first door (X 150 frames after LEVELS, time
// for a door machine to bring the door down, which takes X only then).
void storyDoor1(std::vector<Press>* presses, int showing) {
  presses->push_back({"QuimblesFrontEnd", showing, 60, EE_PAD_X, 1});
  presses->push_back({"QuimblesFrontEnd", showing, 120, EE_PAD_DOWN, 1});
  presses->push_back({"QuimblesFrontEnd", showing, 124, EE_PAD_DOWN, 1});
  presses->push_back({"QuimblesFrontEnd", showing, 128, EE_PAD_X, 1});
  presses->push_back({"QuimblesFrontEnd", showing, 188, EE_PAD_X, 1});
  presses->push_back({"QuimblesFrontEnd", showing, 338, EE_PAD_X, 1});
}

// The walk to the coin and the exit in "dreskflr" (blanks of the level's
// showing; the game runs at 30 frames a second, two blanks a frame): the
// stick down walks torvo north past the hall's coin, right walks him east to
// the computer bank, TRIANGLE (USE) there ends the level.
struct Stick {
  int from, to;  // blanks of the showing, inclusive
  uint8_t x, y;
};
const std::vector<Stick> kCoinAndExit = {{1, 78, 128, 255}, {79, 98, 255, 128}};
constexpr int kUseAt = 104;

class LevelFlow : public FrontEndRun {
 protected:
  // Sets pad 0's left stick for the level's frames from `sticks`.
  void steer(const runtest::Frame& f, int showing, const std::vector<Stick>& sticks) {
    if (f.screen != "QuimblesGame" || f.showing != showing) return;
    uint8_t x = 128, y = 128;
    for (const Stick& s : sticks)
      if (f.at >= s.from && f.at <= s.to) x = s.x, y = s.y;
    eePadSetSticks(0, x, y, 128, 128);
  }
};

// The first run of the program, then two games of "dreskflr".
// Run 1: door 1 chosen, the level loads through the loading screen; once
// faded in, START pauses (HUD mode 2, the lives alone) and the pause menu
// fades in (its entries in 25 frames); QUIT, then YES on the question: the
// pause ends with result 3, eEndGameFrontEnd, the level fades out; the
// title's second showing goes on by itself and the front end comes back
// without the profiles screen.
// Run 2: door 1 again; the coin picked up and the exit used: the tally
// counts to 1 (front-end sound 9 when complete), the card's statistics for
// level 1 (completed, 1 coin), the save question answered YES (written),
// the choice menu (GO TO NEXT LEVEL, GO TO MAIN MENU; level 1 opens no bonus
// level and no movie here) and its GO TO MAIN MENU; the title, and the front end's start
// item reads CONTINUE (level 3 open), which plays level 3.
TEST_F(LevelFlow, DreskflrQuitFromThePauseMenuThenCompletedAndSaved) {
  start();
  std::vector<Press> presses = {{"QuimblesTitleScreen", 1, 190, EE_PAD_START, 3}};
  for (const Press& p : typeAnaAndAccept()) presses.push_back(p);
  storyDoor1(&presses, 1);
  // Run 1 (two blanks a game frame): faded in after 34 frames; START for
  // one frame; the entries in by frame 25 of the pause; DOWN, DOWN to QUIT,
  // X; the question in once the menu has faded out; LEFT to YES, X.
  constexpr int kStartAt = 100;
  presses.push_back({"QuimblesGame", 1, kStartAt, EE_PAD_START, 2});
  presses.push_back({"QuimblesGame", 1, 170, EE_PAD_DOWN, 2});
  presses.push_back({"QuimblesGame", 1, 180, EE_PAD_DOWN, 2});
  presses.push_back({"QuimblesGame", 1, 190, EE_PAD_X, 2});
  presses.push_back({"QuimblesGame", 1, 400, EE_PAD_LEFT, 2});
  presses.push_back({"QuimblesGame", 1, 410, EE_PAD_X, 2});
  // Run 2.
  storyDoor1(&presses, 2);
  presses.push_back({"QuimblesGame", 2, kUseAt, EE_PAD_TRIANGLE, 2});
  presses.push_back({"QuimblesTallyScreen", 1, 150, EE_PAD_X, 1});
  presses.push_back({"QuimblesSaveGameScreen", 1, 96, EE_PAD_LEFT, 1});  // to YES
  presses.push_back({"QuimblesSaveGameScreen", 1, 100, EE_PAD_X, 1});
  presses.push_back({"QuimblesSaveGameScreen", 1, 320, EE_PAD_DOWN, 1});  // GO TO MAIN MENU
  presses.push_back({"QuimblesSaveGameScreen", 1, 330, EE_PAD_X, 1});
  presses.push_back({"QuimblesFrontEnd", 3, 60, EE_PAD_X, 1});   // PLAY GAME
  presses.push_back({"QuimblesFrontEnd", 3, 120, EE_PAD_X, 1});  // CONTINUE
  script(presses);

  // Run 1's record.
  int pausedAt = 0, hudModeWhilePaused = -1, panelInAt = 0, entriesInAt = 0, dialogAt = 0, unpausedAt = 0;
  std::string question;
  float lastFade = -1.0f;
  // Run 2's.
  int screamsAtEnd = -1, gameFrames = 0;
  std::vector<int> tallyCounts;
  int countAtSound9 = -1;
  std::string startItem;
  std::vector<int> loadingPictures;
  // The save screen's choice menu once it is in, and the entry X chose.
  std::vector<std::string> choiceItems;
  std::string chosenItem;
  onFrame([&](const runtest::Frame& f) {
    steer(f, 2, kCoinAndExit);
    QuimblesLoadingScreen* loading = QuimblesLoadingScreen::instance();
    if (f.screen.empty() && m_run->currentLevel() == 1 && loading->get_isActive() &&
        (loadingPictures.empty() || loadingPictures.back() != loading->get_textureID()))
      loadingPictures.push_back(loading->get_textureID());
    if (f.screen == "QuimblesGame" && f.showing == 1) {
      harness::LevelHarness& level = m_run->level();
      QuimblesPauseMenu* menu = level.game()->getPauseMenu();
      if (level.paused() && !pausedAt) {
        pausedAt = f.at;
        hudModeWhilePaused = HUDManager::existingInstance()->get_iGameMode();
      }
      if (level.paused() && menu && !entriesInAt && menu->get_Menu()->get_fadeValue() >= 100.0f) entriesInAt = f.at;
      auto* panel = menu ? dynamic_cast<PauseMenuBackground*>(menu->get_Menu()->get_Bgr()) : nullptr;
      if (level.paused() && panel && !panelInAt && panel->get_Panel()->get_Activity() >= 100.0f) panelInAt = f.at;
      if (menu && menu->get_Dialog() && !dialogAt) {
        dialogAt = f.at;
        question = menu->get_Dialog()->get_Text()->getDescription();
      }
      if (pausedAt && !level.paused() && !unpausedAt) unpausedAt = f.at;
      lastFade = QuimblesFadingScreen::instance()->get_Activity();
    }
    if (f.screen == "QuimblesGame" && f.showing == 2) ++gameFrames;
    if (f.screen == "QuimblesTallyScreen") {
      if (screamsAtEnd < 0) screamsAtEnd = CAIManager::instance()->m_HUD.Screams;
      QuimblesTallyScreen* tally = m_run->tallyScreen();
      auto* menu = tally ? dynamic_cast<FETallyMenu*>(tally->get_Menu()) : nullptr;
      if (menu) {
        if (tallyCounts.empty() || tallyCounts.back() != menu->get_iCurProgress())
          tallyCounts.push_back(menu->get_iCurProgress());
        for (int patch : f.patches)
          if (patch == FETallyMenu::kCountCompleteSound && countAtSound9 < 0) countAtSound9 = menu->get_iCurProgress();
      }
    }
    if (f.screen == "QuimblesSaveGameScreen" && m_run->saveGameScreen()) {
      QuimblesSaveGameScreen* save = m_run->saveGameScreen();
      FEMenuMenu* menu = save->get_Menu();
      const bool shown = menu && save->get_iCurrentMode() == QuimblesSaveGameScreen::kChoice &&
                         menu->get_IsActive() && menu->get_fadeValue() >= 100.0f;
      if (shown && choiceItems.empty()) {
        FEMenuItem* item = menu->get_firstItem();
        for (int i = 0; i < menu->get_numItems() && item; ++i, item = item->get_next())
          choiceItems.push_back(item->getDescription());
      }
      if (shown && f.at == 330 && menu->get_SelectedItem()) chosenItem = menu->get_SelectedItem()->getDescription();
    }
    if (f.screen == "QuimblesFrontEnd" && f.showing == 3 && f.at == 110)
      startItem = m_run->frontEndScreen()->get_StartNewGameItem()->getDescription();
  });

  testing::internal::CaptureStdout();
  m_run->intro();
  EXPECT_FALSE(m_run->title());
  ASSERT_EQ(m_run->frontEnd(0), 1);
  EXPECT_EQ(m_run->currentLevel(), 1);
  // ---- run 1 ----
  const int quit = m_run->levelStage();
  const int afterQuit = m_run->currentLevel();
  const bool skips1 = m_run->title();
  const int again = m_run->frontEnd(0);
  // ---- run 2 ----
  const int end = m_run->levelStage();
  const int afterLevel = m_run->currentLevel();
  const bool skips2 = m_run->title();
  const int third = m_run->frontEnd(0);
  const std::string log = testing::internal::GetCapturedStdout();

  // Run 1: paused in the frame START was read (the press at blank 100 is
  // read at the next frame's start), HUD mode 2; the panel in 20 steps (40
  // blanks) and the entries in 25 frames (50 blanks) later; the quit
  // question; the pause over with result 3.
  EXPECT_GT(pausedAt, kStartAt);
  EXPECT_LE(pausedAt, kStartAt + 4);
  EXPECT_EQ(hudModeWhilePaused, 2);
  EXPECT_GE(panelInAt - pausedAt, 38);
  EXPECT_LE(panelInAt - pausedAt, 42);
  EXPECT_GE(entriesInAt - pausedAt, 48);
  EXPECT_LE(entriesInAt - pausedAt, 52);
  EXPECT_EQ(question, " %  %DO YOU REALLY%WANT TO%QUIT THE GAME?");
  EXPECT_GT(unpausedAt, 410);
  EXPECT_EQ(quit, eEndGameFrontEnd);
  EXPECT_EQ(lastFade, 100.0f) << "the level faded out";
  EXPECT_EQ(afterQuit, -1);
  EXPECT_FALSE(skips1);
  // The title's second showing went on without a button; the front end came
  // back without the profiles screen.
  EXPECT_FALSE(framesOf("QuimblesTitleScreen", 2).empty());
  EXPECT_EQ(patchesOf("QuimblesTitleScreen", 2), (std::vector<int>{2, 3}));
  EXPECT_TRUE(framesOf("QuimblesLoadingFE", 2).empty());
  EXPECT_EQ(again, 1);

  // Run 2.
  EXPECT_EQ(end, eEndGameFrontEnd);
  EXPECT_EQ(screamsAtEnd, 1);
  // The tally counted from 0 to 1 and played sound 9 as the count was
  // complete.
  EXPECT_EQ(tallyCounts, (std::vector<int>{0, 1}));
  EXPECT_EQ(countAtSound9, 1);
  EXPECT_GT(gameFrames, kUseAt);
  const harness::FrontEndHarness::Statistics& stats = m_run->lastStatistics();
  EXPECT_EQ(stats.level, 1);
  EXPECT_EQ(stats.coins, 1u);
  EXPECT_EQ(stats.cans, 0u);
  // No scare challenge: best scares 0 and best time 0, so 30 seconds; the
  // AI's lives are the fresh saved game's 8.
  EXPECT_EQ(stats.mice, 0u);
  EXPECT_EQ(stats.time, 30u);
  EXPECT_EQ(stats.lives, 8u);
  // Each load: the loading screen started without a picture, then the
  // session gave it the level's own (1).
  EXPECT_EQ(loadingPictures, (std::vector<int>{-1, 1, -1, 1}));
  EXPECT_EQ(afterLevel, -1);
  EXPECT_FALSE(skips2);
  EXPECT_NE(log.find("SRBMemcard::write - saving data"), std::string::npos);
  // After the write, the choice menu with its two entries; DOWN went to
  // the second, which X chose.
  EXPECT_EQ(choiceItems, (std::vector<std::string>{"GO TO NEXT LEVEL", "GO TO MAIN MENU"}));
  EXPECT_EQ(chosenItem, "GO TO MAIN MENU");
  // The start item read CONTINUE and plays level 3, the last open story
  // level.
  EXPECT_EQ(startItem, "CONTINUE");
  EXPECT_EQ(third, 3);

  // The card's level 1 record, read back into fresh memory.
  SRBMemcard* card = SRBMemcard::instance();
  card->reset();
  testing::internal::CaptureStdout();
  ASSERT_TRUE(card->setSelection(0, 0));
  EXPECT_TRUE(card->read());
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(card->isLevelComplete(1), 1);
  EXPECT_EQ(card->getLevelCoins(1), 1u);
  EXPECT_TRUE(card->isLevelUnlocked(3));
}

}  // namespace

namespace {

// The end-game dispatch after "dreskflr" (row 1 of Levels: 3, 18, 111, 112,
// 113), each type set by the test a few frames into the level: what comes
// next, worked from the application cycle's table (the sub types, whose
// columns name no level of the game, refused to the front end). The completion's tally
// is left with X and the save screen answers GO TO NEXT LEVEL (no saved
// game selected: the choice at once).
TEST_F(LevelFlow, TheEndGameDispatchAfterDreskflr) {
  struct Case {
    eEndGameType type;
    int previous;  // the level chosen before
    int result, toLoad, current, previousAfter;
  };
  const Case kCases[] = {
      {eEndGameLevelReset, 1, eEndGameLevelReset, 1, 1, 1},
      {eEndGameFrontEndFailed2, 1, eEndGameFrontEndFailed2, 1, -1, 1},
      // Refused: their columns name no level; to the front end.
      {eEndGameSub1, 1, eEndGameFrontEnd, 1, -1, 1},
      {eEndGameSub3, 1, eEndGameFrontEnd, 1, -1, 1},
      // The previous level's column 0 (row 5: 8); previous and current swap.
      {eEndGamePreviouslyPlayedLevel, 5, eEndGamePreviouslyPlayedLevel, 8, 5, 1},
      // The completion: column 0 (3) becomes the level to load and current.
      {eEndGameNextLevel, 1, eEndGameNextLevel, 3, 3, 1},
      // After the final level as the previous one, the previous level takes
      // the new current one (the title then passes the front end by).
      {eEndGameNextLevel, 19, eEndGameNextLevel, 3, 3, 3},
  };
  start();
  eEndGameType type = eEndGameNone;
  int showing = 0;
  onFrame([&](const runtest::Frame& f) {
    if (f.screen == "QuimblesGame" && f.showing == showing && f.at == 8) FE_GameInterface.setEndGameType(type);
  });
  for (const Case& c : kCases) {
    ++showing;
    type = c.type;
    script({{"QuimblesTallyScreen", 1, 150, EE_PAD_X, 1},
            {"QuimblesTallyScreen", 2, 150, EE_PAD_X, 1},
            {"QuimblesSaveGameScreen", 1, 60, EE_PAD_X, 1},
            {"QuimblesSaveGameScreen", 2, 60, EE_PAD_X, 1}});
    m_run->setLevels(1, c.previous);
    FE_GameInterface.setLevelToLoad(1);
    testing::internal::CaptureStdout();
    const int result = m_run->levelStage();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, c.result) << c.type;
    EXPECT_EQ(FE_GameInterface.getLevelToLoad(), c.toLoad) << c.type;
    EXPECT_EQ(m_run->currentLevel(), c.current) << c.type;
    EXPECT_EQ(m_run->previousLevel(), c.previousAfter) << c.type;
  }
  EXPECT_EQ(framesOf("QuimblesSaveGameScreen", 1).empty(), false);
  EXPECT_EQ(framesOf("QuimblesSaveGameScreen", 2).empty(), false);
  EXPECT_TRUE(framesOf("QuimblesSaveGameScreen", 3).empty());
  // With level 3 set, the title (START, its first showing in this run)
  // passes the front end by: level 3 is the one to load, current and
  // previous.
  script({{"QuimblesTitleScreen", 1, 190, EE_PAD_START, 3}});
  testing::internal::CaptureStdout();
  EXPECT_TRUE(m_run->title());
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(framesOf("QuimblesFrontEnd", 1).empty());
  EXPECT_EQ(FE_GameInterface.getLevelToLoad(), 3);
  EXPECT_EQ(m_run->currentLevel(), 3);
  EXPECT_EQ(m_run->previousLevel(), 3);
}

}  // namespace

namespace {

// The completion after a story level without playing one: the current
// level and the level to load are the level just played, its end-game type
// eEndGameNextLevel, the AI's values as the level left them (7 coins, 2
// canisters, 5 lives), and the dispatch runs. The tally is left with X, the
// save screen (no saved game selected: the choice at once) answers GO TO
// NEXT LEVEL where it offers a choice. After the door maze (13) the tally
// shows and the next level is column 0 of its row, 19; after the final
// level (19) no tally shows, and the save screen offers no choice: the
// main menu. The statistics are stored after both.
TEST_F(LevelFlow, TheTallyFollowsEveryCompletedStoryLevelButTheFinalOne) {
  struct Case {
    int played;
    bool tally, choice;  // the tally shown, the save screen's choice menu made
    int end, toLoad, current;
  };
  const Case kCases[] = {
      {13, true, true, eEndGameNextLevel, 19, 19},
      {19, false, false, eEndGameFrontEnd, 19, -1},
  };
  start();
  // The second case's save screen ends by itself; a tally after it would be
  // left as the first.
  script({{"QuimblesTallyScreen", 1, 150, EE_PAD_X, 1},
          {"QuimblesSaveGameScreen", 1, 60, EE_PAD_X, 1},
          {"QuimblesTallyScreen", 2, 150, EE_PAD_X, 1}});
  int tallyFrames = 0, saveFrames = 0;
  bool choiceMenu = false;
  onFrame([&](const runtest::Frame& f) {
    if (f.screen == "QuimblesTallyScreen") ++tallyFrames;
    if (f.screen == "QuimblesSaveGameScreen") {
      ++saveFrames;
      if (m_run->saveGameScreen() && m_run->saveGameScreen()->get_Menu()) choiceMenu = true;
    }
  });
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.played);
    tallyFrames = saveFrames = 0;
    choiceMenu = false;
    m_run->setLevels(c.played, c.played);
    FE_GameInterface.setLevelToLoad(c.played);
    FE_GameInterface.setEndGameType(eEndGameNextLevel);
    HUD_DATA& values = CAIManager::instance()->m_HUD;
    values.Screams = 7;
    values.Canisters = 2;
    values.Lives = 5;
    testing::internal::CaptureStdout();
    m_run->dispatch();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(tallyFrames > 0, c.tally);
    EXPECT_GT(saveFrames, 0);
    EXPECT_EQ(choiceMenu, c.choice);
    EXPECT_EQ(FE_GameInterface.getEndGameType(), c.end);
    EXPECT_EQ(FE_GameInterface.getLevelToLoad(), c.toLoad);
    EXPECT_EQ(m_run->currentLevel(), c.current);
    const harness::FrontEndHarness::Statistics& stats = m_run->lastStatistics();
    EXPECT_EQ(stats.level, c.played);
    EXPECT_EQ(stats.coins, 7u);
    EXPECT_EQ(stats.cans, 2u);
    EXPECT_EQ(stats.lives, 5u);
    SRBMemcard* card = SRBMemcard::instance();
    EXPECT_EQ(card->isLevelComplete(c.played), 1);
    EXPECT_EQ(card->getLevelCoins(c.played), 7u);
  }
}

}  // namespace

namespace {

// A card's saved game "ANA" with levels 1 and 3 completed, level 3 on
// `coins` coins, loaded as the selected game (the profiles screen does not
// open by itself).
void prepareCardWithLevel3(int coins) {
  testing::internal::CaptureStdout();
  SRBMemcard* card = SRBMemcard::instance();
  const int index = card->createSavedGame(0, "ANA");
  card->setSelection(0, -1);
  card->reset();
  card->setSelection(0, index);
  card->read();
  card->updateLevelStatistics(1, true, 0, 0, 0, 30, 8);
  card->updateLevelStatistics(3, true, static_cast<uint32_t>(coins), 0, 0, 30, 8);
  testing::internal::GetCapturedStdout();
  QuimblesFrontEnd::m_bFirstLoad = false;
}

// The bonus run: level 3 complete on 50 coins opens bonus door 1; "crigwick"
// (level 20) loads and its rules show after the load (the square hint
// "SCARE"); the test ends the game with Screams 120, which beats the whole
// default table (100 down to 10): place 1. PLAY AGAIN replays the level
// with the same rules screen; 120 again does not beat the 120 now first:
// place 2. QUIT returns to the front end through the title, whose start
// item plays level 5 (1 and 3 complete).
TEST_F(LevelFlow, CrigwickRulesResultsPlayAgainAndQuit) {
  start();
  prepareCardWithLevel3(50);
  ASSERT_TRUE(SRBMemcard::instance()->isLevelUnlocked(20));
  std::vector<Press> presses = {{"QuimblesTitleScreen", 1, 190, EE_PAD_START, 3}};
  presses.push_back({"QuimblesFrontEnd", 1, 60, EE_PAD_X, 1});
  presses.push_back({"QuimblesFrontEnd", 1, 120, EE_PAD_DOWN, 1});
  presses.push_back({"QuimblesFrontEnd", 1, 124, EE_PAD_DOWN, 1});
  presses.push_back({"QuimblesFrontEnd", 1, 128, EE_PAD_X, 1});  // LEVEL SELECT
  presses.push_back({"QuimblesFrontEnd", 1, 188, EE_PAD_DOWN, 1});
  presses.push_back({"QuimblesFrontEnd", 1, 192, EE_PAD_X, 1});  // BONUSES
  presses.push_back({"QuimblesFrontEnd", 1, 342, EE_PAD_X, 1});  // the first door, once down
  for (int showing : {1, 2}) presses.push_back({"QuimblesBonusPreGameScreen", showing, 60, EE_PAD_X, 1});
  presses.push_back({"QuimblesBonusResultsScreen", 1, 120, EE_PAD_X, 1});  // PLAY AGAIN
  presses.push_back({"QuimblesBonusResultsScreen", 2, 120, EE_PAD_DOWN, 1});
  presses.push_back({"QuimblesBonusResultsScreen", 2, 130, EE_PAD_X, 1});  // QUIT
  presses.push_back({"QuimblesFrontEnd", 2, 60, EE_PAD_X, 1});   // PLAY GAME
  presses.push_back({"QuimblesFrontEnd", 2, 120, EE_PAD_X, 1});  // CONTINUE
  script(presses);

  std::vector<QuimblesBonusPreGameScreen*> rulesShown;
  std::string hint;
  int hintButton = -1;
  std::vector<int> places;
  int gamesEnded = 0;
  onFrame([&](const runtest::Frame& f) {
    if (f.screen == "QuimblesBonusPreGameScreen" && f.at == 1) {
      QuimblesBonusPreGameScreen* screen = m_run->bonusPreGameScreen();
      rulesShown.push_back(screen);
      auto* menu = screen ? dynamic_cast<FEBonusPreGameMenu*>(screen->get_Menu()) : nullptr;
      if (menu && menu->get_Button(0)) {
        hint = menu->get_Button(0)->get_Description();
        hintButton = menu->get_Button(0)->get_iButonID();
      }
    }
    if (f.screen == "QuimblesBonusResultsScreen" && f.at == 1) {
      QuimblesBonusResultsScreen* results = m_run->bonusResultsScreen();
      auto* menu = results ? dynamic_cast<FEBonusResultsMenu*>(results->get_Menu()) : nullptr;
      places.push_back(menu ? menu->get_iCurPlace() : -1);
    }
    if (f.screen == "QuimblesGame" && f.at == 40 && gamesEnded < f.showing) {
      ++gamesEnded;
      CAIManager::instance()->m_HUD.Screams = 120;
      FE_GameInterface.setEndGameType(eEndGameNextLevel);
    }
  });

  testing::internal::CaptureStdout();
  m_run->title();
  ASSERT_EQ(m_run->frontEnd(0), 20);
  ASSERT_NE(m_run->bonusPreGameScreen(), nullptr);
  const int first = m_run->levelStage();
  const int second = m_run->levelStage();
  const bool skips = m_run->title();
  const int next = m_run->frontEnd(0);
  testing::internal::GetCapturedStdout();

  EXPECT_EQ(places, (std::vector<int>{1, 2}));
  EXPECT_EQ(first, eEndGameLevelReset);
  EXPECT_EQ(second, eEndGameFrontEnd);
  EXPECT_FALSE(skips);
  EXPECT_EQ(next, 5);
  // The same rules screen, shown after each load; gone with the title.
  ASSERT_EQ(rulesShown.size(), 2u);
  EXPECT_NE(rulesShown[0], nullptr);
  EXPECT_EQ(rulesShown[0], rulesShown[1]);
  EXPECT_EQ(hint, "SCARE");
  EXPECT_EQ(hintButton, 3);
  EXPECT_EQ(m_run->bonusPreGameScreen(), nullptr);
  // The table in memory (no save follows a bonus game): 120, 120, then the
  // default 100 down to 30 (10 and 20 dropped).
  SRBMemcard* card = SRBMemcard::instance();
  EXPECT_EQ(card->getHighScore(20, 1), 120);
  EXPECT_EQ(card->getHighScore(20, 2), 120);
  EXPECT_EQ(card->getHighScore(20, 3), 100);
  EXPECT_EQ(card->getHighScore(20, 10), 30);
  // No tally or save screen after a bonus game.
  EXPECT_TRUE(framesOf("QuimblesTallyScreen", 1).empty());
  EXPECT_TRUE(framesOf("QuimblesSaveGameScreen", 1).empty());
}

}  // namespace
