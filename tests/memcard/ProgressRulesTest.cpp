// The progress rules on the in-memory record: level statistics, unlocks,
// movies, high scores and lives.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "MemcardFixture.h"

namespace {

using mcfixture::Bytes;
using mcfixture::MemcardTest;

class ProgressRules : public MemcardTest {
 protected:
  std::string captured(const std::function<void()>& f) {
    testing::internal::CaptureStdout();
    f();
    return testing::internal::GetCapturedStdout();
  }
};

// The score tables of a fresh record run from 100 at position 1 down to 10 at position 10. Bonus
// levels 20 to 24 are stored at indexes 0 to 4 and positions 1 to 10 at entries 0 to 9, so direct
// access to the record has to subtract 20 and 1.
TEST_F(ProgressRules, DefaultRecord) {
  const savedgamedata* d = mc->getSavedGameData();
  EXPECT_EQ(d->version, 1.0f);
  EXPECT_EQ(mc->getNumLives(), 8u);
  for (int b = 20; b <= 24; ++b) {
    for (int p = 1; p <= 10; ++p) {
      EXPECT_EQ(mc->getHighScore(b, p), static_cast<uint32_t>(110 - 10 * p));
      EXPECT_STREQ(d->bonusscores[b - 20].entry[p - 1].name, "Quimbles");
    }
  }
  const Bytes file = mcfixture::defaultSavedGame();
  // The first 1336 bytes of the 1340-byte file are the record itself. The checksum starts at byte
  // 1336 and has no counterpart in memory, so it is left out.
  EXPECT_EQ(mcfixture::recordBytes(*mc), Bytes(file.begin(), file.begin() + 1336));
  EXPECT_EQ(mc->getTotalCoins(), 0u);
}

// The rows are one history on a single record and cannot be reordered: each expected result
// includes what earlier rows left. Coins, canisters and mice keep their highest value, completion
// and logo halves stay once gained, and lives take the last play's value. In these rows 5
// canisters bring the first logo half and 5 mice the second.
TEST_F(ProgressRules, LevelStatisticsMergeOnePlayAfterAnother) {
  struct Play {
    bool completed;
    uint32_t coins, cans, mice, time, lives;
    // The level's record afterwards.
    uint32_t rCoins, rCans, rMice;
    uint8_t rComplete, rLogo0, rLogo1;
    // A stored time of 0 counts as no time yet, so the 12 of the third row is taken although it is
    // higher. After that a time must be strictly lower: 12 and 13 change nothing, 11 replaces it.
    uint32_t rTime;
    const char* traces;  // the branch traces printed, in order
  };
  const Play plays[] = {
      {false, 30, 4, 5, 0, 7, 30, 4, 5, 0, 0, 1, 0,
       "Beaten previous coins total\nGot the second half of the logo\nSet new fastest time\n"},
      // A time of 0 on a record whose time is 0 stores 0 again; fewer coins
      // keep the record's coins.
      {true, 20, 2, 1, 0, 6, 30, 4, 5, 1, 0, 1, 0, "Level completed\nSet new fastest time\n"},
      {false, 30, 5, 2, 12, 5, 30, 5, 5, 1, 1, 1, 12, "Got the first half of the logo\nSet new fastest time\n"},
      {false, 31, 0, 0, 12, 4, 31, 5, 5, 1, 1, 1, 12, "Beaten previous coins total\n"},  // equal time: nothing
      {false, 0, 0, 0, 13, 3, 31, 5, 5, 1, 1, 1, 12, ""},
      {false, 0, 0, 0, 11, 9, 31, 5, 5, 1, 1, 1, 11, "Beaten the fastest time\n"},
  };
  const int level = 8;
  for (const Play& p : plays) {
    std::string out;
    out = captured([&] { EXPECT_TRUE(mc->updateLevelStatistics(level, p.completed, p.coins, p.cans, p.mice, p.time, p.lives)); });
    SCOPED_TRACE(p.traces);
    EXPECT_EQ(out, p.traces);
    EXPECT_EQ(mc->getNumLives(), p.lives);
    EXPECT_EQ(mc->getLevelCoins(level), p.rCoins);
    EXPECT_EQ(mc->getLevelCanisters(level), p.rCans);
    EXPECT_EQ(mc->getLevelMice(level), p.rMice);
    EXPECT_EQ(mc->isLevelComplete(level), p.rComplete);
    EXPECT_EQ(mc->getSavedGameData()->level[level].logo[0], p.rLogo0);
    EXPECT_EQ(mc->getSavedGameData()->level[level].logo[1], p.rLogo1);
    EXPECT_EQ(mc->getMiceTime(level), p.rTime);
    EXPECT_EQ(mc->isLogoMovieUnlocked(level), p.rLogo0 == 1 && p.rLogo1 == 1);
  }
  // Only level 8 changed (and lives).
  for (int l = 0; l < 25; ++l)
    if (l != level) {
      // None of the three values can be negative, so a sum of 0 shows in one check that none was
      // set.
      EXPECT_EQ(mc->getLevelCoins(l) + mc->isLevelComplete(l) + mc->getMiceTime(l), 0u) << l;
    }
}

TEST_F(ProgressRules, BonusMarkersFollowTheCoinThresholdsInTheirOrder) {
  // Story level and threshold, reached one after another; the markers then
  // set: 23, 21, 24, 20, 22.
  const int story[5][2] = {{3, 50}, {5, 60}, {8, 70}, {11, 80}, {12, 90}};
  // marker[i] is the bonus level marked by story[i]. After i = 1, level 5 has reached 60 coins, so
  // 23 and 21 are marked while 24, 20 and 22 are not; the test of m <= i also shows that markers
  // stay set.
  const int marker[5] = {23, 21, 24, 20, 22};
  testing::internal::CaptureStdout();
  mc->updateLevelStatistics(3, false, 49, 0, 0, 1, 8);  // one coin short
  for (int b = 20; b <= 24; ++b) EXPECT_EQ(mc->isLevelComplete(b), 0) << b;
  for (int i = 0; i < 5; ++i) {
    mc->updateLevelStatistics(story[i][0], false, static_cast<uint32_t>(story[i][1]), 0, 0, 1, 8);
    for (int m = 0; m < 5; ++m) EXPECT_EQ(mc->isLevelComplete(marker[m]), m <= i ? 1 : 0) << i << " " << m;
  }
  testing::internal::GetCapturedStdout();
  // With level 3 at 50 coins the marker went on level 23, yet level 20 opens
  // only once level 3 itself is complete.
  EXPECT_FALSE(mc->isLevelUnlocked(20));
  testing::internal::CaptureStdout();
  // A play with 0 coins does not lower the stored 50, so completing level 3 here meets both
  // conditions for level 20.
  mc->updateLevelStatistics(3, true, 0, 0, 0, 1, 8);
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(mc->isLevelUnlocked(20));
}

TEST_F(ProgressRules, ChoosableLevels) {
  struct Row {
    int level;
    int needsComplete;  // story level that must be complete, 0 for none
    int coinsOf;        // story level whose coins count, 0 for none
    uint32_t coins;
  };
  // In the row {20, 3, 3, 50}, bonus level 20 needs level 3 complete and 50 coins collected on it.
  // The two conditions are tried apart: completion alone, and then completion with 49 coins, must
  // still leave the level locked.
  const Row rows[] = {{1, 0, 0, 0},    {3, 1, 0, 0},    {5, 3, 0, 0},    {8, 5, 0, 0},
                      {11, 8, 0, 0},   {12, 11, 0, 0},  {13, 12, 0, 0},  {19, 13, 0, 0},
                      {20, 3, 3, 50},  {21, 5, 5, 60},  {22, 8, 8, 70},  {23, 11, 11, 80},
                      {24, 12, 12, 90}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.level);
    // A fresh record for each row keeps a level completed for an earlier row from opening this
    // one.
    mc->reset();
    if (r.needsComplete == 0) {
      EXPECT_TRUE(mc->isLevelUnlocked(r.level));
      continue;
    }
    EXPECT_FALSE(mc->isLevelUnlocked(r.level));
    mc->getSavedGameData()->level[r.needsComplete].complete = 1;
    if (r.coinsOf) {
      EXPECT_FALSE(mc->isLevelUnlocked(r.level));
      mc->getSavedGameData()->level[r.coinsOf].coins = r.coins - 1;
      EXPECT_FALSE(mc->isLevelUnlocked(r.level));
      mc->getSavedGameData()->level[r.coinsOf].coins = r.coins;
      EXPECT_EQ(mc->howManyToUnlockBonusLevel(r.coinsOf), static_cast<int>(r.coins));
    }
    EXPECT_TRUE(mc->isLevelUnlocked(r.level));
  }
  // None of these can be chosen, not even 2, 4 and 18, which lie inside the record's range of
  // levels.
  for (int level : {0, 2, 4, 18, 25, -1}) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(mc->isLevelUnlocked(level));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERROR: unknown level ID in QuimblesFrontEnd::levelUnlocked: " + std::to_string(level) + "\n");
  }
  EXPECT_EQ(mc->howManyToUnlockBonusLevel(1), -1);
  EXPECT_EQ(mc->howManyToUnlockBonusLevel(99), -1);
}

