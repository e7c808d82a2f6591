// The records the game's sound library served to the audio module, read
// back from the module's keeper of the last batches (iopAudioLastBatches):
// each batch split into its little-endian words and its records (code
// first, then the record's words), for tests that check what the game told
// the module.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "iopaudio.h"

namespace audiorecords {

// Little-endian words of one served batch.
inline std::vector<uint32_t> batchWords(const std::vector<uint8_t>& b) {
  std::vector<uint32_t> w;
  for (size_t i = 0; i + 4 <= b.size(); i += 4)
    w.push_back(static_cast<uint32_t>(b[i]) | static_cast<uint32_t>(b[i + 1]) << 8 |
                static_cast<uint32_t>(b[i + 2]) << 16 | static_cast<uint32_t>(b[i + 3]) << 24);
  return w;
}

// Every record of the given batches, as (code, words) in order.
inline std::vector<std::vector<uint32_t>> recordsOf(const std::vector<std::vector<uint8_t>>& batches) {
  static const int sizes[52] = {0,  28, 8,  8,  12, 12, 12, 12, 16, 16, 16, 16, 0,  0,  16, 12, 28, 12,
                                12, 12, 12, 12, 12, 12, 32, 8,  12, 0,  0,  0,  0,  0,  8,  8,  16, 8,
                                16, 40, 8,  24, 8,  12, 12, 12, 12, 8,  8,  8,  0,  8,  0,  4};
  std::vector<std::vector<uint32_t>> out;
  for (const auto& batch : batches) {
    const std::vector<uint32_t> w = batchWords(batch);
    for (size_t at = 0; at < w.size();) {
      const uint32_t code = w[at];
      if (code == 51 || code > 51 || sizes[code] == 0) break;
      const size_t n = static_cast<size_t>(sizes[code]) / 4;
      out.emplace_back(w.begin() + static_cast<long>(at), w.begin() + static_cast<long>(at + n));
      at += n;
    }
  }
  return out;
}

// Every record of the batches served since the last call; the keeper holds
// the last 16 batches.
inline std::vector<std::vector<uint32_t>> servedRecords() {
  std::vector<std::vector<uint32_t>> out = recordsOf(iopAudioLastBatches());
  iopAudioClearBatches();
  return out;
}

}  // namespace audiorecords
