/*
 * Turns the sound library's blocking-style file calls into operations that are started now and
 * collected later. An open, read, seek or close on a file-system handle keeps its operation number
 * in m_fop, and isComplete later reads the result, updates m_fd and m_position and releases the
 * operation. One object therefore has room for one operation at a time, and a call made while
 * m_fop is still set is reported. The shared-handle class reuses this for reads and seeks but
 * starts nothing for open and close. The memory class does its work inside the call and leaves the
 * result in m_retVal for isComplete.
 */
#include "SndLibFileAFS.h"

#include <cstdio>
#include <cstring>
#include <thread>

#include "SRBFilename.h"
#include "ZDebugPrintf.h"

namespace {
constexpr const char* kFileAFS = "SndFileAFS";
constexpr const char* kFileTROV = "SndFileAFS_TROV";
constexpr const char* kFileMemory = "SndFileMemory";
constexpr int kClosePriority = 50;
}  // namespace

// ---------------------------------------------------------------------------
// SndLibFileAFS

SndLibFileAFS::SndLibFileAFS() : SndLibFileAFS(AsyncFileSystem::instance()) {}

SndLibFileAFS::SndLibFileAFS(AsyncFileSystem& fs)
    : m_fs(fs), m_fop(0), m_closeOnExit(true), m_fd(-1), m_position(0), m_size(-1) {}

bool SndLibFileAFS::waitFor(int op) {
  // The worker runs beside the main thread (on the console it preempts the
  // polling main thread); here each poll yields, so the bound is not used
  // up before a loaded machine has run the worker.
  for (int polls = 0; m_fs.getStatus(op) == AsyncFileSystem::FILEOP_STATUS_BUSY; ++polls) {
    if (polls >= kWaitPolls) return false;
    std::this_thread::yield();
  }
  return true;
}

SndLibFileAFS::~SndLibFileAFS() {
  if (m_fop) {
    ZDebugPrintf::channel_printf(0, "Warning: destroying fop while in use\n");
    // A busy operation cannot be released: wait for it first.
    if (waitFor(m_fop)) m_fs.releaseFileOp(m_fop);
    m_fop = 0;
  }
  // The shared-handle subclass clears m_closeOnExit, so the handle it was given stays open for its
  // other users.
  if (m_closeOnExit && m_fd >= 0) m_fs.close(m_fd, kClosePriority, true);
  m_fd = -1;
}

void SndLibFileAFS::open(const char* filename, e_SndLibFileMode mode) {
  SndLibFile::open(filename, mode);
  if (m_fop != 0) ZAUDIO_REPORT_IN(this, "m_fop == 0", nullptr, kFileAFS);
  m_position = 0;
  // Only reading is supported. Another mode starts no operation, so with m_fop at 0 the next
  // isComplete answers finished with -1.
  if (mode != SNDLIB_FILE_MODE_READ) {
    ZAUDIO_REPORT_IN(this, "0", nullptr, kFileAFS);
    return;
  }
  char name[AsyncFileSystem::FILE_NAME_SIZE];
  // snprintf cuts a name that is too long for the buffer instead of writing past it.
  std::snprintf(name, sizeof name, "SOUND/%s", filename ? filename : "");
  SRBFilename full(name);
  m_fop = m_fs.open(full.getAsChar(), AsyncFileSystem::MODE_READ, getPriority());
}

void SndLibFileAFS::read(void* buffer, int numBytes, e_SndLibFileBufferType bufferType) {
  if (m_fop != 0) ZAUDIO_REPORT_IN(this, "m_fop == 0", nullptr, kFileAFS);
  // Without a handle no operation is started, and the next isComplete then takes its no-operation
  // branch and gives -1.
  if (m_fd < 0) return;
  SndLibFile::read(buffer, numBytes, bufferType);
  if (numBytes < 0) numBytes = 0;
  // The clamp works only once getLength has filled m_size. The sum is taken in 64 bits so that it
  // cannot overflow. With size 1000, position 900 and a request for 200, 1100 exceeds 1000 and the
  // read becomes 100; a position past the end gives 0.
  if (m_size >= 0 && static_cast<int64_t>(m_position) + numBytes > m_size) {
    numBytes = m_size - static_cast<int>(m_position);
    if (numBytes < 0) numBytes = 0;
    ZDebugPrintf::channel_printf(0, "QVJ: Short read\n");
  }
  m_fop = m_fs.read(m_fd, static_cast<unsigned char*>(buffer), static_cast<unsigned>(numBytes),
                    bufferType == SNDLIB_FILE_BUFFER_TYPE_IOP ? AsyncFileSystem::BUFFER_TYPE_IOP
                                                              : AsyncFileSystem::BUFFER_TYPE_EE,
                    getPriority());
}

