// The settings store and the debug menu manager: settings in ".\debug.ini",
// menu order, navigation keys, favourites, the print pass and its line
// selection, value editors and misuse.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "PcFixture.h"
#include "ZDebugMenuManager.h"
#include "ZRegistry.h"

namespace {

using pctest::slurp;
using pctest::spit;

// ---------------------------------------------------------------------------
// ZRegistry

class Registry : public pctest::PcTest {};

// Checks the exact file text as well as the values read back, because the format is shared with
// files edited by hand: CRLF line ends, one section per group, keys in the order first written,
// and switches as 1 or 0.
TEST_F(Registry, ValuesRoundTripThroughTheFile) {
  ZRegistry group("tool");
  group.setInt("count", -12);
  group.setBool("on", true);
  group.setBool("off", false);
  group.setString("name", "dreskflr");
  EXPECT_EQ("[tool]\r\ncount=-12\r\non=1\r\noff=0\r\nname=dreskflr\r\n", slurp("debug.ini"));

  EXPECT_EQ(-12, group.getInt("count", 5));
  EXPECT_TRUE(group.getBool("on", false));
  EXPECT_FALSE(group.getBool("off", true));
  EXPECT_TRUE(group.getBool("missing", true));
  EXPECT_EQ(5, group.getInt("missing", 5));
  EXPECT_EQ(5, ZRegistry("other").getInt("count", 5));   // groups are apart

  char text[16];
  // On success the return value is the size of the buffer, not the length of the text, and this is
  // also so when the default is copied.
  EXPECT_EQ(16, group.getString("name", "def", text, sizeof text));
  EXPECT_STREQ("dreskflr", text);
  EXPECT_EQ(16, group.getString("missing", "def", text, sizeof text));
  EXPECT_STREQ("def", text);
}

TEST_F(Registry, TextThatIsNoNumberGivesTheDefault) {
  // The three entries cover text without a number, a number with a blank before it and a letter
  // after it, and an empty value. Reading takes the leading digits, so " 42x" gives 42, while the
  // other two fall back to the default 7.
  spit("debug.ini", "[g]\r\nword=abc\r\nlead= 42x\r\nempty=\r\n");
  ZRegistry g("g");
  EXPECT_EQ(7, g.getInt("word", 7));
  EXPECT_EQ(42, g.getInt("lead", 7));
  EXPECT_EQ(7, g.getInt("empty", 7));
  EXPECT_FALSE(g.getBool("word", false));
}

TEST_F(Registry, BuffersTooSmallAndNullNamesAssert) {
  ZRegistry g("g");
  g.setString("long", "123456");
  char text[8];
  testing::internal::CaptureStderr();
  // 6 characters need 8 - 2 or more: refused.
  EXPECT_EQ(1, boxesDuring([&] { EXPECT_EQ(0, g.getString("long", "", text, sizeof text)); }));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos, err.find("ZASSERT( ret < nDestSize-2, \"ZRegistry: String Buffer to small for entry\" )"));
  // Five characters are the longest text that fits an 8-byte buffer, since the length must be
  // below 8 - 2 = 6.
  g.setString("five", "12345");
  EXPECT_EQ(8, g.getString("five", "", text, sizeof text));
  EXPECT_STREQ("12345", text);

  testing::internal::CaptureStderr();
  // A size of 4 fails the check on the buffer itself, which wants more than 4. One box shows that
  // the length check does not assert as well.
  EXPECT_EQ(1, boxesDuring([&] { EXPECT_EQ(0, g.getString("five", "", text, 4)); }));
  EXPECT_EQ(1, boxesDuring([&] { g.setInt(nullptr, 1); }));
  // After an ignored assertion the getter still hands back the caller's default.
  EXPECT_EQ(1, boxesDuring([&] { EXPECT_EQ(3, g.getInt(nullptr, 3)); }));
  err = testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos,
            err.find("ZASSERT( nDestSize > 4, \"ZRegistry::getString() called with invalid 'nDestSize' parameter\" )"));
  EXPECT_NE(std::string::npos,
            err.find("ZASSERT( pKeyName, \"ZRegistry::setInt() called with invalid 'KeyName' parameter\" )"));
  EXPECT_NE(std::string::npos,
            err.find("ZASSERT( pKeyName, \"ZRegistry::getInt() called with invalid 'KeyName' parameter\" )"));
}

