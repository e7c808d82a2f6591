// Loading an IOP module: a failed load is tried again after the next
// vertical blank, 600 tries in all; then the start-up's form answers false
// with a line and the other form stops the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "HostFatal.h"
#include "HostFault.h"
#include "HostTrace.h"
#include "IopModule.h"
#include "eekernel.h"
#include "iopserver.h"

namespace {

#if defined(ZRELEASE)
constexpr const char* kLoadLine = "sceSifLoadModule(cdrom0:\\IOP\\MODULES\\EAT6MB.IRX;1, 0)";
#else
constexpr const char* kLoadLine = "sceSifLoadModule(host0:iop/modules/eat6MB.irx, 0)";
#endif
constexpr const char* kPath = "iop/modules/eat6MB.irx";

long countOf(const std::vector<std::string>& lines, const char* line) {
  return std::count(lines.begin(), lines.end(), std::string(line));
}

// The printed "Can't load module eat6MB" lines, n times, and the line that
// ends the start-up's form.
std::string failures(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += "Can't load module eat6MB\n";
  return text;
}
const std::string kGaveUp = "Error : can't load iop/modules/eat6MB.irx after 600 tries\n";

class IopModule : public testing::Test {
 protected:
  void SetUp() override {
    eeKernelResetForTest();
    iopResetForTest();
    host::faultClear();
    host::traceClear();
    host::traceEnable(true);
  }
  void TearDown() override {
    host::traceEnable(false);
    host::traceClear();
    host::faultClear();
    iopResetForTest();
    eeKernelResetForTest();
  }
};

TEST_F(IopModule, TheStartUpsFormTriesSixHundredTimesThenAnswersFalse) {
  struct Case {
    int failures;      // loads failed by fault injection (-1: every one)
    const char* name;  // the name in the failure line, or none
    bool loaded;
    int loads;         // sceSifLoadModule calls
    std::string printed;
  };
  const Case cases[] = {
      {0, "eat6MB", true, 1, ""},
      {3, "eat6MB", true, 4, failures(3)},
      {599, nullptr, true, 600, ""},
      {599, "eat6MB", true, 600, failures(599)},
      {600, "eat6MB", false, 600, failures(600) + kGaveUp},
      {-1, nullptr, false, 600, kGaveUp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.failures << " failures, name " << (c.name ? c.name : "none"));
    host::traceClear();
    host::faultClear();
    if (c.failures) {
      ASSERT_TRUE(host::faultArm("sceSifLoadModule", c.failures));
    }
    testing::internal::CaptureStdout();
    const bool loaded = tryLoadIopModule(kPath, c.name);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(loaded, c.loaded);
    EXPECT_EQ(printed, c.printed);
    const auto lines = host::traceLines();
    EXPECT_EQ(countOf(lines, kLoadLine), c.loads);
    // A wait between tries, none after the last one.
    EXPECT_EQ(countOf(lines, "sceGsSyncV(0)"), c.loads - 1);
    EXPECT_EQ(lines.size(), static_cast<size_t>(2 * c.loads - 1));
    if (!lines.empty()) {
      EXPECT_EQ(lines.back(), kLoadLine);
    }
  }
}

TEST_F(IopModule, TheOtherFormLoadsAfterFailuresLikeTheStartUpsForm) {
  ASSERT_TRUE(host::faultArm("sceSifLoadModule", 2));
  testing::internal::CaptureStdout();
  loadIopModule(kPath, "eat6MB");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), failures(2));
  EXPECT_TRUE(iopModuleLoaded("eat6MB.irx"));
  const auto lines = host::traceLines();
  EXPECT_EQ(lines, (std::vector<std::string>{kLoadLine, "sceGsSyncV(0)", kLoadLine, "sceGsSyncV(0)", kLoadLine}));
}

TEST(IopModuleDeathTest, TheOtherFormStopsTheProgramAfterSixHundredTries) {
  EXPECT_EXIT(
      {
        host::faultArm("sceSifLoadModule", -1);
        loadIopModule(kPath, nullptr);
      },
      testing::ExitedWithCode(host::kExitHang), "host: stopped for ever: can't load iop/modules/eat6MB.irx");
}

}  // namespace
