// The audio module's voices, frame by frame, against a decode of their
// samples written here from docs/audio-formats.md and docs/audio-module.md
// alone (the console ADPCM, the loop flags, the volume rule and the pan
// law), not through the module's decoder.
//
// The banks are made here with samples at the mix rate (48 kHz) played at
// their base key, so a voice reads one sample a frame and no resampling
// comes between the decode and the output. At full level and a pan at
// either side the gain is exactly one (the pan law's square root of 1 in
// Q15), so those frames are predicted bit for bit. Between, the documents
// fix the gains as real numbers but not how their Q15 values and the
// products are rounded: there each frame must lie within the three
// roundings (pan gain, gain × level, the product back to 16 bits) of the
// exact value, under one step each at full scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "AudioFixture.h"
#include "HostClock.h"
#include "SoundTools.h"
#include "eesif.h"
#include "iopaudio.h"
#include "iopmemory.h"

namespace {

using audiotest::CaptureSink;

// ---- the samples as the documents read them -----------------------------------

// Decodes ADPCM blocks the way docs/audio-formats.md gives it, following
// the flags as a voice reads them (docs/audio-module.md): a block flagged
// loop end ends the sample unless it is flagged repeat too and the voice
// loops, in which case reading goes back to the last block flagged loop
// start; the two previous samples carry on across that jump. Gives `frames`
// samples, silence after the sample's end.
std::vector<int> documentedDecode(const std::vector<uint8_t>& adpcm, bool voiceLoops, size_t frames) {
  static const int k[5][2] = {{0, 0}, {60, 0}, {115, -52}, {98, -55}, {122, -60}};
  std::vector<int> out;
  int h1 = 0, h2 = 0;
  size_t at = 0, loopStart = 0;
  while (out.size() < frames && at + 16 <= adpcm.size()) {
    const uint8_t* b = adpcm.data() + at;
    int filter = b[0] >> 4, shift = b[0] & 0x0F;
    if (filter > 4) filter = 0;
    if (shift > 12) shift = 12;
    if (b[1] & 4) loopStart = at;
    for (int i = 0; i < 28; ++i) {
      const int v = (i & 1) ? b[2 + i / 2] >> 4 : b[2 + i / 2] & 0x0F;
      const int top = static_cast<int16_t>(static_cast<uint16_t>(v << 12));  // v << 12 as a signed 16-bit value
      int s = (top >> shift) + ((h1 * k[filter][0] + h2 * k[filter][1] + 32) >> 6);
      s = s > 32767 ? 32767 : s < -32768 ? -32768 : s;
      out.push_back(s);
      h2 = h1;
      h1 = s;
    }
    if (b[1] & 1) {
      if (!(voiceLoops && (b[1] & 2))) break;
      at = loopStart;
    } else {
      at += 16;
    }
  }
  out.resize(frames, 0);
  return out;
}

// Blocks of every filter and shift (and the out-of-range ones, read as
// filter 0 and shift 12), from a fixed sequence, with runs that drive the
// decoder into its clamps both ways. Flags: none, but loop start on block
// `loopStart` (when >= 0) and on the last block loop end, with repeat when
// the sample loops.
std::vector<uint8_t> madeBlocks(int blocks, int loopStart) {
  std::vector<uint8_t> adpcm;
  uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<uint8_t>(seed >> 16);
  };
  for (int n = 0; n < blocks; ++n) {
    uint8_t block[16];
    const int filter = n < 15 ? n % 5 : 5 + n % 11;
    const int shift = n < 15 ? (n * 7 + 3) % 13 : 13 + n % 3;
    block[0] = static_cast<uint8_t>(filter << 4 | shift);
    block[1] = 0;
    for (int i = 2; i < 16; ++i) block[i] = next();
    if (n == 4) {  // filter 4, shift 2: 28 values of +7 run into 32767
      block[0] = 0x42;
      std::memset(block + 2, 0x77, 14);
    }
    if (n == 5) {  // filter 0, shift 0: 28 values of -8, each -32768
      block[0] = 0x00;
      std::memset(block + 2, 0x88, 14);
    }
    if (n == 6) {  // filter 1, shift 0 after -32768: -8 again, below the clamp
      block[0] = 0x10;
      std::memset(block + 2, 0x88, 14);
    }
    if (n == loopStart) block[1] |= 4;
    if (n == blocks - 1) block[1] |= loopStart >= 0 ? 3 : 1;
    adpcm.insert(adpcm.end(), block, block + 16);
  }
  return adpcm;
}