// ---------------------------------------------------------------------------
// ZDebugMenuManager

struct Line {
  std::string text;
  unsigned int flags;
};
// Filled by printLine() during an update and emptied by frame() before the next one.
std::vector<Line> g_lines;
// The text is copied into a string, so a recorded line stays valid whatever the manager does with
// its buffer afterwards.
void printLine(const char* text, unsigned int flags) { g_lines.push_back({text, flags}); }

// Test menus: a menu prints a title line and five lines, of which lines 2, 4
// and 5 are selectable; it also edits values on them.
struct Values {
  int number = 10;
  float real = 1.0f;
  bool flag = false;
  // The menu stores -1, 0 or 1 here, so 99 means it has not run yet.
  int leftRight = 99;
  bool selectPressed = false;
};
// Global because fiveLineMenu() is a plain callback without arguments. SetUp() puts the starting
// values back for each test.
Values g_values;

void fiveLineMenu() {
  ZDebugMenuManager::beginMenu();
  ZDebugMenuManager::print("title\n");
  ZDebugMenuManager::print("plain\n");
  ZDebugMenuManager::print("number %d\n", g_values.number);
  ZDebugMenuManager::editValue(g_values.number, 0, 15, 4);
  ZDebugMenuManager::print("plain\n");
  ZDebugMenuManager::print("real %g\n", g_values.real);
  ZDebugMenuManager::editValue(g_values.real, 0.0f, 2.0f, 0.75f);
  ZDebugMenuManager::print("flag %d\n", g_values.flag ? 1 : 0);
  ZDebugMenuManager::editSwitch(g_values.flag);
  // Key state is queried inside the menu callback and saved, so that a test can look at it after
  // the update.
  g_values.leftRight = ZDebugMenuManager::getLeftRight();
  g_values.selectPressed = ZDebugMenuManager::isSelectPressed();
  ZDebugMenuManager::endMenu();
}

// Has no editor and so no selectable line. It also serves as a second callback that differs from
// fiveLineMenu(), since the manager tells menus apart by callback.
void emptyMenu() {
  ZDebugMenuManager::beginMenu();
  ZDebugMenuManager::print("empty\n");
  ZDebugMenuManager::endMenu();
}

class Owner {
 public:
  void menu() {
    ZDebugMenuManager::beginMenu();
    ZDebugMenuManager::print("owner %d\n", id);
    ZDebugMenuManager::endMenu();
  }
  // Printed by menu(), so that the output proves the callback reached this object.
  int id = 7;
};

// The null pointer only tells makeFunctor() which functor type to build. Each call makes a new
// functor, yet two made for the same object compare equal, which is what lets a test find or open
// the menu with a fresh one.
ZDebugMenuFunc memberMenu(Owner& owner) { return makeFunctor(static_cast<ZDebugMenuFunc*>(nullptr), owner, &Owner::menu); }

class MenuManager : public pctest::PcTest {
 protected:
  void SetUp() override {
    PcTest::SetUp();
    g_lines.clear();
    g_values = Values();
    // update() asserts when no print callback is set, so each test needs this before its first
    // frame.
    ZDebugMenuManager::setPrintCallback(ZDebugMenuPrintFunc(printLine));
  }
  void TearDown() override {
    // Drops the menus registered by the test, so they do not show up in the next one.
    delete ZDebugMenuManager::m_pInstance;
    PcTest::TearDown();
  }

  // One update; the lines it printed.
  std::vector<Line> frame(unsigned int flags = 0) {
    // Cleared first, so the result holds the lines of this update alone. The flags are the key
    // bits pressed; 0 redraws without a key.
    g_lines.clear();
    ZDebugMenuManager::update(flags);
    return g_lines;
  }

