// The window's sound ring (see WindowAudio.h).
#include "WindowAudio.h"

#include <algorithm>
#include <cstring>

namespace window {

// Queues stereo frames in a circular buffer between the pushing and the pulling thread. The queued
// frames are the m_count ones from m_read on, and the write position is worked out from those two,
// so dropping or pulling moves only m_read and m_count. The public methods take m_lock, and
// dropOldest relies on its caller holding it.
void AudioRing::dropOldest(int frames) {
  m_read = (m_read + frames) % kCapacityFrames;
  m_count -= frames;
  m_dropped += static_cast<uint64_t>(frames);
}

void AudioRing::audioFrames(const int16_t* interleaved, int frames) {
  if (!interleaved || frames <= 0) return;
  std::lock_guard<std::mutex> guard(m_lock);
  // Of a push longer than the ring, only its newest part can be kept.
  if (frames > kCapacityFrames) {
    m_dropped += static_cast<uint64_t>(frames - kCapacityFrames);
    interleaved += 2 * (frames - kCapacityFrames);
    frames = kCapacityFrames;
  }
  // Room is made before the copy so that unread frames are not overwritten. With 7,200 queued, a
  // push of 4,000 drops 1,600 here, and the last check drops 2,400 more.
  if (m_count + frames > kCapacityFrames) dropOldest(m_count + frames - kCapacityFrames);
  int write = (m_read + m_count) % kCapacityFrames;
  for (int done = 0; done < frames;) {
    // A run stops at the buffer's end, and the next pass goes on from frame 0.
    const int n = std::min(frames - done, kCapacityFrames - write);
    std::memcpy(m_samples + 2 * write, interleaved + 2 * done, sizeof(int16_t) * 2 * static_cast<size_t>(n));
    done += n;
    write = (write + n) % kCapacityFrames;
  }
  m_count += frames;
  if (m_count > kMostQueuedFrames) dropOldest(m_count - kMostQueuedFrames);
}

int AudioRing::pull(int16_t* out, int frames) {
  if (!out || frames <= 0) return 0;
  std::lock_guard<std::mutex> guard(m_lock);
  const int taken = std::min(frames, m_count);
  for (int done = 0; done < taken;) {
    const int n = std::min(taken - done, kCapacityFrames - m_read);
    std::memcpy(out + 2 * done, m_samples + 2 * m_read, sizeof(int16_t) * 2 * static_cast<size_t>(n));
    done += n;
    m_read = (m_read + n) % kCapacityFrames;
  }
  m_count -= taken;
  std::memset(out + 2 * taken, 0, sizeof(int16_t) * 2 * static_cast<size_t>(frames - taken));
  m_silent += static_cast<uint64_t>(frames - taken);
  return taken;
}

int AudioRing::queued() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_count;
}

uint64_t AudioRing::dropped() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_dropped;
}

uint64_t AudioRing::silent() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_silent;
}

}  // namespace window
