// The Windows build's core services: the assertion report and its three
// answers, application errors, the hash, the millisecond clock, the debug
// channels and the ZCore object.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "HostFatal.h"
#include "PcFixture.h"
#include "ZCorePC.h"
#include "ZDebugMenuManager.h"
#include "ZDebugPrintf.h"
#include "ZRegistry.h"

namespace {

using pctest::slurp;
using pctest::spit;

// An empty fixture that takes its set-up and boxesDuring() from PcTest. Tests that need neither
// use plain TEST, such as the death test, which chooses its own box answers.
class CorePC : public pctest::PcTest {};

TEST_F(CorePC, AssertionReportGoesToTheDebuggerAndTheBox) {
  struct Case {
    // Null selects the short form of the report, with no comma or quotes after the expression. A
    // line break inside the message is kept, so the closing quote lands on the next line.
    const char* message;
    const char* debugText;
    const char* boxText;
  };
  const Case cases[] = {
      {nullptr, "\n*** ASSERTION FAILURE!\nZASSERT( pMenu )\nFile: ZDebugMenuManager.cpp\nLine: 42\n",
       "Debug Assertion Failed!\n\nZASSERT( pMenu )\n\nFile: ZDebugMenuManager.cpp\nLine: 42\n\n"
       "\n\n(Press Retry to debug the application)"},
      {"Error : Wad Buffer Overflow\n",
       "\n*** ASSERTION FAILURE!\nZASSERT( x < y, \"Error : Wad Buffer Overflow\n\" )\nFile: RWWrapper.cpp\nLine: 7\n",
       "Debug Assertion Failed!\n\nZASSERT( x < y, \"Error : Wad Buffer Overflow\n\" )\n\nFile: RWWrapper.cpp\nLine: 7\n\n"
       "\n\n(Press Retry to debug the application)"},
  };
  for (const Case& c : cases) {
    // The message also picks the expression, file and line, which must agree with the texts in the
    // table. A third case would need its own choice here.
    const char* expression = c.message ? "x < y" : "pMenu";
    const char* file = c.message ? "RWWrapper.cpp" : "ZDebugMenuManager.cpp";
    const int line = c.message ? 7 : 42;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ZCore::failAssert(expression, c.message, file, line));   // Ignore: go on
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::string(c.debugText) + "MessageBox \"ASSERTION FAILURE!\"\n" + c.boxText + "\n(answer: Ignore)\n", err);
    EXPECT_STREQ(c.boxText, ZCore::lastAssertReport());
  }
}

TEST_F(CorePC, IgnoredAssertionGoesOn) {
  int reached = 0;
  testing::internal::CaptureStderr();
  // The condition is false at this point, so the box appears and is answered with Ignore; the
  // assignment below must still run.
  ZASSERT(reached == 1, "not yet");
  reached = 1;
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(1, reached);
}

TEST(CorePCDeathTest, AbortEndsTheProgramAndRetryStopsInTheDebugger) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The threadsafe style runs the test program again for each EXPECT_EXIT, and the child inherits
  // this environment.
  unsetenv("QUIMBLES_MESSAGEBOX");
  // The answer is set inside the statement, so it changes the child process and not the test
  // program. The pattern's ".*" has to match line breaks, because the file and line stand between
  // the expression and the answer.
  EXPECT_EXIT(
      {
        win::setMessageBoxAnswer(0);   // the default answer: Abort
        ZASSERT(1 == 2, "aborted");
      },
      testing::ExitedWithCode(host::kExitAssertion), "ZASSERT\\( 1 == 2, \"aborted\" \\).*\\(answer: Abort\\)");
  EXPECT_EXIT(
      {
        win::setMessageBoxAnswer(IDRETRY);
        ZASSERT(1 == 2);
      },
      testing::KilledBySignal(SIGTRAP), "\\(answer: Retry\\)");
  // The debugger gets the formatted text in a frame under "Loader"; the box gets the bare text.
  EXPECT_EXIT(ZCore::error("Loader", "bad value %d", 3), testing::KilledBySignal(SIGTRAP),
              "===========================================\nLoader:\nbad value 3\n"
              "===========================================\nMessageBox \"ZCore::error!\"\nbad value 3\n");
}

TEST_F(CorePC, AppErrorShowsABoxThenWritesToTheDebugger) {
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  // The message's own line break is kept and another is added, which gives the empty line in the
  // expected text.
  EXPECT_EQ(1, boxesDuring([] { ZCore::appError("Failed to read file: \"%s\"\n", "a.sum"); }));
  EXPECT_EQ("", testing::internal::GetCapturedStdout());
  EXPECT_EQ(
      "MessageBox \"ZCore::appError::ASSERTION FAILED!\"\nFailed to read file: \"a.sum\"\n\n(answer: Ok)\n"
      "ZCore::appError::ASSERTION FAILED!\nFailed to read file: \"a.sum\"\n\n",
      testing::internal::GetCapturedStderr());
}

