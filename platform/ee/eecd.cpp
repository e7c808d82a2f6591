// The disc over the data root (see eecd.h).
#include "eecd.h"

#include <fcntl.h>

#include <cstdio>
#include <cstring>
#include <mutex>

#include "HostFault.h"
#include "HostFiles.h"
#include "HostFs.h"
#include "HostTrace.h"

namespace {

constexpr int kFiles = 64;
// A file's index is recovered from a sector number by division, so a file's table index must not
// change while callers hold its sectors. Index 2 starts at 0x10000 + 2 * 0x10000 = 0x30000.
constexpr uint32_t kSectorsPerFile = 0x10000;
constexpr uint32_t kFirstSector = 0x10000;
constexpr uint32_t kSector = 2048;

struct DiscFile {
  char path[300];  // the device path it was found under
  uint32_t size;
};

// Guards all the state below. It is not recursive, so no function here may call another that locks
// it.
std::mutex g_lock;
DiscFile g_files[kFiles];
int g_fileCount = 0;
int g_ready = SCECdComplete;
int g_notReadyPolls = 0;
int g_type = SCECdPS2DVD;
int g_streamFd = -1;
int g_streamFile = -1;
// Byte offset in the open file of the next read; sceCdStStart sets it before any read can use it.
uint64_t g_streamPos = 0;
int g_failCode = 0;
// Zero means no script, and a negative count fails every unskipped read until the script is
// replaced or reset.
int g_failCount = 0;
int g_failSkip = 0;
uint64_t g_sectorsRead = 0;

// The caller holds g_lock. Calling it with no stream open is harmless.
void closeStream() {
  if (g_streamFd >= 0) host::fsClose(g_streamFd);
  g_streamFd = -1;
  g_streamFile = -1;
}

}  // namespace

int sceCdInit(int mode) {
  host::traceCall("sceCdInit", "%d", mode);
  return host::faultShouldFail("sceCdInit") ? 0 : 1;
}

int sceCdDiskReady(int mode) {
  host::traceCall("sceCdDiskReady", "%d", mode);
  std::lock_guard<std::mutex> guard(g_lock);
  if (g_notReadyPolls > 0) {
    --g_notReadyPolls;
    return SCECdNotReady;
  }
  return g_ready;
}

int sceCdGetDiskType() {
  host::traceCall("sceCdGetDiskType");
  std::lock_guard<std::mutex> guard(g_lock);
  return g_type;
}

int sceCdMmode(int media) {
  host::traceCall("sceCdMmode", "%d", media);
  // A wrong media value returns before the fault is asked, so only valid calls consult it.
  if (media != SCECdCD && media != SCECdDVD) return 0;
  return host::faultShouldFail("sceCdMmode") ? 0 : 1;
}

int sceCdSync(int mode) {
  host::traceCall("sceCdSync", "%d", mode);
  return 0;
}

int sceCdSearchFile(sceCdlFILE* fp, const char* name) {
  host::traceCall("sceCdSearchFile", "\"%s\"", name ? name : "(null)");
  if (!fp || !name) return 0;
  char device[300];
  // snprintf returns the full length it needed, so a path that would be cut short is refused
  // instead of opening another file.
  if (std::snprintf(device, sizeof device, "cdrom0:%s", name) >= static_cast<int>(sizeof device)) return 0;
  const int fd = host::filesOpenRead(device);
  if (fd < 0) return 0;
  const long long size = host::fsSeek(fd, 0, SEEK_END);
  host::fsClose(fd);
  if (size < 0 || size > 0xFFFFFFFFll) return 0;
  std::lock_guard<std::mutex> guard(g_lock);
  int index = -1;
  // A path found before keeps its index, so searching again gives the same first sector; only the
  // size is refreshed.
  for (int i = 0; i < g_fileCount; ++i)
    if (std::strcmp(g_files[i].path, device) == 0) index = i;
  if (index < 0) {
    if (g_fileCount == kFiles) return 0;
    index = g_fileCount++;
    std::snprintf(g_files[index].path, sizeof g_files[index].path, "%s", device);
  }
  g_files[index].size = static_cast<uint32_t>(size);
  std::memset(fp, 0, sizeof *fp);
  fp->lsn = kFirstSector + static_cast<uint32_t>(index) * kSectorsPerFile;
  fp->size = static_cast<uint32_t>(size);
  // A name without a backslash is taken whole; snprintf cuts the result to 15 characters and a
  // terminator.
  const char* base = std::strrchr(name, '\\');
  std::snprintf(fp->name, sizeof fp->name, "%s", base ? base + 1 : name);
  return 1;
}

