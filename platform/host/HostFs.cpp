// The host's file system seam: the disk, contained beneath roots, and the
// memory trees.
//
// The disk. A call with a root works relative to the root's descriptor
// (O_PATH), kept open between calls while the root's path still names the
// same folder (KeptRoots). Paths beneath a root are relative and never hold ".."
// (refused before anything is looked at), so what can still lead outside is
// a symbolic link. openat2 with RESOLVE_BENEATH refuses every resolution
// that leaves the root, absolute links included; when it refuses (EXDEV) the
// real-path check gets the last word, so an absolute link that points back
// inside the root still works. The real-path check opens the folder of the
// last component through the links, compares its real path (read back from
// /proc/self/fd) with the root's, and then takes the last component itself
// without following it; a last component that is a link is opened as a path
// only (O_PATH: nothing is read, written or created, a pipe or device is not
// touched), checked the same way, and only then opened for real through
// that descriptor and, if asked, truncated.
// Calls that act on an entry rather than open it (mkdir, rmdir, unlink,
// rename, times, permissions, lstat) work on the last component inside a
// folder opened the same contained way, never following a link there.
// Without /proc the real path cannot be read and the check refuses.
//
// The memory. One tree per root, of nodes that are folders (children in a
// map, so listings come in byte order) or files (bytes). An open descriptor
// holds its node, so a file removed while open stays readable through it, as
// on the disk. Everything allocates from the host's C library (HostAlloc),
// never from the program's operator new, so the memory manager's statistics
// do not move when the game uses files. Every change of a tree adds to one
// count (fsChangeCount), so a user that keeps what it learnt of the files
// knows when to look again.
#include "HostFs.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sanitizer/asan_interface.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace host {
namespace {

// ---- host allocation ---------------------------------------------------------

template <class T>
struct HostAlloc {
  using value_type = T;
  HostAlloc() = default;
  template <class U>
  HostAlloc(const HostAlloc<U>&) {}
  T* allocate(size_t n) {
    void* p = std::malloc(n * sizeof(T));
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t) { std::free(p); }
  template <class U>
  bool operator==(const HostAlloc<U>&) const {
    return true;
  }
  template <class U>
  bool operator!=(const HostAlloc<U>&) const {
    return false;
  }
};

using HString = std::basic_string<char, std::char_traits<char>, HostAlloc<char>>;
template <class T>
using HVector = std::vector<T, HostAlloc<T>>;

// The bytes of a memory file, in a block of the host's C library that grows
// by doubling. Bytes are copied and zeroed a block at a time: a vector of
// another allocator than the standard one walks them one by one, which
// under the sanitizers costs more than the files' copies themselves.
class FileBytes {
 public:
  FileBytes() = default;
  FileBytes(const FileBytes& other) { *this = other; }
  FileBytes& operator=(const FileBytes& other) {
    if (this != &other) {
      resize(0);
      resize(other.m_size);
      if (m_size) std::memcpy(m_data, other.m_data, m_size);
    }
    return *this;
  }
  ~FileBytes() { std::free(m_data); }
  size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  unsigned char* data() { return m_data; }
  const unsigned char* data() const { return m_data; }
  void clear() { m_size = 0; }
  // Sets the size; bytes it adds read as zeros.
  void resize(size_t size) {
    if (size > m_capacity) {
      size_t capacity = m_capacity ? m_capacity : 64;
      while (capacity < size) capacity *= 2;
      void* grown = std::realloc(m_data, capacity);
      if (!grown) throw std::bad_alloc();
      m_data = static_cast<unsigned char*>(grown);
      m_capacity = capacity;
    }
    if (size > m_size) std::memset(m_data + m_size, 0, size - m_size);
    m_size = size;
  }

 private:
  unsigned char* m_data = nullptr;
  size_t m_size = 0;
  size_t m_capacity = 0;
};

// Names in byte order, compared by a plain loop: memcmp would be seen by a
// fuzzer's comparison hooks on every look-up.
struct NameLess {
  using is_transparent = void;
  static bool less(const char* a, size_t na, const char* b, size_t nb) {
    const size_t n = na < nb ? na : nb;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {  // names share long prefixes: eight bytes at a time up to the first difference
      uint64_t x, y;
      std::memcpy(&x, a + i, 8);
      std::memcpy(&y, b + i, 8);
      if (x != y) break;
    }
    for (; i < n; ++i) {
      const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
      if (x != y) return x < y;
    }
    return na < nb;
  }
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    return less(a.data(), a.size(), b.data(), b.size());
  }
};

template <class K, class V>
using HMap = std::map<K, V, NameLess, HostAlloc<std::pair<const K, V>>>;

std::atomic<FsBackend> g_backend{FsBackend::kDisk};

bool memory() { return g_backend.load(std::memory_order_relaxed) == FsBackend::kMemory; }

// ---- paths beneath a root ------------------------------------------------------

// A path beneath a root is relative and has no ".." component; "" and "."
// name the root itself.
bool containedPath(const char* path) {
  if (!path || path[0] == '/') return false;
  // One pass: ".." at the start of a component and ending it.
  for (const char* p = path; *p; ++p)
    if (p[0] == '.' && p[1] == '.' && (p == path || p[-1] == '/') && (p[2] == 0 || p[2] == '/')) return false;
  return true;
}

bool namesRoot(const char* path) {
  for (const char* p = path; *p; ++p)
    if (*p != '.' && *p != '/') return false;
  return true;
}

// Splits "a/b/c" into the folder "a/b" and the last component "c"; trailing
// separators are dropped. False when the path names the root itself.
bool splitLast(const char* path, char* folder, size_t folderSize, const char** leaf, char* leafBuffer,
               size_t leafSize) {
  size_t len = std::strlen(path);
  while (len > 0 && path[len - 1] == '/') --len;
  size_t start = len;
  while (start > 0 && path[start - 1] != '/') --start;
  const size_t leafLen = len - start;
  if (leafLen == 0 || leafLen >= leafSize || start >= folderSize) return false;
  if (leafLen == 1 && path[start] == '.') return false;
  std::memcpy(leafBuffer, path + start, leafLen);
  leafBuffer[leafLen] = 0;
  *leaf = leafBuffer;
  size_t folderLen = start;
  while (folderLen > 0 && path[folderLen - 1] == '/') --folderLen;
  std::memcpy(folder, path, folderLen);
  folder[folderLen] = 0;
  return true;
}

// ---- the disk --------------------------------------------------------------------

std::atomic<int> g_openat2{0};  // 0 not yet known, 1 works, -1 missing or refused
std::atomic<bool> g_forceRealPath{false};

struct FdCloser {
  int fd;
  ~FdCloser() {
    if (fd >= 0) ::close(fd);
  }
};

