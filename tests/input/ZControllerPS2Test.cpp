// The pad controller over scripted pads: hold counters, axes, pad kinds and
// layouts, plugging and unplugging, vibration, and the failure paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "HostClock.h"
#include "HostFault.h"
#include "HostTrace.h"
#include "QuimblesApplicationSettings.h"
#include "ZController.h"
#include "ZControllerPS2.h"
#include "eekernel.h"
#include "eepad.h"

namespace {

// Drives the pad controller against simulated pads: a test plugs pads and sets buttons and sticks,
// directly or by a timed script, lets a frame pass with sceGsSyncV, calls update, and compares
// counters, axes, motor bytes or traced library calls. The clock, armed faults, trace, pads and
// settings singleton outlive a single test, so the fixture resets them before and after each one.
// Tests that loop over pad kinds repeat the reset themselves and call scePadInit again before they
// initialise the next controller. Vibration is switched back on here because one test turns it
// off.
void resetPads() {
  host::clockResetForTest();
  host::faultClear();
  host::traceEnable(false);
  host::traceClear();
  eePadResetForTest();
  QuimblesApplicationSettings::instance()->setControllerVibration(true);
}

// Matches whole lines, arguments included, so the same call with other arguments is not counted.
// Reading leaves the trace in place: counts taken later in a test include the earlier calls, as in
// the replug test, which expects 1 and then 2.
int countLines(const std::string& line) {
  const std::vector<std::string> lines = host::traceLines();
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

class PadTest : public testing::Test {
 protected:
  void SetUp() override {
    resetPads();
    ASSERT_EQ(scePadInit(0), 1);
  }
  void TearDown() override { resetPads(); }

  // The first number of a script line is its frame: lines for frame 0 already hold when initialize
  // runs, later ones take effect as step reaches their frame. A script that does not parse is
  // reported with its error, but the ASSERT leaves only this helper, not the calling test.
  void script(const char* text) {
    std::string error;
    ASSERT_TRUE(eePadLoadScript(text, &error)) << error;
  }
  // One frame: the vertical blank, then the update.
  bool step() {
    // The blank has to come first, so that the script's events for the new frame are in place when
    // update reads the pad.
    sceGsSyncV(0);
    return pad.update();
  }

  // Built with the fixture but not initialised: what initialize answers depends on the pad plugged
  // in at that moment, so each test, or a derived fixture, calls it after arranging its pads.
  ZControllerPS2 pad;
};

TEST_F(PadTest, NewControllerIsUnattachedAndAtRest) {
  ZController base;
  for (ZController* c : {static_cast<ZController*>(&base), static_cast<ZController*>(&pad)}) {
    EXPECT_FALSE(c->isAttached());
    EXPECT_EQ(c->getType(), TYPE_UNKNOWNCONTROLLER);
    EXPECT_FALSE(c->isAnyButtonPressed());
    EXPECT_EQ(c->getVibrationDelay(), 0);
    for (int b = 0; b < ZController::MAX_BUTTONS; ++b) {
      EXPECT_EQ(c->getButton(static_cast<e_button>(b)), 0u);
      EXPECT_FALSE(c->buttonExists(static_cast<e_button>(b)));
    }
    // The value without stick data is exactly 0.5, while a centred stick reads 128 / 255, about
    // 0.502, so the two can be told apart.
    for (int a = 0; a < ZController::MAX_AXES; ++a) EXPECT_EQ(c->getAxisValue(static_cast<e_axis>(a)), 0.5f);
  }
  // The base class has no pad to look for: its initialize stores the number and succeeds, and its
  // update succeeds as well.
  EXPECT_TRUE(base.initialize(1));
  EXPECT_EQ(base.getNumber(), 1u);
  EXPECT_TRUE(base.isSupported());
  EXPECT_TRUE(base.update());
}

TEST_F(PadTest, HoldCountersCountFramesAndResetButtonConsumesAPress) {
  script("0 0 plug dualshock\n1 0 buttons X\n4 0 buttons\n6 0 buttons X\n");
  ASSERT_TRUE(pad.initialize(0));
  EXPECT_STREQ(pad.getName(), "PS Pad 0");
  EXPECT_EQ(pad.getButton(BUTTON_PS2_X), 0u);

  struct Frame {
    uint32_t x;
    bool any;
  };
  // X goes down on frame 1, up on 4 and down again on 6. The counter runs 1, 2, 3, stays at 0 for
  // two frames and then restarts at 1 rather than going on from 3.
  const Frame frames[] = {{1, true}, {2, true}, {3, true}, {0, false}, {0, false}, {1, true}};
  for (size_t f = 0; f < sizeof frames / sizeof frames[0]; ++f) {
    ASSERT_TRUE(step());
    EXPECT_EQ(pad.getButton(BUTTON_PS2_X), frames[f].x) << "frame " << f + 1;
    EXPECT_EQ(pad.isAnyButtonPressed(), frames[f].any) << "frame " << f + 1;
  }
  // Consumed while held: up for the rest of the frame, then 1, 2 again.
  pad.resetButton(BUTTON_PS2_X);
  EXPECT_EQ(pad.getButton(BUTTON_PS2_X), 0u);
  ASSERT_TRUE(step());
  EXPECT_EQ(pad.getButton(BUTTON_PS2_X), 1u);
  ASSERT_TRUE(step());
  EXPECT_EQ(pad.getButton(BUTTON_PS2_X), 2u);
}

// Each pad button reaches its own counter and no other, on both layouts.
TEST_F(PadTest, EachButtonBitDecodesToItsButton) {
  struct Case {
    uint16_t bit;
    e_button button;
    bool digital;  // decoded on a digital pad too
  };
  const Case cases[] = {
      {EE_PAD_UP, BUTTON_UP, true},           {EE_PAD_DOWN, BUTTON_DOWN, true},
      {EE_PAD_LEFT, BUTTON_LEFT, true},       {EE_PAD_RIGHT, BUTTON_RIGHT, true},
      {EE_PAD_X, BUTTON_PS2_X, true},         {EE_PAD_SQUARE, BUTTON_PS2_SQUARE, true},
      {EE_PAD_TRIANGLE, BUTTON_PS2_TRIANGLE, true}, {EE_PAD_CIRCLE, BUTTON_PS2_CIRCLE, true},
      {EE_PAD_START, BUTTON_START, true},     {EE_PAD_SELECT, BUTTON_SELECT, true},
      {EE_PAD_L1, BUTTON_PS2_L1, true},       {EE_PAD_L2, BUTTON_PS2_L2, true},
      {EE_PAD_R1, BUTTON_PS2_R1, true},       {EE_PAD_R2, BUTTON_PS2_R2, true},
      {EE_PAD_L3, BUTTON_PS2_STICK1, false},  {EE_PAD_R3, BUTTON_PS2_STICK2, false},
  };
  for (EePadKind kind : {EePadKind::DualShock, EePadKind::DigitalOnly}) {
    const bool digital = kind == EePadKind::DigitalOnly;
    eePadPlug(0, kind);
    ZControllerPS2 c;
    ASSERT_TRUE(c.initialize(0));
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(digital ? "digital " : "dualshock ") + std::to_string(k.button));
      // This replaces the buttons of the case before, so the previous counter falls back to 0 and
      // the new one reads 1. Two neighbouring rows with the same bit would read 2 and fail.
      eePadSetButtons(0, k.bit);
      sceGsSyncV(0);
      ASSERT_TRUE(c.update());
      // On a digital pad the L3 and R3 bits must change nothing: all counters stay at 0 and
      // isAnyButtonPressed stays false, although the bit is set.
      const bool decoded = !digital || k.digital;
      EXPECT_EQ(c.isAnyButtonPressed(), decoded);
      for (int b = 0; b < ZController::MAX_BUTTONS; ++b)
        EXPECT_EQ(c.getButton(static_cast<e_button>(b)), decoded && b == k.button ? 1u : 0u) << b;
    }
    resetPads();
    ASSERT_EQ(scePadInit(0), 1);
  }
}

