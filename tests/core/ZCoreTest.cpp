// Assertion report, debug prints, channel routing, C-library wrappers and
// the stub timer.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ZCore.h"
#include "ZDebugPrintf.h"
#include "ZStdLib.h"
#include "ZTimer.h"

namespace {

// ---------------------------------------------------------------------------
// Assertion report

TEST(ZCoreFailAssert, ComposesReport) {
  struct Case {
    const char* expression;
    const char* message;
    const char* file;
    int line;
    const char* report;
  };
  // A null message is treated as empty text. The line breaks around it stay, so that report has
  // four in a row before the closing hint.
  const Case cases[] = {
      {"0", nullptr, "ZString.h", 12,
       "Debug Assertion Failed!\n\nZASSERT( 0 )\n\nFile: ZString.h\nLine: 12\n\n"
       "\n\n(Press Retry to debug the application)"},
      {"pStr", "ZSizedString( NULL POINTER passed as string )", "RWWad.cpp", 345,
       "Debug Assertion Failed!\n\nZASSERT( pStr )\n\nFile: RWWad.cpp\nLine: 345\n\n"
       "ZSizedString( NULL POINTER passed as string )\n\n(Press Retry to debug the application)"},
  };
  for (const Case& c : cases) {
    // Calling failAssert directly builds the report and returns true without stopping the program,
    // so the text can be compared in this process. The trap shows up only through the ZASSERT
    // macro, in the death tests below.
    EXPECT_TRUE(ZCore::failAssert(c.expression, c.message, c.file, c.line));
    EXPECT_STREQ(c.report, ZCore::lastAssertReport()) << c.expression;
  }
}

// The report buffer holds 4095 characters and the terminator. The header comes first and survives;
// the end of the message and the closing hint are what get lost.
TEST(ZCoreFailAssert, LongMessageIsCutAtTheBuffer) {
  const std::string message(6000, 'm');
  EXPECT_TRUE(ZCore::failAssert("x", message.c_str(), "f.cpp", 1));
  const std::string report = ZCore::lastAssertReport();
  EXPECT_EQ(4095u, report.size());
  EXPECT_EQ(0u, report.find("Debug Assertion Failed!"));
}

#if !defined(ZRELEASE)
TEST(ZCoreAssertDeathTest, FailedAssertionPrintsReportAndTraps) {
  // The threadsafe style starts the test program anew for the child process instead of going on
  // from a plain fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        int value = 1;
        ZASSERT(value == 2, "value mismatch");
      },
      testing::KilledBySignal(SIGTRAP),
      "ZASSERT\\( value == 2 \\)\n\nFile: ZCoreTest.cpp\nLine: [0-9]+\n\nvalue mismatch\n\n"
      "\\(Press Retry to debug the application\\)");
}

// NULL must appear as the source spells it. That works only while ZASSERT turns its argument into
// text directly; passed through a further macro first, NULL would already be replaced by its
// definition.
TEST(ZCoreAssertDeathTest, ReportShowsTheExpressionAsWritten) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* p = nullptr;
  EXPECT_EXIT(ZASSERT(p != NULL), testing::KilledBySignal(SIGTRAP),
              "ZASSERT\\( p != NULL \\)\n\nFile: ZCoreTest.cpp\nLine: [0-9]+\n\n\n\n\\(Press Retry");
}
#else
TEST(ZCoreAssert, FalseExpressionIsCompiledOut) {
  // A copy of the text, so that a report written by the next assertion could not change both sides
  // of the comparison.
  const std::string before = ZCore::lastAssertReport();
  int value = 1;
  ZASSERT(value == 2, "value mismatch");  // no report, no trap
  EXPECT_EQ(1, value);
  EXPECT_EQ(before, ZCore::lastAssertReport());
}
#endif

// The expression runs once in a build with assertions and not at all under ZRELEASE. Work the
// program depends on must therefore not be placed inside ZASSERT.
TEST(ZCoreAssert, TrueExpressionDoesNothing) {
  int evaluated = 0;
  ZASSERT(++evaluated == 1);
#if defined(ZRELEASE)
  EXPECT_EQ(0, evaluated);  // compiled out: the expression never runs
#else
  EXPECT_EQ(1, evaluated);
#endif
}

// ---------------------------------------------------------------------------
// dprintf

TEST(ZCoreDprintf, PrintsTextAsFormattedWithoutAdditions) {
  testing::internal::CaptureStdout();
  ZCore::dprintf("%s=%d", "lives", 3);
  ZCore::dprintf("%c", '\n');
  EXPECT_EQ("lives=3\n", testing::internal::GetCapturedStdout());

  // Output is formatted into a limited buffer, so 5000 characters come out as the first 4095, with
  // no mark that the rest is gone.
  const std::string longText(5000, 'a');
  testing::internal::CaptureStdout();
  ZCore::dprintf("%s", longText.c_str());
  EXPECT_EQ(std::string(4095, 'a'), testing::internal::GetCapturedStdout());
}

