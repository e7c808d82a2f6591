// Reading back the WAV the host's sound sink writes (48 kHz, 16-bit stereo,
// a 44-byte header) and measuring a span of it, for the older builds' level
// tests that hear what the game plays.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace olderwav {

constexpr int kRate = 48000;  // the module's output rate

// The WAV's samples after its 44-byte header, as read back from the file,
// left and right interleaved.
inline std::vector<int16_t> readWav(const std::string& path) {
  std::vector<int16_t> out;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return out;
  std::vector<uint8_t> bytes;
  for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
  std::fclose(f);
  for (size_t at = 44; at + 1 < bytes.size(); at += 2)
    out.push_back(static_cast<int16_t>(bytes[at] | bytes[at + 1] << 8));
  return out;
}

// RMS of channel ch (0 left, 1 right) over frames [from, to).
inline double rms(const std::vector<int16_t>& s, size_t from, size_t to, int ch) {
  double sum = 0;
  size_t n = 0;
  for (size_t f = from; f < to && 2 * f + 1 < s.size(); ++f, ++n) sum += double(s[2 * f + ch]) * s[2 * f + ch];
  return n ? std::sqrt(sum / n) : 0.0;
}

// The largest magnitude of either channel over frames [from, to).
inline int peak(const std::vector<int16_t>& s, size_t from, size_t to) {
  int p = 0;
  for (size_t i = 2 * from; i < 2 * to && i < s.size(); ++i) p = std::max(p, std::abs(int(s[i])));
  return p;
}

}  // namespace olderwav
