// The disc drive's state as the release start-up reads it: the library's
// start, the ready polls, the disc type and the media mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostFault.h"
#include "HostTrace.h"
#include "eecd.h"

namespace {

class EeCd : public testing::Test {
 protected:
  // The drive's script, the armed faults and the trace outlive a test, so they are reset both
  // before and after it.
  void SetUp() override {
    eeCdResetForTest();
    host::faultClear();
    host::traceClear();
    host::traceEnable(true);
  }
  void TearDown() override {
    host::traceEnable(false);
    host::traceClear();
    host::faultClear();
    eeCdResetForTest();
  }
};

TEST_F(EeCd, TheReleaseStartUpsCallsOnAReadyDvd) {
  EXPECT_EQ(sceCdInit(SCECdINIT), 1);
  EXPECT_EQ(sceCdInit(SCECdINIT), 1);
  // The answers here are plain numbers and not the header's names, so a wrong value of a constant
  // would be noticed too.
  EXPECT_EQ(sceCdDiskReady(0), 2);
  EXPECT_EQ(sceCdGetDiskType(), 0x14);
  EXPECT_EQ(sceCdMmode(SCECdDVD), 1);
  EXPECT_EQ(host::traceLines(), (std::vector<std::string>{"sceCdInit(0)", "sceCdInit(0)", "sceCdDiskReady(0)",
                                                          "sceCdGetDiskType()", "sceCdMmode(2)"}));
}

TEST_F(EeCd, TheDriveIsReadyAfterTheScriptedPolls) {
  struct Case {
    int polls;     // eeCdScriptNotReadyPolls
    int notReady;  // polls answered SCECdNotReady
  };
  // A negative number of polls counts as none.
  const Case cases[] = {{0, 0}, {1, 1}, {5, 5}, {-3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.polls);
    eeCdScriptNotReadyPolls(c.polls);
    // The count also limits the loop below: a drive that never gets ready ends it after 100 polls
    // and fails the check.
    int notReady = 0;
    int answer;
    while ((answer = sceCdDiskReady(0)) == SCECdNotReady && notReady < 100) ++notReady;
    EXPECT_EQ(answer, SCECdComplete);
    EXPECT_EQ(notReady, c.notReady);
    EXPECT_EQ(sceCdDiskReady(0), SCECdComplete);  // ready stays ready
  }
  // The drive's own answer comes after the not-ready polls.
  eeCdSetReady(SCECdNotReady);
  eeCdScriptNotReadyPolls(2);
  // Two polls are answered by the script; the third gets the drive's own state, set to not ready
  // above.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(sceCdDiskReady(0), SCECdNotReady);
  eeCdSetReady(SCECdComplete);
  EXPECT_EQ(sceCdDiskReady(0), SCECdComplete);
}

TEST_F(EeCd, TheDiscTypeIsAScriptableCd) {
  EXPECT_EQ(sceCdGetDiskType(), SCECdPS2DVD);
  eeCdSetDiskType(SCECdPS2CD);
  EXPECT_EQ(sceCdGetDiskType(), 0x12);
  EXPECT_EQ(sceCdMmode(SCECdCD), 1);
  EXPECT_EQ(host::traceLines().back(), "sceCdMmode(1)");
}

TEST_F(EeCd, MediaModesAndFaults) {
  struct Case {
    int media;
    int answer;
  };
  // CD (1) and DVD (2) are the modes accepted; the neighbouring values are refused with 0.
  const Case cases[] = {{1, 1}, {2, 1}, {0, 0}, {3, 0}, {-1, 0}};
  for (const Case& c : cases) EXPECT_EQ(sceCdMmode(c.media), c.answer) << c.media;
  // An armed fault fails one call and is then used up, so the same call succeeds the second time.
  ASSERT_TRUE(host::faultArm("sceCdMmode"));
  EXPECT_EQ(sceCdMmode(SCECdDVD), 0);
  EXPECT_EQ(sceCdMmode(SCECdDVD), 1);
  ASSERT_TRUE(host::faultArm("sceCdInit"));
  EXPECT_EQ(sceCdInit(0), 0);
  EXPECT_EQ(sceCdInit(0), 1);
}

TEST_F(EeCd, TheResetForgetsTheScripts) {
  // Three separate settings are changed, so a reset that missed one would show. Polls left over
  // would make the first answer below "not ready".
  eeCdScriptNotReadyPolls(4);
  eeCdSetReady(SCECdNotReady);
  eeCdSetDiskType(SCECdPS2CD);
  eeCdResetForTest();
  EXPECT_EQ(sceCdDiskReady(0), SCECdComplete);
  EXPECT_EQ(sceCdGetDiskType(), SCECdPS2DVD);
}

}  // namespace