// The roots' descriptors, kept open between calls: every call beneath a root
// works relative to its root's descriptor, and opening and closing it each
// time was two of the few system calls a look-up makes. A kept descriptor is
// used only while the root's path still names the very folder it was opened
// on: each use first stats the path (links followed, as the open takes it)
// and compares device and inode, so a root removed, renamed or replaced is
// opened anew. (While a descriptor is held its folder's inode cannot be
// reused.) Containment is unchanged: everything is still resolved beneath
// the descriptor, exactly as beneath one just opened. A descriptor in use by
// one thread is never closed by another: each slot counts its users, and
// only an idle slot is given to another root. When every slot is busy the
// caller gets a descriptor of its own, closed when it is done.
struct KeptRoot {
  char path[PATH_MAX];
  int fd = -1;
  dev_t dev = 0;
  ino_t ino = 0;
  int users = 0;
  unsigned long long used = 0;
};
constexpr int kKeptRoots = 4;
struct KeptRoots {
  std::mutex lock;
  KeptRoot slots[kKeptRoots];
  unsigned long long clock = 0;
};
KeptRoots g_keptRoots;

// A root's descriptor for the length of one call (see KeptRoots).
class RootFd {
 public:
  RootFd() = default;
  explicit RootFd(const char* root) { m_fd = acquire(root); }
  // Takes the root's descriptor (once); the descriptor or -errno.
  int open(const char* root) { return m_fd = acquire(root); }
  ~RootFd() {
    if (m_slot) {
      std::lock_guard<std::mutex> guard(g_keptRoots.lock);
      --m_slot->users;
    } else if (m_fd >= 0) {
      ::close(m_fd);
    }
  }
  RootFd(const RootFd&) = delete;
  RootFd& operator=(const RootFd&) = delete;
  // The descriptor, or -errno when the root cannot be opened.
  int fd() const { return m_fd; }
 private:
  int acquire(const char* root) {
    struct stat now;
    if (::stat(root, &now) != 0) return -errno;
    if (!S_ISDIR(now.st_mode)) return -ENOTDIR;
    const size_t length = std::strlen(root);
    KeptRoots& kept = g_keptRoots;
    if (length < PATH_MAX) {
      std::lock_guard<std::mutex> guard(kept.lock);
      ++kept.clock;
      for (KeptRoot& k : kept.slots) {
        if (k.fd >= 0 && k.dev == now.st_dev && k.ino == now.st_ino && std::strcmp(k.path, root) == 0) {
          ++k.users;
          k.used = kept.clock;
          m_slot = &k;
          return k.fd;
        }
      }
    }
    const int fd = ::open(root, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -errno;
    struct stat opened;
    // What was opened must be what was stat'ed, else it is not kept.
    if (length >= PATH_MAX || ::fstat(fd, &opened) != 0 || opened.st_dev != now.st_dev || opened.st_ino != now.st_ino)
      return fd;
    std::lock_guard<std::mutex> guard(kept.lock);
    KeptRoot* idle = nullptr;
    for (KeptRoot& k : kept.slots)
      if (k.users == 0 && (!idle || k.used < idle->used)) idle = &k;
    if (!idle) return fd;
    if (idle->fd >= 0) ::close(idle->fd);
    std::memcpy(idle->path, root, length + 1);
    idle->fd = fd;
    idle->dev = opened.st_dev;
    idle->ino = opened.st_ino;
    idle->users = 1;
    idle->used = ++kept.clock;
    m_slot = idle;
    return fd;
  }

  int m_fd = -1;
  KeptRoot* m_slot = nullptr;
};

long rawOpenat2(int dirFd, const char* path, int flags, int mode) {
  struct open_how how;
  std::memset(&how, 0, sizeof how);
  how.flags = static_cast<uint64_t>(flags | O_CLOEXEC);
  how.mode = (flags & O_CREAT) ? static_cast<uint64_t>(mode) : 0;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  long r;
  do {
    r = ::syscall(SYS_openat2, dirFd, path, &how, sizeof how);
  } while (r < 0 && errno == EINTR);
  return r < 0 ? -errno : r;
}

bool openat2Usable(int rootFd) {
  if (g_forceRealPath.load(std::memory_order_relaxed)) return false;
  int state = g_openat2.load(std::memory_order_relaxed);
  if (state == 0) {
    const long probe = rawOpenat2(rootFd, ".", O_PATH | O_DIRECTORY, 0);
    state = probe >= 0 ? 1 : -1;
    if (probe >= 0) ::close(static_cast<int>(probe));
    g_openat2.store(state, std::memory_order_relaxed);
  }
  return state > 0;
}

// The real path of an open descriptor; false without /proc.
bool realPathOf(int fd, char* out, size_t outSize) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = ::readlink(link, out, outSize - 1);
  if (n <= 0 || static_cast<size_t>(n) >= outSize - 1) return false;
  out[n] = 0;
  return out[0] == '/';
}

bool isBeneath(const char* real, const char* rootReal) {
  const size_t n = std::strlen(rootReal);
  if (n == 1 && rootReal[0] == '/') return true;
  return std::strncmp(real, rootReal, n) == 0 && (real[n] == 0 || real[n] == '/');
}

bool fdBeneath(int fd, int rootFd) {
  char real[PATH_MAX + 1], rootReal[PATH_MAX + 1];
  return realPathOf(rootFd, rootReal, sizeof rootReal) && realPathOf(fd, real, sizeof real) &&
         isBeneath(real, rootReal);
}

