// The Windows build's file manager and its archives over the C library's
// files.
//
// Reading. The reader keeps a 1024-byte buffer of the file's bytes
// [m_bufferBase, m_bufferBase + m_bufferCount); the file's own position is
// always the end of that range, and m_pos lies inside it. Refills start at
// m_pos and stop at the next multiple of 1024 in the file, so they stay
// aligned to the file's blocks; a request of 1024 bytes or more that finds
// the buffer used up bypasses it. Every count is clamped at 0 and by the
// file's size, so no request ever asks for a negative or oversized length.
//
// Writing. The writer collects bytes in a 4096-byte buffer and writes it
// whole each time it fills; flush, seek and close write the rest. A whole
// 4096-byte piece that finds the buffer empty goes to the C library straight
// from the caller's memory: the same requests with the same bytes, without
// first copying them into the buffer. The writer's stream is unbuffered (the
// writer is its buffer), so each request is one write to the file and no
// byte is copied a second time inside the C library: a package builder
// writing hundreds of megabytes moves them from its own memory into the file
// and nowhere else.
//
// Each read and write request to the C library is recorded in the host call
// trace as "fread(<count>)" / "fwrite(<count>)" while tracing is on. Files
// are opened, measured, removed and made through the host's file seam
// (HostFs, plain host paths), so tests and fuzz targets may keep them in
// memory.
#include "ZFileManagerStd.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "HostFs.h"
#include "HostTrace.h"
#include "SRBMemory.h"
#include "WinHost.h"
#include "ZCorePC.h"
#include "ZDebugPrintf.h"

namespace {

constexpr size_t kPathMax = 4096;
// The refill count serialize asks for: bounded only by the block end and
// the end of the file.
constexpr int kRefillAll = 0x7FFFFFF;

// The host path of a Windows path (see win::toHostPath); false when it is
// null or too long.
bool hostPath(const char* path, char* out) { return path && win::toHostPath(path, out, kPathMax); }

size_t readBytes(void* data, int count, FILE* fh) {
  host::traceCall("fread", "%d", count);
  return std::fread(data, 1, static_cast<size_t>(count), fh);
}

size_t writeBytes(const void* data, int count, FILE* fh) {
  host::traceCall("fwrite", "%d", count);
  return std::fwrite(data, 1, static_cast<size_t>(count), fh);
}

// Gives an existing file read and write permission for its owner.
void makeWritable(const char* host) { host::fsSetWritable(nullptr, host, true); }

}  // namespace

// ---------------------------------------------------------------------------
// ZArchiveFileReaderStd

ZArchiveFileReaderStd::ZArchiveFileReaderStd(FILE* fh, int size)
    : m_fh(fh), m_size(size), m_pos(0), m_bufferBase(0), m_bufferCount(0) {
  m_isReading = true;
  m_isPersistent = true;
}

ZArchiveFileReaderStd::~ZArchiveFileReaderStd() {
  if (m_fh) close();
}

void ZArchiveFileReaderStd::serialize(void* data, int length) {
  char* out = static_cast<char*>(data);
  int remaining = length;
  while (remaining > 0) {
    int n = m_bufferBase + m_bufferCount - m_pos;
    if (n > remaining) n = remaining;
    if (n <= 0) {
      if (remaining >= kBufferSize) {
        // Straight into the caller's memory, never past the end of the file.
        const int available = m_fh ? m_size - m_pos : 0;
        const int wanted = remaining <= available ? remaining : (available > 0 ? available : 0);
        const size_t got = wanted > 0 ? readBytes(out, wanted, m_fh) : 0;
        if (static_cast<int>(got) != remaining) {
          m_hasError = true;
          ZDebugPrintf::channel_printf(ZDebugChannels::ZFILE_SYSTEM, "fread failed: Length = %d Error = %d\n",
                                       remaining, m_fh ? std::ferror(m_fh) : 0);
        }
        m_pos += static_cast<int>(got);
        m_bufferBase = m_pos;
        m_bufferCount = 0;
        return;
      }
      preCache(kRefillAll);
      n = m_bufferBase + m_bufferCount - m_pos;
      if (n > remaining) n = remaining;
      if (n <= 0) {
        m_hasError = true;
        ZDebugPrintf::channel_printf(ZDebugChannels::ZFILE_SYSTEM, "readFile beyond EOF %d+%d/%d\n", m_pos,
                                     remaining, m_size);
        return;
      }
      if (m_hasError) return;
    }
    std::memcpy(out, m_buffer + (m_pos - m_bufferBase), static_cast<size_t>(n));
    m_pos += n;
    out += n;
    remaining -= n;
  }
}

