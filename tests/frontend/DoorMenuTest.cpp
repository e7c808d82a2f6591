// The level-select door machine: the first door's descent, landing and the
// panels closing; moves past either end; a door brought back before it has
// risen out; a door changed (it overshoots and lands with sound 6); X and
// SQUARE on open and locked doors; CIRCLE and the information panels; the music following the fade
// only after a choice; the door numbers and names; the hints only while a
// door is settled. Every expected value is worked out from the machine's
// steps (3 a frame for the panels, 12 for the door) by hand.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FEBonusResultsMenu.h"
#include "FEButton.h"
#include "FEDoorMenu.h"
#include "FELevelSelectBackground.h"
#include "FELevelSelectItem.h"
#include "FESprite.h"
#include "FETallyMenu.h"
#include "FrontEndFixture.h"
#include "Golden.h"
#include "PauseMenuBackground.h"
#include "RWWrapper.h"
#include "rwdevice.h"
#include "QuimblesApplicationSettings.h"
#include "SRBMemcard.h"
#include "SRBMemory.h"
#include "ZInputManager.h"
#include "eepad.h"

namespace {

struct DoorEntry {
  const char* label;
  const char* picture;
  int level;
};

const DoorEntry kStory[] = {
    {"DRESKFLOOR", "dresk_floor", 1},       {"MAILROOM", "postal", 3},
    {"MAIN%STREET", "main_street", 5},      {"TORVEY'S%APARTMENT", "torvo_apt", 8},
    {"GARBAGE%DISPOSAL", "garbage_disposal", 11}, {"HIMALAYAS", "himilayas", 12},
    {"DOOR%VAULT", "door_maze", 13},        {"SHOWDOWN", "showdown", 19},
};
const DoorEntry kBonus[] = {
    {"CRIG WICK%SCARE FAIR", "crig_wick_scare_fair", 20}, {"CANISTER%CATASTROPHE", "cannister_door", 21},
    {"CLOSET CHAOS", "chaos_door", 22},                   {"WUMPEL%SCURRY", "wumpel_scurry", 23},
    {"VUSK SAYS", "vusk_door", 24},
};

// Frames the first door takes: it comes down from 480 in 38 steps of 12
// (the 38th lands, sound 6), the panels close from 436 to 406 in 10, and
// the 49th frame finds it settled; items step from the 50th.
constexpr int kFirstLanding = 38;
constexpr int kFirstSettled = 49;

class DoorMenu : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    testing::internal::CaptureStdout();
    SRBMemcard::instance()->reset();
    testing::internal::GetCapturedStdout();
    useRecordingAudio();
  }
  void TearDown() override {
    testing::internal::CaptureStdout();
    SRBMemcard::instance()->reset();
    testing::internal::GetCapturedStdout();
    FrontEndTest::TearDown();
  }

  // A door menu as the front end sets up its door menus, active (fading
  // in), the first door open and the others as the card says.
  template <size_t N>
  static std::unique_ptr<FEDoorMenu> makeMenu(const DoorEntry (&doors)[N]) {
    const bool story = &doors[0] == &kStory[0];
    // In the front end many items are made before the doors, so every door's
    // id is above 4; a test run on its own must not hand out the first ids.
    FEMenu::m_CurUniqueID = std::max(FEMenu::m_CurUniqueID, 10);
    auto menu = std::make_unique<FEDoorMenu>();
    menu->set_PositionInfo(ZVec3(523.0f, 377.0f, 0.0f));
    menu->set_Scale(ZVec2(0.18f, 0.28f));
    menu->set_ButtonEnter("START", ZVec3(40.0f, 270.0f, 0.3f));
    menu->set_ButtonCancel("BACK", ZVec3(40.0f, 242.0f, 0.3f));
    menu->set_Bgr(SRB_NEW FELevelSelectBackground());
    for (size_t i = 0; i < N; ++i)
      menu->addItem(doors[i].label, doors[i].picture,
                    i == 0 && story ? true : SRBMemcard::instance()->isLevelUnlocked(doors[i].level),
                    doors[i].level);
    menu->set_IsActive(true);
    return menu;
  }
  static int step(FEDoorMenu& menu, int word = 0) { return menu.Step(word); }
  // `frames` frames with nothing pressed; all must answer 0.
  static void run(FEDoorMenu& menu, int frames) {
    for (int n = 0; n < frames; ++n) ASSERT_EQ(step(menu), 0) << "frame " << n + 1;
  }
  static FELevelSelectItem* door(FEDoorMenu& menu, int index) {
    FEMenuItem* item = menu.get_firstItem();
    for (int i = 0; i < index; ++i) item = item->get_next();
    return static_cast<FELevelSelectItem*>(item);
  }
  static int selectedIndex(FEDoorMenu& menu) {
    FEMenuItem* item = menu.get_SelectedItem();
    return item ? item->get_ItemID() : -1;
  }
  static float doorY(FEDoorMenu& menu) { return menu.get_DoorImage()->get_Position().y; }
  static float rightX(FEDoorMenu& menu) { return menu.get_RightSide()->get_Position().x; }
  // The first door landed and settled, the sounds so far taken.
  std::unique_ptr<FEDoorMenu> settledStory() {
    auto menu = makeMenu(kStory);
    run(*menu, kFirstSettled);
    EXPECT_EQ(menu->get_iCurDirection(), 0);
    patches();
    soundCommands();
    return menu;
  }
  static void complete(int level, uint32_t coins) {
    testing::internal::CaptureStdout();
    SRBMemcard::instance()->updateLevelStatistics(level, true, coins, 0, 0, 100, 8);
    testing::internal::GetCapturedStdout();
  }
};

