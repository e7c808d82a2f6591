// The movie player's entry points in their first form: the player opened
// around a movie when it is closed and left open when it is open, the mode
// kept, RenderWare's driver suspended meanwhile, a missing movie reported,
// the movie recorded in the call trace, and the attract movie.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "HostFault.h"
#include "HostFiles.h"
#include "HostTrace.h"
#include "MoviePlayer.h"
#include "ZCore.h"
#include "rwsky.h"

namespace {

// Text printed since the last clear. It stands outside the fixture because the platform callback
// is a plain function without a context argument.
std::string g_text;
// Appends, so the tests see the messages of several calls joined in order; a null text adds
// nothing.
void collect(const char* text) { g_text += text ? text : ""; }
const ZCore::Platform kCollect = {nullptr, collect};

class MoviePlayer : public testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/movies-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    m_root = dir;
    std::filesystem::create_directories(m_root + "/movies");
    // Only the file's presence matters: its content is plain text, and the tests check calls,
    // state and messages rather than pictures.
    std::FILE* f = std::fopen((m_root + "/movies/teaser.pss").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not a movie yet", f);
    std::fclose(f);
    host::filesSetDataRoot(m_root.c_str());
    ZCore::setPlatform(&kCollect);
    g_text.clear();
    host::traceClear();
    host::traceEnable(true);
    // The mode is a global that beginMovie changes, so it is put back here and again in TearDown;
    // otherwise one test's ACTUALSIZE would reach the next.
    g_movieMode = WIDESCREEN;
  }
  void TearDown() override {
    // A test stopped by a failed ASSERT can leave the player open. It is closed first, while the
    // collector and data root are still in place.
    if (moviePlayerOpen()) endMovie();
    host::traceEnable(false);
    host::traceClear();
    host::faultClear();
    ZCore::setPlatform(nullptr);
    host::filesSetDataRoot(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(m_root, ec);
    g_movieMode = WIDESCREEN;
  }
  // The trace lines of the player's calls since the last look.
  static std::vector<std::string> calls() {
    // Matches keep the order of the trace. The name must begin the line and be followed by a
    // parenthesis, so a longer name with the same beginning is not taken.
    std::vector<std::string> out;
    for (const std::string& line : host::traceLines())
      for (const char* name : {"RpSkySuspend", "RpSkyResume", "PlayMovie"})
        if (line.rfind(std::string(name) + "(", 0) == 0) out.push_back(line);
    // Each look empties the trace, so a test that needs several lines must keep the returned
    // vector.
    host::traceClear();
    return out;
  }
  std::string m_root;
};

TEST_F(MoviePlayer, AMovieWhileClosedOpensAndClosesThePlayerAroundIt) {
  EXPECT_EQ(g_movieMode, WIDESCREEN);
  EXPECT_EQ(PlayMovie("movies/teaser.pss", false), 0);
  EXPECT_FALSE(moviePlayerOpen());
  EXPECT_FALSE(rwhost::skySuspended());
  const std::vector<std::string> c = calls();
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0].rfind("RpSkySuspend(", 0), 0u);
  // The second traced argument is the silent flag, printed as 0 or 1.
  EXPECT_EQ(c[1], "PlayMovie(\"movies/teaser.pss\", 0)");
  EXPECT_EQ(c[2].rfind("RpSkyResume(", 0), 0u);
  EXPECT_EQ(g_text, "Suspended RenderWare.\nResuming RenderWare.\n");
}

TEST_F(MoviePlayer, AMovieWhileOpenLeavesThePlayerOpenAndBeginKeepsTheFirstOpening) {
  EXPECT_EQ(beginMovie(FULLSCREEN), 0);
  EXPECT_TRUE(rwhost::skySuspended());
  // A second begin while open takes over the mode but suspends nothing again: the text checked at
  // the end holds a single suspend and a single resume.
  EXPECT_EQ(beginMovie(ACTUALSIZE), 0);
  EXPECT_EQ(g_movieMode, ACTUALSIZE);
  // Drops the lines of the two begins, so that the comparison below sees PlayMovie alone, with no
  // suspend or resume around it.
  calls();
  // A silent movie: without sound for this movie only.
  PlayMovie("movies/teaser.pss", true);
  EXPECT_TRUE(moviePlayerOpen());
  EXPECT_EQ(isWithAudio, 1);
  EXPECT_EQ(calls(), (std::vector<std::string>{"PlayMovie(\"movies/teaser.pss\", 1)"}));
  endMovie();
  EXPECT_FALSE(moviePlayerOpen());
  EXPECT_FALSE(rwhost::skySuspended());
  EXPECT_EQ(g_text, "Suspended RenderWare.\nResuming RenderWare.\n");
}

TEST_F(MoviePlayer, AMissingMovieIsReported) {
  PlayMovie("extras/none.pss", false);
  // Searched for rather than compared whole, since opening and closing the player print lines of
  // their own.
  EXPECT_NE(g_text.find("[ Error ] Can't Open file extras/none.pss\n"), std::string::npos);
  EXPECT_FALSE(moviePlayerOpen());
}

TEST_F(MoviePlayer, TheAttractMovieIsTheTeaser) {
  PlayRandomDemo();
  // The teaser is the only file under the data root, so another choice would fail the path check
  // and also report a missing file.
  const std::vector<std::string> c = calls();
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[1], "PlayMovie(\"movies/teaser.pss\", 0)");
  EXPECT_EQ(g_text.find("[ Error ]"), std::string::npos);
}

TEST_F(MoviePlayer, AFailedSuspendIsReportedAndThePlayerStillOpens) {
  host::faultArm("RpSkySuspend", 1);
  // The result tells of the suspend, not of the player: it is 1 here although the player opens,
  // and 0 where the suspend succeeds.
  EXPECT_EQ(beginMovie(WIDESCREEN), 1);
  EXPECT_TRUE(moviePlayerOpen());
  EXPECT_EQ(g_text, "Failed to Suspend RenderWare!\n");
  endMovie();
  EXPECT_FALSE(moviePlayerOpen());
}

}  // namespace
