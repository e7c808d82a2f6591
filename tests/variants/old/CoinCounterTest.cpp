// The older build's coin counter: one coin object and a fresh ghost per
// rise of the count, none for a fall, at most five queued objects (the
// oldest dropped with its message), the ghost's size and alpha as it swells
// and fades over 17 updates, and the reset.
#include <gtest/gtest.h>

#include <string>

#include "HUDCoinsContainer.h"

namespace {

TEST(OlderCoinCounter, ARiseQueuesOneCoinAndRestartsTheGhostAFallDoesNot) {
  HUDCoinsContainer counter;
  EXPECT_EQ(counter.get_numCoins(), 0);
  EXPECT_EQ(counter.get_numQueued(), 0);
  EXPECT_EQ(counter.get_GhostActivity(), 100.0f);

  struct Step {
    int to;
    int queued;
    float ghost;  // the activity right after the call
  };
  // 3, then 5 (one object for a rise of 2: the ghost shows 004), then 2 (a
  // fall: the number only), then 2 again (nothing).
  const Step steps[] = {{3, 1, 0.0f}, {5, 2, 0.0f}, {2, 2, 6.0f}, {2, 2, 12.0f}};
  for (const Step& s : steps) {
    counter.setNumCoins(s.to);
    EXPECT_EQ(counter.get_numCoins(), s.to);
    EXPECT_EQ(counter.get_numQueued(), s.queued) << s.to;
    EXPECT_EQ(counter.get_GhostActivity(), s.ghost) << s.to;
    counter.update();
  }
}

TEST(OlderCoinCounter, KeepsFiveCoinObjectsAndSaysSoOnce) {
  HUDCoinsContainer counter;
  testing::internal::CaptureStdout();
  for (int n = 1; n <= 6; ++n) counter.setNumCoins(n);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(counter.get_numQueued(), 5);
  EXPECT_EQ(out, "INFO: coin deleted fron the queue\n");
}

TEST(OlderCoinCounter, TheGhostSwellsAndFadesOverSeventeenUpdates) {
  HUDCoinsContainer counter;
  counter.setNumCoins(1);
  // Activity A = 6 x updates; size 0.4 + 0.4 x 0.5 x A x 0.02 = 0.4 +
  // 0.004 A; alpha 180 - 1.5 A, truncated.
  for (int update = 0; update < 17; ++update) {
    const float a = 6.0f * static_cast<float>(update);
    ASSERT_EQ(counter.get_GhostActivity(), a) << update;
    EXPECT_NEAR(counter.ghostSize(), 0.4f + 0.004f * a, 1e-6f) << update;
    EXPECT_EQ(counter.ghostAlpha(), static_cast<int>(180.0f - 1.5f * a)) << update;
    counter.update();
  }
  // The 17th update reaches 100: the ghost is done.
  EXPECT_EQ(counter.get_GhostActivity(), 100.0f);
  counter.update();
  EXPECT_EQ(counter.get_GhostActivity(), 100.0f);
}

TEST(OlderCoinCounter, ResetShowsNothingCountedAndNoGhost) {
  HUDCoinsContainer counter;
  for (int n = 1; n <= 3; ++n) counter.setNumCoins(n);
  counter.Reset();
  EXPECT_EQ(counter.get_numCoins(), 0);
  EXPECT_EQ(counter.get_numQueued(), 0);
  EXPECT_EQ(counter.get_GhostActivity(), 100.0f);
  // A rise from there is a rise again.
  counter.setNumCoins(1);
  EXPECT_EQ(counter.get_numQueued(), 1);
}

}  // namespace