  std::string open() {
    // Receives the position of the open menu, which is not needed here. With no menu open the name
    // is "none".
    int index = 0;
    return ZDebugMenuManager::getOpenMenuName(index);
  }

  // Names in list order with the manager's state letters.
  std::vector<std::string> states() {
    std::vector<std::string> out;
    for (int i = 0; i < ZDebugMenuManager::getMenuCount(); ++i) {
      ZDebugMenuManager::MenuInfo* m = ZDebugMenuManager::getMenu(i);
      const int fav = ZDebugMenuManager::getFavoriteSlot(m);
      // A favourite slot is shown in place of the on/off state. Slots count from 0 and the letters
      // from 1, so slot 1 reads "FAV2".
      out.push_back(std::string(m->pName) + (fav >= 0 ? " FAV" + std::to_string(fav + 1) : m->bEnabled ? " ON" : " OFF"));
    }
    return out;
  }
};

TEST_F(MenuManager, FirstRunShowsEveryMenuOnAndStoresIt) {
  Owner owner;
  ZDebugMenuManager::addMenu(ZDebugMenuFunc(fiveLineMenu), "Zone Menu");
  ZDebugMenuManager::addMenu(memberMenu(owner), "Camera Menu");
  ZDebugMenuManager::addMenu(ZDebugMenuFunc(emptyMenu), "Camera Menu");   // equal name: goes before
  // The list is sorted by name, and "." comes before the letters. The settings file checked below
  // follows the order of registration instead, and the two menus called "Camera Menu" share a
  // single entry in it.
  EXPECT_EQ((std::vector<std::string>{".MENU MANAGER! ON", "Camera Menu ON", "Camera Menu ON", "Zone Menu ON"}),
            states());
  // The name cannot tell the two camera menus apart, so they are looked up by callback.
  EXPECT_EQ(ZDebugMenuManager::findMenuInfo(ZDebugMenuFunc(emptyMenu)), ZDebugMenuManager::getMenu(1));
  EXPECT_EQ(ZDebugMenuManager::findMenuInfo(memberMenu(owner)), ZDebugMenuManager::getMenu(2));
  EXPECT_EQ("[DebugMenuSettings]\r\n.MENU MANAGER!=1\r\nZone Menu=1\r\nCamera Menu=1\r\n", slurp("debug.ini"));

  // The manager's own menu, opened by the open/close key.
  const std::vector<Line> lines = frame(ZDebugMenuManager::KEY_OPEN_CLOSE);
  EXPECT_EQ(".MENU MANAGER!", open());
  // Two heading lines, one line for each of the four menus and a closing line. The size must hold
  // before the lines are indexed.
  ASSERT_EQ(7u, lines.size());
  EXPECT_EQ("Debug Menu Manager (contains 4 registered menus)\n", lines[0].text);
  EXPECT_EQ(ZDebugMenuManager::PRINT_FIRST_LINE, lines[0].flags);
  EXPECT_EQ("Press 'left' and 'right' to disable, enable, and set favorite #1\n\n", lines[1].text);
  EXPECT_EQ("Menu  0 ( ON ) : .MENU MANAGER!\n", lines[2].text);
  EXPECT_EQ("Menu  3 ( ON ) : Zone Menu\n", lines[5].text);
  EXPECT_EQ("\n\n", lines[6].text);

  // Down to "Zone Menu" (line 5), then left switches it off and stores 0.
  frame(ZDebugMenuManager::KEY_LINE_DOWN);
  frame(ZDebugMenuManager::KEY_LINE_DOWN);
  frame(ZDebugMenuManager::KEY_LINE_DOWN);
  const std::vector<Line> after = frame(ZDebugMenuManager::KEY_LEFT);
  EXPECT_EQ(ZDebugMenuManager::PRINT_SELECTED_LINE, after[5].flags);
  EXPECT_EQ((std::vector<std::string>{".MENU MANAGER! ON", "Camera Menu ON", "Camera Menu ON", "Zone Menu OFF"}),
            states());
  EXPECT_NE(std::string::npos, slurp("debug.ini").find("Zone Menu=0\r\n"));
  // Another update is needed to see the new state in the printed text.
  EXPECT_EQ("Menu  3 (OFF ) : Zone Menu\n", frame()[5].text);

  // Left on the manager itself: it is switched on again at once.
  frame(ZDebugMenuManager::KEY_LINE_UP);
  frame(ZDebugMenuManager::KEY_LINE_UP);
  frame(ZDebugMenuManager::KEY_LINE_UP);
  frame(ZDebugMenuManager::KEY_LEFT);
  EXPECT_TRUE(ZDebugMenuManager::findMenu(".MENU MANAGER!")->bEnabled);

  // The member-function menu prints through its object.
  ZDebugMenuManager::openMenu(memberMenu(owner));
  EXPECT_EQ("owner 7\n", frame()[0].text);
  EXPECT_EQ("Camera Menu", open());
}

