// Device paths to host paths.
//
// A device path is first reduced to a clean relative path (filesRelativePath):
// components joined by '/', no "." or "..", nothing absolute, nothing that
// climbs out. That relative path is then looked up beneath a root one
// component at a time (lookUp): the exact name when it exists, else a
// case-insensitive scan of the folder. Every look-up, listing and open goes
// through HostFs with the root named, so a symbolic link that leads out of
// the root is refused wherever it stands. Reads try the write root, then the
// data root; writes build the path under the write root, creating folders
// as they go. What a look-up that needed a scan found is kept (KeptOutcome)
// and used again while the folders it went through keep their times.
#include "HostFiles.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <strings.h>

#include "HostFs.h"

#ifndef QUIMBLES_DEFAULT_DATA_ROOT
#define QUIMBLES_DEFAULT_DATA_ROOT "data/demo"
#endif
// A variant program's own files over the data root (none in the reference
// program).
#ifndef QUIMBLES_DEFAULT_DATA_OVERLAY
#define QUIMBLES_DEFAULT_DATA_OVERLAY ""
#endif

namespace host {
namespace {

constexpr const char* kDefaultWriteRoot = "write";
constexpr size_t kComponentMax = 255;

char g_dataRoot[kFilePathMax] = QUIMBLES_DEFAULT_DATA_ROOT;
char g_writeRoot[kFilePathMax] = "write";
char g_dataOverlay[kFilePathMax] = QUIMBLES_DEFAULT_DATA_OVERLAY;

void setRoot(char (&root)[kFilePathMax], const char* path, const char* fallback) {
  if (!path || !*path) path = fallback;
  std::snprintf(root, sizeof root, "%s", path);
  size_t n = std::strlen(root);
  while (n > 1 && root[n - 1] == '/') root[--n] = '\0';
}

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// Device names are matched without regard to case ("HOST0:" is "host0:").
bool startsWith(const char* s, const char* prefix) {
  return strncasecmp(s, prefix, std::strlen(prefix)) == 0;
}

// Appends "/" + name (no separator at the start) to the path of length
// `len`; false when it does not fit.
bool appendComponent(char* path, size_t& len, size_t size, const char* name, size_t nameLen) {
  const size_t sep = len > 0 ? 1 : 0;
  if (len + sep + nameLen + 1 > size) return false;
  if (sep) path[len++] = '/';
  std::memcpy(path + len, name, nameLen);
  len += nameLen;
  path[len] = '\0';
  return true;
}

// The folders read whole by case-insensitive searches, each kept with its
// root, path and modification time, so that a run of misses in a few folders
// (a texture reader trying each image format's extension in turn, in the
// write root and then in the data root) reads each folder once. A folder
// modified within the last two seconds is read again every time: a change in
// the same tick of a coarse clock must not be missed. Only the disk is cached
// (the memory tree is listed directly). A folder read anew takes the place of
// the one used longest ago. Host memory only; one lock, since resolving is
// thread-safe.
struct DirectoryListing {
  char root[kFilePathMax] = "";
  char path[kFilePathMax] = "";
  long long modified = 0;
  bool held = false;            // whether it holds a folder's names ("" is the root)
  unsigned long long used = 0;  // the listings' clock at its last use
  char* names = nullptr;        // the entries' names, each followed by a zero
  size_t size = 0;
  size_t capacity = 0;
};
constexpr int kListings = 4;
struct Listings {
  std::mutex lock;
  DirectoryListing folders[kListings];
  unsigned long long clock = 0;
};
Listings g_listings;

bool appendName(DirectoryListing& l, const char* name) {
  const size_t n = std::strlen(name) + 1;
  if (l.size + n > l.capacity) {
    const size_t capacity = (l.capacity + n) * 2;
    char* grown = static_cast<char*>(std::realloc(l.names, capacity));
    if (!grown) return false;
    l.names = grown;
    l.capacity = capacity;
  }
  std::memcpy(l.names + l.size, name, n);
  l.size += n;
  return true;
}

// Reads the folder's names (beneath its root) into the listing; false when
// it cannot.
bool readListing(DirectoryListing& l, const char* root, const char* dir, long long modified) {
  l.held = false;
  l.size = 0;
  FsDir* d = fsOpenDir(root, dir);
  if (!d) return false;
  bool ok = true;
  while (const char* entry = fsReadDir(d)) ok = ok && appendName(l, entry);
  fsCloseDir(d);
  if (!ok) return false;
  std::snprintf(l.root, sizeof l.root, "%s", root);
  std::snprintf(l.path, sizeof l.path, "%s", dir);
  l.modified = modified;
  l.held = true;
  return true;
}

bool recentlyModified(long long modified) {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec - modified < 2;
}

// The listing of folder `dir` beneath `root` (modified at `modified`): a
// kept one when it is still current, else one read now in the place of the
// listing used longest ago (nullptr when the folder cannot be read). Called
// under the listings' lock.
DirectoryListing* listingOf(const char* root, const char* dir, long long modified) {
  Listings& all = g_listings;
  ++all.clock;
  DirectoryListing* oldest = &all.folders[0];
  for (DirectoryListing& l : all.folders) {
    if (l.held && std::strcmp(l.root, root) == 0 && std::strcmp(l.path, dir) == 0) {
      oldest = &l;  // the same folder is read again in its own place
      break;
    }
    if (l.used < oldest->used) oldest = &l;
  }
  DirectoryListing& l = *oldest;
  const bool current = fsBackend() == FsBackend::kDisk && l.held && std::strcmp(l.root, root) == 0 &&
                       std::strcmp(l.path, dir) == 0 && l.modified == modified && !recentlyModified(modified);
  if (!current && !readListing(l, root, dir, modified)) return nullptr;
  l.used = all.clock;
  return &l;
}

// The entry of folder `dir` (beneath `root`, its facts `dirFacts` as just
// looked up) whose name equals `name` ignoring case; the first in byte order
// when several do. False when there is none.
bool scanDirectory(const char* root, const char* dir, const FsStat& dirFacts, const char* name,
                   char (&found)[kComponentMax + 1]) {
  if (!dirFacts.isDir) return false;
  std::lock_guard<std::mutex> guard(g_listings.lock);
  const DirectoryListing* l = listingOf(root, dir, dirFacts.mtime);
  if (!l) return false;
  bool any = false;
  for (size_t at = 0; at < l->size; at += std::strlen(l->names + at) + 1) {
    const char* entry = l->names + at;
    if (strcasecmp(entry, name) != 0) continue;
    if (!any || std::strcmp(entry, found) < 0) {
      std::snprintf(found, sizeof found, "%s", entry);
      any = true;
    }
  }
  return any;
}

// Whether `rel` exists beneath the root: 0 (its facts in *facts), kFileNoEntry,
// or kFileRefused when it resolves outside.
int entryState(const char* root, const char* rel, FsStat* facts) {
  const int r = fsStat(root, rel, facts);
  if (r == 0) return 0;
  return r == -EXDEV ? kFileRefused : kFileNoEntry;
}

int entryState(const char* root, const char* rel) {
  FsStat facts;
  return entryState(root, rel, &facts);
}

constexpr int kNotLookedAt = 1;  // no entry state is positive

// One step of a look-up: appends component `name` (n bytes) to `out` (of
// length `len`, a path that exists beneath the root, whose facts are
// *facts) as it is spelled there: as written when that exists, else the
// case-insensitive match. `asWritten` is the component's state as written
// when the caller knows it already. 0, with `out` and `len` extended and
// *facts the component's; else kFileNoEntry, kFileRefused or kFileInvalid,
// with `out` cut back.
int lookUpComponent(const char* root, char* out, size_t& len, size_t outSize, const char* name, size_t n,
                    FsStat* facts, int asWritten = kNotLookedAt) {
  const size_t before = len;
  if (!appendComponent(out, len, outSize, name, n)) return kFileInvalid;
  const FsStat folder = *facts;
  int state = asWritten == kNotLookedAt ? entryState(root, out, facts) : asWritten;
  if (state == kFileNoEntry) {
    out[before] = '\0';
    len = before;
    char component[kComponentMax + 1];
    std::memcpy(component, name, n);
    component[n] = '\0';
    char found[kComponentMax + 1];
    if (!scanDirectory(root, out, folder, component, found)) return kFileNoEntry;
    if (!appendComponent(out, len, outSize, found, std::strlen(found))) return kFileInvalid;
    state = entryState(root, out, facts);
  }
  if (state != 0) {
    out[before] = '\0';
    len = before;
  }
  return state;
}

// Looks the relative path up beneath `root`. On success `out` holds the
// path as spelled beneath the root and the result is 0. On failure the
// result is -2 (or -13 for a component that resolves outside the root) and
// `out` holds the longest prefix that exists; `*resolvedComponents` (when
// given) says how many components it covers. `wholeAsWritten` is the
// state of the whole path as written (entryState) when the caller has just
// learnt it; `rootFacts` the root's own facts, likewise.
//
// The result is the walk's from the root, component by component, each
// taken as written when that exists and by a case-insensitive scan of its
// folder otherwise. Every prefix of a path that exists as written exists
// as written too, and the walk takes those as they are; so the prefixes
// are tried from the longest down to the root itself, and the walk starts
// below the longest that exists, knowing the state of the component after
// it. A name spelled as on the disk costs one look-up, a miss in a folder
// spelled so two and the folder's scan, whatever their depth.
int walk(const char* root, const char* rel, char* out, size_t outSize, int* resolvedComponents,
         int wholeAsWritten, const FsStat* rootFacts) {
  if (outSize == 0) return kFileInvalid;
  out[0] = '\0';
  if (resolvedComponents) *resolvedComponents = 0;
  // Where each component ends; the prefix of k components is rel[0, ends[k]).
  constexpr int kMostComponents = kFilePathMax / 2;
  size_t ends[kMostComponents + 1];
  int components = 0;
  ends[0] = 0;
  for (const char* p = rel; *p;) {
    if (components == kMostComponents) return kFileInvalid;
    const char* end = std::strchr(p, '/');
    p = end ? end + 1 : p + std::strlen(p);
    ends[++components] = static_cast<size_t>((end ? end : p) - rel);
  }
  // The longest prefix that exists as written (of those that fit in `out`),
  // and the state of the one after it.
  FsStat facts;
  int k = components;
  while (ends[k] >= outSize) --k;
  int next = kNotLookedAt;
  for (;; --k) {
    std::memcpy(out, rel, ends[k]);
    out[ends[k]] = '\0';
    const bool known = k == components && wholeAsWritten != kNotLookedAt;
    int state;
    if (known) {
      state = wholeAsWritten;
    } else if (k == 0 && rootFacts) {
      facts = *rootFacts;
      state = 0;
    } else {
      state = entryState(root, out, &facts);
    }
    if (state == 0) break;
    next = state;
    if (k == 0) {
      out[0] = '\0';
      return kFileNoEntry;  // no root
    }
  }
  if (k == 0 && !facts.isDir) return kFileNoEntry;  // the root is no folder
  if (resolvedComponents) *resolvedComponents = k;
  size_t len = ends[k];
  for (int c = k; c < components; ++c) {
    const size_t start = c == 0 ? 0 : ends[c] + 1;
    const int state = lookUpComponent(root, out, len, outSize, rel + start, ends[c + 1] - start, &facts,
                                      c == k ? next : kNotLookedAt);
    if (state != 0) return state;
    if (resolvedComponents) *resolvedComponents = c + 1;
  }
  return 0;
}

// The outcomes of the last walks that took a folder's scan (a name spelled
// otherwise than on the disk, or one that is not there), so that a name
// looked up again and again (a bank opened once to learn its size and again
// to read it, in the overlay and then in the data root) costs a stat of each
// folder on its way instead of the walk's look-ups and open attempts. An
// outcome depends only on the names in the folders the walk went through:
// the root and each folder it found. It is kept with those folders'
// modification times and used again only while each folder still is a
// folder with the same time, by the listings' rule: never when one of them
// changed within the last two seconds. Only the disk is kept, as for the
// listings. Nothing is weakened: the folders are stat'ed beneath the root
// (a folder become a link out of it fails, and the walk is taken anew and
// refuses it), and a found entry is either checked beneath the root here or
// opened beneath it by the caller. Host memory only; one lock.
constexpr int kKeptFolders = 16;  // deeper paths are walked each time
struct KeptOutcome {
  bool held = false;
  char root[kFilePathMax] = "";
  char rel[kFilePathMax] = "";
  int result = 0;                   // 0 or kFileNoEntry
  char found[kFilePathMax] = "";    // the spelling (0), or the longest prefix that exists
  int resolved = 0;                 // components of `found`
  int folders = 0;                  // the root and the folders of `found` the walk went through
  long long modified[kKeptFolders]; // their modification times
  unsigned long long used = 0;
};
constexpr int kKeptOutcomes = 8;
struct KeptOutcomes {
  std::mutex lock;
  KeptOutcome slots[kKeptOutcomes];
  unsigned long long clock = 0;
};
KeptOutcomes g_outcomes;

// The length of the first `k` components of `path` (k >= 0).
size_t prefixLength(const char* path, int k) {
  size_t n = 0;
  for (int c = 0; c < k; ++c) {
    const char* end = std::strchr(path + n + (c > 0 ? 1 : 0), '/');
    n = end ? static_cast<size_t>(end - path) : std::strlen(path);
  }
  return n;
}

// The modification time of folder `prefix` of `found` (its first `k`
// components) beneath the root; false when it is no folder there.
bool folderTime(const char* root, const char* found, int k, const FsStat* rootFacts, long long* modified) {
  FsStat st;
  if (k == 0 && rootFacts) {
    st = *rootFacts;
  } else {
    char prefix[kFilePathMax];
    const size_t n = prefixLength(found, k);
    std::memcpy(prefix, found, n);
    prefix[n] = '\0';
    if (fsStat(root, prefix, &st) != 0) return false;
  }
  if (!st.isDir) return false;
  *modified = st.mtime;
  return true;
}

int componentsOf(const char* path) {
  if (!*path) return 0;
  int n = 1;
  for (const char* p = path; *p; ++p) n += *p == '/';
  return n;
}

// The kept outcome of `rel` beneath `root` when it still holds: its result
// (out and *resolvedComponents as the walk gives them); kNotLookedAt when
// there is none. With `checkEntry`, a found entry is looked at beneath the
// root as well (a caller that opens it beneath the root leaves that to the
// open).
int keptOutcome(const char* root, const char* rel, char* out, size_t outSize, int* resolvedComponents,
                const FsStat* rootFacts, bool checkEntry) {
  if (fsBackend() != FsBackend::kDisk) return kNotLookedAt;
  KeptOutcome k;
  {
    std::lock_guard<std::mutex> guard(g_outcomes.lock);
    KeptOutcome* hit = nullptr;
    for (KeptOutcome& o : g_outcomes.slots)
      if (o.held && std::strcmp(o.rel, rel) == 0 && std::strcmp(o.root, root) == 0) hit = &o;
    if (!hit) return kNotLookedAt;
    hit->used = ++g_outcomes.clock;
    k = *hit;
  }
  if (std::strlen(k.found) >= outSize) return kNotLookedAt;
  for (int f = 0; f < k.folders; ++f) {
    long long modified;
    if (!folderTime(root, k.found, f, rootFacts, &modified) || modified != k.modified[f] ||
        recentlyModified(modified))
      return kNotLookedAt;
  }
  if (k.result == 0 && checkEntry) {
    FsStat st;
    if (entryState(root, k.found, &st) != 0) return kNotLookedAt;
  }
  std::snprintf(out, outSize, "%s", k.found);
  if (resolvedComponents) *resolvedComponents = k.resolved;
  return k.result;
}

// Keeps the outcome of a walk that took a scan (see KeptOutcome).
void keepOutcome(const char* root, const char* rel, int result, const char* found, int resolved) {
  if (fsBackend() != FsBackend::kDisk) return;
  if (result != 0 && result != kFileNoEntry) return;
  if (result == 0 && std::strcmp(found, rel) == 0) return;  // spelled as on the disk: one look-up anyway
  const int folders = result == 0 ? componentsOf(found) : resolved + 1;
  if (folders > kKeptFolders || std::strlen(root) >= kFilePathMax || std::strlen(rel) >= kFilePathMax) return;
  long long modified[kKeptFolders];
  for (int f = 0; f < folders; ++f)
    if (!folderTime(root, found, f, nullptr, &modified[f]) || recentlyModified(modified[f])) return;
  std::lock_guard<std::mutex> guard(g_outcomes.lock);
  KeptOutcome* slot = &g_outcomes.slots[0];
  for (KeptOutcome& o : g_outcomes.slots) {
    if (o.held && std::strcmp(o.rel, rel) == 0 && std::strcmp(o.root, root) == 0) {
      slot = &o;
      break;
    }
    if (!o.held || o.used < slot->used) slot = &o;
    if (!o.held) break;
  }
  KeptOutcome& o = *slot;
  o.held = true;
  std::snprintf(o.root, sizeof o.root, "%s", root);
  std::snprintf(o.rel, sizeof o.rel, "%s", rel);
  o.result = result;
  std::snprintf(o.found, sizeof o.found, "%s", found);
  o.resolved = resolved;
  o.folders = folders;
  std::memcpy(o.modified, modified, sizeof(long long) * static_cast<size_t>(folders));
  o.used = ++g_outcomes.clock;
}

// The walk (see walk), its outcome kept when it took a scan.
int walkAndKeep(const char* root, const char* rel, char* out, size_t outSize, int* resolvedComponents,
                int wholeAsWritten, const FsStat* rootFacts) {
  int resolved = 0;
  const int r = walk(root, rel, out, outSize, &resolved, wholeAsWritten, rootFacts);
  if (resolvedComponents) *resolvedComponents = resolved;
  keepOutcome(root, rel, r, out, resolved);
  return r;
}

// Looks the relative path up beneath `root` (see walk), through the kept
// outcomes when one still holds.
int lookUp(const char* root, const char* rel, char* out, size_t outSize, int* resolvedComponents,
           int wholeAsWritten = kNotLookedAt, const FsStat* rootFacts = nullptr) {
  const int kept = keptOutcome(root, rel, out, outSize, resolvedComponents, rootFacts, true);
  if (kept != kNotLookedAt) return kept;
  return walkAndKeep(root, rel, out, outSize, resolvedComponents, wholeAsWritten, rootFacts);
}

// Which of the read-only roots holds `rel` (the overlay when it has it, else
// the data root), its spelling there and how many components it has.
int findInData(const char* rel, const char** root, char* found, size_t foundSize, int* resolvedComponents) {
  if (g_dataOverlay[0]) {
    int have = 0;
    const int o = lookUp(g_dataOverlay, rel, found, foundSize, &have);
    if (o == 0 || o == kFileInvalid || o == kFileRefused) {
      *root = g_dataOverlay;
      if (resolvedComponents) *resolvedComponents = have;
      return o;
    }
  }
  *root = g_dataRoot;
  return lookUp(g_dataRoot, rel, found, foundSize, resolvedComponents);
}

// Which root holds the file a read of `rel` opens, and its spelling there.
int findForRead(const char* rel, const char** root, char* found, size_t foundSize) {
  const int w = lookUp(g_writeRoot, rel, found, foundSize, nullptr);
  if (w == 0 || w == kFileInvalid || w == kFileRefused) {
    *root = g_writeRoot;
    return w;
  }
  return findInData(rel, root, found, foundSize, nullptr);
}

bool joinHostPath(const char* root, const char* rel, char* out, size_t outSize) {
  const int n = std::snprintf(out, outSize, "%s/%s", root, rel);
  return n > 0 && static_cast<size_t>(n) < outSize;
}

// The path beneath the write root at which to write `rel` (see
// filesOpenWrite); folders are made, the overlay's or the data root's file
// copied when asked.
int resolveWrite(const char* rel, bool copyExisting, char* out, size_t outSize) {
  int haveWrite = 0;
  const int w = lookUp(g_writeRoot, rel, out, outSize, &haveWrite);
  if (w == 0 || w == kFileInvalid || w == kFileRefused) return w;
  if (haveWrite == 0) {
    FsStat st;
    if (fsStat(nullptr, g_writeRoot, &st) != 0 && fsMkdirs(nullptr, g_writeRoot) != 0) return kFileNoEntry;
  }
  char data[kFilePathMax];
  int haveData = 0;
  const char* dataRoot = g_dataRoot;
  const int d = findInData(rel, &dataRoot, data, sizeof data, &haveData);
  if (d == kFileRefused || d == kFileInvalid) return d;
  const bool dataHasFile = d == 0;

  // The data root's spelling of each component it has, else the given one.
  int components = 0;
  for (const char* p = rel; *p; ++components) {
    const char* end = std::strchr(p, '/');
    p = end ? end + 1 : p + std::strlen(p);
  }
  const char* dataNames[kFilePathMax / 2];
  size_t dataLens[kFilePathMax / 2];
  {
    const char* q = data;
    for (int k = 0; k < haveData; ++k) {
      const char* end = std::strchr(q, '/');
      dataNames[k] = q;
      dataLens[k] = end ? static_cast<size_t>(end - q) : std::strlen(q);
      q += dataLens[k] + (end ? 1 : 0);
    }
  }
  size_t len = std::strlen(out);
  const char* p = rel;
  for (int k = 0; k < components; ++k) {
    const char* end = std::strchr(p, '/');
    const size_t n = end ? static_cast<size_t>(end - p) : std::strlen(p);
    if (k >= haveWrite) {
      const char* name = k < haveData ? dataNames[k] : p;
      const size_t nameLen = k < haveData ? dataLens[k] : n;
      if (!appendComponent(out, len, outSize, name, nameLen)) return kFileInvalid;
      if (k + 1 < components) {
        const int made = fsMkdir(g_writeRoot, out);
        if (made == -EXDEV) return kFileRefused;
        if (made != 0 && made != -EEXIST) return kFileNoEntry;
      }
    }
    p = end ? end + 1 : p + n;
  }
  if (copyExisting && dataHasFile && entryState(g_writeRoot, out) == kFileNoEntry) {
    const int from = fsOpen(dataRoot, data, O_RDONLY);
    if (from < 0) return filesErrorOf(from);
    const int to = fsOpen(g_writeRoot, out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (to < 0) {
      fsClose(from);
      return filesErrorOf(to);
    }
    const bool copied = fsCopy(from, to);
    fsClose(from);
    if (fsClose(to) != 0 || !copied) {
      fsUnlink(g_writeRoot, out);
      return kFileIo;
    }
  }
  return 0;
}

// A descriptor that must be a file: folders are refused.
int fileOnly(int fd) {
  if (fd < 0) return filesErrorOf(fd);
  FsStat st;
  if (fsFstat(fd, &st) != 0 || st.isDir) {
    fsClose(fd);
    return kFileIsFolder;
  }
  return fd;
}

// Opens the file a read of `rel` finds, in the root findForRead names: the
// write root, the overlay, the data root. A write root or overlay that is
// not there (nothing written yet, no overlay) is passed over at the cost of
// one look-up. A name spelled as on the disk is opened straight away in
// each root (what the look-up would have found, without looking first);
// only when that open fails is the root looked up and what it finds opened.
int openForRead(const char* rel) {
  // What a failed open says of the path as written (see entryState), when
  // it says anything: a file that exists but cannot be opened is looked up.
  auto asWritten = [](int openError) {
    if (openError == -ENOENT || openError == -ENOTDIR) return kFileNoEntry;
    return openError == -EXDEV ? kFileRefused : kNotLookedAt;
  };
  const char* const roots[] = {g_writeRoot, g_dataOverlay[0] ? g_dataOverlay : nullptr, g_dataRoot};
  char found[kFilePathMax];
  for (const char* root : roots) {
    if (!root) continue;
    const bool last = root == g_dataRoot;
    FsStat top;
    if (!last && (fsStat(root, "", &top) != 0 || !top.isDir)) continue;
    // A name found through a scan before: what the scan found, while that
    // holds (opening it beneath the root checks it). An entry gone since is
    // looked up anew.
    const FsStat* rootFacts = last ? nullptr : &top;
    const int kept = keptOutcome(root, rel, found, sizeof found, nullptr, rootFacts, false);
    if (kept == 0) {
      const int fd = fsOpen(root, found, O_RDONLY);
      if (fd >= 0) return fileOnly(fd);
      if (fd != -ENOENT && fd != -ENOTDIR) return filesErrorOf(fd);
    } else if (kept == kFileNoEntry) {
      if (last) return kFileNoEntry;
      continue;
    }
    const int fd = fsOpen(root, rel, O_RDONLY);
    if (fd >= 0) return fileOnly(fd);
    const int r = walkAndKeep(root, rel, found, sizeof found, nullptr, asWritten(fd), rootFacts);
    if (r == 0) return fileOnly(fsOpen(root, found, O_RDONLY));
    if (last || r == kFileInvalid || r == kFileRefused) return r;
  }
  return kFileNoEntry;
}

}  // namespace

int filesErrorOf(int negativeErrno) {
  switch (-negativeErrno) {
    case 0: return 0;
    case ENOENT: case ENOTDIR: return kFileNoEntry;
    case EXDEV: case EACCES: case EPERM: case ELOOP: return kFileRefused;
    case EISDIR: return kFileIsFolder;
    case EINVAL: case ENAMETOOLONG: return kFileInvalid;
    case EMFILE: case ENFILE: return kFileTooMany;
    case ENOSPC: case EFBIG: return kFileNoSpace;
    default: return kFileIo;
  }
}

void filesSetDataRoot(const char* path) { setRoot(g_dataRoot, path, QUIMBLES_DEFAULT_DATA_ROOT); }
void filesSetWriteRoot(const char* path) { setRoot(g_writeRoot, path, kDefaultWriteRoot); }
void filesSetDataOverlay(const char* path) {
  if (!path || !*path) path = QUIMBLES_DEFAULT_DATA_OVERLAY;
  if (!*path) {
    g_dataOverlay[0] = '\0';
    return;
  }
  setRoot(g_dataOverlay, path, path);
}
const char* filesDataOverlay() { return g_dataOverlay; }
const char* filesDataRoot() { return g_dataRoot; }
const char* filesWriteRoot() { return g_writeRoot; }

int filesRelativePath(const char* devicePath, char* out, size_t outSize) {
  if (!devicePath || !*devicePath || outSize == 0) return kFileInvalid;
  const char* rest;
  bool disc = false;
  if (startsWith(devicePath, "host0:")) {
    rest = devicePath + 6;
  } else if (startsWith(devicePath, "host:")) {
    rest = devicePath + 5;
  } else if (startsWith(devicePath, "cdrom0:")) {
    rest = devicePath + 7;
    disc = true;
  } else {
    return kFileNoDevice;
  }
  size_t restLen = std::strlen(rest);
  if (disc) {
    if (isSeparator(*rest)) {  // the disc's root
      ++rest;
      --restLen;
    }
    // The version suffix ";1".
    const char* semi = static_cast<const char*>(std::memchr(rest, ';', restLen));
    if (semi && semi[1]) {
      const char* q = semi + 1;
      while (*q >= '0' && *q <= '9') ++q;
      if (!*q) restLen = static_cast<size_t>(semi - rest);
    }
  }
  if (restLen > 0 && isSeparator(*rest)) return kFileRefused;
  if (std::memchr(rest, ':', restLen)) return kFileRefused;

  // Components, with "." dropped and ".." taking the last one back.
  size_t len = 0;
  size_t starts[kFilePathMax / 2];
  int depth = 0;
  size_t i = 0;
  while (i < restLen) {
    size_t j = i;
    while (j < restLen && !isSeparator(rest[j])) ++j;
    const size_t n = j - i;
    const char* c = rest + i;
    i = j + 1;
    if (n == 0 || (n == 1 && c[0] == '.')) continue;
    if (n == 2 && c[0] == '.' && c[1] == '.') {
      if (depth == 0) return kFileRefused;
      len = starts[--depth];
      continue;
    }
    if (n > kComponentMax) return kFileInvalid;
    const size_t sep = depth > 0 ? 1 : 0;
    if (len + sep + n + 1 > outSize || depth >= static_cast<int>(sizeof starts / sizeof starts[0]))
      return kFileInvalid;
    starts[depth++] = len;
    if (sep) out[len++] = '/';
    std::memcpy(out + len, c, n);
    len += n;
  }
  if (depth == 0) return kFileInvalid;
  out[len] = '\0';
  return 0;
}

int filesResolveRead(const char* devicePath, char* out, size_t outSize) {
  char rel[kFilePathMax];
  const int r = filesRelativePath(devicePath, rel, sizeof rel);
  if (r < 0) return r;
  const char* root;
  char found[kFilePathMax];
  const int f = findForRead(rel, &root, found, sizeof found);
  if (f < 0) return f;
  return joinHostPath(root, found, out, outSize) ? 0 : kFileInvalid;
}

int filesOpenRead(const char* devicePath) {
  char rel[kFilePathMax];
  const int r = filesRelativePath(devicePath, rel, sizeof rel);
  if (r < 0) return r;
  return openForRead(rel);
}

int filesResolveWrite(const char* devicePath, bool copyExisting, char* out, size_t outSize) {
  char rel[kFilePathMax];
  const int r = filesRelativePath(devicePath, rel, sizeof rel);
  if (r < 0) return r;
  char at[kFilePathMax];
  const int w = resolveWrite(rel, copyExisting, at, sizeof at);
  if (w < 0) return w;
  return joinHostPath(g_writeRoot, at, out, outSize) ? 0 : kFileInvalid;
}

int filesOpenWrite(const char* devicePath, int hostFlags) {
  char rel[kFilePathMax];
  const int r = filesRelativePath(devicePath, rel, sizeof rel);
  if (r < 0) return r;
  char at[kFilePathMax];
  const int w = resolveWrite(rel, !(hostFlags & O_TRUNC), at, sizeof at);
  if (w < 0) return w;
  return fileOnly(fsOpen(g_writeRoot, at, hostFlags, 0644));
}

std::FILE* filesOpenStream(const char* devicePath, const char* mode) {
  if (!devicePath || !mode) return nullptr;
  const bool plus = std::strchr(mode, '+') != nullptr;
  int fd;
  switch (mode[0]) {
    case 'r': fd = plus ? filesOpenWrite(devicePath, O_RDWR) : filesOpenRead(devicePath); break;
    case 'w': fd = filesOpenWrite(devicePath, (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC); break;
    case 'a': fd = filesOpenWrite(devicePath, (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND); break;
    default: return nullptr;
  }
  return fd < 0 ? nullptr : fsStream(fd, mode);
}

}  // namespace host
