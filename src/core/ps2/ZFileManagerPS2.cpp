#include "ZFileManagerPS2.h"

#include "SRBMemory.h"
#include "ZBuildVariant.h"
#include "ZCore.h"
#include "ZStdLib.h"
#include "eefileio.h"

namespace {

constexpr int kAttempts = ZFileManagerPS2::kAttempts;

// Console errors that trying again cannot clear.
bool permanentFailure(int result) {
  switch (result) {
    case -2:   // no such file
    case -9:   // bad descriptor
    case -13:  // the name is refused
    case -19:  // no such device
    case -21:  // a folder
    case -22:  // invalid argument
      return true;
    default:
      return false;
  }
}

void reportRetry(const char* call, const char* name) {
  ZCore::dprintf("ZArchiveFileReader:Retrying %s %s\n", call, name);
}

// Makes a console call until `done` accepts its result, reporting each
// retry; gives up after kAttempts calls or at once on a permanent failure.
// Returns the last result.
template <class Call, class Done>
int retried(const char* call, const char* name, Call&& makeCall, Done&& done) {
  int result = makeCall();
  for (int attempt = 1; !done(result) && attempt < kAttempts && !permanentFailure(result); ++attempt) {
    reportRetry(call, name);
    result = makeCall();
  }
  return result;
}

bool succeeded(int result) { return result >= 0; }

// Opens name read-only; the descriptor, or a negative error once given up.
int openRetried(const char* name) {
  return retried("OPEN", name, [&] { return sceOpen(name, SCE_RDONLY); }, succeeded);
}

// Closes fh; the call is named with `name` in the reports.
void closeRetried(int fh, const char* name) {
  retried("CLOSE", name, [&] { return sceClose(fh); }, succeeded);
}

// Moves fh to position from the start; false when given up.
bool seekRetried(int fh, int position) {
  const int result = retried("SEEK", "", [&] { return sceLseek(fh, position, SCE_SEEK_SET); },
                             [&](int r) { return r == position; });
  return result == position;
}

// Measures fh: the current position, the size, then back to the position.
// The size, or -1 when a seek is given up.
int measure(int fh) {
  const int position = retried("SEEK", "", [&] { return sceLseek(fh, 0, SCE_SEEK_CUR); }, succeeded);
  if (position < 0) return -1;
  const int size = retried("SEEK", "", [&] { return sceLseek(fh, 0, SCE_SEEK_END); }, succeeded);
  if (size < 0) return -1;
  if (!seekRetried(fh, position)) return -1;
  return size;
}

// Reads count bytes into to, continuing after partial reads. A read that
// makes progress starts the attempts again; kAttempts reads in a row that
// bring nothing (an error, or no bytes) give the read up. Returns the bytes
// read.
int readRetried(int fh, char* to, int count, const char* call) {
  int done = 0;
  int failures = 0;
  while (done < count) {
    const int result = sceRead(fh, to + done, count - done);
    if (result > 0) {
      done += result;
      failures = 0;
      if (done == count) break;
    } else if (permanentFailure(result) || ++failures >= kAttempts) {
      break;
    }
    reportRetry(call, "");
  }
  return done;
}

bool hasDevicePrefix(const char* path) {
  return zstrnicmp(path, "host0:", 6) == 0 || zstrnicmp(path, "cdrom0:", 7) == 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// ZArchiveFileReaderPS2

ZArchiveFileReaderPS2::ZArchiveFileReaderPS2(int fh, int size)
    : m_fh(fh), m_size(size), m_pos(0), m_bufferBase(0), m_bufferCount(0), m_buffer() {
  if constexpr (ZBuildVariant::kOlder) {
    m_isReading = true;
    m_isPersistent = true;
    sceLseek(m_fh, 0, SCE_SEEK_SET);
  }
}

ZArchiveFileReaderPS2::~ZArchiveFileReaderPS2() {
  if (m_fh >= 0) {
    closeRetried(m_fh, "");
    m_fh = -1;
  }
}

void ZArchiveFileReaderPS2::serialize(void* data, int length) {
  char* out = static_cast<char*>(data);
  while (length > 0) {
    int n = cachedAtPos();
    if (n > 0) {
      if (n > length) n = length;
      zmemcpy(out, m_buffer + (m_pos - m_bufferBase), n);
      out += n;
      m_pos += n;
      length -= n;
      continue;
    }
    // Nothing cached at the position. After an error the file's position
    // is not to be trusted: read nothing more from it.
    if (m_hasError) return;
    if (length >= kCacheSize) {
      // Straight into the caller's memory, never past the end of the file.
      const int inFile = m_size - m_pos;
      const int want = length < inFile ? length : inFile;
      const int got = want > 0 ? readRetried(m_fh, out, want, "READ") : 0;
      m_pos += got;
      m_bufferBase = m_pos;  // the empty cache stays at the position
      m_bufferCount = 0;
      if (got < length) m_hasError = true;
      return;
    }
    preCache(0x7ffffff);
    if (cachedAtPos() <= 0) m_hasError = true;
    if (m_hasError) return;
  }
}

void ZArchiveFileReaderPS2::preCache(int length) {
  const int filePos = m_bufferBase + m_bufferCount;
  m_bufferBase = m_pos;
  m_bufferCount = 0;
  // After an error nothing more is read from the file, so where it stands no
  // longer matters.
  if (m_hasError) return;
  // The cache now starts empty at the position, so the file must stand
  // there too, whatever the fill below reads (nothing, for a length of 0 or
  // less, or at the end of the file): called while bytes are cached at the
  // position, the file stands at the end of the old fill. Without this seek
  // the next read straight from the file would start at the old fill's end.
  if (filePos != m_pos && !seekRetried(m_fh, m_pos)) {
    m_hasError = true;
    ZCore::dprintf("File read failed\n");
    return;
  }
  int count = kCacheSize - m_pos % kCacheSize;
  if (length < count) count = length;
  if (m_size - m_pos < count) count = m_size - m_pos;
  if (count <= 0) return;
  const int got = readRetried(m_fh, m_buffer, count, "PRECACHE READ");
  m_bufferCount = got;  // only the bytes that arrived are valid
  if (got < count) {
    m_hasError = true;
    ZCore::dprintf("File read failed\n");
  }
}

void ZArchiveFileReaderPS2::seek(int position) {
  if (position < 0) {
    position = 0;
    m_hasError = true;
  } else if (position > m_size) {
    position = m_size;
  }
  if (!seekRetried(m_fh, position)) {
    m_hasError = true;
    ZCore::dprintf("Seek failed!\n");
  }
  m_pos = position;
  m_bufferBase = position;
  m_bufferCount = 0;
}

bool ZArchiveFileReaderPS2::close() {
  if (m_fh >= 0) {
    closeRetried(m_fh, "");
    m_fh = -1;
  }
  return !m_hasError;
}

// ---------------------------------------------------------------------------
// ZFileManagerPS2

ZFileManagerPS2::~ZFileManagerPS2() {}

ZArchive* ZFileManagerPS2::createFileReader(const char* path, long flags) {
  if (!path) return nullptr;
  ZGString fullName;
  if (!hasDevicePrefix(path)) fullName = "host0:";
  fullName += path;

#if defined(QUIMBLES_OLDER)
  // The older builds' form: one open, not retried; the size taken from the
  // open handle and the reader made over it (which seeks to the start). A
  // file that cannot be opened or measured gives null, reported through
  // appError when asked.
  const int fh = sceOpen(fullName.getAsChar(), SCE_RDONLY);
  const int size = fh >= 0 ? getFileSize(fh) : -1;
  if (size < 0) {
    if (fh >= 0) sceClose(fh);
    if (flags & kReportFailure) ZCore::appError("Failed to read file: \"%s\"\n", path);
    return nullptr;
  }
  return SRB_NEW ZArchiveFileReaderPS2(fh, size);
#else
  const int fh = openRetried(fullName.getAsChar());
  int size = -1;
  if (fh >= 0) {
    size = measure(fh);
    if (size >= 0 && !seekRetried(fh, 0)) size = -1;
    if (size < 0) closeRetried(fh, "");
  }
  if (size < 0) {
    if (flags & kReportFailure) ZCore::dprintf("Failed to read file: \"%s\"\n", path);
    return nullptr;
  }
  ZArchiveFileReaderPS2* reader = SRB_NEW ZArchiveFileReaderPS2(fh, size);
  reader->m_isReading = true;
  reader->m_isPersistent = true;
  return reader;
#endif
}

ZArchive* ZFileManagerPS2::createFileWriter(const char*, long) { return nullptr; }

int ZFileManagerPS2::getFileSize(const char* path) {
  if (!path) return 0;
  const int fh = openRetried(path);
  if (fh < 0) return 0;
  const int size = measure(fh);
  closeRetried(fh, path);
  return size < 0 ? 0 : size;
}

#if defined(QUIMBLES_OLDER)
int ZFileManagerPS2::getFileSize(int fh) {
  if (fh < 0) return -1;
  const int position = sceLseek(fh, 0, SCE_SEEK_CUR);
  if (position < 0) return -1;
  const int size = sceLseek(fh, 0, SCE_SEEK_END);
  sceLseek(fh, position, SCE_SEEK_SET);
  return size < 0 ? -1 : size;
}
#endif

bool ZFileManagerPS2::deleteFile(const char*, bool, bool) { return false; }

bool ZFileManagerPS2::copyFile(const char*, const char*, bool, bool, long, void (*)(float)) {
  return false;
}

bool ZFileManagerPS2::moveFile(const char*, const char*, bool, bool, long) { return false; }

bool ZFileManagerPS2::makeDirectory(const char*) { return false; }

bool ZFileManagerPS2::deleteDirectory(const char*, bool) { return false; }

bool ZFileManagerPS2::setDefaultDirectory(char*) { return false; }

ZGString ZFileManagerPS2::getDefaultDirectory() { return ZGString(); }
