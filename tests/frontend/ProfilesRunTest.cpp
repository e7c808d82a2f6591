// The profiles screen and the save screen over prepared cards in the
// front-end harness (fresh write root, seed 1, the game's sound and the
// rasterising device): a card with five saved games (the list's four-row
// window with its arrows, a save loaded by its card index), no card in the
// slot (going on without saving), and the save question after a finished
// level (the data written and read back).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrontEndRunFixture.h"
#include "QuimblesFE_GameInterface.h"
#include "QuimblesFrontEnd.h"
#include "QuimblesLoadingFE.h"
#include "QuimblesSaveGameScreen.h"
#include "SRBMemcard.h"
#include "eemc.h"
#include "eepad.h"

namespace {

using runtest::FrontEndRun;
using runtest::Press;

// Creates saved games on the card in slot 1 as earlier runs would have
// left them; nothing selected afterwards, the in-memory data reset.
void createSaves(const std::vector<const char*>& names) {
  SRBMemcard* card = SRBMemcard::instance();
  for (const char* name : names) ASSERT_GE(card->createSavedGame(0, name), 0) << name;
  card->setSelection(0, -1);
  card->reset();
}

int cardIndexOf(const char* name) {
  SRBMemcard* card = SRBMemcard::instance();
  for (int i = 0; i < card->getNumSavedGames(0); ++i) {
    const char* n = card->getSavedGameName(0, i);
    if (n && std::string(n) == name) return i;
  }
  return -1;
}

// The main menu after the profiles screen: PLAY GAME, NEW GAME.
void playNewGame(std::vector<Press>* presses) {
  presses->push_back({"QuimblesFrontEnd", 1, 60, EE_PAD_X, 1});
  presses->push_back({"QuimblesFrontEnd", 1, 120, EE_PAD_X, 1});
}

TEST_F(FrontEndRun, FiveSavesListInAFourRowWindowAndTheChosenOneLoadsByItsCardIndex) {
  start();
  testing::internal::CaptureStdout();
  createSaves({"BOB", "CID", "DOT", "EVE", "FAY"});
  testing::internal::GetCapturedStdout();
  // Down four times: the cursor on the fifth entry, the window one row on.
  std::vector<Press> presses;
  for (int at : {60, 64, 68, 72}) presses.push_back({"QuimblesLoadingFE", 1, at, EE_PAD_DOWN, 1});
  presses.push_back({"QuimblesLoadingFE", 1, 100, EE_PAD_X, 1});
  playNewGame(&presses);
  script(presses);
  pictureAt("list", "QuimblesLoadingFE", 1, 90);

  std::vector<std::string> listed;
  std::vector<int> indexes;
  onFrame([&](const runtest::Frame& f) {
    if (f.screen != "QuimblesLoadingFE" || !listed.empty()) return;
    QuimblesLoadingFE* profiles = m_run->frontEndScreen()->get_SelectPlayerFE();
    for (int i = 0; i < profiles->get_ListCount(); ++i) {
      listed.push_back(profiles->get_ListName(i));
      indexes.push_back(profiles->get_ListCardIndex(i));
    }
  });
  testing::internal::CaptureStdout();
  const int level = m_run->frontEnd(0);
  testing::internal::GetCapturedStdout();

  // Every save in card order, then "NEW" (8,000 units hold a sixth).
  ASSERT_EQ(listed, (std::vector<std::string>{"BOB", "CID", "DOT", "EVE", "FAY", "NEW"}));
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(indexes[i], cardIndexOf(listed[i].c_str())) << listed[i];
  EXPECT_EQ(indexes[5], -1);
  // The fifth entry read and selected by its card index.
  SRBMemcard* card = SRBMemcard::instance();
  EXPECT_EQ(card->getSelection(), cardIndexOf("FAY"));
  EXPECT_EQ(level, 1);
  EXPECT_TRUE(pictureMatches("list", "run_list_of_five"));
}

TEST_F(FrontEndRun, NoCardInTheSlotOffersToGoOnWithoutSaving) {
  start();
  ASSERT_TRUE(eeMcSetPresent(0, false));
  // The dialog's second answer ("RETRY") holds the selection at first:
  // over to the first ("YES"), then X.
  std::vector<Press> presses = {{"QuimblesLoadingFE", 1, 96, EE_PAD_LEFT, 1}, {"QuimblesLoadingFE", 1, 100, EE_PAD_X, 1}};
  playNewGame(&presses);
  script(presses);
  pictureAt("nocard", "QuimblesLoadingFE", 1, 90);
  std::vector<int> states;
  onFrame([&](const runtest::Frame& f) {
    if (f.screen != "QuimblesLoadingFE") return;
    states.push_back(m_run->frontEndScreen()->get_SelectPlayerFE()->get_iCurrentMode());
  });
  testing::internal::CaptureStdout();
  const int level = m_run->frontEnd(0);
  testing::internal::GetCapturedStdout();

  ASSERT_GE(states.size(), 100u);
  EXPECT_EQ(states[0], QuimblesLoadingFE::kNoCard);
  EXPECT_EQ(states[99], QuimblesLoadingFE::kNoCard);
  // Going on without saving: nothing selected, the game still starts.
  EXPECT_LT(SRBMemcard::instance()->getSelection(), 0);
  EXPECT_EQ(level, 1);
  EXPECT_TRUE(pictureMatches("nocard", "run_no_memory_card"));
}

TEST_F(FrontEndRun, TheSaveQuestionAfterALevelWritesTheSelectedGame) {
  start();
  testing::internal::CaptureStdout();
  createSaves({"ANA"});
  SRBMemcard* card = SRBMemcard::instance();
  const int ana = cardIndexOf("ANA");
  ASSERT_TRUE(card->setSelection(0, ana));
  ASSERT_TRUE(card->read());
  testing::internal::GetCapturedStdout();
  // Level 1 finished: its statistics entered, the data now differs from
  // the card's.
  FE_GameInterface.setLevelToLoad(1);
  card->updateLevelStatistics(1, true, 42, 2, 3, 5000, 6);
  ASSERT_TRUE(card->isDataDirty());

  script({
      {"QuimblesSaveGameScreen", 1, 96, EE_PAD_LEFT, 1},  // to YES
      {"QuimblesSaveGameScreen", 1, 100, EE_PAD_X, 1},
      {"QuimblesSaveGameScreen", 1, 320, EE_PAD_X, 1},  // GO TO NEXT LEVEL
  });
  pictureAt("question", "QuimblesSaveGameScreen", 1, 90);
  testing::internal::CaptureStdout();
  const int result = m_run->saveScreen();
  const std::string log = testing::internal::GetCapturedStdout();

  EXPECT_EQ(result, QuimblesSaveGameScreen::kNextLevel);
  EXPECT_NE(log.find("SRBMemcard::write - saving data"), std::string::npos);
  EXPECT_FALSE(card->isDataDirty());
  // Read back from the card into fresh memory: the level's record as
  // written.
  card->reset();
  testing::internal::CaptureStdout();
  ASSERT_TRUE(card->setSelection(0, ana));
  EXPECT_TRUE(card->read());
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(card->isLevelComplete(1));
  EXPECT_EQ(card->getLevelCoins(1), 42u);
  EXPECT_TRUE(pictureMatches("question", "run_save_question"));
}

}  // namespace
