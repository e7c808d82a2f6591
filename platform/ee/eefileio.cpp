// Console file descriptors over host file descriptors.
#include "eefileio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <mutex>

#include "HostFault.h"
#include "HostFiles.h"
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

int errnoResult(int e) {
  switch (e) {
    case ENOENT: case ENOTDIR: return kNoEntry;
    case EBADF: return kBadDescriptor;
    case EACCES: case EPERM: return -13;
    case EISDIR: return -21;
    case EINVAL: return kInvalid;
    case EMFILE: case ENFILE: return kTooManyFiles;
    case ENOSPC: return -28;
    default: return kIoError;
  }
}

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

  char path[host::kFilePathMax];
  int hostFlags = O_CLOEXEC;
  if (!writing) {
    const int r = host::filesResolveRead(name, path, sizeof path);
    if (r < 0) return r;
    hostFlags |= O_RDONLY;
  } else {
    char existing[host::kFilePathMax];
    const bool exists = host::filesResolveRead(name, existing, sizeof existing) == 0;
    if (!exists && !(flags & SCE_CREAT)) return kNoEntry;
    const int r = host::filesResolveWrite(name, !(flags & SCE_TRUNC), path, sizeof path);
    if (r < 0) return r;
    hostFlags |= (flags & SCE_RDWR) == SCE_RDWR ? O_RDWR : O_WRONLY;
    // A file that exists only in the data root gets its write-root copy here.
    if ((flags & SCE_CREAT) || exists) hostFlags |= O_CREAT;
    if (flags & SCE_TRUNC) hostFlags |= O_TRUNC;
    if (flags & SCE_APPEND) hostFlags |= O_APPEND;
  }
  const int hostFd = ::open(path, hostFlags, 0644);
  if (hostFd < 0) return errnoResult(errno);
  struct stat st;
  if (::fstat(hostFd, &st) != 0 || S_ISDIR(st.st_mode)) {  // a folder is not a file
    ::close(hostFd);
    return -21;
  }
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
  const int r = ::close(f->hostFd);
  *f = OpenFile{};
  return r < 0 && errno != EINTR ? errnoResult(errno) : 0;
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
    const ssize_t n = ::read(f->hostFd, out + done, static_cast<size_t>(size - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return done > 0 ? done : errnoResult(errno);
    }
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
    const ssize_t n = ::write(f->hostFd, in + done, static_cast<size_t>(size - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return done > 0 ? done : errnoResult(errno);
    }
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
  const off_t r = ::lseek(f->hostFd, offset, hostWhence);
  if (r < 0) return errnoResult(errno);
  if (r > INT_MAX) return kInvalid;  // positions are 32-bit on the console
  return static_cast<int>(r);
}

void eeFileIoResetForTest() {
  std::lock_guard<std::mutex> guard(g_lock);
  for (OpenFile& f : g_files) {
    if (f.hostFd >= 0) ::close(f.hostFd);
    f = OpenFile{};
  }
}