TEST_F(PadTest, SticksReadFromZeroToOneWithTheCentreAt128) {
  script("0 0 plug dualshock\n");
  ASSERT_TRUE(pad.initialize(0));
  struct Case {
    uint8_t lx, ly, rx, ry;
  };
  const Case cases[] = {
      {128, 128, 128, 128},  // rest: 128/255, about 0.502
      {0, 0, 0, 0},          // full left / up
      {255, 255, 255, 255},  // full right / down
      {10, 20, 30, 40},      // each axis from its own byte
  };
  for (const Case& c : cases) {
    eePadSetSticks(0, c.lx, c.ly, c.rx, c.ry);
    ASSERT_TRUE(step());
    // Compared exactly, so the controller's arithmetic has to round as byte / 255.0f does. The row
    // with four different bytes exposes swapped axes: 10 must arrive on X1 and 40 on Y2.
    EXPECT_EQ(pad.getAxisValue(AXIS_X1), c.lx / 255.0f);
    EXPECT_EQ(pad.getAxisValue(AXIS_Y1), c.ly / 255.0f);
    EXPECT_EQ(pad.getAxisValue(AXIS_X2), c.rx / 255.0f);
    EXPECT_EQ(pad.getAxisValue(AXIS_Y2), c.ry / 255.0f);
  }
  eePadSetSticks(0, 0, 128, 255, 128);
  ASSERT_TRUE(step());
  EXPECT_EQ(pad.getAxisValue(AXIS_X1), 0.0f);
  EXPECT_EQ(pad.getAxisValue(AXIS_X2), 1.0f);
  EXPECT_NEAR(pad.getAxisValue(AXIS_Y1), 0.502f, 0.0005f);
  EXPECT_FALSE(pad.isAnyButtonPressed());  // sticks are not buttons
}

