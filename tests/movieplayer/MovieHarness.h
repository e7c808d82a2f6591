// The movie player's stages driven as the player's driver will drive them:
// the buffers of the player's block, set-up (threads at priority 1, the two
// interrupt handlers), the read-and-demultiplex loop of a silent movie on the
// test's thread, the flush, and tear-down. Frames reach a presenter that
// reads the picture number out of each frame.
//
// Also the fixtures: program streams written from the committed elementary
// streams (tools/movies/video) by the demo data's own writer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "HostDisplay.h"
#include "MoviePlayer.h"
#include "MovieTools.h"
#include "readbuf.h"
#include "strfile.h"
#include "vibuf.h"
#include "vobuf.h"

namespace movietest {

// The player's buffers (the block's members), 64-byte aligned.
struct Buffers {
  VoData voData[2];
  VoTag voTag[2];
  alignas(64) uint64_t viTag[2 * (N_VIBUF + 1)];
  alignas(64) uint8_t mpegWork[kMpegWorkAreaSize];
  alignas(64) uint8_t viData[N_VIBUF * VIBUF_BLOCK_SIZE];
  alignas(64) ReadBuf readBuf;
  alignas(64) TimeStamp timeStamp[N_VIBUF_TS];
};
Buffers* newBuffers();
void deleteBuffers(Buffers* b);

// The picture number a frame shows, read from its seven-segment digits where
// a w x h picture lands in `mode`; -1 when they do not read as digits.
int readNumber(const uint8_t* rgba, int frameWidth, int frameHeight, PLAYBACKMODE mode, int w, int h);

struct FrameSeen {
  int number;        // read from the frame
  bool counting;     // the display was running (isCountVblank)
  uint64_t hash;     // of its pixels
};

// Collects what every presented frame shows; keeps the frame showing
// `keepNumber` (the first one) for a golden.
class FrameReader : public host::FramePresenter {
 public:
  FrameReader(PLAYBACKMODE mode, int w, int h, int keepNumber = -1) : m_mode(mode), m_w(w), m_h(h), m_keep(keepNumber) {}
  void present(const host::DisplayFrame& frame) override;
  const std::vector<FrameSeen>& frames() const { return m_frames; }
  const std::vector<uint8_t>& kept() const { return m_kept; }

 private:
  PLAYBACKMODE m_mode;
  int m_w, m_h, m_keep;
  std::vector<FrameSeen> m_frames;
  std::vector<uint8_t> m_kept;
};

struct PlayResult {
  bool opened = false;
  int readResult = 0;            // 1 ended, -1 read error
  uint32_t endState = 0;         // the decoder's state at the end
  std::vector<int> shown;        // numbers of the frames shown while the display ran, repeats collapsed
  std::vector<int64_t> pts;      // per output picture (frameCount order)
  std::vector<int> frameCounts;
  int frd = 0;
  std::vector<uint64_t> hashes;  // every presented frame
  std::string log;               // what the stages printed
};

// Plays `path` silently in `mode` (the steps the player's driver takes).
PlayResult play(Buffers* b, const char* path, PLAYBACKMODE mode, FrameReader* reader);

// Resets the kernel, the hardware models, the host display and files.
void resetAll();

// The elementary stream of movie `name`: a demo movie's from its .pss in
// the demo data, a fixture's committed tools/movies/video/<name>.m2v.
std::vector<uint8_t> elementaryStream(const char* name);
// A fresh data root holding `files` (relative path, bytes); returns it.
std::string makeDataRoot(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files);

}  // namespace movietest
