// The memory-card library stand-in: cards as folders under the write root.
//
// How a card is kept. Port N's card lives in <write root>/memcard/portN/,
// reached through HostFs beneath the write root (so a link planted there
// never leads the card outside it; with the memory backend the cards live
// in memory and nothing reaches the disk):
// "card" is a small text file with the card's presence, kind, formatted flag
// and capacity; "root/" is the card's root directory. Every card entry is a
// host file or folder named "<position>~<encoded name>": the position is the
// entry's place in its directory's listing (decimal; the lowest free one is
// taken when the entry is made), the encoded name keeps ASCII letters,
// digits, '-', '_' and '.' and writes every other byte as %XX, so any name
// the card allows (Shift-JIS included) round-trips and no host name is ever
// special. Names starting with '#' are the stand-in's own (files being
// written, folders being erased, the metadata being replaced); the card
// never shows them, and sceMcInit removes those a killed run left behind.
// Anything else a person drops into the folder is ignored.
//
// How a write stays whole. Opening a file for writing creates "#w..." beside
// it, a copy of the old contents; writes go there; closing flushes it and
// renames it over the entry (or to the new entry's name), then flushes the
// directory. A rename replaces a name in one step, so at every moment the
// entry is the old file or the new one. Metadata is replaced the same way.
// Formatting renames the whole root aside ("#erase...") before removing it.
//
// The library's own state (open handles, current directories, the operation
// in flight, which cards this run has seen) is in memory only and goes with
// the process, as on the console.
//
// What it learnt of the store. Listing a folder gives a view of it (its card
// entries, parsed and in position order, and indexed by name) and counting a
// card's units walks the whole card. Where the host counts the changes to
// the files (the in-memory backend of tests and fuzz targets,
// host::fsChangeCount), views and a card's count of units are kept while
// nothing changes, and they follow the library's own changes (ViewFollow,
// unitsChanged); a change by anyone else is seen, and the store is read
// again. On the disk nothing is kept: every look reads the store. Tests check
// what is kept against the store (eeMcKeptStateMatchesTheStoreForTest).
//
// No call allocates from the program's heap (operator new): paths and
// listings use fixed buffers, so the memory manager's statistics do not move
// when the game uses the card.
#include "eemc.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "HostClock.h"
#include "HostFault.h"
#include "HostFiles.h"
#include "HostFs.h"
#include "HostTrace.h"

namespace {

constexpr int kHostPathMax = 4096;
constexpr int kHostNameMax = 256;
constexpr int kSlotLimit = kEeMcDirEntriesMax + kEeMcMaxFiles + 1;
constexpr int kMaxComponents = kEeMcPathMax / 2 + 1;
constexpr int kScripts = 16;
constexpr int kScriptNameMax = 48;
constexpr long long kCardEpoch = 1072915200;  // 2004-01-01 00:00:00 UTC in seconds since 1970

struct Card {
  bool loaded = false;
  char writeRoot[host::kFilePathMax] = {};  // every path below is beneath it
  char folder[kHostPathMax] = {};  // memcard/port<N>
  char root[kHostPathMax] = {};    // folder + "/root"
  bool present = false;
  EeMcCardKind kind = kEeMcTypeConsoleCard;
  bool formatted = true;
  int capacity = kEeMcDefaultCapacity;
  bool known = false;              // queried by sceMcGetInfo since it went in
  char cwd[kEeMcPathMax] = "/";
  // Where sceMcGetDir's "next" mode goes on.
  bool listing = false;
  bool listRoot = false;
  char listDir[kHostPathMax] = {};
  char listPattern[kEeMcNameMax + 1] = {};
  int listLast = -3;               // last position returned: -2 ".", -1 ".."
  // The units the card's entries take, right while the host's change count
  // is unitsSeen (0: count again).
  long long units = 0;
  unsigned long long unitsSeen = 0;
};

// Paths of a handle are beneath its card's write root.
struct Handle {
  bool used = false;
  int port = 0;
  bool reading = false;
  bool writing = false;
  bool failed = false;     // a write failed: the contents are discarded at close
  bool isNew = false;      // the entry appears at close
  int hostFd = -1;
  long long pos = 0;
  long long size = 0;           // bytes of the handle's contents
  long long committedSize = 0;  // bytes of the entry when opened (0 when new)
  int slot = -1;                // position of a new entry
  char name[kEeMcNameMax + 1] = {};
  char dir[kHostPathMax] = {};
  char target[kHostPathMax] = {};
  char temp[kHostPathMax] = {};
};

struct Operation {
  bool active = false;
  int func = 0;
  int result = 0;
  bool slow = false;
  int pollsLeft = 0;
  uint64_t due = 0;
};

struct Script {
  char name[kScriptNameMax] = {};
  int result = 0;
  int count = 0;
};

struct DirEntry {
  int slot;
  host::FsStat st;  // the entry itself (a link is not followed)
  char host[kHostNameMax];
  char name[kEeMcNameMax + 1];  // the card name (card entries only)
};

// What a host folder held when it was last listed: the entries whose host
// names start "<digits>~" (those a look-up by name may find), in the
// listing's order, and among them the card entries (the first kSlotLimit
// whose names parse) in position order. `complete` is false when the
// folder held more such entries than a view keeps; the look-ups then read
// the folder themselves.
constexpr int kViewEntries = 256;
constexpr int kViews = 4;
struct FolderView {
  bool used = false;
  unsigned long long seen = 0;   // the host's change count when listed; 0: never reused
  char root[host::kFilePathMax] = {};
  char folder[kHostPathMax] = {};
  bool complete = true;
  int count = 0;                  // entries
  // The entries are kept in `store` in no order; `order` gives them in the
  // listing's order (so a change moves indices, not entries).
  DirEntry store[kViewEntries];
  bool isCard[kViewEntries];      // the stored entry's name parses
  int order[kViewEntries];        // indices in `store`, in the listing's order
  int cardCount = 0;              // card entries
  int card[kSlotLimit];           // their indices in `store`, by position
  // The entries by name (what follows "<position>~"), for look-ups: chains
  // of `store` indices from the slot of the name's hash; `listed` gives each
  // stored entry's place in the listing (a look-up takes the first there).
  static constexpr int kNameSlots = 512;
  int nameHead[kNameSlots];
  int nameNext[kViewEntries];
  unsigned char nameAt[kViewEntries];  // where the name starts in the host name
  int listed[kViewEntries];
  unsigned long long folderHash = 0;   // of `folder`, compared first
  const DirEntry& at(int i) const { return store[order[i]]; }
  unsigned lastUse = 0;
};

// A card path taken apart and found on the disk (paths beneath the write
// root).
struct Resolved {
  char parent[kHostPathMax];    // folder that holds (or would hold) the entry
  char path[kHostPathMax];      // path of the entry; "" when it does not exist
  char name[kEeMcNameMax + 1];  // the last component; "" for the root
  char card[kEeMcPathMax];      // the absolute card path
  bool exists;
  bool isDir;
  bool isRoot;
};

std::mutex g_lock;
bool g_initialised = false;
Card g_cards[kEeMcPorts];
Handle g_handles[kEeMcMaxFiles];
Operation g_op;
Script g_scripts[kScripts];
FolderView g_views[kViews];
unsigned g_viewClock = 0;
unsigned g_tempCounter = 0;

// ---- small helpers ---------------------------------------------------------

bool validPort(int port) { return port >= 0 && port < kEeMcPorts; }

int unitsFor(long long bytes) {
  const long long units = (bytes + kEeMcUnitBytes - 1) / kEeMcUnitBytes;
  return units < 1 ? 1 : static_cast<int>(units);
}

// Whether two texts are equal: a plain loop, as these compares run for
// every entry of every look-up (and the C library's compare is watched by
// the fuzz targets' comparison hooks, which the card's bookkeeping does not
// need).
bool sameText(const char* a, const char* b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

// Copies `text` into `out` as snprintf("%s") would (cut to outSize - 1
// bytes, ended); false when it was cut.
bool copyText(char* out, size_t outSize, const char* text) {
  const size_t n = std::strlen(text);
  const size_t kept = n < outSize ? n : outSize - 1;
  std::memcpy(out, text, kept);
  out[kept] = 0;
  return kept == n;
}

// "<position>~<encoded>", the host name of a card entry (position at least
// four digits, as "%04d" gives).
void entryHostName(char* out, int position, const char* encoded) {
  char digits[16];
  int n = 0;
  for (unsigned v = static_cast<unsigned>(position); v != 0 || n < 4; v /= 10) digits[n++] = static_cast<char>('0' + v % 10);
  char* at = out;
  while (n > 0) *at++ = digits[--n];
  *at++ = '~';
  std::strcpy(at, encoded);
}

// "<tag><process id>-<n>": the name of an aside file or folder (64 bytes
// are enough).
void tempName(char* out, const char* tag, unsigned n) {
  char* at = out;
  while (*tag) *at++ = *tag++;
  auto put = [&at](unsigned long v) {
    char digits[24];
    int count = 0;
    do digits[count++] = static_cast<char>('0' + v % 10);
    while ((v /= 10) != 0);
    while (count > 0) *at++ = digits[--count];
  };
  put(static_cast<unsigned long>(::getpid()));
  *at++ = '-';
  put(n);
  *at = 0;
}

bool join(char* out, size_t outSize, const char* a, const char* b) {
  const size_t na = std::strlen(a), nb = std::strlen(b);
  if (na + 1 + nb + 1 > outSize) return false;
  std::memmove(out, a, na);
  out[na] = '/';
  std::memmove(out + na + 1, b, nb + 1);
  return true;
}

bool isDirectory(const char* root, const char* path) {
  host::FsStat st;
  return host::fsStat(root, path, &st) == 0 && st.isDir;
}

long long fileSize(const char* root, const char* path) {
  host::FsStat st;
  return host::fsStat(root, path, &st) == 0 ? st.size : 0;
}

bool makeFolders(const char* root, const char* path) { return host::fsMkdirs(root, path) == 0; }

void syncFolder(const char* root, const char* path) { host::fsSyncDir(root, path); }

// The card's clock: its epoch plus the virtual clock.
long long cardNow() { return kCardEpoch + static_cast<long long>(host::clockNow() / host::kClockNsPerSecond); }

// Sets the time of a changed entry or folder to the card's clock.
void touch(const char* root, const char* path) { host::fsSetTime(root, path, cardNow()); }

void fillDate(sceMcStDateTime* out, long long seconds) {
  long long days = seconds / 86400;
  long long rest = seconds % 86400;
  if (rest < 0) { rest += 86400; --days; }
  // Civil date from days since 1970-01-01 (proleptic Gregorian calendar).
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long doe = days - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long day = doy - (153 * mp + 2) / 5 + 1;
  const long long month = mp < 10 ? mp + 3 : mp - 9;
  const long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  out->reserved = 0;
  out->second = static_cast<uint8_t>(rest % 60);
  out->minute = static_cast<uint8_t>(rest / 60 % 60);
  out->hour = static_cast<uint8_t>(rest / 3600);
  out->day = static_cast<uint8_t>(day);
  out->month = static_cast<uint8_t>(month);
  out->year = static_cast<uint16_t>(year);
}

// Removes a host file or folder tree (links are removed, never followed).
void removeTreeAt(const char* root, const char* path) { host::fsRemoveTree(root, path); }

// ---- names -----------------------------------------------------------------

bool keptInHostName(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.';
}

void encodeName(const char* name, char* out) {
  static const char kHex[] = "0123456789ABCDEF";
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) {
    if (keptInHostName(*p)) {
      *out++ = static_cast<char>(*p);
    } else {
      *out++ = '%';
      *out++ = kHex[*p >> 4];
      *out++ = kHex[*p & 15];
    }
  }
  *out = 0;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Takes a host name "<position>~<encoded>" apart. False for the stand-in's
// own names and anything not made by it.
bool parseHostName(const char* host, int* slot, char* name) {
  int value = 0;
  const char* p = host;
  if (*p < '0' || *p > '9') return false;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    if (value > 1000000) return false;
  }
  if (*p++ != '~') return false;
  int n = 0;
  while (*p) {
    if (n >= kEeMcNameMax) return false;
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == '%') {
      const int hi = hexValue(p[1]);
      const int lo = hi < 0 ? -1 : hexValue(p[2]);
      if (lo < 0) return false;
      c = static_cast<unsigned char>(hi * 16 + lo);
      p += 3;
    } else if (keptInHostName(c)) {
      ++p;
    } else {
      return false;
    }
    if (c == 0) return false;
    name[n++] = static_cast<char>(c);
  }
  name[n] = 0;
  if (n == 0) return false;
  *slot = value;
  return true;
}

