// The pad buttons: models and places by type and preset, hint mode, the
// slide in and out, colour and scale fades, kicks by the pad, turned-away
// presses and pads that are not the console's.
#include <cmath>

#include "HudFixture.h"
#include "QuimblesApplicationSettings.h"
#include "QuimblesHUDButton.h"
#include "ZController.h"
#include "ZInputManager.h"
#include "rwtexture.h"
#include "rwworld.h"

namespace {

class ProbeButton : public QuimblesHUDButton {
 public:
  ZMatrix4& rotation() { return m_Rotation; }
};

class Button : public HudTest {
 protected:
  void TearDown() override {
    QuimblesHUDButton::accel_koeff = 0.008f;
    QuimblesHUDButton::accel_resist = 0.91f;
    QuimblesHUDButton::velrot_push = 0.1f;
    QuimblesHUDButton::vel_push = 0.1f;
    QuimblesHUDButton::velrot_accel = 0.005f;
    QuimblesApplicationSettings::instance()->setControllerSetup(0);
    HudTest::TearDown();
  }
  static bool sameColour(ZColor a, ZColor b) { return a.m_rgba.asU32 == b.m_rgba.asU32; }
  static ZColor grey100() { return ZColor(100, 100, 100, 100); }
  static ZColor white() { return ZColor(255, 255, 255, 255); }
};

TEST_F(Button, ConstructionAndModelsByType) {
  ProbeButton button;
  EXPECT_EQ(button.get_CurrentStatus(), -1);
  EXPECT_TRUE(sameColour(button.get_CurColor(), ZColor(100, 100, 100, 255)));
  EXPECT_EQ(button.get_TargetScale(), ZVec3(1, 1, 1));
  const char* kTextures[4] = {"hud_btn_x", "hud_btn_o", "hud_btn_sq", "hud_btn_tri"};
  for (int type = 0; type < 4; ++type) {
    SCOPED_TRACE(type);
    ProbeButton b;
    b.set_Type(type);
    ASSERT_TRUE(b.hasModel());
    EXPECT_STREQ(RwTextureGetName(RpMaterialGetTexture(material(b, 0))), kTextures[type]);
    EXPECT_FALSE(inWorld(b, 2)) << "hidden until shown";
    EXPECT_EQ(b.get_WorldID(), 2);
    EXPECT_EQ(b.get_Scale(), ZVec3(0.85f, 0.85f, 0.85f));
    EXPECT_EQ(b.get_TargetScale(), b.get_Scale());
  }
  for (int type : {-1, 4}) {
    ProbeButton b;
    b.set_Type(type);
    EXPECT_FALSE(b.hasModel()) << type;
    b.ShowButton(true);
    b.highlightButton();
    b.Step();  // nothing to colour
  }
}

// Each preset's icon rows: the parked place (x 45, z -30) and the shown
// place (x 40, z 50) take the settings' y; hint mode has places of its own.
TEST_F(Button, PlacesFollowThePresetOrHintMode) {
  const float rows[3][4] = {{2.5f, 5, 10, 7.5f}, {5, 2.5f, 10, 7.5f}, {10, 5, 2.5f, 7.5f}};  // X, O, square, triangle
  const ZVec3 hint[4] = {{37.5f, 2.5f, 50}, {40, 5, 50}, {35, 5, 50}, {37.5f, 7.5f, 50}};
  for (int preset = 0; preset < 3; ++preset) {
    QuimblesApplicationSettings::instance()->setControllerSetup(preset);
    for (int type = 0; type < 4; ++type) {
      SCOPED_TRACE(testing::Message() << "preset " << preset << " type " << type);
      ProbeButton b;
      b.set_Type(type);
      EXPECT_EQ(b.get_Position(), ZVec3(45, rows[preset][type], -30));
      b.ShowButton(true);
      EXPECT_TRUE(inWorld(b, 2));
      EXPECT_EQ(b.get_Activity(), 100.0f);
      EXPECT_EQ(b.get_TargetPosition(), ZVec3(40, rows[preset][type], 50));
      ProbeButton h;
      h.set_Type(type);
      h.set_bControllerState(true);
      h.ShowButton(true);
      EXPECT_EQ(h.get_TargetPosition(), hint[type]);
    }
  }
}

TEST_F(Button, ColoursFadeInThirtyOneStepsBothWays) {
  for (bool hintMode : {false, true}) {
    SCOPED_TRACE(hintMode ? "hint" : "normal");
    ProbeButton b;
    b.set_Type(0);
    b.set_bControllerState(hintMode);
    b.ShowButton(true);
    const ZColor from = hintMode ? white() : grey100(), to = hintMode ? grey100() : white();
    EXPECT_TRUE(sameColour(b.get_CurColor(), from));
    EXPECT_TRUE(sameColour(b.get_TargetColor(), to));
    for (int step = 1; step <= 31; ++step) {
      tick();
      b.Step();
      const RwRGBA* m = RpMaterialGetColor(material(b, 0));
      EXPECT_EQ(m->red, b.get_CurColor().m_rgba.asAU8[0]);
      EXPECT_EQ(m->alpha, b.get_CurColor().m_rgba.asAU8[3]);
      EXPECT_EQ(sameColour(b.get_CurColor(), to), step == 31) << step;
    }
  }
}

// 1.5 - 13 x 0.05 is 0.85 in decimals; in single precision the 13th step
// leaves 0.85000044, a hair above the target 0.85 (0.85000002), so the
// 14th step passes it and lands on it exactly.
TEST_F(Button, AHighlightEasesBackToItsScale) {
  ProbeButton b;
  b.set_Type(1);
  b.ShowButton(true);
  b.highlightButton();
  EXPECT_EQ(b.get_Scale(), ZVec3(1.5f, 1.5f, 1.5f));
  EXPECT_TRUE(sameColour(b.get_CurColor(), white()));
  for (int step = 1; step <= 14; ++step) {
    tick();
    b.Step();
    if (step == 13) {
      EXPECT_NEAR(b.get_Scale().x, 0.85f, 1e-6f);
    }
    EXPECT_EQ(b.get_Scale() == ZVec3(0.85f, 0.85f, 0.85f), step == 14) << step;
  }
}

TEST_F(Button, HidingSlidesToX44AndLeavesTheWorldOnArrival) {
  ProbeButton b;
  b.set_Type(2);
  b.ShowButton(true);
  for (int i = 0; i < 300; ++i) {
    tick();
    b.Step();
  }
  EXPECT_NEAR(b.get_Position().x, 40.0f, 0.01f);
  b.ShowButton(false);
  EXPECT_EQ(b.get_CurrentStatus(), -1);
  EXPECT_EQ(b.get_TargetPosition().x, 44.0f);
  b.ShowButton(false);  // hiding a hiding button: nothing
  int steps = 0;
  while (inWorld(b, 2) && steps < 1000) {
    tick();
    b.Step();
    ++steps;
    if (inWorld(b, 2)) {
      ASSERT_GE((b.get_Position() - b.get_TargetPosition()).lengthSquared(), 1.0f);
    }
  }
  EXPECT_LT(steps, 1000);
  EXPECT_EQ(b.get_Activity(), 0.0f);
  EXPECT_EQ(b.get_Vel(), ZVec3(0, 0, 0));

  // Shown again before it arrived: it turns back and its fade starts over.
  b.ShowButton(true);
  for (int i = 0; i < 40; ++i) {
    tick();
    b.Step();
  }
  b.ShowButton(false);
  tick();
  b.Step();
  ASSERT_TRUE(inWorld(b, 2));
  b.ShowButton(true);
  EXPECT_EQ(b.get_CurrentStatus(), 0);
  EXPECT_TRUE(sameColour(b.get_CurColor(), grey100()));
  EXPECT_EQ(b.get_TargetPosition().x, 40.0f);
}

// Kicks counted with the springs stilled: every kick takes vel_push off the
// x velocity, which then stays.
TEST_F(Button, OnePressOneKick) {
  QuimblesHUDButton::accel_koeff = 0.0f;
  QuimblesHUDButton::accel_resist = 1.0f;
  QuimblesHUDButton::velrot_accel = 0.0f;
  QuimblesHUDButton::velrot_push = 0.001f;
  ProbeButton b;
  b.set_Type(0);
  b.set_ButtonID(0);  // cross
  b.ShowButton(true);
  auto kicks = [&b] { return static_cast<int>(std::lround(-b.get_Vel().x / 0.1f)); };
  // Held ten frames, released, pressed again.
  const uint16_t presses[] = {EE_PAD_X, EE_PAD_X, EE_PAD_X, EE_PAD_X, EE_PAD_X, EE_PAD_X, EE_PAD_X, EE_PAD_X,
                              EE_PAD_X, EE_PAD_X, 0, EE_PAD_X, EE_PAD_X, EE_PAD_SQUARE};
  const int expected[] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2};
  for (size_t i = 0; i < sizeof presses / sizeof presses[0]; ++i) {
    holdButtons(presses[i]);
    tick();
    EXPECT_TRUE(b.Step());
    EXPECT_EQ(kicks(), expected[i]) << "frame " << i;
    EXPECT_EQ(b.get_bPushed(), (presses[i] & EE_PAD_X) != 0) << "frame " << i;
  }
  EXPECT_FLOAT_EQ(b.get_VelRot().y, 0.002f);
  EXPECT_FLOAT_EQ(b.get_VelRot().z, 0.002f);
}