void SndLibFileAFS::seekAbsolute(long position) {
  if (m_fop != 0) ZAUDIO_REPORT_IN(this, "m_fop == 0", nullptr, kFileAFS);
  if (m_fd < 0) return;
  SndLibFile::seekAbsolute(position);
  // m_position is left alone here; isComplete sets it from the position the finished seek returns.
  m_fop = m_fs.seek(m_fd, static_cast<int>(position), AsyncFileSystem::AFS_SEEK_SET, getPriority());
}

void SndLibFileAFS::seekRelative(long position) {
  if (m_fop != 0) ZAUDIO_REPORT_IN(this, "m_fop == 0", nullptr, kFileAFS);
  if (m_fd < 0) return;
  SndLibFile::seekRelative(position);
  m_fop = m_fs.seek(m_fd, static_cast<int>(position), AsyncFileSystem::AFS_SEEK_CUR, getPriority());
}

void SndLibFileAFS::close() {
  if (m_fop != 0) ZAUDIO_REPORT_IN(this, "m_fop == 0", nullptr, kFileAFS);
  if (m_fd < 0) return;
  SndLibFile::close();
  // m_fd keeps its value until isComplete sees the close finished.
  m_fop = m_fs.close(m_fd, getPriority(), false);
}

long SndLibFileAFS::getLength() {
  if (m_fop != 0) ZAUDIO_REPORT_IN(this, "m_fop == 0", nullptr, kFileAFS);
  if (m_fd < 0) return -1;
  // The size is asked for once and then kept. A failure leaves m_size negative, so the next call
  // asks again.
  if (m_size < 0) {
    const int op = m_fs.getSize(m_fd, 0);
    if (!op) return -1;
    if (!waitFor(op)) return -1;
    m_size = m_fs.getReturnValue(op);
    m_fs.releaseFileOp(op);
  }
  return m_size;
}

// Counts only what isComplete has collected; a read or seek still pending does not show.
long SndLibFileAFS::getPosition() { return m_fd >= 0 ? static_cast<long>(m_position) : -1; }

void SndLibFileAFS::setPriority(int priority) {
  if (priority == getPriority()) return;
  SndLibFile::setPriority(priority);
  // Operations started later pass getPriority() themselves, so only the pending one has to be
  // told.
  if (m_fop) m_fs.modifyPriority(m_fop, priority);
}

// Collects the pending operation. op must name the call that started it, because it decides what
// the return value means: a handle for open, a byte count for read, the new position for seek.
int SndLibFileAFS::isComplete(long& retVal, e_SndLibFileOp op) {
  if (!m_fop) ZAUDIO_REPORT_IN(this, "m_fop", nullptr, kFileAFS);
  retVal = 0;
  if (!m_fop) {
    retVal = -1;
    return 1;
  }
  const AsyncFileSystem::e_fileOpStatus status = m_fs.getStatus(m_fop);
  // Nothing has been released or changed yet, so the caller can simply poll again.
  if (status == AsyncFileSystem::FILEOP_STATUS_BUSY) return 0;
  if (status != AsyncFileSystem::FILEOP_STATUS_COMPLETE) ZAUDIO_REPORT_IN(this, "0", nullptr, kFileAFS);
  const int r = m_fs.getReturnValue(m_fop);
  switch (op) {
    case SNDLIB_FILEOP_OPEN:
      m_fd = r;
      if (r < 0) retVal = -1;
      break;
    case SNDLIB_FILEOP_READ:
      retVal = r;
      // The position moves by the bytes delivered, not those requested: a read of 500 that returns
      // 300 advances it by 300.
      if (r < 0)
        retVal = -1;
      else
        m_position += static_cast<uint32_t>(r);
      break;
    case SNDLIB_FILEOP_SEEK:
      if (r < 0) {
        retVal = -1;
      } else {
        m_position = static_cast<uint32_t>(r);
        retVal = r;
      }
      break;
    case SNDLIB_FILEOP_CLOSE:
      // The handle is forgotten whatever the close returned, and retVal stays 0.
      m_fd = -1;
      break;
    default:
      ZAUDIO_REPORT_IN(this, "0", nullptr, kFileAFS);
      break;
  }
  // The release comes after the return value has been read, and clearing m_fop makes room for the
  // next operation.
  m_fs.releaseFileOp(m_fop);
  m_fop = 0;
  return 1;
}

