// The debug menu: the start-up tree, lines registered by several owners,
// stepping with the first pad (R1 + R2 held, the repeat filter), cursor
// rules, look-ups, deleting lines and pages.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DebugMenu.h"
#include "DebugMenuItem.h"
#include "DebugMenuMenu.h"
#include "ZController.h"
#include "ZInputManager.h"
#include "eekernel.h"
#include "eepad.h"

namespace {

constexpr uint16_t kR1R2 = EE_PAD_R1 | EE_PAD_R2;

// Releases every button, plugs a pad of `kind` into port 0 and lets the
// controller settle on it.
void plugFirstPad(EePadKind kind) {
  eePadSetButtons(0, 0);
  for (int i = 0; i < 2; ++i) {
    sceGsSyncV(0);
    ZInputManager::instance()->update();
  }
  eePadPlug(0, kind);
  for (int i = 0; i < 10; ++i) {
    sceGsSyncV(0);
    ZInputManager::instance()->update();
  }
}

// A fresh menu per test (not the singleton), with the shared values as at
// start and a DualShock in port 0.
class DebugMenuTest : public testing::Test {
 protected:
  void SetUp() override {
    DebugMenuMenu::m_hideMenu = true;
    DebugMenuMenu::m_toReset = true;
    DebugMenuItem::set_maxLen(150);
    DebugMenu_UseSystemFont = true;
    DebugMenu_LineSpacing = 1.0f;
    plugFirstPad(EePadKind::DualShock);
    ASSERT_EQ(pad()->getType(), TYPE_PS2_DUALSHOCK);
    menu = new DebugMenu();
    root = menu->get_pMenu();
  }
  void TearDown() override {
    delete menu;
    eePadSetButtons(0, 0);
    DebugMenu_UseSystemFont = true;
    DebugMenu_LineSpacing = 1.0f;
  }

  // One frame: the pad holds `buttons`, the input is read, the root steps.
  void frame(uint16_t buttons) {
    eePadSetButtons(0, buttons);
    sceGsSyncV(0);
    ZInputManager::instance()->update();
    root->Step();
  }
  // Presses the buttons (with R1 + R2) for one frame, then releases.
  void press(uint16_t buttons) {
    frame(kR1R2 | buttons);
    frame(0);
  }
  void show() {
    frame(0);  // the first step resets: hidden, root active
    press(EE_PAD_SELECT);
    ASSERT_FALSE(DebugMenuMenu::m_hideMenu);
  }
  ZController* pad() { return ZInputManager::instance()->getController(0); }

  DebugMenu* menu = nullptr;
  DebugMenuMenu* root = nullptr;
};

TEST_F(DebugMenuTest, StartUpTreeAndLookUps) {
  EXPECT_STREQ(root->get_MenuTitle(), "MAIN MENU");
  EXPECT_TRUE(root->get_IsActive());
  EXPECT_TRUE(root->get_IsRoot());
  ASSERT_EQ(root->get_NumItems(), 2);
  EXPECT_STREQ(root->get_Item(0)->get_pDescription(), "CAMERA SETTINGS");
  EXPECT_STREQ(root->get_Item(1)->get_pDescription(), "OPTIONS");
  EXPECT_TRUE(root->get_Item(0)->get_Selected());

  DebugMenuMenu* camera = root->findMenu("CAMERA SETTINGS");
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->get_NumItems(), 0);
  EXPECT_FALSE(camera->get_IsActive());
  DebugMenuMenu* options = root->findMenu("OPTIONS");
  ASSERT_NE(options, nullptr);
  ASSERT_EQ(options->get_NumItems(), 2);

  auto* useSystem = dynamic_cast<DebugMenuItemBool*>(options->get_Item(0));
  ASSERT_NE(useSystem, nullptr);
  EXPECT_STREQ(useSystem->get_pDescription(), "Use system font");
  EXPECT_EQ(useSystem->get_pRefVar(), &DebugMenu_UseSystemFont);
  auto* spacing = dynamic_cast<DebugMenuItemReal*>(options->get_Item(1));
  ASSERT_NE(spacing, nullptr);
  EXPECT_STREQ(spacing->get_pDescription(), "DM Line Spacing");
  EXPECT_EQ(spacing->get_pRefVar(), &DebugMenu_LineSpacing);
  EXPECT_EQ(spacing->get_minVal(), 0.1f);
  EXPECT_EQ(spacing->get_maxVal(), 4.0f);
  EXPECT_EQ(spacing->get_step(), 0.05f);