TEST_F(DoorMenu, TheFirstDoorComesDownLandsWithSound6AndThePanelsCloseOnIt) {
  auto menu = makeMenu(kStory);
  EXPECT_EQ(menu->get_iCurDirection(), -1);
  EXPECT_EQ(menu->get_DoorImage(), nullptr);
  // At construction the side panels stand open, the ornaments closed.
  EXPECT_EQ(rightX(*menu), 436.0f);
  EXPECT_EQ(menu->get_LeftSide()->get_Position().x, -6.0f);
  EXPECT_EQ(menu->get_ControlPanel()->get_Position().x, 63.0f);
  EXPECT_EQ(menu->get_DoorArm()->get_Position().y, 924.0f);
  for (int frame = 1; frame <= kFirstLanding; ++frame) {
    SCOPED_TRACE(frame);
    ASSERT_EQ(step(*menu), 0);
    ASSERT_EQ(menu->get_DoorImage(), door(*menu, 0)->get_OpenDoorImage());
    const float y = frame < kFirstLanding ? 480.0f - 12.0f * frame : 35.0f;
    EXPECT_EQ(doorY(*menu), y);
    EXPECT_EQ(menu->get_DoorImage()->get_Position().x, 242.0f);
    EXPECT_EQ(menu->get_DoorArm()->get_Position().y, y + 355.0f);
    EXPECT_EQ(patches(), frame == kFirstLanding ? std::vector<int>{6} : std::vector<int>{});
    EXPECT_EQ(menu->get_iCurDirection(), 1);
  }
  // The panels close 3 a frame (d 27 .. 0), the control panel and the stars
  // with them from their closed places, the arm withdrawing upwards.
  for (int frame = kFirstLanding + 1; frame < kFirstSettled; ++frame) {
    SCOPED_TRACE(frame);
    ASSERT_EQ(step(*menu), 0);
    const float d = 30.0f - 3.0f * (frame - kFirstLanding);
    EXPECT_EQ(rightX(*menu), 406.0f + d);
    EXPECT_EQ(menu->get_LeftSide()->get_Position().x, 24.0f - d);
    EXPECT_EQ(menu->get_ControlPanel()->get_Position().x, 63.0f - d);
    EXPECT_EQ(menu->get_LeftStar()->get_Position().x, 209.0f - d);
    EXPECT_EQ(menu->get_RightStar()->get_Position().x, 464.0f + d);
    EXPECT_EQ(menu->get_DoorArm()->get_Position().y, 480.0f - 3.0f * d);
    EXPECT_EQ(doorY(*menu), 35.0f);
    EXPECT_EQ(menu->get_iCurDirection(), 1);
  }
  EXPECT_TRUE(patches().empty());
  // X on the frame the door settles is not seen (no item steps in it); on
  // the next it chooses.
  EXPECT_EQ(step(*menu, FE_PAD_X), 0);
  EXPECT_EQ(menu->get_iCurDirection(), 0);
  EXPECT_EQ(menu->get_fadeDir(), 0);
  EXPECT_TRUE(patches().empty());
  EXPECT_EQ(step(*menu, FE_PAD_X), 0);
  EXPECT_EQ(menu->get_fadeDir(), -1);
  EXPECT_EQ(patches(), (std::vector<int>{3}));
}