bool validName(const char* name, size_t len) {
  if (len == 0 || len > static_cast<size_t>(kEeMcNameMax)) return false;
  if ((len == 1 && name[0] == '.') || (len == 2 && name[0] == '.' && name[1] == '.')) return false;
  for (size_t i = 0; i < len; ++i)
    if (name[i] == '*' || name[i] == '?' || name[i] == '/') return false;
  return true;
}

bool globMatch(const char* pattern, const char* name) {
  if (pattern[0] == '*' && pattern[1] == 0) return true;  // "*", every listing of a whole folder
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name) {
    if (*pattern == '*') {
      star = pattern++;
      resume = name;
    } else if (*pattern == '?' || *pattern == *name) {
      ++pattern;
      ++name;
    } else if (star) {
      pattern = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == 0;
}

// ---- folders ---------------------------------------------------------------

void indexCardEntries(FolderView& v);
void indexNames(FolderView& v);

// Lists a host folder into a view (see FolderView); a folder that cannot be
// listed gives an empty view.
void readFolder(const char* root, const char* folder, FolderView& v) {
  v.complete = true;
  v.count = 0;
  v.cardCount = 0;
  host::FsDir* d = host::fsOpenDir(root, folder);
  if (!d) {
    indexNames(v);
    return;
  }
  host::FsStat st;
  while (const char* entry = host::fsReadDir(d, &st)) {
    const char* p = entry;
    if (*p < '0' || *p > '9') continue;
    while (*p >= '0' && *p <= '9') ++p;
    if (*p != '~' || std::strlen(entry) >= static_cast<size_t>(kHostNameMax)) continue;
    if (v.count == kViewEntries) {
      v.complete = false;
      continue;
    }
    DirEntry& e = v.store[v.count];
    std::strcpy(e.host, entry);
    e.st = st;
    v.isCard[v.count] = parseHostName(entry, &e.slot, e.name);
    v.order[v.count] = v.count;
    ++v.count;
  }
  host::fsCloseDir(d);
  indexNames(v);
  indexCardEntries(v);
}

unsigned nameHash(const char* name) {
  unsigned h = 2166136261u;
  for (; *name; ++name) h = (h ^ static_cast<unsigned char>(*name)) * 16777619u;
  return h & (FolderView::kNameSlots - 1);
}

// Puts a stored entry in its name's chain.
void indexName(FolderView& v, int stored) {
  const char* p = v.store[stored].host;
  while (*p >= '0' && *p <= '9') ++p;
  v.nameAt[stored] = static_cast<unsigned char>(p + 1 - v.store[stored].host);
  int& head = v.nameHead[nameHash(p + 1)];
  v.nameNext[stored] = head;
  head = stored;
}

// Takes a stored entry out of its name's chain.
void unindexName(FolderView& v, int stored) {
  int* link = &v.nameHead[nameHash(v.store[stored].host + v.nameAt[stored])];
  while (*link >= 0 && *link != stored) link = &v.nameNext[*link];
  if (*link == stored) *link = v.nameNext[stored];
}

// A view just read: every entry in its name's chain.
void indexNames(FolderView& v) {
  for (int& head : v.nameHead) head = -1;
  for (int i = 0; i < v.count; ++i) indexName(v, v.order[i]);
}

// The card entries of a view: the first kSlotLimit entries whose names
// parse, in the listing's order, then sorted by position (insertion sort,
// stable: folders are small, and this allocates nothing).
void indexCardEntries(FolderView& v) {
  for (int i = 0; i < v.count; ++i) v.listed[v.order[i]] = i;
  v.cardCount = 0;
  for (int i = 0; i < v.count && v.cardCount < kSlotLimit; ++i)
    if (v.isCard[v.order[i]]) v.card[v.cardCount++] = v.order[i];
  for (int i = 1; i < v.cardCount; ++i) {
    const int moving = v.card[i];
    int j = i - 1;
    while (j >= 0 && v.store[v.card[j]].slot > v.store[moving].slot) {
      v.card[j + 1] = v.card[j];
      --j;
    }
    v.card[j + 1] = moving;
  }
}

unsigned long long textHash(const char* text) {
  unsigned long long h = 14695981039346656037ull;
  for (; *text; ++text) h = (h ^ static_cast<unsigned char>(*text)) * 1099511628211ull;
  return h;
}

// The view of a host folder: the one kept when nothing changed since it was
// listed, else the folder listed now.
const FolderView& viewOf(const char* root, const char* folder) {
  const unsigned long long changes = host::fsChangeCount();
  const unsigned long long hash = textHash(folder);
  FolderView* spare = nullptr;  // an unused view, else the one used longest ago
  for (FolderView& v : g_views) {
    if (v.used && v.seen != 0 && v.seen == changes && v.folderHash == hash && sameText(v.folder, folder) &&
        sameText(v.root, root)) {
      v.lastUse = ++g_viewClock;
      return v;
    }
    if (!spare || (spare->used && (!v.used || v.lastUse < spare->lastUse))) spare = &v;
  }
  FolderView& v = *spare;
  v.used = false;
  if (std::strlen(folder) >= sizeof v.folder) {
    readFolder(root, folder, v);  // never kept
    v.seen = 0;
    return v;
  }
  readFolder(root, folder, v);
  v.used = changes != 0 && std::strlen(root) < sizeof v.root;
  v.seen = changes;
  if (v.used) std::strcpy(v.root, root);
  std::strcpy(v.folder, folder);
  v.folderHash = hash;
  v.lastUse = ++g_viewClock;
  return v;
}

// How the library's own changes reach the views it keeps. A change made
// through a ViewFollow (constructed before the change, with the host's
// change count then) tells it what it did to the card's folders; the views
// that were right before the change are brought along, and when the
// ViewFollow goes they count as right at the host's new change count, so
// the next look needs no new listing. A change it is not told of is not
// followed: lastly, every view it did not bring along is dropped (seen 0)
// by the new count, as with a change by anyone else.
class ViewFollow {
 public:
  ViewFollow(const char* root) : m_root(root), m_before(host::fsChangeCount()) {}
  ~ViewFollow() {
    if (m_before == 0) return;
    const unsigned long long after = host::fsChangeCount();
    for (FolderView& v : g_views)
      if (v.used && v.seen == m_before) v.seen = m_lost ? 0 : after;
  }
  ViewFollow(const ViewFollow&) = delete;
  ViewFollow& operator=(const ViewFollow&) = delete;

  // An entry made or replaced in `folder`: its host name and facts.
  void put(const char* folder, const char* host, const host::FsStat& st) {
    FolderView* v = kept(folder);
    if (!v) return;
    int at = 0;
    while (at < v->count && hostLess(v->at(at).host, host)) ++at;
    if (at < v->count && sameText(v->at(at).host, host)) {
      v->store[v->order[at]].st = st;
      return;
    }
    if (v->count == kViewEntries) {
      v->seen = 0;  // a full view is read again
      return;
    }
    const int stored = v->count;
    DirEntry& e = v->store[stored];
    std::strcpy(e.host, host);
    e.st = st;
    v->isCard[stored] = parseHostName(host, &e.slot, e.name);
    for (int i = v->count; i > at; --i) v->order[i] = v->order[i - 1];
    v->order[at] = stored;
    ++v->count;
    indexName(*v, stored);
    indexCardEntries(*v);
  }
  // An entry removed from `folder`; with `folderGone`, the entry was a
  // folder, and the views of it and beneath it go too.
  void remove(const char* folder, const char* host, const char* path, bool folderGone) {
    if (folderGone) dropBeneath(path);
    FolderView* v = kept(folder);
    if (!v) return;
    for (int at = 0; at < v->count; ++at) {
      if (!sameText(v->at(at).host, host)) continue;
      const int stored = v->order[at];
      unindexName(*v, stored);
      for (int i = at; i + 1 < v->count; ++i) v->order[i] = v->order[i + 1];
      --v->count;
      // The last stored entry fills the hole.
      if (stored != v->count) {
        unindexName(*v, v->count);
        v->store[stored] = v->store[v->count];
        v->isCard[stored] = v->isCard[v->count];
        for (int i = 0; i < v->count; ++i)
          if (v->order[i] == v->count) v->order[i] = stored;
        indexName(*v, stored);
      }
      indexCardEntries(*v);
      return;
    }
  }
  // A folder's time set: its entry in the folder above.
  void touched(const char* folder, long long seconds) {
    const char* cut = std::strrchr(folder, '/');
    if (!cut) return;
    char above[kHostPathMax];
    const size_t n = static_cast<size_t>(cut - folder);
    if (n >= sizeof above) return;
    std::memcpy(above, folder, n);
    above[n] = 0;
    FolderView* v = kept(above);
    if (!v) return;
    for (int at = 0; at < v->count; ++at)
      if (sameText(v->at(at).host, cut + 1)) v->store[v->order[at]].st.mtime = seconds;
  }
  // A new folder at `path`: no view of an earlier one there stays.
  void made(const char* path) { dropBeneath(path); }
  // The change went some way it cannot tell: no view is kept.
  void lost() { m_lost = true; }

 private:
  // The view of `folder` when it was right before the change.
  FolderView* kept(const char* folder) {
    if (m_before == 0) return nullptr;
    for (FolderView& v : g_views)
      if (v.used && v.seen == m_before && sameText(v.folder, folder) && sameText(v.root, m_root)) return &v;
    return nullptr;
  }
  void dropBeneath(const char* path) {
    const size_t n = std::strlen(path);
    for (FolderView& v : g_views) {
      if (!v.used || !sameText(v.root, m_root)) continue;
      if (std::strncmp(v.folder, path, n) == 0 && (v.folder[n] == 0 || v.folder[n] == '/')) v.seen = 0;
    }
  }
  // The listing's order of host names: bytes as unsigned, a prefix first.
  static bool hostLess(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    return static_cast<unsigned char>(*a) < static_cast<unsigned char>(*b);
  }

  const char* m_root;
  const unsigned long long m_before;
  bool m_lost = false;
};

// The facts a listing gives of a folder or a file the library just made.
host::FsStat madeFolder(long long seconds) { return host::FsStat{true, false, false, true, 0, seconds}; }
host::FsStat madeFile(long long size, long long seconds) {
  return host::FsStat{false, true, false, true, size, seconds};
}

// The card entries of a host folder, in position order (at most
// kSlotLimit: entries beyond them are not seen). Valid until the next look
// at a folder.
struct CardEntries {
  const FolderView* view;
  int count() const { return view->cardCount; }
  const DirEntry& operator[](int i) const { return view->store[view->card[i]]; }
};
CardEntries listFolder(const char* root, const char* folder) { return CardEntries{&viewOf(root, folder)}; }

// Finds the entry of card name `name` in a host folder; its host name goes
// to hostName, and whether it is a folder (a link never is) to *isDir.
bool findEntry(const char* root, const char* folder, const char* name, char* hostName, bool* isDir) {
  char encoded[kEeMcNameMax * 3 + 1];
  encodeName(name, encoded);
  const FolderView& v = viewOf(root, folder);
  if (v.complete) {
    int first = -1;  // names may repeat (entries not made here): the first listed
    for (int i = v.nameHead[nameHash(encoded)]; i >= 0; i = v.nameNext[i])
      if (sameText(v.store[i].host + v.nameAt[i], encoded) && (first < 0 || v.listed[i] < v.listed[first])) first = i;
    if (first < 0) return false;
    std::strcpy(hostName, v.store[first].host);
    *isDir = v.store[first].st.isDir;
    return true;
  }
  // More entries than a view keeps: through the folder itself.
  host::FsDir* d = host::fsOpenDir(root, folder);
  if (!d) return false;
  bool found = false;
  host::FsStat st;
  while (const char* entry = host::fsReadDir(d, &st)) {
    const char* p = entry;
    if (*p < '0' || *p > '9') continue;
    while (*p >= '0' && *p <= '9') ++p;
    if (*p == '~' && std::strcmp(p + 1, encoded) == 0 && std::strlen(entry) < static_cast<size_t>(kHostNameMax)) {
      std::strcpy(hostName, entry);
      *isDir = st.isDir;
      found = true;
      break;
    }
  }
  host::fsCloseDir(d);
  return found;
}

// The place of a new entry in a folder: the lowest position free (new
// entries being written count), or -1 when the folder is full (it holds
// kEeMcDirEntriesMax entries, those being written included).
int placeFor(const char* root, const char* folder) {
  bool taken[kSlotLimit] = {};
  const CardEntries entries = listFolder(root, folder);
  int count = entries.count();
  for (int i = 0; i < count; ++i)
    if (entries[i].slot < kSlotLimit) taken[entries[i].slot] = true;
  for (const Handle& h : g_handles) {
    if (!h.used || !h.isNew || std::strcmp(h.dir, folder) != 0) continue;
    ++count;
    if (h.slot < kSlotLimit) taken[h.slot] = true;
  }
  if (count >= kEeMcDirEntriesMax) return -1;
  for (int i = 0; i < kSlotLimit; ++i)
    if (!taken[i]) return i;
  return -1;
}

// Units taken by the card entries under a host folder (the folder itself not
// counted). Paths are rebuilt in one buffer.
long long unitsUnder(const char* root, char* path, size_t len, size_t cap) {
  long long units = 0;
  host::FsDir* d = host::fsOpenDir(root, path);
  if (!d) return 0;
  char name[kEeMcNameMax + 1];
  host::FsStat st;
  while (const char* entry = host::fsReadDir(d, &st)) {
    int slot;
    if (!parseHostName(entry, &slot, name)) continue;
    if (!st.isDir) {
      units += unitsFor(st.size);
      continue;
    }
    const size_t n = std::strlen(entry);
    if (len + 1 + n + 1 > cap) continue;
    path[len] = '/';
    std::memcpy(path + len + 1, entry, n + 1);
    units += 1 + unitsUnder(root, path, len + 1 + n, cap);
    path[len] = 0;
  }
  host::fsCloseDir(d);
  return units;
}

// Removes what a killed run left behind: every '#' name under a folder.
void purgeLeftovers(const char* root, char* path, size_t len, size_t cap) {
  host::FsDir* d = host::fsOpenDir(root, path);
  if (!d) return;
  while (const char* entry = host::fsReadDir(d)) {
    const size_t n = std::strlen(entry);
    if (len + 1 + n + 1 > cap) continue;
    path[len] = '/';
    std::memcpy(path + len + 1, entry, n + 1);
    host::FsStat st;
    if (entry[0] == '#')
      host::fsRemoveTree(root, path);
    else if (host::fsStat(root, path, &st, false) == 0 && st.isDir)
      purgeLeftovers(root, path, len + 1 + n, cap);
    path[len] = 0;
  }
  host::fsCloseDir(d);
}

// ---- cards -----------------------------------------------------------------

const char* rootOf(const Handle& h) { return g_cards[h.port].writeRoot; }

// Back to an unused handle, as constructed (the paths emptied, not wiped:
// a handle is some 12 KB).
void clearHandle(Handle& h) {
  h.used = false;
  h.port = 0;
  h.reading = h.writing = h.failed = h.isNew = false;
  h.hostFd = -1;
  h.pos = h.size = h.committedSize = 0;
  h.slot = -1;
  h.name[0] = h.dir[0] = h.target[0] = h.temp[0] = 0;
}

void dropHandle(Handle& h) {
  if (h.hostFd >= 0) host::fsClose(h.hostFd);
  if (h.writing && h.temp[0]) {
    host::fsUnlink(rootOf(h), h.temp);
    touch(rootOf(h), h.dir);
  }
  clearHandle(h);
}

void dropHandles(int port) {
  for (Handle& h : g_handles)
    if (h.used && h.port == port) dropHandle(h);
}

void forgetLibraryState(Card& c) {
  c.known = false;
  std::strcpy(c.cwd, "/");
  c.listing = false;
}

bool writeMeta(const Card& c) {
  char text[256];
  const int n = std::snprintf(text, sizeof text,
                              "# memory card (host stand-in)\npresent %d\nkind %d\nformatted %d\ncapacity %d\n",
                              c.present ? 1 : 0, static_cast<int>(c.kind), c.formatted ? 1 : 0, c.capacity);
  char temp[kHostPathMax], meta[kHostPathMax];
  if (!join(temp, sizeof temp, c.folder, "#card.tmp") || !join(meta, sizeof meta, c.folder, "card")) return false;
  const int fd = host::fsOpen(c.writeRoot, temp, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  const bool ok = host::fsWrite(fd, text, static_cast<size_t>(n)) == n && host::fsSync(fd) == 0;
  host::fsClose(fd);
  if (!ok || host::fsRename(c.writeRoot, temp, meta) != 0) {
    host::fsUnlink(c.writeRoot, temp);
    return false;
  }
  syncFolder(c.writeRoot, c.folder);
  return true;
}

void readMeta(Card& c, int port) {
  c.present = port == 0;
  c.kind = kEeMcTypeConsoleCard;
  c.formatted = true;
  c.capacity = kEeMcDefaultCapacity;
  char meta[kHostPathMax];
  if (!join(meta, sizeof meta, c.folder, "card")) return;
  const int fd = host::fsOpen(c.writeRoot, meta, O_RDONLY);
  if (fd < 0) {
    writeMeta(c);
    return;
  }
  char text[4096];
  const long long got = host::fsRead(fd, text, sizeof text - 1);
  host::fsClose(fd);
  text[got > 0 ? got : 0] = 0;
  char* save = nullptr;
  for (char* line = strtok_r(text, "\n", &save); line; line = strtok_r(nullptr, "\n", &save)) {
    char key[32];
    int value;
    if (std::sscanf(line, "%31s %d", key, &value) != 2) continue;
    if (std::strcmp(key, "present") == 0) c.present = value != 0;
    if (std::strcmp(key, "kind") == 0 && value >= kEeMcTypeOlderCard && value <= kEeMcTypePocket)
      c.kind = static_cast<EeMcCardKind>(value);
    if (std::strcmp(key, "formatted") == 0) c.formatted = value != 0;
    if (std::strcmp(key, "capacity") == 0 && value >= 1) c.capacity = value;
  }
}

// Loads the port's card from the disk when this run has not yet, or when
// the write root changed since. False on a host error.
bool ensureLoaded(int port) {
  Card& c = g_cards[port];
  const char* writeRoot = host::filesWriteRoot();
  if (c.loaded && sameText(c.writeRoot, writeRoot)) return true;
  dropHandles(port);
  c = Card{};
  if (std::snprintf(c.writeRoot, sizeof c.writeRoot, "%s", writeRoot) >= static_cast<int>(sizeof c.writeRoot))
    return false;
  std::snprintf(c.folder, sizeof c.folder, "memcard/port%d", port);
  std::snprintf(c.root, sizeof c.root, "memcard/port%d/root", port);
  // The write root itself is the host's setting, made where it is missing.
  host::FsStat st;
  if (host::fsStat(writeRoot, "", &st) != 0 && host::fsMkdirs(nullptr, writeRoot) != 0) return false;
  if (!makeFolders(c.writeRoot, c.root)) return false;
  readMeta(c, port);
  c.loaded = true;
  return true;
}

// Erases the card's contents: the root is renamed aside in one step, a new
// empty root made, and the old one removed.
bool eraseCard(Card& c) {
  char aside[kHostPathMax];
  char leaf[64];
  std::snprintf(leaf, sizeof leaf, "#erase-%d-%u", static_cast<int>(::getpid()), g_tempCounter++);
  if (!join(aside, sizeof aside, c.folder, leaf)) return false;
  const int moved = host::fsRename(c.writeRoot, c.root, aside);
  if (moved != 0 && moved != -ENOENT) return false;
  const bool ok = host::fsMkdir(c.writeRoot, c.root) == 0;
  syncFolder(c.writeRoot, c.folder);
  removeTreeAt(c.writeRoot, aside);
  if (ok) touch(c.writeRoot, c.root);
  // A new, empty root: it holds no units.
  c.units = 0;
  c.unitsSeen = ok ? host::fsChangeCount() : 0;
  return ok;
}

// The units the card's entries take: kept while nothing changed (see "What
// it learnt of the store"), else counted.
long long usedUnits(Card& c) {
  const unsigned long long changes = host::fsChangeCount();
  if (changes == 0 || changes != c.unitsSeen) {
    char path[kHostPathMax];
    copyText(path, sizeof path, c.root);
    c.units = unitsUnder(c.writeRoot, path, std::strlen(path), sizeof path);
    c.unitsSeen = changes;
  }
  return c.units;
}

// Follows a change the library itself made to the card, taking `delta`
// units: `before` is the host's change count taken before the change. The
// count stays kept only when it was right just before. (The library's calls
// hold its lock, and no one else writes beneath a card.)
void unitsChanged(Card& c, unsigned long long before, long long delta) {
  if (before == 0 || before != c.unitsSeen) {
    c.unitsSeen = 0;
    return;
  }
  c.units += delta;
  c.unitsSeen = host::fsChangeCount();
}

// The host's change count before a change the library makes (see
// unitsChanged).
unsigned long long changesBefore() { return host::fsChangeCount(); }

long long freeUnits(Card& c, int port) {
  long long used = usedUnits(c);
  for (const Handle& h : g_handles)
    if (h.used && h.port == port && h.writing)
      used += unitsFor(h.size) - (h.isNew ? 0 : unitsFor(h.committedSize));
  const long long free = c.capacity - used;
  return free < 0 ? 0 : free;
}

// 0 when the port's card takes file-system calls (stored in *out), else the
// result to report.
int usableCard(int port, int slot, Card** out, bool needFormatted = true) {
  if (!validPort(port) || slot != 0) return kEeMcResultNoCard;
  if (!ensureLoaded(port)) return kEeMcResultFailed;
  Card& c = g_cards[port];
  if (!c.present) return kEeMcResultNoCard;
  if (c.kind != kEeMcTypeConsoleCard) return kEeMcResultFailed;
  if (needFormatted && !c.formatted) return kEeMcResultUnformatted;
  *out = &c;
  return 0;
}

// Resolves a card path against the card's current directory.
int resolve(const Card& c, const char* path, Resolved* r) {
  if (!path) return kEeMcResultFailed;
  const size_t pathLen = std::strlen(path);
  if (pathLen >= static_cast<size_t>(kEeMcPathMax)) return kEeMcResultDenied;
  static char scratch[2 * kEeMcPathMax + 2];
  static const char* parts[kMaxComponents];
  static size_t lengths[kMaxComponents];
  // Both fit: the path and the current directory are each shorter than
  // kEeMcPathMax.
  if (path[0] == '/') {
    std::memcpy(scratch, path, pathLen + 1);
  } else {
    const size_t cwdLen = std::strlen(c.cwd);
    std::memcpy(scratch, c.cwd, cwdLen);
    scratch[cwdLen] = '/';
    std::memcpy(scratch + cwdLen + 1, path, pathLen + 1);
  }
  int n = 0;
  for (char* p = scratch; *p;) {
    while (*p == '/') ++p;
    if (!*p) break;
    char* start = p;
    while (*p && *p != '/') ++p;
    const size_t len = static_cast<size_t>(p - start);
    if (*p) *p++ = 0;
    if (len == 1 && start[0] == '.') continue;
    if (len == 2 && start[0] == '.' && start[1] == '.') {
      if (n > 0) --n;
      continue;
    }
    if (!validName(start, len) || n >= kMaxComponents) return kEeMcResultDenied;
    parts[n] = start;
    lengths[n] = len;
    ++n;
  }
  // The absolute card path.
  size_t at = 0;
  r->card[0] = '/';
  r->card[1] = 0;
  for (int i = 0; i < n; ++i) {
    if (at + 1 + lengths[i] + 1 > sizeof r->card) return kEeMcResultDenied;
    r->card[at++] = '/';
    std::memcpy(r->card + at, parts[i], lengths[i]);
    at += lengths[i];
    r->card[at] = 0;
  }
  if (at == 0) at = 1;
  // Down the host folders.
  char host[kHostPathMax];
  char hostName[kHostNameMax];
  copyText(host, sizeof host, c.root);
  for (int i = 0; i + 1 < n; ++i) {
    bool isDir = false;
    if (!findEntry(c.writeRoot, host, parts[i], hostName, &isDir) || !isDir) return kEeMcResultNoEntry;
    char next[kHostPathMax];
    if (!join(next, sizeof next, host, hostName)) return kEeMcResultDenied;
    std::strcpy(host, next);
  }
  if (n == 0) {
    copyText(r->parent, sizeof r->parent, c.root);
    copyText(r->path, sizeof r->path, c.root);
    r->name[0] = 0;
    r->exists = r->isDir = r->isRoot = true;
    return 0;
  }
  std::strcpy(r->parent, host);
  std::memcpy(r->name, parts[n - 1], lengths[n - 1]);
  r->name[lengths[n - 1]] = 0;
  r->isRoot = false;
  r->path[0] = 0;
  bool isDir = false;
  r->exists = findEntry(c.writeRoot, host, r->name, hostName, &isDir);
  if (r->exists && !join(r->path, sizeof r->path, host, hostName)) return kEeMcResultDenied;
  r->isDir = r->exists && isDir;
  return 0;
}

Handle* handleFor(int fd) {
  if (fd < 0 || fd >= kEeMcMaxFiles || !g_handles[fd].used) return nullptr;
  return &g_handles[fd];
}

bool anyHandleOn(const char* path, bool orBelow) {
  const size_t len = std::strlen(path);
  for (const Handle& h : g_handles) {
    if (!h.used) continue;
    if (std::strcmp(h.target, path) == 0) return true;
    if (orBelow && std::strncmp(h.dir, path, len) == 0 && (h.dir[len] == 0 || h.dir[len] == '/')) return true;
  }
  return false;
}

// ---- the operation in flight, scripts and faults ---------------------------

bool operationDone() {
  return !g_op.slow || g_op.pollsLeft <= 0 || host::clockNow() >= g_op.due;
}

// The immediate answer of a starting call: 0 to go on.
int beginCall() {
  if (!g_initialised) return kEeMcCallNotReady;
  if (g_op.active) {
    if (!operationDone()) return kEeMcCallBusy;
    g_op = Operation{};  // ran its time and was never reported: dropped
  }
  return kEeMcCallStarted;
}

void startOperation(int func, int result, bool slow = false) {
  g_op.active = true;
  g_op.func = func;
  g_op.result = result;
  g_op.slow = slow;
  g_op.pollsLeft = slow ? kEeMcFormatPolls : 0;
  g_op.due = slow ? host::clockNow() + kEeMcFormatTime : 0;
}

bool takeScript(const char* call, int* result) {
  for (Script& s : g_scripts) {
    if (s.count <= 0 || std::strcmp(s.name, call) != 0) continue;
    *result = s.result;
    --s.count;
    return true;
  }
  return false;
}

// A scripted answer, an injected "no card" or an injected failure.
bool overridden(const char* call, int* result) {
  if (takeScript(call, result)) return true;
  char noCard[kScriptNameMax + 8];
  const size_t n = std::strlen(call);
  if (n + sizeof ":nocard" > sizeof noCard) return false;
  std::memcpy(noCard, call, n);
  std::memcpy(noCard + n, ":nocard", sizeof ":nocard");
  if (host::faultShouldFail(noCard)) {
    *result = kEeMcResultNoCard;
    return true;
  }
  if (host::faultShouldFail(call)) {
    *result = kEeMcResultFailed;
    return true;
  }
  return false;
}

// A name for the trace: bytes outside 0x20..0x7E, the backslash, the double
// quote and both bytes of a Shift-JIS pair as \xNN.
bool shiftJisLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

const char* traceName(const char* name, char* out, size_t outSize) {
  if (!name) return "(null)";
  size_t at = 0;
  bool trail = false;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p && at + 5 < outSize; ++p) {
    if (!trail && *p >= 0x20 && *p <= 0x7E && *p != '\\' && *p != '"')
      out[at++] = static_cast<char>(*p);
    else
      at += static_cast<size_t>(std::snprintf(out + at, outSize - at, "\\x%02X", *p));
    trail = !trail && shiftJisLead(*p);
  }
  out[at] = 0;
  return out;
}

void traceNamed(const char* call, int port, int slot, const char* name, const char* extraFormat = nullptr,
                long long a = 0, long long b = 0) {
  if (!host::traceEnabled()) return;
  char shown[kEeMcPathMax * 4 + 8];
  traceName(name, shown, sizeof shown);
  const char* quote = name ? "\"" : "";
  if (!extraFormat) {
    host::traceCall(call, "%d, %d, %s%s%s", port, slot, quote, shown, quote);
  } else {
    char extra[64];
    std::snprintf(extra, sizeof extra, extraFormat, a, b);
    host::traceCall(call, "%d, %d, %s%s%s, %s", port, slot, quote, shown, quote, extra);
  }
}

// ---- the operations --------------------------------------------------------

int doGetInfo(int port, int slot, int* type, int* free, int* format) {
  int t = 0, f = 0, fmt = 0, result;
  if (!validPort(port) || slot != 0) {
    result = kEeMcResultNoCard;
  } else if (!ensureLoaded(port)) {
    result = kEeMcResultFailed;
  } else {
    Card& c = g_cards[port];
    if (!c.present) {
      result = kEeMcResultNoCard;
    } else {
      t = c.kind;
      fmt = c.formatted ? 1 : 0;
      f = c.kind == kEeMcTypeConsoleCard && c.formatted ? static_cast<int>(freeUnits(c, port)) : 0;
      result = c.known ? kEeMcResultOk : c.formatted ? kEeMcResultNewCard : kEeMcResultUnformatted;
      c.known = true;
    }
  }
  if (result == kEeMcResultFailed) return result;
  if (type) *type = t;
  if (free) *free = f;
  if (format) *format = fmt;
  return result;
}

int doFormat(int port, int slot, bool formatted) {
  Card* c;
  const int r = usableCard(port, slot, &c, false);
  if (r) return r;
  dropHandles(port);
  c->listing = false;
  std::strcpy(c->cwd, "/");
  if (!formatted) {
    // Unformatted first: a run killed while erasing leaves an unformatted card.
    c->formatted = false;
    if (!writeMeta(*c)) {
      c->formatted = true;
      return kEeMcResultFailed;
    }
    return eraseCard(*c) ? kEeMcResultOk : kEeMcResultFailed;
  }
  if (!eraseCard(*c)) return kEeMcResultFailed;
  c->formatted = true;
  return writeMeta(*c) ? kEeMcResultOk : kEeMcResultFailed;
}

int doMkdir(int port, int slot, const char* name) {
  Card* c;
  int r = usableCard(port, slot, &c);
  if (r) return r;
  Resolved res;
  if ((r = resolve(*c, name, &res)) != 0) return r;
  if (res.exists) return kEeMcResultExists;
  const int slotAt = placeFor(c->writeRoot, res.parent);
  if (slotAt < 0 || freeUnits(*c, port) < 1) return kEeMcResultFull;
  char encoded[kEeMcNameMax * 3 + 1], leaf[kHostNameMax], path[kHostPathMax];
  encodeName(res.name, encoded);
  entryHostName(leaf, slotAt, encoded);
  if (!join(path, sizeof path, res.parent, leaf)) return kEeMcResultDenied;
  const unsigned long long before = changesBefore();
  ViewFollow follow(c->writeRoot);
  if (host::fsMkdir(c->writeRoot, path) != 0) return kEeMcResultFailed;
  touch(c->writeRoot, path);
  touch(c->writeRoot, res.parent);
  syncFolder(c->writeRoot, res.parent);
  unitsChanged(*c, before, 1);
  const long long now = cardNow();
  follow.made(path);
  follow.put(res.parent, leaf, madeFolder(now));
  follow.touched(res.parent, now);
  return kEeMcResultOk;
}

int doChdir(int port, int slot, const char* newDir, char* curDir) {
  Card* c;
  int r = usableCard(port, slot, &c);
  if (r) return r;
  Resolved res;
  if ((r = resolve(*c, newDir, &res)) != 0) return r;
  if (!res.exists) return kEeMcResultNoEntry;
  if (!res.isDir) return kEeMcResultDenied;
  if (curDir) std::strcpy(curDir, c->cwd);
  std::strcpy(c->cwd, res.card);
  return kEeMcResultOk;
}

void fillEntry(sceMcTblGetDir* out, const host::FsStat& st, const char* name) {
  std::memset(out, 0, sizeof *out);
  const bool dir = st.isDir;
  // The entries of a listing mostly share one time: its date is worked out
  // once (under the library's lock, as every call here).
  static long long s_seconds = 0;
  static sceMcStDateTime s_date = {};
  static bool s_dated = false;
  if (!s_dated || s_seconds != st.mtime) {
    fillDate(&s_date, st.mtime);
    s_seconds = st.mtime;
    s_dated = true;
  }
  out->modified = s_date;
  out->created = out->modified;
  out->fileSize = dir ? 0 : static_cast<uint32_t>(st.size);
  out->attributes = static_cast<uint16_t>(kEeMcAttrRead | kEeMcAttrWrite | kEeMcAttrExecute | kEeMcAttrExists |
                                          (dir ? kEeMcAttrSubdir : kEeMcAttrFile));
  std::strncpy(reinterpret_cast<char*>(out->name), name, sizeof out->name - 1);
}

// Goes on with the port's listing: entries after listLast that match.
int continueListing(Card& c, int maxent, sceMcTblGetDir* table) {
  int stored = 0;
  if (!c.listing || maxent <= 0 || !isDirectory(c.writeRoot, c.listDir)) return 0;  // gone since the first call
  if (!c.listRoot) {
    for (int dot = -2; dot <= -1 && stored < maxent; ++dot) {
      if (c.listLast >= dot) continue;
      const char* name = dot == -2 ? "." : "..";
      c.listLast = dot;
      if (!globMatch(c.listPattern, name)) continue;
      char parent[kHostPathMax];
      std::snprintf(parent, sizeof parent, "%s", c.listDir);
      if (dot == -1) {
        if (char* cut = std::strrchr(parent, '/')) *cut = 0;
      }
      host::FsStat st;
      if (host::fsStat(c.writeRoot, parent, &st) != 0) std::memset(&st, 0, sizeof st);
      fillEntry(&table[stored++], st, name);
    }
  }
  const CardEntries entries = listFolder(c.writeRoot, c.listDir);
  for (int i = 0; i < entries.count() && stored < maxent; ++i) {
    const DirEntry& e = entries[i];
    if (e.slot <= c.listLast) continue;
    c.listLast = e.slot;
    if (!globMatch(c.listPattern, e.name)) continue;
    fillEntry(&table[stored++], e.st, e.name);
  }
  return stored;
}

int doGetDir(int port, int slot, const char* name, unsigned mode, int maxent, sceMcTblGetDir* table) {
  Card* c;
  int r = usableCard(port, slot, &c);
  if (r) return r;
  if (maxent > 0 && !table) return kEeMcResultFailed;
  if (mode != kEeMcGetDirFirst) return continueListing(*c, maxent, table);
  if (!name) return kEeMcResultFailed;
  const char* cut = std::strrchr(name, '/');
  const char* pattern = cut ? cut + 1 : name;
  const size_t patternLen = std::strlen(pattern);
  if (patternLen == 0 || patternLen > static_cast<size_t>(kEeMcNameMax)) return kEeMcResultDenied;
  char dirPart[kEeMcPathMax];
  if (!cut) {
    std::strcpy(dirPart, ".");
  } else if (cut == name) {
    std::strcpy(dirPart, "/");
  } else {
    const size_t len = static_cast<size_t>(cut - name);
    if (len >= sizeof dirPart) return kEeMcResultDenied;
    std::memcpy(dirPart, name, len);
    dirPart[len] = 0;
  }
  Resolved res;
  if ((r = resolve(*c, dirPart, &res)) != 0) return r;
  if (!res.exists) return kEeMcResultNoEntry;
  if (!res.isDir) return kEeMcResultDenied;
  c->listing = true;
  c->listRoot = res.isRoot;
  std::memcpy(c->listDir, res.path, sizeof c->listDir);
  std::memcpy(c->listPattern, pattern, patternLen + 1);
  c->listLast = -3;
  return continueListing(*c, maxent, table);
}

int doOpen(int port, int slot, const char* name, int mode) {
  Card* c;
  int r = usableCard(port, slot, &c);
  if (r) return r;
  const bool create = (mode & kEeMcOpenCreate) != 0;
  int access = mode & kEeMcOpenReadWrite;
  if (access == 0 && create) access = kEeMcOpenWrite;
  if (access == 0) return kEeMcResultDenied;
  Resolved res;
  if ((r = resolve(*c, name, &res)) != 0) return r;
  if (res.isRoot || (res.exists && res.isDir)) return kEeMcResultDenied;
  if (!res.exists && !create) return kEeMcResultNoEntry;
  int fd = 0;
  while (fd < kEeMcMaxFiles && g_handles[fd].used) ++fd;
  if (fd == kEeMcMaxFiles) return kEeMcResultTooManyOpen;
  // Filled in place; it counts as open (used) only at the end, and any way
  // out before that leaves it unused.
  Handle& h = g_handles[fd];
  struct Unopened {
    Handle& h;
    ~Unopened() {
      if (!h.used) clearHandle(h);
    }
  } unopened{h};
  clearHandle(h);
  h.port = port;
  h.reading = (access & kEeMcOpenRead) != 0;
  h.writing = (access & kEeMcOpenWrite) != 0;
  std::strcpy(h.dir, res.parent);
  copyText(h.name, sizeof h.name, res.name);
  if (!h.writing) {
    std::strcpy(h.target, res.path);
    h.hostFd = host::fsOpen(c->writeRoot, res.path, O_RDONLY);
    if (h.hostFd < 0) return kEeMcResultFailed;
    h.size = h.committedSize = fileSize(c->writeRoot, res.path);
    h.used = true;
    return fd;
  }
  for (const Handle& other : g_handles) {
    if (!other.used || !other.writing || other.port != port || std::strcmp(other.dir, h.dir) != 0) continue;
    if (std::strcmp(other.name, h.name) == 0) return kEeMcResultDenied;  // already open for writing
  }
  if (res.exists) {
    std::strcpy(h.target, res.path);
    h.committedSize = fileSize(c->writeRoot, res.path);
  } else {
    h.slot = placeFor(c->writeRoot, res.parent);
    if (h.slot < 0 || freeUnits(*c, port) < 1) return kEeMcResultFull;
    char encoded[kEeMcNameMax * 3 + 1], leaf[kHostNameMax];
    encodeName(res.name, encoded);
    entryHostName(leaf, h.slot, encoded);
    if (!join(h.target, sizeof h.target, res.parent, leaf)) return kEeMcResultDenied;
    h.isNew = true;
  }
  char leaf[64];
  tempName(leaf, "#w", g_tempCounter++);
  if (!join(h.temp, sizeof h.temp, res.parent, leaf)) return kEeMcResultDenied;
  // The aside copy changes the store, not the card's entries.
  struct Follow {
    Card& c;
    unsigned long long before;
    ~Follow() { unitsChanged(c, before, 0); }
  } follow{*c, changesBefore()};
  ViewFollow views(c->writeRoot);
  h.hostFd = host::fsOpen(c->writeRoot, h.temp, O_RDWR | O_CREAT | O_EXCL, 0644);
  if (h.hostFd < 0) return kEeMcResultFailed;
  if (res.exists) {
    const int old = host::fsOpen(c->writeRoot, res.path, O_RDONLY);
    const bool copied = old >= 0 && host::fsCopy(old, h.hostFd);
    if (old >= 0) host::fsClose(old);
    if (!copied) {
      host::fsClose(h.hostFd);
      host::fsUnlink(c->writeRoot, h.temp);
      return kEeMcResultFailed;
    }
  }
  touch(c->writeRoot, res.parent);
  views.touched(res.parent, cardNow());
  h.size = h.committedSize;
  h.used = true;
  return fd;
}

// Makes a write handle's contents the entry's, in one rename.
int commit(Handle& h) {
  const char* root = rootOf(h);
  bool ok = host::fsSync(h.hostFd) == 0;
  host::fsSetTimeFd(h.hostFd, cardNow());
  ok = host::fsClose(h.hostFd) == 0 && ok;
  h.hostFd = -1;
  if (!ok || host::fsRename(root, h.temp, h.target) != 0) return kEeMcResultFailed;
  h.temp[0] = 0;  // nothing left to remove
  touch(root, h.dir);
  syncFolder(root, h.dir);
  return kEeMcResultOk;
}

int doClose(int fd, bool keep) {
  Handle* h = handleFor(fd);
  if (!h) return kEeMcResultFailed;
  Card& c = g_cards[h->port];
  const unsigned long long before = changesBefore();
  ViewFollow follow(c.writeRoot);
  int result = kEeMcResultOk;
  long long delta = 0;
  if (h->writing) {
    result = keep && !h->failed ? commit(*h) : kEeMcResultFailed;
    // Made whole, the entry is the aside copy under its own name; else the
    // copy goes. The folder's time is set either way.
    const long long now = cardNow();
    if (result == kEeMcResultOk) {
      delta = unitsFor(h->size) - (h->isNew ? 0 : unitsFor(h->committedSize));
      const char* cut = std::strrchr(h->target, '/');
      if (cut)
        follow.put(h->dir, cut + 1, madeFile(h->size, now));
      else
        follow.lost();
    }
    follow.touched(h->dir, now);
  }
  dropHandle(*h);
  unitsChanged(c, before, delta);
  return result;
}

int doRead(int fd, void* buffer, int size) {
  Handle* h = handleFor(fd);
  if (!h) return kEeMcResultFailed;
  if (!h->reading) return kEeMcResultDenied;
  if (size < 0 || (!buffer && size > 0)) return kEeMcResultFailed;
  char* out = static_cast<char*>(buffer);
  int done = 0;
  while (done < size) {
    const long long n = host::fsPread(h->hostFd, out + done, static_cast<size_t>(size - done), h->pos + done);
    if (n < 0) return kEeMcResultFailed;
    if (n == 0) break;
    done += static_cast<int>(n);
  }
  h->pos += done;
  return done;
}

int doWrite(int fd, const void* buffer, int size) {
  Handle* h = handleFor(fd);
  if (!h) return kEeMcResultFailed;
  if (!h->writing) return kEeMcResultDenied;
  if (size < 0 || (!buffer && size > 0)) return kEeMcResultFailed;
  if (size == 0) return 0;
  const long long end = h->pos + size;
  if (end > 0x7FFFFFFFll) return kEeMcResultFull;
  const long long newSize = end > h->size ? end : h->size;
  const long long more = unitsFor(newSize) - unitsFor(h->size);
  if (more > 0 && more > freeUnits(g_cards[h->port], h->port)) return kEeMcResultFull;
  const char* in = static_cast<const char*>(buffer);
  Card& c = g_cards[h->port];
  const unsigned long long before = changesBefore();
  struct Follow {  // the aside copy changes, not the card's entries
    Card& c;
    unsigned long long before;
    ~Follow() { unitsChanged(c, before, 0); }
  } follow{c, before};
  ViewFollow views(c.writeRoot);  // nothing a listing shows changes
  int done = 0;
  while (done < size) {
    const long long n = host::fsPwrite(h->hostFd, in + done, static_cast<size_t>(size - done), h->pos + done);
    if (n <= 0) {
      h->failed = true;
      return kEeMcResultFailed;
    }
    done += static_cast<int>(n);
  }
  h->pos = end;
  h->size = newSize;
  return size;
}

bool holdsCardEntries(const char* root, const char* folder) { return listFolder(root, folder).count() > 0; }

int doDelete(int port, int slot, const char* name) {
  Card* c;
  int r = usableCard(port, slot, &c);
  if (r) return r;
  Resolved res;
  if ((r = resolve(*c, name, &res)) != 0) return r;
  if (!res.exists) return kEeMcResultNoEntry;
  if (res.isRoot || anyHandleOn(res.path, res.isDir)) return kEeMcResultDenied;
  const long long freed = res.isDir ? 1 : unitsFor(fileSize(c->writeRoot, res.path));
  const unsigned long long before = changesBefore();
  struct Follow {  // what the removal gave back, once it is done
    Card& c;
    unsigned long long before;
    long long delta;
    ~Follow() { unitsChanged(c, before, delta); }
  } follow{*c, before, 0};
  ViewFollow views(c->writeRoot);
  if (res.isDir) {
    if (holdsCardEntries(c->writeRoot, res.path)) return kEeMcResultNotEmpty;
    char path[kHostPathMax];
    std::memcpy(path, res.path, sizeof path);
    purgeLeftovers(c->writeRoot, path, std::strlen(path), sizeof path);
    if (host::fsRmdir(c->writeRoot, res.path) != 0) return kEeMcResultFailed;
  } else if (host::fsUnlink(c->writeRoot, res.path) != 0) {
    return kEeMcResultFailed;
  }
  follow.delta = -freed;
  touch(c->writeRoot, res.parent);
  syncFolder(c->writeRoot, res.parent);
  const char* cut = std::strrchr(res.path, '/');
  if (cut)
    views.remove(res.parent, cut + 1, res.path, res.isDir);
  else
    views.lost();
  views.touched(res.parent, cardNow());
  return kEeMcResultOk;
}

// Starts one of the library's asynchronous calls: the busy checks, then the
// call's result (a scripted or injected one, or what `work` answers), filed
// for sceMcSync. `onOverridden` sees a scripted or injected result instead
// of `work` running.
template <typename Work, typename Overridden>
int startCall(const char* call, int func, Work work, Overridden onOverridden, bool slow = false) {
  std::lock_guard<std::mutex> guard(g_lock);
  const int r = beginCall();
  if (r) return r;
  int result;
  if (overridden(call, &result))
    onOverridden(result);
  else
    result = work();
  startOperation(func, result, slow);
  return kEeMcCallStarted;
}

template <typename Work>
int startCall(const char* call, int func, Work work, bool slow = false) {
  return startCall(call, func, work, [](int) {}, slow);
}

}  // namespace