TEST_F(MenuManager, StoredSettingsDecideStateAndFavourites) {
  // A stored 0 means off, 1 on, and 2 to 4 a favourite in slot 0 to 2, so 3 puts "Camera Menu" in
  // slot 1. The 7 names no slot: the menu comes up as plain on and its entry is rewritten as 1.
  // The comment and the order of the entries stay as they were.
  spit("debug.ini", "; kept\r\n[DebugMenuSettings]\r\nZone Menu=0\r\nCamera Menu=3\r\nAI Menu=7\r\n");
  ZDebugMenuManager::addMenu(ZDebugMenuFunc(fiveLineMenu), "Zone Menu");
  ZDebugMenuManager::addMenu(ZDebugMenuFunc(emptyMenu), "Camera Menu");
  Owner owner;
  ZDebugMenuManager::addMenu(memberMenu(owner), "AI Menu");
  EXPECT_EQ((std::vector<std::string>{".MENU MANAGER! ON", "AI Menu ON", "Camera Menu FAV2", "Zone Menu OFF"}),
            states());
  EXPECT_EQ("; kept\r\n[DebugMenuSettings]\r\nZone Menu=0\r\nCamera Menu=3\r\nAI Menu=1\r\n.MENU MANAGER!=1\r\n",
            slurp("debug.ini"));

  // Favourite key 2 opens it, pressed again closes it; key 1 has no menu.
  frame(ZDebugMenuManager::KEY_FAVORITE_2);
  EXPECT_EQ("Camera Menu", open());
  frame(ZDebugMenuManager::KEY_FAVORITE_2);
  EXPECT_EQ("none", open());
  frame(ZDebugMenuManager::KEY_FAVORITE_1);
  EXPECT_EQ("none", open());
}

TEST_F(MenuManager, FavouriteSlotsFillCyclically) {
  const char* names[] = {"A", "B", "C", "D"};
  // Registering a callback twice asserts, so four menus need four different functions. The two
  // lambdas reuse the bodies above under addresses of their own.
  void (*menus[])() = {fiveLineMenu, emptyMenu, [] { emptyMenu(); }, [] { fiveLineMenu(); }};
  for (int i = 0; i < 4; ++i) ZDebugMenuManager::addMenu(ZDebugMenuFunc(menus[i]), names[i]);
  // In the manager's menu: right on A, B, C, D in turn (lines 2 + 1..4).
  frame(ZDebugMenuManager::KEY_OPEN_CLOSE);
  // Each right turns an enabled menu into a favourite in the next slot. A, B and C take slots 0, 1
  // and 2; D starts again at slot 0 and pushes A out. The next slot is then 1, which the heading
  // shows as "#2".
  for (int i = 0; i < 4; ++i) {
    frame(ZDebugMenuManager::KEY_LINE_DOWN);
    frame(ZDebugMenuManager::KEY_RIGHT);
  }
  EXPECT_EQ((std::vector<std::string>{".MENU MANAGER! ON", "A ON", "B FAV2", "C FAV3", "D FAV1"}), states());
  const std::string ini = slurp("debug.ini");
  EXPECT_NE(std::string::npos, ini.find("A=1\r\n"));   // replaced favourite stored as on
  EXPECT_NE(std::string::npos, ini.find("D=2\r\n"));
  EXPECT_NE(std::string::npos, ini.find("C=4\r\n"));
  EXPECT_EQ("Press 'left' and 'right' to disable, enable, and set favorite #2\n\n", frame()[1].text);

  // Left on a favourite: on, and no longer a favourite.
  frame(ZDebugMenuManager::KEY_LEFT);
  EXPECT_EQ("D ON", states()[4]);
  EXPECT_NE(std::string::npos, slurp("debug.ini").find("D=1\r\n"));
  // Left again: off; right: on again.
  frame(ZDebugMenuManager::KEY_LEFT);
  EXPECT_EQ("D OFF", states()[4]);
  frame(ZDebugMenuManager::KEY_RIGHT);
  EXPECT_EQ("D ON", states()[4]);

  // Select opens the menu of the selected line at the next update.
  frame(ZDebugMenuManager::KEY_SELECT);
  frame();
  EXPECT_EQ("D", open());
}

