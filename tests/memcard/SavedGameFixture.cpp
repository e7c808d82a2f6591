/*
 * Lays out a saved game and an icon table at fixed offsets in zeroed byte vectors, so bytes that
 * no step writes stay zero. The four-byte helpers work low byte first by shifting, whatever the
 * host's byte order, and need four bytes present from the given offset. The checksum covers bytes
 * 0 to 1335 and is stored after them, so sealing must come last.
 */
#include "SavedGameFixture.h"

#include <cstring>

namespace mcfixture {

uint32_t get32(const Bytes& b, size_t at) {
  return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
         static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

void put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

void putFloat(Bytes& b, size_t at, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  put32(b, at, bits);
}

uint16_t checksumOf(const Bytes& file) {
  float sum = 0.0f;
  for (int i = 0; i < 1336; ++i) {
    const double weight = 1.0 + (3000.0 * i) / 1336.0;
    // Each byte counts as -128 to 127 and is weighted in double, then rounded to float before the
    // float sum; rounding elsewhere could change the low bits.
    const float product = static_cast<float>(static_cast<double>(static_cast<int8_t>(file[static_cast<size_t>(i)])) * weight);
    sum += product;
  }
  uint32_t bits;
  std::memcpy(&bits, &sum, 4);
  return static_cast<uint16_t>((bits >> 16) + (bits & 0xFFFF));
}

void sealChecksum(Bytes& file) {
  const uint16_t c = checksumOf(file);
  file[1336] = static_cast<uint8_t>(c);
  file[1337] = static_cast<uint8_t>(c >> 8);
}

Bytes defaultSavedGame() {
  Bytes b(1340, 0);
  putFloat(b, 0, 1.0f);
  for (int t = 0; t < 5; ++t) {
    for (int e = 0; e < 10; ++e) {
      const size_t at = 504 + 160 * static_cast<size_t>(t) + 16 * static_cast<size_t>(e);
      // Nine bytes include the terminating zero.
      std::memcpy(&b[at], "Quimbles", 9);
      put32(b, at + 12, static_cast<uint32_t>(100 - 10 * e));
    }
  }
  put32(b, kLivesAt, 8);
  sealChecksum(b);
  return b;
}

Bytes iconSysTable(const std::string& jisTitle, const std::string& jisName) {
  Bytes b(964, 0);
  std::memcpy(&b[0], "PS2D", 4);
  // The title's length, low byte first, is also where the name starts within the text at 192.
  b[6] = static_cast<uint8_t>(jisTitle.size());
  b[7] = static_cast<uint8_t>(jisTitle.size() >> 8);
  const uint32_t corners[16] = {128, 0, 0, 0, 0, 128, 0, 0, 0, 0, 128, 0, 128, 128, 128, 0};
  for (int i = 0; i < 16; ++i) put32(b, 16 + 4 * static_cast<size_t>(i), corners[i]);
  const float lights[28] = {0.5f,  0.5f,  0.5f,  0, 0,     -0.4f, -0.1f, 0, -0.5f, -0.5f, 0.5f,  0, 0.48f, 0.48f,
                            0.03f, 0,     0.5f,  0.33f, 0.2f, 0, 0.14f, 0.14f, 0.38f, 0, 0.5f, 0.5f, 0.5f, 0};
  for (int i = 0; i < 28; ++i) putFloat(b, 80 + 4 * static_cast<size_t>(i), lights[i]);
  const std::string title = jisTitle + jisName;
  // Title and name share the 68 bytes from 192 to 259; a longer text would run into the file name
  // at 260.
  std::memcpy(&b[192], title.data(), title.size());
  std::memcpy(&b[260], "main.ico", 8);
  std::memcpy(&b[324], "copy.ico", 8);
  std::memcpy(&b[388], "delete.ico", 10);
  return b;
}

}  // namespace mcfixture