// ---- the library's calls -------------------------------------------------

int sceMcInit() {
  host::traceCall("sceMcInit");
  std::lock_guard<std::mutex> guard(g_lock);
  if (host::faultShouldFail("sceMcInit")) return kEeMcInitFailed;
  for (Handle& h : g_handles)
    if (h.used) dropHandle(h);
  g_op = Operation{};
  for (int port = 0; port < kEeMcPorts; ++port) {
    g_cards[port].loaded = false;
    if (!ensureLoaded(port)) continue;
    Card& c = g_cards[port];
    forgetLibraryState(c);
    char path[kHostPathMax];
    std::snprintf(path, sizeof path, "%s", c.folder);
    purgeLeftovers(c.writeRoot, path, std::strlen(path), sizeof path);
  }
  g_initialised = true;
  int scripted;
  return takeScript("sceMcInit", &scripted) ? scripted : kEeMcInitOk;
}

int sceMcGetInfo(int port, int slot, int* type, int* free, int* format) {
  host::traceCall("sceMcGetInfo", "%d, %d", port, slot);
  return startCall("sceMcGetInfo", kEeMcFuncGetInfo, [&] { return doGetInfo(port, slot, type, free, format); });
}

int sceMcFormat(int port, int slot) {
  host::traceCall("sceMcFormat", "%d, %d", port, slot);
  return startCall("sceMcFormat", kEeMcFuncFormat, [&] { return doFormat(port, slot, true); }, true);
}

