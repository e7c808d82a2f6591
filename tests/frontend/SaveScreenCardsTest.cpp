// The save screen against prepared cards and levels, run in the front-end
// harness. A small bot answers each dialog once it is fully shown (the
// second of two answers holds the selection at first: the first is LEFT,
// then X) and picks the n-th item of the choice menu once it is in; the
// screen's shown states are recorded frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FEDialog.h"
#include "FEMenuMenu.h"
#include "FrontEndRunFixture.h"
#include "ZCore.h"
#include "QuimblesFE_GameInterface.h"
#include "QuimblesSaveGameScreen.h"
#include "SRBMemcard.h"
#include "eemc.h"
#include "eepad.h"

namespace {

// The debug text of a run, collected (the platform's form set by a test;
// the fixture's tear-down restores the console's).
std::string g_debugText;
void collectDebugText(const char* text) { g_debugText += text ? text : ""; }
const ZCore::Platform kCollectDebugText = {nullptr, collectDebugText};

using runtest::FrontEndRun;
using S = QuimblesSaveGameScreen::eState;

struct Answer {
  int state;
  int which;  // 0 the first answer, 1 the selected one
};

class SaveScreenCards : public FrontEndRun {
 protected:
  // A saved game "ANA" on the card, selected and read.
  void selectAna() {
    SRBMemcard* card = SRBMemcard::instance();
    testing::internal::CaptureStdout();
    const int ana = card->createSavedGame(0, "ANA");
    ASSERT_GE(ana, 0);
    ASSERT_TRUE(card->setSelection(0, ana));
    ASSERT_TRUE(card->read());
    testing::internal::GetCapturedStdout();
  }

  // Runs the save screen for `level`: the answers in order, then the
  // choice menu's item `item` (0 the first) when the menu comes.
  int run(int level, std::vector<Answer> answers, int item = 0) {
    FE_GameInterface.setLevelToLoad(level);
    size_t next = 0;
    int wait = 0, downs = 0;
    bool chose = false;
    onFrame([&, this](const runtest::Frame& f) {
      QuimblesSaveGameScreen* s = m_run->saveGameScreen();
      if (f.screen != "QuimblesSaveGameScreen" || !s) return;
      const int mode = s->get_iCurrentMode();
      if (m_modes.empty() || m_modes.back() != mode) m_modes.push_back(mode);
      if (!m_menuItems && s->get_Menu()) m_menuItems = s->get_Menu()->get_numItems();
      if (wait > 0) {
        if (--wait == 0) eePadSetButtons(0, downs > 0 ? EE_PAD_DOWN : EE_PAD_X);
        if (wait == 0 && downs > 0) {
          --downs;
          wait = 4;
        }
        return;
      }
      if (mode == S::kChoice && s->get_Menu() && !chose && s->get_Menu()->get_fadeValue() >= 100.0f) {
        chose = true;
        downs = item;
        wait = 1;
        return;
      }
      FEDialog* d = s->get_Dialog();
      if (next >= answers.size() || !d || mode != answers[next].state || d->get_fadeValue() < 100.0f ||
          d->get_fadeDir() != 0)
        return;
      if (answers[next++].which == 0) {
        eePadSetButtons(0, EE_PAD_LEFT);
        wait = 4;
      } else {
        eePadSetButtons(0, EE_PAD_X);
      }
    });
    testing::internal::CaptureStdout();
    const int result = m_run->saveScreen();
    m_log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(next, answers.size()) << "answers given";
    return result;
  }

  void declinedWithoutMenu(int level);
  void afterLevel3With(uint32_t coins);

