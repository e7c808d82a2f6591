// The older builds' front ends: the older menu framework's pad word,
// selection, sub-menus, settings and title spring; the debug front end's and
// the normal front end's trees and what each choice leaves in the hand-over
// record; the music of their frame loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DebugMenu.h"
#include "DebugMenuMenu.h"
#include "FEMenuMenuOlder.h"
#include "FrontEndFixture.h"
#include "GameTimer.h"
#include "HostClock.h"
#include "Game_SndInterface.h"
#include "QuimblesDebugFrontEnd.h"
#include "QuimblesFE_GameInterface.h"
#include "QuimblesFrontEndOlder.h"
#include "QuimblesLoadingScreen.h"
#include "SRBMemory.h"
#include "ZBuildVariant.h"
#include "ZInputManager.h"
#include "eepad.h"

namespace {

using older::FEMenuItem;
using older::FEMenuMenu;

// The tests drive the menus at three depths: a hand-made pad word given to a menu's Step, a held
// button turned into a word by DoRepeate, and whole frames through a front end's evolve or
// mainloop. The helpers below cover the last two and read a menu's state back.
class OlderFrontEnds : public FrontEndTest {
 protected:
  // The hand-over record is a global that the choices write to, so each test starts from known
  // values. The lower-case "torvo" matters: the level lists write "Torvo", so the spelling tells
  // whether a choice has touched the record.
  void SetUp() override {
    FrontEndTest::SetUp();
    m_clock.reset();
    m_clock.start();
    FE_GameInterface.setLevelToLoad(1);
    FE_GameInterface.setCharacterToFollow("torvo");
    FE_GameInterface.setCameraCollisionFlag(true);
  }

  // The pad word of the root menu after holding `held` for one update.
  static int word(FEMenuMenu& menu, uint16_t held) {
    // The buttons have to be set before the manager's update, and the update has to come before
    // DoRepeate, or the word would be made from the previous pad state.
    holdButtons(held);
    ZInputManager::instance()->update();
    return menu.DoRepeate();
  }

  // One front-end frame with `held` pressed: the pads, then `evolve`.
  template <class FrontEnd>
  bool frame(FrontEnd& fe, uint16_t held) {
    // Same order as in word(): buttons, pads, then the clock's tick, so that evolve sees this
    // frame's input and this frame's time.
    holdButtons(held);
    ZInputManager::instance()->update();
    m_clock.tick();
    return fe.evolve(m_clock);
  }

  // Presses `button` for one frame and releases it for the next; false as
  // soon as a frame ends the front end.
  template <class FrontEnd>
  bool press(FrontEnd& fe, uint16_t button) {
    // The released frame is what lets the next press count, since a word is reported only from the
    // released state. When the pressed frame already ends the front end, the && skips the second
    // frame.
    return frame(fe, button) && frame(fe, 0);
  }

  // Idle frames until the front end ends (true) or 200 frames pass.
  template <class FrontEnd>
  bool settlesToAnEnd(FrontEnd& fe) {
    // A choice ends the front end only after its menu has faded out, about 25 frames, so 200
    // leaves ample room and still stops a front end that does not end.
    for (int n = 0; n < 200; ++n)
      if (!frame(fe, 0)) return true;
    return false;
  }

  // Idle frames enough for a fade-out and the next fade-in.
  template <class FrontEnd>
  bool idle(FrontEnd& fe, int frames = 60) {
    // At 4 a frame a fade between 0 and 100 takes 25 frames; out and in again make 50, and the
    // default of 60 leaves some to spare. False means that the front end ended while it was
    // expected to wait.
    for (int n = 0; n < frames; ++n)
      if (!frame(fe, 0)) return false;
    return true;
  }

  // The index of the active menu's selected item, or -1.
  static int selectedIndex(FEMenuMenu& menu) {
    // The walk is bounded by the item count as well as by a null link, so it ends whichever way
    // the list is closed.
    FEMenuItem* item = menu.get_firstItem();
    for (int i = 0; item && i < menu.get_numItems(); ++i, item = item->get_next())
      if (item->get_Selected()) return i;
    return -1;
  }

  // The descriptions in list order, without the title, so that one comparison checks a menu's
  // lines, their order and their number.
  static std::vector<std::string> texts(FEMenuMenu& menu) {
    std::vector<std::string> out;
    FEMenuItem* item = menu.get_firstItem();
    for (int i = 0; item && i < menu.get_numItems(); ++i, item = item->get_next())
      out.push_back(item->getDescription());
    return out;
  }