int sceMcUnformat(int port, int slot) {
  host::traceCall("sceMcUnformat", "%d, %d", port, slot);
  return startCall("sceMcUnformat", kEeMcFuncUnformat, [&] { return doFormat(port, slot, false); }, true);
}

int sceMcMkdir(int port, int slot, const char* name) {
  traceNamed("sceMcMkdir", port, slot, name);
  return startCall("sceMcMkdir", kEeMcFuncMkdir, [&] { return doMkdir(port, slot, name); });
}

int sceMcChdir(int port, int slot, const char* newDir, char* curDir) {
  traceNamed("sceMcChdir", port, slot, newDir);
  return startCall("sceMcChdir", kEeMcFuncChdir, [&] { return doChdir(port, slot, newDir, curDir); });
}

int sceMcGetDir(int port, int slot, const char* name, unsigned mode, int maxent, sceMcTblGetDir* table) {
  traceNamed("sceMcGetDir", port, slot, name, "%lld, %lld", static_cast<long long>(mode), maxent);
  return startCall("sceMcGetDir", kEeMcFuncGetDir, [&] { return doGetDir(port, slot, name, mode, maxent, table); });
}

int sceMcOpen(int port, int slot, const char* name, int mode) {
  traceNamed("sceMcOpen", port, slot, name, "%lld", mode);
  return startCall("sceMcOpen", kEeMcFuncOpen, [&] { return doOpen(port, slot, name, mode); });
}