TEST_F(DoorMenu, MovesPastEitherEndAreRefusedAndChangeNothing) {
  auto menu = settledStory();
  for (const int back : {int(FE_PAD_LEFT), int(FE_PAD_UP)}) {
    EXPECT_EQ(step(*menu, back), 0);
    EXPECT_EQ(patches(), (std::vector<int>{1}));
    EXPECT_EQ(selectedIndex(*menu), 0);
    EXPECT_EQ(menu->get_iCurDirection(), 0);
  }
  // Seven moves on seven frames: sound 5 while the right panel is still
  // below x 410 (406 at the first move, 409 at the second).
  for (int n = 0; n < 7; ++n) EXPECT_EQ(step(*menu, n % 2 ? FE_PAD_DOWN : FE_PAD_RIGHT), 0);
  EXPECT_EQ(patches(), (std::vector<int>{0, 5, 0, 5, 0, 0, 0, 0, 0}));
  EXPECT_EQ(selectedIndex(*menu), 7);
  for (const int on : {int(FE_PAD_RIGHT), int(FE_PAD_DOWN)}) {
    const int direction = menu->get_iCurDirection();
    EXPECT_EQ(step(*menu, on), 0);
    EXPECT_EQ(patches(), (std::vector<int>{1}));
    EXPECT_EQ(selectedIndex(*menu), 7);
    EXPECT_EQ(menu->get_iCurDirection(), direction);
  }
  // The last door (SHOWDOWN, locked on an empty card) is the one that comes.
  run(*menu, 110);
  EXPECT_EQ(menu->get_iCurDirection(), 0);
  EXPECT_EQ(menu->get_DoorImage(), door(*menu, 7)->get_LockedDoorImage());
}

// RIGHT, then LEFT once the shown door has risen twice: it comes back down
// (59, 47, 35) without sound 6, no other door shows, the panels close.
TEST_F(DoorMenu, ADoorBroughtBackBeforeItHasRisenOutLandsAt35WithoutSound6) {
  auto menu = settledStory();
  FESprite* first = menu->get_DoorImage();
  EXPECT_EQ(step(*menu, FE_PAD_RIGHT), 0);
  EXPECT_EQ(patches(), (std::vector<int>{0, 5}));
  EXPECT_EQ(menu->get_iCurDirection(), -1);
  EXPECT_EQ(rightX(*menu), 409.0f);
  run(*menu, 9);  // the panels open to 436
  EXPECT_EQ(rightX(*menu), 436.0f);
  EXPECT_EQ(doorY(*menu), 35.0f);
  run(*menu, 2);
  EXPECT_EQ(doorY(*menu), 59.0f);
  EXPECT_EQ(menu->get_DoorArm()->get_Position().y, 414.0f);
  EXPECT_EQ(step(*menu, FE_PAD_LEFT), 0);
  EXPECT_EQ(patches(), (std::vector<int>{0}));  // the panels are open: no 5
  EXPECT_EQ(menu->get_iCurDirection(), 1);
  EXPECT_EQ(doorY(*menu), 59.0f);
  std::vector<float> ys;
  for (int n = 0; n < 13; ++n) {
    ASSERT_EQ(step(*menu), 0);
    ASSERT_EQ(menu->get_DoorImage(), first);
    ys.push_back(doorY(*menu));
    if (n == 11) {
      EXPECT_EQ(menu->get_iCurDirection(), 1);
    }
  }
  EXPECT_EQ(ys, (std::vector<float>{47, 35, 35, 35, 35, 35, 35, 35, 35, 35, 35, 35, 35}));
  EXPECT_EQ(rightX(*menu), 406.0f);
  EXPECT_EQ(menu->get_iCurDirection(), 0);
  EXPECT_TRUE(patches().empty());
}

