// The window's sound: a sink of the audio module that queues the mixed
// frames in a ring for the sound device's callback.
//
// The ring holds 200 ms (9,600 stereo frames at 48 kHz). The module mixes as
// the virtual clock advances, the device plays by its own clock, and the
// two drift: when more than 150 ms are queued after a push, the oldest
// frames are dropped down to 150 ms, so the sound never lags the picture by
// more than that; when the device asks for more than is queued, the rest is
// silence. Both sides take the ring's lock for a copy at most.
//
// Threads: audioFrames on the thread that advances the clock (under the
// module's lock), pull on the sound device's callback thread. Nothing here
// calls SDL.
#pragma once
#include <cstdint>
#include <mutex>

#include "iopaudio.h"

namespace window {

class AudioRing : public IopAudioSink {
 public:
  static constexpr int kCapacityFrames = kZAudioRate / 5;          // 200 ms
  static constexpr int kMostQueuedFrames = kZAudioRate * 3 / 20;   // 150 ms

  void audioFrames(const int16_t* interleaved, int frames) override;
  // Fills `frames` stereo frames of `out`, the oldest queued first, silence
  // after them. Returns the frames that came from the ring.
  int pull(int16_t* out, int frames);
  int queued() const;
  uint64_t dropped() const;   // frames dropped as too old, since the start
  uint64_t silent() const;    // frames of silence pulled, since the start

 private:
  void dropOldest(int frames);  // under m_lock
  int16_t m_samples[2 * kCapacityFrames] = {};
  int m_read = 0;    // the oldest queued frame
  int m_count = 0;   // frames queued
  uint64_t m_dropped = 0, m_silent = 0;
  mutable std::mutex m_lock;
};

}  // namespace window