int sceMcClose(int fd) {
  host::traceCall("sceMcClose", "%d", fd);
  return startCall(
      "sceMcClose", kEeMcFuncClose, [&] { return doClose(fd, true); }, [&](int) { doClose(fd, false); });
}

int sceMcRead(int fd, void* buffer, int size) {
  host::traceCall("sceMcRead", "%d, %d", fd, size);
  return startCall("sceMcRead", kEeMcFuncRead, [&] { return doRead(fd, buffer, size); });
}

int sceMcWrite(int fd, const void* buffer, int size) {
  host::traceCall("sceMcWrite", "%d, %d", fd, size);
  return startCall(
      "sceMcWrite", kEeMcFuncWrite, [&] { return doWrite(fd, buffer, size); },
      [&](int result) {
        // An injected failure spoils the handle: its contents never reach the card.
        Handle* h = handleFor(fd);
        if (h && h->writing && result < 0 && result != kEeMcResultFull) h->failed = true;
      });
}

int sceMcDelete(int port, int slot, const char* name) {
  traceNamed("sceMcDelete", port, slot, name);
  return startCall("sceMcDelete", kEeMcFuncDelete, [&] { return doDelete(port, slot, name); });
}

int sceMcSync(int mode, int* cmd, int* result) {
  host::traceCall("sceMcSync", "%d", mode);
  std::lock_guard<std::mutex> guard(g_lock);
  if (!g_op.active) return kEeMcSyncIdle;
  if (mode != kEeMcSyncWait && !operationDone()) {
    --g_op.pollsLeft;
    return kEeMcSyncRunning;
  }
  if (cmd) *cmd = g_op.func;
  if (result) *result = g_op.result;
  g_op = Operation{};
  return kEeMcSyncFinished;
}