// A door changed: the panels open (10 frames), the old door rises to 480
// (38), is gone (1), the next is taken at 480 and comes down 12 a frame:
// 36 after 37 steps, then past 35, held there with sound 6; the panels
// close (10) and it settles.
TEST_F(DoorMenu, AChangedDoorOvershootsItsRestAndLandsWithSound6) {
  complete(1, 0);  // MAILROOM open
  auto menu = settledStory();
  FESprite* first = menu->get_DoorImage();
  FESprite* second = door(*menu, 1)->get_OpenDoorImage();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(step(*menu, FE_PAD_RIGHT), 0);  // frame 0
  EXPECT_EQ(patches(), (std::vector<int>{0, 5}));
  std::vector<std::pair<int, int>> sounds;  // (frame, patch)
  for (int frame = 1; frame <= 97; ++frame) {
    SCOPED_TRACE(frame);
    ASSERT_EQ(step(*menu), 0);
    for (int p : patches()) sounds.push_back({frame, p});
    if (frame == 9) {
      EXPECT_EQ(rightX(*menu), 436.0f);
    }
    if (frame == 46) {
      EXPECT_EQ(doorY(*menu), 479.0f);
    }
    if (frame == 47) {
      EXPECT_EQ(menu->get_DoorImage(), first);
      EXPECT_EQ(doorY(*menu), 480.0f);
      EXPECT_EQ(menu->get_DoorArm()->get_Position().y, 835.0f);
    }
    if (frame == 48) {
      EXPECT_EQ(menu->get_DoorImage(), nullptr);
    }
    if (frame == 49) {
      EXPECT_EQ(menu->get_DoorImage(), second);
      EXPECT_EQ(doorY(*menu), 468.0f);
      EXPECT_EQ(menu->get_iCurDirection(), 1);
    }
    if (frame == 85) {
      EXPECT_EQ(doorY(*menu), 36.0f);
    }
    if (frame == 86) {
      EXPECT_EQ(doorY(*menu), 35.0f);
    }
    if (frame == 96) {
      EXPECT_EQ(rightX(*menu), 406.0f);
    }
    if (frame == 96) {
      EXPECT_EQ(menu->get_iCurDirection(), 1);
    }
  }
  EXPECT_EQ(menu->get_iCurDirection(), 0);
  EXPECT_EQ(sounds, (std::vector<std::pair<int, int>>{{86, 6}}));
}

// The door item's choice, stepped alone: X chooses an open door, SQUARE a
// locked one; X on a locked door is refused; nothing below fade 50 or when
// not selected. The open flag follows the card, whatever it was made with.
TEST_F(DoorMenu, XChoosesAnOpenDoorAndSquareALockedOne) {
  struct Case {
    int level;
    bool selected;
    float fade;
    int word;
    bool chosen;
    std::vector<int> sounds;
  };
  const Case cases[] = {
      {1, true, 100, FE_PAD_X, true, {3}},       {1, true, 50, FE_PAD_X, true, {3}},
      {1, true, 48, FE_PAD_X, false, {}},        {1, false, 100, FE_PAD_X, false, {}},
      {1, true, 100, FE_PAD_SQUARE, false, {}},  {3, true, 100, FE_PAD_X, false, {1}},
      {3, true, 100, FE_PAD_SQUARE, true, {3}},  {3, true, 48, FE_PAD_SQUARE, false, {}},
      {3, false, 100, FE_PAD_SQUARE, false, {}}, {99, true, 100, FE_PAD_X, false, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " fade " + std::to_string(c.fade) + " word " +
                 std::to_string(c.word));
    FELevelSelectItem item;
    item.set_iLevelID(c.level);
    item.set_bUnlocked(c.level != 1);  // the card decides, not this
    item.setDoorImage("dresk_floor");
    item.setLockedDoorImage("locked_door");
    item.set_Selected(c.selected);
    item.set_fadeValue(c.fade);
    int word = c.word;
    testing::internal::CaptureStdout();
    const int r = item.Step(word);
    FESprite* shown = item.getDoorImage();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(r, c.chosen ? item.get_ReturnID() : 0);
    EXPECT_EQ(patches(), c.sounds);
    if (c.selected) {
      EXPECT_EQ(item.get_bUnlocked(), c.level == 1);
    }
    // An unknown level counts as locked, with the card's error line.
    EXPECT_EQ(out.find("unknown level ID") != std::string::npos, c.level == 99);
    EXPECT_EQ(shown, c.level == 1 ? item.get_OpenDoorImage() : item.get_LockedDoorImage());
  }
}

