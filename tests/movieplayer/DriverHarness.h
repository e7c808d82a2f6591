// The movie player's driver under test: a console reset to the program's
// start (kernel, clock, hardware models, IOP and its heap, the audio output
// and the movie sound driver, the player's own state), what the player
// prints with the vertical blank it was printed at, the pictures it shows
// (with the blank each frame was presented at and the number it shows) and
// the sound it plays (with the absolute 48 kHz frame of its first sample).
#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "ConsoleReset.h"
#include "HostDisplay.h"
#include "MoviePlayer.h"
#include "iopaudio.h"

namespace drivertest {

struct Line {
  uint64_t blank;  // the vertical blanks started when it was printed
  std::string text;
};

// What the core library prints, while it lives.
class Printed {
 public:
  Printed();
  ~Printed();
  std::string text() const;
  std::vector<Line> lines() const;
  // Occurrences of `needle` in the text.
  int count(const std::string& needle) const;
  // The blank at which the first print holding `needle` was made, or -1.
  int64_t blankOf(const std::string& needle) const;
  void clear();
};

struct Frame {
  uint64_t blank;  // the (odd) blank it was presented at
  int number;      // the picture number it shows (-1: none)
  uint64_t hash;
};

// Every presented frame, while it lives.
class Frames : public host::FramePresenter {
 public:
  Frames(PLAYBACKMODE mode, int w, int h, int keepNumber = -1);
  ~Frames() override;
  void present(const host::DisplayFrame& frame) override;
  const std::vector<Frame>& frames() const { return m_frames; }
  // The numbers shown, each once, in order (blank frames and repeats left out).
  std::vector<int> shown() const;
  // The first frame showing each picture number: its blank, or -1.
  int64_t firstBlankOf(int number) const;
  const std::vector<uint8_t>& kept() const { return m_kept; }

 private:
  PLAYBACKMODE m_mode;
  int m_w, m_h, m_keep;
  std::vector<Frame> m_frames;
  std::vector<uint8_t> m_kept;
};

// Every mixed frame, while it lives.
class Sound : public IopAudioSink {
 public:
  Sound();
  ~Sound();
  void audioFrames(const int16_t* interleaved, int frames) override;
  // The absolute frame (48,000 a second of virtual time) of the first
  // sample received, or UINT64_MAX.
  uint64_t first() const { return m_first; }
  const std::vector<int16_t>& samples() const { return m_samples; }
  // The absolute frames at which a click starts (the left channel above
  // `level` after at least a tenth of a second below it).
  std::vector<uint64_t> clicks(int level = 12000) const;
  // The bytes a WAV file of these samples would hold (for comparing runs).
  uint64_t hash() const;

 private:
  uint64_t m_first = ~uint64_t{0};
  std::vector<int16_t> m_samples;
};

// The woven frame's hash.
uint64_t hashOf(const uint8_t* p, size_t n);

}  // namespace drivertest
