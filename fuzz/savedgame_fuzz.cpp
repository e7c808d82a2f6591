// libFuzzer target: the saved-game reader, over a card of the stand-in.
//
// Each input becomes a memory card: root entries whose names come from the
// input (directories and files, many starting with this game's prefix), then
// the saved game "ABC" whose data file holds bytes of the input. The card is
// written straight into its store, entry by entry as the card library would
// have made it (see docs/host-memcard.md), which costs a few store calls per
// entry instead of the library's atomic write of each. The service then
// lists, names, looks up, selects, reads, writes, creates and deletes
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
//
// The target's own listings, names and snapshots live in buffers kept from
// one input to the next: under the sanitizers every allocation costs more
// than most of the store's calls.
#include <fcntl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "CardNames.h"
#include "HostFiles.h"
#include "HostFs.h"
#include "SRBMemcard.h"
#include "SavedGameData.h"
#include "eemc.h"
#include "FuzzCheck.h"

namespace {

constexpr const char* kPrefix = "BASCUS-95286";
constexpr size_t kPrefixSize = 12;
// Root entries an input may add (the listing of 99 entries holds them all).
constexpr int kMaxEntries = 90;
constexpr const char* kTitle = "\x82\x70\x82\x95\x82\x89\x82\x8D\x82\x82\x82\x8C\x82\x85\x82\x94\x82\x8F\x82\x8E";
// The card's root folder beneath the write root.
constexpr const char* kCardRoot = "memcard/port0/root";
constexpr size_t kHostPathMax = 4096;

// Paths, names and bytes are compared with plain loops (not the C
// library's, which the fuzzer's comparison hooks watch: these checks are not
// input to guide), eight bytes at a time.
bool sameBytes(const char* a, const char* b, size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x != y) return false;
  }
  for (; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// A card entry name, held in place.
struct CardName {
  size_t size = 0;
  char bytes[kEeMcNameMax + 1] = {};
  void set(const char* text, size_t n) {
    FUZZ_CHECK(n <= static_cast<size_t>(kEeMcNameMax));
    size = n;
    std::memcpy(bytes, text, n);
    bytes[n] = 0;
  }
  bool is(const char* text, size_t n) const { return size == n && sameBytes(bytes, text, n); }
  bool is(const CardName& other) const { return is(other.bytes, other.size); }
};

int mcWait(int started) {
  if (started != kEeMcCallStarted) return kEeMcResultFailed;
  int cmd = 0;
  int result = kEeMcResultFailed;
  sceMcSync(kEeMcSyncWait, &cmd, &result);
  return result;
}

// ---- the card, written straight into its store --------------------------------


// The host path of card entry `name` at listing position `position` in the
// card folder `folder` (beneath the write root): "<folder>/<host name>", the
// host name the card library gives that entry.
void entryPath(char* out, const char* folder, int position, const CardName& name) {
  const size_t folderSize = std::strlen(folder);
  FUZZ_CHECK(position >= 0 && position < 10000 && folderSize + 1 < kHostPathMax);
  std::memcpy(out, folder, folderSize);
  out[folderSize] = '/';
  FUZZ_CHECK(eeMcEntryHostName(position, name.bytes, out + folderSize + 1, kHostPathMax - folderSize - 1));
}

// Makes a card entry in the store as the card library makes it: a folder,
// or a file written from its start with `size` bytes (over the bytes of a
// file already there: it grows only past its old end), its time the card's
// clock `seconds`. The host path goes to `path`.
void putEntry(char* path, const char* folder, int position, const CardName& name, bool asFile,
              const uint8_t* data, size_t size, long long seconds) {
  const char* root = host::filesWriteRoot();
  entryPath(path, folder, position, name);
  if (asFile) {
    const int fd = host::fsOpen(root, path, O_WRONLY | O_CREAT);
    FUZZ_CHECK(fd >= 0);
    FUZZ_CHECK(size == 0 || host::fsWrite(fd, data, size) == static_cast<long long>(size));
    FUZZ_CHECK(host::fsSetTimeFd(fd, seconds) == 0);
    FUZZ_CHECK(host::fsClose(fd) == 0);
  } else {
    FUZZ_CHECK(host::fsMkdir(root, path) == 0);
    FUZZ_CHECK(host::fsSetTime(root, path, seconds) == 0);
  }
}

// The cards and the icons live in memory: nothing reaches the disk, so an
// input costs what the service and the card's own bookkeeping cost. The
// card is written as the card library writes it: checked here once, with
// entries made through the library.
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
  if (!eeMcInsertNewCard(0)) return false;
  host::FsStat root;
  if (host::fsStat(host::filesWriteRoot(), kCardRoot, &root) != 0) return false;
  const char* const samples[] = {"BASCUS-95286\x82\x60\x82\x61\x82\x62", "a B.c_-~%z", "\x01\x7F\xFF"};
  for (int i = 0; i < 3; ++i) {
    char card[kEeMcPathMax], made[kHostPathMax], ours[kHostPathMax], expected[kHostPathMax];
    std::snprintf(card, sizeof card, "/%s", samples[i]);
    if (mcWait(sceMcMkdir(0, 0, card)) != 0 || !eeMcHostPath(0, card, made, sizeof made)) return false;
    CardName name;
    name.set(samples[i], std::strlen(samples[i]));
    entryPath(ours, kCardRoot, i, name);
    std::snprintf(expected, sizeof expected, "%s/%s", host::filesWriteRoot(), ours);
    host::FsStat st;
    if (std::strcmp(expected, made) != 0 || host::fsStat(host::filesWriteRoot(), ours, &st) != 0 ||
        st.mtime != root.mtime) {
      std::fprintf(stderr, "the card's store is not kept as this target writes it: %s, not %s\n", made, expected);
      return false;
    }
  }
  // The empty card every input starts on; each input leaves it so again.
  return eeMcInsertNewCard(0);
}