// In the menu: X on the locked MAILROOM door is refused and the menu stays;
// SQUARE chooses it, the menu fades out in 25 frames and reports its id.
TEST_F(DoorMenu, OnALockedDoorXIsRefusedAndSquareChoosesIt) {
  auto menu = settledStory();
  step(*menu, FE_PAD_RIGHT);
  run(*menu, 98);
  ASSERT_EQ(menu->get_iCurDirection(), 0);
  EXPECT_EQ(menu->get_DoorImage(), door(*menu, 1)->get_LockedDoorImage());
  patches();
  EXPECT_EQ(step(*menu, FE_PAD_X), 0);
  EXPECT_EQ(patches(), (std::vector<int>{1}));
  EXPECT_EQ(menu->get_fadeDir(), 0);
  EXPECT_TRUE(menu->get_IsActive());
  EXPECT_EQ(step(*menu, FE_PAD_SQUARE), 0);
  EXPECT_EQ(patches(), (std::vector<int>{3}));
  EXPECT_EQ(menu->get_fadeDir(), -1);
  for (int frame = 1; frame < 25; ++frame) ASSERT_EQ(step(*menu), 0) << frame;
  EXPECT_EQ(step(*menu), door(*menu, 1)->get_ReturnID());
  EXPECT_FALSE(menu->get_IsActive());
  // A door menu stays closed after its choice.
  run(*menu, 5);
  EXPECT_FALSE(menu->get_IsActive());
}

TEST_F(DoorMenu, CircleOnALockedDoorIsRefusedAndOpensNothing) {
  auto menu = settledStory();
  step(*menu, FE_PAD_RIGHT);
  run(*menu, 98);
  patches();
  EXPECT_EQ(step(*menu, FE_PAD_CIRCLE), 0);
  EXPECT_EQ(patches(), (std::vector<int>{1}));
  EXPECT_EQ(menu->get_InfoMenu(), nullptr);
}