TEST_F(PadTest, PadKindsGiveTheirLayoutsAndActuators) {
  struct Case {
    EePadKind kind;
    e_type type;
    unsigned buttons, axes;
    int motors;
    int modeSwitches;  // scePadSetMainMode(0, 0, 1, 3) calls
  };
  const Case cases[] = {
      {EePadKind::DualShock, TYPE_PS2_DUALSHOCK, 16, 4, 0, 0},   // already analogue: no set-up
      {EePadKind::Digital, TYPE_PS2_DUALSHOCK, 16, 4, 2, 1},     // set up and switched to analogue
      {EePadKind::DigitalOnly, TYPE_PS2_DIGITAL, 14, 0, 0, 1},   // refuses the switch, has no motors
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    resetPads();
    ASSERT_EQ(scePadInit(0), 1);
    // Tracing goes on after resetPads, which turns it off and clears it. The count of mode
    // switches below therefore covers this pad kind alone.
    host::traceEnable(true);
    eePadPlug(0, c.kind);
    eePadSetSticks(0, 0, 0, 255, 255);
    ZControllerPS2 k;
    ASSERT_TRUE(k.initialize(0));
    EXPECT_TRUE(k.isAttached());
    EXPECT_TRUE(k.isSupported());
    EXPECT_EQ(k.getType(), c.type);
    EXPECT_EQ(k.getNumButtons(), c.buttons);
    EXPECT_EQ(k.getNumAxes(), c.axes);
    EXPECT_EQ(k.getMotorCount(), c.motors);
    EXPECT_EQ(countLines("scePadSetMainMode(0, 0, 1, 3)"), c.modeSwitches);
    const bool dualShock = c.type == TYPE_PS2_DUALSHOCK;
    for (int b = 0; b < ZController::MAX_BUTTONS; ++b) {
      // Buttons 0 to 7 and 16 to 21 make the 14 of the digital layout; 8 and 9, present on the
      // DualShock layout only, bring it to 16.
      const bool exists = b <= 7 || (b >= 16 && b <= 21) || (dualShock && (b == 8 || b == 9));
      EXPECT_EQ(k.buttonExists(static_cast<e_button>(b)), exists) << b;
    }
    for (int a = 0; a < ZController::MAX_AXES; ++a) EXPECT_EQ(k.axisExists(static_cast<e_axis>(a)), dualShock && a < 4);
    sceGsSyncV(0);
    ASSERT_TRUE(k.update());
    // The sticks were pushed to 0 and 255 for all kinds, so the digital pad's 0.5 shows that its
    // stick bytes are ignored.
    EXPECT_EQ(k.getAxisValue(AXIS_X1), dualShock ? 0.0f : 0.5f);
    EXPECT_EQ(k.getAxisValue(AXIS_Y2), dualShock ? 1.0f : 0.5f);
    const EePadMotorState m = eePadMotorState(0);
    // Slot 0 is mapped to actuator 0 and slot 1 to actuator 1; 0xFF marks a slot without one. The
    // pad that starts out analogue skips the set-up, so its slots stay unmapped just like those of
    // the pad without motors.
    EXPECT_EQ(m.align[0], c.motors ? 0 : 0xFF);
    EXPECT_EQ(m.align[1], c.motors ? 1 : 0xFF);
    EXPECT_EQ(m.align[2], 0xFF);
  }
}

