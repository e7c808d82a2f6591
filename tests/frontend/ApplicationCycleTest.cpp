// The application cycle's decisions after a level: the end movies by how
// the level ended, the end-game dispatch and the completion's choice, run
// on the application's own stages in the front-end harness (screens that
// need an answer get it from a pad script).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CAIManager.h"
#include "../gamesound/SoundLevelFixture.h"
#include "FrontEndRunFixture.h"
#include "HostTrace.h"
#include "QuimblesApplication.h"
#include "QuimblesFE_GameInterface.h"
#include "QuimblesSaveGameScreen.h"
#include "eepad.h"

namespace {

class ApplicationCycle : public runtest::FrontEndRun {
 protected:
  QuimblesApplication& app() { return m_run->level().app(); }
  // The movies played (their trace lines) while `step` runs.
  template <class Step>
  std::vector<std::string> moviesDuring(Step step) {
    host::traceEnable(true);
    host::traceClear();
    testing::internal::CaptureStdout();
    step();
    testing::internal::GetCapturedStdout();
    std::vector<std::string> out;
    for (const std::string& line : host::traceLines())
      if (line.rfind("PlayMovie(", 0) == 0 || line.rfind("beginMovie(", 0) == 0 || line.rfind("endMovie(", 0) == 0)
        out.push_back(line);
    host::traceEnable(false);
    return out;
  }
};

// The end movies: the final level completed plays the ending wide and the
// congratulations at their actual size and sends the next front end to the
// credits; failures on story levels play the two busted movies in turn; a
// failure on a bonus level, or any other end, plays none.
TEST_F(ApplicationCycle, TheEndMoviesFollowHowTheLevelEnded) {
  start();
  struct Case {
    const char* what;
    int level;
    eEndGameType type;
    std::vector<std::string> movies;
    bool credits;
  };
  // A movie played alone opens the player itself, in the mode given last
  // (the congratulations' actual size from the first case on).
  const std::vector<std::string> kAlone = {"beginMovie(2)", "endMovie()"};
  auto alone = [&](const char* movie) {
    std::vector<std::string> lines = {std::string("PlayMovie(\"") + movie + "\", 0)"};
    lines.insert(lines.end(), kAlone.begin(), kAlone.end());
    return lines;
  };
  const Case kCases[] = {
      {"level 19 completed", 19, eEndGameNextLevel,
       {"beginMovie(1)", "PlayMovie(\"movies/ending.pss\", 0)", "beginMovie(2)", "PlayMovie(\"demos/congrats.pss\", 0)",
        "endMovie()"},
       true},
      {"a first failure", 1, eEndGameFrontEndFailed, alone("movies/showbust.pss"), false},
      {"a second failure", 3, eEndGameFrontEndFailed2, alone("movies/carbbust.pss"), false},
      {"a third failure", 1, eEndGameFrontEndFailed, alone("movies/showbust.pss"), false},
      {"a failure on a bonus level", 20, eEndGameFrontEndFailed, {}, false},
      {"a quit", 1, eEndGameFrontEnd, {}, false},
      {"a restart", 1, eEndGameLevelReset, {}, false},
      {"level 13 completed", 13, eEndGameNextLevel, {}, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    go_to_credits_flag = 0;
    m_run->setLevels(c.level, c.level);
    FE_GameInterface.setEndGameType(c.type);
    EXPECT_EQ(moviesDuring([&] { app().endMovies(); }), c.movies);
    EXPECT_EQ(go_to_credits_flag != 0, c.credits);
  }
}

// The dispatch of every end-game type that needs no screen.
TEST_F(ApplicationCycle, TheDispatchFollowsTheEndGameType) {
  start();
  struct Case {
    const char* what;
    int current, previous;
    eEndGameType type;
    QuimblesApplication::eNext next;
    int currentAfter, previousAfter, toLoad;  // toLoad -2: not looked at
    eEndGameType typeAfter;
  };
  const Case kCases[] = {
      {"quit", 5, 5, eEndGameFrontEnd, QuimblesApplication::kNextTitle, -1, 5, -2, eEndGameFrontEnd},
      {"failed", 5, 5, eEndGameFrontEndFailed, QuimblesApplication::kNextTitle, -1, 5, -2, eEndGameFrontEndFailed},
      {"failed 2", 5, 5, eEndGameFrontEndFailed2, QuimblesApplication::kNextTitle, -1, 5, -2, eEndGameFrontEndFailed2},
      {"restart: the same level", 8, 8, eEndGameLevelReset, QuimblesApplication::kNextLevel, 8, 8, -2,
       eEndGameLevelReset},
      // Column 0 of the previous level's row; the two globals swapped.
      {"previously played", 11, 3, eEndGamePreviouslyPlayedLevel, QuimblesApplication::kNextLevel, 3, 11, 5,
       eEndGamePreviouslyPlayedLevel},
      {"none", 12, 8, eEndGameNone, QuimblesApplication::kNextLevel, 8, 12, 11, eEndGameNone},
      // Their columns name no level: refused, to the front end.
      {"sub 1", 1, 1, eEndGameSub1, QuimblesApplication::kNextTitle, -1, 1, -2, eEndGameFrontEnd},
      {"sub 2", 1, 1, eEndGameSub2, QuimblesApplication::kNextTitle, -1, 1, -2, eEndGameFrontEnd},
      {"sub 3", 3, 3, eEndGameSub3, QuimblesApplication::kNextTitle, -1, 3, -2, eEndGameFrontEnd},
      {"sub 4", 3, 3, eEndGameSub4, QuimblesApplication::kNextTitle, -1, 3, -2, eEndGameFrontEnd},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    m_run->setLevels(c.current, c.previous);
    FE_GameInterface.setLevelToLoad(c.current);
    FE_GameInterface.setEndGameType(c.type);
    soundtest::CoreCapture::text().clear();
    testing::internal::CaptureStdout();
    const QuimblesApplication::eNext next = app().dispatch(m_run->level().timer());
    testing::internal::GetCapturedStdout();
    const std::string printed = soundtest::CoreCapture::text();
    EXPECT_EQ(next, c.next);
    EXPECT_EQ(m_run->currentLevel(), c.currentAfter);
    EXPECT_EQ(m_run->previousLevel(), c.previousAfter);
    if (c.toLoad != -2) {
      EXPECT_EQ(FE_GameInterface.getLevelToLoad(), c.toLoad);
    }
    EXPECT_EQ(FE_GameInterface.getEndGameType(), c.typeAfter);
    if (c.type >= eEndGameSub1 && c.type <= eEndGameSub4) {
      EXPECT_NE(printed.find("names no level"), std::string::npos) << printed;
    }
  }
}

// The completion's choice: 1 (and anything after the final level) goes to
// the front end; 2 to column 1 of the row with a bonus pre-game screen
// (level 1's column 1 is 18, kept as the table has it); anything else to
// column 0; after the final level as the previous one the next level goes
// through the title stage.
TEST_F(ApplicationCycle, TheSaveScreensChoiceChoosesTheNextLevel) {
  start();
  struct Case {
    const char* what;
    int played, previous, choice;
    QuimblesApplication::eNext next;
    int current, previousAfter;
    bool preGame;
  };
  const Case kCases[] = {
      {"1, next level", 1, 1, QuimblesSaveGameScreen::kNextLevel, QuimblesApplication::kNextLevel, 3, 1, false},
      {"1, main menu", 1, 1, QuimblesSaveGameScreen::kMainMenu, QuimblesApplication::kNextTitle, -1, 1, false},
      {"1, bonus", 1, 1, QuimblesSaveGameScreen::kBonusLevel, QuimblesApplication::kNextLevel, 18, 1, true},
      {"3, bonus", 3, 3, QuimblesSaveGameScreen::kBonusLevel, QuimblesApplication::kNextLevel, 20, 3, true},
      {"3, any other", 3, 3, 7, QuimblesApplication::kNextLevel, 5, 3, false},
      {"19, next level anyway goes to the front end", 19, 19, QuimblesSaveGameScreen::kNextLevel,
       QuimblesApplication::kNextTitle, -1, 19, false},
      {"after 19 as the previous level", 13, 19, QuimblesSaveGameScreen::kNextLevel, QuimblesApplication::kNextTitle,
       19, 19, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    app().releaseForTest();
    m_run->setLevels(c.played, c.previous);
    FE_GameInterface.setEndGameType(eEndGameNextLevel);
    EXPECT_EQ(app().afterSaveChoice(c.played, c.choice), c.next);
    EXPECT_EQ(m_run->currentLevel(), c.current);
    EXPECT_EQ(m_run->previousLevel(), c.previousAfter);
    if (c.current >= 0) {
      EXPECT_EQ(FE_GameInterface.getLevelToLoad(), c.current);
    }
    EXPECT_EQ(app().getBonusHelp() != nullptr, c.preGame);
  }
  app().releaseForTest();
}

// A level to load that names no level of the game goes back to the front
// end with a line, before anything is loaded.
TEST_F(ApplicationCycle, ALevelOutsideTheTableGoesToTheFrontEnd) {
  start();
  for (int level : {25, 99, -7}) {
    SCOPED_TRACE(level);
    m_run->setLevels(level, 1);
    soundtest::CoreCapture::text().clear();
    testing::internal::CaptureStdout();
    const QuimblesApplication::eNext next = app().levelStage(m_run->level().timer());
    testing::internal::GetCapturedStdout();
    const std::string printed = soundtest::CoreCapture::text();
    EXPECT_EQ(next, QuimblesApplication::kNextTitle);
    EXPECT_EQ(m_run->currentLevel(), -1);
    EXPECT_EQ(FE_GameInterface.getEndGameType(), eEndGameFrontEnd);
    EXPECT_NE(printed.find("there is no level"), std::string::npos) << printed;
    EXPECT_EQ(app().getGame(), nullptr);
  }
}

// The loop over the stages ends, with false, once a game session cannot
// start: here a level the demo has no files for, set before the title,
// which passes the front end by.
TEST_F(ApplicationCycle, TheCycleEndsWhenAGameCannotStart) {
  start();
  script({{"QuimblesTitleScreen", 1, 190, EE_PAD_START, 3}});
  m_run->setLevels(7, 7);
  testing::internal::CaptureStdout();
  const bool wentOn = m_run->cycle();
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(wentOn);
  EXPECT_EQ(app().getGame(), nullptr);
  EXPECT_EQ(FE_GameInterface.getLevelToLoad(), 7);
  EXPECT_FALSE(framesOf("QuimblesTitleScreen", 1).empty());
  EXPECT_TRUE(framesOf("QuimblesFrontEnd", 1).empty());
}

}  // namespace