// CIRCLE on the open SHOWDOWN door (story level 19) opens the level's
// stored tally: mode 1, level 19, display mode 1, the root, active, at
// scale (0.18, 0.29) on the framed panel; level 19 has no bonus threshold,
// so the panel shows no door, burst or small coin.
TEST_F(DoorMenu, CircleOnStoryLevel19OpensItsTally) {
  for (int level : {1, 3, 5, 8, 11, 12, 13}) complete(level, 0);
  auto menu = settledStory();
  for (int n = 0; n < 7; ++n) step(*menu, FE_PAD_RIGHT);
  run(*menu, 110);
  ASSERT_EQ(menu->get_iCurDirection(), 0);
  ASSERT_EQ(menu->get_DoorImage(), door(*menu, 7)->get_OpenDoorImage());
  patches();
  EXPECT_EQ(step(*menu, FE_PAD_CIRCLE), 0);
  EXPECT_EQ(patches(), (std::vector<int>{3, 2}));  // the panel shows with 2
  auto* tally = dynamic_cast<FETallyMenu*>(menu->get_InfoMenu());
  ASSERT_NE(tally, nullptr);
  EXPECT_EQ(tally->get_iMode(), 1);
  EXPECT_EQ(tally->get_iLevelID(), 19);
  EXPECT_EQ(tally->get_DisplayMode(), 1);
  EXPECT_TRUE(tally->get_IsRoot());
  EXPECT_TRUE(tally->get_IsActive());
  EXPECT_EQ(tally->get_Scale().x, 0.18f);
  EXPECT_EQ(tally->get_Scale().y, 0.29f);
  EXPECT_NE(dynamic_cast<PauseMenuBackground*>(tally->get_Bgr()), nullptr);
  EXPECT_EQ(tally->get_ImageDoor(), nullptr);
  EXPECT_EQ(tally->get_ImageDoorBurst(), nullptr);
  EXPECT_EQ(tally->get_ImageCoinSmall(), nullptr);
  // While it is open the doors take no move.
  EXPECT_EQ(step(*menu, FE_PAD_LEFT), 0);
  EXPECT_EQ(selectedIndex(*menu), 7);
}

// CIRCLE on the open bonus door of level 20 opens its score table: mode 1,
// display mode 1 (the fader left alone), the root (it reads pad 0 itself),
// active, at scale (0.18, 0.29) on the framed panel. While it is open the
// doors take no pad word; any button once its fade has passed 90 closes it
// when it has faded out (25 frames), and the doors take moves again.
TEST_F(DoorMenu, CircleOnBonusLevel20OpensItsScoreTableUntilAButtonClosesIt) {
  complete(3, 50);  // bonus level 20 open
  auto menu = makeMenu(kBonus);
  run(*menu, kFirstSettled);
  ASSERT_EQ(menu->get_iCurDirection(), 0);
  patches();
  EXPECT_EQ(step(*menu, FE_PAD_CIRCLE), 0);
  EXPECT_EQ(patches(), (std::vector<int>{3, 2}));  // the panel shows with 2
  auto* scores = dynamic_cast<FEBonusResultsMenu*>(menu->get_InfoMenu());
  ASSERT_NE(scores, nullptr);
  EXPECT_EQ(scores->get_iMode(), 1);
  EXPECT_EQ(scores->get_iLevelID(), 20);
  EXPECT_EQ(scores->get_DisplayMode(), 1);
  EXPECT_TRUE(scores->get_IsRoot());
  EXPECT_TRUE(scores->get_IsActive());
  EXPECT_EQ(scores->get_Scale().x, 0.18f);
  EXPECT_EQ(scores->get_Scale().y, 0.29f);
  EXPECT_NE(dynamic_cast<PauseMenuBackground*>(scores->get_Bgr()), nullptr);
  EXPECT_EQ(scores->get_numItems(), 0);
  // The doors take no move while it is open.
  auto frame = [&](uint16_t held, int word) {
    holdButtons(held);
    ZInputManager::instance()->update();
    return step(*menu, word);
  };
  EXPECT_EQ(frame(0, FE_PAD_RIGHT), 0);
  EXPECT_EQ(selectedIndex(*menu), 0);
  EXPECT_TRUE(patches().empty());
  for (int n = 0; n < 24; ++n) ASSERT_EQ(frame(0, 0), 0);
  EXPECT_GT(scores->get_fadeValue(), 90.0f);
  // The door menu draws the open panel: the table's first row is printed.
  bool firstRow = false;
  for (const fetest::Printed& t : draw2d([&] { menu->RenderChildren(); }).texts) firstRow |= t.text.rfind(" 1.", 0) == 0;
  EXPECT_TRUE(firstRow);
  EXPECT_EQ(frame(EE_PAD_X, 0), 0);
  EXPECT_EQ(patches(), (std::vector<int>{3, 2}));  // leaving, the panel hiding
  int frames = 0;
  while (menu->get_InfoMenu() && frames < 40) {
    ASSERT_EQ(frame(0, 0), 0);
    ++frames;
  }
  EXPECT_EQ(menu->get_InfoMenu(), nullptr);
  EXPECT_EQ(frames, 25);
  EXPECT_EQ(frame(0, FE_PAD_RIGHT), 0);
  EXPECT_EQ(selectedIndex(*menu), 1);
}