TEST_F(CorePC, DebugPrintsGoToTheDebuggerOutput) {
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  ZCore::dprintf("value %d\n", 5);
  ZDebugPrintf::channel_printf(ZDebugChannels::ZFILE_SYSTEM, "ZCore::writeFailed\n");
  EXPECT_EQ("", testing::internal::GetCapturedStdout());
  EXPECT_EQ("value 5\n<ZFILE_SYSTEM> ZCore::writeFailed\n", testing::internal::GetCapturedStderr());
}

// Each step multiplies the hash so far by 37 and adds the next character as a signed value. For
// "a\x80" that is 97 * 37 = 3589, less 128, giving 3461. Seven z's sum to 321713583614, and taking
// off 75 times 2^32 leaves -408963586.
TEST(CorePCHash, ThirtySevenTimesPlusSignedCharacters) {
  struct Case {
    const char* text;
    int hash;
  };
  const Case cases[] = {
      {"", 0},
      {"a", 97},
      {"ab", 3687},                 // 97 * 37 + 98
      {"\xff", -1},                 // a byte with the top bit set counts as negative
      {"a\x80", 97 * 37 - 128},
      {"zzzzzzz", -408963586},      // wraps at 32 bits
  };
  for (const Case& c : cases) EXPECT_EQ(c.hash, ZCore::hash(c.text)) << c.text;
}

int64_t g_counter = 0;
int64_t counter() { return g_counter; }

TEST(CorePCClock, MillisecondsSinceTheFirstCall) {
  win::setPerformanceCounterSource(counter);
  // A start far from zero shows that the clock counts from its first reading: 5000000 ticks alone
  // would be 500 ms.
  g_counter = 5000000;
  EXPECT_EQ(0, ZCore::getMilliseconds());
  g_counter += 9999;   // 0.9999 ms at 10 MHz
  EXPECT_EQ(0, ZCore::getMilliseconds());
  // The part of a millisecond is cut off but not lost: 9999 + 1 = 10000 ticks make the first full
  // one.
  g_counter += 1;
  EXPECT_EQ(1, ZCore::getMilliseconds());
  // The LL suffixes keep the product, 864000000000 ticks, in 64 bits. The result is a day plus the
  // 1 ms already passed.
  g_counter += 10000LL * 86400000LL;   // a day later
  EXPECT_EQ(86400001, ZCore::getMilliseconds());
  win::setPerformanceCounterSource(nullptr);
}

TEST(CorePCChannels, StartUpChannelsAreRegisteredInOrder) {
  const char* names[] = {"WARNING", "HEAP_MANAGER", "ZRENDERER", "ZFILE_SYSTEM", "GURNT", "WOLB", "WINDOWS", "TXTR"};
  // More channels may follow these eight, so the count is a minimum. ASSERT ends the test before
  // the loop could ask for names that are not there.
  ASSERT_GE(ZDebugPrintf::getNumberOfChannels(), 8);
  for (int i = 0; i < 8; ++i) EXPECT_STREQ(names[i], ZDebugPrintf::getChannelName(i));
  EXPECT_EQ(3, ZDebugChannels::ZFILE_SYSTEM);
  EXPECT_EQ(nullptr, ZDebugPrintf::getChannelName(-1));
}

// A ZDebugPrintf output that records what it is given.
class Log : public ZDebugOutput {
 public:
  explicit Log(bool active = true) : m_active(active) {}
  void write(const char* text, bool) override { m_text += text; }
  bool isActive() override { return m_active; }
  std::string m_text;
  bool m_active;
};

class DebugPrintfPC : public pctest::PcTest {
 protected:
  // The core object goes first because its end also clears the other two instance pointers. They
  // are read after that, so the later deletes see null and do nothing. The same holds for a test
  // that never made one of the objects. The channel switches are a global array that outlives the
  // router, hence the loop.
  void TearDown() override {
    delete ZCoreObject::m_pInstance;
    delete ZDebugPrintf::instance();
    delete ZDebugMenuManager::m_pInstance;
    // Channels back on for the other tests.
    for (int i = 0; i < ZDebugPrintf::getNumberOfChannels(); ++i) debug_channel_enabled[i] = 1;
    PcTest::TearDown();
  }
};

TEST_F(DebugPrintfPC, SwitchesAreStoredAndReadByTheNextRouter) {
  spit("debug.ini", "; channels\r\n[debug_channel]\r\nGURNT=0\r\n");
  ZDebugPrintf* router = ZDebugPrintf::createInstance();
  ASSERT_NE(nullptr, router);
  EXPECT_EQ(router, ZDebugPrintf::createInstance());
  EXPECT_FALSE(ZDebugPrintf::isChannelEnabled(ZDebugChannels::GURNT));
  EXPECT_TRUE(ZDebugPrintf::isChannelEnabled(ZDebugChannels::WOLB));
  // Every channel's switch is written back under its name.
  const std::string ini = slurp("debug.ini");
  // A result of 0 means the file starts with this text. The comment and the stored GURNT line keep
  // their place, and the channels without an entry are added after them in channel order.
  EXPECT_EQ(0u, ini.find("; channels\r\n[debug_channel]\r\nGURNT=0\r\nWARNING=1\r\nHEAP_MANAGER=1\r\n"));
  // The channel menu is registered with the menu manager.
  EXPECT_NE(nullptr, ZDebugMenuManager::findMenu("Debug Channel Menu"));

  ZDebugPrintf::setChannelEnabled(ZDebugChannels::TXTR, false);
  EXPECT_NE(std::string::npos, slurp("debug.ini").find("TXTR=0\r\n"));
  delete router;
  // The switch in memory is set to on, so the off state seen below can come from nowhere but the
  // file.
  debug_channel_enabled[ZDebugChannels::TXTR] = 1;
  ZDebugPrintf::createInstance();   // a new router reads the stored switch again
  EXPECT_FALSE(ZDebugPrintf::isChannelEnabled(ZDebugChannels::TXTR));
  EXPECT_EQ(1, ZDebugMenuManager::findMenu("Debug Channel Menu") ? 1 : 0);
}