// ---- the cards (tests and the host) ---------------------------------------

EeMcCardState eeMcCardState(int port) {
  EeMcCardState s{false, kEeMcTypeNone, false, 0, 0, 0};
  std::lock_guard<std::mutex> guard(g_lock);
  if (!validPort(port) || !ensureLoaded(port)) return s;
  Card& c = g_cards[port];
  s.present = c.present;
  s.kind = c.kind;
  s.formatted = c.formatted;
  s.capacity = c.capacity;
  if (c.formatted && c.kind == kEeMcTypeConsoleCard) {
    char path[kHostPathMax];
    std::snprintf(path, sizeof path, "%s", c.root);
    s.usedUnits = static_cast<int>(unitsUnder(c.writeRoot, path, std::strlen(path), sizeof path));
    s.freeUnits = s.usedUnits < c.capacity ? c.capacity - s.usedUnits : 0;
  }
  return s;
}

bool eeMcInsertNewCard(int port, EeMcCardKind kind, bool formatted, int capacity) {
  std::lock_guard<std::mutex> guard(g_lock);
  if (!validPort(port) || kind < kEeMcTypeOlderCard || kind > kEeMcTypePocket || capacity < 1) return false;
  if (!ensureLoaded(port)) return false;
  Card& c = g_cards[port];
  dropHandles(port);
  forgetLibraryState(c);
  c.present = true;
  c.kind = kind;
  c.formatted = formatted;
  c.capacity = capacity;
  return eraseCard(c) && writeMeta(c);
}