int sceCdStInit(uint32_t bufmax, uint32_t bankmax, uint32_t iopBuffer) {
  host::traceCall("sceCdStInit", "%u, %u, 0x%x", bufmax, bankmax, iopBuffer);
  return 1;
}

int sceCdStStart(uint32_t lsn, sceCdRMode* mode) {
  host::traceCall("sceCdStStart", "%u, %d, %d, %d", lsn, mode ? mode->trycount : -1, mode ? mode->spindlctrl : -1,
                  mode ? mode->datapattern : -1);
  std::lock_guard<std::mutex> guard(g_lock);
  // The old stream is closed before the sector is checked, so a failed start leaves no stream
  // open.
  closeStream();
  // Without this check the unsigned subtraction below would wrap.
  if (lsn < kFirstSector) return 0;
  const uint32_t index = (lsn - kFirstSector) / kSectorsPerFile;
  if (index >= static_cast<uint32_t>(g_fileCount)) return 0;
  g_streamFd = host::filesOpenRead(g_files[index].path);
  if (g_streamFd < 0) return 0;
  g_streamFile = static_cast<int>(index);
  // For lsn 0x20005 the index is 1 and 5 sectors remain, so reading starts at byte 10240.
  g_streamPos = static_cast<uint64_t>(lsn - kFirstSector - index * kSectorsPerFile) * kSector;
  return 1;
}

int sceCdStRead(uint32_t sectors, uint32_t* buf, uint32_t mode, uint32_t* err) {
  host::traceCall("sceCdStRead", "%u, %u", sectors, mode);
  std::lock_guard<std::mutex> guard(g_lock);
  if (err) *err = SCECdErNO;
  // With skip 1 and count 2, the first call goes on to a normal read and the next two fail. A
  // failed call leaves the position alone, so a retry reads the same sectors.
  if (g_failCount != 0) {
    if (g_failSkip > 0) {
      --g_failSkip;
    } else {
      if (g_failCount > 0) --g_failCount;
      if (err) *err = static_cast<uint32_t>(g_failCode);
      return 0;
    }
  }
  if (g_streamFd < 0 || !buf) {
    if (err) *err = static_cast<uint32_t>(SCECdErREAD);
    return 0;
  }
  uint8_t* out = reinterpret_cast<uint8_t*>(buf);
  const size_t bytes = static_cast<size_t>(sectors) * kSector;
  size_t done = 0;
  // A short read is continued from where it stopped.
  while (done < bytes) {
    const long long n = host::fsPread(g_streamFd, out + done, bytes - done, static_cast<long long>(g_streamPos + done));
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  std::memset(out + done, 0, bytes - done);  // past the file's end
  // Advances by the whole request, padding included, so the position stays on a sector boundary.
  // Three sectors of a 5000-byte file give 5000 bytes, 1144 zeros and position 6144.
  g_streamPos += bytes;
  g_sectorsRead += sectors;
  return static_cast<int>(sectors);
}

int sceCdStStop() {
  host::traceCall("sceCdStStop");
  std::lock_guard<std::mutex> guard(g_lock);
  closeStream();
  return 1;
}

void eeCdSetReady(int status) {
  std::lock_guard<std::mutex> guard(g_lock);
  g_ready = status;
}

void eeCdScriptNotReadyPolls(int polls) {
  std::lock_guard<std::mutex> guard(g_lock);
  g_notReadyPolls = polls > 0 ? polls : 0;
}

void eeCdSetDiskType(int type) {
  std::lock_guard<std::mutex> guard(g_lock);
  g_type = type;
}

void eeCdFailStRead(int code, int count, int skip) {
  std::lock_guard<std::mutex> guard(g_lock);
  g_failCode = code;
  g_failCount = count;
  g_failSkip = skip;
}

uint64_t eeCdSectorsRead() {
  std::lock_guard<std::mutex> guard(g_lock);
  return g_sectorsRead;
}

void eeCdResetForTest() {
  std::lock_guard<std::mutex> guard(g_lock);
  closeStream();
  // Sector numbers handed out earlier are refused by sceCdStStart until new searches fill the
  // table again from index 0.
  g_fileCount = 0;
  g_ready = SCECdComplete;
  g_notReadyPolls = 0;
  g_type = SCECdPS2DVD;
  g_failCode = g_failCount = g_failSkip = 0;
  g_sectorsRead = 0;
}
