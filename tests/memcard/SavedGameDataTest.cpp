// The saved game's record: its file form, field by field, and its checksum.
#include <gtest/gtest.h>

#include <cstring>

#include "MemcardFixture.h"
#include "SavedGameData.h"

namespace {

using mcfixture::Bytes;

// A record with a distinct value in every field (padding included).
savedgamefile distinctRecord() {
  savedgamefile f;
  // Zeroed first so that no byte is left undefined for the whole-struct memcmp in the round trip.
  std::memset(&f, 0, sizeof(f));
  f.data.version = 1.5f;
  for (int l = 0; l < kSavedLevelCount; ++l) {
    savedleveldata& d = f.data.level[l];
    // The high byte marks the field and the low byte the level, so swapped fields or a wrong
    // stride show up: level 24's coins are 0x01000018.
    d.coins = 0x01000000u + static_cast<uint32_t>(l);
    d.cans = 0x02000000u + static_cast<uint32_t>(l);
    d.mice = 0x03000000u + static_cast<uint32_t>(l);
    d.complete = static_cast<uint8_t>(0x40 + l);
    d.logo[0] = static_cast<uint8_t>(0x60 + l);
    d.logo[1] = static_cast<uint8_t>(0x80 + l);
    d.pad = static_cast<uint8_t>(0xA0 + l);
    d.fastesttime = 0x04000000u + static_cast<uint32_t>(l);
  }
  for (int t = 0; t < kBonusLevelCount; ++t) {
    for (int e = 0; e < kBonusScoreCount; ++e) {
      bonuslevelscore& s = f.data.bonusscores[t].entry[e];
      // Fills the name to its last character with no terminating zero; entry 2 of table 1 reads
      // defghijklm.
      for (int c = 0; c < kBonusNameSize; ++c) s.name[c] = static_cast<char>('a' + (t + e + c) % 26);
      s.pad[0] = static_cast<uint8_t>(t);
      s.pad[1] = static_cast<uint8_t>(e);
      // A table's ten entries fit in a step of 16, so no two scores are equal: table 4, entry 9
      // gives 64 + 9 = 0x49 in the low byte.
      s.score = 0x05000000u + static_cast<uint32_t>(t * 16 + e);
    }
  }
  f.data.lives = 0x06070809u;
  f.data.SoundVolumeMusic = 57.9f;
  f.data.SoundVolumeSFX = -2.0f;
  f.data.SoundVolumeSpeech = 100.0f;
  f.data.iScreenOffsetX = -60;
  f.data.iScreenOffsetY = 30;
  f.data.iControllerSetup = 0x0A0B0C0D;
  f.data.bAudioStereo = 0xE1;
  f.data.m_bControllerVibration = 0xE2;
  f.data.pad[0] = 0xE3;
  f.data.pad[1] = 0xE4;
  // An arbitrary value, not computed from the data: the encoder must store it as given, which the
  // tail bytes check.
  f.checksum = 0xBEEF;
  f.pad[0] = 0xF1;
  f.pad[1] = 0xF2;
  return f;
}

TEST(SavedGameData, EveryFieldSitsAtItsOffsetLittleEndian) {
  const savedgamefile f = distinctRecord();
  Bytes b(kSavedGameFileSize);
  encodeSavedGameFile(f, b.data());

  struct Field {
    size_t at;
    uint32_t value;
  };
  uint32_t version, music;
  std::memcpy(&version, &f.data.version, 4);
  std::memcpy(&music, &f.data.SoundVolumeMusic, 4);
  const Field words[] = {
      {0, version},
      {4, 0x01000000u},                       // level 0 coins
      {8, 0x02000000u},                       // level 0 cans
      {12, 0x03000000u},                      // level 0 mice
      {20, 0x04000000u},                      // level 0 fastest time
      {4 + 24 * 20 + 16, 0x04000018u},        // level 24 fastest time
      {504 + 12, 0x05000000u},                // table 20, position 1 score
      {504 + 4 * 160 + 9 * 16 + 12, 0x05000049u},  // table 24, position 10 score
      {1304, 0x06070809u},
      {1308, music},
      {1320, static_cast<uint32_t>(-60)},
      {1324, 30u},
      {1328, 0x0A0B0C0Du},
  };
  for (const Field& w : words) EXPECT_EQ(mcfixture::get32(b, w.at), w.value) << "offset " << w.at;
  const uint8_t level3[4] = {0x43, 0x63, 0x83, 0xA3};  // complete, logo, logo, padding
  EXPECT_EQ(0, std::memcmp(&b[4 + 3 * 20 + 12], level3, 4));
  EXPECT_EQ(0, std::memcmp(&b[504 + 160 + 2 * 16], f.data.bonusscores[1].entry[2].name, 10));
  EXPECT_EQ(b[504 + 160 + 2 * 16 + 10], 1);  // padding kept
  EXPECT_EQ(b[504 + 160 + 2 * 16 + 11], 2);
  // The checksum 0xBEEF sits at 1336 low byte first, so it reads EF BE, followed by the two
  // padding bytes that fill the file to 1340.
  const uint8_t tail[8] = {0xE1, 0xE2, 0xE3, 0xE4, 0xEF, 0xBE, 0xF1, 0xF2};
  EXPECT_EQ(0, std::memcmp(&b[1332], tail, 8));

  // And back, every byte.
  savedgamefile back;
  // A zero fill would hide a skipped byte that is zero in f, such as the middle bytes of level 0's
  // coins, 0x01000000.
  std::memset(&back, 0x55, sizeof(back));
  decodeSavedGameFile(b.data(), back);
  EXPECT_EQ(0, std::memcmp(&back, &f, sizeof(f)));
  Bytes again(kSavedGameFileSize);
  encodeSavedGameFile(back, again.data());
  EXPECT_EQ(again, b);
}

TEST(SavedGameData, ChecksumAnchors) {
  Bytes data(kSavedGameDataSize, 0);
  EXPECT_EQ(savedGameChecksum(data.data()), 0);
  // Byte 0 has weight 1.0, so the sum is 1.0f, bits 0x3F800000; the two halves add to 0x3F80.
  data[0] = 1;
  EXPECT_EQ(savedGameChecksum(data.data()), 0x3F80);
  data[0] = 0xFF;  // counts as -1
  EXPECT_EQ(savedGameChecksum(data.data()), 0xBF80);

  // The last byte weighs about 2998.75: 1.0 + 3000 * 1335 / 1336 rounded to
  // single precision is 2998.7544, bit pattern 0x453B6C12.
  data[0] = 0;
  data[kSavedGameDataSize - 1] = 1;
  uint16_t trace = 0;
  // The sum of the halves is 0xB14D; the low half is nonzero here, unlike in the cases above, so
  // both halves are shown to count.
  EXPECT_EQ(savedGameChecksum(data.data(), &trace), static_cast<uint16_t>(0x453B + 0x6C12));
  EXPECT_EQ(trace, 2998);
  data[kSavedGameDataSize - 1] = 0xFF;  // -2998.75: the trace takes the integer part, cut to 16 bits
  savedGameChecksum(data.data(), &trace);
  // Truncation is towards zero, so -2998.75 gives -2998, which wraps to 62538.
  EXPECT_EQ(trace, static_cast<uint16_t>(-2998));
}

TEST(SavedGameData, ChecksumMatchesTheIndependentWriter) {
  const Bytes file = mcfixture::defaultSavedGame();
  EXPECT_EQ(savedGameChecksum(file.data()), mcfixture::checksumOf(file));
  // Many of this record's bytes are 0x80 or more, so this case also covers negative products and
  // the order in which they are summed.
  const savedgamefile f = distinctRecord();
  Bytes b(kSavedGameFileSize);
  encodeSavedGameFile(f, b.data());
  EXPECT_EQ(savedGameChecksum(b.data()), mcfixture::checksumOf(b));
}

}  // namespace
