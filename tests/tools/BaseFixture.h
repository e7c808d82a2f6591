// A writer of packed data base files ("QUIMBLES.BSE") for tests and fuzz
// seeds, independent of the reader: it lays the format out byte by byte,
// little-endian, field by field.
//
// Layout written: the top header at 0, then the sub-bases in increasing
// number, each its 524-byte header followed by its items in increasing item
// number. The top header's FileSize is the file's size, nfile the number of
// sub-bases, offset[b] and size[b] each sub-base's position and length; a
// sub-base header's FileSize is the sub-base's length, nfile its number of
// items, offset[i] and size[i] each item's position relative to the
// sub-base and its length.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fixture {

using Bytes = std::vector<unsigned char>;

class BaseWriter {
 public:
  static constexpr size_t kHeaderSize = 524;

  // Adds (or replaces) item `item` of sub-base `subBase` (both 0..63).
  void addItem(int subBase, int item, const Bytes& bytes);
  void setTopVersion(uint32_t version) { m_topVersion = version; }
  void setSubBaseVersion(int subBase, uint32_t version) { m_subVersions[subBase] = version; }

  // The whole file.
  Bytes build() const;

 private:
  uint32_t m_topVersion = 5;
  std::map<int, uint32_t> m_subVersions;
  std::map<int, std::map<int, Bytes>> m_items;
};

// Field access on built bytes (little-endian).
uint32_t get32(const Bytes& bytes, size_t at);
void put32(Bytes& bytes, size_t at, uint32_t value);
// Positions of header fields, from the header's start.
constexpr size_t offsetField(int n) { return 12 + 4 * static_cast<size_t>(n); }
constexpr size_t sizeField(int n) { return 268 + 4 * static_cast<size_t>(n); }

// A repeatable byte pattern of `count` bytes.
Bytes patternBytes(size_t count, unsigned seed);

// Writes bytes to path; false on failure.
bool writeFile(const std::string& path, const Bytes& bytes);

// The base the tests and fuzz seeds start from: the items the game reads
// (credits text 2/4, dictionaries 3/0, 3/1, 3/2) plus the edges 0/0, 0/63,
// 63/0 and an empty item 3/5.
BaseWriter sampleBase();

}  // namespace fixture