// ---------------------------------------------------------------------------
// Channelled output

// Records every write as "text|" or "text$" (end of message).
class RecordingOutput : public ZDebugOutput {
 public:
  // The separators keep the single calls apart in the log. "<on> |c$" means two writes: the
  // channel prefix first, then the text that ends the message.
  void write(const char* text, bool endOfMessage) override {
    log += text;
    log += endOfMessage ? "$" : "|";
  }
  std::string log;
};

class ZDebugPrintfTest : public testing::Test {
 protected:
  // Channel registrations are static and outlast a test. The names are local to the test bodies
  // and gone by now, so each channel is set back to no name and disabled.
  void TearDown() override {
    for (int i = 0; i < ZDebugChannels::kNumChannels; ++i) ZDebugPrintf::registerChannel(i, nullptr, false);
  }

  // Returns just what reached stdout. Text sent to a registered output does not show up here.
  // Passing the text through "%s" keeps a percent sign in it from being read as a format.
  static std::string print(int channel, const char* text) {
    testing::internal::CaptureStdout();
    ZDebugPrintf::channel_printf(channel, "%s", text);
    return testing::internal::GetCapturedStdout();
  }
};

TEST_F(ZDebugPrintfTest, WithoutRouterEveryLineGoesToTheConsole) {
  // The rest of the test holds only while no router exists, so one left alive elsewhere must stop
  // it here.
  ASSERT_EQ(nullptr, ZDebugPrintf::instance());
  EXPECT_EQ("<(null)> Loading bank 3\n", print(0, "Loading bank 3\n"));

  // A name is shown; the enable flag is not looked at without a router.
  char name[] = "sound";
  ZDebugPrintf::registerChannel(7, name, false);
  EXPECT_EQ("<sound> x", print(7, "x"));

  // Channels outside 0..199 have no name.
  EXPECT_EQ("<(null)> y", print(200, "y"));
  EXPECT_EQ("<(null)> z", print(-1, "z"));

  testing::internal::CaptureStdout();
  const char* noFormat = nullptr;
  // A null format prints nothing, not even the channel prefix.
  ZDebugPrintf::channel_printf(0, noFormat);
  EXPECT_EQ("", testing::internal::GetCapturedStdout());
}

TEST_F(ZDebugPrintfTest, RouterSendsTextByEnableFlagAndOutputs) {
  char on[] = "on";
  char off[] = "off";
  ZDebugPrintf::registerChannel(1, on, true);
  ZDebugPrintf::registerChannel(2, off, false);

  // Declared outside the block, so the outputs outlive the router that points to them and their
  // logs can be read after it is gone.
  RecordingOutput console, own, all;
  {
    // Constructing the router makes it the instance that the static print functions use, and its
    // destruction clears that again. Its scope is therefore the span in which routing applies.
    ZDebugPrintf router;
    ASSERT_EQ(&router, ZDebugPrintf::instance());

    // No outputs: only an enabled channel reaches the console.
    EXPECT_EQ("<on> a", print(1, "a"));
    EXPECT_EQ("", print(2, "b"));

    // From here on nothing reaches stdout. The console output takes over enabled channels, a
    // channel's own output gets its text even when the channel is disabled, and the all-channel
    // output gets everything.
    router.setConsoleOutput(&console);
    router.setChannelOutput(2, &own);
    router.setAllChannelOutput(&all);
    EXPECT_EQ("", print(1, "c"));
    EXPECT_EQ("", print(2, "d"));
    EXPECT_EQ("", print(150, "e"));  // no output of its own, not enabled
    EXPECT_EQ("", print(250, "f"));  // out of range: only the all-channel output
  }
  EXPECT_EQ(nullptr, ZDebugPrintf::instance());
  // Of the four messages, "c" came from the one enabled channel, and "d" had an output of its own.
  // "e" and "f" had neither, so they appear only in the last log.
  EXPECT_EQ("<on> |c$", console.log);
  EXPECT_EQ("<off> |d$", own.log);
  EXPECT_EQ("<on> |c$<off> |d$<(null)> |e$<(null)> |f$", all.log);
}

TEST_F(ZDebugPrintfTest, LongMessageAndNameAreCutAtTheirBuffers) {
  std::string name(400, 'n');
  ZDebugPrintf::registerChannel(3, &name[0], true);
  const std::string text(5000, 't');
  RecordingOutput out;
  ZDebugPrintf router;
  router.setAllChannelOutput(&out);
  // The same object serves both roles, so it receives the message twice. The channel was
  // registered as enabled because the console output would otherwise get nothing.
  router.setConsoleOutput(&out);
  ZDebugPrintf::channel_printf(3, "%s", text.c_str());

  const std::string prefix = "<" + std::string(254, 'n') + "|";  // 255 characters, cut before "> "
  // Prefix and message are cut separately: a long name takes no room from the text, which keeps
  // its full 4095 characters.
  const std::string message = std::string(4095, 't') + "$";
  EXPECT_EQ(prefix + message + prefix + message, out.log);
}