// A press while the button is turned more than 72 degrees from +x sets the
// pushed flag without a kick.
TEST_F(Button, NoKickWhileTurnedAway) {
  QuimblesHUDButton::accel_koeff = 0.0f;
  QuimblesHUDButton::accel_resist = 1.0f;
  QuimblesHUDButton::velrot_accel = 0.0f;
  for (float degrees : {70.0f, 74.0f}) {
    SCOPED_TRACE(degrees);
    ProbeButton b;
    b.set_Type(0);
    b.ShowButton(true);
    b.rotation().buildRotY(degrees * 0.0174533f);
    holdButtons(EE_PAD_X);
    tick();
    b.Step();
    EXPECT_TRUE(b.get_bPushed());
    EXPECT_EQ(b.get_Vel().x < 0.0f, degrees < 72.0f);
    holdButtons(0);
    tick();
  }
}

// Pad 0 of another kind (none, or one the game does not decode): the
// controller is started again so that it knows no kind, as at start-up.
TEST_F(Button, APadThatIsNotTheConsolesStillMovesButReportsFalse) {
  ProbeButton b;
  b.set_Type(3);
  b.set_ButtonID(2);
  b.ShowButton(true);
  for (EePadKind kind : {EePadKind::None, EePadKind::Other}) {
    plugPad(kind);
    ZController* pad = ZInputManager::instance()->getController(0);
    testing::internal::CaptureStdout();
    pad->initialize(0);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(pad->getType(), TYPE_UNKNOWNCONTROLLER);
    const ZVec3 before = b.get_Position();
    holdButtons(EE_PAD_TRIANGLE);
    tick();
    EXPECT_FALSE(b.Step());
    EXPECT_NE(b.get_Position(), before) << "the motion still happens";
    EXPECT_FALSE(b.get_bPushed()) << "the pad is not read";
  }
  plugPad(EePadKind::Digital);
  tick();
  EXPECT_TRUE(b.Step());
  EXPECT_TRUE(b.get_bPushed());
}

}  // namespace
