// Device paths to host paths.
//
// A device path is first reduced to a clean relative path (filesRelativePath):
// components joined by '/', no "." or "..", nothing absolute, nothing that
// climbs out. That relative path is then looked up under a root one component
// at a time (lookUp): the exact name when it exists, else a case-insensitive
// scan of the directory. Reads try the write root, then the data root; writes
// build the path under the write root, creating directories as they go.
#include "HostFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <strings.h>

#ifndef QUIMBLES_DEFAULT_DATA_ROOT
#define QUIMBLES_DEFAULT_DATA_ROOT "data/demo"
#endif

namespace host {
namespace {

constexpr const char* kDefaultWriteRoot = "write";
constexpr size_t kComponentMax = 255;

char g_dataRoot[kFilePathMax] = QUIMBLES_DEFAULT_DATA_ROOT;
char g_writeRoot[kFilePathMax] = "write";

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

bool exists(const char* path) {
  struct stat st;
  return ::stat(path, &st) == 0;
}

bool isDirectory(const char* path) {
  struct stat st;
  return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// Appends "/" + name to the path of length `len`; false when it does not fit.
bool appendComponent(char* path, size_t& len, size_t size, const char* name, size_t nameLen) {
  if (len + 1 + nameLen + 1 > size) return false;
  path[len++] = '/';
  std::memcpy(path + len, name, nameLen);
  len += nameLen;
  path[len] = '\0';
  return true;
}

// The last directory read whole by a case-insensitive search, kept with its
// identity and modification time, so that a run of misses in one folder (a
// texture reader trying each image format's extension in turn) reads the
// folder once. A folder modified within the last two seconds is read again
// every time: a change in the same tick of a coarse clock must not be
// missed. Host memory only; one lock, since resolving is thread-safe.
struct DirectoryListing {
  std::mutex lock;
  char path[kFilePathMax] = "";
  dev_t device = 0;
  ino_t inode = 0;
  struct timespec modified = {0, 0};
  char* names = nullptr;  // the entries' names, each followed by a zero
  size_t size = 0;
  size_t capacity = 0;
};
DirectoryListing g_listing;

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

// Reads the directory's names into the listing; false when it cannot.
bool readListing(DirectoryListing& l, const char* dir, const struct stat& st) {
  l.path[0] = '\0';
  l.size = 0;
  DIR* d = ::opendir(dir);
  if (!d) return false;
  bool ok = true;
  while (const struct dirent* e = ::readdir(d)) ok = ok && appendName(l, e->d_name);
  ::closedir(d);
  if (!ok) return false;
  std::snprintf(l.path, sizeof l.path, "%s", dir);
  l.device = st.st_dev;
  l.inode = st.st_ino;
  l.modified = st.st_mtim;
  return true;
}

bool recentlyModified(const struct stat& st) {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec - st.st_mtim.tv_sec < 2;
}

// The entry of directory `dir` whose name equals `name` ignoring case; the
// first in byte order when several do. False when there is none.
bool scanDirectory(const char* dir, const char* name, char (&found)[kComponentMax + 1]) {
  struct stat st;
  if (::stat(dir, &st) != 0) return false;
  std::lock_guard<std::mutex> guard(g_listing.lock);
  DirectoryListing& l = g_listing;
  const bool current = l.path[0] && std::strcmp(l.path, dir) == 0 && l.device == st.st_dev &&
                       l.inode == st.st_ino && l.modified.tv_sec == st.st_mtim.tv_sec &&
                       l.modified.tv_nsec == st.st_mtim.tv_nsec && !recentlyModified(st);
  if (!current && !readListing(l, dir, st)) return false;
  bool any = false;
  for (size_t at = 0; at < l.size; at += std::strlen(l.names + at) + 1) {
    const char* entry = l.names + at;
    if (strcasecmp(entry, name) != 0) continue;
    if (!any || std::strcmp(entry, found) < 0) {
      std::snprintf(found, sizeof found, "%s", entry);
      any = true;
    }
  }
  return any;
}

// Looks the relative path up under `root`, component by component. On
// success `out` holds the host path and the result is 0. On failure the
// result is -2 and `out` holds the longest prefix that exists;
// `*resolvedComponents` (when given) says how many components it covers.
int lookUp(const char* root, const char* rel, char* out, size_t outSize, int* resolvedComponents) {
  size_t len = std::strlen(root);
  if (len + 1 > outSize) return kFileInvalid;
  std::memcpy(out, root, len + 1);
  int count = 0;
  if (resolvedComponents) *resolvedComponents = 0;
  if (!isDirectory(out)) return kFileNoEntry;
  const char* p = rel;
  while (*p) {
    const char* end = std::strchr(p, '/');
    const size_t n = end ? static_cast<size_t>(end - p) : std::strlen(p);
    char name[kComponentMax + 1];
    std::memcpy(name, p, n);
    name[n] = '\0';
    const size_t before = len;
    if (!appendComponent(out, len, outSize, name, n)) return kFileInvalid;
    if (!exists(out)) {
      out[before] = '\0';
      len = before;
      char found[kComponentMax + 1];
      if (!scanDirectory(out, name, found)) return kFileNoEntry;
      if (!appendComponent(out, len, outSize, found, std::strlen(found))) return kFileInvalid;
    }
    ++count;
    if (resolvedComponents) *resolvedComponents = count;
    p = end ? end + 1 : p + n;
  }
  return 0;
}

// mkdir -p for the write root itself.
bool makeDirectories(const char* path) {
  char buffer[kFilePathMax];
  std::snprintf(buffer, sizeof buffer, "%s", path);
  for (char* p = buffer + 1; *p; ++p) {
    if (*p != '/') continue;
    *p = '\0';
    if (::mkdir(buffer, 0755) != 0 && errno != EEXIST) return false;
    *p = '/';
  }
  return ::mkdir(buffer, 0755) == 0 || errno == EEXIST;
}

bool copyFile(const char* from, const char* to) {
  const int outFd = ::open(to, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (outFd < 0) return false;
  bool ok = filesCopyInto(outFd, from);
  if (::close(outFd) != 0) ok = false;
  return ok;
}

}  // namespace

bool filesCopyInto(int toFd, const char* fromPath) {
  const int in = ::open(fromPath, O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  char buffer[16384];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(toFd, buffer + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        ok = false;
        break;
      }
      done += w;
    }
    if (!ok) break;
  }
  ::close(in);
  return ok;
}

void filesSetDataRoot(const char* path) { setRoot(g_dataRoot, path, QUIMBLES_DEFAULT_DATA_ROOT); }
void filesSetWriteRoot(const char* path) { setRoot(g_writeRoot, path, kDefaultWriteRoot); }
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
  const int w = lookUp(g_writeRoot, rel, out, outSize, nullptr);
  if (w == 0 || w == kFileInvalid) return w;
  return lookUp(g_dataRoot, rel, out, outSize, nullptr);
}

int filesResolveWrite(const char* devicePath, bool copyExisting, char* out, size_t outSize) {
  char rel[kFilePathMax];
  const int r = filesRelativePath(devicePath, rel, sizeof rel);
  if (r < 0) return r;
  int haveWrite = 0;
  const int w = lookUp(g_writeRoot, rel, out, outSize, &haveWrite);
  if (w == 0) return 0;
  if (w == kFileInvalid) return w;
  if (haveWrite == 0 && !isDirectory(g_writeRoot)) {
    if (!makeDirectories(g_writeRoot)) return kFileNoEntry;
  }
  char data[kFilePathMax];
  int haveData = 0;
  const bool dataHasFile = lookUp(g_dataRoot, rel, data, sizeof data, &haveData) == 0;

  // The data root's spelling of each component it has, else the given one.
  int components = 0;
  for (const char* p = rel; *p; ++components) {
    const char* end = std::strchr(p, '/');
    p = end ? end + 1 : p + std::strlen(p);
  }
  const char* dataNames[kFilePathMax / 2];
  size_t dataLens[kFilePathMax / 2];
  {
    const char* q = data + std::strlen(g_dataRoot);
    for (int k = 0; k < haveData; ++k) {
      ++q;  // '/'
      const char* end = std::strchr(q, '/');
      dataNames[k] = q;
      dataLens[k] = end ? static_cast<size_t>(end - q) : std::strlen(q);
      q += dataLens[k];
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
      if (k + 1 < components && ::mkdir(out, 0755) != 0 && errno != EEXIST) return kFileNoEntry;
    }
    p = end ? end + 1 : p + n;
  }
  if (copyExisting && dataHasFile && !exists(out) && !copyFile(data, out)) return kFileNoEntry;
  return 0;
}

}  // namespace host