// ---------------------------------------------------------------------------
// SndLibFileAFS_TROV

SndLibFileAFS_TROV::SndLibFileAFS_TROV(int fd) : SndLibFileAFS_TROV(AsyncFileSystem::instance(), fd) {}

SndLibFileAFS_TROV::SndLibFileAFS_TROV(AsyncFileSystem& fs, int fd) : SndLibFileAFS(fs) {
  // Overrides what the base constructor set, so that the destructor does not close the shared
  // handle.
  m_closeOnExit = false;
  m_fd = fd;
}

void SndLibFileAFS_TROV::open(const char* filename, e_SndLibFileMode mode) {
  if (m_fop != 0) ZAUDIO_REPORT_IN(this, "m_fop == 0", nullptr, kFileTROV);
  // Calls the library's base class directly, skipping SndLibFileAFS::open, so m_fd keeps the
  // handle given at construction.
  SndLibFile::open(filename, mode);
  m_position = 0;
}

void SndLibFileAFS_TROV::close() {
  if (m_fop != 0) ZAUDIO_REPORT_IN(this, "m_fop == 0", nullptr, kFileTROV);
  SndLibFile::close();
}

int SndLibFileAFS_TROV::isComplete(long& retVal, e_SndLibFileOp op) {
  retVal = 0;
  // Open and close started no operation, so they are answered as finished here; the base version
  // would report the missing one and return -1.
  if (op == SNDLIB_FILEOP_OPEN || op == SNDLIB_FILEOP_CLOSE) {
    m_fop = 0;
    return 1;
  }
  return SndLibFileAFS::isComplete(retVal, op);
}

// ---------------------------------------------------------------------------
// SndLibFileMemory

SndLibFileMemory::SndLibFileMemory(const uint8_t* buffer, int size)
    : m_size(size < 0 ? 0 : size), m_buffer(buffer), m_position(0), m_retVal(-1) {
  // Size 0 makes every later read clamp to nothing.
  if (!buffer) {
    ZAUDIO_REPORT_IN(this, "buffer", nullptr, kFileMemory);
    m_size = 0;
  }
}

SndLibFileMemory::~SndLibFileMemory() { m_buffer = nullptr; }

void SndLibFileMemory::open(const char* filename, e_SndLibFileMode mode) {
  SndLibFile::open(filename, mode);
  m_retVal = 0;
}

void SndLibFileMemory::read(void* buffer, int numBytes, e_SndLibFileBufferType bufferType) {
  SndLibFile::read(buffer, numBytes, bufferType);
  long n = numBytes < 0 ? 0 : numBytes;
  // With size 100 and position 80, a read of 50 copies 20.
  if (n > m_size - m_position) n = m_size - m_position;
  if (n > 0 && buffer && m_buffer) std::memcpy(buffer, m_buffer + m_position, static_cast<size_t>(n));
  // Nothing was copied, so neither the position nor the result may count any bytes.
  if (!buffer || !m_buffer) n = 0;
  m_position += n;
  m_retVal = n;
}

void SndLibFileMemory::seekAbsolute(long p) {
  SndLibFile::seekAbsolute(p);
  // Keeping the position within 0..m_size means that the remaining count in read never goes
  // negative.
  m_position = p < 0 ? 0 : p > m_size ? m_size : p;
  m_retVal = 0;
}

void SndLibFileMemory::seekRelative(long r) {
  SndLibFile::seekRelative(r);
  long p = m_position + r;
  m_position = p < 0 ? 0 : p > m_size ? m_size : p;
  // A seek here results in 0, whereas SndLibFileAFS gives the new position.
  m_retVal = 0;
}

void SndLibFileMemory::close() {
  SndLibFile::close();
  m_retVal = 0;
}

long SndLibFileMemory::getLength() { return m_size; }
long SndLibFileMemory::getPosition() { return m_position; }

// The result is not cleared, so repeated polls give the same answer; before the first operation it
// is -1.
int SndLibFileMemory::isComplete(long& retVal, e_SndLibFileOp) {
  retVal = m_retVal;
  return 1;
}
