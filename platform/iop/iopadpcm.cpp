/*
 * Decodes ADPCM one block at a time, with AdpcmState carrying the last two samples over, so the
 * blocks of a sound must be passed in order.
 */
#include "iopadpcm.h"

const int32_t kAdpcmPredictors[5][2] = {{0, 0}, {60, 0}, {115, -52}, {98, -55}, {122, -60}};

void adpcmDecodeBlock(const uint8_t* block, AdpcmState& state, int16_t* out) {
  int filter = block[0] >> 4;
  int shift = block[0] & 0x0F;
  if (filter > 4) filter = 0;
  if (shift > 12) shift = 12;
  const int32_t k0 = kAdpcmPredictors[filter][0];
  const int32_t k1 = kAdpcmPredictors[filter][1];
  int32_t h1 = state.h1;
  int32_t h2 = state.h2;
  for (int i = 0; i < kAdpcmBlockSamples; ++i) {
    const uint8_t byte = block[2 + i / 2];
    const int nibble = (i & 1) ? byte >> 4 : byte & 0x0F;
    // Puts the nibble's top bit in the sign: 0xF becomes -4096, which shift 12 turns into -1.
    const int32_t value = static_cast<int16_t>(static_cast<uint16_t>(nibble << 12));
    int32_t s = (value >> shift) + ((h1 * k0 + h2 * k1 + 32) >> 6);
    if (s > 32767) s = 32767;
    if (s < -32768) s = -32768;
    out[i] = static_cast<int16_t>(s);
    h2 = h1;
    h1 = s;
  }
  state.h1 = h1;
  state.h2 = h2;
}