// The real-path check: opens `path` beneath the root's descriptor.
int openChecked(int rootFd, const char* path, int flags, int mode) {
  char folder[PATH_MAX];
  char leafBuffer[NAME_MAX + 1];
  const char* leaf;
  if (!splitLast(path, folder, sizeof folder, &leaf, leafBuffer, sizeof leafBuffer)) {
    const int fd = ::openat(rootFd, ".", (flags & ~(O_CREAT | O_EXCL | O_TRUNC)) | O_CLOEXEC);
    return fd < 0 ? -errno : fd;
  }
  int parent = rootFd;
  FdCloser closeParent{-1};
  if (folder[0]) {
    parent = ::openat(rootFd, folder, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0) return -errno;
    closeParent.fd = parent;
    if (!fdBeneath(parent, rootFd)) return -EXDEV;
  }
  struct stat st;
  if (::fstatat(parent, leaf, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
    // The link's target is taken as a path only (O_PATH opens nothing for
    // reading or writing, so a device or pipe outside is never touched),
    // checked, and only then opened for real through that descriptor.
    const int target = ::openat(parent, leaf, O_PATH | O_CLOEXEC);
    if (target < 0) return errno == ENOENT && (flags & O_CREAT) ? -EXDEV : -errno;  // never create through a link
    FdCloser closeTarget{target};
    if (!fdBeneath(target, rootFd)) return -EXDEV;
    if ((flags & O_CREAT) && (flags & O_EXCL)) return -EEXIST;
    if (flags & O_PATH) {
      closeTarget.fd = -1;
      return target;
    }
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", target);
    const int fd = ::open(self, (flags & ~(O_CREAT | O_EXCL | O_TRUNC)) | O_CLOEXEC);
    if (fd < 0) return -errno;
    if ((flags & O_TRUNC) && (flags & O_ACCMODE) != O_RDONLY && ::ftruncate(fd, 0) != 0) {
      const int e = errno;
      ::close(fd);
      return -e;
    }
    return fd;
  }
  const int fd = ::openat(parent, leaf, flags | O_NOFOLLOW | O_CLOEXEC, mode);
  return fd < 0 ? -errno : fd;
}

int openBeneath(int rootFd, const char* path, int flags, int mode) {
  if (namesRoot(path)) {
    const int fd = ::openat(rootFd, ".", (flags & ~(O_CREAT | O_EXCL | O_TRUNC)) | O_CLOEXEC);
    return fd < 0 ? -errno : fd;
  }
  if (openat2Usable(rootFd)) {
    const long r = rawOpenat2(rootFd, path, flags, mode);
    if (r != -EXDEV) return static_cast<int>(r);
    // Refused as leaving the root; an absolute link may still point inside.
  }
  return openChecked(rootFd, path, flags, mode);
}

int diskOpen(const char* root, const char* path, int flags, int mode) {
  if (!root) {
    const int fd = ::open(path, flags | O_CLOEXEC, mode);
    return fd < 0 ? -errno : fd;
  }
  if (!containedPath(path)) return -EXDEV;
  RootFd rootFd(root);
  if (rootFd.fd() < 0) return rootFd.fd();
  return openBeneath(rootFd.fd(), path, flags, mode);
}

// The folder holding an entry's last component, opened beneath the root: the
// root's own descriptor for an entry at the top, else one of its own.
struct ParentFd {
  RootFd root;
  FdCloser own{-1};
  int fd = -1;
};

// Opens the folder of `path`'s last component beneath the root into
// `parent` and names that component.
int parentBeneath(const char* root, const char* path, ParentFd& parent, const char** leaf, char* leafBuffer) {
  if (!containedPath(path)) return -EXDEV;
  char folder[PATH_MAX];
  if (!splitLast(path, folder, sizeof folder, leaf, leafBuffer, NAME_MAX + 1)) return -EINVAL;
  const int rootFd = parent.root.open(root);
  if (rootFd < 0) return rootFd;
  if (!folder[0]) {
    parent.fd = rootFd;
    return 0;
  }
  const int fd = openBeneath(rootFd, folder, O_PATH | O_DIRECTORY, 0);
  if (fd < 0) return fd;
  parent.own.fd = parent.fd = fd;
  return 0;
}

void fillStat(const struct stat& st, FsStat* out) {
  out->isDir = S_ISDIR(st.st_mode);
  out->isFile = S_ISREG(st.st_mode);
  out->isLink = S_ISLNK(st.st_mode);
  out->writable = (st.st_mode & S_IWUSR) != 0;
  out->size = static_cast<long long>(st.st_size);
  out->mtime = static_cast<long long>(st.st_mtime);
}

int result(int r) { return r == 0 ? 0 : -errno; }

// Runs `act(folderFd, leaf)` on the last component of a contained path, or
// `plain(path)` for a plain one.
template <class Act, class Plain>
int onEntry(const char* root, const char* path, Act act, Plain plain) {
  if (!root) return result(plain(path));
  ParentFd parent;
  const char* leaf;
  char leafBuffer[NAME_MAX + 1];
  const int r = parentBeneath(root, path, parent, &leaf, leafBuffer);
  if (r < 0) return r;
  return result(act(parent.fd, leaf));
}

// ---- the memory ------------------------------------------------------------------

struct MemNode;
using NodePtr = std::shared_ptr<MemNode>;

struct MemNode {
  bool dir = false;
  bool writable = true;
  long long mtime = 0;
  FileBytes bytes;
  HMap<HString, NodePtr> children;
};

NodePtr newNode(bool dir) {
  NodePtr node = std::allocate_shared<MemNode>(HostAlloc<MemNode>());
  node->dir = dir;
  return node;
}

struct MemFile {
  bool used = false;
  NodePtr node;
  long long pos = 0;
  int flags = 0;
};

std::mutex g_memLock;
HMap<HString, NodePtr>* g_trees = nullptr;  // root (or "/", "." for plain paths) -> its top folder
HVector<MemFile>* g_memFiles = nullptr;

// The folders of the last walks, so that the many calls on entries of a few
// folders (a card's root and the folder of a saved game, say, in turn) skip
// the walk down to them. Valid while the generation stands; it is bumped
// whenever a folder may vanish or move (rmdir, renaming or replacing a
// folder, removing a tree, reset). The trees themselves change only at a
// reset (g_treesGeneration). A new folder takes the place of the one used
// longest ago.
struct FolderCache {
  const MemNode* top = nullptr;
  MemNode* node = nullptr;
  unsigned long long generation = 0;
  unsigned long long used = 0;
  size_t length = 0;
  char folder[PATH_MAX];
};
constexpr int kFolderCaches = 4;
FolderCache g_folderCache[kFolderCaches];
unsigned long long g_folderCacheClock = 0;
unsigned long long g_generation = 1;
unsigned long long g_treesGeneration = 1;

// The count of changes to the memory trees (fsChangeCount).
std::atomic<unsigned long long> g_changes{1};
void changed() { g_changes.fetch_add(1, std::memory_order_relaxed); }

// Eight bytes at a time: the folders compared share long prefixes.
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

void memReset() {
  ++g_generation;
  ++g_treesGeneration;
  changed();
  if (!g_trees) {
    g_trees = new (std::malloc(sizeof(HMap<HString, NodePtr>))) HMap<HString, NodePtr>();
    g_memFiles = new (std::malloc(sizeof(HVector<MemFile>))) HVector<MemFile>();
  }
  g_trees->clear();
  g_memFiles->clear();
}

const NodePtr& treeOf(const char* root, const char* path) {
  const std::string_view key = root ? std::string_view(root) : path[0] == '/' ? "/" : ".";
  // The tree of the last call, most often asked again.
  static HMap<HString, NodePtr>::iterator s_last;
  static unsigned long long s_lastGeneration = 0;
  if (s_lastGeneration == g_treesGeneration && s_last->first.size() == key.size() &&
      sameBytes(s_last->first.data(), key.data(), key.size()))
    return s_last->second;
  auto it = g_trees->find(key);
  if (it == g_trees->end()) it = g_trees->emplace(HString(key), newNode(true)).first;
  s_last = it;
  s_lastGeneration = g_treesGeneration;
  return it->second;
}

// A path walked through the folders of its tree: `parent` holds the last
// component `leaf` (which points into the path); `node` is that entry, null
// when it does not exist. For the top itself leaf is "" and both are the top.
struct MemWalk {
  MemNode* parent;
  std::string_view leaf;
  NodePtr node;
};

constexpr int kMemPartsMax = 128;

int memWalk(const char* root, const char* path, MemWalk* walk) {
  if (!path) return -EFAULT;
  if (root && !containedPath(path)) return -EXDEV;
  const NodePtr& top = treeOf(root, path);
  // A plain last component in the folder of the last walk: straight there.
  // (Paths are taken apart by plain loops: the sanitizers' string calls
  // would read the whole path again for every component.)
  const char* slash = nullptr;
  for (const char* p = path; *p; ++p)
    if (*p == '/') slash = p;
  const char* last = slash ? slash + 1 : path;
  const bool plainLast = *last && !(last[0] == '.' && (last[1] == 0 || (last[1] == '.' && last[2] == 0)));
  const size_t folderLength = slash ? static_cast<size_t>(slash - path) : 0;
  if (slash && plainLast) {
    for (FolderCache& cache : g_folderCache) {
      if (cache.generation != g_generation || cache.top != top.get() || cache.length != folderLength ||
          !sameBytes(cache.folder, path, folderLength))
        continue;
      cache.used = ++g_folderCacheClock;
      const std::string_view leaf(last);
      if (leaf.size() > NAME_MAX) return -ENAMETOOLONG;
      auto it = cache.node->children.find(leaf);
      walk->parent = cache.node;
      walk->leaf = leaf;
      walk->node = it == cache.node->children.end() ? nullptr : it->second;
      return 0;
    }
  }
  struct Part {
    const char* at;
    size_t size;
  } parts[kMemPartsMax];  // left uninitialised: filled below, one per component
  int count = 0;
  for (const char* p = path; *p;) {
    while (*p == '/') ++p;
    if (!*p) break;
    const char* end = p;
    while (*end && *end != '/') ++end;
    const size_t n = static_cast<size_t>(end - p);
    const std::string_view part(p, n);
    p += n;
    if (part == ".") continue;
    if (part == "..") {
      if (count == 0) return root ? -EXDEV : -ENOENT;
      --count;
      continue;
    }
    if (n > NAME_MAX) return -ENAMETOOLONG;
    if (count == kMemPartsMax) return -ENAMETOOLONG;
    parts[count++] = Part{p - n, n};
  }
  walk->parent = top.get();
  walk->leaf = std::string_view();
  walk->node = top;
  MemNode* at = top.get();
  for (int i = 0; i < count; ++i) {
    if (!at->dir) return -ENOTDIR;
    const std::string_view part(parts[i].at, parts[i].size);
    auto it = at->children.find(part);
    if (i + 1 == count) {
      walk->parent = at;
      walk->leaf = part;
      walk->node = it == at->children.end() ? nullptr : it->second;
      if (slash && plainLast && folderLength < sizeof g_folderCache[0].folder) {
        FolderCache* spare = &g_folderCache[0];
        for (FolderCache& c : g_folderCache)
          if (c.generation != g_generation || c.used < spare->used) spare = &c;
        FolderCache& store = *spare;
        store.used = ++g_folderCacheClock;
        store.top = top.get();
        store.node = at;
        store.generation = g_generation;
        store.length = folderLength;
        std::memcpy(store.folder, path, folderLength);
      }
      return 0;
    }
    if (it == at->children.end()) return -ENOENT;
    at = it->second.get();
  }
  return 0;
}

void memErase(MemNode* parent, std::string_view leaf) {
  auto it = parent->children.find(leaf);
  if (it == parent->children.end()) return;
  parent->children.erase(it);
  changed();
}

void memPut(MemNode* parent, std::string_view leaf, const NodePtr& node) {
  auto it = parent->children.find(leaf);
  if (it != parent->children.end())
    it->second = node;
  else
    parent->children.emplace(HString(leaf), node);
  changed();
}

int memNewFile(const NodePtr& node, int flags) {
  for (size_t i = 0; i < g_memFiles->size(); ++i) {
    MemFile& f = (*g_memFiles)[i];
    if (f.used) continue;
    f.used = true;
    f.node = node;
    f.pos = 0;
    f.flags = flags;
    return kFsMemoryDescriptorBase + static_cast<int>(i);
  }
  MemFile f;
  f.used = true;
  f.node = node;
  f.flags = flags;
  g_memFiles->push_back(f);
  return kFsMemoryDescriptorBase + static_cast<int>(g_memFiles->size() - 1);
}

MemFile* memFile(int fd) {
  const long long i = static_cast<long long>(fd) - kFsMemoryDescriptorBase;
  if (!g_memFiles || i < 0 || i >= static_cast<long long>(g_memFiles->size())) return nullptr;
  MemFile& f = (*g_memFiles)[static_cast<size_t>(i)];
  return f.used ? &f : nullptr;
}

bool canWrite(int flags) { return (flags & O_ACCMODE) != O_RDONLY; }
bool canRead(int flags) { return (flags & O_ACCMODE) != O_WRONLY; }

int memOpen(const char* root, const char* path, int flags) {
  MemWalk w;
  const int r = memWalk(root, path, &w);
  if (r < 0) return r;
  NodePtr node = w.node;
  if (!node) {
    if (!(flags & O_CREAT)) return -ENOENT;
    if (flags & O_DIRECTORY) return -EINVAL;
    if (!w.parent->writable) return -EACCES;
    node = newNode(false);
    memPut(w.parent, w.leaf, node);
  } else if ((flags & O_CREAT) && (flags & O_EXCL)) {
    return -EEXIST;
  }
  if (node->dir && canWrite(flags)) return -EISDIR;
  if (!node->dir && (flags & O_DIRECTORY)) return -ENOTDIR;
  if (canWrite(flags) && !node->writable) return -EACCES;
  if ((flags & O_TRUNC) && canWrite(flags) && !node->bytes.empty()) {
    node->bytes.clear();
    changed();
  }
  return memNewFile(node, flags);
}

long long memRead(MemFile& f, void* buffer, size_t size, long long offset) {
  if (!canRead(f.flags)) return -EBADF;
  if (f.node->dir) return -EISDIR;
  const long long length = static_cast<long long>(f.node->bytes.size());
  if (offset >= length || size == 0) return 0;
  const size_t n = static_cast<size_t>(length - offset) < size ? static_cast<size_t>(length - offset) : size;
  std::memcpy(buffer, f.node->bytes.data() + offset, n);
  return static_cast<long long>(n);
}

long long memWrite(MemFile& f, const void* buffer, size_t size, long long offset) {
  if (!canWrite(f.flags)) return -EBADF;
  if (size == 0) return 0;
  const unsigned long long end = static_cast<unsigned long long>(offset) + size;
  if (end > (1ull << 31)) return -EFBIG;  // the memory trees hold small files
  FileBytes& bytes = f.node->bytes;
  const size_t at = static_cast<size_t>(offset);
  // Grown first (a gap before the write reads as zeros), then copied in.
  if (at + size > bytes.size()) bytes.resize(at + size);
  std::memcpy(bytes.data() + at, buffer, size);
  changed();
  return static_cast<long long>(size);
}

void memFillStat(const MemNode& node, FsStat* out) {
  out->isDir = node.dir;
  out->isFile = !node.dir;
  out->isLink = false;
  out->writable = node.writable;
  out->size = node.dir ? 0 : static_cast<long long>(node.bytes.size());
  out->mtime = node.mtime;
}

// The memory backend's share of a call: runs `f` under the lock.
template <class F>
auto locked(F f) -> decltype(f()) {
  std::lock_guard<std::mutex> guard(g_memLock);
  if (!g_trees) memReset();
  return f();
}

// ---- streams ---------------------------------------------------------------------

ssize_t streamRead(void* cookie, char* buffer, size_t size) {
  const long long n = fsRead(static_cast<int>(reinterpret_cast<intptr_t>(cookie)), buffer, size);
  return n < 0 ? -1 : static_cast<ssize_t>(n);
}
ssize_t streamWrite(void* cookie, const char* buffer, size_t size) {
  const long long n = fsWrite(static_cast<int>(reinterpret_cast<intptr_t>(cookie)), buffer, size);
  return n < 0 ? 0 : static_cast<ssize_t>(n);
}
int streamSeek(void* cookie, off64_t* pos, int whence) {
  const long long r = fsSeek(static_cast<int>(reinterpret_cast<intptr_t>(cookie)), *pos, whence);
  if (r < 0) return -1;
  *pos = r;
  return 0;
}
int streamClose(void* cookie) { return fsClose(static_cast<int>(reinterpret_cast<intptr_t>(cookie))) == 0 ? 0 : -1; }

}  // namespace