// ---- what the service answers, worked out here ----------------------------------

void recordOf(SRBMemcard* mc, uint8_t* out /* kSavedGameDataSize bytes */) {
  encodeSavedGameData(*mc->getSavedGameData(), out);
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

// The directory of player `name`'s saved game, from the format's table (not
// through the service): the prefix and the Shift-JIS form of the name.
// False for a name no saved game can have.
bool directoryOf(const char* name, CardName* out) {
  const size_t n = std::strlen(name);
  if (n == 0 || n > 8) return false;
  static const char kSymbols[] = " !\"'(),+-.";
  static const unsigned char kSymbolJis[] = {0x40, 0x49, 0x4E, 0x8C, 0x69, 0x6A, 0x43, 0x7B, 0x7C, 0x44};
  char dir[kEeMcNameMax + 1];
  std::memcpy(dir, kPrefix, kPrefixSize);
  size_t at = kPrefixSize;
  for (size_t i = 0; i < n; ++i) {
    const char c = name[i];
    if (const char* sym = c ? std::strchr(kSymbols, c) : nullptr) {
      dir[at++] = '\x81';
      dir[at++] = static_cast<char>(kSymbolJis[sym - kSymbols]);
    } else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      dir[at++] = '\x82';
      dir[at++] = static_cast<char>(c + 0x1F);
    } else if (c >= 'a' && c <= 'z') {
      dir[at++] = '\x82';
      dir[at++] = static_cast<char>(c + 0x20);
    } else {
      return false;
    }
  }
  out->set(dir, at);
  return true;
}

// This game's saved games, in listing order: their directory names (the
// root's directories whose names start with the prefix).
struct SavedGames {
  int count = 0;
  CardName dir[SRBMemcard::kMaxDirEntries];
  // The index of the first saved game in directory `name`; -1 when none.
  int find(const CardName& name) const {
    for (int i = 0; i < count; ++i)
      if (dir[i].is(name)) return i;
    return -1;
  }
};
void listSavedGames(SavedGames& out) {
  static sceMcTblGetDir table[SRBMemcard::kMaxDirEntries];
  const int n = mcWait(sceMcGetDir(0, 0, "/*", 0, SRBMemcard::kMaxDirEntries, table));
  FUZZ_CHECK(n >= 0 && n <= SRBMemcard::kMaxDirEntries);
  out.count = 0;
  for (int i = 0; i < n; ++i) {
    const sceMcTblGetDir& e = table[i];
    const char* name = reinterpret_cast<const char*>(e.name);
    const size_t size = strnlen(name, sizeof e.name);
    FUZZ_CHECK(size < sizeof e.name);
    if (e.fileSize == 0 && (e.attributes & kEeMcAttrSubdir) && size >= kPrefixSize &&
        sameBytes(name, kPrefix, kPrefixSize))
      out.dir[out.count++].set(name, size);
  }
}