// ---- the module, through raw records -------------------------------------------

class IopAudioVoice : public testing::Test {
 protected:
  void SetUp() override {
    host::clockResetForTest();
    iopAudioResetForTest();
    ASSERT_GT(sceSifLoadModule("host0:iop/modules/ZAudio.irx", 0, nullptr), 0);
    ASSERT_EQ(sceSifBindRpc(&client, kZAudioServerId, 0), 0);
    alignas(64) uint8_t req[16] = {12, 0, 0, 0, 4, 0, 2, 8, 0x01, 0x11, 0x01, 0x00};
    ASSERT_EQ(sceSifCallRpc(&client, 12, 0, req, 16, nullptr, 0, nullptr, nullptr), 0);
    iopAudioAddSink(&sink);
  }
  void TearDown() override {
    iopAudioRemoveSink(&sink);
    iopAudioResetForTest();
  }
  // Sends the words and the end marker; returns the reply's flags.
  uint32_t batch(std::vector<uint32_t> words) {
    words.push_back(51);
    alignas(64) uint8_t req[2048] = {};
    std::memcpy(req, words.data(), 4 * words.size());
    const int size = static_cast<int>((4 * words.size() + 15) & ~size_t{15});
    alignas(64) uint8_t reply[384] = {};
    if (sceSifCallRpc(&client, 50, 0, req, size, reply, 352, nullptr, nullptr) < 0) return 0xFFFFFFFF;
    std::memcpy(status, reply, sizeof status);
    return status[49];
  }
  // Loads and attaches the bank as bank handle 1.
  void loadBank(const soundtools::Bank& bank) {
    const soundtools::Bytes image = soundtools::writeBank(bank);
    const uint32_t block = soundtools::bankDataBlockSize(bank);
    const uint32_t buffer = sceSifAllocIopHeap(static_cast<uint32_t>(image.size()));
    ASSERT_NE(buffer, 0u);
    ASSERT_TRUE(iopMemoryWrite(buffer, image.data(), block));
    ASSERT_EQ(batch({8, 1, block, buffer}), 3u);
    ASSERT_TRUE(iopMemoryWrite(buffer, image.data() + block, static_cast<uint32_t>(image.size()) - block));
    ASSERT_EQ(batch({9, 1, static_cast<uint32_t>(image.size()) - block, buffer}), 3u);
    ASSERT_EQ(batch({10, 1, 0, 0}), 2u);
    sceSifFreeIopHeap(buffer);
  }
  // Plays patch `patch` of bank 1 at key 60 as event `handle`; answers the
  // frame at which the note starts.
  size_t play(int patch, int velocity, int pan, bool looping, int handle) {
    iopAudioMixToNow();
    const size_t start = sink.frames();
    const uint32_t keys = 60u | static_cast<uint32_t>(velocity) << 8 | static_cast<uint32_t>(pan & 0xFF) << 16 |
                          (looping ? 1u : 0u) << 24;
    EXPECT_EQ(batch({1, 1, static_cast<uint32_t>(patch), keys, 127, 0, static_cast<uint32_t>(handle)}), 2u);
    return start;
  }
  void runMs(int ms) {
    host::clockAdvance(static_cast<uint64_t>(ms) * 1000000ull);
    iopAudioMixToNow();
  }

  SifRpcClientData_t client{};
  uint32_t status[88] = {};
  CaptureSink sink;
};

// One sample at 48 kHz, base key 60, the given envelope sustain, looping or
// not; its patch plays it over every key and velocity.
void addNote(soundtools::Bank& bank, std::vector<uint8_t> adpcm, bool loops, uint32_t sustain) {
  const int n = static_cast<int>(bank.samples.size());
  bank.samples.push_back(soundtools::BankSample{48000, std::move(adpcm)});
  soundtools::BankTimbre t;
  t.sustain = sustain;
  t.loopFlag = loops ? 1 : 0;
  t.sampleId = n;
  bank.timbres.push_back(t);
  soundtools::BankPatch p;
  p.id = n;
  p.layers.push_back(soundtools::BankLayer{static_cast<uint16_t>(n)});
  bank.patches.push_back(p);
}

