// libFuzzer target: the saved-game reader, over a card of the stand-in.
//
// Each input becomes a memory card: root entries whose names come from the
// input (directories and files, many starting with this game's prefix), then
// the saved game "ABC" whose data file holds bytes of the input. The service
// then lists, names, looks up, selects, reads, writes, creates and deletes
// saved games on it, and the target checks what it answers against its own
// reading of the input:
//   - every listed name is at most 17 characters of the name alphabet (or
//     spaces) and is found again at or before its index;
//   - reading "ABC" succeeds exactly when its file is 1340 bytes or more of
//     version 1.0 with a matching checksum, and then the in-memory record is
//     those bytes; otherwise the record is left as it was;
//   - a read record written back reads back the same;
//   - a saved game made for a name from the input exists under that name
//     exactly when the name was accepted;
//   - deleting a saved game removes one.
//
// Input: byte 0 picks the saved game to delete; bytes 1-2 (little-endian)
// the data file's length L, then L data bytes; then a length byte n (mod 12)
// and n bytes of a player name; then entries, each a flags byte (bit 0 a
// file rather than a directory, bit 1 this game's prefix in front), a length
// byte (mod 24) and the name bytes ('/' taken as '_', cut at a NUL).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "HostFiles.h"
#include "SRBMemcard.h"
#include "SavedGameData.h"
#include "eemc.h"
#include "FuzzCheck.h"

namespace {


constexpr const char* kPrefix = "BASCUS-95286";
constexpr const char* kTitle = "\x82\x70\x82\x95\x82\x89\x82\x8D\x82\x82\x82\x8C\x82\x85\x82\x94\x82\x8F\x82\x8E";

std::string g_top;

void removeFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(g_top, ignored);
}

bool setUp() {
  char dir[] = "/tmp/savedgame-fuzz-XXXXXX";
  if (!mkdtemp(dir)) return false;
  g_top = dir;
  std::atexit(removeFolder);
  const std::string icons = g_top + "/data/memcard";
  std::filesystem::create_directories(icons);
  for (const char* icon : {"main.ico", "copy.ico", "delete.ico"}) {
    std::ofstream out(icons + "/" + icon, std::ios::binary);
    out << "icon " << icon;
  }
  host::filesSetDataRoot((g_top + "/data").c_str());
  host::filesSetWriteRoot((g_top + "/write").c_str());
  SRBMemcard::instance()->setGameTitleInformation(kPrefix, kTitle);
  return true;
}

int mcWait(int started) {
  if (started != kEeMcCallStarted) return kEeMcResultFailed;
  int cmd = 0;
  int result = kEeMcResultFailed;
  sceMcSync(kEeMcSyncWait, &cmd, &result);
  return result;
}

bool putFile(const std::string& path, const uint8_t* data, size_t size) {
  const int fd = mcWait(sceMcOpen(0, 0, path.c_str(), kEeMcOpenCreate));
  if (fd < 0) return false;
  const bool wrote = size == 0 || mcWait(sceMcWrite(fd, data, static_cast<int>(size))) == static_cast<int>(size);
  return mcWait(sceMcClose(fd)) == 0 && wrote;
}

std::vector<uint8_t> recordOf(SRBMemcard* mc) {
  std::vector<uint8_t> bytes(kSavedGameDataSize);
  encodeSavedGameData(*mc->getSavedGameData(), bytes.data());
  return bytes;
}

bool soundFile(const uint8_t* data, size_t size) {
  if (size < static_cast<size_t>(kSavedGameFileSize)) return false;
  float version;
  uint32_t bits = static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
                  static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24;
  std::memcpy(&version, &bits, 4);
  const uint16_t stored = static_cast<uint16_t>(data[1336] | data[1337] << 8);
  return version == 1.0f && savedGameChecksum(data) == stored;
}