TEST_F(MenuManager, PreviousAndNextKeys) {
  // "!First" sorts before ".MENU MANAGER!".
  ZDebugMenuManager::addMenu(ZDebugMenuFunc(emptyMenu), "!First");
  ZDebugMenuManager::addMenu(ZDebugMenuFunc(fiveLineMenu), "A");
  Owner owner;
  ZDebugMenuManager::addMenu(memberMenu(owner), "B");
  // Switched off directly, without going through the manager's menu. The sorted list is "!First"
  // (off), ".MENU MANAGER!", "A", "B" (off).
  ZDebugMenuManager::findMenu("!First")->bEnabled = false;
  ZDebugMenuManager::findMenu("B")->bEnabled = false;
  struct Step {
    unsigned int key;
    const char* open;
  };
  const Step steps[] = {
      {ZDebugMenuManager::KEY_NEXT_MENU, ".MENU MANAGER!"},   // first enabled from the start
      {ZDebugMenuManager::KEY_NEXT_MENU, "A"},
      {ZDebugMenuManager::KEY_NEXT_MENU, "!First"},           // past the last enabled: the first, even off
      {ZDebugMenuManager::KEY_PREVIOUS_MENU, "A"},            // the first counts as none: the last enabled
      {ZDebugMenuManager::KEY_PREVIOUS_MENU, ".MENU MANAGER!"},
      {ZDebugMenuManager::KEY_PREVIOUS_MENU, "none"},         // nothing enabled before it
      {ZDebugMenuManager::KEY_OPEN_CLOSE, ".MENU MANAGER!"},  // the last open menu
      {ZDebugMenuManager::KEY_NEXT_MENU | ZDebugMenuManager::KEY_OPEN_CLOSE, "A"},  // a menu wins over close
      {ZDebugMenuManager::KEY_OPEN_CLOSE, "none"},
  };
  // Each step starts from the state the previous one left, so the rows cannot be reordered or run
  // singly.
  for (const Step& s : steps) {
    frame(s.key);
    EXPECT_EQ(s.open, open()) << s.key;
  }
}

TEST_F(MenuManager, SelectionMovesBetweenSelectableLines) {
  ZDebugMenuManager::addMenu(ZDebugMenuFunc(fiveLineMenu), "A");
  ZDebugMenuManager::openMenu(ZDebugMenuFunc(fiveLineMenu));
  struct Step {
    unsigned int key;
    int selected;   // after the update
  };
  const Step steps[] = {
      {0, 2},
      {ZDebugMenuManager::KEY_LINE_DOWN, 4},
      {ZDebugMenuManager::KEY_LINE_DOWN, 5},
      {ZDebugMenuManager::KEY_LINE_DOWN, 5},
      {ZDebugMenuManager::KEY_LINE_UP, 4},
      {ZDebugMenuManager::KEY_LINE_UP, 2},
      {ZDebugMenuManager::KEY_LINE_UP, 2},
  };
  for (const Step& s : steps) {
    frame(s.key);
    EXPECT_EQ(s.selected, ZDebugMenuManager::findMenu("A")->nSelectedLine) << s.key;
  }
  const std::vector<Line> lines = frame();
  ASSERT_EQ(6u, lines.size());
  EXPECT_EQ(ZDebugMenuManager::PRINT_FIRST_LINE, lines[0].flags);
  EXPECT_EQ(ZDebugMenuManager::PRINT_SELECTED_LINE, lines[2].flags);
  EXPECT_EQ(0u, lines[4].flags);
}

