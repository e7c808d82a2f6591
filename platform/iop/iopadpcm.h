// The console's sound-memory ADPCM: 16-byte blocks of 28 samples.
//
//   byte 0    bits 4-7 the filter (0-4), bits 0-3 the shift (0-12)
//   byte 1    flags: bit 0 loop end, bit 1 repeat, bit 2 loop start
//   bytes 2-15  28 signed 4-bit values, the low nibble of each byte first
//
// Each sample is the value shifted into the top of 16 bits and down by the
// shift, plus the prediction from the two previous samples:
//   s = ((v << 12) >> shift) + ((h1 * k0 + h2 * k1 + 32) >> 6)
// with (k0, k1) = (0, 0), (60, 0), (115, -52), (98, -55), (122, -60) for
// filters 0 to 4, clamped to 16 bits. A filter above 4 counts as 0 and a
// shift above 12 as 12. docs/audio-formats.md has the whole format.
#pragma once
#include <cstdint>

constexpr int kAdpcmBlockBytes = 16;
constexpr int kAdpcmBlockSamples = 28;

enum : uint8_t {
  kAdpcmFlagLoopEnd = 1,
  kAdpcmFlagRepeat = 2,
  kAdpcmFlagLoopStart = 4,
};

// The decoder's history: the last two samples.
struct AdpcmState {
  int32_t h1;
  int32_t h2;
};

extern const int32_t kAdpcmPredictors[5][2];

// Decodes one 16-byte block into 28 samples, updating the history.
void adpcmDecodeBlock(const uint8_t* block, AdpcmState& state, int16_t* out);