bool eeMcSetPresent(int port, bool present) {
  std::lock_guard<std::mutex> guard(g_lock);
  if (!validPort(port) || !ensureLoaded(port)) return false;
  Card& c = g_cards[port];
  if (!present) dropHandles(port);
  if (present != c.present) forgetLibraryState(c);
  c.present = present;
  return writeMeta(c);
}

bool eeMcSetCapacity(int port, int capacity) {
  std::lock_guard<std::mutex> guard(g_lock);
  if (!validPort(port) || capacity < 1 || !ensureLoaded(port)) return false;
  g_cards[port].capacity = capacity;
  return writeMeta(g_cards[port]);
}

bool eeMcHostPath(int port, const char* cardPath, char* out, size_t outSize) {
  std::lock_guard<std::mutex> guard(g_lock);
  if (!validPort(port) || !out || !ensureLoaded(port)) return false;
  Resolved res;
  if (resolve(g_cards[port], cardPath, &res) != 0 || !res.exists) return false;
  const int n = std::snprintf(out, outSize, "%s/%s", g_cards[port].writeRoot, res.path);
  return n >= 0 && static_cast<size_t>(n) < outSize;
}

bool eeMcEntryHostName(int position, const char* name, char* out, size_t outSize) {
  if (position < 0 || !name || !out || outSize == 0 || std::strlen(name) > static_cast<size_t>(kEeMcNameMax))
    return false;
  char encoded[kEeMcNameMax * 3 + 1], leaf[kHostNameMax];
  encodeName(name, encoded);
  entryHostName(leaf, position, encoded);
  return copyText(out, outSize, leaf);
}

