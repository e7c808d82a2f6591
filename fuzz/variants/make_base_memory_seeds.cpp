// Writes the seed corpus of the older builds' in-memory data base target:
//   make_base_memory_seeds <corpus folder>   (fills <corpus>/base_memory_fuzz)
// Each seed is in the target's input layout (see base_memory_fuzz.cpp): the
// operation count, the (kind, number) pairs, then a data base file laid out
// by the tests' fixture writer: sub-bases 0 to 5 with a few items each and a
// top header counting all six, the same file with a sub-base reaching past
// its end, one cut short, and a 3-D font: sub-base 0 holding 42 small clumps
// (flat quads of the kit's clump format) with one item that is no clump. The committed seeds under fuzz/corpus were
// made with it; run it again after the target's input layout changes.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "BaseFixture.h"
#include "KitBytes.h"
#include "SeedFiles.h"

namespace {

using fixture::Bytes;

// Kind byte: operation in bits 0-1 (0 load, 1 and 2 get, 3 unload), sub-base
// + 1 in bits 2-4.
uint8_t kind(int operation, int subBase) { return static_cast<uint8_t>(operation | ((subBase + 1) << 2)); }

Bytes seed(const std::vector<std::pair<uint8_t, uint8_t>>& ops, const Bytes& file) {
  Bytes b;
  b.push_back(static_cast<uint8_t>(ops.size()));
  for (const auto& op : ops) {
    b.push_back(op.first);
    b.push_back(op.second);
  }
  b.insert(b.end(), file.begin(), file.end());
  return b;
}

Bytes sixSubBases() {
  fixture::BaseWriter writer;
  for (int b = 0; b < 6; ++b)
    for (int i = 0; i < 3; ++i) writer.addItem(b, i, fixture::patternBytes(16 + 40 * i + b, 7 * b + i));
  Bytes file = writer.build();
  return file;
}

// Sub-base 0 with 42 quads of growing width, item 7 not a clump.
Bytes fontBase() {
  fixture::BaseWriter writer;
  for (int i = 0; i < 42; ++i) {
    kitbytes::Geometry g;
    const float w = 0.5f + 0.1f * static_cast<float>(i);
    g.vertices = {{0.0f, 0.0f, 0.0f}, {w, 0.0f, 0.0f}, {w, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
    g.triangles = {{0, 1, 2, 0}, {0, 2, 3, 0}};
    g.materials = {kitbytes::Material{}};
    const kitbytes::Bytes clump = i == 7 ? kitbytes::Bytes(24, 0x10) : kitbytes::clump({g});
    writer.addItem(0, i, Bytes(clump.begin(), clump.end()));
  }
  return writer.build();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = seedfiles::targetFolder(argc, argv, "base_memory_fuzz");
  if (dir.empty()) return 2;
  const Bytes six = sixSubBases();
  Bytes pastEnd = six;
  fixture::put32(pastEnd, fixture::sizeField(5), fixture::get32(pastEnd, fixture::sizeField(5)) + 1);
  const Bytes shortFile(six.begin(), six.begin() + static_cast<long>(six.size() - 30));
  // Item numbers: the byte % 66 - 1.
  const std::vector<std::pair<uint8_t, uint8_t>> walk = {
      {kind(0, 0), 0}, {kind(1, 0), 1}, {kind(1, 0), 3}, {kind(1, 0), 4}, {kind(0, 3), 0},
      {kind(2, 3), 2}, {kind(3, 0), 0}, {kind(1, 0), 1}, {kind(0, 5), 0}, {kind(1, 5), 2},
      {kind(0, 6), 0}, {kind(0, -1), 0}, {kind(0, 3), 0}, {kind(3, 3), 0}};
  const struct {
    const char* name;
    Bytes bytes;
  } seeds[] = {
      {"six_sub_bases", seed(walk, six)},
      {"sub_base_past_the_end", seed(walk, pastEnd)},
      {"short_file", seed(walk, shortFile)},
      {"get_before_load", seed({{kind(1, 2), 1}, {kind(3, 2), 0}}, six)},
      {"font_sub_base", seed({{kind(0, 0), 0}, {kind(1, 0), 8}, {kind(3, 0), 0}}, fontBase())},
  };
  for (const auto& s : seeds) {
    if (!seedfiles::write(dir + "/" + s.name, s.bytes)) {
      std::fprintf(stderr, "cannot write %s/%s\n", dir.c_str(), s.name);
      return 1;
    }
  }
  return 0;
}