bool nameCharacter(char c) { return c == ' ' || SRBMemcard::isCardNameCharacter(c); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = setUp();
  if (!ready) std::abort();
  if (size < 3) return 0;
  SRBMemcard* mc = SRBMemcard::instance();
  FUZZ_CHECK(eeMcInsertNewCard(0));

  // Take the input apart.
  const uint8_t picker = data[0];
  size_t at = 3;
  const size_t fileSize = std::min<size_t>(static_cast<size_t>(data[1] | data[2] << 8), size - at);
  const uint8_t* file = data + at;
  at += fileSize;
  std::string player;
  if (at < size) {
    const size_t length = data[at++] % 12;
    const size_t n = std::min<size_t>(length, size - at);
    player.assign(reinterpret_cast<const char*>(data + at), n);
    player = player.substr(0, player.find('\0'));
    at += n;
  }
  int entries = 0;
  while (at + 2 <= size && entries < 90) {
    const uint8_t flags = data[at];
    const size_t n = std::min<size_t>(data[at + 1] % 24, size - at - 2);
    std::string name(reinterpret_cast<const char*>(data + at + 2), n);
    at += 2 + n;
    if (flags & 2) name = kPrefix + name;
    name = name.substr(0, name.find('\0'));
    for (char& c : name)
      if (c == '/') c = '_';  // root entries only: a saved game's directory holds what the game put there
    name = "/" + name;
    static const uint8_t filler[64] = {};
    const bool made = (flags & 1) ? putFile(name, filler, flags >> 2) : mcWait(sceMcMkdir(0, 0, name.c_str())) == 0;
    entries += made;
  }
  // The saved game "ABC", listed last.
  const std::string abc = std::string(kPrefix) + "\x82\x60\x82\x61\x82\x62";
  const bool abcMade = mcWait(sceMcMkdir(0, 0, ("/" + abc).c_str())) == 0;
  if (abcMade) FUZZ_CHECK(putFile("/" + abc + "/" + abc, file, fileSize));

  // The listing and the names.
  mc->reset();
  mc->getSavedGameData()->level[4].coins = 4444;
  const std::vector<uint8_t> before = recordOf(mc);
  const int count = mc->getNumSavedGames(0);
  FUZZ_CHECK(count >= 0 && count <= SRBMemcard::kMaxDirEntries);
  FUZZ_CHECK(!abcMade || count >= 1);
  for (int i = 0; i < count; ++i) {
    const char* listed = mc->getSavedGameName(0, i);
    FUZZ_CHECK(listed != nullptr);
    const std::string name = listed;
    FUZZ_CHECK(name.size() <= 17);
    for (char c : name) FUZZ_CHECK(nameCharacter(c));
    const int found = mc->getSavedGameSelection(0, name.c_str());
    FUZZ_CHECK(found >= 0 && found <= i);
    FUZZ_CHECK(name == mc->getSavedGameName(0, found));
  }
  FUZZ_CHECK(mc->getSavedGameName(0, count) == nullptr);

  // Read "ABC", the last saved game of the listing.
  if (abcMade) {
    FUZZ_CHECK(mc->setSelection(0, count - 1));
    const bool read = mc->read();
    FUZZ_CHECK(read == soundFile(file, fileSize));
    if (read) {
      FUZZ_CHECK(std::memcmp(recordOf(mc).data(), file, kSavedGameDataSize) == 0);
      FUZZ_CHECK(!mc->isDataDirty());
      const std::vector<uint8_t> loaded = recordOf(mc);
      FUZZ_CHECK(mc->write());
      mc->reset();
      FUZZ_CHECK(mc->read());
      FUZZ_CHECK(recordOf(mc) == loaded);
    } else {
      FUZZ_CHECK(recordOf(mc) == before);
    }
  }

  // A saved game for the player's name from the input.
  const int made = mc->createSavedGame(0, player.c_str());
  bool acceptable = !player.empty() && player.size() <= 8;
  for (char c : player) acceptable = acceptable && SRBMemcard::isCardNameCharacter(c);
  if (made >= 0) {
    FUZZ_CHECK(acceptable);
    FUZZ_CHECK(player == mc->getSavedGameName(0, made));
  } else {
    FUZZ_CHECK(!acceptable || mc->getLastResult() != SRBMemcard::eOk);
  }

  // Delete one.
  const int now = mc->getNumSavedGames(0);
  if (now > 0) {
    FUZZ_CHECK(mc->deleteSavedGame(0, picker % now));
    FUZZ_CHECK(mc->getNumSavedGames(0) == now - 1);
  }
  return 0;
}
