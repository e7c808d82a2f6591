// Writes the seed corpus of the older builds' file-reader fuzz target:
//   make_archive_file_seeds <corpus folder>   (fills <corpus>/archive_file_fuzz)
// Each seed is in the target's input layout (see archive_file_fuzz.cpp): the
// count of read lengths, the lengths (little-endian 16-bit), then the file:
// the older core tests' file pattern at sizes around the reader's
// 1024-byte cache, with reads through the cache, straight from the file,
// up to the end and past it. The committed seeds under fuzz/corpus were
// made with it; run it again after the target's input layout changes.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "SeedFiles.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes seed(const std::vector<int>& lengths, int fileSize) {
  Bytes b;
  b.push_back(static_cast<uint8_t>(lengths.size()));
  for (int length : lengths) {
    const uint16_t bits = static_cast<uint16_t>(static_cast<int16_t>(length));
    b.push_back(static_cast<uint8_t>(bits & 0xff));
    b.push_back(static_cast<uint8_t>(bits >> 8));
  }
  for (int i = 0; i < fileSize; ++i) b.push_back(static_cast<uint8_t>(i * 7 + (i >> 8)));
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = seedfiles::targetFolder(argc, argv, "archive_file_fuzz");
  if (dir.empty()) return 2;
  const struct {
    const char* name;
    Bytes bytes;
  } seeds[] = {
      {"empty_file", seed({}, 0)},
      {"read_empty_file", seed({4}, 0)},
      {"small_reads", seed({1, 10, 13, 100}, 200)},
      {"through_cache_and_straight", seed({1, 10, 1013, 1100, 376}, 2500)},
      {"straight_from_the_start", seed({2048, 1}, 2100)},
      {"to_the_end_then_past", seed({1000, 24, 1}, 1024)},
      {"past_the_end", seed({700, 700}, 1025)},
      {"zero_and_negative", seed({0, -5, 300, -32768, 20}, 512)},
  };
  for (const auto& s : seeds) {
    if (!seedfiles::write(dir + "/" + s.name, s.bytes)) {
      std::fprintf(stderr, "cannot write %s/%s\n", dir.c_str(), s.name);
      return 1;
    }
  }
  return 0;
}