// The set-up of a digital-identifier pad, in order: the pad is switched to
// analogue and waited for, its actuators counted and mapped, then read once.
TEST_F(PadTest, DigitalPadSetUpCallsInOrder) {
  eePadPlug(0, EePadKind::Digital);
  host::traceEnable(true);
  ASSERT_TRUE(pad.initialize(0));
  std::vector<std::string> expected = {"scePadPortOpen(0, 0)", "scePadGetState(0, 0)", "scePadGetReqState(0, 0)",
                                       "scePadGetState(0, 0)", "scePadInfoMode(0, 0, 1, 0)",
                                       "scePadSetMainMode(0, 0, 1, 3)"};
  auto waitAfterCommand = [&expected] {
    // The <= gives one poll more than each constant, because the poll that ends the wait is traced
    // too. The pad's state is waited for first, then the request's.
    for (int i = 0; i <= kEePadCommandPolls; ++i) expected.push_back("scePadGetState(0, 0)");
    for (int i = 0; i <= kEePadRequestPolls; ++i) expected.push_back("scePadGetReqState(0, 0)");
  };
  waitAfterCommand();
  // Index -1 asks how many actuators there are; each of the two is then queried before the
  // alignment is sent. The alignment line shows its six bytes in hex.
  for (const char* line : {"scePadInfoAct(0, 0, -1, 0)", "scePadInfoAct(0, 0, 0, 3)", "scePadInfoAct(0, 0, 1, 3)",
                           "scePadSetActAlign(0, 0, 00 01 ff ff ff ff)"})
    expected.push_back(line);
  waitAfterCommand();  // the update's wait meets the alignment command
  expected.push_back("scePadGetState(0, 0)");
  expected.push_back("scePadRead(0, 0)");
  // The whole trace is compared, so an extra poll or a second read fails as surely as a missing
  // call. A change to the controller's set-up sequence has to be mirrored in this list.
  EXPECT_EQ(host::traceLines(), expected);
}

TEST_F(PadTest, UnplugClearsEverythingAndReplugRepeatsTheSetUp) {
  script(
      "0 0 plug digital\n"
      "0 0 sticks 0 255 0 255\n"
      "1 0 buttons X L1 UP\n"
      "3 0 plug none\n"
      "5 0 plug digital\n");
  host::traceEnable(true);
  ASSERT_TRUE(pad.initialize(0));
  ASSERT_TRUE(step());
  ASSERT_TRUE(step());
  EXPECT_EQ(pad.getButton(BUTTON_PS2_L1), 2u);
  EXPECT_EQ(pad.getAxisValue(AXIS_Y1), 1.0f);

  // An unplugged pad does not freeze its last values: the stick held at 1.0 returns to 0.5 and the
  // counters drop from 2 to 0, on the very update that finds the pad gone.
  for (int frame = 3; frame <= 4; ++frame) {
    EXPECT_FALSE(step()) << frame;
    EXPECT_FALSE(pad.isAttached());
    EXPECT_FALSE(pad.isAnyButtonPressed());
    for (int b = 0; b < ZController::MAX_BUTTONS; ++b) EXPECT_EQ(pad.getButton(static_cast<e_button>(b)), 0u) << b;
    for (int a = 0; a < 4; ++a) EXPECT_EQ(pad.getAxisValue(static_cast<e_axis>(a)), 0.5f) << a;
  }
  EXPECT_EQ(countLines("scePadSetMainMode(0, 0, 1, 3)"), 1);

  // One update finds the pad, repeats the set-up and decodes the buttons, so the frame of plugging
  // in is not lost.
  EXPECT_TRUE(step());  // plugged in again, buttons still held
  EXPECT_TRUE(pad.isAttached());
  EXPECT_EQ(countLines("scePadSetMainMode(0, 0, 1, 3)"), 2);
  EXPECT_EQ(eePadMotorState(0).align[1], 1);
  EXPECT_EQ(pad.getType(), TYPE_PS2_DUALSHOCK);
  // UP was never released in the script, yet it reads 1 and not a continued count, because
  // unplugging cleared the counters.
  EXPECT_EQ(pad.getButton(BUTTON_UP), 1u);
  EXPECT_EQ(pad.getAxisValue(AXIS_X1), 0.0f);
}