  // findMenu answers pages only; findItem answers lines, never titles.
  EXPECT_EQ(root->findMenu("MAIN MENU"), root);
  EXPECT_EQ(options->findMenu("OPTIONS"), options);
  EXPECT_EQ(root->findMenu("Use system font"), nullptr);
  EXPECT_EQ(root->findMenu("NOWHERE"), nullptr);
  EXPECT_EQ(menu->findItem("DM Line Spacing"), spacing);
  EXPECT_EQ(menu->findItem("OPTIONS"), root->get_Item(1));  // the line before its page's contents
  EXPECT_EQ(menu->findItem("MAIN MENU"), nullptr);
  EXPECT_EQ(menu->findItem("Dm line spacing"), nullptr);  // exact compare
  EXPECT_EQ(root->findItem(nullptr), nullptr);
  EXPECT_EQ(root->findMenu(nullptr), nullptr);
}

TEST_F(DebugMenuTest, SingletonIsMadeOnceWithTheStartUpTree) {
  DebugMenu* first = DebugMenu::instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(DebugMenu::instance(), first);
  EXPECT_NE(first->get_pMenu()->findMenu("OPTIONS"), nullptr);
}

// Several owners register on the pages they find; the lines read and write
// the owners' variables in place.
TEST_F(DebugMenuTest, OwnersRegisterLinesBoundToTheirVariables) {
  int cameraMode = 3;
  float cameraDistance = 5.0f;
  bool soundOn = true;
  int voices = 4;

  DebugMenuMenu* camera = root->findMenu("CAMERA SETTINGS");
  camera->addItem("Camera mode", &cameraMode, 0, 5, 1);
  camera->addItem("Camera distance", &cameraDistance, 1.0f, 20.0f, 0.5f);

  DebugMenuMenu* sound = new DebugMenuMenu();
  sound->set_MenuTitle("SOUND");
  root->addItem("SOUND", sound);
  root->findMenu("SOUND")->addItem("Sound on", &soundOn);
  root->findMenu("SOUND")->addItem("Voices", &voices, 1, 8, 1);

  ASSERT_EQ(root->get_NumItems(), 3);
  EXPECT_STREQ(root->get_Item(2)->get_pDescription(), "SOUND");
  EXPECT_EQ(root->get_Item(2)->get_pParent(), root);
  EXPECT_EQ(root->findMenu("SOUND"), sound);
  EXPECT_EQ(menu->findItem("Voices")->get_pParent(), sound);
  EXPECT_TRUE(camera->get_Item(0)->get_Selected());  // the first line of a page gets the cursor
  EXPECT_FALSE(camera->get_Item(1)->get_Selected());

  show();
  // Open CAMERA SETTINGS (the cursor is on it), step the distance.
  press(EE_PAD_X);
  EXPECT_FALSE(root->get_IsActive());
  EXPECT_TRUE(camera->get_IsActive());
  press(EE_PAD_DOWN);
  press(EE_PAD_RIGHT);
  EXPECT_EQ(cameraDistance, 5.5f);
  EXPECT_EQ(cameraMode, 3);
  // Back to the root, down to SOUND, open it, toggle the flag.
  press(EE_PAD_TRIANGLE);
  EXPECT_TRUE(root->get_IsActive());
  EXPECT_FALSE(camera->get_IsActive());
  press(EE_PAD_UP);  // from the first line: wraps to the last, SOUND
  EXPECT_TRUE(root->get_Item(2)->get_Selected());
  press(EE_PAD_X);
  EXPECT_TRUE(sound->get_IsActive());
  press(EE_PAD_LEFT);
  EXPECT_FALSE(soundOn);
  press(EE_PAD_RIGHT);
  EXPECT_TRUE(soundOn);
  press(EE_PAD_DOWN);
  press(EE_PAD_LEFT);
  EXPECT_EQ(voices, 3);
}