// ---- snapshots of the store -------------------------------------------------------

// Every entry of the card as its store holds it beneath the write root (see
// docs/host-memcard.md: one host entry per card entry under the card's root
// folder; their names are opaque here): folders as "<host path>/", files with
// their bytes, in one fixed order (each folder's entries in byte order, a
// folder's contents right after it). Read straight from the store in one
// walk of it, so a check costs no card calls; kept in one buffer, refilled
// in place from input to input.
struct Snapshot {
  unsigned long long changes = 0;  // the store's change count when taken
  struct Entry {
    size_t path, pathSize;    // in text
    size_t bytes, bytesSize;  // in text (a file's contents)
  };
  std::string text;
  std::vector<Entry> entries;
};

// Adds one entry of the walk (its path relative to the card's root folder).
void addToSnapshot(void* context, const char* path, const host::FsStat& st, const unsigned char* bytes) {
  Snapshot& out = *static_cast<Snapshot*>(context);
  Snapshot::Entry e{out.text.size(), 0, 0, 0};
  out.text += kCardRoot;
  out.text += '/';
  out.text += path;
  if (st.isDir) out.text += '/';
  e.pathSize = out.text.size() - e.path;
  if (!st.isDir) {
    e.bytes = out.text.size();
    e.bytesSize = static_cast<size_t>(st.size);
    if (e.bytesSize > 0) out.text.append(reinterpret_cast<const char*>(bytes), e.bytesSize);
  }
  out.entries.push_back(e);
}
void snapshot(Snapshot& s) {
  s.changes = host::fsChangeCount();
  s.text.clear();
  s.entries.clear();
  FUZZ_CHECK(host::fsWalkTree(host::filesWriteRoot(), kCardRoot, addToSnapshot, &s) == 0);
}