TEST_F(PadTest, NoPadAtStartAttachesWhenOneIsPluggedIn) {
  script("2 0 plug digital\n2 0 buttons CIRCLE\n");
  // A false answer here is not final: later updates keep looking, and the second one, on the frame
  // of the plug event, attaches the pad and sets up its motors.
  EXPECT_FALSE(pad.initialize(0));
  EXPECT_FALSE(pad.isAttached());
  EXPECT_FALSE(step());
  EXPECT_TRUE(step());
  EXPECT_TRUE(pad.isAttached());
  EXPECT_EQ(pad.getMotorCount(), 2);
  EXPECT_EQ(pad.getType(), TYPE_PS2_DUALSHOCK);
  EXPECT_EQ(pad.getButton(BUTTON_PS2_CIRCLE), 1u);
}

TEST_F(PadTest, PortThatCannotBeOpenedStaysUnattached) {
  script("0 0 plug dualshock\n0 0 buttons X\n");
  // The pad is present with X held, so only the port keeps the controller unattached. Unlike the
  // empty port in the test above, the following updates do not make up for the failed open.
  ASSERT_TRUE(host::faultArm("scePadPortOpen"));
  EXPECT_FALSE(pad.initialize(0));
  for (int frame = 1; frame <= 3; ++frame) {
    EXPECT_FALSE(step());
    EXPECT_FALSE(pad.isAttached());
    EXPECT_EQ(pad.getButton(BUTTON_PS2_X), 0u);
  }
}

TEST_F(PadTest, UnsupportedKindKeepsTheLastValues) {
  script(
      "0 0 plug dualshock\n"
      "0 0 sticks 0 0 0 0\n"
      "1 0 buttons X\n"
      "3 0 plug other\n"
      "5 0 plug dualshock\n");
  ASSERT_TRUE(pad.initialize(0));
  ASSERT_TRUE(step());
  ASSERT_TRUE(step());
  for (int frame = 3; frame <= 4; ++frame) {
    // An unsupported kind still counts as attached and update still answers true, so callers have
    // to ask isSupported to learn that the values are stale. X is held all along, but its counter
    // stands at 2.
    EXPECT_TRUE(step());
    EXPECT_TRUE(pad.isAttached());
    EXPECT_FALSE(pad.isSupported());
    EXPECT_EQ(pad.getType(), TYPE_PS2_DUALSHOCK);
    EXPECT_EQ(pad.getButton(BUTTON_PS2_X), 2u);
    EXPECT_EQ(pad.getAxisValue(AXIS_X1), 0.0f);
  }
  EXPECT_TRUE(step());  // a decoded kind again
  EXPECT_TRUE(pad.isSupported());
  // The count goes on from the kept 2, where a replug after an empty port would start again at 1.
  EXPECT_EQ(pad.getButton(BUTTON_PS2_X), 3u);

  // Unsupported from the start: attached, kind unknown, nothing decoded.
  resetPads();
  ASSERT_EQ(scePadInit(0), 1);
  eePadPlug(1, EePadKind::Other);
  eePadSetButtons(1, EE_PAD_X);
  // A new controller is needed, as the fixture's pad would still report the DualShock type it kept
  // from before.
  ZControllerPS2 other;
  EXPECT_TRUE(other.initialize(1));
  EXPECT_STREQ(other.getName(), "PS Pad 1");
  EXPECT_TRUE(other.isAttached());
  EXPECT_FALSE(other.isSupported());
  EXPECT_EQ(other.getType(), TYPE_UNKNOWNCONTROLLER);
  EXPECT_EQ(other.getButton(BUTTON_PS2_X), 0u);
}

TEST_F(PadTest, NothingReadKeepsThePreviousValues) {
  script("0 0 plug dualshock\n1 0 buttons TRIANGLE\n");
  ASSERT_TRUE(pad.initialize(0));
  ASSERT_TRUE(step());
  // TRIANGLE is held for three frames but counted for two: the frame whose read fails leaves the
  // counter at 1, and the next good read makes it 2. The failed read does not make update answer
  // false.
  ASSERT_TRUE(host::faultArm("scePadRead"));
  EXPECT_TRUE(step());
  EXPECT_EQ(pad.getButton(BUTTON_PS2_TRIANGLE), 1u);
  EXPECT_TRUE(step());
  EXPECT_EQ(pad.getButton(BUTTON_PS2_TRIANGLE), 2u);
}

// ---- vibration --------------------------------------------------------------

class RumbleTest : public PadTest {
 protected:
  void SetUp() override {
    // The base set-up runs first because its reset would drop a pad plugged in earlier. The
    // Digital kind is used since the DualShock kind reports no motors.
    PadTest::SetUp();
    eePadPlug(0, EePadKind::Digital);  // gets the actuator set-up
    ASSERT_TRUE(pad.initialize(0));
    ASSERT_EQ(pad.getMotorCount(), 2);
  }
};

