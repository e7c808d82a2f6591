// Host options: the seed, the two roots, the frame limit, and the refusals;
// and the frame limit stopping a run.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "HostClock.h"
#include "HostFatal.h"
#include "HostFiles.h"
#include "HostOptions.h"

namespace {

// Feeds argument lists to the host option parser and checks the returned options, the error text
// and the process-wide settings a good parse applies, then runs the host clock into its two
// planned endings, the frame limit and the quit. The data root, write root, overlay, frame limit,
// quit state and running screen are global, so a test that sets one in this process clears it
// again before it ends. The endings stop the process, so they run in the child of a death test,
// which is judged by its exit status and by what it printed to stderr.
struct Parsed {
  bool ok;
  host::HostOptions options;
  std::string error;
};

// Puts a program name in front, so that the list has the shape main receives and an empty list
// still gives an argc of 1. The vector is taken by value, which keeps the insert away from the
// caller's table rows. The array stops at argc with no null entry behind it.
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
  // Both "--seed 7" and "--seed=0" are accepted, in decimal or hex: "0x10" gives 16. 4294967295 is
  // the largest 32-bit value, and an explicit 0 still counts as a seed given, which is why hasSeed
  // is checked apart from the value.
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
  // With no option the seed still has a usable value, 1; only hasSeed tells it from "--seed 1".
  EXPECT_EQ(none.options.seed, 1u);
}

TEST(HostOptions, BadOptionsAreRefusedAndApplyNothing) {
  // Copied into a string, so the comparison at the end doesn't depend on the storage behind the
  // returned pointer.
  const std::string before = host::filesDataRoot();
  const std::vector<std::vector<const char*>> bad = {
      {"--seed"},                       // no value
      {"--seed", "4294967296"},         // past 32 bits
      {"--seed", "-1"},
      {"--seed", "12abc"},
      {"--seed", ""},
      {"--seed", "1", "--seed", "2"},   // twice
      {"--data-root", "/tmp/x", "--frame", "3"},  // unknown option
      {"seed"},
      {"--frame-limit", "0"},           // no limit is not a limit
      {"--frame-limit", "-5"},
      {"--frame-limit", "0x10"},        // decimal only
      {"--frame-limit", "4294967296"},
      {"--frame-limit", "5", "--frame-limit=6"},
      {"--window=yes"},                 // a flag takes no value
      {"--window", "--window"},
      {"--window", "1"},                // "1" is no option
      {"--frames-every", "2"},          // without --frames
      {"--frames", "/tmp/f", "--frames-every", "0"},
      {"--frames", "/tmp/f", "--frames-every", "x"},
      {"--frames", "/tmp/f", "--frames-every", "2", "--frames-every", "3"},
      {"--frames", ""},
      {"--data-overlay", ""},
      {"--data-overlay", "/tmp/a", "--data-overlay=/tmp/b"},
      {"--frames", "/tmp/f", "--frames=/tmp/g"},
      {"--input-script"},
      {"--input-script", "a", "--input-script", "b"},
      {"--audio-wav="},
      {"--audio-wav", "a.wav", "--audio-wav", "a.wav"},
  };
  for (const auto& args : bad) {
    const Parsed p = parse(args);
    EXPECT_FALSE(p.ok) << args[0];
    EXPECT_FALSE(p.error.empty());
  }
  // The row with "--data-root /tmp/x" before an unknown option matters here: its first option is
  // good, yet the root must stay as it was. Likewise "--frame-limit 5" followed by a second limit
  // must leave the limit at 0. Values may take effect only once the whole line has been accepted.
  EXPECT_EQ(host::filesDataRoot(), before);
  EXPECT_EQ(host::frameLimit(), 0u);
}

