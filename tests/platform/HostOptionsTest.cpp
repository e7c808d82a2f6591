// Host options: the seed, the two roots, the frame limit, and the refusals;
// and the frame limit stopping a run.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "HostClock.h"
#include "HostFatal.h"
#include "HostFiles.h"
#include "HostOptions.h"

namespace {

struct Parsed {
  bool ok;
  host::HostOptions options;
  std::string error;
};

Parsed parse(std::vector<const char*> args) {
  args.insert(args.begin(), "quimblegame");
  Parsed p;
  p.ok = host::parseHostOptions(static_cast<int>(args.size()), args.data(), &p.options, &p.error);
  return p;
}

TEST(HostOptions, SeedsInEitherForm) {
  struct Row {
    std::vector<const char*> args;
    uint32_t seed;
  };
  const Row rows[] = {{{"--seed", "7"}, 7u},
                      {{"--seed=0"}, 0u},
                      {{"--seed", "0x10"}, 16u},
                      {{"--seed", "4294967295"}, 4294967295u}};
  for (const Row& r : rows) {
    const Parsed p = parse(r.args);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_TRUE(p.options.hasSeed);
    EXPECT_EQ(p.options.seed, r.seed);
  }
  const Parsed none = parse({});
  ASSERT_TRUE(none.ok);
  EXPECT_FALSE(none.options.hasSeed);
  EXPECT_EQ(none.options.seed, 1u);
}

TEST(HostOptions, BadOptionsAreRefusedAndApplyNothing) {
  const std::string before = host::filesDataRoot();
  const std::vector<std::vector<const char*>> bad = {
      {"--seed"},                       // no value
      {"--seed", "4294967296"},         // past 32 bits
      {"--seed", "-1"},
      {"--seed", "12abc"},
      {"--seed", ""},
      {"--seed", "1", "--seed", "2"},   // twice
      {"--data-root", "/tmp/x", "--frames", "3"},  // unknown option
      {"seed"},
      {"--frame-limit", "0"},           // no limit is not a limit
      {"--frame-limit", "-5"},
      {"--frame-limit", "0x10"},        // decimal only
      {"--frame-limit", "4294967296"},
      {"--frame-limit", "5", "--frame-limit=6"},
  };
  for (const auto& args : bad) {
    const Parsed p = parse(args);
    EXPECT_FALSE(p.ok) << args[0];
    EXPECT_FALSE(p.error.empty());
  }
  EXPECT_EQ(host::filesDataRoot(), before);
  EXPECT_EQ(host::frameLimit(), 0u);
}

TEST(HostOptions, FrameLimitIsSet) {
  const Parsed p = parse({"--frame-limit", "600"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.options.frameLimit, 600u);
  EXPECT_EQ(host::frameLimit(), 600u);
  host::setFrameLimit(0);
  const Parsed q = parse({"--frame-limit=4294967295"});
  ASSERT_TRUE(q.ok) << q.error;
  EXPECT_EQ(q.options.frameLimit, 4294967295u);
  host::setFrameLimit(0);
  EXPECT_EQ(parse({}).options.frameLimit, 0u);
}

// Past the limit the run ends with the hang status, naming the screen whose
// loop ran; up to the limit itself nothing happens.
TEST(HostFrameLimitDeathTest, PastTheLimitTheRunStopsNamingTheScreen) {
  EXPECT_EXIT(
      {
        host::clockResetForTest();
        host::setFrameLimit(3);
        host::RunningScreen screen("QuimblesTitleScreen");
        for (int i = 0; i < 3; ++i) host::clockAdvanceToNextVBlank();
        std::fprintf(stderr, "three blanks passed\n");
        host::clockAdvanceToNextVBlank();
        std::fprintf(stderr, "not reached\n");
        std::exit(0);
      },
      testing::ExitedWithCode(host::kExitHang),
      "three blanks passed\nhost: frame limit of 3 vertical blanks passed in QuimblesTitleScreen\n$");
  EXPECT_EXIT(
      {
        host::clockResetForTest();
        host::setFrameLimit(1);
        host::clockAdvance(host::kClockNsPerSecond);
        std::exit(0);
      },
      testing::ExitedWithCode(host::kExitHang), "passed in no screen");
}

TEST(HostFrameLimit, ScreensNestAndPutTheirNameBack) {
  EXPECT_EQ(host::runningScreen(), nullptr);
  {
    host::RunningScreen outer("QuimblesFrontEnd");
    {
      host::RunningScreen inner("QuimblesLoadingFE");
      EXPECT_STREQ(host::runningScreen(), "QuimblesLoadingFE");
    }
    EXPECT_STREQ(host::runningScreen(), "QuimblesFrontEnd");
  }
  EXPECT_EQ(host::runningScreen(), nullptr);
}

TEST(HostOptions, RootsAreSet) {
  const std::string data = testing::TempDir() + "hostoptions_data";
  const std::string write = testing::TempDir() + "hostoptions_write";
  const Parsed p = parse({"--data-root", data.c_str(), ("--write-root=" + write).c_str(), "--seed", "3"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(std::string(host::filesDataRoot()), data);
  EXPECT_EQ(std::string(host::filesWriteRoot()), write);
  EXPECT_EQ(p.options.seed, 3u);
  host::filesSetDataRoot(nullptr);
  host::filesSetWriteRoot(nullptr);
}

}  // namespace