// ---- the calls -----------------------------------------------------------------------

struct FsDir {
  DIR* disk;        // the disk's listing, or null
  char* names;      // the memory's, taken when opened: names one after another, each ended by a NUL
  FsStat* facts;    // and their facts, in the same order (both in the record's block)
  size_t size;      // bytes of `names`
  size_t next;      // offset of the next name
  size_t index;     // its place in `facts`
  size_t capacity;  // bytes of the memory listing's block
};

namespace {
// The block of the last memory listing closed, kept for the next one (the
// memory backend lists folders often, for every look-up of some users):
// under g_memLock. While kept it is poisoned for the address sanitizer, so a
// listing used after its close is still caught.
FsDir* g_spareListing = nullptr;
size_t g_spareCapacity = 0;  // bytes of its block (the block itself is poisoned)

FsDir* takeListingBlock(size_t bytes) {
  if (g_spareListing && g_spareCapacity >= bytes) {
    FsDir* dir = g_spareListing;
    g_spareListing = nullptr;
    ASAN_UNPOISON_MEMORY_REGION(dir, bytes);
    dir->capacity = g_spareCapacity;
    return dir;
  }
  FsDir* dir = static_cast<FsDir*>(std::malloc(bytes));
  if (dir) dir->capacity = bytes;
  return dir;
}

void giveListingBlock(FsDir* dir) {
  if (g_spareListing && g_spareCapacity >= dir->capacity) {
    std::free(dir);
    return;
  }
  if (g_spareListing) {
    ASAN_UNPOISON_MEMORY_REGION(g_spareListing, g_spareCapacity);
    std::free(g_spareListing);
  }
  g_spareListing = dir;
  g_spareCapacity = dir->capacity;
  ASAN_POISON_MEMORY_REGION(dir, g_spareCapacity);
}
}  // namespace