TEST_F(MenuManager, EditorsActOnTheSelectedLineOnly) {
  ZDebugMenuManager::addMenu(ZDebugMenuFunc(fiveLineMenu), "A");
  // Menus can be opened by list position as well as by callback.
  ZDebugMenuManager::openMenu(0 + 1);   // "A" after ".MENU MANAGER!"
  // An update without keys lets the selection settle before the first edit.
  frame();
  // Line 2 (number, 0..15 step 4) is selected.
  struct Step {
    unsigned int key;
    int number;
    float real;
  };
  const Step numberSteps[] = {
      {ZDebugMenuManager::KEY_RIGHT, 14, 1.0f},
      {ZDebugMenuManager::KEY_RIGHT, 18, 1.0f},   // 14 < 15: passes the bound by less than a step
      {ZDebugMenuManager::KEY_RIGHT, 18, 1.0f},
      {ZDebugMenuManager::KEY_LEFT, 14, 1.0f},
  };
  for (const Step& s : numberSteps) {
    frame(s.key);
    EXPECT_EQ(s.number, g_values.number);
    EXPECT_EQ(s.real, g_values.real);
  }
  frame(ZDebugMenuManager::KEY_LINE_DOWN);
  // The same rule with floats: 1.75 is below 2, so one more step gives 2.5. Steps of 0.75 are
  // exact in binary, which is why the values can be compared with EXPECT_EQ.
  const Step realSteps[] = {
      {ZDebugMenuManager::KEY_RIGHT, 14, 1.75f},
      {ZDebugMenuManager::KEY_RIGHT, 14, 2.5f},
      {ZDebugMenuManager::KEY_LEFT, 14, 1.75f},
  };
  for (const Step& s : realSteps) {
    frame(s.key);
    EXPECT_EQ(s.number, g_values.number);
    EXPECT_EQ(s.real, g_values.real);
  }
  frame(ZDebugMenuManager::KEY_LINE_DOWN);
  frame(ZDebugMenuManager::KEY_RIGHT);
  EXPECT_TRUE(g_values.flag);
  EXPECT_EQ(1, g_values.leftRight);
  // Two keys in one update are both seen: left clears the flag and select is reported beside it.
  frame(ZDebugMenuManager::KEY_LEFT | ZDebugMenuManager::KEY_SELECT);
  EXPECT_FALSE(g_values.flag);
  EXPECT_EQ(-1, g_values.leftRight);
  EXPECT_TRUE(g_values.selectPressed);
  // A key counts for one update only; without it both queries go back to their resting values.
  frame();
  EXPECT_EQ(0, g_values.leftRight);
  EXPECT_FALSE(g_values.selectPressed);
}

TEST_F(MenuManager, SmallIntegerEditorsWrapInsteadOfOverflowing) {
  // Static, so that the menu lambda can use them without a capture; a lambda with captures would
  // not be a plain function.
  static uint8_t small = 1;
  static int8_t tiny = 126;
  static unsigned int count = 0;
  ZDebugMenuManager::addMenu(ZDebugMenuFunc([] {
                               ZDebugMenuManager::beginMenu();
                               ZDebugMenuManager::print("values\n");
                               ZDebugMenuManager::editValue(small, uint8_t(0), uint8_t(200), uint8_t(5));
                               ZDebugMenuManager::editValue(tiny, int8_t(-100), int8_t(127), int8_t(3));
                               ZDebugMenuManager::editSwitch(count);
                               ZDebugMenuManager::endMenu();
                             }),
                             "V");
  ZDebugMenuManager::openMenu(1);
  frame(ZDebugMenuManager::KEY_LEFT);
  // 1 - 5 is -4, which an 8-bit unsigned value holds as 252.
  EXPECT_EQ(uint8_t(1 - 5), small);   // 1 > 0: one step down, wrapping
  EXPECT_EQ(int8_t(123), tiny);
  EXPECT_EQ(0u, count);
  frame(ZDebugMenuManager::KEY_RIGHT);
  EXPECT_EQ(1u, count);
}