// The filtered word of a held button: its first frame, then after a pause
// every fourth frame (hold counts 32, 36, 40, ...).
TEST_F(DebugMenuTest, HeldButtonsRepeatOnCount32AndEveryFourthFrame) {
  DebugMenuMenu page;
  std::vector<int> acted;
  for (int count = 1; count <= 49; ++count) {
    eePadSetButtons(0, kR1R2 | EE_PAD_DOWN);
    sceGsSyncV(0);
    ZInputManager::instance()->update();
    const int word = page.DoRepeate();
    if (word) {
      EXPECT_EQ(word, 0x01) << count;
      acted.push_back(count);
    }
  }
  EXPECT_EQ(acted, (std::vector<int>{1, 32, 36, 40, 44, 48}));

  // Released: the counter starts again, and the next press acts at once.
  eePadSetButtons(0, 0);
  sceGsSyncV(0);
  ZInputManager::instance()->update();
  EXPECT_EQ(page.DoRepeate(), 0);
  eePadSetButtons(0, kR1R2 | EE_PAD_SELECT | EE_PAD_X);
  sceGsSyncV(0);
  ZInputManager::instance()->update();
  EXPECT_EQ(page.DoRepeate(), 0x50);

  // Without R1 and R2 together the word is empty and nothing is consumed.
  for (uint16_t held : {uint16_t(EE_PAD_R1 | EE_PAD_DOWN), uint16_t(EE_PAD_R2 | EE_PAD_DOWN)}) {
    eePadSetButtons(0, 0);
    sceGsSyncV(0);
    ZInputManager::instance()->update();
    page.DoRepeate();
    eePadSetButtons(0, held);
    sceGsSyncV(0);
    ZInputManager::instance()->update();
    EXPECT_EQ(page.DoRepeate(), 0);
    EXPECT_EQ(pad()->getButton(BUTTON_DOWN), 1u);
  }
}

// Holding R1 + R2 + RIGHT on a whole-number line at 9 (maximum 10): 10 at
// once, and 10 again (clamped) on count 32 and every fourth frame after.
TEST_F(DebugMenuTest, HoldingRightClampsAtTheMaximum) {
  int value = 9;
  DebugMenuMenu* options = root->findMenu("OPTIONS");
  options->addItem("Level", &value, 0, 10, 1);
  show();
  press(EE_PAD_DOWN);  // the cursor: OPTIONS
  press(EE_PAD_X);
  press(EE_PAD_DOWN);
  press(EE_PAD_DOWN);
  ASSERT_TRUE(options->findItem("Level")->get_Selected());
  frame(kR1R2 | EE_PAD_RIGHT);
  EXPECT_EQ(value, 10);
  // Held on: the frames that act raise 10 to 10 (clamped). To see which
  // frames act, the value is put back to 9 before each.
  std::vector<int> acted;
  for (int count = 2; count <= 41; ++count) {
    value = 9;
    frame(kR1R2 | EE_PAD_RIGHT);
    if (value == 10) acted.push_back(count);
  }
  EXPECT_EQ(acted, (std::vector<int>{32, 36, 40}));
  value = 10;
  for (int count = 42; count <= 44; ++count) frame(kR1R2 | EE_PAD_RIGHT);  // 44 acts
  EXPECT_EQ(value, 10);
}

TEST_F(DebugMenuTest, StepsClampAndLeftComesBeforeRight) {
  int whole = 0;
  float real = 0.05f;
  DebugMenuMenu page;
  page.set_IsActive(true);
  page.set_IsRoot(true);
  DebugMenuMenu::m_hideMenu = false;
  DebugMenuItem* wholeLine = page.addItem("whole", &whole, 0, 10, 1);
  DebugMenuItem* realLine = page.addItem("real", &real, 0.0f, 1.0f, 0.1f);

  int word = 0x08 | 0x04;  // LEFT and RIGHT in the same frame
  EXPECT_EQ(page.Step(word), 0);
  EXPECT_EQ(whole, 1);  // 0 - 1 clamps to 0, then + 1
  whole = 10;
  page.Step(word);
  EXPECT_EQ(whole, 10);  // 9, then 10
  word = 0x04;
  page.Step(word);
  EXPECT_EQ(whole, 10);  // clamped at the maximum

  wholeLine->set_Selected(false);
  realLine->set_Selected(true);
  word = 0x08;
  page.Step(word);
  EXPECT_EQ(real, 0.0f);  // not -0.05
  word = 0x04;
  for (int i = 0; i < 12; ++i) page.Step(word);
  EXPECT_EQ(real, 1.0f);
  DebugMenuMenu::m_hideMenu = true;
  real = 0.5f;
  page.Step(word);
  EXPECT_EQ(real, 0.5f);  // hidden: no line reacts
}

