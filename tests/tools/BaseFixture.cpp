/*
 * Packs items held in memory into one data base image and saves byte strings to disk. Items and
 * versions stay in ordered maps until build() turns them into two levels of headers, both written
 * by appendHeader through put32. Nothing is consumed by building, so a writer can be extended and
 * built again.
 */
#include "BaseFixture.h"

#include <cstdio>

namespace fixture {

// Both numbers must lie in 0..63, because build() uses them to index 64-entry arrays.
void BaseWriter::addItem(int subBase, int item, const Bytes& bytes) { m_items[subBase][item] = bytes; }

// Each byte is widened before its shift, so a top byte of 0x80 or more never reaches a sign bit.
// at() throws when the four bytes run past the end.
uint32_t get32(const Bytes& bytes, size_t at) {
  return static_cast<uint32_t>(bytes.at(at)) | static_cast<uint32_t>(bytes.at(at + 1)) << 8 |
         static_cast<uint32_t>(bytes.at(at + 2)) << 16 | static_cast<uint32_t>(bytes.at(at + 3)) << 24;
}

void put32(Bytes& bytes, size_t at, uint32_t value) {
  for (int k = 0; k < 4; ++k) bytes.at(at + static_cast<size_t>(k)) = static_cast<unsigned char>(value >> (8 * k));
}

namespace {

// Appends a header: version, file size, entry count, 64 offsets, 64 sizes.
void appendHeader(Bytes& out, uint32_t version, uint32_t fileSize, uint32_t count, const uint32_t (&offsets)[64],
                  const uint32_t (&sizes)[64]) {
  const size_t at = out.size();
  out.resize(at + BaseWriter::kHeaderSize, 0);
  put32(out, at + 0, version);
  put32(out, at + 4, fileSize);
  put32(out, at + 8, count);
  for (int n = 0; n < 64; ++n) {
    put32(out, at + offsetField(n), offsets[n]);
    put32(out, at + sizeField(n), sizes[n]);
  }
}

}  // namespace

Bytes BaseWriter::build() const {
  // Sub-bases first, each on its own, then the top header in front.
  Bytes body;
  uint32_t topOffsets[64] = {};
  uint32_t topSizes[64] = {};
  for (const auto& [subBase, items] : m_items) {
    uint32_t offsets[64] = {};
    uint32_t sizes[64] = {};
    // Item offsets count from the sub-base's own header: items of 3 and 5 bytes get offsets 524
    // and 527, and the length ends at 532.
    uint32_t length = kHeaderSize;
    for (const auto& [item, bytes] : items) {
      offsets[item] = length;
      sizes[item] = static_cast<uint32_t>(bytes.size());
      length += static_cast<uint32_t>(bytes.size());
    }
    const auto version = m_subVersions.find(subBase);
    Bytes sub;
    appendHeader(sub, version == m_subVersions.end() ? 5 : version->second, length,
                 static_cast<uint32_t>(items.size()), offsets, sizes);
    for (const auto& [item, bytes] : items) sub.insert(sub.end(), bytes.begin(), bytes.end());
    // The body doesn't hold the top header yet, so its size is added to get a position in the
    // file.
    topOffsets[subBase] = static_cast<uint32_t>(kHeaderSize + body.size());
    topSizes[subBase] = length;
    body.insert(body.end(), sub.begin(), sub.end());
  }
  Bytes file;
  appendHeader(file, m_topVersion, static_cast<uint32_t>(kHeaderSize + body.size()),
               static_cast<uint32_t>(m_items.size()), topOffsets, topSizes);
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

Bytes patternBytes(size_t count, unsigned seed) {
  Bytes bytes(count);
  uint32_t x = seed * 2654435761u + 1;
  for (size_t i = 0; i < count; ++i) {
    x = x * 1103515245u + 12345u;
    // The low bits of this generator repeat after short periods, so a higher byte is taken; seed 0
    // gives 0xC6 first.
    bytes[i] = static_cast<unsigned char>(x >> 16);
  }
  return bytes;
}

bool writeFile(const std::string& path, const Bytes& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first so that the file is closed even after a short write; it also reports a
  // failed flush.
  return std::fclose(f) == 0 && written;
}

BaseWriter sampleBase() {
  BaseWriter writer;
  const std::string credits = "CREDITS\nQuimbles\n";
  writer.addItem(2, 4, Bytes(credits.begin(), credits.end()));
  writer.addItem(3, 0, patternBytes(3000, 30));
  writer.addItem(3, 1, patternBytes(1025, 31));
  writer.addItem(3, 2, patternBytes(700, 32));
  // An empty item is still counted: its size is 0 and its offset, 5249, equals the sub-base's
  // length.
  writer.addItem(3, 5, Bytes());
  writer.addItem(0, 0, patternBytes(1, 0));
  writer.addItem(0, 63, patternBytes(64, 63));
  writer.addItem(63, 0, patternBytes(9, 630));
  return writer;
}

}  // namespace fixture