TEST_F(IopAudioVoice, AtFullLevelAndAPanToOneSideTheOutputIsTheDecodedSample) {
  soundtools::Bank bank;
  addNote(bank, madeBlocks(20, -1), false, 127);  // 560 samples, then the end
  addNote(bank, madeBlocks(10, 3), true, 127);    // blocks 3-9 loop
  loadBank(bank);
  const struct {
    const char* what;
    int patch;
    bool loops;
    int pan;
  } cases[] = {
      {"one-shot, hard left", 0, false, -127},
      {"loop, hard right", 1, true, 127},
  };
  const size_t kFrames = 800;
  int handle = 1;
  for (const auto& c : cases) {
    runMs(5);
    const size_t t0 = play(c.patch, 127, c.pan, c.loops, handle++);
    runMs(20);
    ASSERT_GE(sink.frames(), t0 + kFrames) << c.what;
    const std::vector<int> expected = documentedDecode(bank.samples[static_cast<size_t>(c.patch)].adpcm, c.loops, kFrames);
    int wrong = 0;
    for (size_t f = 0; f < kFrames; ++f) {
      const int side = c.pan < 0 ? sink.left(t0 + f) : sink.right(t0 + f);
      const int other = c.pan < 0 ? sink.right(t0 + f) : sink.left(t0 + f);
      if ((side != expected[f] || other != 0) && wrong++ < 5)
        ADD_FAILURE() << c.what << ": frame " << f << " gives " << side << " and " << other << ", the decode "
                      << expected[f] << " and 0";
    }
    EXPECT_EQ(wrong, 0) << c.what;
    // The decode's clamps were reached both ways.
    EXPECT_NE(std::find(expected.begin(), expected.end(), 32767), expected.end());
    EXPECT_NE(std::find(expected.begin(), expected.end(), -32768), expected.end());
    if (c.loops) {
      batch({2, static_cast<uint32_t>(-1)});
    } else {
      batch({});
      EXPECT_EQ(status[48], 0u) << c.what << ": the one-shot's voice ended with its sample";
    }
  }
}

TEST_F(IopAudioVoice, LevelAndPanScaleEachFrameByTheDocumentedGains) {
  // A sine of 1 kHz, peak 24,000, encoded by the tools' encoder and read back
  // by the decode above; the envelope holds at 80.
  soundtools::Bank bank;
  addNote(bank, soundtools::adpcmEncode(soundtools::sine(1000, 48000, 1400, 24000)), false, 80);
  loadBank(bank);
  const size_t kFrames = 1400;
  const std::vector<int> decoded = documentedDecode(bank.samples[0].adpcm, false, kFrames);
  const struct {
    int velocity;
    int pan;
  } cases[] = {{127, 0}, {100, 40}, {64, -90}};
  int handle = 1;
  for (const auto& c : cases) {
    runMs(5);
    const size_t t0 = play(0, c.velocity, c.pan, false, handle++);
    runMs(40);
    ASSERT_GE(sink.frames(), t0 + kFrames);
    // The sound banks' volume rule, in whole numbers: velocity x timbre
    // volume x volume / (127 x 127), then x the envelope's level / 127.
    const int level = (c.velocity * (127 * 127)) / 16129 * 80 / 127;
    const double left = level / 127.0 * std::sqrt((127.0 - c.pan) / 254.0);
    const double right = level / 127.0 * std::sqrt((127.0 + c.pan) / 254.0);
    double worst = 0;
    for (size_t f = 0; f < kFrames; ++f) {
      worst = std::max(worst, std::fabs(sink.left(t0 + f) - decoded[f] * left));
      worst = std::max(worst, std::fabs(sink.right(t0 + f) - decoded[f] * right));
    }
    EXPECT_LT(worst, 3.0) << "velocity " << c.velocity << ", pan " << c.pan;
  }
}

}  // namespace