TEST(HostOptions, FrameLimitIsSet) {
  const Parsed p = parse({"--frame-limit", "600"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.options.frameLimit, 600u);
  EXPECT_EQ(host::frameLimit(), 600u);
  // The parse set the global limit, and a limit left at 600 would fail the test above that expects
  // 0 if it ran later, as with shuffled tests.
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
  // With a limit of 3, blanks 1 to 3 pass and the fourth advance ends the run. The pattern closes
  // with "$", so a "not reached" line would fail the match, and the exit(0) behind it would fail
  // the status check.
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
  // One call that advances a whole second crosses many blanks, so the limit has to be checked at
  // blanks passed inside a larger step too. No RunningScreen is alive, hence "no screen" in the
  // message.
  EXPECT_EXIT(
      {
        host::clockResetForTest();
        host::setFrameLimit(1);
        host::clockAdvance(host::kClockNsPerSecond);
        std::exit(0);
      },
      testing::ExitedWithCode(host::kExitHang), "passed in no screen");
}

// A quit ends the run when its blank starts, after the blank's listeners,
// through the end hook, with status 0; it wins over the frame limit on the
// same blank.
void endHook(int status) { std::fprintf(stderr, "end hook %d\n", status); }

TEST(HostQuitDeathTest, TheQuitFrameEndsTheRunAtItsBlank) {
  struct Case {
    uint64_t quitFrame;
    uint64_t frameLimit;
    const char* output;
  };
  // Each "blank N" line is printed after the advance returns, so a quit at 3 shows blanks 1 and 2
  // but no "blank 3". A quit frame of 0 is already due at the first blank. In the last row a limit
  // of 2 is first exceeded at blank 3, the quit's own blank, and the output shows the quit alone.
  const Case cases[] = {
      {3, 0, "blank 1\nblank 2\nhost: quit at vertical blank 3\nend hook 0\n$"},
      {0, 0, "host: quit at vertical blank 1\nend hook 0\n$"},
      {3, 2, "blank 1\nblank 2\nhost: quit at vertical blank 3\nend hook 0\n$"},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          host::clockResetForTest();
          host::setFrameLimit(c.frameLimit);
          host::setQuitFrame(c.quitFrame);
          host::setRunEndHook(endHook);
          for (int i = 0; i < 10; ++i) std::fprintf(stderr, "blank %llu\n", (unsigned long long)host::clockAdvanceToNextVBlank());
          std::exit(9);
        },
        testing::ExitedWithCode(host::kExitQuit), c.output);
  }
  // The frame limit passed first still ends with its own status, the hook
  // told so.
  EXPECT_EXIT(
      {
        host::clockResetForTest();
        host::setFrameLimit(1);
        host::setQuitFrame(3);
        host::setRunEndHook(endHook);
        for (int i = 0; i < 10; ++i) host::clockAdvanceToNextVBlank();
        std::exit(9);
      },
      testing::ExitedWithCode(host::kExitHang), "passed in no screen\nend hook 5\n$");
}

// The request comes from a second thread, but it only marks the quit as wanted; the thread that
// advances the clock ends the run. The join puts the request before the later advances, so the
// output order is fixed. Half of a sixtieth of a second after blank 1 crosses no blank, and the
// run goes on until blank 2. No end hook is set in this child, so nothing follows the quit line.
TEST(HostQuitDeathTest, AQuitAskedFromAnotherThreadEndsAtTheNextBlank) {
  EXPECT_EXIT(
      {
        host::clockResetForTest();
        host::clockAdvanceToNextVBlank();
        std::thread window([] { host::requestQuit(); });
        window.join();
        std::fprintf(stderr, "asked\n");
        host::clockAdvance(host::kClockNsPerSecond / 120);  // no blank on the way
        std::fprintf(stderr, "still running\n");
        host::clockAdvanceToNextVBlank();
        std::exit(9);
      },
      testing::ExitedWithCode(0), "asked\nstill running\nhost: quit at vertical blank 2\n$");
}

