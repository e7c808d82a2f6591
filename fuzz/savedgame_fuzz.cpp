// libFuzzer target: the saved-game reader, over a card of the stand-in.
//
// Each input becomes a memory card: root entries whose names come from the
// input (directories and files, many starting with this game's prefix), then
// the saved game "ABC" whose data file holds bytes of the input. The service
// then lists, names, looks up, selects, reads, writes, creates and deletes
// saved games on it, and the target checks what it answers against its own
// listing of the card (this game's saved games are the root's directories
// whose names start with the prefix, in listing order):
//   - the count is the target's; every listed name is at most 17 characters
//     of the name alphabet (or spaces);
//   - a name is looked up by the directory it is stored under, byte for
//     byte: the answer is the first saved game whose directory is prefix +
//     Shift-JIS form of the name (so a saved game whose directory is exactly
//     that is found again at exactly its index), -1 when there is none;
//     a saved game whose name only reads back alike is never the answer;
//   - reading "ABC" succeeds exactly when its file is 1340 bytes or more of
//     version 1.0 with a matching checksum, and then the in-memory record is
//     those bytes; otherwise the record is left as it was;
//   - a read record written back reads back the same, and the write changes
//     that saved game's data file and nothing else on the card;
//   - a saved game made for a name from the input exists under that name
//     exactly when the name was accepted, at the index of its own
//     directory; making it adds that directory and nothing else, and
//     selecting and writing it changes only its files;
//   - deleting a saved game removes its directory and nothing else;
//   - what the card library keeps of its store between calls (folder
//     listings, the units taken) agrees with the store.
//
// Input: byte 0 picks the saved game to delete; bytes 1-2 (little-endian)
// the data file's length L, then L data bytes; then a length byte n (mod 12)
// and n bytes of a player name; then entries, each a flags byte (bit 0 a
// file rather than a directory, bit 1 this game's prefix in front), a length
// byte (mod 24) and the name bytes ('/' taken as '_', cut at a NUL).
#include <algorithm>
#include <fcntl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <string>
#include <vector>

#include "HostFiles.h"
#include "HostFs.h"
#include "SRBMemcard.h"
#include "SavedGameData.h"
#include "eemc.h"
#include "FuzzCheck.h"

