/*
 * Supplies the base half of an asynchronous file: it tracks the pending operation and turns its
 * result into a status, without touching a file itself. A starting call records its kind through
 * begin; getStatus then asks isComplete, which a subclass can override, and goes idle once the
 * operation has finished. An overriding open, read, seek or close must therefore call the base
 * version, or getStatus finds no operation.
 */
#include "SndLibFile.h"

#include "ZBuildVariant.h"

namespace ZAudio {

namespace {
constexpr const char* kFile = "SndLibFile";
}

SndLibFile::SndLibFile() : m_fileOp(SNDLIB_FILEOP_NONE), m_priority(0) {}

SndLibFile::~SndLibFile() {}

long SndLibFile::getPosition() { return 0; }
long SndLibFile::getLength() { return 0; }

void SndLibFile::begin(e_SndLibFileOp op) {
  // The older builds' base records the operation and checks nothing: their
  // file class parks operations and starts them later from its own poll.
  if constexpr (ZBuildVariant::kOlder) {
    m_fileOp = op;
    return;
  }
  if (m_fileOp != SNDLIB_FILEOP_NONE) ZAUDIO_REPORT_IN(this, "m_fileOp == SNDLIB_FILEOP_NONE", nullptr, kFile);
  m_fileOp = op;
}

void SndLibFile::seekAbsolute(long) { begin(SNDLIB_FILEOP_SEEK); }
void SndLibFile::seekRelative(long) { begin(SNDLIB_FILEOP_SEEK); }
void SndLibFile::close() { begin(SNDLIB_FILEOP_CLOSE); }
void SndLibFile::read(void*, int, e_SndLibFileBufferType) { begin(SNDLIB_FILEOP_READ); }

void SndLibFile::open(const char*, e_SndLibFileMode mode) {
  begin(SNDLIB_FILEOP_OPEN);
  if constexpr (ZBuildVariant::kOlder) return;
  // Both checks report and go on. SNDLIB_FILE_MODE_READ_WRITE is 4, so it fails both: 4 & 3 is 0,
  // and 4 is above 3.
  if (!(mode & (SNDLIB_FILE_MODE_READ | SNDLIB_FILE_MODE_WRITE)))
    ZAUDIO_REPORT_IN(this, "mode & (SNDLIB_FILE_MODE_READ | SNDLIB_FILE_MODE_WRITE)", nullptr, kFile);
  if (!(mode <= (SNDLIB_FILE_MODE_READ | SNDLIB_FILE_MODE_WRITE)))
    ZAUDIO_REPORT_IN(this, "mode <= (SNDLIB_FILE_MODE_READ | SNDLIB_FILE_MODE_WRITE)", nullptr, kFile);
}

void SndLibFile::setPriority(int priority) { m_priority = priority; }
int SndLibFile::isComplete(long&, e_SndLibFileOp) { return 1; }
int SndLibFile::getPriority() { return m_priority; }

SndLibFile::e_SndLibFileStatus SndLibFile::getStatus(long* retVal) {
  long result = 0;
  if (retVal) *retVal = 0;
  // m_fileOp stays set here, so the next poll asks about the same operation.
  if (!isComplete(result, m_fileOp)) return SNDLIB_FILE_STATUS_PENDING;
  e_SndLibFileStatus status = SNDLIB_FILE_STATUS_COMPLETE;
  switch (m_fileOp) {
    case SNDLIB_FILEOP_NONE:
      status = SNDLIB_FILE_STATUS_NO_OPERATION;
      break;
    case SNDLIB_FILEOP_OPEN:
      // An open reports failure through the status alone; *retVal stays 0.
      status = result < 0 ? SNDLIB_FILE_STATUS_ERROR : SNDLIB_FILE_STATUS_COMPLETE;
      break;
    case SNDLIB_FILEOP_READ:
    case SNDLIB_FILEOP_WRITE:
    case SNDLIB_FILEOP_SEEK:
      if (retVal) *retVal = result;
      status = result < 0 ? SNDLIB_FILE_STATUS_ERROR : SNDLIB_FILE_STATUS_COMPLETE;
      break;
    case SNDLIB_FILEOP_CLOSE:
      status = SNDLIB_FILE_STATUS_COMPLETE;
      break;
    default:
      ZAUDIO_REPORT_IN(this, "0", nullptr, kFile);
      status = SNDLIB_FILE_STATUS_ERROR;
      break;
  }
  // Clearing it hands the outcome out once and lets the next begin pass its check.
  m_fileOp = SNDLIB_FILEOP_NONE;
  return status;
}

}  // namespace ZAudio