TEST_F(ProgressRules, WatchableMovies) {
  const int pairLevel[7] = {1, 3, 5, 8, 11, 12, 13};
  for (int movie = -3; movie <= 40; ++movie) {
    SCOPED_TRACE(movie);
    mc->reset();
    const bool always = movie < 2 || movie > 22;
    EXPECT_EQ(mc->isMovieUnlocked(movie), always);
    if (always) continue;
    if (movie <= 15) {
      // Movies 2 to 15 come in pairs, one pair for each level in the table: movie 7 gives (7 - 2)
      // / 2 = 2, so level 5. The even movie of a pair opens on completion; the odd one stays
      // locked until both logo halves are there.
      const int level = pairLevel[(movie - 2) / 2];
      savedleveldata& l = mc->getSavedGameData()->level[level];
      l.complete = 1;
      l.logo[0] = 1;
      EXPECT_EQ(mc->isMovieUnlocked(movie), movie % 2 == 0);  // one logo half is not enough
      l.logo[1] = 1;
      EXPECT_TRUE(mc->isMovieUnlocked(movie));
    } else if (movie == 16) {
      mc->getSavedGameData()->level[19].complete = 1;
      EXPECT_TRUE(mc->isMovieUnlocked(movie));
    } else {
      // Movies 17 to 22 depend on the coins summed over the levels. 400 on the first level and 299
      // on the last make 699, one short; 700 opens them. Using both ends shows that neither is
      // left out of the sum.
      mc->getSavedGameData()->level[0].coins = 400;
      mc->getSavedGameData()->level[24].coins = 299;
      EXPECT_FALSE(mc->isMovieUnlocked(movie));
      mc->getSavedGameData()->level[24].coins = 300;
      EXPECT_TRUE(mc->isMovieUnlocked(movie));
    }
  }
}