void fsSetBackend(FsBackend backend) {
  std::lock_guard<std::mutex> guard(g_memLock);
  g_backend.store(backend);
  if (backend == FsBackend::kMemory) memReset();
}

FsBackend fsBackend() { return g_backend.load(); }

void fsForceRealPathCheckForTest(bool force) { g_forceRealPath.store(force); }

int fsOpen(const char* root, const char* path, int flags, int mode) {
  if (!path) return -EFAULT;
  if (memory()) return locked([&] { return memOpen(root, path, flags); });
  return diskOpen(root, path, flags, mode);
}

int fsStat(const char* root, const char* path, FsStat* out, bool followLinks) {
  if (!path || !out) return -EFAULT;
  if (memory()) {
    return locked([&] {
      MemWalk w;
      const int r = memWalk(root, path, &w);
      if (r < 0) return r;
      if (!w.node) return -ENOENT;
      memFillStat(*w.node, out);
      return 0;
    });
  }
  struct stat st;
  if (!root) {
    if ((followLinks ? ::stat(path, &st) : ::lstat(path, &st)) != 0) return -errno;
    fillStat(st, out);
    return 0;
  }
  if (namesRoot(path)) {
    // The root itself, as its descriptor is taken (links followed, a folder or
    // nothing), in one call: every read asks after the write root first.
    if (::stat(root, &st) != 0) return -errno;
    if (!S_ISDIR(st.st_mode)) return -ENOTDIR;
    fillStat(st, out);
    return 0;
  }
  if (followLinks && std::strchr(path, '/') == nullptr && containedPath(path)) {
    // An entry of the root itself that is no link is described where it
    // stands, in one call beneath the root's descriptor (a name without a
    // separator cannot leave the folder); a link is resolved as below.
    RootFd rootFd(root);
    if (rootFd.fd() < 0) return rootFd.fd();
    if (::fstatat(rootFd.fd(), path, &st, AT_SYMLINK_NOFOLLOW) != 0) return -errno;
    if (!S_ISLNK(st.st_mode)) {
      fillStat(st, out);
      return 0;
    }
  }
  if (followLinks) {
    const int fd = diskOpen(root, path, O_PATH, 0);
    if (fd < 0) return fd;
    FdCloser closeFd{fd};
    if (::fstat(fd, &st) != 0) return -errno;
    fillStat(st, out);
    return 0;
  }
  return onEntry(
      root, path,
      [&](int parent, const char* leaf) {
        const int r = ::fstatat(parent, leaf, &st, AT_SYMLINK_NOFOLLOW);
        if (r == 0) fillStat(st, out);
        return r;
      },
      [](const char*) { return -1; });
}

int fsMkdir(const char* root, const char* path, int mode) {
  if (!path) return -EFAULT;
  if (memory()) {
    return locked([&] {
      MemWalk w;
      const int r = memWalk(root, path, &w);
      if (r < 0) return r;
      if (w.node) return -EEXIST;
      if (!w.parent->dir) return -ENOTDIR;
      memPut(w.parent, w.leaf, newNode(true));
      return 0;
    });
  }
  return onEntry(
      root, path, [&](int parent, const char* leaf) { return ::mkdirat(parent, leaf, static_cast<mode_t>(mode)); },
      [&](const char* p) { return ::mkdir(p, static_cast<mode_t>(mode)); });
}

int fsMkdirs(const char* root, const char* path, int mode) {
  if (!path) return -EFAULT;
  char buffer[PATH_MAX];
  const size_t len = std::strlen(path);
  if (len >= sizeof buffer) return -ENAMETOOLONG;
  std::memcpy(buffer, path, len + 1);
  for (size_t i = 1; i <= len; ++i) {
    if (buffer[i] != '/' && buffer[i] != 0) continue;
    const char saved = buffer[i];
    buffer[i] = 0;
    const int r = fsMkdir(root, buffer, mode);
    if (r < 0 && r != -EEXIST) return r;
    buffer[i] = saved;
  }
  FsStat st;
  const int r = fsStat(root, path, &st);
  if (r < 0) return r;
  return st.isDir ? 0 : -ENOTDIR;
}

