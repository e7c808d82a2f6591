// The player's controller presets: action buttons, sticks and the HUD's
// face-button icon positions of presets 0 to 2.
#include <gtest/gtest.h>

#include "QuimblesApplicationSettings.h"
#include "ZVec3.h"

namespace {

// Checks the settings object against a table of expected values, one row per preset, through a
// shared helper that reads back the buttons, sticks and icon positions. The tests cover the state
// after construction, changes from one preset to another, numbers outside the table, and setters
// called on their own. Each test builds its own settings object, so no choice carries over to the
// next.
struct Preset {
  int charge, sneak, use, scare, attack, jump;
  float crossY, circleY, squareY, triangleY;
};

// Buttons: 0 cross, 1 square, 2 triangle, 3 circle, 4 L1, 6 R1.
const Preset kPresets[3] = {
    {4, 6, 2, 1, 3, 0, 2.5f, 5.0f, 10.0f, 7.5f},
    {4, 6, 1, 2, 0, 3, 5.0f, 2.5f, 10.0f, 7.5f},
    {6, 4, 2, 0, 3, 1, 10.0f, 5.0f, 2.5f, 7.5f},
};

// The sticks and the icons' x of 45 and z of -100 are the same in all three presets, so they are
// literals here; a row holds only what differs.
void expectPreset(const QuimblesApplicationSettings& s, const Preset& p) {
  EXPECT_EQ(s.get_iButtonIDforCharge(), p.charge);
  EXPECT_EQ(s.get_iButtonIDforSneak(), p.sneak);
  EXPECT_EQ(s.get_iButtonIDforUse(), p.use);
  EXPECT_EQ(s.get_iButtonIDforScare(), p.scare);
  EXPECT_EQ(s.get_iButtonIDforAttack(), p.attack);
  EXPECT_EQ(s.get_iButtonIDforJump(), p.jump);
  EXPECT_EQ(s.get_iStickIDforMove(), 0);
  EXPECT_EQ(s.get_iStickIDforCamera(), 1);
  EXPECT_EQ(s.get_vPositionForX(), ZVec3(45, p.crossY, -100));
  EXPECT_EQ(s.get_vPositionForCircle(), ZVec3(45, p.circleY, -100));
  EXPECT_EQ(s.get_vPositionForSquare(), ZVec3(45, p.squareY, -100));
  EXPECT_EQ(s.get_vPositionForTriangle(), ZVec3(45, p.triangleY, -100));
}

TEST(ControllerPresets, ConstructionAppliesPresetZero) {
  QuimblesApplicationSettings settings;
  EXPECT_EQ(settings.getControllerSetup(), 0);
  expectPreset(settings, kPresets[0]);
}

TEST(ControllerPresets, EachPresetSetsItsButtonsSticksAndIcons) {
  QuimblesApplicationSettings settings;
  // Going back to 0 and then to 2 shows that a preset overwrites whatever the one before it set.
  for (int preset : {1, 2, 0, 2}) {
    SCOPED_TRACE(preset);
    settings.setControllerSetup(preset);
    EXPECT_EQ(settings.getControllerSetup(), preset);
    expectPreset(settings, kPresets[preset]);
  }
}

TEST(ControllerPresets, AnotherNumberAppliesPresetZeroAndIsKept) {
  QuimblesApplicationSettings settings;
  // Preset 2 goes first so that the fall back to preset 0's values is a visible change. The getter
  // still answers the number as given, so it cannot serve as an index into the table.
  settings.setControllerSetup(2);
  for (int number : {5, -1, 3}) {
    settings.setControllerSetup(number);
    EXPECT_EQ(settings.getControllerSetup(), number);
    expectPreset(settings, kPresets[0]);
  }
}

TEST(ControllerPresets, SettersStoreOnly) {
  QuimblesApplicationSettings settings;
  settings.set_iButtonIDforJump(7);
  settings.set_vPositionForX(ZVec3(1, 2, 3));
  settings.set_iStickIDforCamera(0);
  EXPECT_EQ(settings.get_iButtonIDforJump(), 7);
  EXPECT_EQ(settings.get_vPositionForX(), ZVec3(1, 2, 3));
  EXPECT_EQ(settings.get_iStickIDforCamera(), 0);
  EXPECT_EQ(settings.getControllerSetup(), 0);
  EXPECT_EQ(settings.get_iButtonIDforUse(), 2) << "the rest unchanged";
}

}  // namespace