// ---------------------------------------------------------------------------
// C-library wrappers

TEST(ZStdLib, MemoryWrappersIgnoreCountsOfZeroOrLess) {
  // The count is a signed int. Handed on to memcpy unchecked, -1 would become a huge unsigned
  // size, so the wrappers must stop at zero or below.
  for (int count : {0, -1, -100}) {
    char to[4] = {'w', 'x', 'y', 'z'};
    const char from[4] = {'a', 'b', 'c', 'd'};
    zmemcpy(to, from, count);
    zmemset(to, 'q', count);
    EXPECT_EQ(0, std::memcmp(to, "wxyz", 4)) << count;
  }
  char to[4] = {'w', 'x', 'y', 'z'};
  // Both wrappers return the destination, as the standard functions do. "wxyz" becomes "abyz" by
  // the copy and "abqz" by the fill.
  EXPECT_EQ(to, zmemcpy(to, "ab", 2));
  EXPECT_EQ(to + 2, zmemset(to + 2, 'q', 1));
  EXPECT_EQ(0, std::memcmp(to, "abqz", 4));
}

// Only A to Z change. The byte 0xC4 lies outside ASCII and is negative where char is signed, yet
// it must come back as it was, whatever the locale might call a letter.
TEST(ZStdLib, ToLower) {
  const struct {
    char in, out;
  } cases[] = {{'A', 'a'}, {'Z', 'z'}, {'a', 'a'}, {'5', '5'}, {'\\', '\\'}, {'\0', '\0'},
               {static_cast<char>(0xC4), static_cast<char>(0xC4)}};
  for (const auto& c : cases) EXPECT_EQ(c.out, zToLower(c.in)) << int(c.in);
}

TEST(ZStdLib, StringWrappersForward) {
  char buffer[64];
  EXPECT_EQ(8, zsprintf(buffer, "%s_%03d", "zone", 7));
  EXPECT_STREQ("zone_007", buffer);
  EXPECT_EQ(8, zstrlen(buffer));
  zstrcpy(buffer, "abc");
  zstrcat(buffer, "def");
  EXPECT_STREQ("abcdef", buffer);
  EXPECT_EQ(buffer + 3, zstrchr(buffer, 'd'));
  EXPECT_EQ(nullptr, zstrchr(buffer, 'x'));
  EXPECT_EQ(buffer + 2, zstrstr(buffer, "cd"));
  EXPECT_EQ(nullptr, zstrstr(buffer, "dc"));

  EXPECT_EQ(0, zstricmp("Level01", "LEVEL01"));
  EXPECT_LT(zstricmp("abc", "ABD"), 0);
  // The first six characters, "HOST0:" and "host0:", match without regard to case. The seventh
  // compares a with b, so a limit of 7 finds the difference.
  EXPECT_EQ(0, zstrnicmp("HOST0:a", "host0:b", 6));
  EXPECT_NE(0, zstrnicmp("HOST0:a", "host0:b", 7));
  EXPECT_NE(0, zstrcmp("abc", "ABC"));
  EXPECT_EQ(0, zstrcmp("abc", "abc"));
  EXPECT_EQ(0, zstrncmp("abcx", "abcy", 3));
  EXPECT_GT(zstrncmp("abcy", "abcx", 4), 0);
}

// Declared apart from the definition to carry the attribute, which has the compiler check the
// arguments from the third on against the format in the second.
int callVsprintf(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));
// zvsprintf takes a va_list, so a variadic function is needed to make one. va_end must run before
// the return, which is why the result is kept first.
int callVsprintf(char* buffer, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = zvsprintf(buffer, format, args);
  va_end(args);
  return n;
}

TEST(ZStdLib, VsprintfAndRand) {
  char buffer[32];
  EXPECT_EQ(6, callVsprintf(buffer, "%d-%s", 42, "abc"));
  EXPECT_STREQ("42-abc", buffer);

  // The same seed is set twice, so rand and zrand must give the same five numbers. This holds only
  // if zrand draws from the C library's generator, once per call, and passes the value on
  // unchanged.
  std::srand(1234);
  std::vector<int> expected;
  for (int i = 0; i < 5; ++i) expected.push_back(std::rand());
  std::srand(1234);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(expected[static_cast<size_t>(i)], zrand());
}

// ---------------------------------------------------------------------------
// ZTimer

TEST(ZTimer, AlwaysAnswersOneSixtiethOfASecond) {
  ZTimer timer;
  EXPECT_TRUE(timer.isPaused());
  EXPECT_EQ(0.016666668f, timer.getElapsedTime());
  timer.start();
  EXPECT_FALSE(timer.isPaused());
  EXPECT_EQ(0.016666668f, timer.getElapsedTime());
  timer.stop();
  EXPECT_TRUE(timer.isPaused());
  EXPECT_EQ(0.016666668f, timer.getElapsedTime());
}

}  // namespace
