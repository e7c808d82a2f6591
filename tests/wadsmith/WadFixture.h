// Fixtures of the level-package builder's tests: a source tree in a fresh
// temporary folder, the package a test expects (built here from a list of
// records, independently of the builder), and a checker of every invariant
// of the package format.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace wadfix {

using Bytes = std::vector<std::uint8_t>;

Bytes textBytes(const std::string& text);
// n bytes of a pattern that depends on seed.
Bytes patternBytes(size_t n, std::uint32_t seed);
void put32(Bytes& out, std::uint32_t value);

// A fresh folder under the system's temporary folder; removed with all its
// contents at destruction.
class TempTree {
 public:
  TempTree();
  ~TempTree();
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::string& root() const { return m_root; }
  std::string path(const std::string& relative) const { return m_root + "/" + relative; }
  // Writes the file, creating its folders.
  void write(const std::string& relative, const Bytes& data) const;
  void write(const std::string& relative, const std::string& text) const;
  void makeFolder(const std::string& relative) const;
  bool exists(const std::string& relative) const;
  Bytes read(const std::string& relative) const;
  // The names in a folder (sorted), for checking that nothing was left over.
  std::vector<std::string> list(const std::string& relative) const;

 private:
  std::string m_root;
};

// Sets the working directory for its lifetime.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::string& path);
  ~WorkingDirectory();

 private:
  std::string m_previous;
};

// One record of an expected package.
struct Record {
  std::uint32_t type;
  std::string name;
  Bytes data;
};

// Record types, written out here so the expectation does not come from the
// builder's own header.
enum : std::uint32_t {
  kCharacter = 1, kObject = 2, kCollision = 4, kAnimation = 5, kFacialAnim = 6, kTable = 7,
  kCollisionL = 8,
};

// The package holding these records in this order.
Bytes expectedWad(const std::vector<Record>& records);

// Every broken invariant of the package format, one line each; empty when
// the bytes are a sound package.
std::vector<std::string> wadProblems(const Bytes& wad);

// The kit's chunk framing: type, payload size, version (three little-endian
// words), then the payload.
Bytes chunk(std::uint32_t type, const Bytes& payload);
// A model: a clump chunk holding a struct chunk of three zero counts
// (atomics, lights, cameras), then `extra` bytes of padding payload in a
// second struct chunk so models of different sizes can be made.
Bytes clumpBytes(size_t extra, std::uint32_t seed);
// A facial animation: a delta-morph animation chunk.
Bytes facialBytes(size_t extra, std::uint32_t seed);
// A skeletal animation body (no chunk header): frame count, flags, duration,
// then frames of eight floats and a previous-frame byte offset.
Bytes skaBytes(int frames);
// A binary zone collision file: a floor quad in an octree root.
Bytes zoneCollisionBytes(float size);
// A binary entity collision file: a collision sphere and a trigger sphere.
Bytes entityCollisionBytes(float radius);

// The sample level "dreskflr": tables (one missing), two summaries with an
// entry in both, characters with animation lists (filters with and without
// "+", a duplicate animation across two characters, Windows line ends, a
// VERSION block), facial animations, objects, zone collisions and missing
// files. writeSampleLevel writes its sources into the tree; sampleRecords
// is the package it must give; sampleOutput is the builder's output.
void writeSampleLevel(const TempTree& tree);
std::vector<Record> sampleRecords(const TempTree& tree);
std::string sampleOutput(const std::vector<Record>& records);
// The builder's five total lines for a package of these records.
std::string totalsText(const std::vector<Record>& records);

}  // namespace wadfix
