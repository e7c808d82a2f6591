// Writes the seed corpus of the profiles screen's fuzz target:
//   make_profiles_seeds <corpus folder>   (fills <corpus>/profiles_fuzz)
// Each seed is a card in the target's input layout (see profiles_fuzz.cpp):
// the card's kind and capacity, the rows to delete and load, then entries.
// The committed seeds under fuzz/corpus were made with it; run it again
// after the target's input layout changes.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "SeedFiles.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Entry flags of the input layout.
constexpr uint8_t kFile = 1, kPrefixed = 2, kPlayer = 4, kData = 8, kDamaged = 16, kShort = 32;

class Input {
 public:
  // kind: 0 this console's card, 2 another kind, 3 not formatted;
  // capacity in hundreds of units (0: the default card).
  Input(int kind, int hundreds, int deleteRow, int loadRow) {
    m_bytes = {static_cast<uint8_t>(kind | hundreds << 2), static_cast<uint8_t>(deleteRow),
               static_cast<uint8_t>(loadRow)};
  }
  // A saved game of player `letters` (indices into A-Z, 0-9, space) with a
  // data file (changed or cut at `where` * 5 when asked) of music volume
  // `volume`.
  Input& save(const Bytes& letters, uint8_t flags = kData, uint8_t where = 0, uint8_t volume = 50) {
    m_bytes.push_back(static_cast<uint8_t>(kPrefixed | kPlayer | flags));
    m_bytes.push_back(static_cast<uint8_t>(letters.size()));
    m_bytes.insert(m_bytes.end(), letters.begin(), letters.end());
    if (flags & kData) {
      m_bytes.push_back(where);
      m_bytes.push_back(volume);
    }
    return *this;
  }
  // An entry of raw name bytes.
  Input& raw(const std::string& name, uint8_t flags) {
    m_bytes.push_back(flags);
    m_bytes.push_back(static_cast<uint8_t>(name.size()));
    m_bytes.insert(m_bytes.end(), name.begin(), name.end());
    return *this;
  }
  const Bytes& bytes() const { return m_bytes; }

 private:
  Bytes m_bytes;
};

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = seedfiles::targetFolder(argc, argv, "profiles_fuzz");
  if (dir.empty()) return 2;
  const Bytes ana = {0, 13, 0}, bob = {1, 14, 1}, cid = {2, 8, 3};
  const std::vector<std::pair<std::string, Input>> seeds = {
      // Three saved games (whole, damaged, cut short): load each.
      {"three-load-first.bin", Input(0, 0, 0xFF, 0).save(ana, kData, 0, 30).save(bob, kData | kDamaged, 40)
                                   .save(cid, kData | kShort, 100)},
      {"three-load-damaged.bin", Input(0, 0, 0xFF, 1).save(ana).save(bob, kData | kDamaged, 40).save(cid)},
      {"three-load-short.bin", Input(0, 0, 0xFF, 2).save(ana).save(bob).save(cid, kData | kShort, 200)},
      // Delete the middle one, then load what is now second.
      {"delete-then-load.bin", Input(0, 0, 1, 1).save(ana).save(bob).save(cid, kData, 0, 77)},
      // "NEW": SQUARE refused, X to the name entry.
      {"new-row.bin", Input(0, 0, 1, 1).save(ana)},
      // A saved game without its data file, and one of a name that is no
      // player's; other entries of any bytes.
      {"odd-entries.bin", Input(0, 0, 2, 0).save(ana, 0).raw("\x82\x60\xFF\x01", kPrefixed)
                              .raw("some file", kFile).raw(std::string("\xFF\xFE/\x80 x*?", 8), 0)
                              .raw("LONG NAME OF THIRTY-ONE BYTES..", kPrefixed).save(bob)},
      // A name of nine letters: not listed.
      {"nine-letters.bin", Input(0, 0, 0xFF, 0).save({0, 1, 2, 3, 4, 5, 6, 7, 8}).save(cid)},
      // More rows than the window shows: load the last saved game.
      {"many.bin", Input(0, 0, 5, 5).save({0}).save({1}).save({2}).save({3}).save({4}).save({5}).save({6})},
      // A full card: saved games without "NEW", and an empty full card.
      {"full.bin", Input(0, 3, 0, 0).save(ana).save(bob)},
      {"empty-full.bin", Input(0, 1, 0xFF, 0)},
      // An empty card with room: straight to the name entry.
      {"empty.bin", Input(0, 0, 0xFF, 0)},
      // Cards of another kind, and not formatted.
      {"wrong-type.bin", Input(2, 0, 0, 0).save(ana)},
      {"unformatted.bin", Input(3, 0, 0, 0)},
  };
  for (const auto& [name, input] : seeds)
    if (!seedfiles::write(dir + "/" + name, input.bytes())) {
      std::fprintf(stderr, "cannot write %s/%s\n", dir.c_str(), name.c_str());
      return 1;
    }
  return 0;
}