// The cursor skips passive lines (a whole-number or real line without a
// variable or with a step of 0) in both directions and wraps around.
TEST_F(DebugMenuTest, CursorSkipsPassiveLinesAndWraps) {
  int a = 0;
  int b = 0;
  float r = 0.0f;
  DebugMenuMenu page;
  DebugMenuItem* noVar = page.addItem("no variable", static_cast<int*>(nullptr), 0, 10, 1);
  DebugMenuItem* lineA = page.addItem("a", &a, 0, 10, 1);
  DebugMenuItem* zeroStep = page.addItem("zero step", &b, 0, 10, 0);
  DebugMenuItem* zeroReal = page.addItem("zero real", &r, 0.0f, 1.0f, 0.0f);
  DebugMenuItem* lineB = page.addItem("b", &b, 0, 10, 1);
  EXPECT_TRUE(noVar->get_isPassive());
  EXPECT_TRUE(zeroStep->get_isPassive());
  EXPECT_TRUE(zeroReal->get_isPassive());
  EXPECT_FALSE(lineA->get_isPassive());

  ASSERT_TRUE(noVar->get_Selected());  // the first line added gets the cursor, passive or not
  int word = 0x04;
  page.set_IsActive(true);
  DebugMenuMenu::m_hideMenu = false;
  EXPECT_EQ(page.Step(word), 0);  // a passive line without a variable does nothing

  struct Move {
    bool next;
    DebugMenuItem* expected;
  };
  const Move moves[] = {{true, lineA}, {true, lineB}, {true, lineA}, {false, lineB}, {false, lineA}};
  for (const Move& m : moves) {
    m.next ? page.SelectNext() : page.SelectPrev();
    EXPECT_EQ(page.get_SelectedItem(), m.expected) << m.expected->get_pDescription();
    int selected = 0;
    for (int i = 0; i < page.get_NumItems(); ++i) selected += page.get_Item(i)->get_Selected();
    EXPECT_EQ(selected, 1);
  }

  // A line made active again takes part; setting a step of 0 makes it passive.
  auto* zero = static_cast<DebugMenuItemInt*>(zeroStep);
  zero->set_step(2);
  EXPECT_FALSE(zero->get_isPassive());
  page.SelectNext();
  EXPECT_EQ(page.get_SelectedItem(), zeroStep);
  zero->set_pRefVar(nullptr);
  EXPECT_TRUE(zero->get_isPassive());

  // Only passive lines: the cursor stays.
  DebugMenuMenu passive;
  DebugMenuItem* only = passive.addItem("only", static_cast<float*>(nullptr), 0.0f, 1.0f, 0.1f);
  passive.addItem("other", static_cast<int*>(nullptr), 0, 1, 1);
  passive.SelectNext();
  EXPECT_EQ(passive.get_SelectedItem(), only);
  passive.SelectPrev();
  EXPECT_EQ(passive.get_SelectedItem(), only);

  // No cursor at all: nothing moves.
  lineA->set_Selected(false);
  lineB->set_Selected(false);
  noVar->set_Selected(false);
  zeroStep->set_Selected(false);
  page.SelectNext();
  page.SelectPrev();
  EXPECT_EQ(page.get_SelectedItem(), nullptr);
}

TEST_F(DebugMenuTest, TriangleClosesSubPagesButNeverTheRoot) {
  show();
  press(EE_PAD_TRIANGLE);
  EXPECT_TRUE(root->get_IsActive());
  press(EE_PAD_DOWN);
  press(EE_PAD_X);
  DebugMenuMenu* options = root->findMenu("OPTIONS");
  EXPECT_TRUE(options->get_IsActive());
  EXPECT_FALSE(root->get_IsActive());
  // The page opens in one frame and takes input from the next: the X that
  // opened it did not reach its lines.
  EXPECT_TRUE(DebugMenu_UseSystemFont);

  // Closing hands the input back in the same frame; the frame's other bits
  // do not reach the parent's lines.
  frame(kR1R2 | EE_PAD_TRIANGLE | EE_PAD_DOWN);
  EXPECT_FALSE(options->get_IsActive());
  EXPECT_TRUE(root->get_IsActive());
  EXPECT_TRUE(root->get_Item(1)->get_Selected());
  EXPECT_TRUE(options->get_Item(1)->get_Selected());  // DOWN went to the closing page first
  frame(0);

  press(EE_PAD_X);
  press(EE_PAD_UP);
  press(EE_PAD_LEFT);  // toggles "Use system font" off
  EXPECT_FALSE(DebugMenu_UseSystemFont);
  press(EE_PAD_RIGHT);
  EXPECT_TRUE(DebugMenu_UseSystemFont);
}