// After a door is chosen (its id is above 4) the music follows the fade,
// 127 x fade / 100 truncated, scaled by the music volume (50 %); after
// TRIANGLE (result 1) it is left alone.
TEST_F(DoorMenu, TheMusicFadesWithTheMenuOnlyAfterAChoice) {
  QuimblesApplicationSettings::instance()->setVolumeMusic(50);
  {
    auto menu = settledStory();
    ASSERT_GE(door(*menu, 0)->get_ReturnID(), 5);
    EXPECT_EQ(step(*menu, FE_PAD_X), 0);
    soundCommands();
    std::vector<std::string> expected;
    for (int frame = 1; frame <= 25; ++frame) {
      const int r = step(*menu);
      EXPECT_EQ(r, frame == 25 ? door(*menu, 0)->get_ReturnID() : 0);
      expected.push_back("stream 5 volume " + std::to_string(127 * (100 - 4 * frame) / 100 * 50 / 100));
    }
    EXPECT_EQ(soundCommands(), expected);
  }
  {
    auto menu = settledStory();
    EXPECT_EQ(step(*menu, FE_PAD_TRIANGLE), 0);
    EXPECT_EQ(patches(), (std::vector<int>{1}));
    for (int frame = 1; frame < 25; ++frame) ASSERT_EQ(step(*menu), 0);
    EXPECT_EQ(step(*menu), 1);
    EXPECT_TRUE(soundCommands().empty());
  }
  QuimblesApplicationSettings::instance()->setVolumeMusic(100);
}

// The door number ("%02d" of the index + 1, at (305, 405), colour (255, 33,
// 90), depth 0.7) and the name, its lines 30 apart from y 377, each centred
// on x 523, at depth 0.5; moves are taken at once, so the number follows
// the selection while the doors still move.
TEST_F(DoorMenu, TheDoorNumbersAndNamesFollowTheSelection) {
  struct Menu {
    const DoorEntry* doors;
    int count;
  };
  for (const Menu& m : {Menu{kStory, 8}, Menu{kBonus, 5}}) {
    auto menu = m.doors == &kStory[0] ? makeMenu(kStory) : makeMenu(kBonus);
    run(*menu, 25);  // faded in
    for (int i = 0; i < m.count; ++i) {
      SCOPED_TRACE(m.doors[i].label);
      if (i > 0) step(*menu, FE_PAD_RIGHT);
      const Pass pass = draw2d([&] { menu->Render(); });
      char number[12];
      std::snprintf(number, sizeof number, "%02d", i + 1);
      std::vector<std::string> lines;
      for (const char* p = m.doors[i].label;;) {
        const char* end = std::strchr(p, '%');
        lines.push_back(end ? std::string(p, end) : std::string(p));
        if (!end) break;
        p = end + 1;
      }
      int numbers = 0;
      size_t line = 0;
      for (const fetest::Printed& t : pass.texts) {
        if (t.depth > 0.69f && t.depth < 0.71f) {
          ++numbers;
          EXPECT_EQ(t.text, number);
          EXPECT_EQ(t.x, 305);
          EXPECT_EQ(t.y, 405);
          EXPECT_EQ(t.colour.red, 255);
          EXPECT_EQ(t.colour.green, 33);
          EXPECT_EQ(t.colour.blue, 90);
        } else if (t.depth > 0.49f && t.depth < 0.51f) {
          ASSERT_LT(line, lines.size());
          EXPECT_EQ(t.text, lines[line]);
          EXPECT_EQ(t.y, 377 - 30 * static_cast<int>(line));
          EXPECT_NEAR(t.x + t.drawnWidth / 2.0f, 523.0f, 1.5f);
          ++line;
        }
      }
      EXPECT_EQ(numbers, 1);
      EXPECT_EQ(line, lines.size());
    }
  }
}

