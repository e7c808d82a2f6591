// The console ADPCM codec (our encoder, the module's decoder) and the demo's
// sound data, which the generator must reproduce byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "SoundTools.h"
#include "iopadpcm.h"

namespace {

using namespace soundtools;

TEST(Adpcm, RoundTripKeepsTheSignalAboveItsNoiseFloor) {
  const int n = 48000;
  // White noise from a fixed generator, at full scale.
  std::vector<int16_t> noise(n);
  uint32_t seed = 12345;
  for (int16_t& s : noise) {
    seed = seed * 1664525u + 1013904223u;
    s = static_cast<int16_t>(seed >> 16);
  }
  const struct {
    const char* what;
    std::vector<int16_t> pcm;
    double minimumDb;
  } cases[] = {
      {"440 Hz at -6 dBFS", sine(440, 48000, n, 32767 * 0.5012), 45},
      {"5 kHz at -12 dBFS", sine(5000, 48000, n, 32767 * 0.2512), 38},
      {"white noise", noise, 20},
  };
  for (const auto& c : cases) {
    const Bytes encoded = adpcmEncode(c.pcm);
    ASSERT_EQ(encoded.size(), (n + 27) / 28 * 16u) << c.what;
    const std::vector<int16_t> decoded = adpcmDecode(encoded);
    EXPECT_GE(snrDb(c.pcm, decoded), c.minimumDb) << c.what;
  }
}

TEST(Adpcm, BlockLayoutFlagsAndDecoderRules) {
  // A hand-made block: filter 1, shift 12, nibbles 1, -1, 7, -8 ...
  uint8_t block[16] = {0x1C, 0x00, 0xF1, 0x87};
  AdpcmState state{0, 0};
  int16_t out[28];
  adpcmDecodeBlock(block, state, out);
  // s = ((v << 12) >> 12) + (60 x h1 + 32) >> 6
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[1], -1 + ((60 * 1 + 32) >> 6));
  EXPECT_EQ(out[2], 7 + ((60 * out[1] + 32) >> 6));
  EXPECT_EQ(out[3], -8 + ((60 * out[2] + 32) >> 6));
  // Filter 4, shift 0 from a history near full scale clamps to 16 bits.
  uint8_t loud[16] = {0x40, 0x00, 0x77};
  AdpcmState high{32767, 0};
  adpcmDecodeBlock(loud, high, out);
  EXPECT_EQ(out[0], 32767);
  // Loop flags: the loop start block and the last block.
  const Bytes looped = adpcmEncode(std::vector<int16_t>(28 * 4, 100), 28);
  ASSERT_EQ(looped.size(), 64u);
  EXPECT_EQ(looped[1], 0);
  EXPECT_EQ(looped[16 + 1], kAdpcmFlagLoopStart);
  EXPECT_EQ(looped[48 + 1], kAdpcmFlagLoopEnd | kAdpcmFlagRepeat);
  const Bytes once = adpcmEncode(std::vector<int16_t>(30, 100));
  ASSERT_EQ(once.size(), 32u);
  EXPECT_EQ(once[16 + 1], kAdpcmFlagLoopEnd);
}

TEST(DemoSound, GeneratorReproducesTheCommittedFiles) {
  for (const auto& file : demoSoundFiles()) {
    std::ifstream in(std::string(QUIMBLES_DEMO_DATA) + "/" + file.first, std::ios::binary);
    ASSERT_TRUE(in) << file.first;
    const Bytes committed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(committed == file.second) << file.first << " differs: run make_demo_sound data/demo";
  }
}

TEST(DemoSound, BankLayoutAsTheFormatSays) {
  const Bytes b = writeBank(frontEndBank());
  auto u32 = [&](size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24; };
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "SBNK");
  EXPECT_EQ(u32(4), 0x01010001u);
  EXPECT_EQ(b[8] | b[9] << 8, 15);
  const uint32_t patchOffset = u32(16);
  EXPECT_EQ(patchOffset, 36u);
  // The first patch chunk after 15 address words; the second at its
  // nextOffset + 60.
  const uint32_t first = patchOffset + 60;
  EXPECT_EQ(std::string(b.begin() + first, b.begin() + first + 4), "PATC");
  EXPECT_EQ(u32(first + 4) + 60, first + 80);
  const uint32_t sampleOffset = u32(32);
  EXPECT_EQ(std::string(b.begin() + sampleOffset, b.begin() + sampleOffset + 4), "SAMP");
  EXPECT_EQ(u32(sampleOffset + 4) + sampleOffset + 8 + 4 * 15, b.size());
}

}  // namespace