void ZArchiveFileReaderStd::preCache(int n) {
  ZASSERT(m_pos == (m_bufferBase + m_bufferCount));
  m_bufferBase = m_pos;
  m_bufferCount = 0;
  int count = n;
  const int toBoundary = kBufferSize - m_pos % kBufferSize;
  if (count > toBoundary) count = toBoundary;
  if (count > m_size - m_pos) count = m_size - m_pos;
  if (count <= 0 || !m_fh) return;
  // The file's position is m_pos here (the end of the buffered range).
  const size_t got = readBytes(m_buffer, count, m_fh);
  m_bufferCount = static_cast<int>(got);
  if (static_cast<int>(got) != count) {
    m_hasError = true;
    ZDebugPrintf::channel_printf(ZDebugChannels::ZFILE_SYSTEM, "ZCore::readFailed - bufferCount=%d error=%d\n",
                                 count, std::ferror(m_fh));
  }
}

void ZArchiveFileReaderStd::seek(int inPos) {
  ZASSERT(inPos >= 0);
  ZASSERT(inPos <= m_size);
  if (inPos < 0 || inPos > m_size) {
    inPos = inPos < 0 ? 0 : m_size;
    m_hasError = true;
  }
  const int oldPos = m_pos;
  if (!m_fh || std::fseek(m_fh, inPos, SEEK_SET) != 0) {
    m_hasError = true;
    ZDebugPrintf::channel_printf(ZDebugChannels::ZFILE_SYSTEM, "ZCore::seek Failed: %d/%d: %d %d\n", inPos, m_size,
                                 oldPos, m_fh ? std::ferror(m_fh) : 0);
  }
  m_pos = inPos;
  m_bufferBase = inPos;
  m_bufferCount = 0;
}

bool ZArchiveFileReaderStd::close() {
  if (m_fh) {
    std::fclose(m_fh);
    m_fh = nullptr;
  }
  return !m_hasError;
}

// ---------------------------------------------------------------------------
// ZArchiveFileWriterStd

ZArchiveFileWriterStd::ZArchiveFileWriterStd(FILE* fh) : m_fh(fh), m_pos(0), m_bufferCount(0) {
  m_isWriting = true;
  m_isPersistent = true;
}

ZArchiveFileWriterStd::~ZArchiveFileWriterStd() {
  if (m_fh) close();
}

void ZArchiveFileWriterStd::serialize(void* data, int length) {
  if (length <= 0) return;
  if (!m_fh || !data || static_cast<long long>(m_pos) + length > INT_MAX) {
    m_hasError = true;
    return;
  }
  m_pos += length;
  const char* in = static_cast<const char*>(data);
  int remaining = length;
  while (kBufferSize - m_bufferCount < remaining) {
    if (m_bufferCount == 0) {
      // The piece the buffer would hold, written where it lies.
      writePiece(in, kBufferSize);
      in += kBufferSize;
      remaining -= kBufferSize;
      continue;
    }
    const int room = kBufferSize - m_bufferCount;
    std::memcpy(m_buffer + m_bufferCount, in, static_cast<size_t>(room));
    m_bufferCount += room;
    in += room;
    remaining -= room;
    flush();
  }
  std::memcpy(m_buffer + m_bufferCount, in, static_cast<size_t>(remaining));
  m_bufferCount += remaining;
}

void ZArchiveFileWriterStd::flush() {
  if (m_bufferCount > 0) writePiece(m_buffer, m_bufferCount);
  m_bufferCount = 0;
}

void ZArchiveFileWriterStd::writePiece(const char* bytes, int count) {
  if (!m_fh || writeBytes(bytes, count, m_fh) != static_cast<size_t>(count)) {
    m_hasError = true;
    ZDebugPrintf::channel_printf(ZDebugChannels::ZFILE_SYSTEM, "ZCore::writeFailed\n");
  }
}