TEST_F(RumbleTest, LevelsGiveTheMotorBytes) {
  struct Case {
    float level;
    uint8_t large, small;
  };
  // The large motor's byte is the level times 255 with the fraction cut off: 0.5 gives 127.5, sent
  // as 127. The small motor is only on or off, and comes on from 251: 0.985 gives 251.175 and
  // starts it, 0.984 gives 250.92 and does not. For level 100 the threshold is applied to the full
  // 25,500, since the low byte 156 alone would leave the small motor off.
  const Case cases[] = {
      {1.0f, 255, 1},   {0.98f, 249, 0}, {0.985f, 251, 1}, {0.984f, 250, 0},
      {0.5f, 127, 0},   {0.0f, 0, 0},    {100.0f, 156, 1},  // 25,500: its low byte, and at least 251
  };
  int sent = 0;
  for (const Case& c : cases) {
    pad.setRumble(c.level);
    const EePadMotorState m = eePadMotorState(0);
    // Every call in this loop sends exactly one command, the one for level 0 included.
    EXPECT_EQ(m.directCount, ++sent);
    // Byte 0 belongs to the small motor and byte 1 to the large one, following the alignment made
    // by initialize. The last two checks look at the motors themselves, after that mapping.
    EXPECT_EQ(m.direct[1], c.large) << c.level;
    EXPECT_EQ(m.direct[0], c.small) << c.level;
    EXPECT_EQ(m.largeMotor, c.large) << c.level;
    EXPECT_EQ(m.smallMotor, c.small) << c.level;
  }
}

TEST_F(RumbleTest, VibrationOffSendsNothingButStopsRunningMotors) {
  QuimblesApplicationSettings* settings = QuimblesApplicationSettings::instance();
  settings->setControllerVibration(false);
  // With the motors at rest there is nothing to stop, so no command goes out at all.
  pad.setRumble(1.0f);
  EXPECT_EQ(eePadMotorState(0).directCount, 0);

  settings->setControllerVibration(true);
  pad.setRumble(1.0f);
  EXPECT_EQ(eePadMotorState(0).largeMotor, 255);
  settings->setControllerVibration(false);
  EXPECT_EQ(eePadMotorState(0).largeMotor, 255);  // the setter leaves the motors alone
  pad.setRumble(0.7f);                             // stops them instead
  EePadMotorState m = eePadMotorState(0);
  // One command started the motors and one stopped them; the level 0.7 is ignored while vibration
  // is off. The next call finds them stopped already and sends nothing, so the count stays at 2.
  EXPECT_EQ(m.directCount, 2);
  EXPECT_EQ(m.largeMotor, 0);
  EXPECT_EQ(m.smallMotor, 0);
  pad.setRumble(0.7f);
  EXPECT_EQ(eePadMotorState(0).directCount, 2);
}

TEST_F(RumbleTest, DelayStopsTheMotorsOnTheNinthUpdateOfTen) {
  pad.setRumble(1.0f);
  pad.setVibrationDelay(10);
  EXPECT_EQ(pad.getVibrationDelay(), 10);
  // Each update takes 1 off the delay, and the motors stop when it comes down to 1, not 0: update
  // 8 leaves 2 and they still run, update 9 leaves 1 and they stop. Update 11 shows that the delay
  // does not go below 0.
  for (int update = 1; update <= 11; ++update) {
    ASSERT_TRUE(step());
    EXPECT_EQ(pad.getVibrationDelay(), std::max(10 - update, 0)) << update;
    EXPECT_EQ(eePadMotorState(0).largeMotor, update < 9 ? 255 : 0) << update;
  }
  EXPECT_EQ(eePadMotorState(0).directCount, 2);  // started, stopped once
}

TEST_F(PadTest, PadWithoutActuatorsNeverVibrates) {
  for (EePadKind kind : {EePadKind::DualShock, EePadKind::DigitalOnly}) {
    resetPads();
    ASSERT_EQ(scePadInit(0), 1);
    eePadPlug(0, kind);
    ZControllerPS2 c;
    ASSERT_TRUE(c.initialize(0));
    // Vibration is on after the reset, so it is the missing motor set-up alone that keeps the
    // command from being sent, even at full level.
    c.setRumble(1.0f);
    EXPECT_EQ(eePadMotorState(0).directCount, 0);
  }
}

}  // namespace