  std::vector<int> m_modes;
  int m_menuItems = 0;
  std::string m_log;
};

TEST_F(SaveScreenCards, WithoutASelectedGameTheChoiceComesAtOnceAndTheCardIsNotTouched) {
  start();
  SRBMemcard::instance()->setSelection(0, -1);
  ASSERT_TRUE(eeMcSetPresent(0, false));  // would be noticed if it were asked
  const int result = run(1, {}, 1);
  EXPECT_EQ(m_modes, (std::vector<int>{S::kChoice, S::kDone}));
  EXPECT_EQ(result, QuimblesSaveGameScreen::kMainMenu);
}

// From the options (level -1) and after the last level (19) there is no
// choice menu: declining the question ends the screen at once with the
// main menu, nothing written.
void SaveScreenCards::declinedWithoutMenu(int level) {
  start();
  selectAna();
  const int result = run(level, {{S::kQuestion, 1}});
  EXPECT_EQ(m_modes, (std::vector<int>{S::kQuestion, S::kChoice, S::kDone}));
  EXPECT_EQ(m_menuItems, 0);
  EXPECT_EQ(result, QuimblesSaveGameScreen::kMainMenu);
  EXPECT_EQ(m_log.find("SRBMemcard::write"), std::string::npos);
}

TEST_F(SaveScreenCards, FromTheOptionsThereIsNoChoiceMenu) { declinedWithoutMenu(-1); }

TEST_F(SaveScreenCards, AfterTheLastLevelThereIsNoChoiceMenu) { declinedWithoutMenu(19); }

TEST_F(SaveScreenCards, AnotherCardInTheSlotIsCardReplaced) {
  start();
  selectAna();
  ASSERT_TRUE(eeMcInsertNewCard(0));  // formatted, empty: ANA is gone
  const int result = run(1, {{S::kReplaced, 0}}, 0);
  EXPECT_EQ(m_modes, (std::vector<int>{S::kReplaced, S::kChoice, S::kDone}));
  EXPECT_EQ(result, QuimblesSaveGameScreen::kNextLevel);
}

TEST_F(SaveScreenCards, FormattingAnUnformattedCardLeadsToCardReplaced) {
  start();
  selectAna();
  ASSERT_TRUE(eeMcInsertNewCard(0, kEeMcTypeConsoleCard, false));
  const int result = run(1, {{S::kNotFormatted, 0}, {S::kReplaced, 0}}, 1);
  ASSERT_GE(m_modes.size(), 4u);
  EXPECT_EQ(m_modes.front(), S::kNotFormatted);
  EXPECT_EQ(std::vector<int>(m_modes.end() - 3, m_modes.end()), (std::vector<int>{S::kReplaced, S::kChoice, S::kDone}));
  EXPECT_TRUE(eeMcCardState(0).formatted);
  EXPECT_EQ(result, QuimblesSaveGameScreen::kMainMenu);
}

// Level 3 finished with 50 coins opens bonus level 20: the third item,
// chosen, answers 2. With 49 coins the menu has the first two only.
void SaveScreenCards::afterLevel3With(uint32_t coins) {
  start();
  selectAna();
  SRBMemcard* card = SRBMemcard::instance();
  card->updateLevelStatistics(1, true, 0, 0, 0, 100, 8);
  card->updateLevelStatistics(3, true, coins, 0, 0, 100, 8);
  const int result = run(3, {{S::kQuestion, 1}}, coins >= 50 ? 2 : 1);
  EXPECT_EQ(m_menuItems, coins >= 50 ? 3 : 2);
  EXPECT_EQ(result, coins >= 50 ? QuimblesSaveGameScreen::kBonusLevel : QuimblesSaveGameScreen::kMainMenu);
}

TEST_F(SaveScreenCards, TheBonusLevelItemComesWhenItsLevelIsUnlocked) { afterLevel3With(50); }

TEST_F(SaveScreenCards, TheBonusLevelItemIsLeftOutWhileItsLevelIsLocked) { afterLevel3With(49); }

// A write the card refuses: "OPERATION FAILED" (OK), then the choice; the
// data stays unsaved.
TEST_F(SaveScreenCards, AFailedWriteIsReportedAndLeadsToTheChoice) {
  start();
  selectAna();
  SRBMemcard* card = SRBMemcard::instance();
  card->updateLevelStatistics(1, true, 7, 0, 0, 100, 8);
  ASSERT_TRUE(eeMcScriptResult("sceMcWrite", -4, 1000));
  const int result = run(1, {{S::kQuestion, 0}, {S::kFailed, 1}}, 0);
  eeMcScriptResult("sceMcWrite", 0, 0);
  ASSERT_FALSE(m_modes.empty());
  EXPECT_TRUE(std::find(m_modes.begin(), m_modes.end(), static_cast<int>(S::kFailed)) != m_modes.end());
  EXPECT_EQ(std::vector<int>(m_modes.end() - 2, m_modes.end()), (std::vector<int>{S::kChoice, S::kDone}));
  EXPECT_TRUE(card->isDataDirty());
  EXPECT_EQ(result, QuimblesSaveGameScreen::kNextLevel);
}

// After level 1 with both logo halves collected the menu holds NEXT LEVEL,
// MAIN MENU and PLAY BONUS MOVIE. The movie ("movies/wimb.pss") can be
// chosen again and again: after each the menu is shown again, in the
// choice state; MAIN MENU then ends the screen.
TEST_F(SaveScreenCards, TheBonusMovieCanBePlayedAgainAndAgain) {
  start();
  SRBMemcard* card = SRBMemcard::instance();
  card->setSelection(0, -1);  // straight to the choice
  card->getSavedGameData()->level[1].logo[0] = 1;
  card->getSavedGameData()->level[1].logo[1] = 1;
  ASSERT_TRUE(card->isLogoMovieUnlocked(1));
  FE_GameInterface.setLevelToLoad(1);
  // Each time the menu is fully in: the movie (two DOWNs, X) twice, then
  // MAIN MENU (one DOWN, X).
  int showings = 0, step = 0;
  bool wasIn = false;
  std::vector<int> modesAtShowing;
  onFrame([&, this](const runtest::Frame& f) {
    QuimblesSaveGameScreen* s = m_run->saveGameScreen();
    if (f.screen != "QuimblesSaveGameScreen" || !s || !s->get_Menu()) return;
    FEMenuMenu* menu = s->get_Menu();
    if (!m_menuItems) m_menuItems = menu->get_numItems();
    const bool in = menu->get_IsActive() && menu->get_fadeValue() >= 100.0f && menu->get_fadeDir() == 0;
    if (in && !wasIn) {
      ++showings;
      modesAtShowing.push_back(s->get_iCurrentMode());
      step = 0;
    }
    wasIn = in;
    if (!in) return;
    const int downs = showings <= 2 ? 2 : 1;
    ++step;
    if (step % 4 != 0) return;
    const int press = step / 4;
    if (press <= downs) eePadSetButtons(0, EE_PAD_DOWN);
    else if (press == downs + 1) eePadSetButtons(0, EE_PAD_X);
  });
  g_debugText.clear();
  ZCore::setPlatform(&kCollectDebugText);
  testing::internal::CaptureStdout();
  const int result = m_run->saveScreen();
  const std::string log = testing::internal::GetCapturedStdout() + g_debugText;
  EXPECT_EQ(m_menuItems, 3);
  EXPECT_EQ(showings, 3);
  EXPECT_EQ(modesAtShowing, (std::vector<int>(3, S::kChoice)));
  // Two movies played, both asked for by the level's name.
  int movies = 0, named = 0;
  for (size_t at = log.find("decode MPEG2"); at != std::string::npos; at = log.find("decode MPEG2", at + 1)) ++movies;
  for (size_t at = log.find("movies/wimb.pss"); at != std::string::npos; at = log.find("movies/wimb.pss", at + 1))
    ++named;
  EXPECT_EQ(movies, 2);
  EXPECT_GE(named, 2);
  EXPECT_EQ(result, QuimblesSaveGameScreen::kMainMenu);
}

TEST(SaveScreenBonusMovies, EachStoryLevelHasItsMovie) {
  const struct {
    int level;
    const char* movie;
  } kCases[] = {{1, "movies/wimb.pss"},     {3, "movies/plestor.pss"}, {5, "movies/lobby.pss"},
                {8, "movies/torvotra.pss"}, {11, "movies/fight.pss"},  {12, "movies/vusk.pss"},
                {13, "movies/vault4.pss"},  {19, nullptr},             {20, nullptr},
                {0, nullptr}};
  for (const auto& c : kCases) {
    const char* movie = QuimblesSaveGameScreen::bonusMovie(c.level);
    if (c.movie)
      EXPECT_STREQ(movie, c.movie) << c.level;
    else
      EXPECT_EQ(movie, nullptr) << c.level;
  }
}

}  // namespace