TEST_F(ProgressRules, HighScoresGoBelowEqualOnes) {
  struct Case {
    uint32_t score;
    int position;
  };
  // Against the default scores, 95 falls between the first two, 100 ties with the top score and
  // goes below it, and 11 takes the last place. 10 merely equals the last score, so it is not
  // entered and the answer is 0.
  const Case cases[] = {{95, 2}, {100, 2}, {101, 1}, {11, 10}, {10, 0}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    mc->reset();
    testing::internal::CaptureStdout();
    EXPECT_EQ(mc->enterScore(21, "Pat", c.score), c.position);
    testing::internal::GetCapturedStdout();
    std::vector<uint32_t> expected;
    for (int p = 1; p <= 10; ++p) expected.push_back(static_cast<uint32_t>(110 - 10 * p));
    if (c.position) {
      expected.insert(expected.begin() + (c.position - 1), c.score);
      expected.pop_back();
      EXPECT_STREQ(mc->getSavedGameData()->bonusscores[1].entry[c.position - 1].name, "Pat");
    }
    for (int p = 1; p <= 10; ++p) EXPECT_EQ(mc->getHighScore(21, p), expected[static_cast<size_t>(p - 1)]) << p;
    for (int b : {20, 22, 23, 24}) EXPECT_EQ(mc->getHighScore(b, 2), 90u);  // other tables untouched
  }
}

