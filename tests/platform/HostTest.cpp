// The host layer's call trace, fault injection and fatal exits.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

#include "HostFatal.h"
#include "HostFault.h"
#include "HostTrace.h"

namespace {

// Exercises three host services: a trace that stores formatted call lines while enabled, a table
// of armed faults that tells named calls to fail, and the fatal endings that stop the process with
// a status or a signal. Trace and fault table are global, so the tests clear them before use. The
// endings run in death-test children.
TEST(HostTrace, RecordsOnlyWhileEnabledInOrder) {
  host::traceClear();
  host::traceCall("before");
  host::traceEnable(true);
  host::traceCall("sceOpen", "\"%s\", %d", "host0:a.bin", 1);
  host::traceCall("sceClose", "%d", 3);
  host::traceEnable(false);
  host::traceCall("after");
  EXPECT_EQ(host::traceLines(),
            (std::vector<std::string>{"sceOpen(\"host0:a.bin\", 1)", "sceClose(3)"}));
  host::traceClear();
  EXPECT_TRUE(host::traceLines().empty());
}

TEST(HostFault, SkipThenCountThenDisarms) {
  host::faultClear();
  // Fail two calls after letting one through: the five queries give pass, fail, fail, pass, pass,
  // because the entry disarms once its count is used up.
  ASSERT_TRUE(host::faultArm("sceRead", 2, 1));
  const bool expected[] = {false, true, true, false, false};
  for (bool e : expected) EXPECT_EQ(host::faultShouldFail("sceRead"), e);
  EXPECT_EQ(host::faultFailedCount("sceRead"), 2);
  EXPECT_FALSE(host::faultShouldFail("sceOpen"));
}

TEST(HostFault, ForeverUntilDisarmedAndTableLimits) {
  host::faultClear();
  // A count of -1 never runs out; only the disarm ends it.
  ASSERT_TRUE(host::faultArm("sysMalloc", -1));
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(host::faultShouldFail("sysMalloc"));
  host::faultDisarm("sysMalloc");
  EXPECT_FALSE(host::faultShouldFail("sysMalloc"));

  host::faultClear();
  // A name of exactly kFaultNameLength characters is already too long, and is refused even with
  // the table empty.
  EXPECT_FALSE(host::faultArm(std::string(host::kFaultNameLength, 'x').c_str()));
  // The clear above freed every slot, so exactly kFaultSlots names fit and the next new one is
  // refused.
  for (int i = 0; i < host::kFaultSlots; ++i)
    ASSERT_TRUE(host::faultArm(("call" + std::to_string(i)).c_str()));
  EXPECT_FALSE(host::faultArm("one-too-many"));
  EXPECT_TRUE(host::faultArm("call0", 3));  // re-arming an existing entry still works
  host::faultClear();
}

TEST(HostFatalDeathTest, HeadlessRunsExitWithDistinctStatus) {
  EXPECT_EXIT(host::fatalScreen(host::FatalScreen::Red, 255, 0, 0),
              testing::ExitedWithCode(host::kExitRedScreen), "fatal red screen");
  EXPECT_EXIT(host::fatalScreen(host::FatalScreen::Blue, 0, 0, 255),
              testing::ExitedWithCode(host::kExitBlueScreen), "fatal blue screen");
  EXPECT_EXIT(host::fatalHang("no heap"), testing::ExitedWithCode(host::kExitHang), "no heap");
  EXPECT_EXIT(host::assertTrap("the report"), testing::KilledBySignal(SIGTRAP), "the report");
}

// The drawer is installed inside the child, so the parent process and later tests keep their own
// setting.
TEST(HostFatalDeathTest, DrawerRunsBeforeTheExit) {
  EXPECT_EXIT(
      {
        host::setFatalDrawer([](host::FatalScreen, uint8_t r, uint8_t g, uint8_t b) {
          std::fprintf(stderr, "drawn %u %u %u\n", r, g, b);
        });
        host::fatalScreen(host::FatalScreen::Blue, 0, 0, 255);
      },
      testing::ExitedWithCode(host::kExitBlueScreen), "drawn 0 0 255");
}

}  // namespace