namespace {
// The disk's tree removal; `path` holds the entry's path and has room for
// the entries beneath it (cap bytes).
int diskRemoveTree(const char* root, char* path, size_t len, size_t cap) {
  FsStat st;
  int r = fsStat(root, path, &st, false);
  if (r != 0) return r;
  if (!st.isDir) return fsUnlink(root, path);
  int failed = 0;
  if (FsDir* d = fsOpenDir(root, path)) {
    while (const char* entry = fsReadDir(d)) {
      const size_t n = std::strlen(entry);
      if (len + 1 + n + 1 > cap) {
        failed = -ENAMETOOLONG;
        continue;
      }
      path[len] = '/';
      std::memcpy(path + len + 1, entry, n + 1);
      r = diskRemoveTree(root, path, len + 1 + n, cap);
      if (r != 0) failed = r;
      path[len] = 0;
    }
    fsCloseDir(d);
  }
  r = fsRmdir(root, path);
  return r != 0 ? r : failed;
}
}  // namespace

int fsRemoveTree(const char* root, const char* path) {
  if (!path) return -EFAULT;
  if (root && containedPath(path) && namesRoot(path)) return -EBUSY;  // a root itself stays
  if (memory()) {
    return locked([&] {
      MemWalk w;
      const int r = memWalk(root, path, &w);
      if (r < 0) return r;
      if (!w.node) return -ENOENT;
      if (w.leaf.empty()) return -EBUSY;
      const bool folder = w.node->dir;
      memErase(w.parent, w.leaf);
      if (folder) ++g_generation;  // folders beneath are gone
      return 0;
    });
  }
  char buffer[PATH_MAX];
  const size_t len = std::strlen(path);
  if (len >= sizeof buffer) return -ENAMETOOLONG;
  std::memcpy(buffer, path, len + 1);
  return diskRemoveTree(root, buffer, len, sizeof buffer);
}

int fsRmdir(const char* root, const char* path) {
  if (!path) return -EFAULT;
  if (memory()) {
    return locked([&] {
      MemWalk w;
      const int r = memWalk(root, path, &w);
      if (r < 0) return r;
      if (!w.node) return -ENOENT;
      if (w.leaf.empty()) return -EBUSY;
      if (!w.node->dir) return -ENOTDIR;
      if (!w.node->children.empty()) return -ENOTEMPTY;
      memErase(w.parent, w.leaf);
      ++g_generation;
      return 0;
    });
  }
  return onEntry(
      root, path, [](int parent, const char* leaf) { return ::unlinkat(parent, leaf, AT_REMOVEDIR); },
      [](const char* p) { return ::rmdir(p); });
}

int fsUnlink(const char* root, const char* path) {
  if (!path) return -EFAULT;
  if (memory()) {
    return locked([&] {
      MemWalk w;
      const int r = memWalk(root, path, &w);
      if (r < 0) return r;
      if (!w.node) return -ENOENT;
      if (w.node->dir) return -EISDIR;
      memErase(w.parent, w.leaf);
      return 0;
    });
  }
  return onEntry(
      root, path, [](int parent, const char* leaf) { return ::unlinkat(parent, leaf, 0); },
      [](const char* p) { return ::unlink(p); });
}

int fsRename(const char* root, const char* from, const char* to) {
  if (!from || !to) return -EFAULT;
  if (memory()) {
    return locked([&] {
      MemWalk a, b;
      int r = memWalk(root, from, &a);
      if (r < 0) return r;
      if (!a.node) return -ENOENT;
      if (a.leaf.empty()) return -EBUSY;
      r = memWalk(root, to, &b);
      if (r < 0) return r;
      if (b.leaf.empty()) return -EBUSY;
      if (!b.parent->dir) return -ENOTDIR;
      if (b.node == a.node) return 0;
      if (b.node) {
        if (a.node->dir && (!b.node->dir || !b.node->children.empty())) return b.node->dir ? -ENOTEMPTY : -ENOTDIR;
        if (!a.node->dir && b.node->dir) return -EISDIR;
      }
      // A folder never moves into itself.
      if (a.node->dir) {
        MemWalk up;
        char at[PATH_MAX];
        std::snprintf(at, sizeof at, "%s", to);
        for (char* cut; (cut = std::strrchr(at, '/')) != nullptr;) {
          *cut = 0;
          if (memWalk(root, at, &up) == 0 && up.node == a.node) return -EINVAL;
        }
      }
      const NodePtr moving = a.node;
      if (moving->dir || (b.node && b.node->dir)) ++g_generation;  // a folder moves or goes
      memPut(b.parent, b.leaf, moving);
      memErase(a.parent, a.leaf);  // after the put: `leaf` points into `from`, the node stays held
      return 0;
    });
  }
  if (!root) return result(::rename(from, to));
  ParentFd fromParent, toParent;
  const char *fromLeaf, *toLeaf;
  char fromBuffer[NAME_MAX + 1], toBuffer[NAME_MAX + 1];
  int r = parentBeneath(root, from, fromParent, &fromLeaf, fromBuffer);
  if (r < 0) return r;
  r = parentBeneath(root, to, toParent, &toLeaf, toBuffer);
  if (r < 0) return r;
  return result(::renameat(fromParent.fd, fromLeaf, toParent.fd, toLeaf));
}

int fsSetTime(const char* root, const char* path, long long seconds) {
  if (!path) return -EFAULT;
  if (memory()) {
    return locked([&] {
      MemWalk w;
      const int r = memWalk(root, path, &w);
      if (r < 0) return r;
      if (!w.node) return -ENOENT;
      w.node->mtime = seconds;
      changed();
      return 0;
    });
  }
  struct timespec times[2];
  times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(seconds);
  times[0].tv_nsec = times[1].tv_nsec = 0;
  if (root && namesRoot(path)) {
    const int rootFd = ::open(root, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rootFd < 0) return -errno;
    FdCloser closeRoot{rootFd};
    return result(::futimens(rootFd, times));
  }
  return onEntry(
      root, path, [&](int parent, const char* leaf) { return ::utimensat(parent, leaf, times, AT_SYMLINK_NOFOLLOW); },
      [&](const char* p) { return ::utimensat(AT_FDCWD, p, times, 0); });
}

int fsSetWritable(const char* root, const char* path, bool writable) {
  if (!path) return -EFAULT;
  if (memory()) {
    return locked([&] {
      MemWalk w;
      const int r = memWalk(root, path, &w);
      if (r < 0) return r;
      if (!w.node) return -ENOENT;
      w.node->writable = writable;
      changed();
      return 0;
    });
  }
  auto newMode = [writable](mode_t mode) {
    mode &= 07777;
    return writable ? (mode | S_IWUSR) : (mode & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH));
  };
  return onEntry(
      root, path,
      [&](int parent, const char* leaf) {
        struct stat st;
        if (::fstatat(parent, leaf, &st, AT_SYMLINK_NOFOLLOW) != 0) return -1;
        if (S_ISLNK(st.st_mode)) {  // permissions are never changed through a link
          errno = ELOOP;
          return -1;
        }
        return ::fchmodat(parent, leaf, newMode(st.st_mode), 0);
      },
      [&](const char* p) {
        struct stat st;
        if (::stat(p, &st) != 0) return -1;
        return ::chmod(p, newMode(st.st_mode));
      });
}

