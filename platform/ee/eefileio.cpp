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

// Descriptors run from 0 to 31, so an open made while all 32 are taken answers -24.
constexpr int kMaxFiles = 32;
constexpr int kNoEntry = -2;
constexpr int kIoError = -5;
constexpr int kBadDescriptor = -9;
constexpr int kBusy = -16;
constexpr int kInvalid = -22;
constexpr int kTooManyFiles = -24;
// SCE_RDWR (3) already holds the bits of SCE_RDONLY (1) and SCE_WRONLY (2), so this mask covers
// all three access modes.
constexpr int kKnownFlags = SCE_RDWR | SCE_APPEND | SCE_CREAT | SCE_TRUNC | SCE_NOWAIT;

// A slot is free exactly when hostFd is negative; assigning OpenFile{} frees it and clears its
// flags with it.
struct OpenFile {
  int hostFd = -1;
  int flags = 0;
  bool closing = false;  // a no-wait close executes: taken, but not usable
};

// The one no-wait request that may execute.
enum class RequestKind { kNone, kOpen, kRead, kWrite, kSeek, kClose };
struct Request {
  RequestKind kind = RequestKind::kNone;
  int fd = -1;
  int pollsLeft = 0;
  void* buffer = nullptr;  // a read's destination
  int size = 0;
};

std::mutex g_lock;  // guards the table and serialises the calls on it
OpenFile g_files[kMaxFiles];
// One record serves the whole table, which is why a no-wait call on any descriptor must find it
// idle before starting.
Request g_request;
int g_noWaitPolls = kEeFileIoDefaultNoWaitPolls;

// The console error of a failed HostFs call (-errno).
int fsResult(long long r) { return r == -EBADF ? kBadDescriptor : host::filesErrorOf(static_cast<int>(r)); }

// A descriptor that is open and usable (not closing).
OpenFile* file(int fd) {
  // A closing descriptor counts as bad here, though its slot still holds the host descriptor and
  // cannot be handed out again.
  if (fd < 0 || fd >= kMaxFiles || g_files[fd].hostFd < 0 || g_files[fd].closing) return nullptr;
  return &g_files[fd];
}

bool noWait(const OpenFile& f) { return (f.flags & SCE_NOWAIT) != 0; }
bool requestExecuting() { return g_request.kind != RequestKind::kNone; }

// Reads up to size bytes at the descriptor's position: the count, or a
// console error when nothing could be read.
int readHost(const OpenFile& f, void* buffer, int size) {
  char* out = static_cast<char*>(buffer);
  int done = 0;
  while (done < size) {
    const long long n = host::fsRead(f.hostFd, out + done, static_cast<size_t>(size - done));
    // An error after some bytes were read gives the count so far: 60 of 100 bytes and then a
    // failure answers 60.
    if (n < 0) return done > 0 ? done : fsResult(n);
    // End of file; without this exit the loop would never end on a short file.
    if (n == 0) break;
    done += static_cast<int>(n);
  }
  return done;
}

// Does what is left of the executing request and ends it.
void finishRequest() {
  // The record is cleared before the work, so each way out of this function leaves the console
  // idle.
  Request r = g_request;
  g_request = Request{};
  if (r.fd < 0 || r.fd >= kMaxFiles || g_files[r.fd].hostFd < 0) return;
  OpenFile& f = g_files[r.fd];
  // Only reads and closes have work left here; opens, writes and seeks were carried out when they
  // were made.
  if (r.kind == RequestKind::kRead && !f.closing) {
    readHost(f, r.buffer, r.size);
  } else if (r.kind == RequestKind::kClose) {
    host::fsClose(f.hostFd);
    f = OpenFile{};
  }
}

// Starts a no-wait request; with no polls to wait for it finishes at once.
void startRequest(int fd, RequestKind kind, void* buffer = nullptr, int size = 0) {
  // This overwrites the record, so callers check requestExecuting() first, under the same hold of
  // g_lock.
  g_request = Request{kind, fd, g_noWaitPolls, buffer, size};
  if (g_request.pollsLeft <= 0) finishRequest();
}

// SCE_RDWR serves as a mask for the access bits: read-only is 1, write-only 2, both 3.
bool canRead(const OpenFile& f) { return (f.flags & SCE_RDWR) != SCE_WRONLY; }
bool canWrite(const OpenFile& f) { return (f.flags & SCE_RDWR) != SCE_RDONLY; }

}  // namespace