// While R1 and R2 are held, the menu's buttons read as up for the rest of
// the frame, shown or hidden; hidden, no line reacts to them.
TEST_F(DebugMenuTest, ConsumesTheMenuButtonsWhetherShownOrHidden) {
  int value = 5;
  root->findMenu("CAMERA SETTINGS")->addItem("v", &value, 0, 10, 1);
  frame(0);
  ASSERT_TRUE(DebugMenuMenu::m_hideMenu);
  for (bool hidden : {true, false}) {
    SCOPED_TRACE(hidden ? "hidden" : "shown");
    frame(0);
    frame(kR1R2 | EE_PAD_UP | EE_PAD_DOWN | EE_PAD_LEFT | EE_PAD_RIGHT | EE_PAD_X | EE_PAD_TRIANGLE | EE_PAD_START);
    for (e_button b : {BUTTON_PS2_R1, BUTTON_PS2_R2, BUTTON_UP, BUTTON_DOWN, BUTTON_LEFT, BUTTON_RIGHT, BUTTON_PS2_X,
                       BUTTON_PS2_TRIANGLE, BUTTON_SELECT})
      EXPECT_EQ(pad()->getButton(b), 0u) << b;
    EXPECT_EQ(pad()->getButton(BUTTON_START), 1u);  // not a menu button
    if (!hidden) {
      EXPECT_TRUE(root->findMenu("CAMERA SETTINGS")->get_IsActive());  // X opened it
    }
    if (hidden) {
      EXPECT_TRUE(root->get_IsActive());
      EXPECT_TRUE(root->get_Item(0)->get_Selected());
      EXPECT_EQ(value, 5);
      frame(0);
      press(EE_PAD_SELECT);
    }
  }
  // Hiding keeps the active page, the cursor and the values.
  frame(0);
  press(EE_PAD_RIGHT);
  EXPECT_EQ(value, 6);
  press(EE_PAD_SELECT);
  EXPECT_TRUE(DebugMenuMenu::m_hideMenu);
  press(EE_PAD_SELECT);
  EXPECT_FALSE(DebugMenuMenu::m_hideMenu);
  EXPECT_TRUE(root->findMenu("CAMERA SETTINGS")->get_IsActive());
  press(EE_PAD_RIGHT);
  EXPECT_EQ(value, 7);
}