namespace {


constexpr const char* kPrefix = "BASCUS-95286";
// Root entries an input may add (the listing of 99 entries holds them all).
constexpr int kMaxEntries = 90;
constexpr const char* kTitle = "\x82\x70\x82\x95\x82\x89\x82\x8D\x82\x82\x82\x8C\x82\x85\x82\x94\x82\x8F\x82\x8E";

// The cards and the icons live in memory: nothing reaches the disk, so an
// input costs what the service and the card's own bookkeeping cost.
bool setUp() {
  host::fsSetBackend(host::FsBackend::kMemory);
  host::filesSetDataRoot("/savedgame-fuzz/data");
  host::filesSetWriteRoot("/savedgame-fuzz/write");
  for (const char* icon : {"main.ico", "copy.ico", "delete.ico"}) {
    const std::string path = std::string("memcard/") + icon;
    if (host::fsMkdirs(host::filesDataRoot(), "memcard") != 0) return false;
    const int fd = host::fsOpen(host::filesDataRoot(), path.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
    if (fd < 0) return false;
    const std::string bytes = std::string("icon ") + icon;
    const bool wrote = host::fsWrite(fd, bytes.data(), bytes.size()) == static_cast<long long>(bytes.size());
    if (host::fsClose(fd) != 0 || !wrote) return false;
  }
  eeMcResetForTest();
  SRBMemcard::instance()->setGameTitleInformation(kPrefix, kTitle);
  // The empty card every input starts on; each input leaves it so again.
  return eeMcInsertNewCard(0);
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

// The Shift-JIS form of a player name, from the format's table (not through
// the service); "" for a name no saved game can have.
std::string jisOf(const std::string& name) {
  if (name.empty() || name.size() > 8) return "";
  static const char kSymbols[] = " !\"'(),+-.";
  static const unsigned char kSymbolJis[] = {0x40, 0x49, 0x4E, 0x8C, 0x69, 0x6A, 0x43, 0x7B, 0x7C, 0x44};
  std::string out;
  for (char c : name) {
    if (const char* at = c ? std::strchr(kSymbols, c) : nullptr) {
      out += '\x81';
      out += static_cast<char>(kSymbolJis[at - kSymbols]);
    } else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      out += '\x82';
      out += static_cast<char>(c + 0x1F);
    } else if (c >= 'a' && c <= 'z') {
      out += '\x82';
      out += static_cast<char>(c + 0x20);
    } else {
      return "";
    }
  }
  return out;
}

std::vector<sceMcTblGetDir> listing(const std::string& pattern) {
  static sceMcTblGetDir table[SRBMemcard::kMaxDirEntries];
  const int n = mcWait(sceMcGetDir(0, 0, pattern.c_str(), 0, SRBMemcard::kMaxDirEntries, table));
  FUZZ_CHECK(n >= 0 && n <= SRBMemcard::kMaxDirEntries);
  return std::vector<sceMcTblGetDir>(table, table + n);
}

std::string nameOf(const sceMcTblGetDir& e) { return reinterpret_cast<const char*>(e.name); }

// This game's saved games, in listing order: their directory names.
std::vector<std::string> savedGames() {
  std::vector<std::string> dirs;
  for (const sceMcTblGetDir& e : listing("/*")) {
    const std::string name = nameOf(e);
    if (e.fileSize == 0 && (e.attributes & kEeMcAttrSubdir) && name.compare(0, std::strlen(kPrefix), kPrefix) == 0)
      dirs.push_back(name);
  }
  return dirs;
}

// Every entry of the card as its store holds it beneath the write root (see
// docs/host-memcard.md: one host entry per card entry under the card's root
// folder; their names are opaque here): folders as "<host path>/", files with
// their bytes, in one fixed order (each folder's entries in byte order, a
// folder's contents right after it). Read straight from the store, so a
// check costs no card calls; kept in one buffer, so a snapshot costs a few
// allocations rather than some for each entry. Paths and bytes are compared
// with plain loops (not the C library's, which the fuzzer's comparison
// hooks watch: these checks are not input to guide).
struct Snapshot {
  unsigned long long changes = 0;  // the store's change count when taken
  struct Entry {
    size_t path, pathSize;    // in text
    size_t bytes, bytesSize;  // in text (a file's contents)
  };
  std::string text;
  std::vector<Entry> entries;
};
constexpr const char* kCardRoot = "memcard/port0/root";

bool sameBytes(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// Adds the entries beneath `dir` (the path kept in `path`).
void snapshotDir(std::string& path, Snapshot& out) {
  host::FsDir* d = host::fsOpenDir(host::filesWriteRoot(), path.c_str());
  FUZZ_CHECK(d != nullptr);
  const size_t dirSize = path.size();
  host::FsStat st;
  while (const char* name = host::fsReadDir(d, &st)) {
    path.resize(dirSize);
    path += '/';
    path += name;
    Snapshot::Entry e{out.text.size(), path.size() + (st.isDir ? 1 : 0), 0, 0};
    out.text += path;
    if (st.isDir) {
      out.text += '/';
      out.entries.push_back(e);
      snapshotDir(path, out);
      continue;
    }
    e.bytes = out.text.size();
    e.bytesSize = static_cast<size_t>(st.size);
    out.text.resize(out.text.size() + e.bytesSize);
    const int fd = host::fsOpen(host::filesWriteRoot(), path.c_str(), O_RDONLY);
    FUZZ_CHECK(fd >= 0);
    FUZZ_CHECK(host::fsRead(fd, &out.text[e.bytes], e.bytesSize) == st.size);
    FUZZ_CHECK(host::fsClose(fd) == 0);
    out.entries.push_back(e);
  }
  host::fsCloseDir(d);
}
Snapshot snapshot() {
  Snapshot s;
  s.changes = host::fsChangeCount();
  s.text.reserve(4096);
  std::string path = kCardRoot;
  snapshotDir(path, s);
  return s;
}
// The host path of a root directory of the card.
std::string storeOf(const std::string& dir) {
  char path[4096];
  FUZZ_CHECK(eeMcHostPath(0, ("/" + dir).c_str(), path, sizeof path));
  const std::string prefix = std::string(host::filesWriteRoot()) + "/";
  FUZZ_CHECK(std::strncmp(path, prefix.c_str(), prefix.size()) == 0);
  return path + prefix.size();
}
// True when the entry is the root directory `store` or lies beneath it.
bool under(const Snapshot& s, const Snapshot::Entry& e, const std::string& store) {
  return !store.empty() && e.pathSize > store.size() && s.text[e.path + store.size()] == '/' &&
         sameBytes(&s.text[e.path], store.data(), store.size());
}
bool samePath(const Snapshot& a, const Snapshot::Entry& x, const Snapshot& b, const Snapshot::Entry& y) {
  return x.pathSize == y.pathSize && sameBytes(&a.text[x.path], &b.text[y.path], x.pathSize);
}
// True when the two agree on every entry that is not `store` or beneath it
// ("" leaves nothing out): the same paths with the same bytes.
bool sameOutside(const Snapshot& a, const Snapshot& b, const std::string& store) {
  size_t i = 0, j = 0;
  for (;;) {
    while (i < a.entries.size() && under(a, a.entries[i], store)) ++i;
    while (j < b.entries.size() && under(b, b.entries[j], store)) ++j;
    if (i == a.entries.size() || j == b.entries.size()) return i == a.entries.size() && j == b.entries.size();
    const Snapshot::Entry& x = a.entries[i];
    const Snapshot::Entry& y = b.entries[j];
    if (!samePath(a, x, b, y) || x.bytesSize != y.bytesSize ||
        (x.bytesSize > 0 && !sameBytes(&a.text[x.bytes], &b.text[y.bytes], x.bytesSize)))
      return false;
    ++i, ++j;
  }
}
// The store as it stands agrees with `earlier` outside `store`. When the
// store's change count still stands at the earlier snapshot's, nothing has
// changed since (the memory store counts every change, anywhere), so the
// store is not read again.
bool sameOutsideNow(const Snapshot& earlier, const std::string& store) {
  const unsigned long long changes = host::fsChangeCount();
  if (changes != 0 && changes == earlier.changes) return true;
  return sameOutside(snapshot(), earlier, store);
}
// The snapshot holds nothing of `store`.
bool holdsNothingOf(const Snapshot& s, const std::string& store) {
  for (const Snapshot::Entry& e : s.entries)
    if (under(s, e, store)) return false;
  return true;
}
// Only the files of `store` (none added or removed) may differ between the two.
bool onlyFilesOfDirChanged(const Snapshot& before, const Snapshot& after, const std::string& store) {
  if (before.entries.size() != after.entries.size() || !sameOutside(before, after, store)) return false;
  for (size_t i = 0; i < before.entries.size(); ++i)
    if (!samePath(before, before.entries[i], after, after.entries[i])) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = setUp();
  if (!ready) std::abort();
  if (size < 3) return 0;
  SRBMemcard* mc = SRBMemcard::instance();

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
  // What the card holds already: an entry made again the card refuses, and
  // changes nothing, when it is a folder, or a folder where a file is; so
  // does an entry with no name (that names the root). Such an entry is
  // passed over (most of a mutated input's entries are). A file made again
  // over a file is rewritten, and is made.
  std::vector<std::pair<std::string, bool>> onCard;  // name, is a folder
  auto madeAs = [&onCard](const std::string& name) -> int {
    for (const auto& m : onCard)
      if (m.first.size() == name.size() && sameBytes(m.first.data(), name.data(), name.size())) return m.second ? 1 : 0;
    return -1;  // not made
  };
  while (at + 2 <= size && entries < kMaxEntries) {
    const uint8_t flags = data[at];
    const size_t n = std::min<size_t>(data[at + 1] % 24, size - at - 2);
    std::string name(reinterpret_cast<const char*>(data + at + 2), n);
    at += 2 + n;
    if (flags & 2) name = kPrefix + name;
    name = name.substr(0, name.find('\0'));
    for (char& c : name)
      if (c == '/') c = '_';  // root entries only: a saved game's directory holds what the game put there
    if (name.empty()) continue;  // the root: refused, nothing changes
    name = "/" + name;
    static const uint8_t filler[64] = {};
    const bool asFile = (flags & 1) != 0;
    const int before = madeAs(name);
    if (before == 1 || (before == 0 && !asFile)) continue;  // refused, nothing changes
    const bool ok = asFile ? putFile(name, filler, flags >> 2) : mcWait(sceMcMkdir(0, 0, name.c_str())) == 0;
    if (ok && before < 0) onCard.emplace_back(name, !asFile);
    entries += ok;
  }
  // The saved game "ABC", listed last.
  const std::string abc = std::string(kPrefix) + "\x82\x60\x82\x61\x82\x62";
  const bool abcMade = mcWait(sceMcMkdir(0, 0, ("/" + abc).c_str())) == 0;
  if (abcMade) FUZZ_CHECK(putFile("/" + abc + "/" + abc, file, fileSize));

  // What the card library keeps of the store agrees with it.
  FUZZ_CHECK(eeMcKeptStateMatchesTheStoreForTest());

  // The listing, the names and the look-ups.
  mc->reset();
  mc->getSavedGameData()->level[4].coins = 4444;
  const std::vector<uint8_t> before = recordOf(mc);
  const std::vector<std::string> dirs = savedGames();
  const int count = mc->getNumSavedGames(0);
  FUZZ_CHECK(count == static_cast<int>(dirs.size()));
  FUZZ_CHECK(!abcMade || dirs.back() == abc);
  // Every saved game of a small card; on a larger one the first, the last
  // and a few the input picks (each look-up lists the whole card again).
  std::vector<int> checked;
  for (int i = 0; i < count; ++i)
    if (count <= 8 || i == 0 || i == count - 1 || (i * 7 + picker) % count < 4) checked.push_back(i);
  for (int i : checked) {
    const char* listed = mc->getSavedGameName(0, i);
    FUZZ_CHECK(listed != nullptr);
    const std::string name = listed;
    FUZZ_CHECK(name.size() <= 17);
    for (char c : name) FUZZ_CHECK(nameCharacter(c));
    const std::string jis = jisOf(name);
    int expected = -1;
    for (int j = 0; j < count && expected < 0 && !jis.empty(); ++j)
      if (dirs[static_cast<size_t>(j)] == kPrefix + jis) expected = j;
    FUZZ_CHECK(mc->getSavedGameSelection(0, name.c_str()) == expected);
    if (!jis.empty() && dirs[static_cast<size_t>(i)] == kPrefix + jis) FUZZ_CHECK(expected == i);
  }
  FUZZ_CHECK(mc->getSavedGameName(0, count) == nullptr);

  // Read "ABC", the last saved game of the listing, and write it back. The
  // card as it stands after each step is the next step's "before".
  Snapshot card = snapshot();
  if (abcMade) {
    FUZZ_CHECK(mc->setSelection(0, count - 1));
    const bool read = mc->read();
    FUZZ_CHECK(read == soundFile(file, fileSize));
    if (read) {
      const std::vector<uint8_t> loaded = recordOf(mc);
      FUZZ_CHECK(std::memcmp(loaded.data(), file, kSavedGameDataSize) == 0);
      FUZZ_CHECK(!mc->isDataDirty());
      FUZZ_CHECK(mc->write());
      Snapshot written = snapshot();
      FUZZ_CHECK(onlyFilesOfDirChanged(card, written, storeOf(abc)));
      card = std::move(written);
      mc->reset();
      FUZZ_CHECK(mc->read());
      FUZZ_CHECK(recordOf(mc) == loaded);
    } else {
      FUZZ_CHECK(recordOf(mc) == before);
    }
  }

  // A saved game for the player's name from the input, selected and written.
  const int made = mc->createSavedGame(0, player.c_str());
  bool acceptable = !player.empty() && player.size() <= 8;
  for (char c : player) acceptable = acceptable && SRBMemcard::isCardNameCharacter(c);
  if (made >= 0) {
    FUZZ_CHECK(acceptable);
    const std::string dir = kPrefix + jisOf(player);
    FUZZ_CHECK(std::find(dirs.begin(), dirs.end(), dir) == dirs.end());
    const std::vector<std::string> now = savedGames();
    FUZZ_CHECK(made < static_cast<int>(now.size()) && now[static_cast<size_t>(made)] == dir);
    FUZZ_CHECK(player == mc->getSavedGameName(0, made));
    const Snapshot created = snapshot();
    const std::string store = storeOf(dir);
    FUZZ_CHECK(sameOutside(created, card, store) && holdsNothingOf(card, store));
    FUZZ_CHECK(mc->setSelection(0, made));
    mc->getSavedGameData()->level[9].coins = 999;
    FUZZ_CHECK(mc->write());
    card = snapshot();
    FUZZ_CHECK(onlyFilesOfDirChanged(created, card, store));
  } else {
    FUZZ_CHECK(!acceptable || mc->getLastResult() != SRBMemcard::eOk);
    FUZZ_CHECK(sameOutsideNow(card, ""));
  }

  // Delete one: its directory goes, nothing else.
  const std::vector<std::string> now = savedGames();
  if (!now.empty()) {
    const size_t victim = picker % now.size();
    const std::string store = storeOf(now[victim]);
    FUZZ_CHECK(mc->deleteSavedGame(0, static_cast<int>(victim)));
    FUZZ_CHECK(mc->getNumSavedGames(0) == static_cast<int>(now.size()) - 1);
    const Snapshot left = snapshot();
    FUZZ_CHECK(sameOutside(left, card, store) && holdsNothingOf(left, store));
  }
  FUZZ_CHECK(eeMcKeptStateMatchesTheStoreForTest());
  // Back to an empty card, as the input found it: what the input made is
  // released within it, so the fuzzer's leak check has nothing to chase.
  FUZZ_CHECK(eeMcInsertNewCard(0));
  return 0;
}