TEST_F(MenuManager, RemovingMenus) {
  ZDebugMenuManager::addMenu(ZDebugMenuFunc(fiveLineMenu), "A");
  ZDebugMenuManager::addMenu(ZDebugMenuFunc(emptyMenu), "B");
  ZDebugMenuManager::openMenu(ZDebugMenuFunc(emptyMenu));
  frame();
  int index = 0;
  EXPECT_STREQ("B", ZDebugMenuManager::getOpenMenuName(index));
  // The list is ".MENU MANAGER!", "A", "B", so "B" is at position 2.
  EXPECT_EQ(2, index);
  // Removing the open menu also closes it. The manager's own entry and "A" are left, and an update
  // with nothing open prints no lines.
  ZDebugMenuManager::removeMenu(ZDebugMenuFunc(emptyMenu));
  EXPECT_EQ("none", open());
  EXPECT_EQ(2, ZDebugMenuManager::getMenuCount());
  EXPECT_TRUE(frame().empty());
  frame(ZDebugMenuManager::KEY_OPEN_CLOSE);   // the last open menu is gone: the first
  EXPECT_EQ(".MENU MANAGER!", open());
  ZDebugMenuManager::openMenu(ZDebugMenuFunc());   // an unset callback closes
  frame();
  EXPECT_EQ("none", open());
}

TEST_F(MenuManager, MisuseAsserts) {
  ZDebugMenuManager::addMenu(ZDebugMenuFunc(fiveLineMenu), "A");
  struct Case {
    const char* what;
    void (*call)();
    const char* report;
  };
  // Each call must raise one assertion and then return when it is ignored, without a second one
  // further on. The lambdas capture nothing, so they fit the plain function pointer in Case.
  const Case cases[] = {
      {"duplicate", [] { ZDebugMenuManager::addMenu(ZDebugMenuFunc(fiveLineMenu), "again"); },
       "ZASSERT( !findMenuInfo(pMenuFunc) )"},
      {"unset", [] { ZDebugMenuManager::addMenu(ZDebugMenuFunc(), "unset"); }, "ZASSERT( pMenuFunc )"},
      {"unknown", [] { ZDebugMenuManager::removeMenu(ZDebugMenuFunc(emptyMenu)); }, "ZASSERT( pMenu )"},
      {"index", [] { ZDebugMenuManager::getMenu(5); }, "ZASSERT( n >= 0 && n < m_nMenuCount )"},
      {"print outside", [] { ZDebugMenuManager::print("x"); }, "ZASSERT( bInMenuCallback )"},
      {"begin outside", [] { ZDebugMenuManager::beginMenu(); }, "ZASSERT( bInMenuManagerUpdate )"},
      {"no print callback",
       [] {
         ZDebugMenuManager::setPrintCallback(ZDebugMenuPrintFunc());
         ZDebugMenuManager::update(0);
         // Puts the recording callback back, so a case added after this one still has one.
         ZDebugMenuManager::setPrintCallback(ZDebugMenuPrintFunc(printLine));
       },
       "ZASSERT( ftorPrintFunc, \"ZDebugMenuManager::update() - No print callback registered.\" )"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    const int boxes = boxesDuring(c.call);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(1, boxes) << c.what;
    EXPECT_NE(std::string::npos, err.find(c.report)) << c.what << "\n" << err;
  }
  // The refused calls have left the list as it was: the manager's own menu and "A".
  EXPECT_EQ(2, ZDebugMenuManager::getMenuCount());
}

}  // namespace
