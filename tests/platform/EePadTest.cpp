// The pad library stand-in: ports, pad states and commands, reports,
// actuators, and the input script that drives the pads.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

#include "HostClock.h"
#include "HostFault.h"
#include "HostTrace.h"
#include "eepad.h"

namespace {

// The 64-byte alignment covers the start of the array. Port 1's buffer begins kEePadDmaBufferSize
// bytes later, so it is equally aligned only while that size is a multiple of 64.
alignas(64) unsigned char g_dma[kEePadPorts][kEePadDmaBufferSize];

// The clock, the armed faults, the trace and the pad library are process-wide state, so the
// fixture resets them around each test. A test may therefore count frames from 0 and assume that
// no port is open.
class EePad : public testing::Test {
 protected:
  void SetUp() override {
    host::clockResetForTest();
    host::faultClear();
    eePadResetForTest();
  }
  // A test may stop early at a failed ASSERT, with a fault still armed or the trace still running.
  // Cleaning up here rather than in the test bodies keeps that from reaching the next test.
  void TearDown() override {
    eePadResetForTest();
    host::faultClear();
    host::traceEnable(false);
    host::traceClear();
    host::clockResetForTest();
  }
  // A failed ASSERT in here returns from this helper and not from the test that called it, so the
  // test runs on with ports unopened. Initialisation has to come first, because an open before
  // scePadInit is refused.
  static void openBoth() {
    ASSERT_EQ(scePadInit(0), 1);
    ASSERT_EQ(scePadPortOpen(0, 0, g_dma[0]), 1);
    ASSERT_EQ(scePadPortOpen(1, 0, g_dma[1]), 1);
  }
  // Polls the state until no command runs and the request is complete;
  // returns the number of polls of each.
  static std::pair<int, int> waitForPad(int port) {
    // Callers advance no frame while waiting: a command's length is measured in polls. The state
    // is drained first and the request second, so the second count holds just the busy polls left
    // after the state has stopped executing.
    int states = 0, requests = 0;
    while (scePadGetState(port, 0) == PAD_STATE_EXECUTING) ++states;
    while (scePadGetReqState(port, 0) == PAD_REQUEST_BUSY) ++requests;
    // The pair is {state polls, request polls}. A port with no command pending gives {0, 0}, which
    // lets a test show that a refused command started nothing.
    return {states, requests};
  }
};

TEST_F(EePad, PortsOpenOnceWithAnAlignedBufferAfterInit) {
  EXPECT_EQ(scePadPortOpen(0, 0, g_dma[0]), 0);  // before scePadInit
  ASSERT_EQ(scePadInit(0), 1);
  EXPECT_EQ(scePadPortOpen(2, 0, g_dma[0]), 0);
  EXPECT_EQ(scePadPortOpen(0, 1, g_dma[0]), 0);   // no multitap
  EXPECT_EQ(scePadPortOpen(0, 0, nullptr), 0);
  // The array is 64-byte aligned, so this address is a multiple of 16 but not of 64: 16-byte
  // alignment is not enough.
  EXPECT_EQ(scePadPortOpen(0, 0, g_dma[0] + 16), 0);
  // The armed fault is used up by one call. The same arguments then succeed, which shows that the
  // failed open did not leave the port marked as open.
  ASSERT_TRUE(host::faultArm("scePadPortOpen"));
  EXPECT_EQ(scePadPortOpen(0, 0, g_dma[0]), 0);
  EXPECT_EQ(scePadPortOpen(0, 0, g_dma[0]), 1);
  EXPECT_EQ(scePadPortOpen(0, 0, g_dma[0]), 0);   // already open

  // A pad in a port that is not open is not seen.
  eePadPlug(1, EePadKind::DualShock);
  unsigned char report[kEePadReportSize];
  // Port 0 is open by now and port 1 is not, so the pad plugged into port 1 must stay invisible to
  // the state, read and mode calls alike.
  EXPECT_EQ(scePadGetState(1, 0), PAD_STATE_DISCONNECTED);
  EXPECT_EQ(scePadRead(1, 0, report), 0);
  EXPECT_EQ(scePadInfoMode(1, 0, PAD_INFO_MODE_CURRENT_ID, 0), 0);
}

TEST_F(EePad, ReportsOfEachKind) {
  openBoth();
  // Buttons and sticks are set once, before a pad is plugged, and must survive the four plugs
  // below. The three buttons make 0x0A40, so the active-low report holds 0xF5 in byte 2 and 0xBF
  // in byte 3.
  eePadSetButtons(0, EE_PAD_X | EE_PAD_START | EE_PAD_L3);
  eePadSetSticks(0, 1, 2, 3, 4);
  struct Case {
    EePadKind kind;
    int id;
    unsigned char byte1;
    bool sticks;
    int actuators;
  };
  // The high nibble of byte1 is the mode id and the low nibble goes with the amount of data: 0x41
  // has just the two button bytes, 0x73 adds four stick bytes. The Other row, with id 5, gives
  // 0x53.
  const Case cases[] = {
      {EePadKind::Digital, PAD_ID_DIGITAL, 0x41, false, 2},
      {EePadKind::DualShock, PAD_ID_DUALSHOCK, 0x73, true, 2},
      {EePadKind::DigitalOnly, PAD_ID_DIGITAL, 0x41, false, 0},
      {EePadKind::Other, 5, 0x53, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    eePadPlug(0, c.kind);
    EXPECT_EQ(scePadInfoMode(0, 0, PAD_INFO_MODE_CURRENT_ID, 0), c.id);
    EXPECT_EQ(scePadInfoAct(0, 0, -1, 0), c.actuators);
    EXPECT_EQ(scePadInfoAct(0, 0, 0, PAD_INFO_ACT_SIZE), c.actuators ? 1 : -1);
    // Indexes run from 0, so the count itself is one past the last actuator: with two actuators,
    // index 2 is refused. With none, this repeats the index 0 query above.
    EXPECT_EQ(scePadInfoAct(0, 0, c.actuators, PAD_INFO_ACT_SIZE), -1);
    unsigned char report[kEePadReportSize];
    // The non-zero fill proves that the zeros expected below were written by scePadRead and are
    // not left over in the buffer.
    std::fill(report, report + sizeof report, 0xEE);
    ASSERT_EQ(scePadRead(0, 0, report), kEePadReportSize);
    EXPECT_EQ(report[0], 0);
    EXPECT_EQ(report[1], c.byte1);
    // Active low: X 0x0040, START 0x0800, L3 0x0200 clear.
    EXPECT_EQ(report[2] * 256 + report[3], 0xFFFF & ~(0x0040 | 0x0800 | 0x0200));
    // eePadSetSticks takes left X, left Y, right X, right Y, while the report puts the right stick
    // first, so 1, 2, 3, 4 comes back as 3, 4, 1, 2.
    const unsigned char sticks[4] = {report[4], report[5], report[6], report[7]};
    if (c.sticks) {
      EXPECT_EQ(sticks[0], 3);  // right X, right Y, left X, left Y
      EXPECT_EQ(sticks[1], 4);
      EXPECT_EQ(sticks[2], 1);
      EXPECT_EQ(sticks[3], 2);
    } else {
      // The OR is zero only if the four bytes are all zero. A pad reporting no sticks gives 0
      // here, not the centre value 128, even though stick values were set.
      EXPECT_EQ(sticks[0] | sticks[1] | sticks[2] | sticks[3], 0);
    }
    for (int i = 8; i < kEePadReportSize; ++i) EXPECT_EQ(report[i], 0) << i;
  }
  // Port 1 stays empty.
  EXPECT_EQ(scePadGetState(1, 0), PAD_STATE_DISCONNECTED);
}

TEST_F(EePad, ConnectedOnThePlugFrameThenStable) {
  openBoth();
  eePadPlug(0, EePadKind::DualShock);
  // The connected state lasts for the frame of the plug, and crossing one vertical blank makes it
  // stable. Unplugging below shows at once, without a new frame.
  EXPECT_EQ(scePadGetState(0, 0), PAD_STATE_CONNECTED);
  host::clockAdvanceToNextVBlank();
  EXPECT_EQ(scePadGetState(0, 0), PAD_STATE_STABLE);
  eePadPlug(0, EePadKind::None);
  EXPECT_EQ(scePadGetState(0, 0), PAD_STATE_DISCONNECTED);
  EXPECT_EQ(scePadGetReqState(0, 0), PAD_REQUEST_COMPLETE);
}

TEST_F(EePad, ModeSwitchRunsAsABoundedCommand) {
  openBoth();
  eePadPlug(0, EePadKind::Digital);
  eePadPlug(1, EePadKind::DigitalOnly);

  ASSERT_EQ(scePadSetMainMode(0, 0, PAD_MAIN_MODE_ANALOGUE, PAD_MAIN_MODE_LOCK), 1);
  // A command in progress blocks the next one, even an identical one, and the mode id changes only
  // once the command has run. Callers must wait before they trust the new id.
  EXPECT_EQ(scePadSetMainMode(0, 0, PAD_MAIN_MODE_ANALOGUE, PAD_MAIN_MODE_LOCK), 0);  // busy
  EXPECT_EQ(scePadInfoMode(0, 0, PAD_INFO_MODE_CURRENT_ID, 0), PAD_ID_DIGITAL);       // not yet
  EXPECT_EQ(waitForPad(0), std::make_pair(kEePadCommandPolls, kEePadRequestPolls));
  EXPECT_EQ(scePadInfoMode(0, 0, PAD_INFO_MODE_CURRENT_ID, 0), PAD_ID_DUALSHOCK);
  unsigned char report[kEePadReportSize];
  ASSERT_EQ(scePadRead(0, 0, report), kEePadReportSize);
  EXPECT_EQ(report[1], 0x73);

  // Back to digital, and a pad with one mode refuses.
  ASSERT_EQ(scePadSetMainMode(0, 0, PAD_MAIN_MODE_DIGITAL, 0), 1);
  waitForPad(0);
  EXPECT_EQ(scePadInfoMode(0, 0, PAD_INFO_MODE_CURRENT_ID, 0), PAD_ID_DIGITAL);
  EXPECT_EQ(scePadSetMainMode(0, 0, 2, 0), 0);
  EXPECT_EQ(scePadSetMainMode(1, 0, PAD_MAIN_MODE_ANALOGUE, PAD_MAIN_MODE_LOCK), 0);
  // No polls at all: the refusal above left neither an executing state nor a busy request behind.
  EXPECT_EQ(waitForPad(1), std::make_pair(0, 0));

  // Unplugging ends a command; the pad comes back in its start mode.
  ASSERT_EQ(scePadSetMainMode(0, 0, PAD_MAIN_MODE_ANALOGUE, PAD_MAIN_MODE_LOCK), 1);
  // Both plugs fall in the same frame as the command. If the switch to analogue outlived the
  // unplugging, the new pad would turn up executing or in the DualShock mode.
  eePadPlug(0, EePadKind::None);
  eePadPlug(0, EePadKind::Digital);
  EXPECT_NE(scePadGetState(0, 0), PAD_STATE_EXECUTING);
  EXPECT_EQ(scePadInfoMode(0, 0, PAD_INFO_MODE_CURRENT_ID, 0), PAD_ID_DIGITAL);
}

TEST_F(EePad, ActuatorsFollowTheAlignmentTable) {
  openBoth();
  eePadPlug(0, EePadKind::DualShock);
  eePadPlug(1, EePadKind::DigitalOnly);
  // The position is the data byte and the value is the motor it drives, 0 for the small one and 1
  // for the large one. With the data below, byte 0 (200) goes to the large motor and byte 1 (1) to
  // the small one; 0xFF leaves a byte unassigned.
  const unsigned char swapped[8] = {1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  const unsigned char data[8] = {200, 1, 0, 0, 0, 0, 0, 0};

  // Before alignment the motors do not run, though the data is recorded.
  ASSERT_EQ(scePadSetActDirect(0, 0, data), 1);
  EePadMotorState m = eePadMotorState(0);
  EXPECT_EQ(m.directCount, 1);
  EXPECT_EQ(m.largeMotor, 0);
  EXPECT_EQ(m.smallMotor, 0);

  // No new data is sent after this. The motors start from the bytes recorded before alignment, as
  // soon as the command that sets the table completes.
  ASSERT_EQ(scePadSetActAlign(0, 0, swapped), 1);
  EXPECT_EQ(waitForPad(0), std::make_pair(kEePadCommandPolls, kEePadRequestPolls));
  m = eePadMotorState(0);
  EXPECT_EQ(m.largeMotor, 200);
  EXPECT_EQ(m.smallMotor, 1);
  EXPECT_EQ(m.align[0], 1);
  EXPECT_EQ(m.align[2], 0xFF);

  EXPECT_EQ(scePadSetActAlign(1, 0, swapped), 0);  // no actuators
  ASSERT_TRUE(host::faultArm("scePadSetActDirect"));
  EXPECT_EQ(scePadSetActDirect(0, 0, data), 0);
  // The failed call must not be counted, so the record still shows the one direct call made
  // before.
  EXPECT_EQ(eePadMotorState(0).directCount, 1);

  eePadPlug(0, EePadKind::None);
  EXPECT_EQ(scePadSetActDirect(0, 0, data), 0);
  // Unplugging resets the count and the table, so a pad plugged in later has to be aligned again
  // before its motors run.
  m = eePadMotorState(0);
  EXPECT_EQ(m.directCount, 0);
  EXPECT_EQ(m.align[0], 0xFF);
}

TEST_F(EePad, CallsAreTracedAndReadCanBeFailed) {
  openBoth();
  eePadPlug(0, EePadKind::DualShock);
  // Cleared after the ports are opened and the pad is plugged, so that the exact comparison below
  // sees only the calls of this test.
  host::traceClear();
  host::traceEnable(true);
  unsigned char report[kEePadReportSize] = {};
  ASSERT_TRUE(host::faultArm("scePadRead"));
  EXPECT_EQ(scePadRead(0, 0, report), 0);
  EXPECT_EQ(report[1], 0);  // untouched
  EXPECT_EQ(scePadRead(0, 0, report), kEePadReportSize);
  const unsigned char direct[6] = {1, 255, 0, 0, 0, 0};
  scePadSetActDirect(0, 0, direct);
  // The read that was made to fail is traced just like the one that succeeds, hence two equal
  // lines. Actuator bytes appear as two-digit hex, so 255 reads ff.
  const std::vector<std::string> expected = {"scePadRead(0, 0)", "scePadRead(0, 0)",
                                             "scePadSetActDirect(0, 0, 01 ff 00 00 00 00)"};
  EXPECT_EQ(host::traceLines(), expected);
}

// ---- the input script -------------------------------------------------------

TEST_F(EePad, ScriptDrivesThePadsFrameByFrame) {
  openBoth();
  std::string error;
  ASSERT_TRUE(eePadLoadScript(
      "# two pads\n"
      "1 0 plug dualshock\n"
      "\n"
      "2 0 buttons x Start   # case is ignored\n"
      "2 0 sticks 0 255 10 20\n"
      "4 0 buttons\n"
      "5 0 plug none\n"
      "3 1 plug DIGITAL\n"
      "2 1 buttons UP\n"       // an earlier frame on a later line
      "6 0 plug dualshock\n"
      "6 0 buttons L1\n"
      "6 0 buttons R1\n",      // same frame: the later line wins
      &error))
      << error;

  struct Frame {
    int state0;
    uint16_t buttons0;  // pressed bits
    uint8_t leftX0;
    int state1;
    uint16_t buttons1;
  };
  // One row per frame, starting at frame 0. Buttons and sticks are held: UP is set on frame 2 but
  // shows once port 1 is plugged on frame 3, and left X stays 0 through the unplugging on frame 5.
  // A buttons line without names releases everything, as on frame 4.
  const Frame frames[] = {
      {PAD_STATE_DISCONNECTED, 0, 0, PAD_STATE_DISCONNECTED, 0},
      {PAD_STATE_CONNECTED, 0, 128, PAD_STATE_DISCONNECTED, 0},
      {PAD_STATE_STABLE, EE_PAD_X | EE_PAD_START, 0, PAD_STATE_DISCONNECTED, 0},
      {PAD_STATE_STABLE, EE_PAD_X | EE_PAD_START, 0, PAD_STATE_CONNECTED, EE_PAD_UP},
      {PAD_STATE_STABLE, 0, 0, PAD_STATE_STABLE, EE_PAD_UP},
      {PAD_STATE_DISCONNECTED, 0, 0, PAD_STATE_STABLE, EE_PAD_UP},
      {PAD_STATE_CONNECTED, EE_PAD_R1, 0, PAD_STATE_STABLE, EE_PAD_UP},
  };
  for (size_t f = 0; f < sizeof frames / sizeof frames[0]; ++f) {
    SCOPED_TRACE("frame " + std::to_string(f));
    // A script frame is the vertical blank count, so the row index must keep step with the clock.
    ASSERT_EQ(host::clockVBlankCount(), f);
    const Frame& e = frames[f];
    unsigned char report[kEePadReportSize];
    EXPECT_EQ(scePadGetState(0, 0), e.state0);
    if (e.state0 != PAD_STATE_DISCONNECTED) {
      ASSERT_EQ(scePadRead(0, 0, report), kEePadReportSize);
      // The complement is computed as an int, which sets the upper bits too. The cast drops them:
      // bytes F7 BF give 0xFFFF0840, then 0x0840, which is X and START.
      EXPECT_EQ(static_cast<uint16_t>(~(report[2] * 256 + report[3])), e.buttons0);
      EXPECT_EQ(report[6], e.leftX0);
    }
    EXPECT_EQ(scePadGetState(1, 0), e.state1);
    if (e.state1 != PAD_STATE_DISCONNECTED) {
      ASSERT_EQ(scePadRead(1, 0, report), kEePadReportSize);
      EXPECT_EQ(static_cast<uint16_t>(~(report[2] * 256 + report[3])), e.buttons1);
      EXPECT_EQ(report[1], 0x41);
    }
    host::clockAdvanceToNextVBlank();
  }
}

TEST_F(EePad, BadScriptLinesNameTheLineAndChangeNothing) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"1 0 jump", "input script line 1: unknown command 'jump' (plug, buttons or sticks)"},
      {"# c\n\n1 2 plug digital", "input script line 3: bad port '2' (0 or 1)"},
      {"1 -1 plug digital", "input script line 1: bad port '-1' (0 or 1)"},
      {"x 0 plug digital", "input script line 1: bad frame number 'x'"},
      {"18446744073709551616 0 plug none", "input script line 1: bad frame number '18446744073709551616'"},
      {"1 0 plug tripod", "input script line 1: unknown pad kind 'tripod'"},
      {"1 0 plug", "input script line 1: plug takes one kind (none, digital, dualshock, digitalonly, other)"},
      {"1 0 plug digital dualshock", "input script line 1: plug takes one kind (none, digital, dualshock, digitalonly, other)"},
      {"1 0 buttons X\n2 0 buttons X Z", "input script line 2: unknown button 'Z'"},
      {"1 0 sticks 1 2 3", "input script line 1: sticks takes four values: lx ly rx ry (0 to 255)"},
      {"1 0 sticks 1 2 3 256", "input script line 1: bad stick value '256' (0 to 255)"},
      {"1 0 sticks 1 2 +3 4", "input script line 1: bad stick value '+3' (0 to 255)"},
      {"1 0", "input script line 1: expected \"<frame> <port> plug|buttons|sticks ...\" or \"<frame> quit\""},
      {"1", "input script line 1: expected \"<frame> <port> plug|buttons|sticks ...\" or \"<frame> quit\""},
      {"5 quit now", "input script line 1: quit takes no port and no values"},
      {"5 0 quit", "input script line 1: unknown command 'quit' (plug, buttons or sticks)"},
      {"x quit", "input script line 1: bad frame number 'x'"},
      {"18446744073709551615 quit", "input script line 1: bad frame number '18446744073709551615'"},
  };
  openBoth();
  std::string error;
  ASSERT_TRUE(eePadLoadScript("0 0 plug dualshock\n2 0 buttons SQUARE", &error)) << error;
  for (const Case& c : cases) {
    // Emptied so that a message from the case before cannot satisfy the comparison when a refusal
    // writes none.
    error.clear();
    EXPECT_FALSE(eePadLoadScript(c.text, &error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
  // The script loaded first still plays.
  EXPECT_EQ(scePadGetState(0, 0), PAD_STATE_CONNECTED);
  // The jump goes straight to frame 2, and the event due there is applied by the read. SQUARE is
  // 0x80 in the low button byte, so byte 3 must be 0x7F.
  host::clockAdvanceTo(host::clockVBlankTime(2));
  unsigned char report[kEePadReportSize];
  ASSERT_EQ(scePadRead(0, 0, report), kEePadReportSize);
  EXPECT_EQ(report[3], 0xFF & ~0x80);
  EXPECT_FALSE(eePadLoadScript("1 0 nope", nullptr));  // no message asked for
}

// "<frame> quit": the earliest frame of the script loaded last is kept for
// the launcher; it plays no pad and ends nothing by itself.
TEST_F(EePad, QuitLinesKeepTheEarliestFrame) {
  struct Case {
    const char* text;
    uint64_t quit;
  };
  // An empty script is accepted and simply has no quit frame. The earliest quit wins wherever it
  // stands in the text, and 2^64 - 2 is accepted as a frame number.
  const Case cases[] = {
      {"", kEePadNoQuit},
      {"0 0 plug dualshock\n", kEePadNoQuit},
      {"600 quit\n", 600},
      {"900 quit\n300 quit   # the earlier one counts\n450 quit", 300},
      {"0\tquit", 0},
      {"18446744073709551614 quit", 18446744073709551614ull},
  };
  for (const Case& c : cases) {
    std::string error;
    ASSERT_TRUE(eePadLoadScript(c.text, &error)) << c.text << ": " << error;
    EXPECT_EQ(eePadScriptQuitFrame(), c.quit) << c.text;
  }
  // A refused script keeps the quit of the one before; a new one replaces it.
  ASSERT_TRUE(eePadLoadScript("40 quit", nullptr));
  // The first line is valid and the second is not, so a script has to be checked to its end before
  // it takes effect. Otherwise the quit frame would already be 10.
  EXPECT_FALSE(eePadLoadScript("10 quit\n11 0 jump", nullptr));
  EXPECT_EQ(eePadScriptQuitFrame(), 40u);
  ASSERT_TRUE(eePadLoadScript("1 0 plug digital", nullptr));
  EXPECT_EQ(eePadScriptQuitFrame(), kEePadNoQuit);
  // The clock runs past the quit frame: nothing ends.
  ASSERT_TRUE(eePadLoadScript("2 quit\n1 0 plug dualshock", nullptr));
  openBoth();
  host::clockAdvanceTo(host::clockVBlankTime(5));
  EXPECT_EQ(host::clockVBlankCount(), 5u);
  // The plug was due on frame 1, and no pad call was made between frames 0 and 5. Events that the
  // clock has jumped over must still be applied.
  EXPECT_EQ(eePadPlugged(0), EePadKind::DualShock);
}

// The window's posts wait under the lock until the library's next call,
// after the script's due events; the latest post of a port wins.
TEST_F(EePad, PostedInputIsAppliedAtTheNextCall) {
  openBoth();
  ASSERT_TRUE(eePadLoadScript("0 0 plug dualshock\n0 0 buttons SQUARE\n2 0 buttons CIRCLE", nullptr));
  // Posted sticks are in the order left X, left Y, right X, right Y, so these values land in
  // report bytes 6, 7, 4 and 5.
  const uint8_t pushed[4] = {0, 255, 128, 10};
  const uint8_t centred[4] = {128, 128, 128, 128};
  unsigned char report[kEePadReportSize];
  // The lambda returns a value, so it cannot use ASSERT. It fills the shared report, and the
  // checks on report after a call look at the read that call made.
  auto pressed = [&](int port) {
    EXPECT_EQ(scePadRead(port, 0, report), kEePadReportSize);
    return static_cast<uint16_t>(~(report[2] * 256 + report[3]));
  };
  // Posted before the first call: the script's frame-0 events, then the post.
  eePadPostState(0, EE_PAD_X, centred);
  // This replaces the post above before a pad call has taken it, so L1 and the pushed sticks are
  // what show.
  eePadPostState(0, EE_PAD_X | EE_PAD_L1, pushed);
  EXPECT_EQ(pressed(0), EE_PAD_X | EE_PAD_L1);
  EXPECT_EQ(report[6], 0);
  EXPECT_EQ(report[7], 255);
  EXPECT_EQ(report[4], 128);
  EXPECT_EQ(report[5], 10);
  // Held until something else changes it: a script event on its frame.
  host::clockAdvanceToNextVBlank();
  EXPECT_EQ(pressed(0), EE_PAD_X | EE_PAD_L1);
  host::clockAdvanceToNextVBlank();
  // A script buttons event replaces the whole set, so the posted X and L1 are released and not
  // merged with CIRCLE.
  EXPECT_EQ(pressed(0), EE_PAD_CIRCLE);
  EXPECT_EQ(report[6], 0) << "the sticks stay where the post left them";
  // A plug goes before the state of the same post; port 1 on its own.
  eePadPostState(1, EE_PAD_START, centred);
  eePadPostPlug(1, EePadKind::DualShock);
  // The state was posted before the plug, yet both take effect at this one call, and START is
  // still held on the newly connected pad.
  EXPECT_EQ(scePadGetState(1, 0), PAD_STATE_CONNECTED);
  EXPECT_EQ(pressed(1), EE_PAD_START);
  eePadPostPlug(1, EePadKind::None);
  EXPECT_EQ(scePadGetState(1, 0), PAD_STATE_DISCONNECTED);
  EXPECT_EQ(pressed(0), EE_PAD_CIRCLE);
  // Ports outside 0..1 are ignored.
  eePadPostState(2, EE_PAD_X, centred);
  eePadPostPlug(-1, EePadKind::DualShock);
  EXPECT_EQ(pressed(0), EE_PAD_CIRCLE);
}

// From another thread: posts taken by the pad calls, and the published
// motor records read while the pad calls change them.
TEST_F(EePad, PostsAndMotorRecordsCrossThreads) {
  openBoth();
  eePadPlug(0, EePadKind::DualShock);
  // Here the table is straight: byte 0 drives the small motor and byte 1 the large one. The
  // comparisons in the thread rely on it, so the alignment must be complete before the thread
  // starts.
  const unsigned char align[kEePadActuatorBytes] = {0, 1, 0xFF, 0xFF, 0xFF, 0xFF};
  ASSERT_EQ(scePadSetActAlign(0, 0, align), 1);
  waitForPad(0);
  EXPECT_EQ(eePadMotorStatePublished(0).align[1], 1);
  std::atomic<bool> done{false};
  std::thread window([&] {
    const uint8_t sticks[4] = {128, 128, 128, 128};
    for (uint16_t i = 0; !done.load(); ++i) {
      // The mask keeps posted buttons in the low byte. The high byte, which is report[2], must
      // then read 0xFF however the posts and reads interleave.
      eePadPostState(0, static_cast<uint16_t>(i & 0x00FF), sticks);
      const EePadMotorState m = eePadMotorStatePublished(0);
      // Each record must be a whole snapshot. If it were copied halfway through an update, the
      // motors could belong to one direct call and the bytes to another.
      EXPECT_EQ(m.smallMotor, m.direct[0]);
      EXPECT_EQ(m.largeMotor, m.direct[1]);
    }
  });
  for (int i = 0; i < 2000; ++i) {
    const unsigned char direct[kEePadActuatorBytes] = {static_cast<unsigned char>(i & 1),
                                                       static_cast<unsigned char>(i & 0xFF), 0, 0, 0, 0};
    ASSERT_EQ(scePadSetActDirect(0, 0, direct), 1);
    unsigned char report[kEePadReportSize];
    ASSERT_EQ(scePadRead(0, 0, report), kEePadReportSize);
    EXPECT_EQ(report[2], 0xFF) << "only the low byte's buttons are posted";
  }
  // The window thread loops until it sees this flag, so the store has to come before the join,
  // which would otherwise wait for ever.
  done.store(true);
  window.join();
  const EePadMotorState last = eePadMotorStatePublished(0);
  // One count for each call in the loop. The last has i = 1999, which is odd, so the small motor
  // is 1; 1999 & 0xFF is 207 for the large one.
  EXPECT_EQ(last.directCount, 2000);
  EXPECT_EQ(last.smallMotor, 1);
  EXPECT_EQ(last.largeMotor, 1999 & 0xFF);
  // Plugging again clears the record, published at once.
  eePadPlug(0, EePadKind::Digital);
  EXPECT_EQ(eePadMotorStatePublished(0).directCount, 0);
  EXPECT_EQ(eePadMotorStatePublished(0).largeMotor, 0);
}

TEST_F(EePad, ScriptFromAFile) {
  // mkstemp writes the chosen name over the X characters, so this has to be a writable array and
  // not a pointer to a literal.
  char path[] = "/tmp/eepad-script-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  const std::string text = "0 1 plug dualshock\n0 1 sticks 1 2 3 4\n";
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fd);
  openBoth();
  std::string error;
  EXPECT_TRUE(eePadLoadScriptFile(path, &error)) << error;
  unsigned char report[kEePadReportSize];
  // Events of frame 0 are due at once, so the plug and the sticks show in this first read without
  // advancing the clock.
  ASSERT_EQ(scePadRead(1, 0, report), kEePadReportSize);
  EXPECT_EQ(report[6], 1);
  std::remove(path);

  // The file was removed just above. The message for an unreadable file names the path and, unlike
  // a bad script line, no line number.
  EXPECT_FALSE(eePadLoadScriptFile(path, &error));
  EXPECT_EQ(error, std::string("input script ") + path + ": cannot be read");
  // A path that exists but is a directory has to be refused as well, and not taken for an empty
  // script.
  EXPECT_FALSE(eePadLoadScriptFile("/tmp", &error));
}

}  // namespace
