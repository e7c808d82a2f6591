// The choice of random movies: what the saved game unlocks, the first picks
// of a run, recency (no gallery movie again within two picks, no demo
// within three), and the gallery's and the demos' counters kept apart.
//
// The movies themselves are not played here: the graphics kit refuses to
// be suspended, so every PlayMovie records its path in the call trace and
// plays nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DriverHarness.h"
#include "HostFault.h"
#include "HostTrace.h"
#include "MoviePlayer.h"
#include "SRBMemcard.h"
#include "ZMath.h"

namespace {

class RandomMovies : public testing::Test {
 protected:
  void SetUp() override {
    drivertest::resetConsole();
    SRBMemcard::instance()->reset();  // a fresh saved game
    ZSetRandSeed(1);
    host::faultArm("RpSkySuspend", 1000000);
    host::traceEnable(true);
  }
  void TearDown() override {
    SRBMemcard::instance()->reset();
    drivertest::resetConsole();
  }
  // The paths PlayMovie was given since the last call.
  static std::vector<std::string> played() {
    std::vector<std::string> out;
    for (const std::string& line : host::traceLines()) {
      if (line.rfind("PlayMovie(\"", 0) != 0) continue;
      out.push_back(line.substr(11, line.find('"', 11) - 11));
    }
    host::traceClear();
    return out;
  }
  // Index of a gallery path.
  static int entry(const std::string& path) {
    for (int i = 0; i < kRandomMovies; ++i)
      if (path == g_randomMoviePaths[i]) return i;
    return -1;
  }
  drivertest::Printed m_quiet;
};

TEST_F(RandomMovies, AFreshSavedGameUnlocksTheTeaserTheLevelIntroAndTheTrailer) {
  SRBMemcard* card = SRBMemcard::instance();
  for (int i = 0; i < kRandomMovies; ++i) EXPECT_EQ(isRandomMovieUnlocked(i), i == 0 || i == 1 || i == 23) << i;
  // Each level's completion or logo halves, as the table gives them.
  const struct {
    int entry, level;
    bool complete;
  } rules[] = {{2, 1, true},   {3, 1, false},  {4, 3, true},   {5, 3, false},  {6, 5, true},
               {7, 5, false},  {8, 8, true},   {9, 8, false},  {10, 11, true}, {11, 11, false},
               {12, 12, true}, {13, 12, false}, {14, 13, true}, {15, 13, false}, {16, 19, true}};
  for (const auto& r : rules) {
    SCOPED_TRACE(r.entry);
    card->reset();
    savedleveldata& level = card->getSavedGameData()->level[r.level];
    if (r.complete) {
      level.logo[0] = level.logo[1] = 1;  // the halves alone do not unlock it
      EXPECT_FALSE(isRandomMovieUnlocked(r.entry));
      level.complete = 1;
    } else {
      level.complete = 1;  // completion alone does not
      level.logo[0] = 1;
      EXPECT_FALSE(isRandomMovieUnlocked(r.entry));
      level.logo[1] = 1;
    }
    EXPECT_TRUE(isRandomMovieUnlocked(r.entry));
  }
  // 700 coins over all levels unlock entries 17 to 22; 699 do not.
  card->reset();
  card->getSavedGameData()->level[2].coins = 400;
  card->getSavedGameData()->level[7].coins = 299;
  for (int i = 17; i <= 22; ++i) EXPECT_FALSE(isRandomMovieUnlocked(i)) << i;
  card->getSavedGameData()->level[9].coins = 1;
  for (int i = 17; i <= 22; ++i) EXPECT_TRUE(isRandomMovieUnlocked(i)) << i;
  EXPECT_FALSE(isRandomMovieUnlocked(16));
}

TEST_F(RandomMovies, TheFirstTwoPicksAreTheTeaserAndTheIntroThenNoneAgainWithinTwo) {
  // Seed 1's sequence (docs/host-options.md: s = s x 22695477 + 1, value =
  // s >> 16 & 0x7fff) modulo 24 runs 10 10 14 10 16 13 3 7 4 22 4 14 19 7 12
  // 16 12 9 23 15 23 1 ...: 23 is not yet allowed (its counter starts at 0),
  // so the first pick is entry 1 at the 22nd value; then 14 17 14 5 12 3 19
  // 16 9 19 19 1 (just chosen) 14 14 19 11 9 12 9 8 2 0: entry 0; then 12 15
  // 14 12 23: entry 23.
  for (int n = 0; n < 3; ++n) PlayRandomUnlockedMovie();
  std::vector<int> picks;
  for (const std::string& p : played()) picks.push_back(entry(p));
  EXPECT_EQ(picks, (std::vector<int>{1, 0, 23}));
  // From here only 0, 1 and 23 are unlocked: none comes again within two
  // picks, so they take turns.
  for (int n = 0; n < 30; ++n) PlayRandomUnlockedMovie();
  for (const std::string& p : played()) picks.push_back(entry(p));
  ASSERT_EQ(picks.size(), 33u);
  for (size_t i = 0; i < picks.size(); ++i) {
    EXPECT_TRUE(picks[i] == 0 || picks[i] == 1 || picks[i] == 23) << i;
    if (i >= 1) {
      EXPECT_NE(picks[i], picks[i - 1]) << i;
    }
    if (i >= 2) {
      EXPECT_NE(picks[i], picks[i - 2]) << i;
    }
  }
}

TEST_F(RandomMovies, DemosNeverComeAgainWithinThreeAndTheTwoCountersAreApart) {
  SRBMemcard* card = SRBMemcard::instance();
  for (int level = 0; level < 20; ++level) {
    card->getSavedGameData()->level[level].complete = 1;
    card->getSavedGameData()->level[level].logo[0] = card->getSavedGameData()->level[level].logo[1] = 1;
    card->getSavedGameData()->level[level].coins = 50;
  }
  std::vector<int> demos, gallery;
  int movieCountersBefore[kRandomMovies];
  for (int n = 0; n < 200; ++n) {
    std::copy(g_randomMovieCounters, g_randomMovieCounters + kRandomMovies, movieCountersBefore);
    const int demoCountersBefore = g_randomDemoCounters[0] + g_randomDemoCounters[1] + g_randomDemoCounters[2] +
                                   g_randomDemoCounters[3];
    PlayRandomDemo();
    const std::vector<std::string> p = played();
    ASSERT_EQ(p.size(), 1u);
    if (p[0].rfind("demos/", 0) == 0) {
      int d = -1;
      for (int i = 0; i < kRandomDemos; ++i)
        if (p[0] == g_randomDemoPaths[i]) d = i;
      ASSERT_GE(d, 0) << p[0];
      demos.push_back(d);
      // A demo pick leaves the gallery's counters as they were.
      EXPECT_TRUE(std::equal(movieCountersBefore, movieCountersBefore + kRandomMovies, g_randomMovieCounters));
    } else {
      ASSERT_GE(entry(p[0]), 0) << p[0];
      gallery.push_back(entry(p[0]));
      const int demoCountersAfter = g_randomDemoCounters[0] + g_randomDemoCounters[1] + g_randomDemoCounters[2] +
                                    g_randomDemoCounters[3];
      EXPECT_EQ(demoCountersAfter, demoCountersBefore) << "a gallery pick leaves the demos' counters";
    }
  }
  ASSERT_GT(demos.size(), 50u);
  ASSERT_GT(gallery.size(), 50u);
  for (size_t i = 0; i < demos.size(); ++i) {
    if (i >= 1) {
      EXPECT_NE(demos[i], demos[i - 1]) << i;
    }
    if (i >= 2) {
      EXPECT_NE(demos[i], demos[i - 2]) << i;
    }
  }
  for (size_t i = 2; i < gallery.size(); ++i) {
    EXPECT_NE(gallery[i], gallery[i - 1]) << i;
    EXPECT_NE(gallery[i], gallery[i - 2]) << i;
  }
}

}  // namespace