void ZArchiveFileWriterStd::seek(int pos) {
  flush();
  if (!m_fh || pos < 0 || std::fseek(m_fh, pos, SEEK_SET) != 0) m_hasError = true;
  m_pos = pos;
}

bool ZArchiveFileWriterStd::close() {
  if (m_fh) {
    flush();
    if (std::fclose(m_fh) != 0) {
      m_hasError = true;
      ZDebugPrintf::channel_printf(ZDebugChannels::ZFILE_SYSTEM, "ZCore::writeFailed\n");
    }
    m_fh = nullptr;
  }
  return !m_hasError;
}

// ---------------------------------------------------------------------------
// ZFileManagerStd

ZFileManagerStd::~ZFileManagerStd() {}

ZArchive* ZFileManagerStd::createFileReader(const char* path, long flags) {
  char host[kPathMax];
  int fd = hostPath(path, host) ? host::fsOpen(nullptr, host, O_RDONLY) : -1;
  host::FsStat st;
  // A folder is not a file; a file of 2 GiB or more does not fit the
  // archive's positions.
  if (fd >= 0 && (host::fsFstat(fd, &st) != 0 || !st.isFile || st.size > INT_MAX)) {
    host::fsClose(fd);
    fd = -1;
  }
  FILE* fh = fd >= 0 ? host::fsStream(fd, "rb") : nullptr;
  if (!fh) {
    if (flags & kReadReportFailure) ZCore::appError("Failed to read file: \"%s\"\n", path ? path : "(null)");
    return nullptr;
  }
  return SRB_NEW ZArchiveFileReaderStd(fh, static_cast<int>(st.size));
}

ZArchive* ZFileManagerStd::createFileWriter(const char* path, long flags) {
  char host[kPathMax];
  FILE* fh = nullptr;
  if (hostPath(path, host)) {
    if (flags & kWriteMakeWritable) makeWritable(host);
    if (flags & kWriteReplace) fh = host::fsOpenStream(nullptr, host, (flags & kWriteAppend) ? "ab" : "wb");
  }
  if (!fh) {
    if (flags & kWriteReportFailure) ZCore::appError("Failed to write file: \"%s\"\n", path ? path : "(null)");
    return nullptr;
  }
  // The writer buffers; a second buffer in the stream would only copy every
  // byte once more.
  std::setvbuf(fh, nullptr, _IONBF, 0);
  return SRB_NEW ZArchiveFileWriterStd(fh);
}

int ZFileManagerStd::getFileSize(const char* path) {
  char host[kPathMax];
  host::FsStat st;
  if (!hostPath(path, host) || host::fsStat(nullptr, host, &st) != 0) return 0;
  return st.isFile && st.size <= INT_MAX ? static_cast<int>(st.size) : 0;
}

bool ZFileManagerStd::deleteFile(const char* path, bool, bool makeWritableFirst) {
  char host[kPathMax];
  if (!hostPath(path, host)) return false;
  if (makeWritableFirst) makeWritable(host);
  return host::fsUnlink(nullptr, host) == 0;
}

bool ZFileManagerStd::copyFile(const char*, const char*, bool, bool, long, void (*)(float)) { return false; }

bool ZFileManagerStd::moveFile(const char*, const char*, bool, bool, long) { return false; }

bool ZFileManagerStd::makeDirectory(const char* path) {
  char host[kPathMax];
  return hostPath(path, host) && host::fsMkdir(nullptr, host, 0777) == 0;
}

bool ZFileManagerStd::deleteDirectory(const char* path, bool) {
  char host[kPathMax];
  return hostPath(path, host) && host::fsRmdir(nullptr, host) == 0;
}

bool ZFileManagerStd::setDefaultDirectory(char* path) {
  char host[kPathMax];
  return hostPath(path, host) && ::chdir(host) == 0;
}

ZGString ZFileManagerStd::getDefaultDirectory() {
  char buffer[1024];
  std::memset(buffer, 0, sizeof buffer);
  if (!::getcwd(buffer, sizeof buffer)) buffer[0] = 0;
  return ZGString(buffer);
}