int sceOpen(const char* name, int flags, ...) {
  host::traceCall("sceOpen", "\"%s\", %d", name ? name : "(null)", flags);
  if (host::faultShouldFail("sceOpen")) return kIoError;
  // Read-only is 1 here, not 0 as in POSIX, so flags without any access bit are invalid.
  if (!name || (flags & ~kKnownFlags) != 0 || (flags & SCE_RDWR) == 0) return kInvalid;
  const bool writing = (flags & SCE_RDWR) != SCE_RDONLY;
  std::lock_guard<std::mutex> guard(g_lock);
  // Checked before the file is touched, so a refused open neither creates nor truncates anything.
  if ((flags & SCE_NOWAIT) && requestExecuting()) return kBusy;
  int fd = 0;
  while (fd < kMaxFiles && g_files[fd].hostFd >= 0) ++fd;
  // Found out before the host open, so no host descriptor is left without a slot to own it.
  if (fd == kMaxFiles) return kTooManyFiles;

  int hostFd;
  if (!writing) {
    hostFd = host::filesOpenRead(name);
  } else {
    char existing[host::kFilePathMax];
    // Only whether the file exists matters; the resolved path is not used, and the open below goes
    // by name again.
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
  if (flags & SCE_NOWAIT) startRequest(fd, RequestKind::kOpen);
  return fd;
}

int sceClose(int fd) {
  host::traceCall("sceClose", "%d", fd);
  if (host::faultShouldFail("sceClose")) return kIoError;
  std::lock_guard<std::mutex> guard(g_lock);
  OpenFile* f = file(fd);
  if (!f) return kBadDescriptor;
  if (noWait(*f)) {
    if (requestExecuting()) return kBusy;
    // Set before startRequest, because with a poll count of 0 that call already frees the slot,
    // and marking it afterwards would leave its next user unusable.
    f->closing = true;
    startRequest(fd, RequestKind::kClose);
    return 0;
  }
  const int r = host::fsClose(f->hostFd);
  *f = OpenFile{};
  // The slot is already free at this point, so a close the host reports as failed still gives up
  // the descriptor.
  return r < 0 ? fsResult(r) : 0;
}

int sceRead(int fd, void* buffer, int size) {
  host::traceCall("sceRead", "%d, %d", fd, size);
  if (host::faultShouldFail("sceRead")) return kIoError;
  std::lock_guard<std::mutex> guard(g_lock);
  OpenFile* f = file(fd);
  if (!f || !canRead(*f)) return kBadDescriptor;
  // A null buffer is accepted for a size of 0.
  if (size < 0 || (!buffer && size > 0)) return kInvalid;
  if (noWait(*f)) {
    if (requestExecuting()) return kBusy;
    startRequest(fd, RequestKind::kRead, buffer, size);
    return 0;
  }
  return readHost(*f, buffer, size);
}

int sceWrite(int fd, const void* buffer, int size) {
  host::traceCall("sceWrite", "%d, %d", fd, size);
  if (host::faultShouldFail("sceWrite")) return kIoError;
  std::lock_guard<std::mutex> guard(g_lock);
  OpenFile* f = file(fd);
  if (!f || !canWrite(*f)) return kBadDescriptor;
  if (size < 0 || (!buffer && size > 0)) return kInvalid;
  // Tested before the loop, since the bytes are written at once and a refused write must change
  // nothing.
  if (noWait(*f) && requestExecuting()) return kBusy;
  const char* in = static_cast<const char*>(buffer);
  int done = 0;
  while (done < size) {
    const long long n = host::fsWrite(f->hostFd, in + done, static_cast<size_t>(size - done));
    if (n < 0) return done > 0 ? done : fsResult(n);
    if (n == 0) break;
    done += static_cast<int>(n);
  }
  // Reached only when no host write failed; the error return above starts no request, so there is
  // nothing to poll.
  if (noWait(*f)) startRequest(fd, RequestKind::kWrite);
  return done;
}

int sceLseek(int fd, int offset, int whence) {
  host::traceCall("sceLseek", "%d, %d, %d", fd, offset, whence);
  if (host::faultShouldFail("sceLseek")) return kIoError;
  std::lock_guard<std::mutex> guard(g_lock);
  OpenFile* f = file(fd);
  if (!f) return kBadDescriptor;
  if (noWait(*f) && requestExecuting()) return kBusy;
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
  if (noWait(*f)) startRequest(fd, RequestKind::kSeek);
  return static_cast<int>(r);
}

int sceIoctl(int fd, int request, void* arg) {
  (void)arg;
  if (host::faultShouldFail("sceIoctl")) return kIoError;
  std::lock_guard<std::mutex> guard(g_lock);
  // The slot is tested directly instead of through file(), which rejects closing descriptors: a
  // no-wait close could then never be polled to its end.
  if (fd < 0 || fd >= kMaxFiles || g_files[fd].hostFd < 0) return kBadDescriptor;
  if (request != SCE_FS_EXECUTING) return kInvalid;
  // Polling another descriptor answers 0 and does not use up a poll of the executing request.
  if (!requestExecuting() || g_request.fd != fd) return 0;
  // With 2 polls, the first leaves 1 and answers 1; the second leaves 0, finishes the request and
  // answers 0.
  if (--g_request.pollsLeft > 0) return 1;
  finishRequest();
  return 0;
}

void eeFileIoSetNoWaitPolls(int polls) {
  std::lock_guard<std::mutex> guard(g_lock);
  // A request copies this count when it starts, so a change affects later requests, not the one
  // executing.
  g_noWaitPolls = polls > 0 ? polls : 0;
}

int eeFileIoNoWaitPolls() {
  std::lock_guard<std::mutex> guard(g_lock);
  return g_noWaitPolls;
}

bool eeFileIoRequestExecuting() {
  std::lock_guard<std::mutex> guard(g_lock);
  return requestExecuting();
}

int sceFsReset() {
  host::traceCall("sceFsReset");
  return 0;
}

void eeFileIoCloseAll() {
  std::lock_guard<std::mutex> guard(g_lock);
  for (OpenFile& f : g_files) {
    // Descriptors with a pending no-wait close still hold their host descriptor, so they are
    // closed here too.
    if (f.hostFd >= 0) host::fsClose(f.hostFd);
    f = OpenFile{};
  }
  // Drops a pending read without touching its buffer. A request left behind would keep later
  // no-wait calls busy and could act on a slot opened anew.
  g_request = Request{};
}

void eeFileIoResetForTest() {
  // Called before the lock is taken, because it locks g_lock itself and std::mutex is not
  // recursive.
  eeFileIoCloseAll();
  std::lock_guard<std::mutex> guard(g_lock);
  g_noWaitPolls = kEeFileIoDefaultNoWaitPolls;
}
