// The window's sound ring: 200 ms of room, at most 150 ms queued after a
// push (the oldest dropped), silence after what is queued.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "WindowAudio.h"

namespace {

using window::AudioRing;

// Frames numbered from `first`: frame n is (n, -n) truncated to 16 bits.
std::vector<int16_t> frames(int first, int count) {
  std::vector<int16_t> v;
  for (int n = first; n < first + count; ++n) {
    v.push_back(static_cast<int16_t>(n));
    v.push_back(static_cast<int16_t>(-n));
  }
  return v;
}

TEST(WindowAudioRing, SizesAt48kHz) {
  EXPECT_EQ(AudioRing::kCapacityFrames, 9600);
  EXPECT_EQ(AudioRing::kMostQueuedFrames, 7200);
}

// Pushes and pulls of a script, each checked against the frames worked out
// by hand: (push n) or (pull n -> the first frame's number, or -1 for
// silence from the start, and how many came from the ring).
TEST(WindowAudioRing, PushesAndPulls) {
  struct Step {
    bool push;
    int count;
    int firstNumber;  // pull: the number of the first frame expected
    int fromRing;     // pull: frames that come from the ring
    int queuedAfter;
    uint64_t droppedAfter;
  };
  const Step steps[] = {
      {false, 100, -1, 0, 0, 0},         // empty: all silence
      {true, 800, 0, 0, 800, 0},         // a vertical blank's worth (frames 0-799)
      {false, 300, 0, 300, 500, 0},
      {false, 600, 300, 500, 0, 0},      // 500 from the ring, 100 of silence
      {true, 7000, 0, 0, 7000, 0},       // frames 800-7799
      {true, 800, 0, 0, 7200, 600},      // 7800 queued: the oldest 600 go (800-1399)
      {false, 1, 1400, 1, 7199, 600},
      {true, 20000, 0, 0, 7200, 600 + 7199 + 12800},  // longer than the ring: its newest 7200
      {false, 7200, 8600 + 20000 - 7200, 7200, 0, 600 + 7199 + 12800},
  };
  AudioRing ring;
  int next = 0;  // the number of the next frame pushed
  uint64_t silence = 0;
  for (size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i) {
    const Step& s = steps[i];
    SCOPED_TRACE("step " + std::to_string(i));
    if (s.push) {
      const std::vector<int16_t> in = frames(next, s.count);
      ring.audioFrames(in.data(), s.count);
      next += s.count;
    } else {
      std::vector<int16_t> out(2 * static_cast<size_t>(s.count), 77);
      EXPECT_EQ(ring.pull(out.data(), s.count), s.fromRing);
      for (int f = 0; f < s.count; ++f) {
        const int n = s.firstNumber + f;
        const bool silent = f >= s.fromRing;
        ASSERT_EQ(out[2 * f], silent ? 0 : static_cast<int16_t>(n)) << "frame " << f;
        ASSERT_EQ(out[2 * f + 1], silent ? 0 : static_cast<int16_t>(-n)) << "frame " << f;
      }
      silence += static_cast<uint64_t>(s.count - s.fromRing);
    }
    EXPECT_EQ(ring.queued(), s.queuedAfter);
    EXPECT_EQ(ring.dropped(), s.droppedAfter);
    EXPECT_EQ(ring.silent(), silence);
  }
}

// Round and round the ring: pushes of a blank's 800 frames and pulls of
// 1024 (a sound device's period), the numbers never out of order.
TEST(WindowAudioRing, WrapsWithoutLosingOrder) {
  AudioRing ring;
  int pushed = 0, expected = 0;
  std::vector<int16_t> out(2 * 1024);
  for (int round = 0; round < 120; ++round) {
    const std::vector<int16_t> in = frames(pushed, 800);
    ring.audioFrames(in.data(), 800);
    pushed += 800;
    if (round % 4 == 3) continue;  // the device late now and then
    const int got = ring.pull(out.data(), 1024);
    for (int f = 0; f < got; ++f) ASSERT_EQ(out[2 * f], static_cast<int16_t>(expected + f));
    expected += got;
  }
  EXPECT_EQ(ring.dropped(), 0u) << "never more than 150 ms behind here";
  EXPECT_EQ(expected + ring.queued(), pushed);
  ring.audioFrames(nullptr, 10);
  ring.audioFrames(out.data(), 0);
  EXPECT_EQ(ring.pull(nullptr, 10), 0);
  EXPECT_EQ(expected + ring.queued(), pushed);
}

}  // namespace