  // The sub-menu the item at `index` opens.
  static FEMenuMenu* subMenu(FEMenuMenu& menu, int index) {
    // The index must name an existing item: the walk counts links and does not look for the end of
    // the list.
    FEMenuItem* item = menu.get_firstItem();
    for (int i = 0; i < index; ++i) item = item->get_next();
    // An item that opens nothing gives null through the cast. Callers that dereference the result
    // at once rely on the index naming an opener.
    auto* opener = dynamic_cast<older::FEMenuItemMenu*>(item);
    return opener ? opener->get_refVar() : nullptr;
  }

  GameTimer m_clock{2};
};

TEST_F(OlderFrontEnds, APadWordIsReportedOnceFromTheReleasedStateOnly) {
  FEMenuMenu menu;
  EXPECT_EQ(word(menu, EE_PAD_DOWN), older::FE_PAD_DOWN);
  EXPECT_EQ(word(menu, EE_PAD_DOWN), 0) << "held: no repeat";
  EXPECT_EQ(word(menu, 0), 0);
  EXPECT_EQ(word(menu, EE_PAD_DOWN), older::FE_PAD_DOWN) << "pressed again";
  // DOWN pressed while another button is still held reports nothing.
  EXPECT_EQ(word(menu, EE_PAD_DOWN | EE_PAD_X), 0);
  // DOWN has been let go but X is still down from before. No state with everything released came
  // between, so X is not reported as a new press.
  EXPECT_EQ(word(menu, EE_PAD_X), 0);
  EXPECT_EQ(word(menu, 0), 0);
  const struct {
    uint16_t held;
    int bit;
  } bits[] = {{EE_PAD_UP, older::FE_PAD_UP},     {EE_PAD_LEFT, older::FE_PAD_LEFT},
              {EE_PAD_RIGHT, older::FE_PAD_RIGHT}, {EE_PAD_TRIANGLE, older::FE_PAD_TRIANGLE},
              {EE_PAD_X, older::FE_PAD_X},         {EE_PAD_SELECT, older::FE_PAD_SELECT},
              {EE_PAD_SQUARE, older::FE_PAD_OTHER}};
  for (const auto& b : bits) {
    EXPECT_EQ(word(menu, b.held), b.bit) << b.held;
    // Releases the button so that the next row starts from the released state; without this each
    // later row would read 0.
    word(menu, 0);
  }
  // No pad in the first port: no input at all.
  plugPad(EePadKind::None);
  // An update and a word without buttons come first, so that the 0 expected below is due to the
  // missing pad and not to a button still counted as held.
  ZInputManager::instance()->update();
  word(menu, 0);
  EXPECT_EQ(word(menu, EE_PAD_DOWN), 0);
}

TEST_F(OlderFrontEnds, TheSelectionWrapsAtBothEndsAndTheRootCannotBeLeft) {
  // The id counter is static and runs on through every menu made before, so the ids are checked
  // relative to its value here and not as fixed numbers. The title takes firstId itself, which
  // puts A at firstId + 1.
  const int firstId = FEMenuMenu::m_CurUniqueID;
  FEMenuMenu menu;
  menu.set_IsRoot(true);
  menu.set_MenuTitle("ROOT");
  const int a = menu.addItem("A");
  const int b = menu.addItem("B");
  const int c = menu.addItem("C");
  // Every item made takes the next id, the title first.
  EXPECT_EQ(a, firstId + 1);
  EXPECT_EQ(b, a + 1);
  EXPECT_EQ(c, b + 1);
  // get_ItemID is a second numbering, by place in the menu: -1 for the title and 2 for the third
  // item. It is not the unique id that addItem returns and that Step hands up.
  EXPECT_EQ(menu.get_MenuTitle()->get_ItemID(), -1);
  EXPECT_EQ(menu.get_firstItem()->get_next()->get_next()->get_ItemID(), 2);
  menu.Reset();
  ASSERT_EQ(selectedIndex(menu), 0);

  int w = older::FE_PAD_UP;
  EXPECT_EQ(menu.Step(w), 0);
  EXPECT_EQ(selectedIndex(menu), 2) << "UP on the first selects the last";
  EXPECT_FLOAT_EQ(menu.get_firstItem()->get_vertVel(), 5.0f) << "the item that lost the selection is pushed";
  w = older::FE_PAD_DOWN;
  menu.Step(w);
  EXPECT_EQ(selectedIndex(menu), 0) << "DOWN on the last selects the first";
  w = older::FE_PAD_TRIANGLE;
  menu.Step(w);
  EXPECT_EQ(menu.get_fadeDir(), 1) << "TRIANGLE at the root does nothing";
  EXPECT_TRUE(menu.get_IsActive());

  // X on the selected item: the menu fades out keeping the id and hands it
  // up once it is off the screen.
  w = 0;
  // The fade rises by 4 a step and stops at 100, so 30 steps are enough from any value. The
  // fade-out counted below has to start from exactly 100.
  for (int n = 0; n < 30; ++n) menu.Step(w);
  ASSERT_FLOAT_EQ(menu.get_fadeValue(), 100.0f);
  w = older::FE_PAD_X;
  EXPECT_EQ(menu.Step(w), 0);
  EXPECT_EQ(menu.get_fadeDir(), -1);
  // The count starts at 1 because the step that took X is the first frame. The limit of 60 ends
  // the loop if no id is handed up.
  int result = 0, frames = 1;
  w = 0;
  while (result == 0 && frames < 60) {
    result = menu.Step(w);
    ++frames;
  }
  // Step answers 0 while nothing is chosen and the item's unique id once; that id is the value
  // addItem returned for A.
  EXPECT_EQ(result, a);
  EXPECT_EQ(frames, 26) << "100 down to 0 at 4 a frame, then the hand-up";
  EXPECT_FALSE(menu.get_IsActive());
}

TEST_F(OlderFrontEnds, ASubMenuOpensFadesAndComesBackOnTriangle) {
  FEMenuMenu root;
  root.set_IsRoot(true);
  FEMenuMenu* sub = SRB_NEW FEMenuMenu();
  sub->addItem("ONE");
  sub->addItem("TWO");
  root.addItem("OPEN", sub);
  root.Reset();
  // X on an item with a sub-menu is no choice: Step keeps answering 0 and the item's id is not
  // handed up, even after the root has faded out.
  int w = older::FE_PAD_X;
  EXPECT_EQ(root.Step(w), 0);
  EXPECT_TRUE(sub->get_IsActive()) << "the sub-menu is activated at once";
  EXPECT_EQ(root.get_fadeDir(), -1);
  w = 0;
  // Only the root is stepped, yet the sub-menu fades in to 100, so the root passes its steps on
  // even when it is no longer active itself. Out and in take about 50 of the 80 steps.
  for (int n = 0; n < 80; ++n) EXPECT_EQ(root.Step(w), 0);
  EXPECT_FALSE(root.get_IsActive());
  EXPECT_FLOAT_EQ(sub->get_fadeValue(), 100.0f);
  // Back from the sub-menu: it fades out, then the root comes back.
  w = older::FE_PAD_TRIANGLE;
  // The word again goes in at the root and reaches the open sub-menu, which is not a root and so
  // may be left by TRIANGLE.
  EXPECT_EQ(root.Step(w), 0);
  EXPECT_EQ(sub->get_fadeDir(), -1);
  w = 0;
  // Stops at the step that brings the root back, so the checks below see the moment of the change,
  // with the root just starting to fade in. The sub-menu's 25 steps of fade-out fit in the 30.
  for (int n = 0; n < 30 && !root.get_IsActive(); ++n) EXPECT_EQ(root.Step(w), 0);
  EXPECT_TRUE(root.get_IsActive());
  EXPECT_FALSE(sub->get_IsActive());
  EXPECT_EQ(root.get_fadeDir(), 1);
}

TEST_F(OlderFrontEnds, SettingsStopAtTheirLimitsAndFlip) {
  int volume = 9;
  bool flag = false;
  FEMenuMenu menu;
  // The item works on the caller's variable through the pointer, between 0 and 10 in steps of 1.
  // From 9, RIGHT gives 10, a second RIGHT stays at 10, and LEFT gives 9.
  menu.addItem("SE VOLUME", &volume, 0, 10, 1);
  menu.addItem("SHOW LOAD DEBUG", &flag);
  menu.Reset();
  const struct {
    int word;
    int volume;
  } steps[] = {{older::FE_PAD_RIGHT, 10}, {older::FE_PAD_RIGHT, 10}, {older::FE_PAD_LEFT, 9}};
  for (const auto& s : steps) {
    int w = s.word;
    EXPECT_EQ(menu.Step(w), 0) << "a setting never makes a choice";
    EXPECT_EQ(volume, s.volume);
  }
  // Written directly, not through the menu: the item picks up the new value at its next step.
  // Three LEFTs then give 0, 0 and 0, the last two held by the lower limit.
  volume = 1;
  for (int n = 0; n < 3; ++n) {
    int w = older::FE_PAD_LEFT;
    menu.Step(w);
  }
  EXPECT_EQ(volume, 0);
  int w = older::FE_PAD_DOWN;
  menu.Step(w);
  // For a flag the direction does not matter: LEFT turns false to true here, and RIGHT below turns
  // it back to false.
  w = older::FE_PAD_LEFT;
  EXPECT_EQ(menu.Step(w), 0);
  EXPECT_TRUE(flag);
  EXPECT_EQ(volume, 0) << "only the selected item reads the pad";
  w = older::FE_PAD_RIGHT;
  menu.Step(w);
  EXPECT_FALSE(flag);
  // The flag's line reads "Off" and then "On" after its description.
  for (int n = 0; n < 30; ++n) {
    w = 0;
    menu.Step(w);
  }
  for (const char* expected : {"Off", "On"}) {
    const Pass pass = draw2d([&] { menu.RenderChildren(); });
    bool shown = false;
    for (const fetest::Printed& p : pass.texts) shown = shown || p.text == expected;
    EXPECT_TRUE(shown) << expected;
    // The first pass drew the flag as false, "Off"; setting it here makes the second pass draw
    // "On".
    flag = true;
  }
}

TEST_F(OlderFrontEnds, TheTitleSpringsTowardTheFadeAndBrightensWithIt) {
  FEMenuMenu menu;
  menu.set_MenuTitle("TITLE");
  menu.Reset();
  auto* title = static_cast<older::FEMenuTitle*>(menu.get_MenuTitle());
  int w = 0;
  // Worked by hand: fade 4 then 8; v = (v + (fade - s) x 0.015) x 0.97.
  menu.Step(w);
  EXPECT_NEAR(title->get_scaleVel(), 0.0582f, 1e-5);
  EXPECT_NEAR(title->get_curScale(), 0.0582f, 1e-5);
  menu.Step(w);
  // The second step by the same formula: (0.0582 + (8 - 0.0582) x 0.015) x 0.97 = 0.172007. The
  // scale then moves by the new speed, 0.0582 + 0.172007 = 0.230207.
  EXPECT_NEAR(title->get_scaleVel(), 0.172007f, 1e-5);
  EXPECT_NEAR(title->get_curScale(), 0.230207f, 1e-5);
  // With the two steps above this makes twelve, and 12 x 4 gives the fade of 48 on which the
  // colour below depends.
  for (int n = 0; n < 10; ++n) menu.Step(w);
  ASSERT_FLOAT_EQ(menu.get_fadeValue(), 48.0f);
  Pass pass = draw2d([&] { menu.RenderChildren(); });
  ASSERT_EQ(pass.texts.size(), 1u);
  EXPECT_EQ(pass.texts[0].text, "TITLE");
  // The title's brightness is twice the fade here, 2 x 48 = 96, while its alpha stays at 255: it
  // comes up out of black and does not turn from transparent to solid.
  EXPECT_EQ(pass.texts[0].colour.red, 96);
  EXPECT_EQ(pass.texts[0].colour.blue, 96);
  EXPECT_EQ(pass.texts[0].colour.alpha, 255);
  EXPECT_EQ(pass.texts[0].x, 50);
  // A global switch, set back straight after the drawing so that later tests still get their
  // titles. The menu has no items, so without the title nothing at all is printed.
  fe_show_title = false;
  pass = draw2d([&] { menu.RenderChildren(); });
  fe_show_title = true;
  EXPECT_TRUE(pass.texts.empty());
}

TEST_F(OlderFrontEnds, TheDebugFrontEndsTreeAndItsDebugPage) {
  QuimblesDebugFrontEnd fe;
  // The debug menu is a single shared instance, and constructing the front end is what adds its
  // page there; initialize has not been called yet.
  DebugMenuMenu* root = DebugMenu::instance()->get_pMenu();
  ASSERT_NE(root->findMenu("PAUSE Menu"), nullptr);
  EXPECT_NE(root->findItem("pause item Y"), nullptr);
  EXPECT_NE(root->findItem("pause item GAP"), nullptr);
  // Another construction adds nothing more.
  const int lines = root->findMenu("PAUSE Menu")->get_NumItems();
  const int pages = root->get_NumItems();
  QuimblesDebugFrontEnd again;
  EXPECT_EQ(root->findMenu("PAUSE Menu")->get_NumItems(), lines);
  EXPECT_EQ(root->get_NumItems(), pages);
  // Before initialize, evolve gives the same answer as a front end that has ended, so a loop run
  // on it would stop at once.
  EXPECT_FALSE(fe.evolve(m_clock)) << "not initialised";
  ASSERT_TRUE(fe.initialize());
  EXPECT_FALSE(fe.initialize()) << "a second initialize builds nothing";
  FEMenuMenu& menu = *fe.get_MMenu();
  EXPECT_TRUE(menu.get_IsRoot());
  EXPECT_EQ(texts(menu), (std::vector<std::string>{"DEBUG FE (FAST)", "NORMAL FE (SLOW)"}));
  FEMenuMenu* main = subMenu(menu, 0);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(texts(*main),
            (std::vector<std::string>{"START NEW GAME", "LEVEL SELECT", "WATCH A MOVIE", "FONT TEST"}));
  EXPECT_EQ(texts(*subMenu(*main, 2)), (std::vector<std::string>{"MOVIE 1", "MOVIE 2", "MOVIE 3"}));
  EXPECT_EQ(texts(*subMenu(*main, 3)),
            (std::vector<std::string>{"ABCDEFGH:", "IJKLMNOP/", "QRSTUVW", "XYZ12345", "67890.,?", "!+\"~-'",
                                      "()[]%*#@"}));
  EXPECT_NE(subMenu(*main, 3)->get_Bgr(), nullptr) << "only the font test page has a background";
  EXPECT_EQ(menu.get_Bgr(), nullptr);
  EXPECT_EQ(main->get_Bgr(), nullptr);
}

// Opens "DEBUG FE (FAST)" and "LEVEL SELECT", moves down `k` lines and
// chooses; true when the front end then ends.
template <class Test>
bool chooseDebugLevel(Test& t, QuimblesDebugFrontEnd& fe, int k) {
  // Reset puts the selection on the first line and starts the fade-in. Every menu opened after
  // that needs idle() before the next press, so that the fades are over.
  fe.get_MMenu()->Reset();
  if (!t.press(fe, EE_PAD_X) || !t.idle(fe)) return false;
  if (!t.press(fe, EE_PAD_DOWN) || !t.press(fe, EE_PAD_X) || !t.idle(fe)) return false;
  for (int i = 0; i < k; ++i)
    if (!t.press(fe, EE_PAD_DOWN)) return false;
  // The front end may end in the choosing frame itself or only after the fade-out; both count as
  // ended.
  if (!t.frame(fe, EE_PAD_X)) return true;
  return t.settlesToAnEnd(fe);
}

// Makes the fixture's protected helpers public, because chooseDebugLevel is a free function and
// calls them on the test object.
class OlderDebugLevels : public OlderFrontEnds {
 public:
  using OlderFrontEnds::frame;
  using OlderFrontEnds::idle;
  using OlderFrontEnds::press;
  using OlderFrontEnds::settlesToAnEnd;
};

TEST_F(OlderDebugLevels, EveryLineOfTheLevelListSetsItsLevelTorvoAndTheCollision) {
  const struct {
    const char* text;
    int level;
    bool collision;
  } rows[] = {
      {"TRAINING SIMULATOR", 0, true},    {"DRESK FLOOR", 1, true},        {"FACTORY CORRIDORS", 2, true},
      {"THE PARKING GARAGE", 3, true},    {"MAIN STREET", 5, true},        {"DESTROYED BUILDING", 6, true},
      {"SEWERS", 7, true},                {"TORVO'S APARTMENT", 8, true},  {"THE GARBAGE DISPOSAL", 10, true},
      {"THE BASEMENT", 11, true},         {"THE HIMILAYAS", 12, false},    {"THE DOOR MAZE", 13, false},
      {"THE LAUGH CHALLENGE", 16, false}, {"WUMPEL SCURRY", 17, false},    {"DRESK FLOOR 2", 18, false},
      {"TEST  BROKEN", 1000, true},
  };
  for (int k = 0; k < 16; ++k) {
    QuimblesDebugFrontEnd fe;
    ASSERT_TRUE(fe.initialize());
    // Values that no row expects, and the opposite collision flag, so that the checks pass only if
    // this choice wrote all three fields.
    FE_GameInterface.setLevelToLoad(-7);
    FE_GameInterface.setCharacterToFollow("nobody");
    FE_GameInterface.setCameraCollisionFlag(!rows[k].collision);
    FEMenuMenu* levels = subMenu(*subMenu(*fe.get_MMenu(), 0), 1);
    ASSERT_EQ(texts(*levels)[k], rows[k].text);
    ASSERT_TRUE(chooseDebugLevel(*this, fe, k)) << rows[k].text;
    EXPECT_EQ(FE_GameInterface.getLevelToLoad(), rows[k].level) << rows[k].text;
    EXPECT_STREQ(FE_GameInterface.getCharacterToFollow().getAsChar(), "Torvo") << rows[k].text;
    EXPECT_EQ(FE_GameInterface.getCameraCollisionFlag(), rows[k].collision) << rows[k].text;
  }
}

TEST_F(OlderDebugLevels, NewGameAndMoviesLeaveTheRecordAndNormalFeAsksForLevel100) {
  {
    // START NEW GAME: X twice (open, then the first line).
    QuimblesDebugFrontEnd fe;
    ASSERT_TRUE(fe.initialize());
    fe.get_MMenu()->Reset();
    ASSERT_TRUE(press(fe, EE_PAD_X) && idle(fe));
    EXPECT_TRUE(!frame(fe, EE_PAD_X) || settlesToAnEnd(fe));
    EXPECT_EQ(FE_GameInterface.getLevelToLoad(), 1);
    // Still the spelling from SetUp: starting a new game leaves the name as it was, whereas a line
    // of the level list would have made it "Torvo".
    EXPECT_STREQ(FE_GameInterface.getCharacterToFollow().getAsChar(), "torvo");
  }
  {
    // WATCH A MOVIE, MOVIE 2.
    QuimblesDebugFrontEnd fe;
    ASSERT_TRUE(fe.initialize());
    fe.get_MMenu()->Reset();
    ASSERT_TRUE(press(fe, EE_PAD_X) && idle(fe));
    ASSERT_TRUE(press(fe, EE_PAD_DOWN) && press(fe, EE_PAD_DOWN) && press(fe, EE_PAD_X) && idle(fe));
    ASSERT_TRUE(press(fe, EE_PAD_DOWN));
    EXPECT_TRUE(!frame(fe, EE_PAD_X) || settlesToAnEnd(fe));
    EXPECT_EQ(FE_GameInterface.getLevelToLoad(), 1);
  }
  {
    // Back from the level list to the main menu: nothing ends; the root's
    // own TRIANGLE does nothing either.
    QuimblesDebugFrontEnd fe;
    ASSERT_TRUE(fe.initialize());
    fe.get_MMenu()->Reset();
    // press and idle answer true only while the front end keeps running, so this also shows that
    // TRIANGLE at the root ends nothing.
    EXPECT_TRUE(press(fe, EE_PAD_TRIANGLE) && idle(fe));
    EXPECT_TRUE(fe.get_MMenu()->get_IsActive());
    ASSERT_TRUE(press(fe, EE_PAD_X) && idle(fe));
    FEMenuMenu* main = subMenu(*fe.get_MMenu(), 0);
    ASSERT_TRUE(press(fe, EE_PAD_DOWN) && press(fe, EE_PAD_X) && idle(fe));
    EXPECT_FALSE(main->get_IsActive());
    EXPECT_TRUE(press(fe, EE_PAD_TRIANGLE) && idle(fe));
    EXPECT_TRUE(main->get_IsActive());
    // A line of the font test page brings the main menu back too.
    ASSERT_TRUE(press(fe, EE_PAD_DOWN) && press(fe, EE_PAD_DOWN) && press(fe, EE_PAD_X) && idle(fe));
    FEMenuMenu* fonts = subMenu(*main, 3);
    ASSERT_TRUE(fonts->get_IsActive());
    EXPECT_TRUE(press(fe, EE_PAD_X) && idle(fe));
    EXPECT_TRUE(main->get_IsActive());
    EXPECT_FALSE(fonts->get_IsActive());
  }
  {
    QuimblesDebugFrontEnd fe;
    ASSERT_TRUE(fe.initialize());
    fe.get_MMenu()->Reset();
    ASSERT_TRUE(press(fe, EE_PAD_DOWN));
    EXPECT_TRUE(!frame(fe, EE_PAD_X) || settlesToAnEnd(fe));
    // The choice of the normal front end travels in the record's level field as 100; the name is
    // left alone.
    EXPECT_EQ(FE_GameInterface.getLevelToLoad(), 100);
    EXPECT_STREQ(FE_GameInterface.getCharacterToFollow().getAsChar(), "torvo");
  }
}

TEST_F(OlderDebugLevels, TheNormalFrontEndsLevelListAndOptions) {
  older::QuimblesFrontEnd fe;
  ASSERT_TRUE(fe.initialize());
  EXPECT_FALSE(fe.initialize());
  FEMenuMenu& main = *fe.get_MMenu();
  EXPECT_TRUE(main.get_IsRoot());
  EXPECT_EQ(texts(main), (std::vector<std::string>{"START NEW GAME", "CONTINUE SAVED GAME", "WATCH A MOVIE",
                                                   "CHANGE OPTIONS", "FONT TEST"}));
  for (int i = 1; i < 5; ++i) EXPECT_NE(subMenu(main, i)->get_Bgr(), nullptr) << "every menu has a background";
  EXPECT_NE(main.get_Bgr(), nullptr);
  const std::vector<std::string> options = texts(*subMenu(main, 3));
  struct Row {
    const char* text;
    int level;
    bool collision;
  };
  std::vector<Row> rows;
  // This is no template, so both branches are compiled in every build, and whatever they name has
  // to exist in each; only the one for the build runs.
  if constexpr (ZBuildVariant::kEarly) {
    rows = {{"TRAINING SIMULATOR", 0, true}, {"DRESK FLOOR", 1, true},      {"OFFICE CORRIDORS", 2, true},
            {"PARKING GARAGE", 3, true},     {"MAIN STREET", 4, true},      {"DESTROYED BUILDING", 5, true},
            {"SEWERS", 6, true},             {"TORVOS APARTMENT", 7, true}, {"GARBAGE DISPOSAL", 8, true},
            {"BASEMENT", 9, true},           {"HIMILAYAS", 10, true},       {"EPILOGUE", 11, true}};
    EXPECT_EQ(options, (std::vector<std::string>{"SE VOLUME", "VOICE VOLUME"}));
    ASSERT_NE(main.get_testTitle(), nullptr) << "the oldest build's 3-D title";
  } else {
    // Not the same table as the debug front end's: DRESK FLOOR 2 comes before WUMPEL SCURRY, they
    // ask for 17 and 18 instead of 18 and 17, and WUMPEL SCURRY has the camera's collision on.
    rows = {{"TRAINING SIMULATOR", 0, true},    {"DRESK FLOOR", 1, true},        {"FACTORY CORRIDORS", 2, true},
            {"THE PARKING GARAGE", 3, true},    {"MAIN STREET", 5, true},        {"DESTROYED BUILDING", 6, true},
            {"SEWERS", 7, true},                {"TORVO'S APARTMENT", 8, true},  {"THE GARBAGE DISPOSAL", 10, true},
            {"THE BASEMENT", 11, true},         {"THE HIMILAYAS", 12, false},    {"THE DOOR MAZE", 13, false},
            {"THE LAUGH CHALLENGE", 16, false}, {"DRESK FLOOR 2", 17, false},    {"WUMPEL SCURRY", 18, true},
            {"TEST  BROKEN", 1000, true}};
    EXPECT_EQ(options, (std::vector<std::string>{"SE VOLUME", "VOICE VOLUME", "SHOW LOAD DEBUG"}));
    EXPECT_EQ(main.get_testTitle(), nullptr);
  }
  std::vector<std::string> lines;
  for (const Row& r : rows) lines.push_back(r.text);
  EXPECT_EQ(texts(*subMenu(main, 1)), lines);

  for (size_t k = 0; k < rows.size(); ++k) {
    older::QuimblesFrontEnd run;
    ASSERT_TRUE(run.initialize());
    // As in the debug list's test, the record is first given values that the row does not expect.
    FE_GameInterface.setLevelToLoad(-7);
    FE_GameInterface.setCameraCollisionFlag(!rows[k].collision);
    run.get_MMenu()->Reset();
    // DOWN and X open CONTINUE SAVED GAME, whose list starts on its first line, so k more DOWNs
    // select row k.
    ASSERT_TRUE(press(run, EE_PAD_DOWN) && press(run, EE_PAD_X) && idle(run));
    for (size_t i = 0; i < k; ++i) ASSERT_TRUE(press(run, EE_PAD_DOWN));
    EXPECT_TRUE(!frame(run, EE_PAD_X) || settlesToAnEnd(run)) << rows[k].text;
    EXPECT_EQ(FE_GameInterface.getLevelToLoad(), rows[k].level) << rows[k].text;
    EXPECT_STREQ(FE_GameInterface.getCharacterToFollow().getAsChar(), "Torvo");
    EXPECT_EQ(FE_GameInterface.getCameraCollisionFlag(), rows[k].collision) << rows[k].text;
  }
}

TEST_F(OlderDebugLevels, TheLoopQueuesTheMusicWhileItRunsAndPurgesItOnLeaving) {
  useRecordingAudio();
  QuimblesDebugFrontEnd fe;
  ASSERT_TRUE(fe.initialize());
  // NORMAL FE (SLOW) chosen from the script of held buttons: DOWN, then X.
  int frames = 0;
  const bool result = older::runFrontEndLoop(m_clock, fe.get_MMenu(), [&](const GameTimer& t) {
    ++frames;
    // The empty frame between DOWN and X is needed, as a press counts only after everything was
    // released.
    holdButtons(frames == 2 ? EE_PAD_DOWN : frames == 4 ? EE_PAD_X : 0);
    // Emptying the recorded queue stands for the end of the piece. Frame 10 lies inside the
    // fade-out that X began at about frame 4, so the loop is still running and can queue the piece
    // again.
    if (frames == 10)  // the piece ended: queued again on the next frame
      static_cast<aitest::RecordingStream*>(Game_SndInterface::instance()->m_AudioStream)->queued = 0;
    // The limit keeps the loop finite if the choice fails; the check on frames below tells that
    // end from a real one.
    return frames < 400 && fe.evolve(t);
  });
  EXPECT_FALSE(result);
  EXPECT_LT(frames, 400);
  EXPECT_EQ(FE_GameInterface.getLevelToLoad(), 100);
  const std::vector<std::string> commands = soundCommands();
  std::vector<std::string> stream;
  for (const std::string& c : commands)
    if (c.rfind("stream 5", 0) == 0) stream.push_back(c);
  // Stops the test here if there are fewer commands, since the lines below index into the list.
  ASSERT_GE(stream.size(), 4u);
  EXPECT_EQ(stream.front(), "stream 5 volume 80");
  EXPECT_EQ(stream[1].rfind("stream 5 file FrontEnd/FrontEnd.ks", 0), 0u) << stream[1];
  EXPECT_EQ(stream[2].rfind("stream 5 file FrontEnd/FrontEnd.ks", 0), 0u) << stream[2];
  EXPECT_EQ(stream.back(), "stream 5 purge");
  // Exactly four: the volume, the piece, the piece again after it ran out, and the purge. A loop
  // that queued the piece on every frame would give many more.
  EXPECT_EQ(stream.size(), 4u);
}

TEST_F(OlderDebugLevels, TheFrontEndFrameAnswersFalseOnlyAfterDrawingTheChoosingFrame) {
  older::QuimblesFrontEnd fe;
  ASSERT_TRUE(fe.initialize());
  fe.get_MMenu()->Reset();
  for (int n = 0; n < 30; ++n) ASSERT_TRUE(fe.mainloop(m_clock));  // faded in
  // X on START NEW GAME: the menu fades out from 100 at 4 a frame, and the
  // frame in which it reaches 0 hands the choice up and ends the front end.
  holdButtons(EE_PAD_X);
  int frames = 0;
  bool goOn = true;
  while (goOn && frames < 100) {
    // The count of vertical blanks must rise in every call, the one that answers false included,
    // which shows that the last frame is also shown before the front end ends.
    const uint64_t before = host::clockVBlankCount();
    goOn = fe.mainloop(m_clock);
    // Released after the first call, so X is held for the choosing frame alone; in the later
    // passes this changes nothing.
    holdButtons(0);
    ++frames;
    EXPECT_GT(host::clockVBlankCount(), before) << "frame " << frames << " shown";
  }
  EXPECT_FALSE(goOn);
  EXPECT_EQ(frames, 26) << "the choosing frame, then 25 frames of fade-out";
  EXPECT_EQ(FE_GameInterface.getLevelToLoad(), 1);
}

}  // namespace