int fsSyncDir(const char* root, const char* path) {
  if (!path) return -EFAULT;
  if (memory()) {
    FsStat st;
    const int r = fsStat(root, path, &st);
    return r < 0 ? r : st.isDir ? 0 : -ENOTDIR;
  }
  const int fd = fsOpen(root, path, O_RDONLY | O_DIRECTORY);
  if (fd < 0) return fd;
  const int r = ::fsync(fd) == 0 ? 0 : -errno;
  ::close(fd);
  return r;
}

unsigned long long fsChangeCount() {
  return memory() ? g_changes.load(std::memory_order_relaxed) : 0;
}

FsDir* fsOpenDir(const char* root, const char* path) {
  if (!path) {
    errno = EFAULT;
    return nullptr;
  }
  if (memory()) {
    // One block: the record, then the facts, then the names.
    FsDir* dir = nullptr;
    const int r = locked([&] {
      MemWalk w;
      const int found = memWalk(root, path, &w);
      if (found < 0) return found;
      if (!w.node) return -ENOENT;
      if (!w.node->dir) return -ENOTDIR;
      size_t bytes = 0;
      for (const auto& child : w.node->children) bytes += child.first.size() + 1;
      const size_t count = w.node->children.size();
      char* block = reinterpret_cast<char*>(takeListingBlock(sizeof(FsDir) + count * sizeof(FsStat) + bytes));
      if (!block) return -ENOMEM;
      dir = reinterpret_cast<FsDir*>(block);
      dir->disk = nullptr;
      dir->facts = reinterpret_cast<FsStat*>(block + sizeof(FsDir));
      dir->names = block + sizeof(FsDir) + count * sizeof(FsStat);
      dir->size = 0;
      dir->next = 0;
      dir->index = 0;
      size_t i = 0;
      for (const auto& child : w.node->children) {
        std::memcpy(dir->names + dir->size, child.first.c_str(), child.first.size() + 1);
        dir->size += child.first.size() + 1;
        memFillStat(*child.second, &dir->facts[i++]);
      }
      return 0;
    });
    if (r < 0) {
      errno = -r;
      return nullptr;
    }
    return dir;
  }
  FsDir* dir = static_cast<FsDir*>(std::malloc(sizeof(FsDir)));
  if (!dir) return nullptr;
  dir->capacity = sizeof(FsDir);
  dir->disk = nullptr;
  dir->names = nullptr;
  dir->facts = nullptr;
  dir->size = 0;
  dir->next = 0;
  dir->index = 0;
  const int fd = fsOpen(root, path, O_RDONLY | O_DIRECTORY);
  if (fd >= 0) dir->disk = ::fdopendir(fd);
  if (!dir->disk) {
    const int e = fd < 0 ? -fd : errno;
    if (fd >= 0) ::close(fd);
    std::free(dir);
    errno = e;
    return nullptr;
  }
  return dir;
}

const char* fsReadDir(FsDir* dir, FsStat* st) {
  if (!dir) return nullptr;
  if (!dir->disk) {
    if (dir->next >= dir->size) return nullptr;
    const char* name = dir->names + dir->next;
    dir->next += std::strlen(name) + 1;
    if (st) *st = dir->facts[dir->index];
    ++dir->index;
    return name;
  }
  while (const dirent* e = ::readdir(dir->disk)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    if (st) {
      struct stat facts;
      if (::fstatat(::dirfd(dir->disk), e->d_name, &facts, AT_SYMLINK_NOFOLLOW) != 0) continue;
      fillStat(facts, st);
    }
    return e->d_name;
  }
  return nullptr;
}

void fsCloseDir(FsDir* dir) {
  if (!dir) return;
  if (dir->disk) {
    ::closedir(dir->disk);
    std::free(dir);
    return;
  }
  // A memory listing's facts and names are in the same block.
  std::lock_guard<std::mutex> guard(g_memLock);
  giveListingBlock(dir);
}

namespace {

// The entries beneath the memory folder `folder`, whose path relative to
// the walk's folder is path[0, len).
int memWalkTree(const MemNode& folder, char* path, size_t len, FsTreeVisit visit, void* context) {
  const size_t at = len == 0 ? 0 : len + 1;
  for (const auto& child : folder.children) {
    const size_t n = child.first.size();
    if (at + n + 1 > PATH_MAX) return -ENAMETOOLONG;
    if (len != 0) path[len] = '/';
    std::memcpy(path + at, child.first.data(), n);
    path[at + n] = 0;
    const MemNode& node = *child.second;
    FsStat st;
    memFillStat(node, &st);
    visit(context, path, st, node.dir ? nullptr : node.bytes.data());
    if (node.dir) {
      const int r = memWalkTree(node, path, at + n, visit, context);
      if (r < 0) return r;
    }
  }
  return 0;
}

// The same on the disk, through the contained calls: `full` holds the path
// beneath the root, its first `len` bytes the folder being listed; the
// visitor is shown it from `relAt` on.
int diskWalkTree(const char* root, char* full, size_t len, size_t relAt, FsTreeVisit visit, void* context) {
  FsDir* dir = fsOpenDir(root, full);
  if (!dir) return -errno;
  const size_t at = len == 0 ? 0 : len + 1;
  int result = 0;
  FsStat st;
  while (const char* name = fsReadDir(dir, &st)) {
    const size_t n = std::strlen(name);
    if (at + n + 1 > PATH_MAX) {
      result = -ENAMETOOLONG;
      break;
    }
    if (len != 0) full[len] = '/';
    std::memcpy(full + at, name, n + 1);
    if (!st.isFile || st.isLink) {
      visit(context, full + relAt, st, nullptr);
      if (st.isDir && !st.isLink && (result = diskWalkTree(root, full, at + n, relAt, visit, context)) < 0) break;
      continue;
    }
    // A file's bytes, as many as it holds now.
    const int fd = fsOpen(root, full, O_RDONLY);
    if (fd < 0) {
      result = fd;
      break;
    }
    const size_t size = st.size > 0 ? static_cast<size_t>(st.size) : 0;
    unsigned char* bytes = static_cast<unsigned char*>(std::malloc(size > 0 ? size : 1));
    long long got = bytes ? 0 : -ENOMEM;
    while (bytes && got >= 0 && static_cast<size_t>(got) < size) {
      const long long r = fsRead(fd, bytes + got, size - static_cast<size_t>(got));
      if (r <= 0) {
        if (r < 0) got = r;
        break;
      }
      got += r;
    }
    fsClose(fd);
    if (got < 0) {
      std::free(bytes);
      result = static_cast<int>(got);
      break;
    }
    st.size = got;
    visit(context, full + relAt, st, bytes);
    std::free(bytes);
  }
  fsCloseDir(dir);
  return result;
}

}  // namespace

int fsWalkTree(const char* root, const char* path, FsTreeVisit visit, void* context) {
  if (!path || !visit) return -EFAULT;
  if (memory()) {
    return locked([&] {
      MemWalk w;
      const int r = memWalk(root, path, &w);
      if (r < 0) return r;
      if (!w.node) return -ENOENT;
      if (!w.node->dir) return -ENOTDIR;
      char relative[PATH_MAX];
      relative[0] = 0;
      return memWalkTree(*w.node, relative, 0, visit, context);
    });
  }
  char full[PATH_MAX];
  const size_t len = std::strlen(path);
  if (len >= sizeof full) return -ENAMETOOLONG;
  std::memcpy(full, path, len + 1);
  return diskWalkTree(root, full, len, len == 0 ? 0 : len + 1, visit, context);
}