bool eeMcScriptResult(const char* call, int result, int count) {
  if (!call || std::strlen(call) >= static_cast<size_t>(kScriptNameMax)) return false;
  std::lock_guard<std::mutex> guard(g_lock);
  Script* slot = nullptr;
  for (Script& s : g_scripts)
    if (s.count > 0 && std::strcmp(s.name, call) == 0) slot = &s;
  if (!slot)
    for (Script& s : g_scripts)
      if (s.count <= 0) {
        slot = &s;
        break;
      }
  if (!slot) return count <= 0;
  std::strcpy(slot->name, call);
  slot->result = result;
  slot->count = count < 0 ? 0 : count;
  return true;
}

bool eeMcKeptStateMatchesTheStoreForTest() {
  std::lock_guard<std::mutex> guard(g_lock);
  const unsigned long long now = host::fsChangeCount();
  if (now == 0) return true;  // nothing is kept on the disk
  static FolderView fresh;
  for (const FolderView& v : g_views) {
    if (!v.used || v.seen != now) continue;
    readFolder(v.root, v.folder, fresh);
    if (fresh.complete != v.complete || fresh.count != v.count || fresh.cardCount != v.cardCount) return false;
    for (int i = 0; i < v.count; ++i) {
      const DirEntry& a = v.at(i);
      const DirEntry& b = fresh.at(i);
      if (!sameText(a.host, b.host) || v.isCard[v.order[i]] != fresh.isCard[fresh.order[i]] || a.st.isDir != b.st.isDir ||
          a.st.isFile != b.st.isFile || a.st.isLink != b.st.isLink || a.st.writable != b.st.writable ||
          a.st.size != b.st.size || a.st.mtime != b.st.mtime)
        return false;
    }
    for (int i = 0; i < v.cardCount; ++i)
      if (!sameText(v.store[v.card[i]].host, fresh.store[fresh.card[i]].host)) return false;
    // Every entry is in its name's chain, at its place in the listing.
    for (int i = 0; i < v.count; ++i) {
      const int stored = v.order[i];
      if (v.listed[stored] != i) return false;
      int at = v.nameHead[nameHash(v.store[stored].host + v.nameAt[stored])];
      while (at >= 0 && at != stored) at = v.nameNext[at];
      if (at != stored) return false;
    }
  }
  for (const Card& c : g_cards) {
    if (!c.loaded || c.unitsSeen != now) continue;
    char path[kHostPathMax];
    copyText(path, sizeof path, c.root);
    if (unitsUnder(c.writeRoot, path, std::strlen(path), sizeof path) != c.units) return false;
  }
  return true;
}

void eeMcResetForTest() {
  std::lock_guard<std::mutex> guard(g_lock);
  for (Handle& h : g_handles)
    if (h.used) dropHandle(h);
  g_op = Operation{};
  for (Script& s : g_scripts) s = Script{};
  for (Card& c : g_cards) c = Card{};
  g_initialised = false;
}
