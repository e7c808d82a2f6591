// The demo level's sound in the older builds: its banks and its music stream
// are the reference files, read through the console's no-wait file I/O by
// SndLibFileSonyPS2 and its ticket queue while the level plays.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HostTrace.h"
#include "LevelHarness.h"
#include "SndLibFileSonyPS2.h"
#include "eefileio.h"

namespace {

int countWith(const std::vector<std::string>& lines, const std::string& a, const std::string& b) {
  int n = 0;
  for (const std::string& l : lines) n += l.find(a) != std::string::npos && l.find(b) != std::string::npos;
  return n;
}

TEST(OlderSoundFiles, TheLevelsBanksLoadThroughTheTicketQueue) {
  harness::DemoData demo;
  if (!demo.available()) GTEST_SKIP() << demo.why();
  harness::Options options = harness::demoOptions(demo);
  options.sound = true;
  auto level = std::make_unique<harness::LevelHarness>(options);
  host::traceClear();
  host::traceEnable(true);
  const unsigned ticketsBefore = _fsLast;
  testing::internal::CaptureStdout();
  const bool loaded = level->load();
  level->runFrames(90);
  testing::internal::GetCapturedStdout();
  host::traceEnable(false);
  ASSERT_TRUE(loaded);
  const std::vector<std::string> lines = host::traceLines();
  // Every sound file of the level opened by the console without waiting
  // (read-only, no-wait: 0x8001), after its blocking length query (0x1).
  const int noWaitOpens = countWith(lines, "sceOpen(\"host0:SOUND/", "\", 32769)");
  EXPECT_GT(noWaitOpens, 0);
  // Each opened right after its blocking length query (open read-only,
  // seek to the end, close).
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find("\", 32769)") == std::string::npos) continue;
    ASSERT_GE(i, 3u);
    const std::string path = lines[i].substr(0, lines[i].find("\", 32769)"));
    EXPECT_EQ(lines[i - 3], path + "\", 1)");
    EXPECT_EQ(lines[i - 2].compare(0, 8, "sceLseek"), 0) << lines[i - 2];
    EXPECT_EQ(lines[i - 1].compare(0, 8, "sceClose"), 0) << lines[i - 1];
  }
  // The front end's bank and the level's music stream among them, read by
  // no-wait reads.
  EXPECT_GT(countWith(lines, "SOUND/frontend/FrontEnd.bnk", "32769"), 0);
  EXPECT_GT(countWith(lines, "SOUND/music/dreskflr.zs", "32769"), 0);
  EXPECT_GT(_fsLast - ticketsBefore, static_cast<unsigned>(noWaitOpens));  // reads took tickets too
  // Nothing stalls: every ticket handed out has run, unless one file's
  // operation is under way right now.
  EXPECT_LE(_fsLast - _fsProcessing, 1u);
  level.reset();
  // Torn down, no console request is left executing.
  EXPECT_FALSE(eeFileIoRequestExecuting());
}

}  // namespace
