// Menus and menus of items: the pad word's key repeat and gate, the ring of
// items, the protocol by which menus nest (open, back, choose, go to root),
// the fades with the full-screen fader, the music that follows a fade and
// the root's idle demo.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "FEBackground.h"
#include "FEMenu.h"
#include "FEMenuItem.h"
#include "FEMenuItemMenu.h"
#include "FEMenuMenu.h"
#include "FrontEndFixture.h"
#include "GameSound.h"
#include "HostTrace.h"
#include "QuimblesApplicationSettings.h"
#include "QuimblesFadingScreen.h"
#include "SRBMemory.h"
#include "ZController.h"
#include "ZInputManager.h"
#include "eepad.h"

namespace {

// An item that keeps the words it is stepped with (test double).
class WordItem : public FEMenuItem {
 public:
  explicit WordItem(std::vector<int>* seen) : m_seen(seen) {}
  int Step(int& word) override {
    m_seen->push_back(word);
    return FEMenuItem::Step(word);
  }

 private:
  std::vector<int>* m_seen;
};

// A background that stays on screen until let go (test double).
class StickyBackground : public FEBackground {
 public:
  bool onScreen() override { return m_held; }
  bool m_held = true;
};

class Menu : public FrontEndTest {
 protected:
  // A shown menu of `n` plain items, active at fade 100.
  static void fill(FEMenuMenu& menu, int n) {
    for (int i = 0; i < n; ++i) menu.addItem(("ITEM " + std::to_string(i)).c_str());
    menu.set_IsActive(true);
    menu.set_fadeValue(100.0f);
    menu.set_fadeDir(0);
  }
  static int step(FEMenuMenu& menu, int word) { return menu.Step(word); }
  static int selectedIndex(const FEMenuMenu& menu) {
    const FEMenuItem* selected = menu.get_SelectedItem();
    return selected ? const_cast<FEMenuItem*>(selected)->get_ItemID() : -1;
  }
};

TEST_F(Menu, AHeldButtonRepeatsFromFrame32EveryFourthFrameAndXReportsOnce) {
  FEMenu menu;
  std::vector<int> downFrames;
  for (int frame = 1; frame <= 45; ++frame)
    if (padWord(menu, EE_PAD_DOWN) & FE_PAD_DOWN) downFrames.push_back(frame);
  EXPECT_EQ(downFrames, (std::vector<int>{1, 32, 36, 40, 44}));
  padWord(menu, 0);
  padWord(menu, 0);
  std::vector<int> xFrames;
  for (int frame = 1; frame <= 40; ++frame)
    if (padWord(menu, EE_PAD_X) & FE_PAD_X) xFrames.push_back(frame);
  EXPECT_EQ(xFrames, (std::vector<int>{1}));
  padWord(menu, 0);
  padWord(menu, 0);
  // START has no bit of its own: "other", only while nothing else is held.
  EXPECT_EQ(padWord(menu, EE_PAD_START), FE_PAD_OTHER);
  padWord(menu, 0);
  padWord(menu, 0);
  EXPECT_EQ(padWord(menu, EE_PAD_START | EE_PAD_SQUARE), FE_PAD_SQUARE);
}

TEST_F(Menu, APressInTheFrameAfterAReportedOneIsLostToTheGate) {
  FEMenu menu;
  EXPECT_EQ(padWord(menu, EE_PAD_UP), FE_PAD_UP);
  EXPECT_EQ(padWord(menu, EE_PAD_X), 0);  // X pressed the next frame: lost
  EXPECT_EQ(padWord(menu, EE_PAD_X), 0);  // and X does not repeat
  EXPECT_EQ(padWord(menu, 0), 0);
  EXPECT_EQ(padWord(menu, EE_PAD_X), FE_PAD_X);
}

// Only a pad that was never read as a digital pad or a DualShock keeps its
// kind unknown (the controller keeps the last kind it decoded), so this runs
// in a fresh process whose first pad is of another kind.
TEST(MenuPad, APadOfAnotherKindGivesNothingAndKeepsTheCounters) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        eePadPlug(0, EePadKind::Other);
        eePadSetButtons(0, EE_PAD_DOWN | EE_PAD_X);
        ZInputManager* input = ZInputManager::instance();
        FEMenu menu;
        bool quiet = true;
        for (int i = 0; i < 5; ++i) {
          input->update();
          quiet = quiet && input->getController(0)->getType() == TYPE_UNKNOWNCONTROLLER && menu.DoRepeate() == 0 &&
                  menu.get_RepeatCounter(0) == 0 && menu.get_RepeatCounter(8) == 0;
        }
        std::exit(quiet ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(Menu, TheSelectionWrapsAroundTheRingBothWays) {
  useRecordingAudio();
  FEMenuMenu menu;
  fill(menu, 3);
  EXPECT_EQ(selectedIndex(menu), 0);
  const int expectDown[3] = {1, 2, 0};
  for (int expected : expectDown) {
    step(menu, FE_PAD_DOWN);
    EXPECT_EQ(selectedIndex(menu), expected);
  }
  step(menu, FE_PAD_UP);
  EXPECT_EQ(selectedIndex(menu), 2);
  EXPECT_EQ(patches(), (std::vector<int>{0, 0, 0, 0}));
  // Each item that lost the selection got its kick (down -5, up +5): the
  // first one both, the second one down.
  EXPECT_FLOAT_EQ(menu.get_firstItem()->get_vertVel(), 0.0f);
  EXPECT_FLOAT_EQ(menu.get_firstItem()->get_next()->get_vertVel(), -5.0f);
}

TEST_F(Menu, DownAndXInOneFrameAcceptTheItemBelow) {
  useRecordingAudio();
  FEMenuMenu menu;
  fill(menu, 3);
  const int second = menu.get_firstItem()->get_next()->get_ReturnID();
  EXPECT_EQ(step(menu, FE_PAD_DOWN | FE_PAD_X), 0);
  EXPECT_EQ(menu.get_preservedResult(), second);
  EXPECT_EQ(menu.get_fadeDir(), -1);
  EXPECT_EQ(patches(), (std::vector<int>{0, 3}));
}

TEST_F(Menu, TriangleOnARootPlaysTheBackSoundOnlyAndTheItemsStillSeeIt) {
  useRecordingAudio();
  std::vector<int> seen;
  FEMenuMenu menu;
  menu.addItem(SRB_NEW WordItem(&seen));
  fill(menu, 1);
  menu.set_IsRoot(true);
  EXPECT_EQ(step(menu, FE_PAD_TRIANGLE), 0);
  EXPECT_EQ(patches(), (std::vector<int>{1}));
  EXPECT_TRUE(menu.get_IsActive());
  EXPECT_EQ(menu.get_fadeDir(), 0);
  EXPECT_EQ(seen, (std::vector<int>{FE_PAD_TRIANGLE}));
  // Not the root: back (sound 1, fade out, result 1), items not stepped.
  menu.set_IsRoot(false);
  EXPECT_EQ(step(menu, FE_PAD_TRIANGLE), 0);
  EXPECT_EQ(menu.get_fadeDir(), -1);
  EXPECT_EQ(menu.get_preservedResult(), 1);
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(patches(), (std::vector<int>{1}));
  // Square and circle only play sound 1.
  FEMenuMenu other;
  fill(other, 1);
  step(other, FE_PAD_SQUARE | FE_PAD_CIRCLE);
  EXPECT_EQ(patches(), (std::vector<int>{1, 1}));
  EXPECT_EQ(other.get_fadeDir(), 0);
}

TEST_F(Menu, DisplayModeTwoSelectsTheSecondItemOnceThereAreTwo) {
  FEMenuMenu menu;
  menu.set_DisplayMode(2);
  menu.addItem("ONE");
  EXPECT_EQ(selectedIndex(menu), 0);
  menu.addItem("TWO");
  EXPECT_EQ(selectedIndex(menu), 1);
  menu.addItem("THREE");
  EXPECT_EQ(selectedIndex(menu), 1);
  EXPECT_EQ(menu.get_firstItem()->get_PrintMode(), 2);
  // Mode 1 prints centred; the first item is selected.
  FEMenuMenu centred;
  centred.set_DisplayMode(1);
  centred.addItem("ONE");
  centred.addItem("TWO");
  EXPECT_EQ(selectedIndex(centred), 0);
  EXPECT_EQ(centred.get_lastItem()->get_PrintMode(), 1);
}

// The fades: 4 a frame (25 frames), the full-screen fader toward black at 5
// an update while the menu fades out, clearing when it ends.
TEST_F(Menu, AFadeOutTakesTwentyFiveFramesWithTheFaderAndReportsOnce) {
  FEMenuMenu menu;
  fill(menu, 2);
  QuimblesFadingScreen* fader = QuimblesFadingScreen::instance();
  menu.goBack();
  EXPECT_EQ(fader->get_Activity(), 0.0f);
  int frames = 0, result = 0;
  while (result == 0 && frames < 40) {
    result = step(menu, 0);
    ++frames;
    if (result == 0) {
      EXPECT_FLOAT_EQ(fader->get_Activity(), std::min(100.0f, 5.0f * static_cast<float>(frames))) << frames;
    }
  }
  EXPECT_EQ(frames, 25);
  EXPECT_EQ(result, 1);
  EXPECT_FALSE(menu.get_IsActive());
  EXPECT_EQ(fader->get_ActivityDirection(), -5.0f);
  EXPECT_EQ(step(menu, 0), 0);
  // goBack on a menu already fading out does nothing more.
  FEMenuMenu other;
  fill(other, 1);
  other.goBack();
  step(other, 0);
  other.goBack();
  EXPECT_EQ(other.get_fadeValue(), 96.0f);
}

TEST_F(Menu, ABackgroundStillOnScreenHoldsTheFadeOut) {
  FEMenuMenu menu;
  auto* background = SRB_NEW StickyBackground;
  menu.set_Bgr(background);
  fill(menu, 1);
  menu.goBack();
  for (int i = 0; i < 40; ++i) EXPECT_EQ(step(menu, 0), 0);
  EXPECT_EQ(menu.get_fadeValue(), 0.0f);
  background->m_held = false;
  EXPECT_EQ(step(menu, 0), 1);
}

TEST_F(Menu, SetIsActiveFalseStillFadesIn) {
  FEMenuMenu menu;
  menu.addItem("ONE");
  menu.set_IsActive(false);
  EXPECT_EQ(menu.get_fadeDir(), 1);
  for (int i = 0; i < 30; ++i) step(menu, 0);
  EXPECT_FALSE(menu.get_IsActive());
  EXPECT_EQ(menu.get_fadeValue(), 100.0f);
  EXPECT_EQ(menu.get_firstItem()->get_fadeValue(), 100.0f);
}

// A root with a sub-menu item; the sub-menu with a chooser and a back.
struct Tree {
  FEMenuMenu* root = SRB_NEW FEMenuMenu;
  FEMenuMenu* sub = SRB_NEW FEMenuMenu;
  int chosen = 0;
  Tree() {
    chosen = sub->addItem("CHOOSE ME");
    sub->addItem("OTHER");
    root->addItem("OPEN", sub, nullptr, 0, 0);
    root->addItem("QUIT");
    root->set_IsRoot(true);
    root->set_IsActive(true);
    for (int i = 0; i < 25; ++i) root->Step();
  }
  ~Tree() { delete root; }
  int frame(int word) { return root->Step(word); }
};

TEST_F(Menu, XOpensTheSubMenuAndTheParentFadesOutFirst) {
  useRecordingAudio();
  Tree tree;
  EXPECT_EQ(tree.root->get_fadeValue(), 100.0f);
  EXPECT_EQ(tree.frame(FE_PAD_X), 0);
  EXPECT_EQ(patches(), (std::vector<int>{3}));
  EXPECT_TRUE(tree.sub->get_IsActive());
  EXPECT_EQ(tree.root->get_fadeDir(), -1);
  QuimblesFadingScreen* fader = QuimblesFadingScreen::instance();
  EXPECT_EQ(fader->get_ActivityDirection(), 5.0f);
  int frames = 1;
  while (tree.root->get_IsActive() && frames < 40) {
    tree.frame(0);
    ++frames;
  }
  EXPECT_EQ(frames, 26);  // the X frame, then 25 frames of fading out
  EXPECT_EQ(tree.sub->get_fadeValue(), 0.0f);
  // From then on the root steps the sub-menu, which fades in.
  EXPECT_EQ(fader->get_ActivityDirection(), -5.0f);
  tree.frame(0);
  EXPECT_EQ(tree.sub->get_fadeValue(), 4.0f);
}

TEST_F(Menu, AChosenIdReachesTheRootOnTheFrameTheSubMenuEndsItsFadeOut) {
  Tree tree;
  tree.frame(FE_PAD_X);
  for (int i = 0; i < 50; ++i) tree.frame(0);
  ASSERT_EQ(tree.sub->get_fadeValue(), 100.0f);
  EXPECT_EQ(tree.frame(FE_PAD_X), 0);
  int frames = 0, result = 0;
  while (result == 0 && frames < 40) {
    result = tree.frame(0);
    ++frames;
    if (result == 0) {
      EXPECT_TRUE(tree.sub->get_fadeDir() < 0);
    }
  }
  EXPECT_EQ(result, tree.chosen);
  EXPECT_EQ(frames, 25);
  // The sub-menu has turned itself back on; the root stays closed.
  EXPECT_TRUE(tree.sub->get_IsActive());
  EXPECT_EQ(tree.sub->get_fadeDir(), 1);
  EXPECT_FALSE(tree.root->get_IsActive());
}

int g_saves = 0;
void countSave() { ++g_saves; }

TEST_F(Menu, ABackReopensTheParentAndRunsTheSaveCallbackOnce) {
  Tree tree;
  g_saves = 0;
  tree.sub->set_save_callback(&countSave);
  tree.frame(FE_PAD_X);
  for (int i = 0; i < 50; ++i) tree.frame(0);
  tree.frame(FE_PAD_TRIANGLE);
  int frames = 0;
  while (!tree.root->get_IsActive() && frames < 40) {
    EXPECT_EQ(tree.frame(0), 0);
    ++frames;
  }
  EXPECT_EQ(frames, 25);
  EXPECT_EQ(g_saves, 1);
  EXPECT_FALSE(tree.sub->get_IsActive());
  EXPECT_EQ(tree.root->get_fadeDir(), 1);
  for (int i = 0; i < 30; ++i) tree.frame(0);
  EXPECT_EQ(g_saves, 1);
}

TEST_F(Menu, GoToRootPassesTheBackUpOnceAndIsCleared) {
  // root -> a (go to root) -> b
  auto* root = SRB_NEW FEMenuMenu;
  auto* a = SRB_NEW FEMenuMenu;
  auto* b = SRB_NEW FEMenuMenu;
  b->addItem("LEAF");
  a->addItem("OPEN B", b, nullptr, 0, 0);
  root->addItem("OPEN A", a, nullptr, 0, 0);
  root->set_IsRoot(true);
  root->set_IsActive(true);
  a->set_bGoToRoot(true);
  auto run = [root](int frames) {
    for (int i = 0; i < frames; ++i) {
      int none = 0;
      root->Step(none);
    }
  };
  auto press = [root](int word) { return root->Step(word); };
  run(25);
  press(FE_PAD_X);  // open a
  run(60);
  press(FE_PAD_X);  // open b
  run(60);
  ASSERT_TRUE(b->get_IsActive());
  press(FE_PAD_TRIANGLE);  // b goes back
  run(30);
  // a passed the back up and stays closed; the root reopened.
  EXPECT_FALSE(a->get_IsActive());
  EXPECT_TRUE(root->get_IsActive());
  EXPECT_FALSE(a->get_bGoToRoot());
  // Again: now a reopens on b's back.
  run(30);
  press(FE_PAD_X);
  run(60);
  press(FE_PAD_X);
  run(60);
  press(FE_PAD_TRIANGLE);
  run(30);
  EXPECT_TRUE(a->get_IsActive());
  EXPECT_FALSE(root->get_IsActive());
  delete root;
}

// While a menu fades out after a choice, the music follows the fade for
// results of 5 and more (not 4); a back puts the music back to full.
TEST_F(Menu, TheMusicFollowsTheFadeOfAChoiceAboveFour) {
  useRecordingAudio();
  QuimblesApplicationSettings::instance()->setVolumeMusic(50);
  for (const int id : {4, 5}) {
    SCOPED_TRACE(id);
    FEMenuMenu menu;
    fill(menu, 1);
    menu.get_firstItem()->set_ReturnID(id);
    step(menu, FE_PAD_X);
    soundCommands();
    std::vector<std::string> expected;
    for (int frame = 1; frame <= 25; ++frame) {
      step(menu, 0);
      // 127 x fade / 100, truncated, scaled by the music volume (50 %).
      const int volume = static_cast<int>(127.0f * (100.0f - 4.0f * frame) / 100.0f) * 50 / 100;
      if (id >= 5) expected.push_back("stream 5 volume " + std::to_string(volume));
    }
    EXPECT_EQ(soundCommands(), expected);
  }
  FEMenuMenu menu;
  fill(menu, 1);
  step(menu, FE_PAD_TRIANGLE);
  EXPECT_EQ(patches(), (std::vector<int>{1}));
  EXPECT_EQ(soundCommands(), (std::vector<std::string>{"stream 5 volume 63"}));
  QuimblesApplicationSettings::instance()->setVolumeMusic(100);
}

// The root's idle demo: after more than 15 s without pad input, the fader
// covers the screen at 3 an update while the music fades with it; then the
// music stream is purged, the demo movie plays, the music comes back with
// the front end's file queued, and the fader clears at 3 an update.
TEST_F(Menu, TheIdleDemoStartsAfterFifteenQuietSeconds) {
  useRecordingAudio();
  host::traceClear();
  host::traceEnable(true);
  FEMenuMenu root;
  fill(root, 2);
  root.set_IsRoot(true);
  root.set_autoStartTime(15);
  QuimblesFadingScreen* fader = QuimblesFadingScreen::instance();
  auto frame = [&] {
    tick();
    return root.Step();
  };
  frame();
  const float start = root.get_lastActionTime();
  // A press resets the clock.
  int frames = 1;
  for (; frames < 600; ++frames) frame();
  holdButtons(EE_PAD_DOWN);
  frame();
  holdButtons(0);
  const float pressed = root.get_lastActionTime();
  EXPECT_GT(pressed, start + 9.0f);
  soundCommands();
  frames = 0;
  while (root.get_iDemoPlayFadeDir() == 0 && frames < 2000) {
    frame();
    ++frames;
  }
  ASSERT_EQ(root.get_iDemoPlayFadeDir(), 1);
  EXPECT_GT(g_GameTimer->getSeconds() - pressed, 15.0f);
  EXPECT_LE(g_GameTimer->getSeconds() - 1.0f / 60.0f - pressed, 15.0f + 1e-3f);
  EXPECT_EQ(fader->get_ActivityDirection(), 3.0f);
  EXPECT_EQ(fader->get_FadingStyle(), 0);
  soundCommands();
  std::vector<std::string> expected;
  for (int a = 3; a < 100; a += 3) {
    frame();
    EXPECT_FLOAT_EQ(fader->get_Activity(), static_cast<float>(a));
    expected.push_back("stream 5 volume " + std::to_string(127 * (100 - a) / 100));
  }
  EXPECT_EQ(soundCommands(), expected);
  EXPECT_EQ(root.get_iDemoPlayFadeDir(), 1);
  frame();  // the cover is full: the demo
  EXPECT_EQ(soundCommands(), (std::vector<std::string>{"stream 5 volume 0", "stream 5 purge", "stream 5 volume 127",
                                                       "stream 5 file ZMusic/FrontEnd.zs"}));
  int movies = 0;
  for (const std::string& line : host::traceLines()) movies += line.rfind("PlayMovie(\"", 0) == 0;
  EXPECT_EQ(movies, 1);
  EXPECT_EQ(root.get_iDemoPlayFadeDir(), -1);
  EXPECT_EQ(fader->get_ActivityDirection(), -3.0f);
  for (int a = 97; a > 0; a -= 3) {
    frame();
    EXPECT_FLOAT_EQ(fader->get_Activity(), static_cast<float>(a));
  }
  frame();
  EXPECT_EQ(root.get_iDemoPlayFadeDir(), 0);
  host::traceEnable(false);
}

}  // namespace