// A host path beneath the write root ("" when none).
struct StorePath {
  size_t size = 0;
  char path[kHostPathMax] = {};
};
// The host path of a root directory of the card.
void storeOf(const CardName& dir, StorePath& out) {
  char card[kEeMcPathMax];
  card[0] = '/';
  std::memcpy(card + 1, dir.bytes, dir.size + 1);
  char path[kHostPathMax];
  FUZZ_CHECK(eeMcHostPath(0, card, path, sizeof path));
  const char* root = host::filesWriteRoot();
  const size_t n = std::strlen(root);
  FUZZ_CHECK(sameBytes(path, root, n) && path[n] == '/');
  out.size = std::strlen(path + n + 1);
  std::memcpy(out.path, path + n + 1, out.size + 1);
}
// True when the entry is the root directory `store` or lies beneath it.
bool under(const Snapshot& s, const Snapshot::Entry& e, const StorePath& store) {
  return store.size != 0 && e.pathSize > store.size && s.text[e.path + store.size] == '/' &&
         sameBytes(&s.text[e.path], store.path, store.size);
}
bool samePath(const Snapshot& a, const Snapshot::Entry& x, const Snapshot& b, const Snapshot::Entry& y) {
  return x.pathSize == y.pathSize && sameBytes(&a.text[x.path], &b.text[y.path], x.pathSize);
}
// True when the two agree on every entry that is not `store` or beneath it
// ("" leaves nothing out): the same paths with the same bytes.
bool sameOutside(const Snapshot& a, const Snapshot& b, const StorePath& store) {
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
bool sameOutsideNow(const Snapshot& earlier, const StorePath& store) {
  const unsigned long long changes = host::fsChangeCount();
  if (changes != 0 && changes == earlier.changes) return true;
  static Snapshot now;
  snapshot(now);
  return sameOutside(now, earlier, store);
}
// The snapshot holds nothing of `store`.
bool holdsNothingOf(const Snapshot& s, const StorePath& store) {
  for (const Snapshot::Entry& e : s.entries)
    if (under(s, e, store)) return false;
  return true;
}
// Only the files of `store` (none added or removed) may differ between the two.
bool onlyFilesOfDirChanged(const Snapshot& before, const Snapshot& after, const StorePath& store) {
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
  const char* writeRoot = host::filesWriteRoot();

  // Take the input apart.
  const uint8_t picker = data[0];
  size_t at = 3;
  const size_t fileSize = std::min<size_t>(static_cast<size_t>(data[1] | data[2] << 8), size - at);
  const uint8_t* file = data + at;
  at += fileSize;
  std::string player;  // at most 11 bytes: held in the string itself
  if (at < size) {
    const size_t length = data[at++] % 12;
    const size_t n = std::min<size_t>(length, size - at);
    player.assign(reinterpret_cast<const char*>(data + at), n);
    player = player.substr(0, player.find('\0'));
    at += n;
  }

  // The card's entries, made in the store one after another, each taking
  // the next position of the root's listing (nothing is deleted meanwhile,
  // so the lowest free position is the count made so far); their time is
  // the card's clock, that of its empty root.
  host::FsStat rootFacts;
  FUZZ_CHECK(host::fsStat(writeRoot, kCardRoot, &rootFacts) == 0 && rootFacts.isDir);
  const long long cardClock = rootFacts.mtime;
  char path[kHostPathMax];
  // What the card holds already: an entry made again the card refuses, and
  // changes nothing, when it is a folder, or a folder where a file is; so
  // does an entry with no name (that names the root) or one whose name the
  // card cannot hold. Such an entry is passed over (most of a mutated
  // input's entries are). A file made again over a file is rewritten, in its
  // place, and is made.
  static CardName onCard[kMaxEntries + 1];
  static bool onCardIsFolder[kMaxEntries + 1];
  int made = 0;  // entries on the card, in position order
  auto madeAs = [&made](const CardName& name) -> int {
    for (int i = 0; i < made; ++i)
      if (onCard[i].is(name)) return i;
    return -1;  // not made
  };
  int entries = 0;
  while (at + 2 <= size && entries < kMaxEntries) {
    const uint8_t flags = data[at];
    const size_t n = std::min<size_t>(data[at + 1] % 24, size - at - 2);
    char text[kPrefixSize + 24];
    size_t length = 0;
    if (flags & 2) {
      std::memcpy(text, kPrefix, kPrefixSize);
      length = kPrefixSize;
    }
    // Cut at a NUL; '/' as '_' (root entries only: a saved game's directory
    // holds what the game put there).
    for (size_t i = 0; i < n && data[at + 2 + i] != 0; ++i)
      text[length++] = data[at + 2 + i] == '/' ? '_' : static_cast<char>(data[at + 2 + i]);
    at += 2 + n;
    if (!fuzzcard::cardTakes(text, length)) continue;  // the root, or a name the card refuses: nothing changes
    CardName name;
    name.set(text, length);
    static const uint8_t filler[64] = {};
    const bool asFile = (flags & 1) != 0;
    const int before = madeAs(name);
    if (before >= 0 && (onCardIsFolder[before] || !asFile)) continue;  // refused, nothing changes
    const int position = before >= 0 ? before : made;
    putEntry(path, kCardRoot, position, name, asFile, filler, flags >> 2, cardClock);
    if (before < 0) {
      onCard[made] = name;
      onCardIsFolder[made] = !asFile;
      ++made;
    }
    ++entries;
  }
  // The saved game "ABC", listed last (the card refuses it when its name is
  // taken).
  CardName abc;
  abc.set("BASCUS-95286\x82\x60\x82\x61\x82\x62", kPrefixSize + 6);
  const bool abcMade = madeAs(abc) < 0;
  if (abcMade) {
    char folder[kHostPathMax];
    putEntry(folder, kCardRoot, made, abc, false, nullptr, 0, cardClock);
    putEntry(path, folder, 0, abc, true, file, fileSize, cardClock);
  }

  // What the card library keeps of the store agrees with it.
  FUZZ_CHECK(eeMcKeptStateMatchesTheStoreForTest());

  // The listing, the names and the look-ups.
  mc->reset();
  mc->getSavedGameData()->level[4].coins = 4444;
  static uint8_t before[kSavedGameDataSize];
  recordOf(mc, before);
  static SavedGames dirs;
  listSavedGames(dirs);
  const int count = mc->getNumSavedGames(0);
  FUZZ_CHECK(count == dirs.count);
  FUZZ_CHECK(!abcMade || (count > 0 && dirs.dir[count - 1].is(abc)));
  // Every saved game of a small card; on a larger one the first, the last
  // and a few the input picks (each look-up lists the whole card again).
  for (int i = 0; i < count; ++i) {
    if (!(count <= 8 || i == 0 || i == count - 1 || (i * 7 + picker) % count < 4)) continue;
    const char* listed = mc->getSavedGameName(0, i);
    FUZZ_CHECK(listed != nullptr);
    char name[SRBMemcard::kEntryNameSize];
    const size_t n = std::strlen(listed);
    FUZZ_CHECK(n <= 17);
    std::memcpy(name, listed, n + 1);
    for (size_t k = 0; k < n; ++k) FUZZ_CHECK(nameCharacter(name[k]));
    CardName dir;
    const bool valid = directoryOf(name, &dir);
    const int expected = valid ? dirs.find(dir) : -1;
    FUZZ_CHECK(mc->getSavedGameSelection(0, name) == expected);
    if (valid && dirs.dir[i].is(dir)) FUZZ_CHECK(expected == i);
  }
  FUZZ_CHECK(mc->getSavedGameName(0, count) == nullptr);

  // Read "ABC", the last saved game of the listing, and write it back. The
  // card as it stands after each step is the next step's "before".
  static Snapshot card, later;
  static StorePath store;
  snapshot(card);
  if (abcMade) {
    FUZZ_CHECK(mc->setSelection(0, count - 1));
    const bool read = mc->read();
    FUZZ_CHECK(read == soundFile(file, fileSize));
    static uint8_t loaded[kSavedGameDataSize], again[kSavedGameDataSize];
    recordOf(mc, loaded);
    if (read) {
      FUZZ_CHECK(std::memcmp(loaded, file, kSavedGameDataSize) == 0);
      FUZZ_CHECK(!mc->isDataDirty());
      FUZZ_CHECK(mc->write());
      snapshot(later);
      storeOf(abc, store);
      FUZZ_CHECK(onlyFilesOfDirChanged(card, later, store));
      std::swap(card, later);
      mc->reset();
      FUZZ_CHECK(mc->read());
      recordOf(mc, again);
      FUZZ_CHECK(std::memcmp(again, loaded, kSavedGameDataSize) == 0);
    } else {
      FUZZ_CHECK(std::memcmp(loaded, before, kSavedGameDataSize) == 0);
    }
  }

  // A saved game for the player's name from the input, selected and written.
  const int created = mc->createSavedGame(0, player.c_str());
  bool acceptable = !player.empty() && player.size() <= 8;
  for (char c : player) acceptable = acceptable && SRBMemcard::isCardNameCharacter(c);
  if (created >= 0) {
    FUZZ_CHECK(acceptable);
    CardName dir;
    FUZZ_CHECK(directoryOf(player.c_str(), &dir));
    FUZZ_CHECK(dirs.find(dir) < 0);
    static SavedGames now;
    listSavedGames(now);
    FUZZ_CHECK(created < now.count && now.dir[created].is(dir));
    FUZZ_CHECK(player == mc->getSavedGameName(0, created));
    snapshot(later);  // the card just after making it
    storeOf(dir, store);
    FUZZ_CHECK(sameOutside(later, card, store) && holdsNothingOf(card, store));
    FUZZ_CHECK(mc->setSelection(0, created));
    mc->getSavedGameData()->level[9].coins = 999;
    FUZZ_CHECK(mc->write());
    snapshot(card);
    FUZZ_CHECK(onlyFilesOfDirChanged(later, card, store));
  } else {
    FUZZ_CHECK(!acceptable || mc->getLastResult() != SRBMemcard::eOk);
    store.size = 0;
    store.path[0] = 0;
    FUZZ_CHECK(sameOutsideNow(card, store));
  }

  // Delete one: its directory goes, nothing else.
  static SavedGames now;
  listSavedGames(now);
  if (now.count > 0) {
    const int victim = picker % now.count;
    storeOf(now.dir[victim], store);
    FUZZ_CHECK(mc->deleteSavedGame(0, victim));
    FUZZ_CHECK(mc->getNumSavedGames(0) == now.count - 1);
    snapshot(later);
    FUZZ_CHECK(sameOutside(later, card, store) && holdsNothingOf(later, store));
  }
  FUZZ_CHECK(eeMcKeptStateMatchesTheStoreForTest());
  // Back to an empty card, as the input found it: what the input made is
  // released within it, so the fuzzer's leak check has nothing to chase.
  FUZZ_CHECK(eeMcInsertNewCard(0));
  return 0;
}