TEST_F(DebugPrintfPC, SecondRouterAndBadChannelsAssert) {
  ZDebugPrintf::createInstance();
  testing::internal::CaptureStderr();
  ZDebugPrintf* second = nullptr;
  // Calling new directly goes around createInstance(), which would hand back the existing router.
  // The assertion is ignored, so a second object is really built and has to be deleted.
  EXPECT_EQ(1, boxesDuring([&] { second = new ZDebugPrintf; }));
  EXPECT_NE(std::string::npos,
            testing::internal::GetCapturedStderr().find(
                "ZASSERT( !m_pInstance, \"ZDebugPrintf::ZDebugPrintf() is a singleton; tried to construct 2nd object\" )"));
  delete second;
  testing::internal::CaptureStderr();
  // The channel count is one past the last valid index.
  EXPECT_EQ(1, boxesDuring([] { ZDebugPrintf::setChannelEnabled(ZDebugPrintf::getNumberOfChannels(), false); }));
  EXPECT_EQ(1, boxesDuring([] { EXPECT_EQ(-1, ZDebugPrintf::register_debug_channel(nullptr)); }));
  testing::internal::GetCapturedStderr();
}

TEST_F(DebugPrintfPC, LogsAreCountedOnceInOrder) {
  ZDebugPrintf* router = ZDebugPrintf::createInstance();
  Log console, shared, quiet(false);
  router->setConsoleOutput(&console);
  router->setChannelOutput(ZDebugChannels::WOLB, &shared);
  router->setChannelOutput(ZDebugChannels::GURNT, &shared);
  router->setChannelOutput(ZDebugChannels::TXTR, &console);
  router->setChannelOutput(ZDebugChannels::WINDOWS, &quiet);
  // The console output comes first, then the channels in index order: GURNT (4) and WOLB (5) share
  // one log, WINDOWS (6) adds quiet and TXTR (7) repeats the console. That leaves three different
  // logs, two of them active, so active index 2 is out of range.
  EXPECT_EQ(3, router->getNumberOfLogs());
  EXPECT_EQ(&console, router->getLog(0));
  EXPECT_EQ(&shared, router->getLog(1));
  EXPECT_EQ(&quiet, router->getLog(2));
  EXPECT_EQ(2, router->getNumberOfActiveLogs());
  EXPECT_EQ(&shared, router->getActiveLog(1));
  testing::internal::CaptureStderr();
  EXPECT_EQ(1, boxesDuring([&] { EXPECT_EQ(nullptr, router->getActiveLog(2)); }));
  EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("ZASSERT( n >= 0 && n < aLogs.size() )"));

  router->setAllChannelOutput(&shared);
  EXPECT_EQ(&shared, router->getLog(1));
  // An enabled channel's text reaches the console output with its prefix.
  ZDebugPrintf::channel_printf(ZDebugChannels::WARNING, "careful %d\n", 1);
  EXPECT_EQ("<WARNING> careful 1\n", console.m_text);
}

TEST_F(DebugPrintfPC, CoreObjectOwnsBothSingletons) {
  {
    // The inner block ends the object's life before the checks that both instance pointers are
    // null again. The second object made inside it is a temporary misuse: its one assertion is
    // ignored.
    ZCoreObject core;
    EXPECT_EQ(&core, ZCore::instance());
    EXPECT_NE(nullptr, ZDebugPrintf::instance());
    EXPECT_NE(nullptr, ZDebugMenuManager::m_pInstance);
    EXPECT_NE(nullptr, ZDebugMenuManager::findMenu(".MENU MANAGER!"));
    testing::internal::CaptureStderr();
    EXPECT_EQ(1, boxesDuring([] { ZCoreObject second; }));   // "!m_pInstance"
    testing::internal::GetCapturedStderr();
  }
  EXPECT_EQ(nullptr, ZDebugPrintf::instance());
  EXPECT_EQ(nullptr, ZDebugMenuManager::m_pInstance);
  testing::internal::CaptureStderr();
  // Without a core object instance() asserts once and, when that is ignored, returns null.
  EXPECT_EQ(1, boxesDuring([] { EXPECT_EQ(nullptr, ZCore::instance()); }));
  testing::internal::GetCapturedStderr();
}

}  // namespace
