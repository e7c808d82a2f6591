// Writes the seed corpus of the saved-game fuzz target from the saved-game
// fixtures:
//   make_savedgame_seeds <corpus folder>   (fills <corpus>/savedgame_fuzz)
// The committed seeds under fuzz/corpus were made with it; run it again
// after the fixture writer or the target's input layout changes.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "SeedFiles.h"
#include "SavedGameFixture.h"

using mcfixture::Bytes;

namespace {

// One input of the target: picker, data file, player name, root entries.
class Input {
 public:
  Input(uint8_t picker, const Bytes& file, const std::string& player) {
    m_bytes.push_back(picker);
    m_bytes.push_back(static_cast<uint8_t>(file.size()));
    m_bytes.push_back(static_cast<uint8_t>(file.size() >> 8));
    m_bytes.insert(m_bytes.end(), file.begin(), file.end());
    m_bytes.push_back(static_cast<uint8_t>(player.size()));
    m_bytes.insert(m_bytes.end(), player.begin(), player.end());
  }
  // A root entry: a directory, or a file of fileBytes bytes; withPrefix puts
  // the game's prefix in front of the name.
  Input& entry(const std::string& name, bool withPrefix, bool isFile = false, int fileBytes = 0) {
    m_bytes.push_back(static_cast<uint8_t>((isFile ? 1 : 0) | (withPrefix ? 2 : 0) | (fileBytes << 2)));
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
  const std::string dir = seedfiles::targetFolder(argc, argv, "savedgame_fuzz");
  if (dir.empty()) return 2;

  const Bytes sound = mcfixture::defaultSavedGame();
  Bytes unlocked = sound;
  for (int l = 0; l < 25; ++l) {
    const size_t at = mcfixture::levelAt(l);
    mcfixture::put32(unlocked, at, 100);
    mcfixture::put32(unlocked, at + 4, 5);
    mcfixture::put32(unlocked, at + 8, 5);
    unlocked[at + 12] = unlocked[at + 13] = unlocked[at + 14] = 1;
    mcfixture::put32(unlocked, at + 16, 1);
  }
  mcfixture::sealChecksum(unlocked);
  Bytes version2 = sound;
  mcfixture::putFloat(version2, 0, 2.0f);
  mcfixture::sealChecksum(version2);
  Bytes flipped = sound;
  flipped[mcfixture::levelAt(7)] ^= 0xFF;
  const Bytes truncated(sound.begin(), sound.begin() + 1000);

  // Other games' entries, this game's saved games among them, names that
  // only look like this game's.
  auto busy = [](Input in) {
    return in.entry("BASLUS-20001SAVE", false)
        .entry("FILE", true, true, 10)
        .entry("\x82\x79\x82\x64\x82\x63", true)  // ZED
        .entry("BASCUS-9528", false)
        .entry("\x82\x65\x82\x60\x82\x6a\x82\x64", true, true, 0)  // a file named like a saved game
        .entry("\x82\x60\x81", true)                               // an odd last byte
        .entry("\x81\x48\x81\x40\x83\x60", true)                   // question mark, space, another lead byte
        .entry("BESCES-50000", false);
  };
  struct Seed {
    const char* name;
    Bytes bytes;
  };
  const Seed seeds[] = {
      {"sound.bin", busy(Input(0, sound, "NEW")).bytes()},
      {"unlocked.bin", busy(Input(1, unlocked, "BRAMTOWL")).bytes()},
      {"version2.bin", busy(Input(2, version2, "ABC")).bytes()},
      {"flipped.bin", busy(Input(3, flipped, "A#")).bytes()},
      {"truncated.bin", busy(Input(4, truncated, "ABCDEFGHI")).bytes()},
      {"empty-card.bin", Input(0, sound, "'\"+-!,()").bytes()},
      {"no-file.bin", Input(5, Bytes(), "").bytes()},
      // Saved games whose names read back like the player's or like "ABC".
      {"lookalike.bin", Input(1, sound, "A B")
                            .entry("\x82\x60\x81\x48\x82\x61", true)   // A, question mark, B
                            .entry("\x83\x60\x82\x61\x82\x62", true)   // ABC under another lead byte
                            .bytes()},
  };
  for (const Seed& s : seeds) {
    if (!seedfiles::write(dir + "/" + s.name, s.bytes)) {
      std::fprintf(stderr, "make_savedgame_seeds: cannot write %s/%s\n", dir.c_str(), s.name);
      return 1;
    }
  }
  return 0;
}