TEST(HostQuit, NothingDueUntilArmedOrAsked) {
  host::clearQuit();
  EXPECT_EQ(host::quitFrame(), host::kNoQuitFrame);
  EXPECT_FALSE(host::quitDue(1));
  // Unarmed means not due at however high a blank number, here 2^64 - 2.
  EXPECT_FALSE(host::quitDue(~uint64_t{0} - 1));
  host::setQuitFrame(10);
  EXPECT_FALSE(host::quitDue(9));
  EXPECT_TRUE(host::quitDue(10));
  // Due means at or after the armed frame, so a quit armed for 10 is still due at 11.
  EXPECT_TRUE(host::quitDue(11));
  // Disarms frame 10 first, so that quitDue(1) below can be true only because of the request.
  host::clearQuit();
  host::requestQuit();
  EXPECT_TRUE(host::quitRequested());
  EXPECT_TRUE(host::quitDue(1));
  host::clearQuit();
  EXPECT_FALSE(host::quitRequested());
}

// Each RunningScreen puts back the name it replaced when its scope closes, so the objects must end
// in reverse order of their start, as nested blocks guarantee. With none alive the name is null,
// not an empty string.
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

// The launcher's options are only read here: the forms each takes, with the
// rest of the line still read after a flag.
TEST(HostOptions, TheLaunchersOptionsAreRead) {
  struct Row {
    std::vector<const char*> args;
    const char* script;
    const char* frames;
    uint64_t every;
    const char* wav;
    bool window;
  };
  // The frame interval is 1 when not given, even without "--frames". The last row gives
  // "--frames-every" before "--frames" and is accepted, so whether the pair is complete can be
  // judged only after the whole line is read.
  const Row rows[] = {
      {{}, "", "", 1, "", false},
      {{"--window"}, "", "", 1, "", true},
      {{"--window", "--seed", "4"}, "", "", 1, "", true},
      {{"--input-script", "s.txt", "--frames=out", "--frames-every", "30", "--audio-wav", "a.wav"}, "s.txt", "out",
       30, "a.wav", false},
      {{"--frames-every=4294967295", "--window", "--frames", "d", "--input-script=t"}, "t", "d", 4294967295u, "",
       true},
  };
  for (const Row& r : rows) {
    const Parsed p = parse(r.args);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.inputScript, r.script);
    EXPECT_EQ(p.options.framesDir, r.frames);
    EXPECT_EQ(p.options.framesEvery, r.every);
    EXPECT_EQ(p.options.audioWav, r.wav);
    EXPECT_EQ(p.options.window, r.window);
  }
  // Shows that "--window" did not swallow the word after it: the seed is 4, not the default 1.
  EXPECT_EQ(parse({"--window", "--seed", "4"}).options.seed, 4u);
  const Parsed refused = parse({"--frames-every", "2"});
  EXPECT_EQ(refused.error, "host option \"--frames-every\" needs \"--frames\"");
  // The message names the option alone, without the "=1" that was attached to it.
  EXPECT_EQ(parse({"--window=1"}).error, "bad or repeated value for host option \"--window\"");
  EXPECT_EQ(parse({"--fullscreen"}).error, "unknown host option \"--fullscreen\"");
}

TEST(HostOptions, RootsAreSet) {
  const std::string data = testing::TempDir() + "hostoptions_data";
  const std::string write = testing::TempDir() + "hostoptions_write";
  const std::string overlay = testing::TempDir() + "hostoptions_overlay";
  // The joined "--write-root=" string is a temporary that dies at the end of this statement. The
  // checks below read the roots after that, so they would catch a root kept as a pointer into the
  // argument.
  const Parsed p = parse({"--data-root", data.c_str(), ("--write-root=" + write).c_str(), "--seed", "3",
                          "--data-overlay", overlay.c_str()});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(std::string(host::filesDataRoot()), data);
  EXPECT_EQ(std::string(host::filesWriteRoot()), write);
  EXPECT_EQ(std::string(host::filesDataOverlay()), overlay);
  EXPECT_EQ(p.options.seed, 3u);
  // Left set, these roots would carry over into whichever tests run later in the same process.
  host::filesSetDataRoot(nullptr);
  host::filesSetWriteRoot(nullptr);
  host::filesSetDataOverlay(nullptr);
}

}  // namespace
