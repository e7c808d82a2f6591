// The input manager: start-up of the pad library and its module, the two
// controllers, the per-frame update.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "HostClock.h"
#include "HostFatal.h"
#include "HostFault.h"
#include "HostTrace.h"
#include "SRBFilename.h"
#include "ZController.h"
#include "ZInputManager.h"
#include "eepad.h"

namespace {

class InputManager : public testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    host::clockResetForTest();
    host::faultClear();
    host::traceEnable(false);
    host::traceClear();
    eePadResetForTest();
  }
};

TEST_F(InputManager, RetriesThePadModuleAfterEachVerticalBlank) {
  std::string error;
  ASSERT_TRUE(eePadLoadScript("0 0 plug dualshock\n", &error)) << error;
  // Three armed failures mean the fourth try succeeds: three messages, three blanks waited and
  // four traced load calls.
  ASSERT_TRUE(host::faultArm("sceSifLoadModule", 3));
  host::traceEnable(true);
  testing::internal::CaptureStdout();
  ZInputManager manager;
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "Can't load module padman\nCan't load module padman\nCan't load module padman\n");
  EXPECT_EQ(host::clockVBlankCount(), 3u);

  SRBFilename module("iop/modules/padman.irx");
  const std::string load = std::string("sceSifLoadModule(") + module.getAsChar() + ", 0)";
  std::vector<std::string> lines = host::traceLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), load), 4);
  const auto init = std::find(lines.begin(), lines.end(), "scePadInit(0)");
  ASSERT_NE(init, lines.end());
  EXPECT_EQ(std::find(init, lines.end(), load), lines.end());  // the library starts after the module
  EXPECT_LT(std::find(lines.begin(), lines.end(), "scePadPortOpen(0, 0)"),
            std::find(lines.begin(), lines.end(), "scePadPortOpen(1, 0)"));

  ASSERT_EQ(ZInputManager::numMaxControllers(), 2u);
  ZController* pad0 = manager.getController(0);
  ZController* pad1 = manager.getController(1);
  ASSERT_TRUE(pad0 && pad1);
  EXPECT_STREQ(pad0->getName(), "PS Pad 0");
  EXPECT_STREQ(pad1->getName(), "PS Pad 1");
  EXPECT_TRUE(pad0->isAttached());
  EXPECT_EQ(pad0->getType(), TYPE_PS2_DUALSHOCK);
  // The script plugs a pad into port 0 only, so controller 1 exists but is not attached.
  EXPECT_FALSE(pad1->isAttached());

  // update: every controller, port 0 first, and true even with port 1 empty.
  eePadSetButtons(0, EE_PAD_START);
  // Drops the start-up calls, so the positions found below belong to this update alone.
  host::traceClear();
  EXPECT_TRUE(manager.update());
  EXPECT_EQ(pad0->getButton(BUTTON_START), 1u);
  lines = host::traceLines();
  const auto read0 = std::find(lines.begin(), lines.end(), "scePadRead(0, 0)");
  const auto poll1 = std::find(lines.begin(), lines.end(), "scePadGetState(1, 0)");
  ASSERT_NE(read0, lines.end());
  // A missing poll would leave poll1 at end(), and the order check below would then pass wrongly.
  ASSERT_NE(poll1, lines.end());
  EXPECT_LT(read0, poll1);
}

TEST_F(InputManager, PadModuleThatNeverLoadsStopsTheProgram) {
  // The death test matches only standard error and runs in a child process, so the child's
  // standard output goes to a file the parent can read afterwards.
  char path[] = "/tmp/padman-tries-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  EXPECT_EXIT(
      {
        if (!std::freopen(path, "w", stdout)) std::abort();
        host::faultArm("sceSifLoadModule", -1);
        ZInputManager manager;
      },
      testing::ExitedWithCode(host::kExitHang), "padman");
  // One line per failed try, and a bounded number of tries.
  std::FILE* file = std::fopen(path, "r");
  ASSERT_NE(file, nullptr);
  int lines = 0;
  char line[64];
  // fgets keeps the newline, and 64 bytes hold the whole 25-character message, so each pass reads
  // one try.
  while (std::fgets(line, sizeof line, file)) {
    EXPECT_STREQ(line, "Can't load module padman\n");
    ++lines;
  }
  std::fclose(file);
  std::remove(path);
  EXPECT_EQ(lines, ZInputManager::kModuleLoadTries);
}

TEST_F(InputManager, InstanceIsMadeOnce) {
  ZInputManager* first = ZInputManager::instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(ZInputManager::instance(), first);
}

}  // namespace
