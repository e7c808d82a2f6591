// The old build's program after a game ended from its pause menu
// (pause-reset.input): level 1 played, paused, RESET; the game fades out
// and the next front-end pass opens with the debug front end again, with no
// title screen in between.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Golden.h"
#include "VariantDemo.h"

namespace {

int occurrences(const std::string& text, const std::string& needle) {
  int n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

TEST(OldPauseResetDemo, TheNextPassOpensWithTheDebugFrontEnd) {
  const auto folder = varianttest::freshFolder();
  const varianttest::DemoRun run =
      varianttest::runProgram(folder / "reset", std::string(QUIMBLES_VARIANT_TESTS) + "/pause-reset.input");
  const std::string tail = run.log.substr(run.log.size() > 3000 ? run.log.size() - 3000 : 0);
  ASSERT_EQ(run.status, 0) << tail;
  const size_t ended = run.log.find("MEMORY: AFTER GAME=");
  ASSERT_NE(ended, std::string::npos) << "the game did not end: " << tail;
  // The title only at start-up; after the game a front-end pass of its own.
  EXPECT_EQ(occurrences(run.log, "Splash screen loading"), 1);
  EXPECT_NE(run.log.find("INFO: before FE allocced/unused/top memory:", ended), std::string::npos) << tail;
  EXPECT_NE(run.log.find("host: quit at vertical blank 2400"), std::string::npos) << tail;

  // The "DEBUG MENU" title, as in the first pass. Its height spring
  // stretches the letters' rows (the first pass's frame is caught
  // mid-spring, the second's at rest), so the two are compared by the
  // sequence of distinct lit-pixel counts down the rows above the entries,
  // which only the letters' shapes decide.
  auto profile = [](const rastertest::Image& image) {
    std::vector<int> counts;
    for (int y = 36; y < 76; ++y) {
      int lit = 0;
      for (int x = 0; x < image.width; ++x)
        if (image.rgba[(static_cast<size_t>(y) * image.width + x) * 4] > 128) ++lit;
      if (lit && (counts.empty() || counts.back() != lit)) counts.push_back(lit);
    }
    return counts;
  };
  rastertest::Image first, again;
  ASSERT_TRUE(rastertest::readPng((run.root / "frames" / "frame-000750.png").string(), &first));
  ASSERT_TRUE(rastertest::readPng((run.root / "frames" / "frame-001950.png").string(), &again));
  const std::vector<int> shape = profile(first);
  EXPECT_GE(shape.size(), 5u) << "no title in the first pass";
  EXPECT_EQ(profile(again), shape);

  // The whole second frame: the menu on black and nothing else. The title
  // and the two entries lie in the box x 30..289, y 30..115 (of 512 x 448);
  // no pixel outside it may be lit, so no piece of the game that ended (the
  // HUD's health figure or pad buttons in the parallel world) is drawn over
  // the menu.
  int outside = 0, inside = 0;
  int firstX = -1, firstY = -1;
  for (int y = 0; y < again.height; ++y) {
    for (int x = 0; x < again.width; ++x) {
      const unsigned char* p = &again.rgba[(static_cast<size_t>(y) * again.width + x) * 4];
      if (std::max({p[0], p[1], p[2]}) <= 16) continue;
      if (x >= 30 && x < 290 && y >= 30 && y < 116) {
        ++inside;
      } else if (outside++ == 0) {
        firstX = x;
        firstY = y;
      }
    }
  }
  EXPECT_GT(inside, 1000) << "no menu drawn";
  EXPECT_EQ(outside, 0) << "lit pixels outside the menu, the first at (" << firstX << ", " << firstY << ")";
  varianttest::removeFolder(folder);
}

}  // namespace