// The walk starts at position 10 and tests upwards: 85 beats 80 at position 3 but not 90 or 100.
// The copy lines count from 0, so position 3 is freed by copying 8 to 9 first and 2 to 3 last.
// Index 1 is position 2, which keeps its score and must not be copied.
TEST_F(ProgressRules, EnterScorePrintsItsWalkAndCutsLongNames) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(mc->enterScore(24, "Alexandrina", 85), 3);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Testing Alexandrina, 85 against position 10, Quimbles, 10\nNew score beats it\n"), std::string::npos);
  EXPECT_NE(out.find("Testing Alexandrina, 85 against position 3, Quimbles, 80\nNew score beats it\n"
                     "Testing Alexandrina, 85 against position 2, Quimbles, 90\n"
                     "Testing Alexandrina, 85 against position 1, Quimbles, 100\n"
                     "Entering new score into position 3\ncopy from 8 to 9\n"),
            std::string::npos);
  EXPECT_NE(out.find("copy from 2 to 3\n"), std::string::npos);
  EXPECT_EQ(out.find("copy from 1 to 2"), std::string::npos);
  const bonuslevelscore& e = mc->getSavedGameData()->bonusscores[4].entry[2];
  EXPECT_STREQ(e.name, "Alexandri");  // 9 characters and the terminator
  EXPECT_EQ(mc->getHighScore(24, 4), 80u);
}

TEST_F(ProgressRules, UnlockEverything) {
  mc->resetUber(true, false, true);
  EXPECT_EQ(mc->getTotalCoins(), 2500u);
  EXPECT_EQ(mc->getNumLives(), 8u);
  for (int level : {1, 3, 5, 8, 11, 12, 13, 19, 20, 21, 22, 23, 24}) EXPECT_TRUE(mc->isLevelUnlocked(level)) << level;
  for (int movie = 0; movie <= 23; ++movie) EXPECT_TRUE(mc->isMovieUnlocked(movie)) << movie;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(mc->isLevelUnlocked(7));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(mc->getMiceTime(24), 1u);
}

TEST_F(ProgressRules, NumbersOutOfRangeChangeNothing) {
  // The calls below carry values that would show if they were stored, such as 99 coins or a score
  // of 1000. Comparing the whole record also catches a write that lands in a neighbouring level or
  // table.
  const Bytes before = mcfixture::recordBytes(*mc);
  testing::internal::CaptureStdout();
  for (int level : {-1, 25, 1000}) {
    EXPECT_FALSE(mc->updateLevelStatistics(level, true, 99, 9, 9, 5, 3));
    EXPECT_EQ(mc->getLevelCoins(level), 0u);
    EXPECT_EQ(mc->isLevelComplete(level), 0);
    EXPECT_FALSE(mc->isLogoMovieUnlocked(level));
  }
  for (int bonus : {19, 25, 0, -20}) {
    EXPECT_EQ(mc->enterScore(bonus, "Pat", 1000), 0);
    EXPECT_EQ(mc->getHighScore(bonus, 1), 0u);
  }
  for (int position : {0, 11, -1}) EXPECT_EQ(mc->getHighScore(20, position), 0u);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("ERROR: updateLevelStatistics: level number 25 is not 0 to 24\n"), std::string::npos);
  EXPECT_NE(out.find("ERROR: enterScore: 19 is not a bonus level\n"), std::string::npos);
  EXPECT_EQ(mcfixture::recordBytes(*mc), before);
}

TEST_F(ProgressRules, ChecksumOfTheRecordIsTracedAndDirtyUntilWritten) {
  testing::internal::CaptureStdout();
  EXPECT_TRUE(mc->isDataDirty());  // never written
  mc->getSavedGameData()->level[0].coins = 3;
  const uint16_t sum = mc->calculateChecksum();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.substr(0, 12), "\nchecksum = ");
  Bytes file(1340);
  savedgamefile f;
  // The record is encoded into a file image so that the service's checksum can be held against the
  // one checksumOf finds for that image.
  std::memcpy(&f.data, mc->getSavedGameData(), sizeof(f.data));
  encodeSavedGameData(f.data, file.data());
  EXPECT_EQ(sum, mcfixture::checksumOf(file));
}

}  // namespace
