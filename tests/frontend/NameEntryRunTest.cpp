// The name entry's keyboard in the front-end harness (the profiles screen
// on an empty card opens it): the moves at the keyboard's edges with their
// sounds, the eight-character limit, START creating the saved game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FENameEntryMenu.h"
#include "FrontEndRunFixture.h"
#include "QuimblesFrontEnd.h"
#include "QuimblesLoadingFE.h"
#include "SRBMemcard.h"
#include "eepad.h"

namespace {

using runtest::FrontEndRun;
using runtest::Press;

struct Move {
  uint16_t button;
  int key;                // the key selected after it
  std::vector<int> patches;  // played by it
};

TEST_F(FrontEndRun, TheNameEntryMovesAtItsEdgesTakesEightCharactersAndStartCreates) {
  start();
  const std::vector<Move> kMoves = {
      {EE_PAD_RIGHT, 1, {7}}, {EE_PAD_RIGHT, 2, {7}}, {EE_PAD_RIGHT, 3, {7}}, {EE_PAD_RIGHT, 4, {7}},
      {EE_PAD_RIGHT, 5, {7}},
      {EE_PAD_UP, 35, {7}},        // row 4 has four keys
      {EE_PAD_DOWN, 43, {7, 3}},   // to ACCEPT
      {EE_PAD_RIGHT, 0, {7}},      // round to the first key
      {EE_PAD_RIGHT, 1, {7}}, {EE_PAD_RIGHT, 2, {7}}, {EE_PAD_RIGHT, 3, {7}},
      {EE_PAD_UP, 43, {7, 3}},     // up from 3 is ACCEPT
      {EE_PAD_RIGHT, 0, {7}},      {EE_PAD_RIGHT, 1, {7}}, {EE_PAD_RIGHT, 2, {7}}, {EE_PAD_RIGHT, 3, {7}},
      {EE_PAD_DOWN, 13, {7}},      {EE_PAD_DOWN, 23, {7}}, {EE_PAD_DOWN, 33, {7}},
      {EE_PAD_DOWN, 43, {7}},      // down from 33 is ACCEPT, without the accept sound
      {EE_PAD_RIGHT, 0, {7}},
      {EE_PAD_LEFT, 43, {7, 3}},   // left from the first key is ACCEPT
      {EE_PAD_RIGHT, 0, {7}},
      {EE_PAD_DOWN, 10, {7}},      // A
  };
  // Then X on A nine times (the ninth refused), START.
  std::vector<uint16_t> buttons;
  for (const Move& m : kMoves) buttons.push_back(m.button);
  for (int i = 0; i < 9; ++i) buttons.push_back(EE_PAD_X);
  buttons.push_back(EE_PAD_START);
  script({{"QuimblesFrontEnd", 1, 60, EE_PAD_X, 1}, {"QuimblesFrontEnd", 1, 120, EE_PAD_X, 1}});

  int ready = -1;
  size_t next = 0;
  std::vector<int> keys;
  std::vector<std::vector<int>> played;
  std::string textBeforeStart;
  onFrame([&](const runtest::Frame& f) {
    if (f.screen != "QuimblesLoadingFE") return;
    FENameEntryMenu* entry = m_run->frontEndScreen()->get_SelectPlayerFE()->get_NameMenu();
    if (!entry) return;
    if (ready < 0 && !entry->get_bInIntroduction()) ready = f.at;
    if (ready < 0) return;
    const int since = f.at - ready;
    // A press given at frame n is read at n + 1; its key and sounds show
    // at the hook of n + 1.
    if (since > 0 && since % 4 == 1 && next > 0 && next <= kMoves.size() && keys.size() < next) {
      keys.push_back(entry->get_curSelected());
      played.push_back(f.patches);
    }
    if (since % 4 == 0 && next < buttons.size()) {
      if (buttons[next] == EE_PAD_START) textBeforeStart = entry->get_Text();
      eePadSetButtons(0, buttons[next++]);
    }
  });
  testing::internal::CaptureStdout();
  const int level = m_run->frontEnd(0);
  testing::internal::GetCapturedStdout();

  ASSERT_EQ(keys.size(), kMoves.size());
  for (size_t i = 0; i < kMoves.size(); ++i) {
    EXPECT_EQ(keys[i], kMoves[i].key) << "move " << i;
    EXPECT_EQ(played[i], kMoves[i].patches) << "move " << i;
  }
  EXPECT_EQ(textBeforeStart, "AAAAAAAA");
  SRBMemcard* card = SRBMemcard::instance();
  ASSERT_EQ(card->getNumSavedGames(0), 1);
  EXPECT_STREQ(card->getSavedGameName(0, 0), "AAAAAAAA");
  EXPECT_EQ(card->getSelection(), 0);
  EXPECT_EQ(level, 1);
}

}  // namespace