// Without a selected door nothing moves, no door shows and the number is
// empty: an empty door menu, and one whose only item is not a door.
TEST_F(DoorMenu, WithoutASelectedDoorNothingMovesAndTheNumberIsEmpty) {
  for (const bool plainItem : {false, true}) {
    SCOPED_TRACE(plainItem ? "plain item" : "empty");
    FEDoorMenu menu;
    if (plainItem) menu.addItem("NOT A DOOR");
    menu.set_IsActive(true);
    for (int n = 0; n < 60; ++n) {
      int word = n == 30 ? FE_PAD_X | FE_PAD_CIRCLE | FE_PAD_RIGHT : 0;
      ASSERT_EQ(menu.Step(word), 0);
    }
    EXPECT_EQ(menu.get_DoorImage(), nullptr);
    EXPECT_EQ(menu.get_RightSide()->get_Position().x, 436.0f);
    EXPECT_EQ(menu.get_InfoMenu(), nullptr);
    EXPECT_EQ(menu.get_fadeDir(), 0);
    bool number = false;
    for (const fetest::Printed& t : draw2d([&] { menu.Render(); }).texts)
      if (t.depth > 0.69f && t.depth < 0.71f) {
        number = true;
        EXPECT_EQ(t.text, plainItem ? "01" : "");
      }
    EXPECT_EQ(number, plainItem);
  }
}

// START, BACK and INFO show only while a door is settled.
TEST_F(DoorMenu, TheHintsShowOnlyWhileADoorIsSettled) {
  auto hints = [](const Pass& pass) {
    std::vector<std::string> out;
    for (const fetest::Printed& t : pass.texts)
      if (t.text == "START" || t.text == "BACK" || t.text == "INFO") out.push_back(t.text);
    return out;
  };
  auto menu = makeMenu(kStory);
  run(*menu, 30);  // still coming down
  EXPECT_TRUE(hints(draw2d([&] { menu->Render(); })).empty());
  run(*menu, kFirstSettled - 30);
  EXPECT_EQ(hints(draw2d([&] { menu->Render(); })), (std::vector<std::string>{"START", "BACK", "INFO"}));
  step(*menu, FE_PAD_RIGHT);
  EXPECT_TRUE(hints(draw2d([&] { menu->Render(); })).empty());
  // A root menu shows no BACK.
  menu->set_IsRoot(true);
  run(*menu, 100);
  EXPECT_EQ(hints(draw2d([&] { menu->Render(); })), (std::vector<std::string>{"START", "INFO"}));
}

}  // namespace

namespace {

// The machine drawn by the rasterising device (reviewed by eye): the
// MAILROOM door moved to, the DRESKFLOOR door half-way up (y 263, 19 steps
// after the panels opened), the side panels open, no hints.
class DoorMenuGolden : public DoorMenu {
 protected:
  void SetUp() override {
    DoorMenu::SetUp();
    m_device = &useRasterDevice(1);
  }
  rwraster::RasterDevice* m_device = nullptr;
};

TEST_F(DoorMenuGolden, ADoorHalfRisenWithItsSidePanelsOpen) {
  auto menu = settledStory();
  step(*menu, FE_PAD_RIGHT);
  run(*menu, 9 + 19);
  ASSERT_EQ(rightX(*menu), 436.0f);
  ASSERT_EQ(doorY(*menu), 263.0f);
  RWWrapper* rw = RWWrapper::instance();
  rw->beginRenderUpdate(true);
  rw->renderEntireWorld();
  rw->endRenderUpdate();
  rw->begin2dRenderUpdate(false);
  menu->RenderChildren();
  rw->render2d();
  rw->end2dRenderUpdate();
  rw->beginParallelRenderUpdate(false);
  rw->renderParallel();
  rw->endParallelRenderUpdate();
  rw->doRender();
  const rwraster::Frame shown = m_device->lastFrame();
  ASSERT_NE(shown.rgba, nullptr);
  EXPECT_TRUE(rastertest::matchesGolden("door_half_risen", shown.rgba, shown.width, shown.height));
}

}  // namespace
