// Console file descriptors over HostFs descriptors (the disk, or the memory
// trees of tests and fuzz targets), opened through HostFiles beneath their
// root.
#include "eefileio.h"

#include <fcntl.h>

#include <climits>
#include <cstdio>
#include <mutex>

#include "HostFault.h"
#include "HostFiles.h"
#include "HostFs.h"
#include "HostTrace.h"

namespace {

constexpr int kMaxFiles = 32;
constexpr int kNoEntry = -2;
constexpr int kIoError = -5;
constexpr int kBadDescriptor = -9;
constexpr int kInvalid = -22;
constexpr int kTooManyFiles = -24;
constexpr int kKnownFlags = SCE_RDWR | SCE_APPEND | SCE_CREAT | SCE_TRUNC | SCE_NOWAIT;

struct OpenFile {
  int hostFd = -1;
  int flags = 0;
};

std::mutex g_lock;  // guards the table and serialises the calls on it
OpenFile g_files[kMaxFiles];

// The console error of a failed HostFs call (-errno).
int fsResult(long long r) { return r == -EBADF ? kBadDescriptor : host::filesErrorOf(static_cast<int>(r)); }

OpenFile* file(int fd) {
  if (fd < 0 || fd >= kMaxFiles || g_files[fd].hostFd < 0) return nullptr;
  return &g_files[fd];
}

bool canRead(const OpenFile& f) { return (f.flags & SCE_RDWR) != SCE_WRONLY; }
bool canWrite(const OpenFile& f) { return (f.flags & SCE_RDWR) != SCE_RDONLY; }

}  // namespace

int sceOpen(const char* name, int flags, ...) {
  host::traceCall("sceOpen", "\"%s\", %d", name ? name : "(null)", flags);
  if (host::faultShouldFail("sceOpen")) return kIoError;
  if (!name || (flags & ~kKnownFlags) != 0 || (flags & SCE_RDWR) == 0) return kInvalid;
  const bool writing = (flags & SCE_RDWR) != SCE_RDONLY;
  std::lock_guard<std::mutex> guard(g_lock);
  int fd = 0;
  while (fd < kMaxFiles && g_files[fd].hostFd >= 0) ++fd;
  if (fd == kMaxFiles) return kTooManyFiles;

  int hostFd;
  if (!writing) {
    hostFd = host::filesOpenRead(name);
  } else {
    char existing[host::kFilePathMax];
    const int found = host::filesResolveRead(name, existing, sizeof existing);
    if (found == host::kFileRefused || found == host::kFileInvalid) return found;
    const bool exists = found == 0;
    if (!exists && !(flags & SCE_CREAT)) return kNoEntry;
    int hostFlags = (flags & SCE_RDWR) == SCE_RDWR ? O_RDWR : O_WRONLY;
    // A file that exists only in the data root gets its write-root copy here.
    if ((flags & SCE_CREAT) || exists) hostFlags |= O_CREAT;
    if (flags & SCE_TRUNC) hostFlags |= O_TRUNC;
    if (flags & SCE_APPEND) hostFlags |= O_APPEND;
    hostFd = host::filesOpenWrite(name, hostFlags);
  }
  if (hostFd < 0) return hostFd;  // a console error already (a folder is -21)
  g_files[fd].hostFd = hostFd;
  g_files[fd].flags = flags;
  return fd;
}

int sceClose(int fd) {
  host::traceCall("sceClose", "%d", fd);
  if (host::faultShouldFail("sceClose")) return kIoError;
  std::lock_guard<std::mutex> guard(g_lock);
  OpenFile* f = file(fd);
  if (!f) return kBadDescriptor;
  const int r = host::fsClose(f->hostFd);
  *f = OpenFile{};
  return r < 0 ? fsResult(r) : 0;
}

int sceRead(int fd, void* buffer, int size) {
  host::traceCall("sceRead", "%d, %d", fd, size);
  if (host::faultShouldFail("sceRead")) return kIoError;
  std::lock_guard<std::mutex> guard(g_lock);
  OpenFile* f = file(fd);
  if (!f || !canRead(*f)) return kBadDescriptor;
  if (size < 0 || (!buffer && size > 0)) return kInvalid;
  char* out = static_cast<char*>(buffer);
  int done = 0;
  while (done < size) {
    const long long n = host::fsRead(f->hostFd, out + done, static_cast<size_t>(size - done));
    if (n < 0) return done > 0 ? done : fsResult(n);
    if (n == 0) break;
    done += static_cast<int>(n);
  }
  return done;
}

int sceWrite(int fd, const void* buffer, int size) {
  host::traceCall("sceWrite", "%d, %d", fd, size);
  if (host::faultShouldFail("sceWrite")) return kIoError;
  std::lock_guard<std::mutex> guard(g_lock);
  OpenFile* f = file(fd);
  if (!f || !canWrite(*f)) return kBadDescriptor;
  if (size < 0 || (!buffer && size > 0)) return kInvalid;
  const char* in = static_cast<const char*>(buffer);
  int done = 0;
  while (done < size) {
    const long long n = host::fsWrite(f->hostFd, in + done, static_cast<size_t>(size - done));
    if (n < 0) return done > 0 ? done : fsResult(n);
    if (n == 0) break;
    done += static_cast<int>(n);
  }
  return done;
}

int sceLseek(int fd, int offset, int whence) {
  host::traceCall("sceLseek", "%d, %d, %d", fd, offset, whence);
  if (host::faultShouldFail("sceLseek")) return kIoError;
  std::lock_guard<std::mutex> guard(g_lock);
  OpenFile* f = file(fd);
  if (!f) return kBadDescriptor;
  int hostWhence;
  switch (whence) {
    case SCE_SEEK_SET: hostWhence = SEEK_SET; break;
    case SCE_SEEK_CUR: hostWhence = SEEK_CUR; break;
    case SCE_SEEK_END: hostWhence = SEEK_END; break;
    default: return kInvalid;
  }
  const long long r = host::fsSeek(f->hostFd, offset, hostWhence);
  if (r < 0) return fsResult(r);
  if (r > INT_MAX) return kInvalid;  // positions are 32-bit on the console
  return static_cast<int>(r);
}

int sceFsReset() {
  host::traceCall("sceFsReset");
  return 0;
}

void eeFileIoCloseAll() {
  std::lock_guard<std::mutex> guard(g_lock);
  for (OpenFile& f : g_files) {
    if (f.hostFd >= 0) host::fsClose(f.hostFd);
    f = OpenFile{};
  }
}

void eeFileIoResetForTest() { eeFileIoCloseAll(); }
