// The console ADPCM encoder and the deterministic synthesis helpers.
#include <cmath>

#include "SoundTools.h"
#include "iopadpcm.h"

namespace soundtools {

namespace {

// What one filter and shift pair yields for a block: squared error, 4-bit codes and the history
// left for the next block.
struct Trial {
  int64_t error;
  uint8_t nibbles[kAdpcmBlockSamples];
  AdpcmState state;
};

// Encodes one block with filter f and shift s from state, as the decoder
// will rebuild it.
Trial tryBlock(const int16_t* x, int f, int s, AdpcmState state) {
  Trial t{};
  const int32_t k0 = kAdpcmPredictors[f][0], k1 = kAdpcmPredictors[f][1];
  int32_t h1 = state.h1, h2 = state.h2;
  for (int i = 0; i < kAdpcmBlockSamples; ++i) {
    const int32_t pred = (h1 * k0 + h2 * k1 + 32) >> 6;
    const int64_t want = static_cast<int64_t>(x[i]) - pred;
    // Rounds to the nearest step of 4096 >> s: want 1000 with s 3 gives (8000 + 2048) >> 12 = 2,
    // rebuilt as 8192 >> 3 = 1024.
    int64_t n = (want * (int64_t{1} << s) + 2048) >> 12;
    if (n > 7) n = 7;
    if (n < -8) n = -8;
    // Passing through 16 unsigned bits puts the code's sign at the top: -8 becomes 0x8000, read
    // back as -32768.
    const int32_t value = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(n) << 12));
    int32_t d = (value >> s) + pred;
    if (d > 32767) d = 32767;
    if (d < -32768) d = -32768;
    const int64_t e = static_cast<int64_t>(x[i]) - d;
    t.error += e * e;
    t.nibbles[i] = static_cast<uint8_t>(n & 0x0F);
    // The history holds rebuilt samples, not the input, so the prediction stays in step with the
    // decoder's.
    h2 = h1;
    h1 = d;
  }
  t.state = AdpcmState{h1, h2};
  return t;
}

}  // namespace

// Each block takes the best of 65 filter and shift pairs for the history its predecessor left,
// without looking ahead. A negative loopStartSample means no loop; empty input gives no bytes.
Bytes adpcmEncode(const std::vector<int16_t>& pcm, int loopStartSample) {
  const size_t blocks = (pcm.size() + kAdpcmBlockSamples - 1) / kAdpcmBlockSamples;
  Bytes out(blocks * kAdpcmBlockBytes, 0);
  std::vector<int16_t> padded(pcm);
  padded.resize(blocks * kAdpcmBlockSamples, 0);
  AdpcmState state{0, 0};
  for (size_t b = 0; b < blocks; ++b) {
    Trial best{};
    int bestF = 0, bestS = 0;
    // best starts with error 0, which no trial can beat, so the first is taken unconditionally; on
    // a tie the earlier pair stays.
    bool first = true;
    for (int f = 0; f <= 4; ++f)
      for (int s = 0; s <= 12; ++s) {
        const Trial t = tryBlock(&padded[b * kAdpcmBlockSamples], f, s, state);
        if (first || t.error < best.error) {
          best = t;
          bestF = f;
          bestS = s;
          first = false;
        }
      }
    uint8_t* block = &out[b * kAdpcmBlockBytes];
    block[0] = static_cast<uint8_t>(bestF << 4 | bestS);
    uint8_t flags = 0;
    // The loop start rounds down to a block boundary, so it is exact only on a multiple of the
    // block size.
    if (loopStartSample >= 0 && b == static_cast<size_t>(loopStartSample / kAdpcmBlockSamples)) flags |= kAdpcmFlagLoopStart;
    if (b + 1 == blocks) flags |= loopStartSample >= 0 ? (kAdpcmFlagLoopEnd | kAdpcmFlagRepeat) : kAdpcmFlagLoopEnd;
    block[1] = flags;
    for (int i = 0; i < kAdpcmBlockSamples; i += 2)
      block[2 + i / 2] = static_cast<uint8_t>(best.nibbles[i] | best.nibbles[i + 1] << 4);
    state = best.state;
  }
  return out;
}

std::vector<int16_t> adpcmDecode(const Bytes& adpcm) {
  std::vector<int16_t> out;
  AdpcmState state{0, 0};
  int16_t block[kAdpcmBlockSamples];
  // A trailing partial block is dropped.
  for (size_t at = 0; at + kAdpcmBlockBytes <= adpcm.size(); at += kAdpcmBlockBytes) {
    adpcmDecodeBlock(&adpcm[at], state, block);
    out.insert(out.end(), block, block + kAdpcmBlockSamples);
  }
  return out;
}

double detSin(double x) {
  const double pi = 3.14159265358979323846;
  const double twoPi = 2 * pi;
  // Range reduction to [-pi, pi].
  double k = x / twoPi;
  // The cast truncates toward zero, so the signed half makes it round to nearest: x = 5 gives k =
  // 1 and r = -1.283.
  k = static_cast<double>(static_cast<int64_t>(k + (k >= 0 ? 0.5 : -0.5)));
  double r = x - k * twoPi;
  // Taylor series to x^23 on [-pi, pi] (error far below one 16-bit step).
  const double r2 = r * r;
  double term = r;
  double sum = r;
  for (int n = 1; n <= 11; ++n) {
    term = -term * r2 / static_cast<double>((2 * n) * (2 * n + 1));
    sum += term;
  }
  return sum;
}

std::vector<int16_t> sine(double freq, int rate, int n, double peak) {
  std::vector<int16_t> out(static_cast<size_t>(n));
  const double pi = 3.14159265358979323846;
  for (int i = 0; i < n; ++i) {
    const double v = peak * detSin(2 * pi * freq * i / rate);
    // Rounds half away from zero without clamping, so peak must fit 16 bits.
    out[static_cast<size_t>(i)] = static_cast<int16_t>(v >= 0 ? v + 0.5 : v - 0.5);
  }
  return out;
}

double snrDb(const std::vector<int16_t>& original, const std::vector<int16_t>& decoded) {
  double signal = 0, noise = 0;
  for (size_t i = 0; i < original.size() && i < decoded.size(); ++i) {
    const double s = original[i];
    const double e = s - decoded[i];
    signal += s * s;
    noise += e * e;
  }
  // Avoids dividing by zero when the compared samples are identical or there are none.
  if (noise == 0) return 200;
  return 10 * std::log10(signal / noise);
}

}  // namespace soundtools