// Only a digital or DualShock pad as the first controller works the menu.
TEST_F(DebugMenuTest, OnlyDigitalAndDualShockPadsWorkTheMenu) {
  struct Case {
    EePadKind kind;
    bool works;
  };
  const Case cases[] = {
      {EePadKind::Other, false},
      {EePadKind::None, false},
      {EePadKind::DigitalOnly, true},
      {EePadKind::Digital, true},
      {EePadKind::DualShock, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    plugFirstPad(c.kind);
    DebugMenuMenu::m_hideMenu = true;
    frame(kR1R2 | EE_PAD_SELECT);
    EXPECT_EQ(DebugMenuMenu::m_hideMenu, !c.works);
    frame(0);
  }
}

TEST_F(DebugMenuTest, DeletingLinesAndPages) {
  int a = 0;
  int b = 0;
  int c = 0;
  DebugMenuMenu* camera = root->findMenu("CAMERA SETTINGS");
  camera->addItem("a", &a, 0, 10, 1);
  camera->addItem("b", &b, 0, 10, 1);
  camera->addItem("c", &c, 0, 10, 1);
  camera->SelectNext();
  camera->SelectNext();
  ASSERT_TRUE(menu->findItem("c")->get_Selected());

  // A per-level line found by its text and deleted: out of its page, the
  // cursor to the first line.
  delete menu->findItem("c");
  EXPECT_EQ(menu->findItem("c"), nullptr);
  ASSERT_EQ(camera->get_NumItems(), 2);
  EXPECT_EQ(camera->get_SelectedItem(), menu->findItem("a"));
  delete menu->findItem("a");
  EXPECT_EQ(camera->get_SelectedItem(), menu->findItem("b"));

  // DeleteItem unhooks without deleting; a line not on the page is left alone.
  DebugMenuItem* line = menu->findItem("b");
  camera->DeleteItem(line);
  EXPECT_EQ(line->get_pParent(), nullptr);
  EXPECT_FALSE(line->get_Selected());
  EXPECT_EQ(camera->get_NumItems(), 0);
  camera->DeleteItem(line);
  root->addItem(line);
  EXPECT_EQ(line->get_pParent(), root);
  EXPECT_EQ(root->get_NumItems(), 3);
  // Moving a line to another page takes it off the first.
  camera->addItem(line);
  EXPECT_EQ(root->get_NumItems(), 2);
  EXPECT_EQ(camera->get_NumItems(), 1);
  EXPECT_TRUE(line->get_Selected());
}

// The change count moves once for each change a look-up could see, and not
// for cursor moves, value steps or lines not yet on a page.
TEST_F(DebugMenuTest, TheChangeCountMovesWithTheTreesShapeOnly) {
  int value = 0;
  float real = 0.0f;
  DebugMenuMenu* camera = root->findMenu("CAMERA SETTINGS");
  DebugMenuItem* spare = nullptr;
  DebugMenuMenu* page = nullptr;
  struct Step {
    const char* what;
    std::function<void()> run;
    unsigned long long moves;
  };
  const std::vector<Step> steps = {
      {"a line appended", [&] { camera->addItem("a", &value, 0, 10, 1); }, 1},
      {"another", [&] { camera->addItem("b", &real, 0.0f, 1.0f, 0.5f); }, 1},
      {"the cursor moved", [&] { camera->SelectNext(); }, 0},
      {"a line found", [&] { menu->findItem("b"); }, 0},
      {"a line made off any page", [&] {
         spare = new DebugMenuItemInt();
         spare->setDescription("spare");
       }, 0},
      {"that line appended", [&] { camera->addItem(spare); }, 1},
      {"a line on a page renamed", [&] { spare->setDescription("renamed"); }, 1},
      {"a line moved to another page", [&] { root->addItem(spare); }, 2},
      {"a line taken out", [&] { root->DeleteItem(spare); }, 1},
      {"a line not on the page taken out", [&] { root->DeleteItem(spare); }, 0},
      {"a line off any page deleted", [&] { delete spare; }, 0},
      {"a line on a page deleted", [&] { delete menu->findItem("a"); }, 1},
      {"a page retitled", [&] { camera->set_MenuTitle("CAMERA"); }, 1},
      {"a sub-page line made and appended", [&] {
         page = new DebugMenuMenu();
         page->set_MenuTitle("LEVEL");  // a page on no page yet counts too
         root->addItem("LEVEL", page);
       }, 2},
      {"a sub-page line given another page", [&] {
         auto* line = dynamic_cast<DebugMenuItemMenu*>(menu->findItem("LEVEL"));
         DebugMenuMenu* other = new DebugMenuMenu();
         DebugMenuMenu* old = line->get_pRefVar();
         line->set_pRefVar(other);
         delete old;
       }, 2},
      {"a page deleted with its line", [&] { delete menu->findItem("LEVEL"); }, 2},
  };
  for (const Step& step : steps) {
    const unsigned long long before = DebugMenuMenu::get_ChangeCount();
    step.run();
    EXPECT_EQ(DebugMenuMenu::get_ChangeCount() - before, step.moves) << step.what;
  }
}

// Deleting the active page: the next root step hides the menu and makes the
// root page active again.
TEST_F(DebugMenuTest, DeletingTheActivePageResetsTheMenu) {
  DebugMenuMenu* level = new DebugMenuMenu();
  level->set_MenuTitle("LEVEL");
  DebugMenuMenu* inner = new DebugMenuMenu();
  inner->set_MenuTitle("INNER");
  level->addItem("INNER", inner);
  root->addItem("LEVEL", level);
  show();
  press(EE_PAD_UP);
  press(EE_PAD_X);
  press(EE_PAD_X);
  ASSERT_TRUE(inner->get_IsActive());
  ASSERT_FALSE(root->get_IsActive());

  delete menu->findItem("LEVEL");  // deletes LEVEL and, with it, INNER
  EXPECT_EQ(root->findMenu("LEVEL"), nullptr);
  EXPECT_EQ(root->findMenu("INNER"), nullptr);
  EXPECT_TRUE(DebugMenuMenu::m_toReset);
  EXPECT_TRUE(root->get_Item(0)->get_Selected());  // the cursor went back to the first line
  frame(0);
  EXPECT_TRUE(root->get_IsActive());
  EXPECT_TRUE(DebugMenuMenu::m_hideMenu);
  EXPECT_FALSE(DebugMenuMenu::m_toReset);
  press(EE_PAD_SELECT);
  press(EE_PAD_X);
  EXPECT_TRUE(root->findMenu("CAMERA SETTINGS")->get_IsActive());
}

// ---- the look-up index ----------------------------------------------------------------------------

// findItem as the menu defines it, by a plain walk of the pages in display
// order: a line, then (a sub-page line) what lies below it.
DebugMenuItem* walkFind(DebugMenuMenu* page, const std::string& name) {
  for (int i = 0; i < page->get_NumItems(); ++i) {
    DebugMenuItem* line = page->get_Item(i);
    if (line->get_pDescription() && name == line->get_pDescription()) return line;
    if (auto* opener = dynamic_cast<DebugMenuItemMenu*>(line)) {
      if (opener->get_pRefVar()) {
        if (DebugMenuItem* found = walkFind(opener->get_pRefVar(), name)) return found;
      }
    }
  }
  return nullptr;
}

std::vector<std::string> texts(DebugMenuMenu* page) {
  std::vector<std::string> out;
  for (int i = 0; i < page->get_NumItems(); ++i) out.push_back(page->get_Item(i)->get_pDescription());
  return out;
}

// Lines of the same text: the first in display order is found, on the page
// and across pages, whatever was added, deleted, renamed or moved since.
TEST_F(DebugMenuTest, SameNamedLinesAreFoundInDisplayOrder) {
  int v = 0;
  DebugMenuMenu* camera = root->findMenu("CAMERA SETTINGS");
  DebugMenuMenu* options = root->findMenu("OPTIONS");
  DebugMenuItem* a1 = camera->addItem("twin", &v, 0, 1, 1);
  DebugMenuItem* a2 = camera->addItem("twin", &v, 0, 1, 1);
  DebugMenuItem* a3 = options->addItem("twin", &v, 0, 1, 1);
  DebugMenuItem* onRoot = root->addItem("twin", &v, 0, 1, 1);
  EXPECT_EQ(camera->findItem("twin"), a1);
  EXPECT_EQ(options->findItem("twin"), a3);
  EXPECT_EQ(menu->findItem("twin"), a1);  // CAMERA SETTINGS comes before the root's own line

  struct Step {
    const char* what;
    std::function<void()> run;
    DebugMenuItem* onCamera;  // camera->findItem("twin")
  };
  DebugMenuItem* moved = nullptr;
  const std::vector<Step> steps = {
      {"the first taken out", [&] { camera->DeleteItem(a1); }, a2},
      {"and appended again: now after the second", [&] { camera->addItem(a1); }, a2},
      {"the second renamed away", [&] { a2->setDescription("single"); }, a1},
      {"and back: it keeps its place, before the first", [&] { a2->setDescription("twin"); }, a2},
      {"the second deleted", [&] { delete a2; }, a1},
      {"the root's line moved here, after the first", [&] {
         camera->addItem(onRoot);
         moved = onRoot;
       }, a1},
      {"the first renamed to another text", [&] { a1->setDescription("twin2"); }, onRoot},
  };
  for (const Step& step : steps) {
    step.run();
    EXPECT_EQ(camera->findItem("twin"), step.onCamera) << step.what;
    EXPECT_EQ(menu->findItem("twin"), walkFind(root, "twin")) << step.what;
  }
  EXPECT_EQ(menu->findItem("twin2"), a1);
  EXPECT_EQ(menu->findItem("single"), nullptr);
  EXPECT_EQ(texts(camera), (std::vector<std::string>{"twin2", "twin"}));
  EXPECT_EQ(root->findItem("twin"), moved);
}

// A line in a sub-page comes before a line of the same text later on the
// page above, and after one earlier on it; pages several deep, and pages
// given to their lines later or swapped, are searched as they stand.
TEST_F(DebugMenuTest, SubPagesAreSearchedWhereTheirLinesStand) {
  int v = 0;
  DebugMenuItem* early = root->addItem("x", &v, 0, 1, 1);  // after CAMERA SETTINGS and OPTIONS
  DebugMenuMenu* outer = new DebugMenuMenu();
  outer->set_MenuTitle("OUTER");
  DebugMenuMenu* inner = new DebugMenuMenu();
  inner->set_MenuTitle("INNER");
  DebugMenuItem* deep = inner->addItem("x", &v, 0, 1, 1);
  outer->addItem("INNER", inner);
  root->addItem("OUTER", outer);
  EXPECT_EQ(menu->findItem("x"), early);
  EXPECT_EQ(root->findMenu("INNER"), inner);

  delete early;
  EXPECT_EQ(menu->findItem("x"), deep);
  DebugMenuItem* late = root->addItem("x", &v, 0, 1, 1);
  EXPECT_EQ(menu->findItem("x"), deep);
  DebugMenuItem* inOptions = root->findMenu("OPTIONS")->addItem("x", &v, 0, 1, 1);
  EXPECT_EQ(menu->findItem("x"), inOptions);
  delete inOptions;

  // A sub-page line added before its page, then given it.
  auto* opener = new DebugMenuItemMenu();
  opener->setDescription("LATER");
  root->findMenu("CAMERA SETTINGS")->addItem(opener);
  EXPECT_EQ(root->findMenu("LATER"), nullptr);
  DebugMenuMenu* later = new DebugMenuMenu();
  later->set_MenuTitle("LATER");
  DebugMenuItem* laterLine = later->addItem("x", &v, 0, 1, 1);
  opener->set_pRefVar(later);
  EXPECT_EQ(root->findMenu("LATER"), later);
  EXPECT_EQ(menu->findItem("x"), laterLine);  // CAMERA SETTINGS is the root's first line

  // The page swapped for another: the old one's lines are no longer found.
  DebugMenuMenu* other = new DebugMenuMenu();
  opener->set_pRefVar(other);
  delete later;
  EXPECT_EQ(menu->findItem("x"), deep);
  EXPECT_EQ(root->findMenu("LATER"), nullptr);

  // The page holding the deep line deleted with its line.
  delete menu->findItem("OUTER");
  EXPECT_EQ(menu->findItem("x"), late);
  EXPECT_EQ(root->findMenu("INNER"), nullptr);
}

// Appending after the last line was taken out links in after the new last
// one; a page emptied and filled again starts over.
TEST_F(DebugMenuTest, AppendingAfterTheLastLineWent) {
  int v = 0;
  DebugMenuMenu page;
  page.addItem("a", &v, 0, 1, 1);
  page.addItem("b", &v, 0, 1, 1);
  DebugMenuItem* c = page.addItem("c", &v, 0, 1, 1);
  delete c;
  page.addItem("d", &v, 0, 1, 1);
  EXPECT_EQ(texts(&page), (std::vector<std::string>{"a", "b", "d"}));
  while (page.get_NumItems() > 0) delete page.get_Item(page.get_NumItems() - 1);
  DebugMenuItem* e = page.addItem("e", &v, 0, 1, 1);
  page.addItem("f", &v, 0, 1, 1);
  EXPECT_EQ(texts(&page), (std::vector<std::string>{"e", "f"}));
  EXPECT_TRUE(e->get_Selected());
  EXPECT_EQ(page.findItem("d"), nullptr);
  EXPECT_EQ(page.findItem("f"), page.get_Item(1));
}

// Many lines added, deleted, renamed and moved among nested pages in a
// fixed pseudo-random order: after every change each text is found where a
// walk of the pages in display order finds it, and every page where a walk
// of the titles finds it.
TEST_F(DebugMenuTest, LookUpsFollowEveryChangeOfTheTree) {
  int v = 0;
  std::vector<DebugMenuMenu*> pages = {root, root->findMenu("CAMERA SETTINGS"), root->findMenu("OPTIONS")};
  const char* const names[] = {"n0", "n1", "n2", "n3", "n4", "n5"};
  unsigned seed = 12345u;
  auto next = [&seed](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  auto allLines = [&] {
    std::vector<DebugMenuItem*> lines;
    for (DebugMenuMenu* p : pages)
      for (int i = 0; i < p->get_NumItems(); ++i) lines.push_back(p->get_Item(i));
    return lines;
  };
  // A line whose page would hold an ancestor of it, or a page that is not
  // below the root, takes no part.
  auto reachable = [&](DebugMenuMenu* page) { return page == root || walkFind(root, page->get_MenuTitle()); };
  int madePages = 0;
  for (int step = 0; step < 600; ++step) {
    SCOPED_TRACE(step);
    const std::vector<DebugMenuItem*> lines = allLines();
    switch (next(6)) {
      case 0:
      case 1:  // a line on a page
        pages[next(pages.size())]->addItem(names[next(6)], &v, 0, 1, 1);
        break;
      case 2:  // a line deleted (never a sub-page line: its page would go)
        if (!lines.empty()) {
          DebugMenuItem* line = lines[next(lines.size())];
          if (!dynamic_cast<DebugMenuItemMenu*>(line)) delete line;
        }
        break;
      case 3:  // a line renamed
        if (!lines.empty()) {
          DebugMenuItem* line = lines[next(lines.size())];
          if (!dynamic_cast<DebugMenuItemMenu*>(line)) line->setDescription(names[next(6)]);
        }
        break;
      case 4:  // a line moved to the end of a page
        if (!lines.empty()) {
          DebugMenuItem* line = lines[next(lines.size())];
          if (!dynamic_cast<DebugMenuItemMenu*>(line)) pages[next(pages.size())]->addItem(line);
        }
        break;
      default:  // a new page below a page
        if (madePages < 6) {
          DebugMenuMenu* page = new DebugMenuMenu();
          const std::string title = "P" + std::to_string(madePages++);
          page->set_MenuTitle(title.c_str());
          DebugMenuMenu* parent = pages[next(pages.size())];
          parent->addItem(title.c_str(), page);
          pages.push_back(page);
        }
        break;
    }
    for (DebugMenuMenu* page : pages) {
      ASSERT_TRUE(reachable(page)) << page->get_MenuTitle();
      for (const char* name : names) ASSERT_EQ(page->findItem(name), walkFind(page, name)) << name;
      ASSERT_EQ(root->findMenu(page->get_MenuTitle()), page);
    }
  }
  // Something of every kind happened.
  EXPECT_EQ(madePages, 6);
  EXPECT_GT(allLines().size(), 20u);
}

}  // namespace