long long fsRead(int fd, void* buffer, size_t size) {
  if (fd >= kFsMemoryDescriptorBase) {
    return locked([&]() -> long long {
      MemFile* f = memFile(fd);
      if (!f) return -EBADF;
      const long long n = memRead(*f, buffer, size, f->pos);
      if (n > 0) f->pos += n;
      return n;
    });
  }
  ssize_t n;
  do {
    n = ::read(fd, buffer, size);
  } while (n < 0 && errno == EINTR);
  return n < 0 ? -errno : n;
}

long long fsWrite(int fd, const void* buffer, size_t size) {
  if (fd >= kFsMemoryDescriptorBase) {
    return locked([&]() -> long long {
      MemFile* f = memFile(fd);
      if (!f) return -EBADF;
      if (f->flags & O_APPEND) f->pos = static_cast<long long>(f->node->bytes.size());
      const long long n = memWrite(*f, buffer, size, f->pos);
      if (n > 0) f->pos += n;
      return n;
    });
  }
  ssize_t n;
  do {
    n = ::write(fd, buffer, size);
  } while (n < 0 && errno == EINTR);
  return n < 0 ? -errno : n;
}

long long fsPread(int fd, void* buffer, size_t size, long long offset) {
  if (offset < 0) return -EINVAL;
  if (fd >= kFsMemoryDescriptorBase) {
    return locked([&]() -> long long {
      MemFile* f = memFile(fd);
      return f ? memRead(*f, buffer, size, offset) : -EBADF;
    });
  }
  ssize_t n;
  do {
    n = ::pread(fd, buffer, size, static_cast<off_t>(offset));
  } while (n < 0 && errno == EINTR);
  return n < 0 ? -errno : n;
}

long long fsPwrite(int fd, const void* buffer, size_t size, long long offset) {
  if (offset < 0) return -EINVAL;
  if (fd >= kFsMemoryDescriptorBase) {
    return locked([&]() -> long long {
      MemFile* f = memFile(fd);
      return f ? memWrite(*f, buffer, size, offset) : -EBADF;
    });
  }
  ssize_t n;
  do {
    n = ::pwrite(fd, buffer, size, static_cast<off_t>(offset));
  } while (n < 0 && errno == EINTR);
  return n < 0 ? -errno : n;
}

long long fsSeek(int fd, long long offset, int whence) {
  if (fd >= kFsMemoryDescriptorBase) {
    return locked([&]() -> long long {
      MemFile* f = memFile(fd);
      if (!f) return -EBADF;
      long long base;
      switch (whence) {
        case SEEK_SET: base = 0; break;
        case SEEK_CUR: base = f->pos; break;
        case SEEK_END: base = static_cast<long long>(f->node->bytes.size()); break;
        default: return -EINVAL;
      }
      if ((offset > 0 && base > INT64_MAX - offset) || base + offset < 0) return -EINVAL;
      f->pos = base + offset;
      return f->pos;
    });
  }
  const off_t r = ::lseek(fd, static_cast<off_t>(offset), whence);
  return r < 0 ? -errno : static_cast<long long>(r);
}

int fsTruncate(int fd, long long size) {
  if (size < 0) return -EINVAL;
  if (fd >= kFsMemoryDescriptorBase) {
    return locked([&] {
      MemFile* f = memFile(fd);
      if (!f) return -EBADF;
      if (!canWrite(f->flags) || f->node->dir) return -EINVAL;
      if (size > (1ll << 31)) return -EFBIG;
      f->node->bytes.resize(static_cast<size_t>(size));
      changed();
      return 0;
    });
  }
  return result(::ftruncate(fd, static_cast<off_t>(size)));
}

int fsSync(int fd) {
  if (fd >= kFsMemoryDescriptorBase) return locked([&] { return memFile(fd) ? 0 : -EBADF; });
  return result(::fsync(fd));
}

int fsFstat(int fd, FsStat* out) {
  if (!out) return -EFAULT;
  if (fd >= kFsMemoryDescriptorBase) {
    return locked([&] {
      MemFile* f = memFile(fd);
      if (!f) return -EBADF;
      memFillStat(*f->node, out);
      return 0;
    });
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) return -errno;
  fillStat(st, out);
  return 0;
}

int fsSetTimeFd(int fd, long long seconds) {
  if (fd >= kFsMemoryDescriptorBase) {
    return locked([&] {
      MemFile* f = memFile(fd);
      if (!f) return -EBADF;
      f->node->mtime = seconds;
      changed();
      return 0;
    });
  }
  struct timespec times[2];
  times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(seconds);
  times[0].tv_nsec = times[1].tv_nsec = 0;
  return result(::futimens(fd, times));
}

int fsClose(int fd) {
  if (fd >= kFsMemoryDescriptorBase) {
    return locked([&] {
      MemFile* f = memFile(fd);
      if (!f) return -EBADF;
      *f = MemFile{};
      return 0;
    });
  }
  return ::close(fd) == 0 || errno == EINTR ? 0 : -errno;
}

bool fsCopy(int from, int to) {
  char buffer[16384];
  for (;;) {
    const long long n = fsRead(from, buffer, sizeof buffer);
    if (n < 0) return false;
    if (n == 0) return true;
    for (long long done = 0; done < n;) {
      const long long w = fsWrite(to, buffer + done, static_cast<size_t>(n - done));
      if (w <= 0) return false;
      done += w;
    }
  }
}

std::FILE* fsStream(int fd, const char* mode) {
  if (fd < 0 || !mode) return nullptr;
  std::FILE* f;
  if (fd >= kFsMemoryDescriptorBase) {
    cookie_io_functions_t io;
    io.read = streamRead;
    io.write = streamWrite;
    io.seek = streamSeek;
    io.close = streamClose;
    f = ::fopencookie(reinterpret_cast<void*>(static_cast<intptr_t>(fd)), mode, io);
  } else {
    f = ::fdopen(fd, mode);
  }
  if (!f) fsClose(fd);
  return f;
}

std::FILE* fsOpenStream(const char* root, const char* path, const char* mode) {
  if (!mode) return nullptr;
  int flags;
  const bool plus = std::strchr(mode, '+') != nullptr;
  switch (mode[0]) {
    case 'r': flags = plus ? O_RDWR : O_RDONLY; break;
    case 'w': flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC; break;
    case 'a': flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND; break;
    default: return nullptr;
  }
  const int fd = fsOpen(root, path, flags, 0644);
  if (fd < 0) {
    errno = -fd;
    return nullptr;
  }
  FsStat st;
  if (fsFstat(fd, &st) == 0 && st.isDir) {  // a folder is not a stream
    fsClose(fd);
    errno = EISDIR;
    return nullptr;
  }
  return fsStream(fd, mode);
}

}  // namespace host
