// SndLibFile: the audio library's abstract file. Each operation (open, read,
// seek, close) starts one operation that may finish later; the caller polls
// getStatus until it is no longer pending and receives its result once.
// Results, positions and lengths are 64-bit signed, -1 for failure.
//
// At most one operation is pending: starting another first reports
// "m_fileOp == SNDLIB_FILEOP_NONE", and an open refuses the read-write mode.
// The older builds' base only records the kind of each operation (open 1,
// read 2, both seeks 4, close 5) and checks nothing. Main thread only.
#pragma once
#include <cstdint>

#include "ZAudio_Base.h"

namespace ZAudio {

class SndLibFile : public ZAudio_Base {
 public:
  enum e_SndLibFileOp {
    SNDLIB_FILEOP_NONE = 0,
    SNDLIB_FILEOP_OPEN = 1,
    SNDLIB_FILEOP_READ = 2,
    SNDLIB_FILEOP_WRITE = 3,
    SNDLIB_FILEOP_SEEK = 4,
    SNDLIB_FILEOP_CLOSE = 5,
  };
  enum e_SndLibFileMode {
    SNDLIB_FILE_MODE_READ = 1,
    SNDLIB_FILE_MODE_WRITE = 2,
    SNDLIB_FILE_MODE_READ_WRITE = 4,
  };
  enum e_SndLibFileBufferType {
    SNDLIB_FILE_BUFFER_TYPE_NORMAL = 0,
    SNDLIB_FILE_BUFFER_TYPE_IOP = 1,
  };
  enum e_SndLibFileStatus {
    SNDLIB_FILE_STATUS_NO_OPERATION = 0,
    SNDLIB_FILE_STATUS_PENDING = 1,
    SNDLIB_FILE_STATUS_COMPLETE = 2,
    SNDLIB_FILE_STATUS_ERROR = 3,
  };

  SndLibFile();
  ~SndLibFile() override;

  virtual long getPosition();
  virtual long getLength();
  virtual void seekAbsolute(long absolutePosition);
  virtual void seekRelative(long relativePosition);
  virtual void close();
  // buffer: main memory, or for SNDLIB_FILE_BUFFER_TYPE_IOP an IOP address
  // carried in the pointer (never dereferenced by the library).
  virtual void read(void* buffer, int numBytes, e_SndLibFileBufferType bufferType);
  virtual void open(const char* filename, e_SndLibFileMode mode);
  virtual void setPriority(int priority);
  // The subclass's completion test, asked only by getStatus: non-zero when
  // the pending operation op has finished, its result in retVal.
  virtual int isComplete(long& retVal, e_SndLibFileOp op);
  virtual int getPriority();

  // Completes the pending operation: PENDING while it runs, else its outcome
  // once (retVal, when given, gets 0 or the result) and the file is idle.
  e_SndLibFileStatus getStatus(long* retVal);

  e_SndLibFileOp pendingOperation() const { return m_fileOp; }

 protected:
  // The base part of each starting operation: the pending check, then the
  // operation recorded.
  void begin(e_SndLibFileOp op);

  e_SndLibFileOp m_fileOp;
  int m_priority;
};

}  // namespace ZAudio
